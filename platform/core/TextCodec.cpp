#include "platform/core/TextCodec.h"

#include "platform/core/LegacyCodePage.h"

#include <QChar>
#include <QStringDecoder>

#include <cstring>

namespace {

// The length of the well-formed UTF-8 sequence that starts at `p` (of `left`
// bytes), with its code point in `cp`; 0 when the bytes there are none: a stray
// continuation byte, a sequence cut short, an overlong form, a surrogate or a
// code point past U+10FFFF.
int utf8SequenceAt(const unsigned char* p, qsizetype left, char32_t& cp)
{
    const unsigned char b = p[0];
    int n = 0;
    unsigned char lo = 0x80, hi = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        cp = b & 0x0F;
        if (b == 0xE0)
            lo = 0xA0;
        else if (b == 0xED)
            hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        cp = b & 0x07;
        if (b == 0xF0)
            lo = 0x90;
        else if (b == 0xF4)
            hi = 0x8F;
    } else {
        return 0;
    }
    if (left < n || p[1] < lo || p[1] > hi)
        return 0;
    for (int i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return n;
}

// A character that an old file may hold in UTF-8 beside its own bytes: one of
// its code page's own characters (for Windows-1252 é ß “ ” – — … €, typed in
// UTF-8 into an old line), the byte-order mark, or a pictograph. Read in
// Windows-1252 their sequences are a capital (mostly "Ã" or "Â") before a sign,
// as in "Ã©", or "â€", "ï»¿", "ðŸ" before more signs: hardly ever text (in
// Windows-1251 "Р" or "С" before a sign or a rare letter, as "Рё" for "и").
bool heldBesideOldBytes(char32_t cp, int codePage)
{
    if (cp == 0xFEFF || (cp >= 0x1F000 && cp <= 0x1FAFF))
        return true;
    return platform::CodePageHolds(codePage, cp);
}

void appendCodePoint(QString& out, char32_t cp)
{
    if (QChar::requiresSurrogates(cp)) {
        out += QChar(QChar::highSurrogate(cp));
        out += QChar(QChar::lowSurrogate(cp));
    } else {
        out += QChar(char16_t(cp));
    }
}

// Whether the line holds two UTF-8 sequences in a row.
bool holdsTwoUtf8CharactersInARow(const unsigned char* p, qsizetype size)
{
    char32_t cp = 0;
    for (qsizetype i = 0; i < size;) {
        const int n = p[i] < 0x80 ? 0 : utf8SequenceAt(p + i, size - i, cp);
        if (n == 0) {
            ++i;
            continue;
        }
        if (i + n < size && p[i + n] >= 0x80 && utf8SequenceAt(p + i + n, size - i - n, cp))
            return true;
        i += n;
    }
    return false;
}

bool validUtf8(QByteArrayView bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    char32_t cp = 0;
    for (qsizetype i = 0; i < size;) {
        // ASCII eight bytes at a time.
        if (size - i >= 8) {
            quint64 word;
            std::memcpy(&word, p + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (p[i] < 0x80) {
            ++i;
            continue;
        }
        const int n = utf8SequenceAt(p + i, size - i, cp);
        if (n == 0)
            return false;
        i += n;
    }
    return true;
}

// Appends the line read in the code page, save the UTF-8 sequences whose character
// `asUtf8` takes for one written in UTF-8.
template <class AsUtf8>
void appendOldLine(QString& out, const unsigned char* p, qsizetype size, int codePage, AsUtf8&& asUtf8)
{
    qsizetype oldFrom = 0; // the bytes read in the code page, as one run
    const auto flushOld = [&](qsizetype to) {
        if (to > oldFrom)
            out += platform::DecodeCodePage(QByteArrayView(p + oldFrom, to - oldFrom), codePage);
    };
    for (qsizetype i = 0; i < size;) {
        char32_t cp = 0;
        const int n = p[i] < 0x80 ? 0 : utf8SequenceAt(p + i, size - i, cp);
        if (n && asUtf8(cp)) {
            flushOld(i);
            appendCodePoint(out, cp);
            i += n;
            oldFrom = i;
        } else {
            i += n ? n : 1;
        }
    }
    flushOld(size);
}

// A line of an old file that is valid UTF-8: well-formed UTF-8 is no proof of
// UTF-8 there, as a line of the code page may be well-formed UTF-8 by chance. In
// Windows-1252 a capital or "ß" before a Windows punctuation byte is a valid pair
// ("ß…" would be the NKo letter U+07C5), as is "Ù" before a no-break space. So
// the line reads in the code page save a UTF-8 sequence
// - in a line that holds two UTF-8 characters in a row: in Windows-1252 these
//   would read letter, sign, letter, sign ("Î–Î¬" for "Ζά"), which no text holds,
//   so the line was written in UTF-8 (in any script) by this program;
// - elsewhere, one whose character such a file holds beside its own bytes
//   (heldBesideOldBytes), as in "Straße" written into an old file since.
void appendUtf8LineOfOldFile(QString& out, const unsigned char* p, qsizetype size, int codePage)
{
    const bool writtenInUtf8 = holdsTwoUtf8CharactersInARow(p, size);
    appendOldLine(out, p, size, codePage,
                  [&](char32_t cp) { return writtenInUtf8 || heldBesideOldBytes(cp, codePage); });
}

// Whether the line holds a word in UTF-8 of a script the code page does not have: two
// or more letters in a row (marks among them), each a UTF-8 sequence of a character
// the code page lacks, all of one script, as "Ζάκυνθος" in a line of Windows-1252.
// Bytes of the code page make such a run hardly ever: they make letters of scripts
// apart, signs or characters no one has given a meaning.
bool holdsUtf8WordOfAnotherScript(const unsigned char* p, qsizetype size, int codePage)
{
    int letters = 0; // of the run so far, marks not counted
    QChar::Script script = QChar::Script_Unknown;
    for (qsizetype i = 0; i < size;) {
        char32_t cp = 0;
        const int n = p[i] < 0x80 ? 0 : utf8SequenceAt(p + i, size - i, cp);
        i += n ? n : 1;
        if (!n || !(QChar::isLetter(cp) || QChar::isMark(cp)) || platform::CodePageHolds(codePage, cp)) {
            letters = 0;
            continue;
        }
        const QChar::Script its = QChar::script(cp);
        if (its == QChar::Script_Inherited || its == QChar::Script_Common)
            continue; // a mark keeps the run as it is
        letters = letters > 0 && its == script ? letters + 1 : 1;
        script = its;
        if (letters >= 2)
            return true;
    }
    return false;
}

// One piece of an old file (a line, a record's text): one program wrote it
// whole, this one in UTF-8 or the Windows program in its code page. A piece
// that is UTF-8 may still be the code page's (appendUtf8LineOfOldFile). One that
// is no UTF-8 is the code page's, every byte of it, unless it holds a word in UTF-8
// of a script the code page lacks (a value the Windows program wrote, in part typed
// in UTF-8 since): then each UTF-8 sequence of a character the code page lacks reads
// as UTF-8 too, so "Ζάκυνθος café" (the "é" an old byte) reads as written.
void appendPieceOfOldFile(QString& out, const unsigned char* p, qsizetype size, int codePage)
{
    const QByteArrayView piece(p, size);
    if (validUtf8(piece))
        appendUtf8LineOfOldFile(out, p, size, codePage);
    else if (holdsUtf8WordOfAnotherScript(p, size, codePage))
        appendOldLine(out, p, size, codePage, [&](char32_t cp) { return !platform::CodePageHolds(codePage, cp); });
    else
        out += platform::DecodeCodePage(piece, codePage);
}

// The text of an old file, line by line: a line this program changed is UTF-8,
// the others as the Windows program wrote them.
QString decodeOldFile(QByteArrayView bytes)
{
    const int codePage = platform::LegacyCodePage();
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype from = 0; from < size;) {
        qsizetype end = from;
        while (end < size && p[end] != '\n' && p[end] != '\r')
            ++end;
        appendPieceOfOldFile(out, p + from, end - from, codePage);
        // The line end.
        while (end < size && (p[end] == '\n' || p[end] == '\r'))
            out += QChar(char16_t(p[end++]));
        from = end;
    }
    return out;
}

constexpr QByteArrayView kBom("\xEF\xBB\xBF");

} // namespace

namespace platform {

bool IsValidUtf8(QByteArrayView bytes)
{
    return validUtf8(bytes);
}

FileEncoding EncodingOf(QByteArrayView bytes)
{
    return validUtf8(bytes) ? FileEncoding::Utf8 : FileEncoding::Legacy;
}

QString DecodeText(const QByteArray& bytes)
{
    // Bytes that are no UTF-8 make an old file (see DecodeLine).
    return DecodeText(bytes, FileEncoding::Utf8);
}

QString DecodeText(QByteArrayView bytes, FileEncoding file)
{
    return DecodeLine(bytes.startsWith(kBom) ? bytes.sliced(kBom.size()) : bytes, file);
}

QString DecodeLine(QByteArrayView line, FileEncoding file)
{
    // A piece that is no UTF-8 belongs to an old file, whatever was thought of
    // the file.
    if (file == FileEncoding::Utf8 && validUtf8(line))
        return QString::fromUtf8(line);
    return decodeOldFile(line);
}

QString DecodeLine(QByteArrayView line)
{
    return DecodeLine(line, FileEncoding::Utf8);
}

QString FileTexts::Decode(QByteArrayView bytes)
{
    const QByteArrayView stored = bytes;
    if (bytes.startsWith(kBom))
        bytes = bytes.sliced(kBom.size());
    if (m_encoding == FileEncoding::Utf8) {
        if (validUtf8(bytes)) {
            // fromUtf8 drops a byte-order mark at the start: one more is the text's own.
            if (bytes.startsWith(kBom))
                return QStringDecoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom)(bytes);
            return QString::fromUtf8(bytes);
        }
        m_legacyFound = true;
    }
    // The text is the piece here, its line ends and all.
    QString out;
    appendPieceOfOldFile(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), LegacyCodePage());
    if (m_kept)
        m_kept->Keep(out, stored);
    return out;
}

QByteArray FileTexts::Encode(const QString& text, const OldTextBytes* old)
{
    QByteArray bytes = old ? old->BytesOf(text) : text.toUtf8();
    if (text.startsWith(QChar(0xFEFF)) && bytes == text.toUtf8())
        bytes.prepend(kBom.data(), kBom.size());
    return bytes;
}

void OldTextBytes::Keep(const QString& text, QByteArrayView bytes)
{
    // The first bytes met stay: any that read as the text give it back alike.
    if (bytes != QByteArrayView(text.toUtf8()) && !m_bytes.contains(text))
        m_bytes.insert(text, bytes.toByteArray());
}

QByteArray OldTextBytes::BytesOf(const QString& text) const
{
    const auto it = m_bytes.constFind(text);
    return it != m_bytes.constEnd() ? *it : text.toUtf8();
}

} // namespace platform
