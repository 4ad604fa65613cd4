// The burn against the scripted service: the AddTree messages, a failure in each
// phase, the eject matrix, the handlers' arithmetic and the sleep inhibitor.
#include "discwriter/frmOmbrell.h"
#include "discwriter/modImapi2.h"
#include "discwriter/modSiteListing.h"
#include "discwriter/modSleepInhibitor.h"
#include "discwriter/tests/fixture_project.h"
#include "platform/burning/FakeBurning.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tests/special_files.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// Closes the message of a burn that fails before the write starts. Once writing has begun the
// sentence could be untrue, so the write failure test expects a prompt without it.
const QString kNoData = QStringLiteral("\r\n\r\nNo data was written, the inserted disc is still blank.");

// Gives each test a new window on one scripted drive and a one-page site on disk. Tests script the
// drive through fake, run burn(), then read the service's call log, the message boxes shown and
// the window's own state.
class OmbrellBurn : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drive is scripted before the window is made, because index 0 of the recorder list is
        // chosen right after and must already stand for it.
        burning::FakeDrive d;
        d.id = QStringLiteral("/dev/sr0");
        fake.drives = {d};
        w = std::make_unique<frmOmbrell>();
        w->setSleepInhibitor(&inhibitor);
        w->cmbRecorders->setCurrentIndex(0);
        w->txtVolumeName->setText(QStringLiteral("my trip-2"));
        // Set by hand, since no project summary is run here. They need not match the one-page
        // site.
        w->m.mlFileCount = 12;
        w->m.mlFolderCount = 3;
        ombrelltest::WriteFile(m_site + QStringLiteral("/index.html"), "<html></html>");
    }
    // The check, then the burn, as the Burn button runs them.
    void burn(const QString& site = {})
    {
        // The check fills recorder and mobjWriter, and BurnDisc then works with the same two. When
        // the check refuses, the ASSERT leaves this helper only, so the calling test still runs
        // its own expectations.
        RecorderPtr recorder;
        ASSERT_TRUE(w->RefreshMediaStatus(recorder, w->m.mobjWriter, true, false));
        // Drops the calls made by the check, so that what a test finds in the log, and how often,
        // comes from this burn alone. That also lets a test burn several times.
        fake.calls.clear();
        w->BurnDisc(recorder, w->m.mobjWriter, site.isEmpty() ? m_site : site);
    }
    // The site is added as the folder the burn holds, whatever its name names.
    int addedHeldSite() const
    {
        // A folder held open shows up in the log as a path under /proc/self/fd/, so a burn that
        // added the site by its plain path would count 0. Each matching call adds one, as the
        // condition turns from bool to int.
        int n = 0;
        for (const QString& c : fake.calls)
            n += c.startsWith(QStringLiteral("AddTree /proc/self/fd/")) && c.endsWith(QStringLiteral(" False"));
        return n;
    }
    // Declared before m_site, whose initialiser reads it: members are initialised in the order
    // they are declared.
    QTemporaryDir m_dir;
    const QString m_site = m_dir.filePath(QStringLiteral("WebRoot"));
    // The state each burn must leave behind, failed or not: the window and its button usable, the
    // writer and the image let go, the drive's exclusive access released once and the sleep block
    // taken once and dropped. The inhibitor counts on across burns, so a test that burns in a loop
    // gives it a fresh value before each one; burn() clears the call log by itself.
    void expectEnded()
    {
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(w->cmdBurn->isEnabled());
        EXPECT_TRUE(w->lblCurrentAction->text().isEmpty());
        EXPECT_EQ(w->m.mobjWriter, nullptr);
        EXPECT_EQ(w->m.mobjFSI, nullptr);
        EXPECT_EQ(fake.count(QStringLiteral("ReleaseExclusiveAccess")), 1);
        EXPECT_FALSE(inhibitor.held);
        EXPECT_EQ(inhibitor.acquired, 1);
        EXPECT_FALSE(w->Busy());
    }
    ScopedScriptedUi ui;
    burning::ScopedFakeBurning scoped;
    burning::FakeBurningService& fake = scoped.fake;
    FakeSleepInhibitor inhibitor;
    // Declared last and so destroyed first, while the inhibitor it was handed a pointer to and the
    // fake service are still there.
    std::unique_ptr<frmOmbrell> w;
};

} // namespace

