#include "platform/core/TextCodec.h"

#include <QHash>
#include <QStringDecoder>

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

// Each well-formed UTF-8 sequence as UTF-8 and each byte that is part of none as
// Windows-1252: a line that mixes the two (a caption typed in UTF-8 with one old
// byte in it) loses neither.
QString decodeMixed(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out += QChar(char16_t(b));
            ++i;
            continue;
        }
        char32_t cp = 0;
        if (const int n = utf8SequenceAt(p + i, size - i, cp)) {
            if (QChar::requiresSurrogates(cp)) {
                out += QChar(QChar::highSurrogate(cp));
                out += QChar(QChar::lowSurrogate(cp));
            } else {
                out += QChar(char16_t(cp));
            }
            i += n;
            continue;
        }
        out += windows1252Char(b);
        ++i;
    }
    return out;
}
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

bool IsValidUtf8(const QByteArray& bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    const QString s = dec.decode(bytes);
    Q_UNUSED(s);
    return !dec.hasError();
}

QString DecodeText(const QByteArray& bytes)
{
    QStringDecoder dec(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString whole = dec.decode(bytes);
    if (!dec.hasError())
        return whole;
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    return decodeMixed(QByteArrayView(bytes).sliced(start));
}

QString DecodeLine(QByteArrayView line)
{
    // A byte-order mark counts only at the start of a file.
    QStringDecoder dec(QStringDecoder::Utf8,
                       QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString s = dec.decode(line);
    return dec.hasError() ? decodeMixed(line) : s;
}

} // namespace platform
