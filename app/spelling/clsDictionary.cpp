/*
 * Keeps word lists in memory and loads and saves the custom dictionary file. A list has two
 * halves: words without A to Z are found through a hash on their case-folded form, words with such
 * a capital by an exact search. Adding, removing and looking up choose the half by the same test,
 * so they must agree on it. The file class reads all lines into a fresh list and writes the whole
 * list back on a save, and it remembers the original bytes of lines that were not UTF-8.
 */
#include "app/spelling/clsDictionary.h"

#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/core/RegularFile.h"
#include "platform/core/TextCodec.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QString kSource = QStringLiteral("clsDictionary");
const QString kCrLf = QStringLiteral("\r\n");

[[noreturn]] void RaiseDuplicate()
{
    RaiseError(457, kSource, QStringLiteral("This key is already associated with an element of this collection"));
}

} // namespace

// Accented capitals do not count: "Élan" passes as having none, goes to the hashed half and there
// shares its key with "élan". An empty word passes too.
bool clsDictionary::HasNoCapitals(const QString& sWord)
{
    for (QChar c : sWord)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return false;
    return true;
}

// A full list gives false even with bRaiseError; the flag matters for a duplicate, which Insert
// raises as 457.
bool clsDictionary::Add(const QString& Original, const QString& Replacement, bool bRaiseError)
{
    try {
        if (TotalCount() >= kMaxEntries)
            return false;
        clsWord word;
        word.setOriginal(Original);
        word.setReplacement(Replacement);
        Insert(word);
        return true;
    } catch (const NumberedError&) {
        if (bRaiseError)
            throw;
        return false;
    }
}

bool clsDictionary::AddFromFile(const QString& sWord)
{
    // Asking first keeps Insert from raising on a repeated line, which would end the whole load.
    if (Exists(sWord))
        return false;
    clsWord word;
    word.setOriginal(sWord);
    word.setReplacement(sWord);
    Insert(word);
    return true;
}

void clsDictionary::Insert(const clsWord& word)
{
    if (!HasNoCapitals(word.Original())) {
        AddUpper(word);
        return;
    }
    const QString key = Key(word.Original());
    if (m_lowerIndex.contains(key))
        RaiseDuplicate();
    // The size before the push is the position the word is about to get: the third word is stored
    // at 2. The index and the vector must change together.
    m_lowerIndex.insert(key, static_cast<qsizetype>(m_lowers.size()));
    m_lowers.push_back(word);
}

void clsDictionary::AddUpper(const clsWord& word)
{
    // The comparison is exact, so "Paris" and "PARIS" are two entries.
    for (const clsWord& w : m_uppers)
        if (w.Original() == word.Original())
            RaiseDuplicate();
    m_uppers.push_back(word);
}

// A missing word with a capital gives false whatever bRaiseError says, while a missing word
// without one raises 5 inside and passes it on if asked.
bool clsDictionary::Remove(const QString& sWord, bool bRaiseError)
{
    try {
        if (!HasNoCapitals(sWord)) {
            for (auto it = m_uppers.begin(); it != m_uppers.end(); ++it) {
                if (it->Original() == sWord) {
                    m_uppers.erase(it);
                    return true;
                }
            }
            return false;
        }
        const auto found = m_lowerIndex.constFind(Key(sWord));
        if (found == m_lowerIndex.constEnd())
            RaiseError(5, kSource);
        const qsizetype at = found.value();
        m_lowers.erase(m_lowers.begin() + at);
        m_lowerIndex.erase(found);
        // Words behind the removed one move up by one place, so their stored positions must
        // follow. After removing position 1 of 0, 1, 2, the last word's 2 becomes 1; without this
        // the hash would lead to the wrong word.
        for (auto& index : m_lowerIndex)
            if (index > at)
                --index;
        return true;
    } catch (const NumberedError&) {
        if (bRaiseError)
            throw;
        return false;
    }
}

bool clsDictionary::RemoveAll(bool)
{
    m_lowers.clear();
    m_lowerIndex.clear();
    m_uppers.clear();
    return true;
}