TEST_F(OmbrellBurn, SuccessfulBurnNamesTheDiscAndEjects)
{
    burn();
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_EQ(addedHeldSite(), 1);
    // The image takes its defaults from the media type when the drive can tell it.
    // MediaTypeFailureFallsBackToRecorderDefaults covers a drive that can't.
    EXPECT_TRUE(fake.calls.contains(QStringLiteral("ChooseImageDefaultsForMediaType 6")));
    EXPECT_TRUE(fake.calls.contains(QStringLiteral("Write /dev/sr0")));
    EXPECT_EQ(fake.count(QStringLiteral("EjectMedia")), 1);
    expectEnded();
}

TEST_F(OmbrellBurn, RewritableDiscThatHoldsDataIsErasedOnlyAfterAsking)
{
    fake.drives[0].blank = false;
    fake.drives[0].overwritable = true;
    fake.drives[0].mediaType = 7;
    // No comes first: the refusal has to leave the same window able to ask again and then to burn.
    for (int32_t answer : {vbNo, vbYes}) {
        SCOPED_TRACE(answer);
        ui.ui.shown.clear();
        ui.ui.answers = {answer};
        fake.calls.clear();
        RecorderPtr recorder;
        // The question is asked by the check, not by BurnDisc, so the check's result alone decides
        // whether anything is written.
        const bool go = w->RefreshMediaStatus(recorder, w->m.mobjWriter, true, false);
        EXPECT_EQ(go, answer == vbYes);
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt,
                  QStringLiteral("The disc in drive [/dev/sr0] holds data. Burning the project "
                                 "erases everything on it.\r\n\r\nDo you want to erase the disc?"));
        // The second button of a Yes/No box is No, so pressing Enter without reading erases
        // nothing.
        EXPECT_EQ(ui.ui.shown[0].style, vbYesNo + vbExclamation + vbDefaultButton2);
        // Counted before any burn, so this is about the question itself: neither answer opens the
        // drive.
        EXPECT_EQ(fake.count(QStringLiteral("EjectMedia")), 0);
        if (go)
            w->BurnDisc(recorder, w->m.mobjWriter, m_site);
        EXPECT_EQ(fake.count(QStringLiteral("Write")), answer == vbYes ? 1 : 0);
    }
}

TEST_F(OmbrellBurn, EjectMatrix)
{
    // One run in four ejects: the box must be ticked and the drive must be able to load media. The
    // trace shows the pair as digits, so "01" is an unticked box on a drive that can load.
    for (bool option : {false, true})
        for (bool canLoad : {false, true}) {
            SCOPED_TRACE(std::to_string(option) + std::to_string(canLoad));
            fake.drives[0].canLoadMedia = canLoad;
            w->chkEjectWhenDone->setChecked(option);
            burn();
            EXPECT_EQ(fake.count(QStringLiteral("EjectMedia")), option && canLoad ? 1 : 0);
        }
}

TEST_F(OmbrellBurn, MediaTypeFailureFallsBackToRecorderDefaults)
{
    // The failed media type query is no reason to stop: the image takes the recorder's defaults
    // instead and the user sees no message.
    fake.drives[0].mediaTypeError = int32_t(0xC0AA0210);
    burn();
    EXPECT_TRUE(fake.calls.contains(QStringLiteral("ChooseImageDefaults /dev/sr0")));
    EXPECT_TRUE(ui.ui.shown.empty());
}

