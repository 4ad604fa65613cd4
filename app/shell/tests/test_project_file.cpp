/*
 * Sends projects through the project file and back and checks what is kept, refused and reported.
 * EncodeProjectFile and DecodeProjectFile work on bytes in memory; ReadProject and WriteProject
 * add the file on disk; OpenProject2New and WriteProjectFile add the messages, which the scripted
 * UI records. Files of older versions or with faults are put together from records by rec, header
 * and imageRecords, or cut from a saved file. Cases set hooks that outlive a single call, so the
 * fixture clears them after each case.
 */
#include "ShellTestSupport.h"
#include "model/tests/RoundTripSupport.h"
#include "old_text_cases.h"

#include "app/shell/ProjectFileCore.h"
#include "app/shell/modIniFiles.h"
#include "app/shell/modProjectFile.h"
#include "fifo_guard.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsPropertiesEx.h"
#include "model/clsPropertyFileIOEx.h"
#include "model/clsSlideShow.h"
#include "model/clsTransitions.h"
#include "model/modPropertyRecords.h"
#include "testenv.h"
#include "unprivileged.h"

#include <QDir>
#include <QtEndian>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace projectfile;

namespace {

// Uses the model's own record writer, so files built by hand differ from saved ones only in which
// records they hold and in what order.
QByteArray rec(const char* key, const Variant& v)
{
    QByteArray out;
    modPropertyRecords::AppendRecord(out, QLatin1String(key), v);
    return out;
}

// One text fits a Western code page and the other does not, so a step that narrows the texts to
// such a page shows up in a comparison.
void addImages(clsImages& images)
{
    AddEditedImages(images, {QStringLiteral("Café am Fluss"), QStringLiteral("Ζάκυνθος ✓")}, -2);
}

// Collects what the project would save as settings. The set is held by a shared pointer and so
// outlives the local writer that filled it.
std::shared_ptr<clsPropertiesEx> recordsOf(clsProject& p)
{
    clsPropertyFileIOEx out;
    p.WriteProperties(out);
    return out.clsProperties();
}

// Turns each record into key=type:value. The type is part of the line because a number that comes
// back in another width would otherwise look equal. The order of the records counts too, as the
// lists are compared entry by entry.
QStringList recordLines(const clsPropertiesEx& set)
{
    QStringList lines;
    for (const auto& r : set)
        lines << r->Key() + QLatin1Char('=') + QString::number(r->Value().VarType()) + QLatin1Char(':') +
                     r->Value().ToString();
    return lines;
}

} // namespace

// Adds to ShellTest the hooks of the project file code. SetUp runs after the base's and TearDown
// before it, so the hooks exist only while the base fixture is ready.
class ProjectFile : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Answers no for every path, so that the cases do not depend on what the real probe finds
        // on the machine.
        SetNamedStreamProbeForTests([](const QString&) { return false; });
    }
    void TearDown() override
    {
        SetNamedStreamProbeForTests({});
        // Also needed when a case stops at an ASSERT with the hook still set: later saves would
        // fail with its error.
        SetBeforeReplaceHookForTests({});
        ShellTest::TearDown();
    }
    // The fixed properties of the small golden project: one of each tag the model writes.
    static clsPropertiesEx smallProperties()
    {
        clsPropertiesEx p;
        p.Add(QStringLiteral("PInt"), Variant(int16_t(-2)));
        // 70000 does not fit in 16 bits, so this value has to keep its wider type.
        p.Add(QStringLiteral("PLong"), Variant(int32_t(70000)));
        // 0.25 here and the half day in the date below are exact in binary, so they come back
        // without rounding.
        p.Add(QStringLiteral("PDouble"), Variant(0.25));
        p.Add(QStringLiteral("PDate"), Variant::FromDateSerial(38201.5));
        p.Add(QStringLiteral("PText"), Variant(QStringLiteral("Grüße")));
        p.Add(QStringLiteral("PBool"), Variant(true));
        return p;
    }
};

// Fixes the smallest valid file: four records and no images. The bytes are compared first, and
// then the same bytes are read through a file.
TEST_F(ProjectFile, EmptyProjectIsTheEightyNineBytesOfItsHeader)
{
    clsImages none;
    const QByteArray bytes = EncodeProjectFile(clsPropertiesEx(), none, TessalyProjectFilePolicy().appVersionText);
    // Numbers are little-endian. A record is a two-byte key length, the key, a two-byte type and
    // the value; a text value has its own two-byte length. VersionNo takes 2+9+2+2 = 15 bytes,
    // AppVersionNo 2+12+2+2+21 = 39, PropertyCnt 2+11+2+4 = 19 and ImageCnt 2+8+2+4 = 16, together
    // 89.
    const QByteArray expected = QByteArray::fromHex("0900"
                                                    "56657273696f6e4e6f"
                                                    "0200"
                                                    "0400"
                                                    "0c00"
                                                    "41707056657273696f6e4e6f"
                                                    "0800"
                                                    "1500"
                                                    "54657373616c79"
                                                    "2076657273696f6e20"
                                                    "342e322e38"
                                                    "0b00"
                                                    "50726f7065727479436e74"
                                                    "0300"
                                                    "00000000"
                                                    "0800"
                                                    "496d616765436e74"
                                                    "0300"
                                                    "00000000");
    EXPECT_EQ(bytes.size(), 89);
    // Compared as hex, so that a failure prints readable bytes.
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    const QString file = path(QStringLiteral("Empty.qxz"));
    writeFile(file, bytes);
    const ReadResult r = ReadProject(file, TessalyProjectFilePolicy(), true);
    ASSERT_TRUE(r.project);
    EXPECT_EQ(r.imageCnt, 0);
    EXPECT_EQ(r.project->clsImages()->Count(), 0);
    // The sentence is put together from two records: the 4 of VersionNo and the text of
    // AppVersionNo.
    EXPECT_EQ(r.versionText, QStringLiteral("File version 4, created with Tessaly version 4.2.8."));
}

// Compares the writer with a stored file and then reads that stored file, so writer and reader
// cannot drift away from the format together unnoticed.
TEST_F(ProjectFile, SmallProjectMatchesItsFixtureByteForByteAndReadsBackEqual)
{
    clsImages images;
    addImages(images);
    const clsPropertiesEx props = smallProperties();
    const QByteArray bytes = EncodeProjectFile(props, images, TessalyProjectFilePolicy().appVersionText);
    const QString fixture = testenv::sourceDir() + QStringLiteral("/app/shell/tests/data/small.qxz");
    // With this variable set the fixture is rewritten before it is compared, and the byte
    // comparison then holds whatever the writer did. Look at the changed fixture before keeping
    // it.
    if (qEnvironmentVariableIsSet("TESSALY_WRITE_FIXTURES"))
        writeFile(fixture, bytes);
    EXPECT_EQ(bytes.toHex(), readFile(fixture).toHex());

    clsImages back;
    // Decodes the bytes of the fixture, not those just encoded.
    const Decoded d = DecodeProjectFile(readFile(fixture), TessalyProjectFilePolicy(), &back);
    EXPECT_EQ(d.errNumber, 0);
    EXPECT_EQ(d.imageCnt, 2);
    EXPECT_EQ(recordLines(*d.properties), recordLines(props));
    EXPECT_EQ(ImagesText(back), ImagesText(images));
}

