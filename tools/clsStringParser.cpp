#include "tools/clsStringParser.h"

#include "platform/core/NumberedError.h"

namespace stringscan {

namespace {
int32_t checkedLength(const QString& text, int32_t limit)
{
    if (text.size() > limit)
        RaiseError(6);
    return static_cast<int32_t>(text.size());
}

int32_t scan(const QString& text, const QString& delims, int32_t begin, int32_t limit, bool wantDelim)
{
    const int32_t len = checkedLength(text, limit);
    if (begin < 1)
        RaiseError(5);
    for (int32_t i = begin; i <= len; ++i) {
        if (delims.contains(text[i - 1], Qt::CaseSensitive) == wantDelim)
            return i;
    }
    // The loop counter steps one past the last position it examined.
    if (begin <= len && len >= limit)
        RaiseError(6);
    return 0;
}

void remember(TokenizerState& state, const QString& target, int32_t limit)
{
    state.length = checkedLength(target, limit);
    state.text = target;
    state.position = 1;
}

// Where a token or field ends: at the delimiter found, else one past the text.
int32_t endOfRun(const TokenizerState& state, int32_t delimiterAt, int32_t limit)
{
    if (delimiterAt != 0)
        return delimiterAt;
    if (state.length >= limit)
        RaiseError(6);
    return state.length + 1;
}
} // namespace

int32_t SpanOf(const QString& text, const QString& delims, int32_t begin, int32_t limit)
{
    return scan(text, delims, begin, limit, false);
}

int32_t SpanUntil(const QString& text, const QString& delims, int32_t begin, int32_t limit)
{
    return scan(text, delims, begin, limit, true);
}

QString NextToken(TokenizerState& state, const QString& target, const QString& delims, int32_t limit)
{
    if (!target.isEmpty())
        remember(state, target, limit);
    else if (state.text.isEmpty())
        return {};
    state.position = SpanOf(state.text, delims, state.position, limit);
    if (state.position == 0) {
        state.text.clear();
        return {};
    }
    const int32_t end = endOfRun(state, SpanUntil(state.text, delims, state.position, limit), limit);
    const QString token = state.text.mid(state.position - 1, end - state.position);
    state.position = end;
    return token;
}

QString NextField(TokenizerState& state, const QString& target, const QString& delims, bool& done, int32_t limit)
{
    done = false;
    const QString d = delims.isEmpty() ? QStringLiteral(" ") : delims;
    if (!target.isEmpty()) {
        remember(state, target, limit);
    } else if (state.text.isEmpty()) {
        done = true;
        return {};
    }
    if (state.position > state.length) {
        state.text.clear();
        done = true;
        return {};
    }
    const int32_t end = endOfRun(state, SpanUntil(state.text, d, state.position, limit), limit);
    const QString field = state.text.mid(state.position - 1, end - state.position);
    state.position = end + 1;
    return field;
}

} // namespace stringscan

QString clsStringParser::StrTokEx(const QString& sTarget, const QString& sDelims, bool& bDone)
{
    return stringscan::NextField(m_state, sTarget, sDelims, bDone);
}

QString clsStringParser::StrTokEx(const QString& sTarget, const QString& sDelims)
{
    bool done = false;
    return stringscan::NextField(m_state, sTarget, sDelims, done);
}

QString clsStringParser::strtok(const QString& sTarget, const QString& sDelims)
{
    return stringscan::NextToken(m_state, sTarget, sDelims);
}

int32_t clsStringParser::strspn(const QString& sTarget, const QString& sDelims, int32_t lBegin) const
{
    return stringscan::SpanOf(sTarget, sDelims, lBegin);
}

int32_t clsStringParser::strcspn(const QString& sTarget, const QString& sDelims, int32_t lBegin) const
{
    return stringscan::SpanUntil(sTarget, sDelims, lBegin);
}
