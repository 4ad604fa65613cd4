/*
 * Cuts a text into tokens from left to right: ParseAll alternates FindWordStart and FindWordEnd
 * and stores the stretch before each word as a non-word token. mlMode rules the digits: in modes 2
 * and 3 they cannot start a word, in mode 2 they also end one, and in mode 3 they stay only when a
 * letter follows within the same run. FindWordStart leaves mbDigitBefore for the ordinal test, so
 * it has to run before FindWordEnd.
 */
#include "app/spelling/clsWordParser.h"

#include "platform/core/NumberedError.h"

#include <algorithm>

namespace {

bool IsLetter(QChar c)
{
    return c.isLetter();
}
// A letter without case is no capital: a word of such letters is never taken for capitals.
bool IsLowerForCaps(QChar c)
{
    return c.isLetter() && !c.isUpper();
}
bool IsDigit(QChar c)
{
    return c.isDigit();
}
bool IsApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}
// Accents typed as separate characters (a decomposed "é") belong to the letter before them.
bool IsMark(QChar c)
{
    return c.isMark();
}

} // namespace

clsTokens::TokenPtr clsTokens::Add(const QString& Text, bool IsWord, bool IsAllCaps, bool HasNumbers)
{
    auto token = std::make_shared<clsToken>();
    token->setText(Text);
    token->setIsWord(IsWord);
    token->setIsAllCaps(IsAllCaps);
    token->setHasNumbers(HasNumbers);
    m_tokens.push_back(token);
    return token;
}

// Positions are summed from the current token texts, so they shift after a setText. If cSelToken
// is null or not in the list, both outputs keep their old values.
QString clsTokens::GetAll(const clsToken* cSelToken, int32_t& lSelTextPos, int32_t& lSelTextLen) const
{
    QString all;
    int32_t pos = 1;
    for (const auto& token : m_tokens) {
        if (cSelToken && token.get() == cSelToken) {
            lSelTextPos = pos;
            lSelTextLen = static_cast<int32_t>(token->Text().size());
        }
        all += token->Text();
        pos += static_cast<int32_t>(token->Text().size());
    }
    return all;
}

QString clsTokens::GetAll() const
{
    int32_t pos = 0, len = 0;
    return GetAll(nullptr, pos, len);
}

bool clsTokens::HasWordsToSpellCheck() const
{
    return std::any_of(m_tokens.begin(), m_tokens.end(), [](const TokenPtr& t) { return t->IsWord(); });
}

clsTokens::TokenPtr clsTokens::Item(int32_t lIndex) const
{
    if (lIndex < 1 || lIndex > count())
        RaiseError(9);
    return m_tokens[static_cast<size_t>(lIndex - 1)];
}

void clsTokens::Remove(int32_t lIndex)
{
    if (lIndex < 1 || lIndex > count())
        RaiseError(9);
    m_tokens.erase(m_tokens.begin() + (lIndex - 1));
}

clsTokens clsWordParser::ParseAll(const QString& sText, int32_t lMode)
{
    mlMode = lMode;
    clsTokens tokens;
    const qsizetype L = sText.size();
    qsizetype p = 0;
    for (;;) {
        qsizetype s = FindWordStart(sText, p);
        bool final = false;
        if (s < 0) {
            final = true;
            s = L;
        }
        // Two words can touch, or the text can start with one; no empty token is stored then.
        if (s > p)
            tokens.Add(sText.mid(p, s - p), false, false, false);
        if (final)
            break;
        WordFlags flags;
        qsizetype e = FindWordEnd(sText, s, flags);
        // -1 says the word reaches the end of the text, so no further search is needed.
        if (e < 0) {
            final = true;
            e = L;
        }
        if (e > s)
            tokens.Add(sText.mid(s, e - s), flags.IsWord, flags.IsAllCaps, flags.HasNumbers);
        // A word start is a letter or an accepted digit, so e lies beyond s and each round moves
        // forward.
        p = e;
        if (final)
            break;
    }
    return tokens;
}

qsizetype clsWordParser::FindWordStart(const QString& sText, qsizetype from)
{
    mbDigitBefore = false;
    for (qsizetype i = from; i < sText.size(); ++i) {
        const QChar c = sText.at(i);
        if (IsLetter(c))
            return i;
        if (IsDigit(c)) {
            mbDigitBefore = true;
            if (mlMode == 2 || mlMode == 3)
                continue;
            return i;
        }
        // Only a digit directly before the letter counts: "2nd" keeps the flag, while the space in
        // "2 nd" clears it.
        mbDigitBefore = false;
    }
    return -1;
}

qsizetype clsWordParser::FindWordEnd(const QString& sText, qsizetype start, WordFlags& flags)
{
    flags = WordFlags{};
    qsizetype last = start; // the last letter or apostrophe seen; a mode-3 word starts with a letter
    for (qsizetype i = start; i < sText.size(); ++i) {
        const QChar c = sText.at(i);
        if (IsLetter(c)) {
            last = i;
            if (IsLowerForCaps(c))
                flags.IsAllCaps = false;
        } else if (IsMark(c)) {
            // Only a mark right behind the last letter extends the word; one behind a digit must
            // not pull that digit in.
            if (last == i - 1)
                last = i;
        } else if (IsApostrophe(c) && i + 1 < sText.size() && IsLetter(sText.at(i + 1))) {
            // Only between letters: "isn't" is one word, the closing quote of 'quoted' is not.
            last = i;
        } else if (IsDigit(c)) {
            if (mlMode == 2) {
                flags.HasNumbers = false;
                return i;
            }
            flags.HasNumbers = true;
        } else {
            if (mlMode == 3) {
                ClassifyWord(sText.mid(start, last - start + 1), flags);
                return last + 1;
            }
            return i;
        }
    }
    if (mlMode == 3) {
        ClassifyWord(sText.mid(start, last - start + 1), flags);
        // Trailing digits are left for the next search: "abc12" in mode 3 has last = 2 and returns
        // 3, so "12" becomes a non-word token.
        return last == sText.size() - 1 ? -1 : last + 1;
    }
    return -1;
}

void clsWordParser::ClassifyWord(const QString& sWord, WordFlags& flags) const
{
    // In English "2nd" gives the tokens "2" and "nd"; marking "nd" as no word keeps it from being
    // checked.
    if (IsOrdinalSuffix(sWord)) {
        flags.IsWord = false;
        flags.HasNumbers = false;
    } else {
        flags.HasNumbers = HasDigits(sWord);
    }
}

bool clsWordParser::HasDigits(const QString& sWord)
{
    return std::any_of(sWord.begin(), sWord.end(), IsDigit);
}

bool clsWordParser::IsOrdinalSuffix(const QString& sWord) const
{
    if (!mbLanguageIsEnglish || sWord.size() != 2 || !mbDigitBefore)
        return false;
    // The hyphens keep pairs from matching across neighbours: "stndrdth" would also contain "dr".
    return QStringLiteral("st-nd-rd-th").contains(sWord, Qt::CaseInsensitive);
}