// A caption of an old file typed in part in UTF-8 since, with an old byte in it (on a
// line of its own or beside UTF-8): the word of another script reads as UTF-8, the old
// byte in the code page.
TEST_F(ProjectFile, ACaptionMixingUtf8WithAnOldByteReadsAsWritten)
{
    // Bytes that are not UTF-8 are read in the code page of the locale, so the case fixes a locale
    // in whose code page the byte E9 is "é".
    const oldtext::LocaleScope locale("fr_FR.UTF-8");
    // Each pair is the caption as encoded and the caption expected after the byte swap below,
    // which turns "é!" into "é!!".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Ζάκυνθος\r\nCafé!"), QStringLiteral("Ζάκυνθος\r\nCafé!!")},
        {QStringLiteral("Ζάκυνθος café!"), QStringLiteral("Ζάκυνθος café!!")},
    };
    for (const auto& [caption, read] : cases) {
        SCOPED_TRACE(caption.toStdString());
        clsImages images;
        addImages(images);
        images.Item(1)->setDescription(caption);
        QByteArray bytes = EncodeProjectFile(clsPropertiesEx(), images, TessalyProjectFilePolicy().appVersionText);
        // "é" in one byte, as the Windows program wrote it (another "!" keeps the length).
        const QByteArray utf8 = QStringLiteral("afé!").toUtf8();
        // Without this check a pattern that is not found would leave the bytes unchanged, and the
        // swap would test nothing.
        ASSERT_TRUE(bytes.contains(utf8));
        // Five bytes for five: 61 66 C3 A9 21 become 61 66 E9 21 21, so the caption's length field
        // stays right. The "!" in the pattern keeps the "Café" of addImages out of it, as no "!"
        // follows there.
        bytes.replace(utf8, "af\xE9!!");
        clsImages back;
        const Decoded d = DecodeProjectFile(bytes, TessalyProjectFilePolicy(), &back);
        EXPECT_EQ(d.errNumber, 0);
        EXPECT_EQ(back.Item(1)->Description().toStdString(), read.toStdString());
    }
}

// A caption or title that begins with a byte-order mark (which a reader drops before a
// text) comes back with it.
TEST_F(ProjectFile, ATextBeginningWithAByteOrderMarkComesBackWithIt)
{
    const QString marked = QChar(0xFEFF) + QStringLiteral("Zakynthos");
    clsImages images;
    addImages(images);
    images.Item(1)->setDescription(marked);
    // Two marks in a row: a reader that drops a single mark would bring the title back with one.
    images.Item(1)->setTitle(QChar(0xFEFF) + marked);
    clsPropertiesEx props;
    props.Add(QStringLiteral("PProjectName"), Variant(marked));
    const QByteArray bytes = EncodeProjectFile(props, images, TessalyProjectFilePolicy().appVersionText);
    clsImages back;
    const Decoded d = DecodeProjectFile(bytes, TessalyProjectFilePolicy(), &back);
    ASSERT_EQ(d.errNumber, 0);
    EXPECT_EQ(back.Item(1)->Description(), marked);
    EXPECT_EQ(back.Item(1)->Title(), QChar(0xFEFF) + marked);
    ASSERT_TRUE(d.properties);
    EXPECT_EQ(d.properties->Item(QStringLiteral("PProjectName"))->Value(), Variant(marked));
}

namespace {

// The text of a project file's record or field whose bytes are `from` replaced by
// `to`, its length in the two bytes before it set anew.
void replaceText(QByteArray& file, const QByteArray& from, const QByteArray& to)
{
    // The text must have two bytes before it, because its length is read from there and written
    // back.
    const qsizetype at = file.indexOf(from);
    ASSERT_GE(at, 2) << from.toStdString();
    // The text may occur only once; otherwise the wrong place could be changed.
    ASSERT_EQ(file.indexOf(from, at + 1), -1) << from.toStdString();
    // Proves that the two bytes before the text really are its length and not part of something
    // else.
    ASSERT_EQ(qFromLittleEndian<quint16>(file.constData() + at - 2), from.size());
    file.replace(at, from.size(), to);
    // The position still holds, since the replacement changes nothing before it. Putting 7 bytes
    // in place of 5 turns the length 05 00 into 07 00. The new text must stay below 65536 bytes,
    // as the cast keeps 16 bits only.
    qToLittleEndian<quint16>(quint16(to.size()), file.data() + at - 2);
}

} // namespace

