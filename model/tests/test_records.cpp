/*
 * Checks how property sets are turned into bytes and back, first record by record in memory and
 * then through files on disk. A record is a 16-bit byte count, the key, a 16-bit type tag and the
 * value, with numbers in little-endian order. The early tests build such bytes by hand and compare
 * them with what AppendRecord, ReadRecord, EncodeRecords and DecodeRecords do. The RecordFile
 * tests write properties through clsPropertyFileIOEx, save them and read them into a second
 * object. They also pin what stays unchanged when a read or write fails: the set in memory, or the
 * file already on disk.
 */
#include "ModelTestSupport.h"

#include "fifo_guard.h"
#include "model/clsPropertyFileIOEx.h"
#include "model/modPropertyRecords.h"
#include "old_text_cases.h"
#include "unprivileged.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <sys/stat.h>

namespace {

// Expected bytes are spelled as hex text in file order, so a 16-bit 3 is "0300", low byte first.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Gives the bytes of one record alone. AppendRecord adds to the end of its buffer, so the tests
// join these results with + to form larger files.
QByteArray record(const QString& key, const Variant& v)
{
    QByteArray out;
    modPropertyRecords::AppendRecord(out, key, v);
    return out;
}

} // namespace

// Pins the layout that saved files depend on. Each value is written after the one-letter key "K"
// and read back, so a change made to writer and reader alike still fails on the byte comparison.
TEST(PropertyRecord, EachTypeTagIsWrittenByteForByte)
{
    // An empty Variant is a tag with no value bytes. A text carries its own 16-bit count, which
    // counts UTF-8 bytes and not characters: "é" is one character but is stored as 0200 c3a9. A
    // Boolean takes two bytes, ffff for true and 0000 for false.
    const struct {
        Variant value;
        const char* bytes; // after the key "K"
    } cases[] = {
        {Variant(), "0000"},
        {Variant(int16_t(3)), "0200"
                              "0300"},
        {Variant(int16_t(-2)), "0200"
                               "feff"},
        {Variant(int32_t(0x01020304)), "0300"
                                       "04030201"},
        {Variant(1.5f), "0400"
                        "0000c03f"},
        {Variant(1.0), "0500"
                       "000000000000f03f"},
        {Variant::FromDateSerial(2.5), "0700"
                                       "0000000000000440"},
        {Variant(QStringLiteral("é")), "0800"
                                       "0200"
                                       "c3a9"},
        {Variant(QString()), "0800"
                             "0000"},
        {Variant(true), "0b00"
                        "ffff"},
        {Variant(false), "0b00"
                         "0000"},
    };
    // The expected record is 0100 (a key of one byte), 4b (the letter K), then the tag and value
    // from the table. For int16_t(3) that makes 0100 4b 0200 0300.
    for (const auto& c : cases) {
        EXPECT_EQ(record(QStringLiteral("K"), c.value), hex("0100"
                                                            "4b") +
                                                            hex(c.bytes))
            << c.bytes;
        // And back, with its type.
        qsizetype pos = 0;
        QString key;
        Variant back;
        const QByteArray bytes = record(QStringLiteral("K"), c.value);
        // ReadRecord starts at pos and moves it past the record. ASSERT is used because key and
        // back mean nothing if the read fails.
        ASSERT_TRUE(modPropertyRecords::ReadRecord(bytes, pos, key, back));
        // The position must land exactly on the end, or the next record of a longer file would be
        // read from the wrong byte.
        EXPECT_EQ(pos, bytes.size());
        EXPECT_EQ(key, QStringLiteral("K"));
        EXPECT_EQ(back, c.value) << c.bytes;
    }
    // The record the transition count of a slide show is saved in.
    EXPECT_EQ(record(QStringLiteral("PSSTNtCount"), Variant(int16_t(3))), hex("0b00") + QByteArray("PSSTNtCount") +
                                                                              hex("0200"
                                                                                  "0300"));
}