TEST_F(OmbrellBurn, AddTreeMessages)
{
    // One scripted failure of AddTree and the box it must bring up. customHome goes into the
    // window's mbCustomHomePage before the burn.
    struct Row {
        uint32_t code;
        bool customHome;
        QString prompt;
        int32_t style;
        QString title;
    };
    // Expected only in the row that has a custom home page, between the message and the no-data
    // sentence. That row also differs in its style and its title.
    const QString hint = QStringLiteral(" (Check the number of sub-folders used by your custom home page.)");
    const Row rows[] = {
        {0xC0AAB120u, false,
         QStringLiteral(
             "Not Enought Space on the Inserted Disc. Use a higher capacity disc or reduce the project size.") +
             kNoData,
         vbExclamation, QStringLiteral("Tessaly Ombrell")},
        {0xC0AAB130u, true, QStringLiteral("Too many directories in the data being copied.") + hint + kNoData, vbOKOnly,
         QStringLiteral("Ombrell")},
        {0xC0AAB131u, false,
         QStringLiteral("Too many directory levels in the data being copied -- the limit is eight.") + kNoData,
         vbExclamation, QStringLiteral("Tessaly Ombrell")},
        {0xC0AAB10Au, false,
         QStringLiteral("Error adding the files and folders to be copied.\r\n\r\n") +
             ImapiErrorText(int32_t(0xC0AAB10A)) + kNoData,
         vbExclamation, QStringLiteral("Tessaly Ombrell")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        // expectEnded wants exactly one acquisition, so the count starts anew for each row.
        // Assigning to the member keeps its address, which is the one the window holds.
        inhibitor = FakeSleepInhibitor();
        ui.ui.shown.clear();
        w->m.mbCustomHomePage = r.customHome;
        // Written as unsigned the codes are above what int32_t can hold. The conversion keeps the
        // bits and gives the negative value that the service's error fields use.
        fake.drives[0].addTreeError = int32_t(r.code);
        burn();
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt, r.prompt);
        EXPECT_EQ(ui.ui.shown[0].style, r.style);
        EXPECT_EQ(ui.ui.shown[0].title, r.title);
        // Nothing may reach the disc after a failed AddTree, or the no-data sentence in the prompt
        // would be untrue.
        EXPECT_EQ(fake.count(QStringLiteral("Write")), 0);
        expectEnded();
    }
}

TEST_F(OmbrellBurn, ACheckLetThroughDuringTheWriteLeavesTheBurnAlone)
{
    // Makes the calls below run once. Should they, or the rest of the write, show the same caption
    // again, the handler returns at once instead of nesting further.
    bool checked = false;
    // The handler runs inside the signal, so BurnDisc is still on the stack, in the middle of its
    // write, while the calls below are made.
    QObject::connect(w.get(), &frmOmbrell::CurrentActionShown, [&](const QString& caption) {
        if (caption != QStringLiteral("Writing Data to Disc...") || checked)
            return;
        checked = true;
        // What a timer or a pending activation could run while the write pumps messages.
        w->cmbRecorders_Click();
        RecorderPtr other;
        // It is given the running burn's own writer. Were the check to replace or release it, or
        // to enable the window at its end, the burn would lose its writer or a second one could be
        // started.
        w->RefreshMediaStatus(other, w->m.mobjWriter, false, true);
        EXPECT_FALSE(w->isEnabled());
        EXPECT_FALSE(w->cmdBurn->isEnabled());
        EXPECT_TRUE(w->Busy());
    });
    burn();
    EXPECT_TRUE(checked);
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_EQ(fake.count(QStringLiteral("Write")), 1);
    expectEnded();
}

TEST_F(OmbrellBurn, WriteFailureHasNoNoDataNote)
{
    // The error comes from the write itself, after the image was made. The prompt is compared
    // whole, so a no-data sentence at its end would fail the test.
    fake.drives[0].writeError = int32_t(0xC0AA0003);
    burn();
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Error while writing data to inserted disc.\r\n\r\n") +
                                         ImapiErrorText(int32_t(0xC0AA0003)));
    expectEnded();
}

namespace {

using ombrelltest::WriteFile;

// The message boxes, each with the calls the service had seen when it came up.
struct CallsAtMessages : ScriptedUiServices {
    explicit CallsAtMessages(burning::FakeBurningService& s) : fake(s) {}
    int32_t MsgBox(const QString& prompt, int32_t style, const QString& title, const QString& helpFile,
                   int32_t helpContext) override
    {
        // Copied before the base class answers, so later calls to the service don't alter it, and
        // entry i belongs to the i-th message shown.
        callsAtShow.push_back(fake.calls);
        return ScriptedUiServices::MsgBox(prompt, style, title, helpFile, helpContext);
    }
    burning::FakeBurningService& fake;
    std::vector<QStringList> callsAtShow;
};

} // namespace

