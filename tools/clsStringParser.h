#pragma once
// Splitting a text into tokens at a set of delimiter characters. The scanning
// routines in `stringscan` are shared by every tokenizer of the library (the
// parser below and the utility tool's program-wide one): positions are 1-based,
// a delimiter is any character of the delimiter text (exact character codes), and
// `limit` is the largest position the caller's integers can hold.
#include <QString>
#include <cstdint>
#include <limits>

namespace stringscan {

constexpr int32_t kLongLimit = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntegerLimit = std::numeric_limits<int16_t>::max();

// The position of the first character at or after `begin` that is not a
// delimiter; 0 when there is none. Raises 5 for a begin below 1, and 6 when the
// text is longer than `limit` or the scan would step past it.
int32_t SpanOf(const QString& text, const QString& delims, int32_t begin, int32_t limit = kLongLimit);
// The position of the first delimiter at or after `begin`; 0 when there is none.
int32_t SpanUntil(const QString& text, const QString& delims, int32_t begin, int32_t limit = kLongLimit);

// The state of one tokenization: the remembered text, its length and where the
// next call goes on.
struct TokenizerState {
    QString text;
    int32_t length = 0;
    int32_t position = 0;
};

// The next token, runs of delimiters skipped; a non-empty target starts over with
// that text, an empty one goes on with the remembered text. The empty text when
// the tokens are used up (the remembered text is then emptied).
QString NextToken(TokenizerState& state, const QString& target, const QString& delims, int32_t limit = kLongLimit);
// The next field, empty fields included; an empty delimiter text splits at blanks.
// `done` is set True (with an empty result) once the text is used up.
QString NextField(TokenizerState& state, const QString& target, const QString& delims, bool& done,
                  int32_t limit = kLongLimit);
} // namespace stringscan

class clsStringParser {
public:
    QString StrTokEx(const QString& sTarget, const QString& sDelims, bool& bDone);
    QString StrTokEx(const QString& sTarget, const QString& sDelims);
    QString strtok(const QString& sTarget, const QString& sDelims);
    int32_t strspn(const QString& sTarget, const QString& sDelims, int32_t lBegin) const;
    int32_t strcspn(const QString& sTarget, const QString& sDelims, int32_t lBegin) const;

private:
    stringscan::TokenizerState m_state;
};