// Counts are 16 bits wide, so 65535 bytes is the longest key or text. A count of 65536 would wrap
// to 0, and the reader would then take the text itself for further records. Such input raises
// error 5 instead.
TEST(PropertyRecord, TooLongTextIsRefusedNotWrapped)
{
    QByteArray out("keep");
    EXPECT_EQ(ErrorOf([&] {
                  modPropertyRecords::AppendRecord(out, QStringLiteral("PTRText"),
                                                   Variant(QString(65536, QLatin1Char('x'))));
              }),
              5);
    // The limit applies to encoded bytes: 40000 characters would fit, but each é takes two bytes
    // in UTF-8, which makes 80000. Here it is the key that is too long, not the value.
    EXPECT_EQ(ErrorOf([&] { modPropertyRecords::AppendRecord(out, QString(40000, QChar(0xE9)), Variant(1)); }), 5);
    // A refused record must add nothing, not even its key or tag, so the buffer still holds just
    // what it held before both calls.
    EXPECT_EQ(out, QByteArray("keep"));
    // The longest text that is still accepted, one byte below the first refused length.
    EXPECT_EQ(ErrorOf([&] {
                  modPropertyRecords::AppendRecord(out, QStringLiteral("K"), Variant(QString(65535, QLatin1Char('x'))));
              }),
              0);
}

// Each case puts a valid record in front of the damaged one. Decoding must raise error 321 for the
// whole input and not hand back the records read up to the damage.
TEST(PropertyRecord, DamagedDataIsRefusedWhole)
{
    const QByteArray good = record(QStringLiteral("PA"), Variant(int32_t(7)));
    // The cuts fall at different stages of reading: within a count, within a key, before the tag,
    // within a number and within a text. The key length ff00 promises 255 bytes where one follows,
    // and the text length 0a00 promises ten where two follow. The date that is not a number needs
    // its own case because NaN compares false with both ends of a range, so a check for "below the
    // minimum or above the maximum" would miss it.
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        {"cut inside the key length", good + hex("05")},
        {"key length past the end", good + hex("ff00"
                                               "41")},
        {"cut before the tag", good + hex("0100"
                                          "41")},
        {"unknown type tag", good + hex("0100"
                                        "41"
                                        "0900")},
        {"Null tag", good + hex("0100"
                                "41"
                                "0100")},
        {"cut inside a Long", good + hex("0100"
                                         "41"
                                         "0300"
                                         "0102")},
        {"text length past the end", good + hex("0100"
                                                "41"
                                                "0800"
                                                "0a00"
                                                "6162")},
        {"date out of range", good + hex("0100"
                                         "41"
                                         "0700"
                                         "000000000000f07f")},
        {"date after the year 9999", good + hex("0100"
                                                "41"
                                                "0700"
                                                "0000000041924641")},
        {"date before the year 100", good + hex("0100"
                                                "41"
                                                "0700"
                                                "00000000361024c1")},
        {"date not a number", good + hex("0100"
                                         "41"
                                         "0700"
                                         "000000000000f8ff")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf([&] { modPropertyRecords::DecodeRecords(c.data); }), 321) << c.what;

    // The clean end is no damage; the first of two equal keys stays.
    const auto set = modPropertyRecords::DecodeRecords(good + record(QStringLiteral("pa"), Variant(int32_t(8))) +
                                                       record(QStringLiteral("PB"), Variant(true)));
    // Three records give two entries, because "pa" and "PA" are the same key when case is ignored.
    // The later value 8 is dropped without an error, unlike WriteProperty, which raises 457 for a
    // repeated key.
    ASSERT_EQ(set->Count(), 2);
    EXPECT_EQ(set->Item(QStringLiteral("PA"))->Value(), Variant(int32_t(7)));
    EXPECT_EQ(modPropertyRecords::DecodeRecords(QByteArray())->Count(), 0);
}

// The byte E9 with no continuation bytes after it is not valid UTF-8, while in Windows-1252 it is
// é. Both the key and the value hold one, so both have to be decoded in the old code page. The
// counts 0300 and 0400 are byte counts, one byte to each character here.
TEST(PropertyRecord, TextsOfTheWindowsProgramReadAs1252)
{
    const auto set = modPropertyRecords::DecodeRecords(hex("0300") + "PT\xE9" +
                                                       hex("0800"
                                                           "0400") +
                                                       "Caf\xE9");
    ASSERT_EQ(set->Count(), 1);
    EXPECT_EQ(set->Item(1)->Key(), QStringLiteral("PTé"));
    EXPECT_EQ(set->Item(1)->Value(), Variant(QStringLiteral("Café")));
}

