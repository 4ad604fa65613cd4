#include "platform/core/TextCodec.h"

#include <QHash>

#include <cstring>

namespace {
// 0x80 to 0x9F; the five bytes Windows leaves undefined map to the C1 controls.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The character of one Windows-1252 byte.
QChar windows1252Char(unsigned char b)
{
    return QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
}

const QHash<char16_t, char>& reverseHigh()
{
    static const QHash<char16_t, char> map = [] {
        QHash<char16_t, char> m;
        for (int i = 0; i < 32; ++i)
            m.insert(kHigh[i], static_cast<char>(0x80 + i));
        return m;
    }();
    return map;
}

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

// A character that a Windows-1252 file may hold in UTF-8 beside its own bytes:
// one of the code page's own characters (é ß “ ” – — … €, typed in UTF-8 into an
// old line), the byte-order mark, or a pictograph. Read byte by byte in
// Windows-1252 their sequences are a capital (mostly "Ã" or "Â") before a sign,
// as in "Ã©", or "â€", "ï»¿", "ðŸ" before more signs: hardly ever text.
bool heldBesideWindows1252(char32_t cp)
{
    if (cp >= 0xA0 && cp <= 0xFF)
        return true;
    if (cp == 0xFEFF || (cp >= 0x1F000 && cp <= 0x1FAFF))
        return true;
    return cp > 0xFF && cp <= 0xFFFF && reverseHigh().contains(char16_t(cp));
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

// The text of a file written in Windows-1252, line by line. Well-formed UTF-8 is
// no proof of UTF-8 there: a capital or "ß" before a Windows punctuation byte is
// a valid pair ("ß“" would be the NKo letter U+07D3, "É”" the IPA letter U+0254),
// as is "à" before a no-break space and "»". So every byte reads as Windows-1252
// save a UTF-8 sequence
// - in a line that holds two UTF-8 characters in a row: in Windows-1252 these
//   would read letter, sign, letter, sign ("Î–Î¬" for "Ζά"), which no text holds,
//   so the line was typed in UTF-8 (in any script) and only its other bytes are
//   old ones;
// - elsewhere, one whose character such a file holds beside its own bytes
//   (heldBesideWindows1252), as in "Köln “x”" with the quotes in one byte each.
QString decodeWindows1252File(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype from = 0; from < size;) {
        qsizetype end = from;
        while (end < size && p[end] != '\n' && p[end] != '\r')
            ++end;
        const bool typedInUtf8 = holdsTwoUtf8CharactersInARow(p + from, end - from);
        for (qsizetype i = from; i < end;) {
            const unsigned char b = p[i];
            char32_t cp = 0;
            const int n = b < 0x80 ? 0 : utf8SequenceAt(p + i, end - i, cp);
            if (n && (typedInUtf8 || heldBesideWindows1252(cp))) {
                appendCodePoint(out, cp);
                i += n;
            } else {
                out += windows1252Char(b);
                ++i;
            }
        }
        // The line end.
        while (end < size && (p[end] == '\n' || p[end] == '\r'))
            out += QChar(char16_t(p[end++]));
        from = end;
    }
    return out;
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

constexpr QByteArrayView kBom("\xEF\xBB\xBF");

} // namespace

namespace platform {

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char ch : bytes)
        *d++ = windows1252Char(static_cast<unsigned char>(ch));
    return out;
}

QByteArray EncodeWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    const auto& high = reverseHigh();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.append(static_cast<char>(c));
            continue;
        }
        const auto it = high.constFind(c);
        if (it != high.constEnd()) {
            out.append(*it);
            continue;
        }
        // One "?" per character, also for a surrogate pair.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        out.append('?');
    }
    return out;
}

bool IsValidUtf8(QByteArrayView bytes)
{
    return validUtf8(bytes);
}

FileEncoding EncodingOf(QByteArrayView bytes)
{
    return validUtf8(bytes) ? FileEncoding::Utf8 : FileEncoding::Windows1252;
}

QString DecodeText(const QByteArray& bytes)
{
    // Bytes that are no UTF-8 make a Windows-1252 file (see DecodeLine).
    return DecodeText(bytes, FileEncoding::Utf8);
}

QString DecodeText(QByteArrayView bytes, FileEncoding file)
{
    return DecodeLine(bytes.startsWith(kBom) ? bytes.sliced(kBom.size()) : bytes, file);
}

QString DecodeLine(QByteArrayView line, FileEncoding file)
{
    // A piece that is no UTF-8 belongs to a Windows-1252 file, whatever was
    // thought of the file.
    if (file == FileEncoding::Utf8 && validUtf8(line))
        return QString::fromUtf8(line);
    return decodeWindows1252File(line);
}

QString DecodeLine(QByteArrayView line)
{
    return DecodeLine(line, FileEncoding::Utf8);
}

QString FileTexts::Decode(QByteArrayView bytes)
{
    if (bytes.startsWith(kBom))
        bytes = bytes.sliced(kBom.size());
    if (m_encoding == FileEncoding::Utf8) {
        if (validUtf8(bytes))
            return QString::fromUtf8(bytes);
        m_windows1252Found = true;
    }
    return decodeWindows1252File(bytes);
}

} // namespace platform
