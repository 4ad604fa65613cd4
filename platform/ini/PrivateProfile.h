#pragma once
// The private-profile (INI) functions the system was designed around, with the
// semantics it relies on: sections and keys compared without case, the default
// answer when the file, section or key is missing, text values, a read limited to
// the caller's buffer length, and a write that creates the file and the section
// when they are missing and replaces an existing key.
//
// A file that is valid UTF-8 is read as UTF-8, any other as the Windows program
// wrote its INI files, in its code page, save the UTF-8 written into it since
// (platform/core/TextCodec.h); a UTF-8 or UTF-16 byte-order mark is honoured. A
// write changes only the line of its key (and adds the section's line when it is
// new), in UTF-8 and ending as the file's first line does; every other line keeps
// its bytes and its line end, a file without a final line end stays so, a UTF-8
// file keeps its mark (a UTF-16 file is written whole in UTF-8). Only a regular
// file (or a link to one) of at most 16 MB is read or written: a FIFO, device or
// folder of the name is refused at once with error 75 (70 for a folder), a larger
// file with error 7, and nothing is made beside it. Files are replaced
// atomically (through a symbolic link of the name: its target is replaced, the
// link stays), keeping the file's mode: a file the user made read-only is refused
// with error 70 and left as it is. A write reads, changes and replaces the file
// under an advisory lock on a hidden lock file beside it (".<name>.lock"), so
// that writers in several processes lose none of each other's keys. A damaged
// file (binary data in it) is refused with error 321 (invalid file format), both
// for reading and for writing, so it is never overwritten by a half-understood
// copy.
#include <QByteArray>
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

// The same two over the bytes of an INI file held elsewhere (an extended
// attribute): the read answers from them, the write returns them with the value
// written, as the file would hold them.
QString GetPrivateProfileText(const QString& section, const QString& key, const QString& defaultValue,
                              const QByteArray& iniBytes, int32_t bufferSize);
QByteArray WritePrivateProfileText(const QString& section, const QString& key, const QString& value,
                                   const QByteArray& iniBytes);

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
