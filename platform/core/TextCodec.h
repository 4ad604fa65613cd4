#pragma once
// Windows-1252 text, as the Windows program wrote its files, and the rule for
// reading old files: every well-formed UTF-8 sequence is read as UTF-8 and every
// byte that belongs to none as Windows-1252, so that text valid as UTF-8 reads as
// UTF-8, an old file reads as Windows-1252, and a line mixing the two loses neither.
#include <QByteArray>
#include <QString>

namespace platform {
QString DecodeWindows1252(const QByteArray& bytes);
// Characters that Windows-1252 cannot hold become "?".
QByteArray EncodeWindows1252(const QString& text);
// True when the bytes are valid UTF-8 (a leading byte-order mark allowed).
bool IsValidUtf8(const QByteArray& bytes);
// A file's text by that rule; a leading byte-order mark is dropped.
QString DecodeText(const QByteArray& bytes);
// One line (or any piece of text) by that rule; a byte-order mark in it is kept
// (U+FEFF), as it counts only at the start of a file.
QString DecodeLine(QByteArrayView line);
} // namespace platform