// Leaves sReplacement untouched when the word is not found. The halves are not mixed: an entry
// "cat" does not answer for "Cat", which is looked up among the words with capitals.
bool clsDictionary::Exists(const QString& sWord, QString& sReplacement) const
{
    if (HasNoCapitals(sWord)) {
        const auto found = m_lowerIndex.constFind(Key(sWord));
        if (found == m_lowerIndex.constEnd())
            return false;
        sReplacement = m_lowers[static_cast<size_t>(found.value())].Replacement();
        return true;
    }
    for (const clsWord& w : m_uppers) {
        if (w.Original() == sWord) {
            sReplacement = w.Replacement();
            return true;
        }
    }
    return false;
}

bool clsDictionary::Exists(const QString& sWord) const
{
    QString replacement;
    return Exists(sWord, replacement);
}

const clsWord& clsDictionary::ItemLowers(int32_t lIndex) const
{
    if (lIndex < 1 || lIndex > CountLowers())
        RaiseError(9, kSource);
    return m_lowers[static_cast<size_t>(lIndex - 1)];
}

// Goes straight to the folded key without the test for capitals, so "Cat" finds the entry "cat"
// here, unlike in Exists.
const clsWord& clsDictionary::ItemLowers(const QString& sKey) const
{
    const auto found = m_lowerIndex.constFind(Key(sKey));
    if (found == m_lowerIndex.constEnd())
        RaiseError(5, kSource);
    return m_lowers[static_cast<size_t>(found.value())];
}

const clsWord& clsDictionary::ItemUppers(int32_t lIndex) const
{
    if (lIndex < 1 || lIndex > CountUppers())
        RaiseError(9, kSource);
    return m_uppers[static_cast<size_t>(lIndex - 1)];
}

// ---- clsDictionaryFile ----

clsDictionaryFile::clsDictionaryFile() : m_dictionary(std::make_shared<clsDictionary>())
{}

void clsDictionaryFile::RaiseWithPath(const NumberedError& e) const
{
    // Number and source stay as they were, so a caller can still tell the errors apart.
    RaiseError(e.Number(), e.Source(), e.Description() + QStringLiteral("\r\n\r\n") + msFilePath);
}

bool clsDictionaryFile::DictionaryIsFull(const QString& sWord, bool bQuiet)
{
    // Every call adds to the pending count, whatever the answer: two bytes per character and four
    // more, so "hello" adds 14. A save sets it back to zero.
    mlPendingBytes += 2 * static_cast<int32_t>(sWord.size()) + 4;
    const QFileInfo info(msFilePath);
    if (!info.isFile())
        return false; // the file cannot be measured
    // Both comparisons are strict: 4998 words leave room and 4999 do not, and the bytes pending
    // plus those in the file must stay below 65536.
    const bool full = !(m_dictionary->TotalCount() + 1 < kMaxWords && mlPendingBytes + info.size() < kMaxBytes);
    if (full && !bQuiet) {
        // The caller may be showing a busy pointer; the message gets the normal one, and the
        // caller's is put back afterwards.
        const int32_t pointer = Ui().MousePointer();
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(QStringLiteral("The custom dictionary is full. The word could not be added.\r\n\r\n"
                                   "(The custom dictionary limit is %1KB file size or %2 words.)")
                        .arg(kMaxBytes / 1024)
                        .arg(kMaxWords),
                    vbExclamation, QStringLiteral("Add"));
        Ui().SetMousePointer(pointer);
    }
    return full;
}

bool clsDictionaryFile::AddWord(const QString& sWord, bool bRaiseErr)
{
    try {
        if (!mbEnabled)
            return false;
        // Add is told not to raise, so a duplicate or a full list gives false even with bRaiseErr.
        // A failed save can raise.
        if (!m_dictionary->Add(sWord, sWord, false))
            return false;
        SaveDictionary(true);
        return true;
    } catch (const NumberedError& e) {
        if (bRaiseErr)
            RaiseWithPath(e);
        return false;
    }
}