// A project an older program wrote (the title and each caption one line of the
// table, all of it in Windows-1252 or all in UTF-8) opens with every text as it
// was written, under the locale of its code page; opened under that locale or under
// C (whose code page misreads it), with one picture setting and one caption changed,
// the save writes the changed caption in UTF-8 and every other byte as it was.
TEST_F(ProjectFile, AnOldProjectOpensWithItsTextsAsWrittenAndKeepsTheirBytes)
{
    // For each old file two byte strings are built: old, the file as it lay on disk, and saved,
    // the same file with one picture setting and one caption changed. Opening old, making the same
    // two changes and saving must give exactly saved.
    oldtext::ForEachFile([&](const oldtext::File& f) {
        const auto& cases = f.lines;
        // The project as this program would write it, each text a placeholder of
        // the length of its old bytes.
        QList<QByteArray> placeholders;
        clsProject project;
        for (qsizetype i = 0; i < qsizetype(cases.size()); ++i) {
            const qsizetype n = cases[i].bytes.size();
            placeholders << "~" + QByteArray(n - 2, char('A' + i)) + "~";
            const QString text = QString::fromLatin1(placeholders.last());
            if (i == 0)
                project.setProjectTitle(text);
            else
                project.clsImages()->Add(QStringLiteral("P%1.jpg").arg(i), QStringLiteral("./in/P%1.jpg").arg(i),
                                         QString(), text, QStringLiteral("K%1").arg(i));
        }
        const ProjectFilePolicy policy = TessalyProjectFilePolicy();
        // Encoded before the brightness is changed, and changedLayout after it, so the two layouts
        // differ in that setting alone.
        const QByteArray layout = EncodeProject(project, policy);
        const QString changed = QStringLiteral("Nowy opis – Ζ");
        project.clsImages()->Item(1)->setBrightnessLevel(7);
        const QByteArray changedLayout = EncodeProject(project, policy);
        QByteArray old = layout;
        QByteArray saved = changedLayout;
        for (qsizetype i = 0; i < qsizetype(cases.size()); ++i) {
            replaceText(old, placeholders[i], cases[i].bytes);
            // Only caption 1 takes the new text in UTF-8; the others get back the bytes they had
            // in the old file.
            replaceText(saved, placeholders[i], i == 1 ? changed.toUtf8() : cases[i].bytes);
        }

        const QString file = path(QStringLiteral("Old.qxz"));
        for (const char* locale : {f.locale, "C"}) {
            SCOPED_TRACE(locale);
            const oldtext::LocaleScope opened(locale);
            // Written anew for each locale, because the save at the end of the round replaces the
            // file.
            writeFile(file, old);
            const ReadResult r = ReadProject(file, policy, true);
            ASSERT_TRUE(r.project);
            EXPECT_EQ(r.errNumber, 0);
            // The texts are compared only under the file's own locale. Under C they may be
            // misread, but the bytes saved below must be right all the same.
            for (qsizetype i = 0; locale == f.locale && i < qsizetype(cases.size()); ++i) {
                const QString read = i == 0 ? r.project->ProjectTitle()
                                            : r.project->clsImages()->Item(QStringLiteral("K%1").arg(i))->Description();
                EXPECT_EQ(read.toStdString(), cases[i].text.toStdString()) << cases[i].what;
            }
            // The same two changes that were made in building saved: the brightness of the first
            // picture and the caption of K1, which is that picture.
            r.project->clsImages()->Item(1)->setBrightnessLevel(7);
            r.project->clsImages()->Item(QStringLiteral("K1"))->setDescription(changed);
            ASSERT_TRUE(WriteProject(*r.project, file, policy).written);
            EXPECT_EQ(readFile(file).toHex(' ').toStdString(), saved.toHex(' ').toStdString());
        }
    });
}

// Gives the settings values other than their defaults, so that a record lost on the way cannot
// hide behind a default that happens to be right.
TEST_F(ProjectFile, EveryRecordAndEveryPictureSettingComeBackThroughTheFile)
{
    clsProject project;
    // Adds a transition first, so that its records are among those that are changed, saved and
    // compared.
    project.clsSlideShow()->clsTransitions()->Add(QStringLiteral("Wipe"), QStringLiteral("wipe(direction=left)"));
    {
        clsPropertyFileIOEx in;
        const auto defaults = recordsOf(project);
        // PSSTNtCount alone keeps its value; every other record gets the one ChangedValue makes
        // from its key and old value.
        for (const auto& r : *defaults)
            in.clsProperties()->Add(
                r->Key(), r->Key() == QLatin1String("PSSTNtCount") ? r->Value() : ChangedValue(r->Key(), r->Value()));
        project.ReadProperties(in);
    }
    addImages(*project.clsImages());
    const QString file = path(QStringLiteral("Trip.qxz"));
    ASSERT_EQ(WriteProjectFile(project, file, false), enuProjectWritten);
    EXPECT_TRUE(scripted().shown.empty());

    // Starts at -1, so that the 0 expected below must have been set by the call.
    int32_t err = -1;
    QString version;
    int32_t count = 0;
    const auto back = OpenProject2New(file, false, true, err, version, count);
    ASSERT_TRUE(back);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(version, QStringLiteral("File version 4, created with Tessaly version 4.2.8."));
    // Both sides are collected by recordsOf after the trip, so key, type, value and order are
    // compared for the whole project.
    EXPECT_EQ(recordLines(*recordsOf(*back)), recordLines(*recordsOf(project)));
    EXPECT_EQ(ImagesText(*back->clsImages()), ImagesText(*project.clsImages()));
    // Opening must leave the mouse pointer as it was, not waiting.
    EXPECT_EQ(scripted().MousePointer(), vbDefault);
    EXPECT_TRUE(scripted().shown.empty());
}

// Each saved picture field alone, every other field at its default: a field written in
// another's place comes back in the wrong field (switching all of them on at once hides that).
TEST_F(ProjectFile, EachPictureFieldAloneComesBackInItsOwnPlace)
{
    using Set = std::function<void(clsImage&)>;
    // The levels and crop sizes have values of their own, so a number that lands in a neighbouring
    // field is seen in the text that ImagesText gives.
    const std::pair<const char*, Set> fields[] = {
        {"Brightness", [](clsImage& i) { i.setBrightness(true); }},
        {"BrightnessLevel", [](clsImage& i) { i.setBrightnessLevel(17); }},
        {"Contrast", [](clsImage& i) { i.setContrast(true); }},
        {"ContrastLevel", [](clsImage& i) { i.setContrastLevel(-9); }},
        {"Color", [](clsImage& i) { i.setColor(true); }},
        {"ColorRedLevel", [](clsImage& i) { i.setColorRedLevel(5); }},
        {"ColorGreenLevel", [](clsImage& i) { i.setColorGreenLevel(-6); }},
        {"ColorBlueLevel", [](clsImage& i) { i.setColorBlueLevel(7); }},
        {"Sharpen", [](clsImage& i) { i.setSharpen(true); }},
        {"SharpenLevel", [](clsImage& i) { i.setSharpenLevel(3); }},
        {"Gamma", [](clsImage& i) { i.setGamma(true); }},
        {"GammaLevel", [](clsImage& i) { i.setGammaLevel(2.25f); }},
        {"BlackAndWhite", [](clsImage& i) { i.setBlackAndWhite(true); }},
        {"Negative", [](clsImage& i) { i.setNegative(true); }},
        {"Crop", [](clsImage& i) { i.setCrop(true); }},
        {"CropL", [](clsImage& i) { i.setCropL(11); }},
        {"CropT", [](clsImage& i) { i.setCropT(12); }},
        {"CropW", [](clsImage& i) { i.setCropW(1300); }},
        {"CropH", [](clsImage& i) { i.setCropH(1400); }},
        {"CropAlignment", [](clsImage& i) { i.setCropAlignment(TopLeft_zqk); }},
        {"MirrorHoriz", [](clsImage& i) { i.setMirrorHoriz(true); }},
        {"FlipVert", [](clsImage& i) { i.setFlipVert(true); }},
        {"Rotate", [](clsImage& i) { i.setRotate(true); }},
        {"RotateSelAngle", [](clsImage& i) { i.setRotateSelAngle(2); }},
        {"DateTaken", [](clsImage& i) { i.setDateTaken(QStringLiteral("2004:08:02 09:30:00")); }},
        {"Title", [](clsImage& i) { i.setTitle(QStringLiteral("Ölberg")); }},
        {"Description", [](clsImage& i) { i.setDescription(QStringLiteral("Zeile 1\r\nZeile 2")); }},
    };
    // Builds the same picture each time, so the field set by the case is the only difference. An
    // empty function leaves the picture at its defaults.
    const auto fill = [](clsImages& images, const Set& set) {
        auto i = images.Add(QStringLiteral("a.jpg"), QStringLiteral("./in/a.jpg"), QString(), QString(),
                            QStringLiteral("K1"));
        if (set)
            set(*i);
    };
    clsImages untouched;
    fill(untouched, {});
    const QString plain = ImagesText(untouched);
    for (const auto& [name, set] : fields) {
        SCOPED_TRACE(name);
        clsProject project;
        fill(*project.clsImages(), set);
        const QString expected = ImagesText(*project.clsImages());
        // A setter that gives the default value would pass even if the field were never saved, so
        // such a case fails here.
        ASSERT_NE(expected, plain) << "the case changes nothing";
        const QString file = path(QStringLiteral("%1.qxz").arg(QLatin1String(name)));
        ASSERT_EQ(WriteProjectFile(project, file, false), enuProjectWritten);
        int32_t err = -1;
        QString version;
        int32_t count = 0;
        const auto back = OpenProject2New(file, false, true, err, version, count);
        ASSERT_TRUE(back);
        EXPECT_EQ(ImagesText(*back->clsImages()), expected);
    }
}

