/*
 * Checks what the file tool hands to the desktop, such as help pages, documents and folders, and
 * how it builds, splits and formats times. A FakeLauncher stands in for the desktop: it answers
 * which application opens a type, records each path or address and starts nothing. Times are
 * serial numbers in which a day is 1, so the tests add whole dates to day fractions. The file-time
 * test also changes the process time zone and restores it.
 */
#include "test_filetool_support.h"

#include "platform/core/Variant.h"
#include "tools/filetool_shell.h"

#include <QDateTime>
#include <QUrl>
#include <cstdlib>
#include <ctime>
#include <map>

using namespace fttest;

namespace {
struct FakeLauncher : filetool::ShellLauncher {
    std::map<QString, std::optional<QString>> apps; // by MIME type; missing: "cannot tell"
    QStringList opened;
    bool canStart = true;
    // The tool keeps a pointer to this object, so the destructor must clear it or later calls
    // would reach a dead launcher.
    FakeLauncher() { filetool::SetShellLauncher(this); }
    ~FakeLauncher() override { filetool::SetShellLauncher(nullptr); }
    std::optional<QString> DefaultApplication(const QString& mimeType) const override
    {
        // Two kinds of "none" leave here: nullopt when the type is not in the map, and a null
        // string when it is known to have no application.
        const auto it = apps.find(mimeType);
        return it == apps.end() ? std::nullopt : it->second;
    }
    bool Open(const QString& pathOrUrl) override
    {
        // Recorded before the answer is given, so attempts that fail to start are listed too.
        opened << pathOrUrl;
        return canStart;
    }
};

// Keeps the whole error, because these tests also compare its text and source; number 0 means
// nothing was raised.
NumberedError Raised(const std::function<void()>& body)
{
    try {
        body();
    } catch (const NumberedError& e) {
        return e;
    }
    return NumberedError(0);
}
} // namespace

TEST(FileToolShell, HelpPagesOpenInTheBrowser)
{
    Tree t;
    FakeLauncher launcher;
    const QString chm = t("Tessaly.chm");
    const NumberedError missing = Raised([&] { FT().ShowHelpForId(0, chm, 10); });
    EXPECT_EQ(missing.Number(), 53);
    EXPECT_EQ(missing.Description(), "The Morrowby help file is missing.\r\n\r\n" + chm);
    EXPECT_TRUE(launcher.opened.isEmpty());

    MakeFile(t("help/index.html"));
    MakeFile(t("help/10.html"));
    MakeFile(t("help/build #2.html"));
    // Topic 10 has a page of its own name, 20 is found through this map, and 99 has neither and
    // falls back to index.html. All of them lie in the help folder beside the .chm file, which is
    // itself never created.
    MakeFile(t("help/map.txt"), "20=build #2.html\n");
    FT().ShowHelpForId(0, chm, 10);
    FT().ShowHelpForId(0, chm, 20);
    FT().ShowHelpForId(0, chm, 99);
    // The addresses are fully encoded, since a bare '#' in "build #2.html" would start a fragment
    // and cut the file name.
    EXPECT_EQ(launcher.opened, QStringList({QUrl::fromLocalFile(t("help/10.html")).toString(QUrl::FullyEncoded),
                                            QUrl::fromLocalFile(t("help/build #2.html")).toString(QUrl::FullyEncoded),
                                            QUrl::fromLocalFile(t("help/index.html")).toString(QUrl::FullyEncoded)}));

    // Closing help sets the caller's value to 0 and opens nothing, so the list stays at three.
    int32_t data = 7;
    FT().Html_Help(0, chm, HH_CLOSE_ALL, data);
    EXPECT_EQ(data, 0);
    EXPECT_EQ(launcher.opened.size(), 3);

    launcher.canStart = false;
    const NumberedError noBrowser = Raised([&] { FT().ShowHelpForId(0, chm, 10); });
    EXPECT_EQ(noBrowser.Number(), 5006);
    EXPECT_FALSE(noBrowser.Description().isEmpty());
}

TEST(FileToolShell, OpeningDocuments)
{
    Tree t;
    FakeLauncher launcher;
    // A leading dash, blanks, '#', quotes and "%20" must arrive as they are: documents go to the
    // launcher as plain paths, not as encoded addresses.
    const QString doc = MakeFile(t("-odd name #1 'q' %20.txt"));
    const QString unknown = MakeFile(t("data.qqz"), QByteArray("\x00\x01\x02\xff", 4));
    launcher.apps["text/plain"] = QString("org.gnome.TextEditor.desktop");
    launcher.apps["application/octet-stream"] = QString();

    FT().SHOpenFile(doc);
    FT().SHExecuteOnName(doc, 0, 9); // any other verb opens
    FT().SHExecuteOnName(doc, 0, lcSHExplore);
    // The explore verb opens the folder that holds the document, without a final slash.
    EXPECT_EQ(launcher.opened, QStringList({doc, doc, t("").chopped(1)}));

    const NumberedError none = Raised([&] { FT().SHOpenFile(unknown); });
    // ObjError wraps the plain code 5005 and GetErrorCode takes it out again; code that compares
    // numbers must know which form it holds.
    EXPECT_EQ(none.Number(), modErrors::ObjError(5005));
    EXPECT_EQ(modErrors::GetErrorCode(none.Number()), 5005);
    EXPECT_EQ(none.Source(), "");
    EXPECT_EQ(none.Description(), StandardErrorText(none.Number())); // no text of its own

    EXPECT_EQ(Raised([&] { FT().SHOpenFile(t("missing.txt")); }).Number(), 53);

    // An application is registered but does not start, which gives 5999 and a text naming the
    // extension, not the 5005 for no application.
    launcher.canStart = false;
    const NumberedError failed = Raised([&] { FT().SHOpenFile(doc); });
    EXPECT_EQ(failed.Number(), modErrors::ObjError(5999));
    EXPECT_EQ(failed.Description(), "An error occured finding an application\r\nregistered to open '"
                                    "txt' files.\r\n\r\nContact your system administrator.");
}