// A record file of the Windows program, its texts in Windows-1252, and one of
// this program in UTF-8: each text, one line of the table, reads as written.
TEST(PropertyRecord, EveryTextOfARecordFileReadsAsItsFileWasWritten)
{
    // The table lines of one file go into a single record file, because the encoding is settled
    // for the file as a whole and not for each text.
    oldtext::ForEachFile([&](const oldtext::File& f) {
        const auto& cases = f.lines;
        QByteArray file;
        for (qsizetype i = 0; i < qsizetype(cases.size()); ++i) {
            // Puts the 16-bit little-endian byte count before the bytes, as keys and texts are
            // both stored. The bytes are taken as they are, without passing through AppendRecord,
            // which would write UTF-8.
            const auto counted = [](const QByteArray& bytes) {
                QByteArray out(2, '\0');
                qToLittleEndian<quint16>(quint16(bytes.size()), out.data());
                return out + bytes;
            };
            // The keys K0, K1 and so on are distinct, so no record is dropped as a repeat and the
            // count can be compared with the number of lines.
            file += counted("K" + QByteArray::number(i)) + hex("0800") + counted(cases[i].bytes);
        }
        const auto set = modPropertyRecords::DecodeRecords(file);
        ASSERT_EQ(set->Count(), qsizetype(cases.size()));
        // Entries keep the order of the file but are numbered from 1, so line i of the table is
        // Item(i + 1).
        for (qsizetype i = 0; i < qsizetype(cases.size()); ++i)
            EXPECT_EQ(set->Item(int32_t(i + 1))->Value().ToString().toStdString(), cases[i].text.toStdString())
                << cases[i].what;
    });
}

// A reader drops a byte-order mark before a text, as old files hold one: a key or text
// that begins with the character itself reads back as it was saved, once and again, in a
// file of UTF-8 and in one whose texts are read in the old code page.
TEST(PropertyRecord, ATextBeginningWithAByteOrderMarkReadsBackAsSaved)
{
    const QString mark(QChar(0xFEFF));
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "with an old text" : "all UTF-8");
        clsPropertiesEx set;
        // The value begins with two marks, so a reader that drops every leading mark, or a writer
        // that allows for none, shows up as a different text.
        set.Add(mark + QStringLiteral("Key"), Variant(mark + mark + QStringLiteral("two marks")));
        set.Add(QStringLiteral("Mark"), Variant(mark));
        QByteArray file = modPropertyRecords::EncodeRecords(set);
        if (old) // a text in Windows-1252 makes the whole file read in it
            file += hex("0300") + "Old" + hex("0800") + hex("0400") + "caf" + hex("e9");
        // The first round decodes the file as built above. The second decodes what was encoded
        // again from that result, so a mark gained or lost on each save would be noticed.
        for (int round = 0; round < 2; ++round) {
            const auto back = modPropertyRecords::DecodeRecords(file);
            // At least two, because the variant with the old text holds a third record at the end.
            // The two records under test come first in both variants.
            ASSERT_GE(back->Count(), 2);
            EXPECT_EQ(back->Item(1)->Key(), mark + QStringLiteral("Key"));
            EXPECT_EQ(back->Item(1)->Value(), Variant(mark + mark + QStringLiteral("two marks")));
            EXPECT_EQ(back->Item(2)->Value(), Variant(mark));
            file = modPropertyRecords::EncodeRecords(*back);
        }
    }
}

class RecordFile : public ModelTest {};