namespace {

// One file for the reader and what ReadProject must report for it. A row runs under both policies,
// so the expected values hold for both unless ombrellReads is false.
struct ReaderCase {
    const char* name;
    QByteArray bytes;
    const char* file;
    // The number in brackets that tells at which step the reader gave up.
    const char* marker; // nullptr: read
    // Written without its base: 7000 here means 0x80040000 + 7000, added where the result is
    // checked. The value 7003 is used as well, for image records that do not fit the count or
    // break off.
    int32_t err;        // library error (7000, 7002) or 0
    // The count the file states, or -1 where the reader took none from it, as in version 1 files,
    // which have no such record.
    int32_t imageCnt;
    // The images the project holds afterwards. It can be lower than imageCnt: three records with
    // the keys A, a and B give two images.
    int images;
    const char* versionText;
    // False for an extension that only the Tessaly policy accepts; the other policy must then
    // answer wrongExtension.
    bool ombrellReads = true;
};

// A header of the given version with one property.
QByteArray header(int16_t version, bool withImageCnt = true, int32_t imageCnt = 2)
{
    QByteArray b = rec("VersionNo", Variant(version));
    // Version 1 has neither AppVersionNo nor ImageCnt. Leaving ImageCnt out of a later version
    // gives a file that breaks off after its settings.
    if (version >= 2)
        b += rec("AppVersionNo", Variant(QStringLiteral("Tessaly version 4.2.8")));
    b += rec("PropertyCnt", Variant(int32_t(1)));
    b += rec("PTitle", Variant(QStringLiteral("Trip")));
    // The count is written as given and need not match the records a case appends, which is how
    // files that state too many or too few images are made.
    if (version >= 2 && withImageCnt)
        b += rec("ImageCnt", Variant(imageCnt));
    return b;
}

// The image records of a version: the current layout without the fields it lacks.
QByteArray imageRecords(int16_t version, const QStringList& keys)
{
    QByteArray out;
    for (const QString& key : keys) {
        clsImages one;
        auto i =
            one.Add(QStringLiteral("a.jpg"), QStringLiteral("/p/a.jpg"), QStringLiteral("T ") + key, QString(), key);
        // These are settings that older layouts lack. They are set here so that a default read
        // back shows the field was absent, not merely unset.
        i->setBlackAndWhite(true);
        i->setCrop(true);
        i->setCropW(50);
        const QByteArray all = EncodeProjectFile(clsPropertiesEx(), one, QString());
        // Encodes one picture behind an empty header and cuts off as many bytes as a file without
        // pictures has. The count takes four bytes in both, so what is left is exactly the
        // picture's record.
        QByteArray r = all.mid(EncodeProjectFile(clsPropertiesEx(), clsImages(), QString()).size());
        // The layout grew at its end, so older records come from cutting there: version 3 lacks
        // the last 26 bytes, and versions before 3 lack two more, 28 in all.
        if (version < 4)
            r.chop(26);
        if (version < 3)
            r.chop(2);
        out += r;
    }
    return out;
}

} // namespace