TEST(FileToolShell, TimeParts)
{
    // The parts are not padded: 7 minutes, 9 seconds and 45 milliseconds read "7:9.45", so the
    // digits after the point are a count, not a decimal fraction.
    const double t = FT().TimeSerialEx(14, 7, 9, 45);
    EXPECT_EQ(FT().Milliseconds(t), 45);
    EXPECT_EQ(FT().Seconds(t), 9);
    EXPECT_EQ(FT().FormatedTime_MSecs(t), "14:7:9.45");
    const double day = platform::DateToSerial(QDateTime(QDate(2006, 3, 5), QTime(0, 0)));
    EXPECT_EQ(FT().FormatedDate_MSecs(day + t), "3/5/2006  14:7:9.45");

    // 59.6 seconds must stay at 59 and 600 milliseconds; rounding would give second 60.
    const double late = FT().TimeSerialEx(10, 20, 59, 600);
    EXPECT_EQ(FT().Seconds(late), 59);
    EXPECT_EQ(FT().Milliseconds(late), 600);
    EXPECT_DOUBLE_EQ(FT().TimeSerialEx(0, 0, 0, 500), 500.0 / 86400000.0);
    EXPECT_DOUBLE_EQ(FT().TimeSerialEx(25, 0, 0), 25.0 / 24.0); // carries into the next day
    EXPECT_DOUBLE_EQ(FT().TimeOnly(day + 0.5), 0.5);
    // Day fractions are rarely exact in binary, so a part can come out just below its whole
    // number. This tries every second late in the day, where a plain cut could lose one.
    for (int s = 0; s < 60; ++s)
        EXPECT_EQ(FT().Seconds(FT().TimeSerialEx(23, 59, int16_t(s))), s);
}

TEST(FileToolShell, FileTimesToTheMillisecondInTheOffsetOfTheirInstant)
{
    Tree t;
    const QString winter = MakeFile(t("winter.jpg"));
    const QString summer = MakeFile(t("summer #2.jpg"));
    const QDateTime w = QDateTime(QDate(2021, 1, 15), QTime(12, 0, 0, 250), Qt::UTC);
    const QDateTime s = QDateTime(QDate(2021, 7, 15), QTime(12, 0, 0, 750), Qt::UTC);
    // Both files get their times as UTC instants, before the time zone changes.
    for (const auto& [path, when] : {std::pair{winter, w}, std::pair{summer, s}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "Europe/Berlin");
    // The C library reads TZ again only when told to, here and after the old value is back.
    tzset();
    const auto serial = [](int y, int mo, int d, int h, int mi, int sec, int ms) {
        return platform::DateToSerial(QDateTime(QDate(y, mo, d), QTime(0, 0))) +
               FT().TimeSerialEx(int16_t(h), int16_t(mi), int16_t(sec), int16_t(ms));
    };
    EXPECT_DOUBLE_EQ(FT().FileDateTimeEx(winter, eLastWriteTime, false), serial(2021, 1, 15, 12, 0, 0, 250));
    // Berlin is one hour ahead of UTC in January and two in July, so 12:00 reads 13:00 and 14:00.
    // The offset belongs to the file's own date, not to the day the test runs.
    EXPECT_DOUBLE_EQ(FT().FileDateTimeEx(winter, eLastWriteTime, true), serial(2021, 1, 15, 13, 0, 0, 250));
    EXPECT_DOUBLE_EQ(FT().FileDateTimeEx(summer, eLastWriteTime, true), serial(2021, 7, 15, 14, 0, 0, 750));
    EXPECT_EQ(FT().Milliseconds(FT().FileDateTimeEx(summer, eLastWriteTime)), 750);
    // A pattern is accepted too and reads the file it matches.
    EXPECT_DOUBLE_EQ(FT().FileDateTimeEx(t("summer*.jpg"), eLastWriteTime, true), serial(2021, 7, 15, 14, 0, 0, 750));
    // A null array means TZ was not set at all, which differs from set but empty, so it is removed
    // again.
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();

    // A file written long before it was created here reads its creation time.
    EXPECT_GE(FT().FileDateTimeEx(winter, eCreationTimeOrLastWriteTime, false),
              FT().FileDateTimeEx(winter, eLastWriteTime, false));
    // 0 names no kind of time and raises 5 even though the file exists; missing files and patterns
    // without a match raise 53.
    EXPECT_EQ(Raised([&] { FT().FileDateTimeEx(winter, 0); }).Description(), "Invalid FileTimeType");
    EXPECT_EQ(Raised([&] { FT().FileDateTimeEx(winter, 0); }).Number(), 5);
    EXPECT_EQ(Raised([&] { FT().FileDateTimeEx(t("missing.jpg")); }).Number(), 53);
    EXPECT_EQ(Raised([&] { FT().FileDateTimeEx(t("none*.jpg")); }).Number(), 53);
}