// A file of the site written, replaced or removed after the burn listed it (while the
// image is filled, while the disc is written) is on the disc as neither its old nor its
// new self: the burn ends naming it, never as a success.
TEST_F(OmbrellBurn, AFileChangedSinceTheListingEndsTheBurnNamingIt)
{
    // One way of changing a file and the moment for it, given as the caption that the window shows
    // when that phase begins.
    struct Row {
        const char* name;
        const char* during; // the caption shown when the file changes
        std::function<void(const QString& file)> change;
        bool wholeSeconds = false; // on a file system of one-second file times
    };
    // The file written over in place, its size and write time put back.
    const auto writeInPlace = [](const QString& f) {
        // The inode and the size stay as they were, as 2048 bytes are written over 2048, and the
        // write time is put back. What can still tell is the change time, which no call sets back:
        // utimensat itself moves it on.
        const QByteArray native = QFile::encodeName(f);
        struct stat was {};
        ASSERT_EQ(::stat(native.constData(), &was), 0);
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(QByteArray(2048, 'n')), 2048);
        file.close();
        // utimensat takes the access time first and the modification time second.
        const timespec times[2] = {was.st_atim, was.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, native.constData(), times, 0), 0);
    };
    const Row rows[] = {
        {"grown while written", "Writing Data to Disc...",
         [](const QString& f) {
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::Append));
             file.write("more");
         }},
        {"replaced by a file of the same size and time", "Writing Data to Disc...",
         [](const QString& f) {
             struct stat was {};
             ASSERT_EQ(::stat(QFile::encodeName(f).constData(), &was), 0);
             // The new content gets a file of its own, so the name then leads to another inode
             // though size and write time agree with the listing. The old file is removed first
             // because QFile::rename does not replace an existing one.
             WriteFile(f + QStringLiteral(".new"), QByteArray(2048, 'n'));
             ASSERT_TRUE(QFile::remove(f));
             ASSERT_TRUE(QFile::rename(f + QStringLiteral(".new"), f));
             const timespec times[2] = {was.st_atim, was.st_mtim};
             ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), times, 0), 0);
         }},
        {"written in place, its size and write time put back", "Writing Data to Disc...",
         [writeInPlace](const QString& f) {
             // Linux stamps files from a clock that moves in ticks of some milliseconds, the one
             // the loop below reads. A write within the same tick as the file's last change could
             // leave the change time as it was listed, and the row would then test something else.
             const QByteArray native = QFile::encodeName(f);
             struct stat was {};
             ASSERT_EQ(::stat(native.constData(), &was), 0);
             // The clock past the file's last change, so that a write shows as a new one.
             for (timespec now{}; ::clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0 &&
                                  (now.tv_sec < was.st_ctim.tv_sec ||
                                   (now.tv_sec == was.st_ctim.tv_sec && now.tv_nsec <= was.st_ctim.tv_nsec));)
                 ::usleep(1000);
             ASSERT_NO_FATAL_FAILURE(writeInPlace(f));
             struct stat now {};
             ASSERT_EQ(::stat(native.constData(), &now), 0);
             // Checks the row's own premise: inode, size and write time are the listed ones, so
             // finding the change rests on none of them.
             ASSERT_EQ(now.st_ino, was.st_ino);
             ASSERT_EQ(now.st_size, was.st_size);
             ASSERT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
             ASSERT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
         }},
        {"touched while the image is filled", "Adding Files and Folders...",
         [](const QString& f) {
             // The content stays as it was and only the write time moves, an hour back. That alone
             // is enough to end the burn with the message.
             QFile file(f);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_TRUE(
                 file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
         }},
        {"removed while finalising", "Finalizing...", [](const QString& f) { ASSERT_TRUE(QFile::remove(f)); }},
        // Made, listed and written again within one second, its size and write time put
        // back: its change time, in whole seconds, is the one listed.
        {"written in place within the second it was made in, on a file system of whole seconds",
         "Writing Data to Disc...", writeInPlace, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.wholeSeconds) {
            // The site made at the start of a second, so that all else falls within it.
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            // Waits for the next second to begin: started at 10.7 the loop ends just after 11.0,
            // which leaves almost a whole second for making, listing and rewriting the file.
            const time_t second = now.tv_sec;
            while (::clock_gettime(CLOCK_REALTIME, &now) == 0 && now.tv_sec == second)
                ::usleep(1000);
        }
        // Set before the site is made and listed, so that the listing already sees times in whole
        // seconds.
        SetWholeSecondFileTimesForTests(r.wholeSeconds);
        QTemporaryDir dir;
        const QString site = dir.filePath(QStringLiteral("WebRoot"));
        const QString photo = site + QStringLiteral("/Images/Medium/a.jpg");
        WriteFile(site + QStringLiteral("/index.html"), "<html></html>");
        // The same 2048 bytes that the rows write back, so a replacement really keeps the size.
        WriteFile(photo, QByteArray(2048, 'a'));
        WriteFile(site + QStringLiteral("/Images/Medium/b.jpg"), QByteArray(4096, 'b'));
        inhibitor = FakeSleepInhibitor();
        ui.ui.shown.clear();
        // Ticked so that the missing EjectMedia below comes from the failure and not from the
        // option.
        w->chkEjectWhenDone->setChecked(true);
        // The handler refers to r and photo, which end with this pass of the loop, so it is
        // disconnected as soon as the burn returns. Left connected, it would also run in the next
        // row's burn.
        const auto connection = QObject::connect(w.get(), &frmOmbrell::CurrentActionShown, [&](const QString& c) {
            if (c == QLatin1String(r.during))
                r.change(photo);
        });
        burn(site);
        QObject::disconnect(connection);
        // Turned off before the first ASSERT that can leave the test, or the burns after it would
        // go on with whole seconds.
        SetWholeSecondFileTimesForTests(false);
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt,
                  QStringLiteral("Error while writing data to inserted disc.\r\n\r\nA file of the site changed "
                                 "while the disc was written, so the disc does not hold it whole:\r\n\r\n") +
                      photo + QStringLiteral("\r\n\r\nBurn the project again once nothing changes its site."));
        EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
        EXPECT_EQ(fake.count(QStringLiteral("EjectMedia")), 0);
        expectEnded();
    }

    // Nothing changed: no message, and the disc comes out.
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("WebRoot"));
    WriteFile(site + QStringLiteral("/index.html"), "<html></html>");
    inhibitor = FakeSleepInhibitor();
    ui.ui.shown.clear();
    // The eject box is still ticked from the rows above. With the site left alone the same window
    // must now report success, which shows that the rows failed because of their changes.
    burn(site);
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_EQ(fake.count(QStringLiteral("EjectMedia")), 1);
    expectEnded();
}