// Follows a set from WriteProperty through a file into a second object. Sections are put in front
// of names with no separator, so level IS1 below section P stores CompIdx as PIS1CompIdx.
TEST_F(RecordFile, WritesARecordFileAndReadsItBackWithTypes)
{
    clsPropertyFileIOEx io;
    // The blanks around the section are trimmed. Kept, they would become part of each stored key.
    io.setSection(QStringLiteral(" P "));
    EXPECT_EQ(io.Section(), QStringLiteral("P"));
    io.WriteProperty(QStringLiteral("ConvertToJpg"), Variant(true));
    // The level writes into the same set as io, so its record takes its place between ConvertToJpg
    // and ProjectDate in the file.
    auto level = io.NewLevel(QStringLiteral("IS1"));
    level->WriteProperty(QStringLiteral("CompIdx"), Variant(int16_t(7)));
    const QDateTime when(QDate(2004, 7, 1), QTime(12, 0));
    io.WriteProperty(QStringLiteral("ProjectDate"), Variant::FromDateTime(when));
    io.WriteProperty(QStringLiteral("ProjectName"), Variant(QStringLiteral("Ålesund 東京")));
    // Keys are compared without regard to case, so this is a second PConvertToJpg. It raises 457
    // and the first value, true, stays, as the bytes and the read below confirm.
    EXPECT_EQ(ErrorOf([&] { io.WriteProperty(QStringLiteral("convertTOjpg"), Variant(false)); }), 457);

    const QString file = dir.filePath(QStringLiteral("p.qxz"));
    ASSERT_TRUE(io.WritePropertyFile(file));
    const QByteArray bytes = readFile(file);
    // The first key has 13 bytes, 0d00, and the second 11, 0b00. The Boolean's tag is also 0b00,
    // so the same two bytes appear in two roles.
    EXPECT_TRUE(bytes.startsWith(hex("0d00") + "PConvertToJpg" +
                                 hex("0b00"
                                     "ffff") +
                                 hex("0b00") + "PIS1CompIdx" +
                                 hex("0200"
                                     "0700")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left

    clsPropertyFileIOEx back;
    ASSERT_TRUE(back.ReadPropertyFile(file));
    const auto set = back.clsProperties();
    // The four accepted writes. The refused duplicate left no record.
    ASSERT_EQ(set->Count(), 4);
    EXPECT_EQ(set->Item(2)->Key(), QStringLiteral("PIS1CompIdx"));
    // A file holds complete keys and no separate section, so the section has to be set again
    // before short names can be found.
    back.setSection(QStringLiteral("P"));
    EXPECT_EQ(back.ReadProperty(QStringLiteral("CONVERTTOJPG"), Variant(false)), Variant(true));
    EXPECT_EQ(back.NewLevel(QStringLiteral("IS1"))->ReadProperty(QStringLiteral("CompIdx"), Variant(int16_t(0))),
              Variant(int16_t(7)));
    EXPECT_EQ(back.ReadProperty(QStringLiteral("ProjectDate"), Variant()).ToDateTime(), when);
    EXPECT_EQ(back.ReadProperty(QStringLiteral("ProjectName"), Variant()).ToString(), QStringLiteral("Ålesund 東京"));
    // A name that is not in the set gives the caller's default, with its type.
    EXPECT_EQ(back.ReadProperty(QStringLiteral("Missing"), Variant(int32_t(5))), Variant(int32_t(5)));
}

// There is no header or end mark in the format, so a set without records is a file of zero bytes,
// and reading one is a success and not damage.
TEST_F(RecordFile, EmptySetGivesAnEmptyFile)
{
    const QString file = dir.filePath(QStringLiteral("empty.dat"));
    clsPropertyFileIOEx io;
    ASSERT_TRUE(io.WritePropertyFile(file));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    clsPropertyFileIOEx back;
    EXPECT_TRUE(back.ReadPropertyFile(file));
    EXPECT_EQ(back.clsProperties()->Count(), 0);
}

TEST_F(RecordFile, DamagedFileIsRefusedAndTheSetKept)
{
    const QString file = dir.filePath(QStringLiteral("bad.qxz"));
    {
        // The enclosing block closes the file before it is read, since QFile writes out its buffer
        // when it is destroyed.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A complete record followed by a Long with one of its four bytes. The first record could
        // be read, which makes this a check that a partial result is not taken over.
        f.write(record(QStringLiteral("PA"), Variant(int32_t(1))) + hex("0100"
                                                                        "41"
                                                                        "0300"
                                                                        "01"));
    }
    clsPropertyFileIOEx io;
    io.WriteProperty(QStringLiteral("Kept"), Variant(true));
    const auto before = io.clsProperties();
    // With true as the last argument a failure is returned as false. Without it, the same failure
    // raises an error.
    EXPECT_FALSE(io.ReadPropertyFile(file, QString(), true));
    // Compares the pointers: the object must still hold the very same set, not an equal copy, so
    // anyone who already has it stays connected.
    EXPECT_EQ(io.clsProperties(), before);
    EXPECT_EQ(ErrorOf([&] { io.ReadPropertyFile(file, QStringLiteral("Open")); }), 321);
    EXPECT_EQ(io.clsProperties()->Count(), 1);
}

// The same missing file is read in both ways. The quiet read returns false and shows nothing,
// while the other shows one message and raises error 53.
TEST_F(RecordFile, MissingFileIsFileNotFound)
{
    const QString file = dir.filePath(QStringLiteral("none.qxz"));
    clsPropertyFileIOEx io;
    EXPECT_FALSE(io.ReadPropertyFile(file, QStringLiteral("Open"), true));
    EXPECT_TRUE(ui.ui.shown.empty());

    EXPECT_EQ(ErrorOf([&] { io.ReadPropertyFile(file, QStringLiteral("Open")); }), 53);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    // The message has to name both the file and its folder, and its title is the caption passed to
    // the read.
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains(QStringLiteral("none.qxz")));
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains(dir.path()));
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Open"));
}

