#pragma once
// Windows-1252 text, as the Windows program wrote its files, and the rule for
// reading old files: UTF-8 when the bytes are valid UTF-8, else Windows-1252.
#include <QByteArray>
#include <QString>

namespace platform {
QString DecodeWindows1252(const QByteArray& bytes);
// Characters that Windows-1252 cannot hold become "?".
QByteArray EncodeWindows1252(const QString& text);
// True when the bytes are valid UTF-8 (a leading byte-order mark allowed).
bool IsValidUtf8(const QByteArray& bytes);
// UTF-8 (without its byte-order mark) when valid, else Windows-1252.
QString DecodeText(const QByteArray& bytes);
} // namespace platform
