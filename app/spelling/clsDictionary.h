#pragma once
// Word lists: the custom dictionary's words and a check's ignore-all and
// replace-all lists; and the custom dictionary file "QXZ.dic" with its list.
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class clsWord {
public:
    void setReplacement(const QString& s) { msReplacement = s; }
    const QString& Replacement() const { return msReplacement; }
    void setOriginal(const QString& s) { msOriginal = s; }
    const QString& Original() const { return msOriginal; }

private:
    QString msOriginal;
    QString msReplacement;
};

class clsDictionary {
public:
    static constexpr int32_t kMaxEntries = 32767;

    bool Add(const QString& Original, const QString& Replacement, bool bRaiseError);
    // A word read from the dictionary file, with itself as replacement: false for a
    // word already there. The file's words are all kept, past the limit of Add too,
    // so that a save writes back every word it read.
    bool AddFromFile(const QString& sWord);
    bool Remove(const QString& sWord, bool bRaiseError);
    bool RemoveAll(bool bRaiseError);
    bool Exists(const QString& sWord, QString& sReplacement) const;
    bool Exists(const QString& sWord) const;
    int32_t TotalCount() const { return CountLowers() + CountUppers(); }
    int32_t CountLowers() const { return static_cast<int32_t>(m_lowers.size()); }
    int32_t CountUppers() const { return static_cast<int32_t>(m_uppers.size()); }
    // 1-based, or by the word as key; raise 9 or 5 when there is none.
    const clsWord& ItemLowers(int32_t lIndex) const;
    const clsWord& ItemLowers(const QString& sKey) const;
    const clsWord& ItemUppers(int32_t lIndex) const;

    // No character A to Z.
    static bool HasNoCapitals(const QString& sWord);

private:
    // Adds the entry; a word already there raises 457.
    void Insert(const clsWord& word);
    void AddUpper(const clsWord& word);
    static QString Key(const QString& sWord) { return sWord.toCaseFolded(); }

    std::vector<clsWord> m_lowers;
    QHash<QString, qsizetype> m_lowerIndex; // key -> position in m_lowers
    std::vector<clsWord> m_uppers;
};

class clsDictionaryFile {
public:
    static constexpr int32_t kMaxWords = 5000;
    static constexpr int64_t kMaxBytes = 65536;

    clsDictionaryFile();

    bool DictionaryIsFull(const QString& sWord, bool bQuiet);
    bool Available() const { return mbEnabled && !mbErrorOnLoad; }
    bool ErrorOnLoad() const { return mbErrorOnLoad; }
    void setErrorOnLoad(bool b) { mbErrorOnLoad = b; }
    bool Enabled() const { return mbEnabled; }
    void setEnabled(bool b) { mbEnabled = b; }
    const std::shared_ptr<clsDictionary>& Dictionary() const { return m_dictionary; }
    void setDictionary(std::shared_ptr<clsDictionary> d)
    {
        m_dictionary = d ? std::move(d) : std::make_shared<clsDictionary>();
    }
    const QString& FilePath() const { return msFilePath; }
    void setFilePath(const QString& s) { msFilePath = s; }
    bool IsLoaded() const { return mbIsLoaded; }
    bool AddWord(const QString& sWord, bool bRaiseErr);
    bool LoadDictionary(bool bRaiseErr);
    bool AppendDictionary(const QString& sWord, bool bRaiseErr);
    bool SaveDictionary(bool bRaiseErr);

    int32_t LinesRead() const { return mlLinesRead; }
    int32_t PendingBytes() const { return mlPendingBytes; }

private:
    // Raises the error again with the file path added to its description.
    [[noreturn]] void RaiseWithPath(const class NumberedError& e) const;

    bool mbEnabled = true;
    QString msFilePath;
    std::shared_ptr<clsDictionary> m_dictionary;
    bool mbIsLoaded = false;
    bool mbErrorOnLoad = false;
    int32_t mlLinesRead = 0;
    int32_t mlPendingBytes = 0;
    // The lines of the last load whose bytes are not their word in UTF-8 (read in
    // the old code page), by their word: a save writes them back byte for byte.
    QHash<QString, QByteArray> m_legacyLines;
};
