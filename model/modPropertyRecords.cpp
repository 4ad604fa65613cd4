/*
 * Turns key/value pairs into binary records and back. For writing, EncodeRecords calls
 * AppendRecord for each property, which encodes and checks the texts before it touches the output.
 * For reading, DecodeRecords calls ReadRecord until the data ends, and a Cursor checks each length
 * before bytes are used. The type tag is the Variant's own type number, so the switches in
 * AppendRecord and ReadRecord must list the same types with the same widths.
 */
#include "model/modPropertyRecords.h"

#include "model/clsPropertiesEx.h"
#include "platform/core/NumberedError.h"
#include "platform/core/TextCodec.h"

#include <QtEndian>
#include <cmath>
#include <cstring>

namespace modPropertyRecords {

namespace {

constexpr int32_t kInvalidArgument = 5;
constexpr int32_t kInvalidFileFormat = 321;
// The most a two-byte length can express; a size of 65536 would wrap to 0 in the cast to quint16.
constexpr qsizetype kMaxLength = 0xFFFF;
// The date serials of 1 January 100 and 31 December 9999, the runtime's range.
constexpr double kMinDate = -657434.0;
// An exclusive limit, one day past the serial of 31 December 9999 (2958465), so that times during
// that last day still pass.
constexpr double kMaxDate = 2958466.0;

// T fixes the number of bytes written, so callers name it explicitly instead of letting the
// argument's type decide. The byte order is the same on any host.
template <class T>
void put(QByteArray& out, T v)
{
    char b[sizeof(T)];
    qToLittleEndian(v, b);
    out.append(b, sizeof(T));
}

void putDouble(QByteArray& out, double d)
{
    // The bits are copied with memcpy because reading a double through an integer pointer is
    // undefined in C++.
    quint64 bits;
    std::memcpy(&bits, &d, sizeof bits);
    put<quint64>(out, bits);
}

QByteArray lengthChecked(const QString& text, const QString& key, const char* what,
                         const platform::OldTextBytes* old = nullptr)
{
    // Encoded first and measured afterwards, since the limit counts bytes and not characters:
    // 40000 times "ü" is 80000 bytes in UTF-8 and is refused.
    QByteArray bytes = platform::FileTexts::Encode(text, old);
    if (bytes.size() > kMaxLength)
        RaiseError(kInvalidArgument, QStringLiteral("modPropertyRecords"),
                   QStringLiteral("The %1 of \"%2\" is too long to be saved (%3 bytes; a record holds at most 65535).")
                       .arg(QLatin1String(what), key.left(64))
                       .arg(bytes.size()));
    return bytes;
}

// Marked noreturn, so callers need no return or break after it.
[[noreturn]] void damaged()
{
    RaiseError(kInvalidFileFormat, QStringLiteral("modPropertyRecords"));
}

// Reading with every length checked against the bytes left.
class Cursor {
public:
    // Keeps references to the data and the text reader, which must outlive it, but a copy of the
    // position: the caller's own position does not move while a record is being read.
    Cursor(const QByteArray& data, qsizetype pos, platform::FileTexts& texts) : m_data(data), m_pos(pos), m_texts(texts)
    {}
    qsizetype pos() const { return m_pos; }
    const char* take(qsizetype n)
    {
        // Compares with the bytes left rather than computing m_pos + n, which could overflow for a
        // huge n.
        if (n < 0 || m_data.size() - m_pos < n)
            damaged();
        const char* p = m_data.constData() + m_pos;
        m_pos += n;
        return p;
    }
    template <class T>
    T get()
    {
        return qFromLittleEndian<T>(take(sizeof(T)));
    }
    double getDouble()
    {
        const quint64 bits = get<quint64>();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    QString text(qsizetype n)
    {
        const char* p = take(n);
        return m_texts.Decode(QByteArrayView(p, n));
    }

private:
    const QByteArray& m_data;
    qsizetype m_pos;
    platform::FileTexts& m_texts;
};

} // namespace

void AppendRecord(QByteArray& out, const QString& key, const Variant& value, const platform::OldTextBytes* old)
{
    // The old bytes belong to the value's text and are therefore not passed on for the key.
    const QByteArray keyBytes = lengthChecked(key, key, "key");
    // The record is built apart and appended in one go at the end, so an error on the way leaves
    // no partial record in the output. Key "A" with the Long 7 becomes 01 00 41 03 00 07 00 00 00.
    QByteArray rec;
    put<quint16>(rec, static_cast<quint16>(keyBytes.size()));
    rec.append(keyBytes);
    put<qint16>(rec, static_cast<qint16>(value.VarType()));
    switch (value.VarType()) {
    case vbEmpty: break;
    case vbInteger: put<qint16>(rec, value.ToInteger()); break;
    case vbLong: put<qint32>(rec, value.ToLong()); break;
    case vbSingle: {
        const float f = value.ToSingle();
        quint32 bits;
        std::memcpy(&bits, &f, sizeof bits);
        put<quint32>(rec, bits);
        break;
    }
    case vbDouble: putDouble(rec, value.ToDouble()); break;
    case vbDate: putDouble(rec, value.ToDateSerial()); break;
    case vbString: {
        const QByteArray bytes = lengthChecked(value.ToString(), key, "text", old);
        put<quint16>(rec, static_cast<quint16>(bytes.size()));
        rec.append(bytes);
        break;
    }
    case vbBoolean: put<quint16>(rec, value.ToBoolean() ? 0xFFFF : 0); break;
    default:
        RaiseError(kInvalidArgument, QStringLiteral("modPropertyRecords"),
                   QStringLiteral("The value of \"%1\" cannot be saved in a record.").arg(key.left(64)));
    }
    out.append(rec);
}

QByteArray EncodeRecords(const clsPropertiesEx& set)
{
    QByteArray out;
    for (const auto& p : set)
        AppendRecord(out, p->Key(), p->Value());
    return out;
}

bool ReadRecord(const QByteArray& data, qsizetype& pos, QString& key, Variant& value)
{
    // The text reader lives for this one call, so nothing it learns about the encoding carries
    // over to the next record.
    platform::FileTexts texts;
    return ReadRecord(data, pos, key, value, texts);
}

bool ReadRecord(const QByteArray& data, qsizetype& pos, QString& key, Variant& value, platform::FileTexts& texts)
{
    // Only a position with no byte left is a clean end; a single stray byte goes on to the Cursor
    // and raises the error.
    if (pos >= data.size())
        return false;
    Cursor c(data, pos, texts);
    const QString k = c.text(c.get<quint16>());
    Variant v;
    switch (c.get<qint16>()) {
    case vbEmpty: break;
    case vbInteger: v = Variant(c.get<qint16>()); break;
    case vbLong: v = Variant(c.get<qint32>()); break;
    case vbSingle: {
        const quint32 bits = c.get<quint32>();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        v = Variant(f);
        break;
    }
    case vbDouble: v = Variant(c.getDouble()); break;
    case vbDate: {
        const double serial = c.getDouble();
        // The finite test is needed for NaN, for which both range comparisons are false.
        if (!std::isfinite(serial) || serial < kMinDate || serial >= kMaxDate)
            damaged();
        v = Variant::FromDateSerial(serial);
        break;
    }
    case vbString: v = Variant(c.text(c.get<quint16>())); break;
    case vbBoolean: v = Variant(c.get<quint16>() != 0); break;
    default: damaged();
    }
    // The results are assigned after the whole record has been read, so a damaged one changes
    // neither key, value nor pos.
    key = k;
    value = v;
    pos = c.pos();
    return true;
}

std::shared_ptr<clsPropertiesEx> DecodeRecords(const QByteArray& data)
{
    // One reading serves all texts of the file: read again in the old code page
    // once one of them is no UTF-8.
    const auto decode = [&](platform::FileTexts& texts) {
        auto set = std::make_shared<clsPropertiesEx>();
        qsizetype pos = 0;
        QString key;
        Variant value;
        while (ReadRecord(data, pos, key, value, texts))
            if (!set->Exists(key))
                set->Add(key, value);
        return set;
    };
    platform::FileTexts texts;
    auto set = decode(texts);
    if (texts.LegacyFound()) {
        platform::FileTexts old(platform::FileEncoding::Legacy);
        // The second pass starts at position 0 with a new set, so no text of the first reading
        // remains and repeated keys are judged by their newly decoded form.
        set = decode(old);
    }
    return set;
}

} // namespace modPropertyRecords
