/*
 * Turns a project into the bytes of its file and back, and carries those bytes to and from disk.
 * Writing runs from WriteProject through EncodeProject to EncodeProjectFile, which builds the
 * whole file in memory before the writer is opened. Reading runs from ReadProject through
 * DecodeProjectFile, which collects settings and plain image records first and fills the image
 * list last, and then ApplyDecodedSettings hands the settings to the model. Image records carry no
 * keys, so appendImage and readImageRecord must go through the same fields in the same order.
 * Numbered errors raised on the way are caught in WriteProject and ReadProject and returned as
 * result fields.
 */
#include "app/shell/ProjectFileCore.h"

#include "TessalyVersion.h"
#include "app/shell/modSlideShow.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsPropertiesEx.h"
#include "model/clsPropertyFileIOEx.h"
#include "model/clsStartUp.h"
#include "model/modPropertyRecords.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/core/RegularFile.h"
#include "platform/core/TextCodec.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

ProjectFilePolicy TessalyProjectFilePolicy()
{
    ProjectFilePolicy p;
    p.extensions = {QStringLiteral("qxz"), QStringLiteral("kvq")};
    p.appTitle = ShellAppTitle();
    p.creatorBelowVersion2 = p.appTitle + QStringLiteral(" 3.0.0");
    p.appVersionText = p.appTitle + QStringLiteral(" version ") + QLatin1String(tessalyversion::kText);
    return p;
}

ProjectFilePolicy OmbrellProjectFilePolicy(const QString& sPublishedTitle)
{
    ProjectFilePolicy p;
    p.extensions = {QStringLiteral("qxz")};
    p.appTitle = sPublishedTitle;
    p.creatorBelowVersion2 = sPublishedTitle + QStringLiteral(" 3.0.0");
    p.appVersionText = sPublishedTitle + QStringLiteral(" version ") + QLatin1String(tessalyversion::kText);
    // The functions here do not look at this flag; it is meant for the callers that wrap them.
    p.writeFolderIni = false;
    return p;
}

