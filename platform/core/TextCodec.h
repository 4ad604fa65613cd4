#pragma once
// Windows-1252 text, as the Windows program wrote its files, and the reading of
// old files. One reading serves a whole file, since one program wrote it:
// - a file whose bytes are valid UTF-8 (only the shortest forms, no surrogates)
//   was written by this program, or holds ASCII alone, and reads as UTF-8 in any
//   script;
// - any other file was written by the Windows program in Windows-1252 and reads
//   so, save the UTF-8 typed into it since (a line this program changed in an old
//   file): a UTF-8 sequence there reads as UTF-8 only where Windows-1252 text
//   would not hold its bytes (the rule is told in TextCodec.cpp).
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// The encoding a file was written in, as far as its reading goes.
enum class FileEncoding { Utf8, Windows1252 };

QString DecodeWindows1252(const QByteArray& bytes);
// Characters that Windows-1252 cannot hold become "?".
QByteArray EncodeWindows1252(const QString& text);
// True when the bytes are valid UTF-8 (a leading byte-order mark allowed).
bool IsValidUtf8(QByteArrayView bytes);
// The encoding of a file whose whole content is `bytes`.
FileEncoding EncodingOf(QByteArrayView bytes);

// A whole file's text by that rule; a leading byte-order mark is dropped.
QString DecodeText(const QByteArray& bytes);
// A piece of the text (a field, a line) of a file of that encoding; a leading
// byte-order mark is dropped.
QString DecodeText(QByteArrayView bytes, FileEncoding file);
// One line (or any piece of text) of a file of that encoding; a byte-order mark
// in it is kept (U+FEFF), as it counts only at the start of a file.
QString DecodeLine(QByteArrayView line, FileEncoding file);
// One line read as a file of its own.
QString DecodeLine(QByteArrayView line);

// The texts of a file that holds them among other data (a record or project
// file), each read by the encoding of the whole file. That encoding is known only
// once every text has been seen: a reader reads them with a FileTexts for UTF-8
// and, when one of them was no UTF-8 (Windows1252Found), reads the file again
// with one for Windows-1252.
class FileTexts {
public:
    explicit FileTexts(FileEncoding encoding = FileEncoding::Utf8) : m_encoding(encoding) {}
    FileEncoding Encoding() const { return m_encoding; }
    // True once a text was read that is no UTF-8.
    bool Windows1252Found() const { return m_windows1252Found; }
    // One text of the file; a leading byte-order mark is dropped. A text that is
    // no UTF-8 reads as in a Windows-1252 file whatever the encoding.
    QString Decode(QByteArrayView bytes);

private:
    FileEncoding m_encoding;
    bool m_windows1252Found = false;
};

} // namespace platform
