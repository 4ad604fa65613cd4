#pragma once
// The reading of old files: the Windows program wrote its files in its system's
// code page (LegacyCodePage.h), this program writes UTF-8. One reading serves a
// whole file, since one program wrote it:
// - a file whose bytes are valid UTF-8 (only the shortest forms, no surrogates)
//   was written by this program, or holds ASCII alone, and reads as UTF-8 in any
//   script;
// - any other file was written by the Windows program in the code page, save the
//   lines this program changed since in UTF-8. So a line (a text, in a record
//   file) that is no UTF-8 reads in the code page, every byte of it; one that is
//   UTF-8 reads as UTF-8 only where text of the code page would not hold its
//   bytes (the rule is told in TextCodec.cpp).
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

namespace platform {

// The encoding a file was written in, as far as its reading goes.
enum class FileEncoding {
    Utf8,
    Legacy, // the code page of old files
};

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

// The bytes of the old texts a file held, by the text each reads as: a text the user
// did not change is written back as it stood (the code page it was read in may not be
// the one it was written in, as for a file opened under the C locale).
class OldTextBytes {
public:
    // Keeps the bytes of a text read in the code page (those that are not its UTF-8).
    void Keep(const QString& text, QByteArrayView bytes);
    // The bytes a text was read from, else its UTF-8.
    QByteArray BytesOf(const QString& text) const;
    bool IsEmpty() const { return m_bytes.isEmpty(); }

private:
    QHash<QString, QByteArray> m_bytes;
};

// The texts of a file that holds them among other data (a record or project
// file), each read by the encoding of the whole file. That encoding is known only
// once every text has been seen: a reader reads them with a FileTexts for UTF-8
// and, when one of them was no UTF-8 (LegacyFound), reads the file again with
// one for the old code page.
class FileTexts {
public:
    explicit FileTexts(FileEncoding encoding = FileEncoding::Utf8) : m_encoding(encoding) {}
    FileEncoding Encoding() const { return m_encoding; }
    // True once a text was read that is no UTF-8.
    bool LegacyFound() const { return m_legacyFound; }
    // One text of the file; a leading byte-order mark is dropped. A text that is
    // no UTF-8 reads in the old code page whatever the encoding.
    QString Decode(QByteArrayView bytes);
    // The bytes a text is written as, so that Decode gives it back: those it was read
    // from where old kept them, else its UTF-8, with a byte-order mark before a text
    // that begins with the character itself (Decode drops one).
    static QByteArray Encode(const QString& text, const OldTextBytes* old = nullptr);
    // Where the bytes of the texts read in the code page are kept (null: nowhere).
    void setKeptBytes(OldTextBytes* kept) { m_kept = kept; }

private:
    FileEncoding m_encoding;
    bool m_legacyFound = false;
    OldTextBytes* m_kept = nullptr;
};

} // namespace platform