// Opening a FIFO for reading normally waits until someone opens it for writing, and an endless
// device never reaches an end of file. Reading either like a normal file would hang the program,
// so they are refused with error 75, or false in the quiet form.
TEST_F(RecordFile, AFifoOrDeviceOfTheFilesNameIsRefusedAtOnce)
{
    const QString fifo = dir.filePath(QStringLiteral("pipe.qxz"));
    ASSERT_TRUE(testenv::MakeFifo(fifo));
    const QString zero = dir.filePath(QStringLiteral("zero.qxz"));
    ASSERT_TRUE(testenv::MakeEndlessDevice(zero));
    for (const QString& file : {fifo, zero}) {
        SCOPED_TRACE(file.toStdString());
        clsPropertyFileIOEx io;
        EXPECT_FALSE(testenv::RunBesideFifo(fifo, [&] { return io.ReadPropertyFile(file, QString(), true); }));
        EXPECT_EQ(testenv::RunBesideFifo(
                      fifo, [&] { return ErrorOf([&] { io.ReadPropertyFile(file, QStringLiteral("Open")); }); }),
                  75);
    }
}

// Covers two failures: a value that cannot be encoded and a folder that does not exist. In both,
// the earlier file must keep its bytes and no partly written file may remain beside it.
TEST_F(RecordFile, FailedWriteLeavesTheOldFile)
{
    const QString file = dir.filePath(QStringLiteral("p.qxz"));
    clsPropertyFileIOEx good;
    good.WriteProperty(QStringLiteral("PA"), Variant(int16_t(1)));
    ASSERT_TRUE(good.WritePropertyFile(file));
    const QByteArray old = readFile(file);

    clsPropertyFileIOEx bad;
    // 70000 bytes do not fit the 16-bit count, so encoding fails with error 5 before the old file
    // may be touched.
    bad.WriteProperty(QStringLiteral("PA"), Variant(QString(70000, QLatin1Char('x'))));
    EXPECT_EQ(ErrorOf([&] { bad.WritePropertyFile(file); }), 5);
    EXPECT_EQ(readFile(file), old);
    EXPECT_FALSE(good.WritePropertyFile(dir.filePath(QStringLiteral("missing/p.qxz")), QString(), true));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

// On Unix, renaming a new file over an old one needs write permission on the folder and not on the
// file. The file's own mode therefore has to be respected separately, and it must still be
// read-only afterwards.
TEST_F(RecordFile, AFileTheUserMadeReadOnlyIsNotReplaced)
{
    const QString file = dir.filePath(QStringLiteral("p.qxz"));
    clsPropertyFileIOEx io;
    io.WriteProperty(QStringLiteral("PA"), Variant(int16_t(1)));
    ASSERT_TRUE(io.WritePropertyFile(file));
    const QByteArray old = readFile(file);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    clsPropertyFileIOEx newer;
    newer.WriteProperty(QStringLiteral("PA"), Variant(int16_t(2)));
    EXPECT_FALSE(newer.WritePropertyFile(file, QString(), true));
    EXPECT_EQ(readFile(file), old);
    EXPECT_FALSE(QFile::permissions(file) & QFileDevice::WriteOwner);
}

TEST_F(RecordFile, AFolderThatCannotBeWrittenOffersRetry)
{
    // A folder nobody but its owner may write, tried as an ordinary user.
    testenv::UnwritableFolder folder;
    folder.setWritable(false);
    const QString file = folder.path() + QStringLiteral("/tessaly-test.qxz");
    clsPropertyFileIOEx io;
    io.WriteProperty(QStringLiteral("PA"), Variant(true));
    // The first answer causes a second attempt, which fails as well, and the second answer gives
    // up. That is why two messages are expected before error 70 comes out.
    ui.ui.answers = {vbRetry, vbCancel};
    // The checks are joined into the one result that the lambda returns. ErrorOf stands first
    // because && works from left to right, and the messages exist only after the write has been
    // tried. The mask 7 keeps the bits of the style that tell which buttons were shown.
    EXPECT_TRUE(testenv::RunUnprivileged([&] {
        return ErrorOf([&] { io.WritePropertyFile(file, QStringLiteral("Save")); }) == 70 && ui.ui.shown.size() == 2u &&
               (ui.ui.shown[0].style & 7) == vbRetryCancel && ui.ui.shown[1].title == QStringLiteral("Save") &&
               ui.ui.MousePointer() == vbDefault && !QFile::exists(file);
    }));
}