// A file made after the listing, while the image is filled, may be on the disc though
// it was never listed; replaced while the disc is written, it is there torn.
TEST_F(OmbrellBurn, AFileMadeSinceTheListingEndsTheBurnNamingIt)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("WebRoot"));
    // Neither this file nor its folders exist when the burn lists the site: WriteFile makes them
    // once the first caption comes up.
    const QString photo = site + QStringLiteral("/Images/Medium/c.jpg");
    WriteFile(site + QStringLiteral("/index.html"), "<html></html>");
    QObject::connect(w.get(), &frmOmbrell::CurrentActionShown, [&](const QString& c) {
        if (c == QStringLiteral("Adding Files and Folders..."))
            WriteFile(photo, QByteArray(2048, 'c'));
        // The size is 2048 only until the replacement, which has 4096 bytes, so showing the
        // caption again changes nothing more.
        if (c == QStringLiteral("Writing Data to Disc...") && QFileInfo(photo).size() == 2048) {
            WriteFile(photo + QStringLiteral(".new"), QByteArray(4096, 'n'));
            // The POSIX rename puts the new file in place in one step, so the name is never
            // missing in between: the burn has to notice a replacement, not a removal.
            ASSERT_TRUE(::rename(QFile::encodeName(photo + QStringLiteral(".new")).constData(),
                                 QFile::encodeName(photo).constData()) == 0);
        }
    });
    burn(site);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains(QStringLiteral("\r\n\r\n") + photo + QStringLiteral("\r\n\r\n")))
        << ui.ui.shown[0].prompt.toStdString();
    EXPECT_EQ(fake.count(QStringLiteral("EjectMedia")), 0);
    expectEnded();
}