// Runs each file through ReadProject under both policies. They must agree on error, marker, counts
// and version text, and differ only in the extensions they accept.
TEST_F(ProjectFile, ReaderTableThroughBothPolicies)
{
    const QStringList two{QStringLiteral("A"), QStringLiteral("B")};
    QByteArray lower = header(4);
    // replace changes every match, so the end of AppVersionNo becomes lower-case as well. The
    // lengths stay the same, so the length fields before the keys remain right.
    lower.replace("VersionNo", "versionno").replace("PropertyCnt", "propertycnt").replace("ImageCnt", "imagecnt");
    // The one announced setting has the key X (01 00 58) and the type 9 (09 00), with no value
    // after it: the reader must stop at the type.
    QByteArray unknownTag = rec("VersionNo", Variant(int16_t(4))) + rec("AppVersionNo", Variant(QStringLiteral("x"))) +
                            rec("PropertyCnt", Variant(int32_t(1))) +
                            QByteArray::fromHex("010058"
                                                "0900");
    const QByteArray cut = header(4) + imageRecords(4, two);
    // Each row gives the name, bytes, file name, marker, error, stated count, images held and
    // version text. The version text is expected even for many refused files, because it is known
    // as soon as the first two records are read.
    const std::vector<ReaderCase> cases = {
        {"empty", {}, "e.qxz", "(2)", 7000, -1, 0, ""},
        {"wrong first key", rec("Version", Variant(int16_t(4))), "w.qxz", "(1)", 7000, -1, 0, ""},
        {"lower-case keys", lower + imageRecords(4, two), "l.qxz", nullptr, 0, 2, 2,
         "File version 4, created with Tessaly version 4.2.8."},
        {"version 1", header(1) + imageRecords(1, two), "v1.qxz", nullptr, 0, -1, 2,
         "File version 1, created with Tessaly 3.0.0."},
        {"version 1 without images", header(1), "v1e.qxz", nullptr, 0, -1, 0,
         "File version 1, created with Tessaly 3.0.0."},
        {"version 2 cut after the properties", header(2, false), "v2.qxz", "(7)", 7000, -1, 0,
         "File version 2, created with Tessaly version 4.2.8."},
        {"version 3", header(3) + imageRecords(3, two), "v3.qxz", nullptr, 0, 2, 2,
         "File version 3, created with Tessaly version 4.2.8."},
        {"version 5", header(5) + imageRecords(4, two), "v5.qxz", nullptr, 7002, -1, 0,
         "File version 5, created with Tessaly version 4.2.8."},
        {"last record cut short", cut.left(cut.size() - 3), "c.qxz", nullptr, 7003, 2, 0,
         "File version 4, created with Tessaly version 4.2.8."},
        {"ImageCnt says more", header(4, true, 9) + imageRecords(4, two), "n.qxz", nullptr, 7003, 9, 0,
         "File version 4, created with Tessaly version 4.2.8."},
        {"ImageCnt says fewer", header(4, true, 1) + imageRecords(4, two), "f.qxz", nullptr, 7003, 1, 0,
         "File version 4, created with Tessaly version 4.2.8."},
        {"version 1 cut short", header(1) + imageRecords(1, two).chopped(5), "v1c.qxz", nullptr, 7003, -1, 0,
         "File version 1, created with Tessaly 3.0.0."},
        {"duplicate image key",
         header(4, true, 3) + imageRecords(4, {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("B")}), "d.qxz",
         nullptr, 0, 3, 2, "File version 4, created with Tessaly version 4.2.8."},
        {"unknown tag", unknownTag, "u.qxz", "(5)", 7000, -1, 0, "File version 4, created with x."},
        {"capital extension", header(4, true, 0), "C.QXZ", nullptr, 0, 0, 0,
         "File version 4, created with Tessaly version 4.2.8."},
        {"kvq extension", header(4, true, 0), "k.kvq", nullptr, 0, 0, 0,
         "File version 4, created with Tessaly version 4.2.8.", false},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QLatin1String(c.file));
        writeFile(file, c.bytes);
        for (const ProjectFilePolicy& policy :
             {TessalyProjectFilePolicy(), OmbrellProjectFilePolicy(QStringLiteral("Tessaly"))}) {
            // The Ombrell policy is told from the other by its single extension.
            const bool ombrell = policy.extensions.size() == 1;
            SCOPED_TRACE(ombrell ? "Ombrell" : "Tessaly");
            const ReadResult r = ReadProject(file, policy, true);
            // The extension decides before the content is read, so there is nothing more to
            // compare for this policy.
            if (ombrell && !c.ombrellReads) {
                EXPECT_TRUE(r.wrongExtension);
                continue;
            }
            // The sum lies above the range of a signed 32-bit number, so 0x80040000 is cast first
            // and the result is negative.
            EXPECT_EQ(r.errNumber, c.err ? int32_t(0x80040000u) + c.err : 0);
            EXPECT_EQ(r.marker, QLatin1String(c.marker ? c.marker : ""));
            // A project is handed out only without an error; a damaged file gives none, not a
            // partial one.
            EXPECT_EQ(r.project != nullptr, c.err == 0);
            EXPECT_EQ(r.imageCnt, c.imageCnt);
            EXPECT_EQ(r.versionText, QString::fromUtf8(c.versionText));
            if (r.project) {
                EXPECT_EQ(r.project->clsImages()->Count(), c.images);
            }
        }
    }

    // What the layouts leave at the model's defaults.
    writeFile(path(QStringLiteral("v3.qxz")), header(3) + imageRecords(3, two));
    const auto v3 = ReadProject(path(QStringLiteral("v3.qxz")), TessalyProjectFilePolicy(), true).project;
    ASSERT_TRUE(v3);
    EXPECT_TRUE(v3->clsImages()->Item(1)->BlackAndWhite());
    // imageRecords switched Crop on and set CropW to 50, but both lie in the 26 bytes version 3
    // lacks, so the defaults come back.
    EXPECT_FALSE(v3->clsImages()->Item(1)->Crop());
    EXPECT_EQ(v3->clsImages()->Item(1)->CropW(), 0);
    writeFile(path(QStringLiteral("v1.qxz")), header(1) + imageRecords(1, two));
    const auto v1 = ReadProject(path(QStringLiteral("v1.qxz")), TessalyProjectFilePolicy(), true).project;
    ASSERT_TRUE(v1);
    EXPECT_FALSE(v1->clsImages()->Item(1)->BlackAndWhite());
    // The second record's title shows that the reader stepped over the first by the length of its
    // own version; a wrong step would misplace every later field.
    EXPECT_EQ(v1->clsImages()->Item(2)->Title(), QStringLiteral("T B"));
}

// A damaged file must give an error that tells how much could be read, and no project. The file
// itself must not be changed by the attempt.
TEST_F(ProjectFile, ADamagedFileIsReportedAndLeftAsItIs)
{
    // Ten images, the file cut to 95 %.
    clsProject project;
    for (int i = 1; i <= 10; ++i)
        project.clsImages()->Add(QStringLiteral("p%1.jpg").arg(i), QStringLiteral("/photos/p%1.jpg").arg(i),
                                 QStringLiteral("Title %1").arg(i), QStringLiteral("The caption of photo %1").arg(i),
                                 QStringLiteral("K%1").arg(i));
    const QString file = path(QStringLiteral("Ten.qxz"));
    ASSERT_EQ(WriteProjectFile(project, file, true), enuProjectWritten);
    const QByteArray whole = readFile(file);
    // Multiplied before it is divided, since 95 / 100 alone would be 0 in whole numbers. For 4000
    // bytes this keeps 3800.
    const QByteArray cut = whole.left(whole.size() * 95 / 100);
    writeFile(file, cut);

    clsImages partial;
    // The number of whole images is taken from the decoder and not written down here, so the case
    // holds if the size of a record changes.
    const int32_t read = DecodeProjectFile(cut, TessalyProjectFilePolicy(), &partial).imagesRead;
    EXPECT_EQ(partial.Count(), read);
    // If the cut had left all ten images whole, the rest of the case would check nothing.
    ASSERT_LT(read, 10);
    const QString damaged = QStringLiteral("The project file is damaged: %1 of 10 images read.").arg(read);
    const ReadResult r = ReadProject(file, TessalyProjectFilePolicy(), true);
    EXPECT_FALSE(r.project);
    EXPECT_EQ(r.errNumber, int32_t(0x80040000u) + 7003);
    // The count comes from the header, which the cut does not reach, so it still says 10.
    EXPECT_EQ(r.imageCnt, 10);
    EXPECT_EQ(r.description, damaged);

    int32_t err = 0;
    QString version;
    int32_t count = 0;
    scripted().shown.clear();
    EXPECT_FALSE(OpenProject2New(file, false, true, err, version, count));
    ASSERT_EQ(scripted().shown.size(), 1u);
    EXPECT_EQ(scripted().shown[0].prompt,
              QStringLiteral("Cannot read the project file: 'Ten.qxz'. ") + damaged +
                  QStringLiteral("\r\n\r\nThe file is left as it is. A built project can be rebuilt from its site "
                                 "with File, Project Recovery."));
    EXPECT_EQ(readFile(file), cut);
    // Its settings alone still show.
    EXPECT_TRUE(OpenProject2New(file, true, false, err, version, count));
    // Reading the settings alone stops before the images, so the damage behind them does not
    // matter.
    EXPECT_EQ(count, 10);
}

