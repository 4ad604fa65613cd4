#pragma once
// The private-profile (INI) functions the system was designed around, with the
// semantics it relies on: sections and keys compared without case, the default
// answer when the file, section or key is missing, text values, a read limited to
// the caller's buffer length, and a write that creates the file and the section
// when they are missing and replaces an existing key.
//
// Files are read as UTF-8, or as Windows-1252 when they are not valid UTF-8 (INI
// files of the Windows program); a UTF-8 or UTF-16 byte-order mark is honoured.
// Everything is written as UTF-8, by atomic replace, keeping the file's mode: a
// file the user made read-only is refused with error 70 and left as it is. A
// write reads, changes and replaces the file under an advisory lock on a hidden
// lock file beside it (".<name>.lock"), so that writers in several processes
// lose none of each other's keys. A damaged file (binary data
// in it) is refused with error 321 (invalid file format), both for reading and
// for writing, so it is never overwritten by a half-understood copy.
#include <QString>
#include <cstdint>

namespace platform {

// The value of `key` in `section` of `fileName`, or `defaultValue` (with its
// trailing blanks removed) when there is none. Leading and trailing blanks of a
// value, and one pair of matching quotes around it, are removed. The answer holds
// at most `bufferSize` - 1 characters, as when the value is copied into a buffer
// of that many characters with its terminating NUL.
// Raises 321 for a damaged file and the file error met when an existing file
// cannot be read.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& fileName, int32_t bufferSize);

// Writes `key`=`value` into `section` of `fileName`. The value is kept on one
// line: line breaks in it become blanks, so a value can never add keys or
// sections. A value with blanks at either end, or wrapped in quotes, is written
// inside one more pair of quotes so that it reads back as written. A section or key that could not be read back as written (empty, or
// holding a line break, a bracket or an equals sign where it would change the
// line's meaning) is refused with error 5, as is a section, key or value
// holding a NUL character.
// Raises 321 for a damaged file and the file error met (76 path not found,
// 70 permission denied, 61 disk full, ...) when the file cannot be written.
void WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName);

// The same two over an INI text held elsewhere (an extended attribute): the read
// answers from the text, the write returns the text with the value written, as
// the file would hold it.
QString GetPrivateProfileText(const QString& section, const QString& key, const QString& defaultValue,
                              const QString& iniText, int32_t bufferSize);
QString WritePrivateProfileText(const QString& section, const QString& key, const QString& value,
                                const QString& iniText);

struct BatchFiles;

// Keeps the writes of this thread in memory until Commit(), so that saving many
// keys replaces each file once instead of once per key; reads in the meantime
// see the writes. Without Commit() the writes are dropped. A batch opened while
// another is open joins the outer one, which alone writes.
class PrivateProfileBatch {
public:
    PrivateProfileBatch();
    ~PrivateProfileBatch();
    PrivateProfileBatch(const PrivateProfileBatch&) = delete;
    PrivateProfileBatch& operator=(const PrivateProfileBatch&) = delete;
    // Writes every changed file; raises the file error met.
    void Commit();

private:
    BatchFiles* m_files = nullptr;
};

} // namespace platform