TEST_F(OmbrellBurn, AFileChangedNamesTheFirstAndCountsTheOthers)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("WebRoot"));
    for (const char* name : {"a.html", "b.html", "c.html"})
        WriteFile(site + QLatin1Char('/') + QLatin1String(name), "page");
    QObject::connect(w.get(), &frmOmbrell::CurrentActionShown, [&](const QString& c) {
        if (c == QStringLiteral("Writing Data to Disc...")) {
            // Takes all three files away at once. The message names one and counts the rest, 3 - 1
            // = 2, and a.html is the one named.
            ASSERT_TRUE(QDir(site).removeRecursively());
        }
    });
    burn(site);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains(site + QStringLiteral("/a.html (and 2 more)\r\n")))
        << ui.ui.shown[0].prompt.toStdString();
}

// A pipe and a socket inside the site are named in one message before anything is added
// to the image; the burn then goes on without them.
TEST_F(OmbrellBurn, PipesAndSocketsAreNamedOnceBeforeTheBurn)
{
    QTemporaryDir dir;
    const QString site = dir.filePath(QStringLiteral("WebRoot"));
    WriteFile(site + QStringLiteral("/index.html"), "<html></html>");
    // An entry in a subfolder and one at the top of the site, so the search has to go down into
    // folders. The message lists them in this order, one to a line.
    const QString pipe = site + QStringLiteral("/Images/feed");
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/Images")));
    ASSERT_TRUE(testenv::MakePipe(pipe));
    const QString socket = site + QStringLiteral("/s");
    ASSERT_TRUE(testenv::MakeSocketEntry(socket));
    // Stands in for the fixture's message boxes during this burn only. It is a local, so the
    // fixture's own are put back before it goes, and before an ASSERT can leave the test.
    CallsAtMessages messages(fake);
    SetUi(&messages);
    burn(site);
    SetUi(&ui.ui);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].prompt,
              QStringLiteral("These entries of the site are pipes, sockets or devices, not files or folders, and are "
                             "left off the disc:\r\n\r\n") +
                  pipe + QStringLiteral("\r\n") + socket);
    EXPECT_EQ(messages.shown[0].style, vbInformation);
    EXPECT_EQ(messages.shown[0].title, QStringLiteral("Tessaly Ombrell"));
    // burn() emptied the log after its check, so an empty list here means that the box came up
    // before the burn asked anything of the service.
    EXPECT_TRUE(messages.callsAtShow[0].isEmpty()) << messages.callsAtShow[0].join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(fake.count(QStringLiteral("Write")), 1);
    EXPECT_EQ(fake.count(QStringLiteral("EjectMedia")), 1);
}