// Each kind of damage must name what is missing and point to Project Recovery. The files are
// opened both with their images and for their settings alone, with the same message.
TEST_F(ProjectFile, EveryDamagedFileIsToldSoWithTheWayToRecovery)
{
    // A project of four images as saved, then cut or lengthened; and files made by
    // hand whose header breaks off or holds another record.
    clsProject project;
    for (int i = 1; i <= 4; ++i)
        project.clsImages()->Add(QStringLiteral("p%1.jpg").arg(i), QStringLiteral("/photos/p%1.jpg").arg(i),
                                 QStringLiteral("Title %1").arg(i), QString(), QStringLiteral("K%1").arg(i));
    const QString saved = path(QStringLiteral("Four.qxz"));
    ASSERT_EQ(WriteProjectFile(project, saved, true), enuProjectWritten);
    const QByteArray whole = readFile(saved);
    // Makes sure that the cuts below fall inside the file. The first two records take 15 + 39 = 54
    // bytes, so a cut at 60 ends six bytes into the 19 bytes of PropertyCnt.
    ASSERT_GT(whole.size(), 4000);
    // The first two records of a valid file, for the files made by hand; each row adds what
    // follows.
    const QByteArray start = rec("VersionNo", Variant(int16_t(4))) + rec("AppVersionNo", Variant(QStringLiteral("x")));
    const QString invalid = QStringLiteral("The file format is invalid or corrupted. ");
    const QString recovery = QStringLiteral("\r\n\r\nThe file is left as it is. A built project can be rebuilt from "
                                            "its site with File, Project Recovery.");
    // A row has either the whole text or just its start. The start is used where the number of
    // settings read depends on how many the model saves.
    const struct {
        const char* what;
        QByteArray bytes;
        QString text; // after "Cannot read the project file: 'D.qxz'. "; empty: only what it starts with is known
        QString starts;
    } cases[] = {
        {"cut inside the number of its settings",
         whole.left(60),
         invalid +
             QStringLiteral("(4)\r\n\r\nThe project file is damaged: it breaks off before the number of its "
                            "settings.") +
             recovery,
         {}},
        {"cut inside its settings", whole.left(200), {}, invalid + QStringLiteral("(5)\r\n\r\n")},
        {"cut half way", whole.left(whole.size() / 2), {}, invalid + QStringLiteral("(5)\r\n\r\n")},
        {"settings missing",
         start + rec("PropertyCnt", Variant(int32_t(3))) + rec("A", Variant(int16_t(1))),
         invalid + QStringLiteral("(5)\r\n\r\nThe project file is damaged: 1 of 3 settings read.") + recovery,
         {}},
        {"another record for the settings' number",
         start + rec("Properties", Variant(int32_t(0))),
         invalid +
             QStringLiteral("(3)\r\n\r\nThe project file is damaged: 'Properties' stands where the number of "
                            "its settings should be.") +
             recovery,
         {}},
        {"cut after its settings",
         start + rec("PropertyCnt", Variant(int32_t(0))),
         invalid +
             QStringLiteral("(7)\r\n\r\nThe project file is damaged: it breaks off before the number of its "
                            "images.") +
             recovery,
         {}},
        {"one byte more",
         whole + "x",
         QStringLiteral("The project file is damaged: all 4 images read, but what follows them is no image (1 "
                        "byte).") +
             recovery,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The same name in every round, because the prompt quotes it.
        const QString file = path(QStringLiteral("D.qxz"));
        writeFile(file, c.bytes);
        // The settings alone must fail as well: the record with the number of images is needed
        // even when the images are not read.
        for (const bool images : {true, false}) {
            SCOPED_TRACE(images ? "with its images" : "its settings alone");
            if (!images && c.bytes.size() > whole.size())
                continue; // the settings alone end before the extra byte
            int32_t err = 0;
            QString version;
            int32_t count = 0;
            scripted().shown.clear();
            EXPECT_FALSE(OpenProject2New(file, false, images, err, version, count));
            ASSERT_EQ(scripted().shown.size(), 1u);
            const QString prompt = scripted().shown[0].prompt;
            const QString head = QStringLiteral("Cannot read the project file: 'D.qxz'. ");
            if (!c.text.isEmpty()) {
                EXPECT_EQ(prompt, head + c.text);
            } else {
                // The text between start and end holds the number of settings read, which is left
                // open here.
                EXPECT_TRUE(prompt.startsWith(head + c.starts + QStringLiteral("The project file is damaged: ")))
                    << prompt.toStdString();
                EXPECT_TRUE(prompt.endsWith(recovery)) << prompt.toStdString();
            }
            // The failed opening must not have written to the file.
            EXPECT_EQ(readFile(file), c.bytes);
        }
    }
    // A file that is no project file at all is not called damaged.
    for (const QByteArray& foreign : {QByteArray(), rec("Version", Variant(int16_t(4))) + whole}) {
        // Neither file begins with VersionNo: one is empty, the other has a record named Version
        // before an otherwise whole project. The error is 7000 as for some damaged files, so only
        // the empty damage text tells them apart.
        writeFile(path(QStringLiteral("F.qxz")), foreign);
        const ReadResult r = ReadProject(path(QStringLiteral("F.qxz")), TessalyProjectFilePolicy(), true);
        EXPECT_EQ(r.errNumber, int32_t(0x80040000u) + 7000);
        EXPECT_TRUE(r.damage.isEmpty()) << r.damage.toStdString();
    }
}

// 32767 is the largest signed 16-bit number. Kept in 16 bits, 32768 would come out as -32768,
// 40000 as -25536 and 100000 as -31072.
TEST_F(ProjectFile, ImageCountsPastSixteenBitsAreShownWhole)
{
    for (const int32_t n : {32768, 40000, 100000}) {
        SCOPED_TRACE(n);
        // No image records follow the header. That is enough, because only the settings and the
        // count are read.
        writeFile(path(QStringLiteral("Many.qxz")), header(4, true, n));
        int32_t err = 0;
        QString version;
        int32_t count = 0;
        EXPECT_TRUE(OpenProject2New(path(QStringLiteral("Many.qxz")), true, false, err, version, count));
        EXPECT_EQ(count, n);
    }
}

TEST_F(ProjectFile, OnlyRegularFilesAreReadAndTheSettingsAloneStopAtTheirEnd)
{
    // A FIFO: refused at once, never waited on.
    const QString fifo = path(QStringLiteral("X.qxz"));
    ASSERT_TRUE(testenv::MakeFifo(fifo));
    // Opening a FIFO for reading normally waits for a writer, so the call runs under a guard that
    // keeps the test from hanging.
    const ReadResult r =
        testenv::RunBesideFifo(fifo, [&] { return ReadProject(fifo, TessalyProjectFilePolicy(), false); });
    EXPECT_FALSE(r.project);
    EXPECT_NE(r.errNumber, 0);
    // A device behind a link of a project file's name.
    ASSERT_TRUE(QFile::link(testenv::EndlessDevice(), path(QStringLiteral("Zero.qxz"))));
    // The link has a valid name, but its target is an endless device: a reader that went on to the
    // end of the file would never return.
    EXPECT_FALSE(ReadProject(path(QStringLiteral("Zero.qxz")), TessalyProjectFilePolicy(), false).project);

    // Settings followed by a gibibyte: the settings are read, the rest is not needed.
    const QString big = path(QStringLiteral("Big.qxz"));
    writeFile(big, header(4, true, 3) + imageRecords(4, {QStringLiteral("A"), QStringLiteral("B")}));
    QFile f(big);
    // 1 << 30 is 1073741824 bytes. The shift is done in 64 bits, the type that resize takes.
    ASSERT_TRUE(f.resize(qint64(1) << 30));
    const ReadResult settings = ReadProject(big, TessalyProjectFilePolicy(), false);
    ASSERT_TRUE(settings.project);
    // The 3 is the count stated in the header; two image records follow, which a reading of the
    // settings does not compare.
    EXPECT_EQ(settings.imageCnt, 3);
}

// The last extension decides, so x.qxz.bak is refused although .qxz stands in its name.
TEST_F(ProjectFile, NamesThatAreNoProjectFileAreRefusedWithTheirMessage)
{
    for (const char* name : {"t.qx", "t", "x.qxz.bak"}) {
        SCOPED_TRACE(name);
        const QString file = path(QLatin1String(name));
        // The content is the header of a valid version, so the name is the only reason for the
        // refusal.
        writeFile(file, header(4));
        for (const auto& policy : {TessalyProjectFilePolicy(), OmbrellProjectFilePolicy(QStringLiteral("Tessaly"))})
            EXPECT_TRUE(ReadProject(file, policy, true).wrongExtension);
    }
    int32_t err = 0;
    QString version;
    int32_t count = 0;
    EXPECT_FALSE(OpenProject2New(path(QStringLiteral("t.qx")), false, true, err, version, count));
    ASSERT_EQ(scripted().shown.size(), 1u);
    EXPECT_EQ(scripted().shown[0].prompt,
              QStringLiteral("The selected file is not a Tessaly (*.qxz) project file.\r\n\r\nt.qx"));
    EXPECT_EQ(scripted().shown[0].title, QStringLiteral("Open Project"));
}

// Checks for each kind of failure the error number, the number of messages and the last of them.
// The same file is then opened quietly, which must give the same error and no message.
TEST_F(ProjectFile, OpenMessagesByError)
{
    writeFile(path(QStringLiteral("bad.qxz")), rec("Version", Variant(int16_t(4))));
    writeFile(path(QStringLiteral("new.qxz")), header(5));
    struct Case {
        const char* file;
        int32_t err;
        QString lastPrompt;
        // A missing file shows two messages and the others one, so only the last is compared by
        // its text. gone.qxz is never written.
        size_t shown;
    } cases[] = {
        {"bad.qxz", int32_t(0x80040000u) + 7000,
         QStringLiteral("Cannot read the project file: 'bad.qxz'. The file format is invalid or corrupted. (1)"), 1},
        {"new.qxz", int32_t(0x80040000u) + 7002,
         QStringLiteral(
             "Cannot read the project file: 'new.qxz'. The project was created with a newer version of Tessaly. "
             "You will need to upgrade to open this project.\r\n\r\nFile version 5, created with Tessaly version "
             "4.2.8."),
         1},
        {"gone.qxz", 53, QStringLiteral("File not found"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        scripted().shown.clear();
        int32_t err = 0;
        QString version;
        int32_t count = 0;
        EXPECT_FALSE(OpenProject2New(path(QLatin1String(c.file)), false, true, err, version, count));
        EXPECT_EQ(err, c.err);
        ASSERT_EQ(scripted().shown.size(), c.shown);
        EXPECT_EQ(scripted().shown.back().prompt, c.lastPrompt);
        EXPECT_EQ(scripted().shown.back().style, vbOKOnly + vbExclamation);
        // The pointer must be back to normal after a failure too.
        EXPECT_EQ(scripted().MousePointer(), vbDefault);

        scripted().shown.clear();
        EXPECT_FALSE(OpenProject2New(path(QLatin1String(c.file)), true, true, err, version, count));
        EXPECT_EQ(err, c.err);
        EXPECT_TRUE(scripted().shown.empty());
    }
}

// Saves into a folder without write permission. Each Retry leads to another attempt; after Cancel
// the user is asked whether to go on without saving, and that answer decides the result.
TEST_F(ProjectFile, ReadOnlyFolderOffersRetryThenAsksWhetherToContinue)
{
    // A folder an ordinary user can reach but not write.
    char tmpl[] = "/tmp/tessaly-ro-XXXXXX";
    // mkdtemp makes a folder that only its owner can enter, so it is opened to 0755 below;
    // otherwise the unprivileged user could not even reach Album.
    ASSERT_TRUE(::mkdtemp(tmpl));
    const QString base = QString::fromLocal8Bit(tmpl);
    ::chmod(tmpl, 0755);
    const QString folder = base + QStringLiteral("/Album");
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    // Root may write whatever the permission bits say, so the save has to run as an ordinary user
    // to fail.
    const bool ok = testenv::RunUnprivileged([&] {
        ScriptedUiServices& s = scripted();
        s.shown.clear();
        // Retry makes the save fail a second time, Cancel ends the attempts and No refuses to go
        // on: three prompts in all.
        s.answers = {vbRetry, vbCancel, vbNo};
        ScopedOriginalDefaults originals;
        clsProject project;
        const int32_t result = WriteProjectFile(project, folder + QStringLiteral("/Trip.qxz"), false);
        // The low three bits of a style hold its buttons, so & 7 takes the icon and the default
        // button out of the comparison.
        const bool shape = s.shown.size() == 3 && s.shown[0].title == QLatin1String("Save Project") &&
                           (s.shown[0].style & 7) == vbRetryCancel && (s.shown[1].style & 7) == vbRetryCancel &&
                           s.shown[2].style == vbYesNo + vbCritical + vbDefaultButton2 &&
                           s.shown[2].prompt.startsWith(QLatin1String("Error: 70 - ")) &&
                           s.shown[2].prompt.endsWith(QLatin1String(
                               "The project could not be Saved.\r\n\r\nDo you want to continue without saving?"));
        // Cancel at the first failure and then Yes: the file is still not written, but the caller
        // is told that it may continue.
        s.answers = {vbCancel, vbYes};
        const int32_t goOn = WriteProjectFile(project, folder + QStringLiteral("/Trip.qxz"), false);
        return result == enuProjectNotWritten && shape && goOn == enuProjectNotWrittenContinue &&
               s.MousePointer() == vbDefault;
    });
    EXPECT_TRUE(ok);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    QDir(base).removeRecursively();
}

// Lets saves fail at several steps and checks after each that the old file has its old bytes. At
// the end the folder must hold the same entries as at the start, so no temporary file is left
// behind.
TEST_F(ProjectFile, FailedSavesKeepTheOldFileWhole)
{
    const QString file = path(QStringLiteral("Trip.qxz"));
    clsProject project;
    ASSERT_EQ(WriteProjectFile(project, file, false), enuProjectWritten);
    const QByteArray old = readFile(file);
    const QStringList before = entries(dir.path());

    // The new content is complete, then its replace fails.
    SetBeforeReplaceHookForTests([] { return EIO; });
    // Changes the project, so that a file replaced in spite of the error would differ from the old
    // bytes.
    project.clsImages()->Add(QStringLiteral("a.jpg"), QStringLiteral("/p/a.jpg"), QStringLiteral("T"), QString(),
                             QStringLiteral("A"));
    scripted().answers = {vbCancel, vbNo};
    EXPECT_EQ(WriteProjectFile(project, file, false), enuProjectNotWritten);
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(entries(dir.path()), before);
    SetBeforeReplaceHookForTests({});

    // A text the file cannot hold.
    scripted().shown.clear();
    scripted().answers = {vbNo};
    // A text's length is stored in two bytes, so 65535 is the largest: 65536 is one too many.
    project.clsImages()->Item(1)->setDescription(QString(65536, QLatin1Char('x')));
    EXPECT_EQ(WriteProjectFile(project, file, false), enuProjectNotWritten);
    ASSERT_FALSE(scripted().shown.empty());
    EXPECT_TRUE(
        scripted().shown.back().prompt.contains(QLatin1String("The Description of the image 'a.jpg' is too long")));
    EXPECT_EQ(readFile(file), old);
    project.clsImages()->Item(1)->setDescription(QString(65535, QLatin1Char('x')));
    // The caption now just fits, so only the alignment can stop this save: 40000 is above 32767,
    // the largest signed 16-bit number.
    project.clsImages()->Item(1)->setCropAlignment(40000);
    EXPECT_EQ(WriteProjectFile(project, file, true), enuProjectNotWritten);
    EXPECT_EQ(readFile(file), old);
    // The lowest signed 16-bit number is still allowed. With the caption of 65535 characters the
    // save now goes through, so both limits are shown to be usable.
    project.clsImages()->Item(1)->setCropAlignment(-32768);
    EXPECT_EQ(WriteProjectFile(project, file, true), enuProjectWritten);
    EXPECT_EQ(entries(dir.path()), before);
}

// A save replaces the project's file with one of its permission bits, whatever the
// writer's file-creation mask (root's 022 saving a file the user shares with a group).
TEST_F(ProjectFile, ASaveKeepsTheFilesPermissionBits)
{
    const QString file = path(QStringLiteral("Trip.qxz"));
    const QByteArray native = QFile::encodeName(file);
    clsProject project;
    // Under 022 a new file asked for with 0666 gets 0644. Without care 0664 and 0660 would lose
    // the group's write bit, and 0600 would become readable to others.
    const mode_t mask = ::umask(022);
    for (const mode_t mode : {mode_t(0664), mode_t(0660), mode_t(0600)}) {
        SCOPED_TRACE(mode);
        // The first save makes sure that the file exists, chmod then gives it the mode, and the
        // second save is the one under test.
        ASSERT_EQ(WriteProjectFile(project, file, false), enuProjectWritten);
        ASSERT_EQ(::chmod(native.constData(), mode), 0);
        ASSERT_EQ(WriteProjectFile(project, file, false), enuProjectWritten);
        struct stat st {};
        ASSERT_EQ(::stat(native.constData(), &st), 0);
        // Masks out the file type that st_mode also holds.
        EXPECT_EQ(st.st_mode & 07777, mode);
    }
    ::umask(mask);
}

// Writes and opens a backup, which must not leave tessalyproject.ini beside it, and then the
// project itself, which must.
TEST_F(ProjectFile, OnlyTheProjectItselfGivesItsFolderTheSettingsEntry)
{
    const QString ini = path(QStringLiteral("tessalyproject.ini"));
    clsProject project;
    int32_t err = 0;
    QString version;
    int32_t count = 0;
    ASSERT_EQ(WriteProjectFile(project, path(QStringLiteral("Backup.qxz")), true), enuProjectWritten);
    // The images are read here, and the last argument keeps the entry from being written. The next
    // opening leaves that argument out but reads the settings alone, which must not write the
    // entry either.
    EXPECT_TRUE(OpenProject2New(path(QStringLiteral("Backup.qxz")), true, true, err, version, count, true));
    EXPECT_FALSE(QFile::exists(ini));
    EXPECT_TRUE(OpenProject2New(path(QStringLiteral("Backup.qxz")), true, false, err, version, count));
    EXPECT_FALSE(QFile::exists(ini));

    ASSERT_EQ(WriteProjectFile(project, path(QStringLiteral("Trip.qxz")), false), enuProjectWritten);
    EXPECT_EQ(readFile(ini), QByteArray("[Location]\nFolderType=1\n"));
    // Removes the entry that the save made, so that the one found below must come from the
    // opening.
    QFile::remove(ini);
    EXPECT_TRUE(OpenProject2New(path(QStringLiteral("Trip.qxz")), true, true, err, version, count));
    EXPECT_TRUE(QFile::exists(ini));
}