bool clsDictionaryFile::LoadDictionary(bool bRaiseErr)
{
    if (!mbEnabled)
        return false;
    try {
        mbIsLoaded = false;
        mlLinesRead = 0;
        // A new list object, not an emptied one: whoever still shares the old list keeps its
        // words, and has to fetch Dictionary() again to see the new ones.
        m_dictionary = std::make_shared<clsDictionary>();
        m_legacyLines.clear();
        if (clsFileTool::instance().FileExists(msFilePath)) {
            // Root reads a dictionary in another user's folder with that user's rights.
            QByteArray bytes;
            {
                const platform::AsFolderOwner rights(msFilePath);
                bytes = platform::ReadRegularFile(msFilePath, platform::kSettingsFileLimit, kSource);
            }
            // A UTF-8 byte order mark would otherwise become part of the first word.
            if (bytes.startsWith("\xEF\xBB\xBF"))
                bytes.remove(0, 3);
            QList<QByteArray> lines = bytes.split('\n');
            // "a\r\nb\r\n" splits into "a\r", "b\r" and an empty piece, which is no line and must
            // not be counted.
            if (!lines.isEmpty() && lines.last().isEmpty())
                lines.removeLast(); // the line end of the last line
            // One reading serves the whole file (one program wrote it); a word
            // whose bytes are not what UTF-8 would make of it is written back as
            // it was read.
            const platform::FileEncoding encoding = platform::EncodingOf(bytes);
            for (QByteArray& line : lines) {
                if (line.endsWith('\r'))
                    line.chop(1);
                // Counts blank and repeated lines too, so the number can be higher than that of
                // the words.
                ++mlLinesRead;
                if (line.isEmpty())
                    continue;
                const QString word = platform::DecodeLine(line, encoding);
                // The bytes are kept just for a word that was added now, so the first of several
                // equal lines decides what is written back.
                if (m_dictionary->AddFromFile(word) && word.toUtf8() != line)
                    m_legacyLines.insert(word, line);
            }
        } else {
            // A missing file is created empty, so a path that cannot be written already fails at
            // the load.
            platform::WriteFileAtomically(msFilePath, QByteArray());
        }
        mbIsLoaded = true;
        return mbIsLoaded;
    } catch (const NumberedError& e) {
        if (bRaiseErr)
            RaiseWithPath(e);
        return false;
    }
}

// Adds the line to the file alone; the list in memory does not get the word.
bool clsDictionaryFile::AppendDictionary(const QString& sWord, bool bRaiseErr)
{
    if (!mbEnabled)
        return false;
    try {
        // Never waits on a FIFO of the dictionary's name, nor writes into one.
        QFile file;
        // AutoCloseHandle gives the descriptor to the QFile, which closes it on every way out,
        // also when an error is raised.
        if (!file.open(platform::OpenRegularFileToAppend(msFilePath, kSource), QIODevice::WriteOnly | QIODevice::Append,
                       QFileDevice::AutoCloseHandle))
            RaiseError(75, kSource);
        const QByteArray line = (sWord + kCrLf).toUtf8();
        // QFile buffers its writes, so a full disc may show first at the flush; without it the
        // failure would pass unseen.
        if (file.write(line) != line.size() || !file.flush())
            RaiseError(61, kSource);
        return true;
    } catch (const NumberedError& e) {
        if (bRaiseErr)
            RaiseWithPath(e);
        return false;
    }
}

bool clsDictionaryFile::SaveDictionary(bool bRaiseErr)
{
    if (!mbEnabled)
        return false;
    try {
        // The pending words are about to be part of the file, and counting them on top of its size
        // would make the dictionary look full too early.
        mlPendingBytes = 0;
        QByteArray bytes;
        // New words are UTF-8; a word read in the old code page is written back as it was.
        auto line = [&](const QString& word) {
            const auto legacy = m_legacyLines.constFind(word);
            bytes += (legacy != m_legacyLines.constEnd() ? *legacy : word.toUtf8()) + "\r\n";
        };
        // Words without capitals come first, then those with them, so a save can change the order
        // of the lines but keeps it within each half.
        for (int32_t i = 1; i <= m_dictionary->CountLowers(); ++i)
            line(m_dictionary->ItemLowers(i).Original());
        for (int32_t i = 1; i <= m_dictionary->CountUppers(); ++i)
            line(m_dictionary->ItemUppers(i).Original());
        // A FIFO or device of the dictionary's name is left as it is.
        if (platform::IsNoRegularFile(msFilePath))
            platform::RaiseNoRegularFile(msFilePath, kSource);
        // The old file stays whole until the new one is complete on the disc. A
        // symbolic link of the name that is the writer's own (a dotfiles folder) is
        // written through: the file it leads to is replaced, and the link stays.
        // Another user's link is replaced, never followed.
        platform::WriteFileAtomically(platform::FileToWrite(msFilePath), bytes, platform::KeepMode);
        return true;
    } catch (const NumberedError& e) {
        if (bRaiseErr)
            RaiseWithPath(e);
        return false;
    }
}