TEST_F(OmbrellBurn, HandlersArithmetic)
{
    // Gives the bar a range of 15 items, the fixture's 12 files and 3 folders together.
    w->ShowProgress(0, 15, 0, true);
    // Stands in for the image the handler is given: only the two counts carry values. Root has no
    // item to return a reference to, so it throws, and a handler that came to call it would fail
    // the test.
    struct Image : burning::FileSystemImage {
        int32_t dirs = 0, files = 0;
        burning::FsiDirectoryItem& Root() override { throw 0; }
        void ChooseImageDefaultsForMediaType(int32_t) override {}
        void ChooseImageDefaults(burning::DiscRecorder&) override {}
        void setVolumeName(const QString&) override {}
        QString VolumeName() const override { return {}; }
        void SetMaxMediaBlocksFromDevice(burning::DiscRecorder&) override {}
        void setFreeMediaBlocks(int32_t) override {}
        int32_t FreeMediaBlocks() const override { return 0; }
        int32_t DirectoryCount() const override { return dirs; }
        int32_t FileCount() const override { return files; }
        std::shared_ptr<burning::FileSystemImageResult> CreateResultImage() override { return nullptr; }
    } image;
    // Folders, files, the text and the bar, run in order on one window. 1 + 4 = 5 items leave 10.
    // 1 + 6 = 7 move the bar while the text stays. 2 + 8 = 10 leave 5. The smaller 1 + 2 = 3 moves
    // neither back, and 5 + 15 = 20 stops at 15 with 0 left.
    const std::tuple<int, int, const char*, int> fsiRows[] = {{1, 4, "10 Files", 5},
                                                              {1, 6, "10 Files", 7},
                                                              {2, 8, "5 Files", 10},
                                                              {1, 2, "5 Files", 10},
                                                              {5, 15, "0 Files", 15}};
    for (const auto& [d, f, text, bar] : fsiRows) {
        image.dirs = d;
        image.files = f;
        w->mobjFSI_Update(image, QString(), 0, 0);
        EXPECT_EQ(w->lblItemsRemaining->text(), QString::fromUtf8(text)) << d << "/" << f;
        EXPECT_EQ(w->prgBurn->value(), bar);
    }

    // Needed only for a writer to pass to the handler; the window keeps using the fixture's
    // service.
    burning::FakeBurningService svc;
    auto writer = svc.CreateDataWriter();
    w->ShowProgress(0, 100, 0, true);
    w->lblCurrentAction->setText(QStringLiteral("before"));
    burning::WriteProgress p;
    // An action the handler has no caption for must leave the caption as it was.
    p.CurrentAction = 9;
    w->mobjWriter_Update(*writer, p);
    EXPECT_EQ(w->lblCurrentAction->text(), QStringLiteral("before"));
    p.CurrentAction = 4;
    // Sectors hold 2048 bytes, so 512 of them make 1 MB and 5120 make 10 MB.
    p.SectorCount = 5120; // 10 MB
    p.StartLba = 100;
    // 1024 of 5120 sectors are 20 %, counted from StartLba: taking 1124 as the amount written
    // would give 21 %.
    p.LastWrittenLba = 100 + 1024; // 8 MB left, 20 %
    p.TotalTime = 245;
    w->mobjWriter_Update(*writer, p);
    EXPECT_EQ(w->lblCurrentAction->text(), QStringLiteral("Writing Data to Disc..."));
    EXPECT_EQ(w->lblItemsRemaining->text(), QStringLiteral("8 MB"));
    EXPECT_EQ(w->prgBurn->value(), 20);
    EXPECT_EQ(w->lblEstimatedTime->text(), QStringLiteral("245"));
    // 1536 of 5120 sectors are 30 %, so the bar moves although the text keeps its last even
    // number.
    p.LastWrittenLba = 100 + 1536; // 7 MB left: odd, unchanged
    w->mobjWriter_Update(*writer, p);
    EXPECT_EQ(w->lblItemsRemaining->text(), QStringLiteral("8 MB"));
    EXPECT_EQ(w->prgBurn->value(), 30);
    p.LastWrittenLba = 100; // the bar never moves back
    w->mobjWriter_Update(*writer, p);
    EXPECT_EQ(w->prgBurn->value(), 30);
    p.CurrentAction = 6;
    w->mobjWriter_Update(*writer, p);
    EXPECT_EQ(w->lblCurrentAction->text(), QStringLiteral("Burn Completed"));
    EXPECT_EQ(w->lblItemsRemaining->text(), QStringLiteral("0 MB"));
}

TEST(OmbrellVolumeLabel, CleanVolumeLabel)
{
    // Letters become capitals, and digits and underscores stay. Space, '-', '|' and '~' turn into
    // '_', while '.' and 'é' drop out, so "a.b|c~d" gives "AB_C_D". An empty name stays empty.
    const std::pair<const char*, const char*> rows[] = {{"my trip-2", "MY_TRIP_2"},
                                                        {"Our Trip to Rom", "OUR_TRIP_TO_ROM"},
                                                        {"a.b|c~d", "AB_C_D"},
                                                        {"Café", "CAF"},
                                                        {"", ""},
                                                        {"X_9", "X_9"}};
    for (const auto& [in, out] : rows)
        EXPECT_EQ(frmOmbrell::CleanVolumeLabel(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}
