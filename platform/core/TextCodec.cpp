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
} // namespace

namespace platform {

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (const char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        *d++ = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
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
    // One line in the old code page leaves the others as they were written: each
    // line is read as UTF-8 when it is valid, else as Windows-1252.
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    QString out;
    out.reserve(bytes.size());
    for (qsizetype from = start; from < bytes.size();) {
        const qsizetype nl = bytes.indexOf('\n', from);
        const qsizetype end = nl < 0 ? bytes.size() : nl + 1;
        out += DecodeLine(QByteArrayView(bytes).sliced(from, end - from));
        from = end;
    }
    return out;
}

QString DecodeLine(QByteArrayView line)
{
    // A byte-order mark counts only at the start of a file.
    QStringDecoder dec(QStringDecoder::Utf8,
                       QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString s = dec.decode(line);
    return dec.hasError() ? DecodeWindows1252(line.toByteArray()) : s;
}

} // namespace platform