namespace projectfile {

namespace {

// The largest byte count that the 16-bit length in front of a text can state.
constexpr qsizetype kMaxText = 0xFFFF;
constexpr int32_t kInvalidArgument = 5;
constexpr int32_t kOverflow = 6;

// Returns a reference to one static object, so the setter and WriteProject share the same hook. It
// starts empty, which is why WriteProject tests it before calling it.
std::function<int()>& beforeReplaceHook()
{
    static std::function<int()> hook;
    return hook;
}

// ---- writing ----

template <class T>
void put(QByteArray& out, T v)
{
    // The template argument sets the width in the file, not the type of the value passed, so each
    // call has to spell it out. A qint32 of 1 becomes the bytes 01 00 00 00 on a machine of either
    // byte order.
    char b[sizeof(T)];
    qToLittleEndian(v, b);
    out.append(b, sizeof(T));
}
void putBool(QByteArray& out, bool v)
{
    // True is stored as -1, the bytes FF FF. The reader takes any value other than 0 as true.
    put<qint16>(out, v ? -1 : 0);
}
void putSingle(QByteArray& out, float f)
{
    quint32 bits;
    // Copies the bit pattern, so the value comes back exactly: 1.0 is 3F800000 in hexadecimal and
    // stands in the file as 00 00 80 3F.
    std::memcpy(&bits, &f, sizeof bits);
    put<quint32>(out, bits);
}
void putText(QByteArray& out, const QString& text, const clsImage& image, const char* field,
             const platform::OldTextBytes* old)
{
    // The limit applies to the encoded bytes, not the characters: 40000 characters of two UTF-8
    // bytes each make 80000 bytes and are refused. Without the check the count would wrap, 65536
    // would be written as 0, and the reader would take the text itself for the fields that follow.
    const QByteArray bytes = platform::FileTexts::Encode(text, old);
    if (bytes.size() > kMaxText)
        RaiseError(kInvalidArgument, QStringLiteral("WriteProjectFile"),
                   QStringLiteral("The %1 of the image '%2' is too long to be saved (%3 bytes; a project file holds "
                                  "at most 65535 bytes in one text).")
                       .arg(QLatin1String(field), image.Filename())
                       .arg(bytes.size()));
    put<quint16>(out, static_cast<quint16>(bytes.size()));
    out.append(bytes);
}

void appendImage(QByteArray& out, const clsImage& i, const platform::OldTextBytes* old)
{
    // The model holds this value in 32 bits and the file in 16. Unchecked, 40000 would be stored
    // as -25536.
    const int32_t align = i.CropAlignment();
    if (align < std::numeric_limits<int16_t>::min() || align > std::numeric_limits<int16_t>::max())
        RaiseError(kOverflow, QStringLiteral("WriteProjectFile"),
                   QStringLiteral("Overflow: the crop alignment %1 of the image '%2' cannot be saved.")
                       .arg(align)
                       .arg(i.Filename()));
    putBool(out, i.Brightness());
    put<qint16>(out, i.BrightnessLevel());
    putBool(out, i.Color());
    put<qint16>(out, i.ColorBlueLevel());
    put<qint16>(out, i.ColorGreenLevel());
    put<qint16>(out, i.ColorRedLevel());
    putBool(out, i.Contrast());
    put<qint16>(out, i.ContrastLevel());
    put<qint16>(out, static_cast<qint16>(align));
    putText(out, i.DateTaken(), i, "DateTaken", old);
    putText(out, i.Description(), i, "Description", old);
    putText(out, i.Filename(), i, "Filename", old);
    putBool(out, i.FlipVert());
    putText(out, i.InFullPathRaw(), i, "InFullPathRaw", old);
    putText(out, i.Key, i, "Key", old);
    putBool(out, i.MirrorHoriz());
    putBool(out, i.Rotate());
    put<qint16>(out, i.RotateSelAngle());
    putText(out, i.Title(), i, "Title", old);
    putBool(out, i.Gamma());
    putSingle(out, i.GammaLevel());
    putBool(out, i.Sharpen());
    put<qint16>(out, i.SharpenLevel());
    putBool(out, i.Negative());
    putBool(out, i.BlackAndWhite());
    putBool(out, i.Crop());
    put<qint32>(out, i.CropL());
    put<qint32>(out, i.CropT());
    put<qint32>(out, i.CropW());
    put<qint32>(out, i.CropH());
    // The reader reads these two Longs and drops them, but they belong to the record: without them
    // each following record would be read from 8 bytes too far on.
    put<qint32>(out, 1);
    put<qint32>(out, 1);
}

// ---- reading ----

// A failed header check: the reading ends with this marker. A file that begins as
// a project file and fails later is damaged, and `damage` says how.
struct CheckFailed {
    // Ends up as both the marker and the description of the Decoded result.
    QString marker;
    QString damage;
};

const QString kDamaged = QStringLiteral("The project file is damaged: ");

// Reads one key/value record; false when it is absent (the end of the data, or a
// record the record reader refuses).
bool readRecord(const QByteArray& data, qsizetype& pos, QString& key, Variant& value, platform::FileTexts& texts)
{
    // A refused record and the end of the data give the same false, so expectRecord reports its
    // "absent" marker for a malformed record too.
    try {
        return modPropertyRecords::ReadRecord(data, pos, key, value, texts);
    } catch (const NumberedError&) {
        return false;
    }
}

// Reads the record of wantedKey. `what` names it for the damage found, nullptr for
// the first record (a file that fails there is no project file at all).
void expectRecord(const QByteArray& data, qsizetype& pos, platform::FileTexts& texts, const char* wantedKey,
                  const char* absentMarker, const char* wrongKeyMarker, Variant& value, const char* what = nullptr)
{
    QString key;
    if (!readRecord(data, pos, key, value, texts))
        throw CheckFailed{QLatin1String(absentMarker),
                          what ? kDamaged + QStringLiteral("it breaks off before ") + QLatin1String(what) + '.'
                               : QString()};
    // The records stand in a fixed order, so a valid record in the wrong place is refused. Case
    // does not matter: "versionno" passes for "VersionNo".
    if (key.compare(QLatin1String(wantedKey), Qt::CaseInsensitive) != 0)
        throw CheckFailed{QLatin1String(wrongKeyMarker), what ? kDamaged + QStringLiteral("'") + key +
                                                                    QStringLiteral("' stands where ") +
                                                                    QLatin1String(what) + QStringLiteral(" should be.")
                                                              : QString()};
}

// The value as a 16-bit Integer, or nothing when it is no such number.
std::optional<int16_t> asInteger(const Variant& v)
{
    try {
        return v.ToInteger();
    } catch (const NumberedError&) {
        return std::nullopt;
    }
}

// The value as a 32-bit Long, or nothing when it is no such number.
std::optional<int32_t> asLong(const Variant& v)
{
    try {
        return v.ToLong();
    } catch (const NumberedError&) {
        return std::nullopt;
    }
}

// Image record fields; false once the data ends inside one.
class Fields {
public:
    Fields(const QByteArray& data, qsizetype pos, platform::FileTexts& texts) : m_data(data), m_pos(pos), m_texts(texts)
    {}
    qsizetype pos() const { return m_pos; }
    // Callers may read a whole record without testing each field and ask this once at the end;
    // pos() is of use only when this is true.
    bool ok() const { return m_ok; }
    template <class T>
    T get()
    {
        // A failed read is final: later reads return zero without moving, even a short one that
        // would still fit, so no field is ever taken from the wrong place after a gap.
        if (!m_ok || m_data.size() - m_pos < qsizetype(sizeof(T))) {
            m_ok = false;
            return T{};
        }
        // Texts of odd length leave the following fields at odd addresses. Reading from raw bytes
        // needs no alignment, which a cast to a T pointer would.
        const T v = qFromLittleEndian<T>(m_data.constData() + m_pos);
        m_pos += sizeof(T);
        return v;
    }
    bool boolean() { return get<qint16>() != 0; }
    float single()
    {
        const quint32 bits = get<quint32>();
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    QString text()
    {
        const quint16 n = get<quint16>();
        // m_ok has to be tested as well, because a count that could not be read comes back as 0
        // and would pass the size test as an empty text.
        if (!m_ok || m_data.size() - m_pos < n) {
            m_ok = false;
            return {};
        }
        // Decoding also lets the shared FileTexts object notice a text that is not UTF-8;
        // DecodeProjectFile asks for that afterwards through LegacyFound.
        const QString s = m_texts.Decode(QByteArrayView(m_data.constData() + m_pos, n));
        m_pos += n;
        return s;
    }

private:
    // Both the data and the FileTexts are held by reference and must outlive this object.
    const QByteArray& m_data;
    qsizetype m_pos;
    platform::FileTexts& m_texts;
    bool m_ok = true;
};

// One image record as plain values, kept apart from clsImage because the file may be decoded twice
// and only the records of the last pass may reach the image list.
struct ImageRecord {
    bool brightness = false, color = false, contrast = false, flipVert = false, mirrorHoriz = false, rotate = false;
    bool gamma = false, sharpen = false, negative = false, blackAndWhite = false, crop = false;
    int16_t brightnessLevel = 0, colorBlue = 0, colorGreen = 0, colorRed = 0, contrastLevel = 0, cropAlignment = 0;
    int16_t rotateSelAngle = 0, sharpenLevel = 0;
    float gammaLevel = 0;
    QString dateTaken, description, filename, inFullPathRaw, key, title;
    int32_t cropL = 0, cropT = 0, cropW = 0, cropH = 0;
};

// One record in the layout of the version; false when it is incomplete.
bool readImageRecord(Fields& f, int16_t version, ImageRecord& r)
{
    // The order of these reads is the file layout and mirrors appendImage. Swapping two fields of
    // equal size would raise no error but exchange their values.
    r.brightness = f.boolean();
    r.brightnessLevel = f.get<qint16>();
    r.color = f.boolean();
    r.colorBlue = f.get<qint16>();
    r.colorGreen = f.get<qint16>();
    r.colorRed = f.get<qint16>();
    r.contrast = f.boolean();
    r.contrastLevel = f.get<qint16>();
    r.cropAlignment = f.get<qint16>();
    r.dateTaken = f.text();
    r.description = f.text();
    r.filename = f.text();
    r.flipVert = f.boolean();
    r.inFullPathRaw = f.text();
    r.key = f.text();
    r.mirrorHoriz = f.boolean();
    r.rotate = f.boolean();
    r.rotateSelAngle = f.get<qint16>();
    r.title = f.text();
    r.gamma = f.boolean();
    r.gammaLevel = f.single();
    r.sharpen = f.boolean();
    r.sharpenLevel = f.get<qint16>();
    r.negative = f.boolean();
    // Older layouts are the beginning of the newer ones. A field that the version lacks must not
    // be read, since its bytes would be taken from the next record.
    if (version >= 3)
        r.blackAndWhite = f.boolean();
    if (version >= 4) {
        r.crop = f.boolean();
        r.cropL = f.get<qint32>();
        r.cropT = f.get<qint32>();
        r.cropW = f.get<qint32>();
        r.cropH = f.get<qint32>();
        // Read only to move past the two trailing Longs that appendImage writes as 1.
        f.get<qint32>();
        f.get<qint32>();
    }
    return f.ok();
}

void addImage(clsImages& images, const ImageRecord& r, int16_t version)
{
    // The record was already counted in imagesRead when it was parsed, so skipping it here does
    // not upset the comparison with "ImageCnt": three records, two of them with the same key,
    // count as 3 but add two images to an empty list.
    std::shared_ptr<clsImage> i;
    try {
        i = images.Add(r.filename, r.inFullPathRaw, r.title, r.description, r.key);
    } catch (const NumberedError&) {
        return; // a key already in the list: the record is skipped whole
    }
    i->setBrightness(r.brightness);
    i->setBrightnessLevel(r.brightnessLevel);
    i->setColor(r.color);
    i->setColorBlueLevel(r.colorBlue);
    i->setColorGreenLevel(r.colorGreen);
    i->setColorRedLevel(r.colorRed);
    i->setContrast(r.contrast);
    i->setContrastLevel(r.contrastLevel);
    i->setCropAlignment(r.cropAlignment);
    i->setDateTaken(r.dateTaken);
    i->setFlipVert(r.flipVert);
    i->setMirrorHoriz(r.mirrorHoriz);
    i->setRotate(r.rotate);
    i->setRotateSelAngle(r.rotateSelAngle);
    i->setGamma(r.gamma);
    i->setGammaLevel(r.gammaLevel);
    i->setSharpen(r.sharpen);
    i->setSharpenLevel(r.sharpenLevel);
    i->setNegative(r.negative);
    // For older versions the setters are not called, so the image keeps the values it was created
    // with instead of the zeros of ImageRecord.
    if (version >= 3)
        i->setBlackAndWhite(r.blackAndWhite);
    if (version >= 4) {
        i->setCrop(r.crop);
        i->setCropL(r.cropL);
        i->setCropT(r.cropT);
        i->setCropW(r.cropW);
        i->setCropH(r.cropH);
    }
}

NumberedError invalidFormat(const QString& marker)
{
    return NumberedError(modErrors::ObjError(kErrInvalidFormat), QString(), marker);
}

} // namespace

bool HasProjectExtension(const QString& sPath, const ProjectFilePolicy& policy)
{
    const QString ext = clsFileTool::instance().parsePath(sPath).FExt;
    // A name without an extension is refused here, so even an empty entry in the policy's list
    // could not match it.
    if (ext.isEmpty())
        return false;
    for (const QString& e : policy.extensions)
        if (ext.compare(e, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray EncodeProjectFile(const clsPropertiesEx& properties, const clsImages& images, const QString& sAppVersionText,
                             const platform::OldTextBytes* old)
{
    // The count is written as a Long, but the reader accepts it only as a 16-bit number. A file
    // with 32768 settings could be written and then not be read back.
    if (properties.Count() > std::numeric_limits<int16_t>::max())
        RaiseError(kOverflow, QStringLiteral("WriteProjectFile"),
                   QStringLiteral("Overflow: the project has %1 settings; a project file holds at most 32767.")
                       .arg(properties.Count()));
    QByteArray out;
    using modPropertyRecords::AppendRecord;
    AppendRecord(out, QStringLiteral("VersionNo"), Variant(kVersion));
    // This text is the program's own and not from the file that was read, so no old bytes are
    // passed for it, unlike the settings and image texts below.
    AppendRecord(out, QStringLiteral("AppVersionNo"), Variant(sAppVersionText));
    AppendRecord(out, QStringLiteral("PropertyCnt"), Variant(int32_t(properties.Count())));
    for (const auto& p : properties)
        AppendRecord(out, p->Key(), p->Value(), old);
    AppendRecord(out, QStringLiteral("ImageCnt"), Variant(int32_t(images.Count())));
    // Nothing marks the end of the image records; the end of the file does. Data appended after
    // them would make the reader call the file damaged.
    for (const auto& i : images)
        appendImage(out, *i, old);
    return out;
}

namespace {

// The file read with its texts in one encoding; the image records are collected
// when `readImages`.
Decoded decodeProjectFile(const QByteArray& data, const ProjectFilePolicy& policy, bool readImages,
                          platform::FileTexts& texts, std::vector<ImageRecord>& records)
{
    Decoded d;
    d.properties = std::make_shared<clsPropertiesEx>();
    qsizetype pos = 0;
    try {
        Variant v;
        // No description is passed for this first record, so a failure leaves `damage` empty: the
        // data is then no project file rather than a damaged one.
        expectRecord(data, pos, texts, "VersionNo", "(2)", "(1)", v);
        const auto version = asInteger(v);
        if (!version)
            throw CheckFailed{QStringLiteral("(1)"), QString()};
        d.version = *version;
        // Stands for files below version 2, which have no "AppVersionNo" record.
        QString creator = policy.creatorBelowVersion2;
        if (d.version >= 2) {
            expectRecord(data, pos, texts, "AppVersionNo", "(2.5)", "(2.4)", v,
                         "the version of the program that wrote it");
            creator = v.IsNull() ? QString() : v.ToString();
        }
        // Set before the version check, so that the refusal of a newer file can still name the
        // program that wrote it.
        d.versionText = QStringLiteral("File version %1, created with %2.").arg(d.version).arg(creator);
        // Stops before the settings, since the layout of a later version is not known here. The
        // result has an error number but neither a marker nor a damage text.
        if (d.version > kVersion) {
            d.errNumber = modErrors::ObjError(kErrNewerVersion);
            d.description = d.versionText;
            return d;
        }
        expectRecord(data, pos, texts, "PropertyCnt", "(4)", "(3)", v, "the number of its settings");
        const auto count = asInteger(v);
        if (!count)
            throw CheckFailed{QStringLiteral("(3)"),
                              kDamaged + QStringLiteral("the number of its settings is no number.")};
        // When a record fails, n is the number read so far: a count of 10 with data for three
        // gives "3 of 10 settings read."
        for (int32_t n = 0; n < *count; ++n) {
            QString key;
            if (!readRecord(data, pos, key, v, texts))
                throw CheckFailed{QStringLiteral("(5)"),
                                  kDamaged + QStringLiteral("%1 of %2 settings read.").arg(n).arg(*count)};
            // A repeated key still uses up one of the counted records; only its value is dropped.
            if (!d.properties->Exists(key))
                d.properties->Add(key, v);
        }
        if (d.version >= 2) {
            expectRecord(data, pos, texts, "ImageCnt", "(7)", "(6)", v, "the number of its images");
            // A value that is no number becomes -1, the same as a missing count, and the
            // comparison with the images read is then left out.
            d.imageCnt = asLong(v).value_or(-1);
        }
    } catch (const CheckFailed& f) {
        // Settings read before the failure stay in d.properties, so callers must look at errNumber
        // before they use them.
        const NumberedError e = invalidFormat(f.marker);
        d.errNumber = e.Number();
        d.marker = f.marker;
        d.description = f.marker;
        d.damage = f.damage;
        return d;
    }
    if (readImages) {
        for (;;) {
            // A new reader for each record, with pos moved on only after a whole one. A broken
            // record therefore counts in full among the bytes left over. The loop ends because
            // even the shortest record takes 50 bytes: 38 fixed and six text counts of 2.
            Fields f(data, pos, texts);
            ImageRecord r;
            if (pos >= data.size() || !readImageRecord(f, d.version, r))
                break;
            pos = f.pos();
            ++d.imagesRead;
            records.push_back(std::move(r));
        }
        const qsizetype left = data.size() - pos;
        // Either sign is enough: bytes left over or a differing count. In version 4 the smallest
        // record takes 78 bytes, so 178 bytes after an "ImageCnt" of 2 could hold two such records
        // and leave 22 bytes, which gives "all 2 images read, but what follows them is no image
        // (22 bytes)."
        if (left > 0 || (d.imageCnt >= 0 && d.imagesRead != d.imageCnt)) {
            d.errNumber = modErrors::ObjError(kErrDamaged);
            if (d.imageCnt < 0)
                d.description = kDamaged + QStringLiteral("%1 images read, the rest is cut short.").arg(d.imagesRead);
            else if (d.imagesRead < d.imageCnt)
                d.description = kDamaged + QStringLiteral("%1 of %2 images read.").arg(d.imagesRead).arg(d.imageCnt);
            else if (d.imagesRead > d.imageCnt)
                d.description =
                    kDamaged +
                    QStringLiteral("more images than it names (%1 read, %2 named).").arg(d.imagesRead).arg(d.imageCnt);
            else
                d.description =
                    kDamaged + QStringLiteral("all %1 images read, but what follows them is no image "
                                              "(%2).")
                                   .arg(d.imagesRead)
                                   .arg(left == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(left));
            d.damage = d.description;
        }
    }
    return d;
}

} // namespace

Decoded DecodeProjectFile(const QByteArray& data, const ProjectFilePolicy& policy, clsImages* images)
{
    // One program wrote the file, so one reading serves all its texts: they are
    // read as UTF-8, and read again in the old code page (the Windows program's
    // files) once one of them is no UTF-8.
    const bool readImages = images && policy.readImages;
    platform::FileTexts texts;
    std::vector<ImageRecord> records;
    Decoded d = decodeProjectFile(data, policy, readImages, texts, records);
    if (texts.LegacyFound()) {
        texts = platform::FileTexts(platform::FileEncoding::Legacy);
        // FileTexts gets only a bare pointer to this object, so it must live until the second
        // decoding is done. It is shared so that the result can then take it over.
        auto kept = std::make_shared<platform::OldTextBytes>();
        texts.setKeptBytes(kept.get());
        // The first pass has already collected records; without this each image would be handed to
        // the list twice.
        records.clear();
        d = decodeProjectFile(data, policy, readImages, texts, records);
        if (!kept->IsEmpty())
            d.oldTexts = std::move(kept);
    }
    // Runs after the last pass and also when the result carries an error, so the whole records of
    // a damaged file still reach the list. Without an image list `records` is empty and the
    // pointer is not used.
    for (const ImageRecord& r : records)
        addImage(*images, r, d.version);
    return d;
}

QByteArray EncodeProject(clsProject& project, const ProjectFilePolicy& policy)
{
    clsPropertyFileIOEx store;
    project.WriteProperties(store);
    // The old bytes go along so that texts from an old code page file are written back as they
    // were; when the pointer is null they are written in UTF-8.
    return EncodeProjectFile(*store.clsProperties(), *project.clsImages(), policy.appVersionText,
                             project.OldTextBytes().get());
}

void ApplyDecodedSettings(clsProject& project, const Decoded& decoded)
{
    // The model reads its settings from a property store, so the decoded ones are copied into a
    // fresh one first.
    clsPropertyFileIOEx store;
    for (const auto& p : *decoded.properties)
        store.clsProperties()->Add(p->Key(), p->Value());
    try {
        project.ReadProperties(store);
    } catch (const NumberedError&) {
        // A value that cannot be applied keeps its default; the rest is read.
    }
}

WriteResult WriteProject(clsProject& project, const QString& sPath, const ProjectFilePolicy& policy)
{
    WriteResult result;
    const clsFileTool& ft = clsFileTool::instance();
    // The saved project keeps the replaced file's permission bits, as its owner and group.
    platform::AtomicFileWriter writer(sPath, platform::KeepMode);
    try {
        // A bare file name has no folder part; the checks then run on the current folder.
        QString dir = ft.parsePath(sPath).Dir;
        if (dir.isEmpty())
            dir = QStringLiteral("./");
        ft.TestDriveReadiness2(dir);
        ft.TestWrite(dir, QString(), true, true);
        // Encoded before the writer is opened, so a text that is too long or an overflow ends the
        // save before there is a temporary file.
        const QByteArray bytes = EncodeProject(project, policy);
        // From here on each step runs only while err is 0, so the first failure is the one
        // reported and Commit is not reached after it.
        int err = writer.Open();
        if (!err)
            err = writer.Write(bytes);
        if (!err && beforeReplaceHook())
            err = beforeReplaceHook()();
        if (!err)
            err = writer.Commit();
        if (err) {
            writer.Cancel();
            // The error raised here goes to the catch below, so Cancel runs a second time on this
            // path. After a failed folder check or encoding it runs on a writer that was not
            // opened.
            modErrors::RaiseErrno(err, sPath);
        }
        result.written = true;
    } catch (const NumberedError& e) {
        writer.Cancel();
        result.errNumber = e.Number();
        result.description = e.Description();
    }
    return result;
}

ReadResult ReadProject(const QString& sPath, const ProjectFilePolicy& policy, bool bLoadImages)
{
    ReadResult result;
    // Tested on the name alone, before the disk is touched. errNumber stays 0 in this case, so
    // callers have to look at wrongExtension too.
    if (!HasProjectExtension(sPath, policy)) {
        result.wrongExtension = true;
        return result;
    }
    try {
        const clsFileTool& ft = clsFileTool::instance();
        ft.TestDriveReadiness2(sPath);
        if (!ft.FileExists(sPath))
            RaiseError(53);
        // Only a regular file, opened without waiting: a FIFO of that name must not hang the reader.
        struct stat st {};
        const int fd = platform::OpenRegularFile(sPath, st);
        // Closes the descriptor on each way out of the block, including the errors raised while
        // reading or decoding.
        struct FdCloser {
            int fd;
            ~FdCloser() { ::close(fd); }
        } closer{fd};

        const bool settingsOnly = !(bLoadImages && policy.readImages);
        // Has to stand before the project is created, so that it starts from the built-in
        // defaults. It stays in force to the end of the block, while the decoded settings are
        // applied.
        ScopedOriginalDefaults originals(true);
        auto project = std::make_shared<clsProject>();
        QByteArray data;
        // Only a hint that saves reallocations. The loop below goes by what read() returns, so a
        // file that changes its size meanwhile is still read to its real end.
        data.reserve(qsizetype(std::min<off_t>(st.st_size, settingsOnly ? kMaxSettingsBytes : st.st_size)));
        // Reads on until the end of the file or, for the settings alone, until they
        // decode whole or the limit is met.
        qsizetype wanted = settingsOnly ? 64 * 1024 : std::numeric_limits<qsizetype>::max();
        bool atEnd = false;
        Decoded d;
        for (;;) {
            char buf[65536];
            while (!atEnd && data.size() < wanted) {
                const ssize_t n = ::read(fd, buf, size_t(std::min<qsizetype>(sizeof buf, wanted - data.size())));
                // A signal interrupted the call before it read anything; it is simply repeated.
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    modErrors::RaiseErrno(errno, sPath);
                atEnd = n == 0;
                data.append(buf, n);
            }
            // Each round decodes from the first byte again. That is harmless for the settings
            // alone; with images there is only one round, since a second would add to a list that
            // is already filled.
            d = DecodeProjectFile(data, policy, settingsOnly ? nullptr : project->clsImages().get());
            // An error in data that was cut off may come from the cut alone, so it counts only at
            // the end of the file or at the limit; until then more is read.
            if (!settingsOnly || atEnd || d.errNumber == 0 || wanted >= kMaxSettingsBytes)
                break;
            // Grows from 64 KB through 256 KB, 1 MB and 4 MB to the limit of 16 MB, so a file with
            // small settings and many images is read only at its beginning.
            wanted = std::min(wanted * 4, kMaxSettingsBytes);
        }
        // Filled in before the error check, so a refused file can still tell its version, its
        // creator and its image count as far as they were read.
        result.versionText = d.versionText;
        result.imageCnt = d.imageCnt;
        if (d.errNumber) {
            result.errNumber = d.errNumber;
            result.marker = d.marker;
            result.description = d.description;
            // Settings that fill the whole limit are too many, not known to be damaged.
            if (atEnd)
                result.damage = d.damage;
            return result;
        }
        ApplyDecodedSettings(*project, d);
        // Kept with the project because EncodeProject needs these bytes when the project is saved
        // again.
        project->setOldTextBytes(d.oldTexts);
        // Assigned last, so an error raised at an earlier step leaves the result without a
        // project.
        result.project = project;
    } catch (const NumberedError& e) {
        result.errNumber = e.Number();
        result.description = e.Description();
    }
    return result;
}

void SetBeforeReplaceHookForTests(std::function<int()> hook)
{
    // Replaces the hook for all later writes of the process; an empty function takes it away
    // again.
    beforeReplaceHook() = std::move(hook);
}

} // namespace projectfile
