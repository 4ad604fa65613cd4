#pragma once
// The binary key/value record of record files and of the key/value part of
// project files. Little-endian, no padding, records back to back:
//   key length (2 bytes, unsigned), key bytes, type tag (2 bytes), value bytes.
// Values by tag: 0 empty (none), 2 Integer (2), 3 Long (4), 4 Single (4),
// 5 Double (8), 7 Date (8, the date serial as a double), 8 text (2-byte unsigned
// byte count, then the bytes), 11 Boolean (2: 0 False, 0xFFFF True).
// Keys and texts are written as UTF-8; a file's texts are read as UTF-8 when all
// of them are valid UTF-8, else as the Windows program wrote them, in its
// system's code page (see platform/core/TextCodec.h).
#include "platform/core/TextCodec.h"
#include "platform/core/Variant.h"

#include <QByteArray>
#include <QString>
#include <memory>

class clsPropertiesEx;

namespace modPropertyRecords {

// Appends one record. A key or text longer than a record can hold (65535 bytes)
// and a value of a type the record does not carry are refused with error 5; the
// output is then unchanged. A text read from old bytes (`old`) is written as those bytes.
void AppendRecord(QByteArray& out, const QString& key, const Variant& value,
                  const platform::OldTextBytes* old = nullptr);
// Every record of the set, in order.
QByteArray EncodeRecords(const clsPropertiesEx& set);

// Reads the record that starts at `pos` and moves `pos` past it. Returns false,
// leaving everything unchanged, when `pos` is at the end of the data (the clean
// end). A damaged record (a length past the end of the data, an unknown type tag,
// a date out of range, a record cut short) raises 321 (invalid file format).
bool ReadRecord(const QByteArray& data, qsizetype& pos, QString& key, Variant& value);
// The same, its texts read as the other texts of their file.
bool ReadRecord(const QByteArray& data, qsizetype& pos, QString& key, Variant& value, platform::FileTexts& texts);
// A new set of every record of the data, in order; a key met again is skipped
// (the first record with that key stays). Raises 321 when any record is damaged:
// a damaged file is refused whole, never half-read.
std::shared_ptr<clsPropertiesEx> DecodeRecords(const QByteArray& data);

} // namespace modPropertyRecords
