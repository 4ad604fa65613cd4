#pragma once
// The caption tokenizer: cuts a text into words and the pieces between them, so
// that joining the pieces gives the text back unchanged. Letters of every script
// make words; the apostrophe continues one; digits follow the words-with-numbers mode.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class clsToken {
public:
    bool HasNumbers() const { return mbHasNumbers; }
    void setHasNumbers(bool b) { mbHasNumbers = b; }
    bool IsAllCaps() const { return mbIsAllCaps; }
    void setIsAllCaps(bool b) { mbIsAllCaps = b; }
    bool IsWord() const { return mbIsWord; }
    void setIsWord(bool b) { mbIsWord = b; }
    const QString& Text() const { return msText; }
    void setText(const QString& s) { msText = s; }

private:
    bool mbIsAllCaps = false;
    bool mbHasNumbers = false;
    bool mbIsWord = false;
    QString msText;
};

class clsTokens {
public:
    using TokenPtr = std::shared_ptr<clsToken>;

    TokenPtr Add(const QString& Text, bool IsWord, bool IsAllCaps, bool HasNumbers);
    // The texts of all tokens joined; when cSelToken is one of the list, lSelTextPos
    // receives its 1-based start and lSelTextLen its length (in QString characters).
    QString GetAll(const clsToken* cSelToken, int32_t& lSelTextPos, int32_t& lSelTextLen) const;
    QString GetAll() const;
    bool HasWordsToSpellCheck() const;
    // 1-based.
    TokenPtr Item(int32_t lIndex) const;
    int32_t count() const { return static_cast<int32_t>(m_tokens.size()); }
    void Remove(int32_t lIndex);
    std::vector<TokenPtr>::const_iterator begin() const { return m_tokens.begin(); }
    std::vector<TokenPtr>::const_iterator end() const { return m_tokens.end(); }

private:
    std::vector<TokenPtr> m_tokens;
};

class clsWordParser {
public:
    clsTokens ParseAll(const QString& sText, int32_t lMode);
    bool LanguageIsEnglish() const { return mbLanguageIsEnglish; }
    void setLanguageIsEnglish(bool b) { mbLanguageIsEnglish = b; }

private:
    struct WordFlags {
        bool IsWord = true;
        bool IsAllCaps = true;
        bool HasNumbers = false;
    };
    // 0-based positions; -1 where the Part's procedures give 0.
    qsizetype FindWordStart(const QString& sText, qsizetype from);
    qsizetype FindWordEnd(const QString& sText, qsizetype start, WordFlags& flags);
    void ClassifyWord(const QString& sWord, WordFlags& flags) const;
    static bool HasDigits(const QString& sWord);
    bool IsOrdinalSuffix(const QString& sWord) const;

    int32_t mlMode = 1;
    bool mbDigitBefore = false;
    bool mbLanguageIsEnglish = false;
};
