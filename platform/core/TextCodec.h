#pragma once
// Windows-1252 text, as the Windows program wrote its files, and the rule for
// reading old files: each line UTF-8 when its bytes are valid UTF-8, else Windows-1252.
#include <QByteArray>
#include <QString>

namespace platform {
QString DecodeWindows1252(const QByteArray& bytes);
// Characters that Windows-1252 cannot hold become "?".
QByteArray EncodeWindows1252(const QString& text);
// True when the bytes are valid UTF-8 (a leading byte-order mark allowed).
bool IsValidUtf8(const QByteArray& bytes);
// Line by line (a line ends after its line feed): UTF-8 when valid, else
// Windows-1252; a leading byte-order mark is dropped.
QString DecodeText(const QByteArray& bytes);
// One line (or any piece of text): UTF-8 when valid, else Windows-1252.
QString DecodeLine(QByteArrayView line);
} // namespace platform
