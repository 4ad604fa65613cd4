// The disc writer's window against the scripted service: loading, the drive list,
// the settings, AutoPlay, closing, help, and the drive and medium check.
#include "discwriter/frmOmbrell.h"
#include "discwriter/modImapi2.h"
#include "discwriter/modOmbrell.h"
#include "platform/burning/FakeBurning.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/filetool_shell.h"
#include "tools/tests/fake_shell_launcher.h"
#include "windowcheck.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <gtest/gtest.h>

using burning::FakeDrive;

namespace {

// Every setting these tests save, read back or delete sits in this one section under
// kOmbrellTitle, so deleting it in SetUp() resets them together.
const QString kSection = QStringLiteral("QXZOmbrell");
// The text stops before its final full stop; the tests that expect it add the '.' themselves.
const QString kNoDrives =
    QStringLiteral("There are no supported drives available in your security context. Check that your user account "
                   "may use the optical drives (the cdrom group)");

// Sets only the id and leaves the rest at the FakeDrive defaults. The tests lean on those
// defaults: such a drive is listed, passes the check with a blank DVD+R in it, and appears as
// "FAKE WRITER" after its address.
FakeDrive Drive(const QString& id)
{
    FakeDrive d;
    d.id = id;
    return d;
}

// Each test gets fresh scripted messages, a fresh fake service and an empty settings section. The
// window is not a member: a test first arranges drives and settings, then calls open(), because
// the constructor already reads both.
class OmbrellWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An exception that left SetUp() would fail the test before it began, so one from deleting
        // the section is swallowed.
        try {
            platform::DeleteSetting(kOmbrellTitle, kSection);
        } catch (...) {}
    }
    void save(const QString& key, const QString& value) { platform::SaveSetting(kOmbrellTitle, kSection, key, value); }
    // The "?" default tells a key that was never written from one that holds "True", "False" or a
    // number, so a missing store makes the comparison fail.
    QString stored(const QString& key)
    {
        return platform::GetSetting(kOmbrellTitle, kSection, key, QStringLiteral("?"));
    }
    // Constructs the window without showing or activating it. Loading happens here, so fake.drives
    // and save() must come first; Form_Activate() is a separate step that selects a drive and
    // reports load errors. The caller's pointer dies before the fixture's members, so the window
    // never outlives its fakes.
    std::unique_ptr<frmOmbrell> open()
    {
        auto w = std::make_unique<frmOmbrell>();
        return w;
    }
    ScopedScriptedUi ui;
    burning::ScopedFakeBurning burn;
    // A reference into burn, so it must stay declared after it: members are initialised in the
    // order of declaration.
    burning::FakeBurningService& fake = burn.fake;
};

} // namespace

TEST(OmbrellHelpers, DriveErrorTextDriveOfListEntryAndARound)
{
    // Both fakes stand before the window so that its constructor meets them and its destructor
    // runs while they are still there.
    burning::ScopedFakeBurning burn;
    ScopedScriptedUi ui;
    frmOmbrell w;
    // The text overload puts the address in brackets. This error code selects the "in use"
    // sentence; another one, such as 0x80004005 in the check's table below, gets the "could not be
    // accessed" sentence.
    EXPECT_EQ(w.DriveErrorText(int32_t(0x80070015), QStringLiteral("/dev/sr0"), false),
              QStringLiteral("The [/dev/sr0] drive is in use by another process or is not ready. Try again later."));
    // With an integer in place of the address the message speaks of a drive number instead.
    EXPECT_EQ(w.DriveErrorText(5, 2, false),
              QStringLiteral("Drive number [2] could not be accessed. Try again later. (Check that the drive is "
                             "connected and that your user account may use it.)"));
    // Emptied first, so that the text found afterwards can only come from the call with true as
    // its last argument.
    w.lblMediaStatus->clear();
    w.DriveErrorText(5, 1, true);
    EXPECT_EQ(w.lblMediaStatus->text(), QStringLiteral("Drive In Use or Not Ready - Try Again Later"));

    // Entry, the address it was made from, the drive named.
    const std::tuple<const char*, const char*, const char*> entries[] = {
        {"/dev/sr0 HL-DT-ST DVDRAM", "/dev/sr0", "/dev/sr0"},
        {"/dev/sr1", "/dev/sr1", "/dev/sr1"},
        {"", "", ""},
        {"stdio:/tmp/my discs/a b.iso FAKE WRITER", "stdio:/tmp/my discs/a b.iso", "stdio:/tmp/my discs/a b.iso"},
        {"stdio:/tmp/a b", "stdio:/tmp/a b", "stdio:/tmp/a b"},
        // An address that only starts like the entry names no more than its first word.
        {"stdio:/tmp/a bc", "stdio:/tmp/a b", "stdio:/tmp/a"},
        {"/dev/sr0 HL-DT-ST DVDRAM", "", "/dev/sr0"}};
    // The address wins when the entry equals it or goes on with a blank after it; otherwise the
    // first word is taken. For "stdio:/tmp/a bc" and the address "stdio:/tmp/a b" the next
    // character is 'c', not a blank, so the result falls back to "stdio:/tmp/a".
    for (const auto& [entry, id, drive] : entries)
        EXPECT_EQ(frmOmbrell::DriveOfListEntry(QString::fromUtf8(entry), QString::fromUtf8(id)),
                  QString::fromUtf8(drive))
            << entry;

    // Halves go up: 2.345 to two digits gives 2.35, where rounding half to even would give 2.34.
    // 99.995 carries through to 100.0. FormatCapacity() in the gauge tests rounds half to even
    // instead, so the two are not interchangeable.
    const std::tuple<double, int, double> rounds[] = {{2.345, 2, 2.35}, {2.344, 2, 2.34},   {0.0, 2, 0.0},
                                                      {1.5, 0, 2.0},    {99.995, 2, 100.0}, {4.4, 1, 4.4}};
    for (const auto& [v, d, r] : rounds)
        EXPECT_DOUBLE_EQ(frmOmbrell::ARound(v, int16_t(d)), r) << v;
    EXPECT_EQ(frmOmbrell::MediaTypeName(12), QStringLiteral("RAMDOM"));
    EXPECT_EQ(frmOmbrell::MediaTypeName(20), QStringLiteral("Media Unknown"));
}

TEST_F(OmbrellWindow, ListsOnlyWritableDrivesWithTheirOwnIds)
{
    // The unsupported drive comes first on purpose. The writer then has index 0 in the list but
    // index 1 in the service, and code that used the list position to find the drive would open
    // the wrong one.
    FakeDrive reader = Drive(QStringLiteral("/dev/sr0"));
    reader.recorderSupported = false;
    FakeDrive writer = Drive(QStringLiteral("/dev/sr1"));
    writer.vendor = QStringLiteral("ACME");
    writer.product = QStringLiteral("BURNER 9");
    fake.drives = {reader, writer};
    auto w = open();
    ASSERT_EQ(w->cmbRecorders->count(), 1);
    EXPECT_EQ(w->cmbRecorders->itemText(0), QStringLiteral("/dev/sr1 ACME BURNER 9"));
    // The item data holds the bare address, while the visible text adds vendor and product; the
    // check needs the former to open the drive.
    EXPECT_EQ(w->cmbRecorders->itemData(0).toString(), QStringLiteral("/dev/sr1"));
    // Loading opens drives as well, so its calls are dropped here and the ones below belong to
    // Form_Activate() alone.
    fake.calls.clear();
    w->Form_Activate();
    // The check that activation runs is a quiet one: it sets the status label but brings up no
    // message.
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_EQ(w->cmbRecorders->currentIndex(), 0);
    EXPECT_TRUE(fake.calls.contains(QStringLiteral("InitializeDiscRecorder /dev/sr1")));
    EXPECT_FALSE(fake.calls.contains(QStringLiteral("InitializeDiscRecorder /dev/sr0")));
    EXPECT_EQ(w->lblMediaStatus->text(), QStringLiteral("Current Media: DVD+R"));
}

TEST_F(OmbrellWindow, NoDriveLeavesTheListEmptyAndRunsNoCheck)
{
    auto w = open();
    // The gauge counter is compared with its value after loading, since only a draw caused by
    // activation would matter here.
    const int gauge = w->GaugeCalls();
    w->Form_Activate();
    EXPECT_EQ(w->cmbRecorders->count(), 0);
    EXPECT_EQ(w->GaugeCalls(), gauge);
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_EQ(w->lblMediaStatus->text(), QStringLiteral("No Disc Writer was Found"));
    RecorderPtr recorder;
    // Calling the check directly with an empty list returns false and leaves the "No Disc Writer"
    // text in place, rather than replacing it with a status about a medium.
    EXPECT_FALSE(w->RefreshMediaStatus(recorder, w->m.mobjWriter, false, true));
    EXPECT_EQ(w->lblMediaStatus->text(), QStringLiteral("No Disc Writer was Found"));
}

TEST_F(OmbrellWindow, UnsupportedEnvironmentOffersTheLog)
{
    fake.supportedEnvironment = false;
    fake.drives = {Drive(QStringLiteral("/dev/sr0"))};
    // The message is a question; the scripted "no" answers it, so the test does not go on to the
    // log.
    ui.ui.answers = {vbNo};
    auto w = open();
    w->Form_Activate();
    EXPECT_EQ(w->cmbRecorders->count(), 0);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("One or more errors occurred initializing the disc-burning "
                                                    "service.\r\n\r\nDo you want to view the log?"));
    // This question carries the short title, whereas the messages of the check and the load error
    // use "Tessaly Ombrell".
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Ombrell"));
}

TEST_F(OmbrellWindow, DriveThatCannotBeOpenedIsLogged)
{
    FakeDrive busy = Drive(QStringLiteral("/dev/sr0"));
    // The error is set before open(), so it strikes while the list is being built: the busy drive
    // is left out, the other one is still listed, and the failure is kept for the question about
    // the log.
    busy.initError = int32_t(0x80070015);
    fake.drives = {busy, Drive(QStringLiteral("/dev/sr1"))};
    ui.ui.answers = {vbNo};
    auto w = open();
    EXPECT_EQ(w->cmbRecorders->count(), 1);
    w->Form_Activate();
    // Only the first message matters here, so more of them would not fail the test.
    ASSERT_GE(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral("One or more errors")));
}

TEST_F(OmbrellWindow, StoredSettingsAndTheLoadError)
{
    struct Row {
        const char* label;
        bool ejectDone;
        bool wide;
        // Index of the volume label option that should carry the mark. There are six, 0 to 5.
        int marked; // -1 none
        bool loadError;
    };
    // "7" is a number outside 0 to 5 and marks nothing, just as the stored "no choice" value -99
    // does. "3" marks its option. "abc" is no number at all and makes loading fail.
    const Row rows[] = {{"7", true, false, -1, false},
                        {"-99", false, true, -1, false},
                        {"3", true, true, 3, false},
                        {"abc", true, false, -1, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.label);
        // The rows share one fixture, so messages left from the row before have to go before they
        // are counted.
        ui.ui.shown.clear();
        fake.drives = {Drive(QStringLiteral("/dev/sr0"))};
        save(QStringLiteral("VolumeLabelDefault"), QString::fromUtf8(r.label));
        save(QStringLiteral("EjectWhenDone"), r.ejectDone ? QStringLiteral("True") : QStringLiteral("False"));
        save(QStringLiteral("ShowProperties"), r.wide ? QStringLiteral("True") : QStringLiteral("False"));
        auto w = open();
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(w->mnuOptionsOpts[size_t(i)]->isChecked(), i == r.marked);
        if (r.loadError) {
            // The bad label stops loading before the drives are listed, which is why the list
            // stays empty although a drive is present.
            EXPECT_EQ(w->cmbRecorders->count(), 0);
            // The load error is held back until the window is activated and is then shown with its
            // number, 13, in the text.
            w->Form_Activate();
            ASSERT_EQ(ui.ui.shown.size(), 1u);
            EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Type mismatch -- (13)"));
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Tessaly Ombrell"));
            // A window whose loading failed has no settled state to compare, so the checks on
            // closing are skipped.
            continue;
        }
        EXPECT_EQ(w->chkEjectWhenDone->isChecked(), r.ejectDone);
        EXPECT_EQ(w->width(), r.wide ? 624 : 346);
        EXPECT_EQ(w->cmbRecorders->count(), 1);
        w->close();
        // Closing writes back what is marked, not what was read: "7" marked nothing and therefore
        // returns as -99, while 3 returns as 3.
        EXPECT_EQ(stored(QStringLiteral("VolumeLabelDefault")),
                  r.marked < 0 ? QStringLiteral("-99") : QString::number(r.marked));
        EXPECT_EQ(stored(QStringLiteral("ShowProperties")), r.wide ? QStringLiteral("True") : QStringLiteral("False"));
        // No row saves this key, so the value found is the default, which closing has written.
        EXPECT_EQ(stored(QStringLiteral("DisableAutoPlay")), QStringLiteral("True"));
    }
}

// A first start, with no settings file at all: each setting takes its documented default,
// and closing stores it.
TEST_F(OmbrellWindow, FirstStartGivesTheDefaultsKeyByKey)
{
    // Asks the store itself for its path, so that the test removes the very file the window will
    // read.
    const QString file = platform::SettingsStore(QString(), kOmbrellTitle).FileName();
    // SetUp() empties only one section. Removing the whole file gives the state of a first start,
    // and the assertion after it makes sure the removal worked.
    QFile::remove(file);
    ASSERT_FALSE(QFileInfo::exists(file));
    fake.drives = {Drive(QStringLiteral("/dev/sr0"))};
    auto w = open();
    // Without a stored value option 0 is marked, unlike an out-of-range value, which marks none.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(w->mnuOptionsOpts[size_t(i)]->isChecked(), i == 0) << "volume label option " << i;
    EXPECT_TRUE(w->chkEjectWhenDone->isChecked());
    EXPECT_FALSE(w->chkProjectProperties->isChecked());
    EXPECT_EQ(w->width(), 346);
    EXPECT_TRUE(w->chkDisableAutoPlay->isChecked());
    EXPECT_TRUE(ui.ui.shown.empty());
    w->close();
    // Closing writes all four keys even though the user changed nothing, so the next start finds a
    // complete section.
    const std::pair<const char*, const char*> stores[] = {{"VolumeLabelDefault", "0"},
                                                          {"EjectWhenDone", "True"},
                                                          {"ShowProperties", "False"},
                                                          {"DisableAutoPlay", "True"}};
    for (const auto& [key, value] : stores)
        EXPECT_EQ(stored(QLatin1String(key)), QLatin1String(value)) << key;
}

TEST_F(OmbrellWindow, PropertiesButtonSetsTheWidth)
{
    auto w = open();
    EXPECT_EQ(w->width(), 346);
    // The button is a toggle: the first click widens the window to 624, the second brings back
    // 346. The empty settings section gives the narrow start.
    QTest::mouseClick(w->chkProjectProperties, Qt::LeftButton);
    EXPECT_EQ(w->width(), 624);
    QTest::mouseClick(w->chkProjectProperties, Qt::LeftButton);
    EXPECT_EQ(w->width(), 346);
}

TEST_F(OmbrellWindow, AutoPlayOncePerChangeAndOnAtClosing)
{
    fake.drives = {Drive(QStringLiteral("/dev/sr0")), Drive(QStringLiteral("/dev/sr1"))};
    auto w = open();
    // AutoPlay is disabled by default, so loading already sends one DisableMcn to each of the two
    // drives. All the counts below are running totals and rise in steps of two.
    EXPECT_EQ(fake.count(QStringLiteral("DisableMcn")), 2);
    w->show();
    QTest::mouseClick(w->chkDisableAutoPlay, Qt::LeftButton); // off
    EXPECT_EQ(fake.count(QStringLiteral("EnableMcn")), 2);
    QTest::mouseClick(w->chkDisableAutoPlay, Qt::LeftButton); // on
    EXPECT_EQ(fake.count(QStringLiteral("DisableMcn")), 4);
    // True means "disabled", which is already the state, so no drive gets a second DisableMcn and
    // the total stays at 4.
    w->SetAutoPlay(true);
    EXPECT_EQ(fake.count(QStringLiteral("DisableMcn")), 4);
    w->close();
    // Closing gives AutoPlay back to both drives: 2 calls from the earlier click and 2 from here.
    EXPECT_EQ(fake.count(QStringLiteral("EnableMcn")), 4);
    // The stored value follows the check box, which is still on, and not the drives, where
    // AutoPlay has just been enabled again for closing.
    EXPECT_EQ(stored(QStringLiteral("DisableAutoPlay")), QStringLiteral("True"));
}

TEST_F(OmbrellWindow, LoadingWithAutoPlayOffTouchesNoDrive)
{
    // Saved before open(), since loading acts on it. With nothing disabled at loading there is
    // nothing to restore at closing, so neither call may occur.
    save(QStringLiteral("DisableAutoPlay"), QStringLiteral("False"));
    fake.drives = {Drive(QStringLiteral("/dev/sr0"))};
    auto w = open();
    w->close();
    EXPECT_EQ(fake.count(QStringLiteral("DisableMcn")) + fake.count(QStringLiteral("EnableMcn")), 0);
}

TEST_F(OmbrellWindow, ClosingIsRefusedDuringACheck)
{
    FakeDrive d = Drive(QStringLiteral("/dev/sr0"));
    fake.drives = {d};
    auto w = open();
    w->show();
    // Activates while the drive is still in order, which selects it. The error set afterwards then
    // meets only the check that is called directly below.
    w->Form_Activate();
    // Starts as true so that the test also fails if the message never comes and close() is never
    // tried.
    bool closedDuringCheck = true;
    // The check lets events run through its message; the desktop's close request arrives then.
    ui.ui.answers = {vbOK};
    // This error leads to the "Please wait for drive" message, which gives the close request its
    // moment in the middle of the check.
    fake.drives[0].blankError = int32_t(0xC0AA0205);
    // Tries to close the window from inside the message box, while RefreshMediaStatus() is still
    // on the stack, notes whether that was accepted, and then answers as the scripted service
    // does.
    struct CloseOnMessage : ScriptedUiServices {
        frmOmbrell* w = nullptr;
        bool* result = nullptr;
        int32_t MsgBox(const QString& p, int32_t s, const QString& t, const QString& f, int32_t c) override
        {
            *result = w->close();
            return ScriptedUiServices::MsgBox(p, s, t, f, c);
        }
    } closer;
    closer.w = w.get();
    closer.result = &closedDuringCheck;
    // Takes the place of the fixture's service for this one check. It must be swapped back before
    // the function ends, because closer is a local and is destroyed before the window.
    SetUi(&closer);
    RecorderPtr r;
    // The last argument has to be false: a quiet check shows no message, and the close request
    // would never be made.
    w->RefreshMediaStatus(r, w->m.mobjWriter, false, false);
    SetUi(&ui.ui);
    EXPECT_FALSE(closedDuringCheck);
    EXPECT_TRUE(w->isVisible());
    // The refusal lasts only as long as the check; once it has returned, the same request
    // succeeds.
    EXPECT_TRUE(w->close());
}

TEST_F(OmbrellWindow, HelpOpensTopic2090)
{
    RecordingShellLauncher launcher;
    filetool::SetShellLauncher(&launcher);
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("help"));
    // Both pages exist, so opening 2090.html shows that the topic was chosen and not the index.
    // The files may be empty, as the launcher only records what it is asked to open.
    for (const char* page : {"index.html", "2090.html"}) {
        QFile f(dir.filePath(QStringLiteral("help/") + QString::fromLatin1(page)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    auto w = open();
    EXPECT_TRUE(w->m.msHelpFile.endsWith(QStringLiteral("/tessaly.chm")));
    // The pages are looked up in the "help" folder beside this path. The .chm itself is never
    // created here, so its presence is not required.
    w->m.msHelpFile = dir.filePath(QStringLiteral("tessaly.chm"));
    QTest::mouseClick(w->cmdHelp, Qt::LeftButton);
    // The launcher is a local, so it is unhooked before the assertions below, which may leave the
    // function early.
    filetool::SetShellLauncher(nullptr);
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(launcher.opened[0].endsWith(QStringLiteral("/help/2090.html")));
    EXPECT_TRUE(ui.ui.shown.empty());
}

// The check, each row quiet and with messages.
TEST_F(OmbrellWindow, UpdateMediaStatusTable)
{
    const QString tag = QStringLiteral("[/dev/sr0]");
    // Follows only the messages for a missing and for an upside-down disc.
    const QString compat = QStringLiteral(
        "\r\n\r\nIf media is already properly inserted, then it might not be compatible with your drive.");
    struct Row {
        const char* name;
        // Runs after the window has opened and a valid drive and label are set, so each row spoils
        // exactly one condition for the check and not for loading.
        std::function<void(burning::FakeBurningService&, frmOmbrell&)> setup;
        // Passed on as the third argument of the check. The rows on the volume label and on write
        // protection ask for the full check.
        bool full;
        QString status;
        QString message;
        // Ejects expected when messages are on; a quiet check must not open the tray in any row.
        int ejects;
        bool result;
    };
    // Looks the drive up at the time of the call, because fake.drives is replaced for each run and
    // an earlier reference would dangle.
    const auto drive = [](burning::FakeBurningService& f) -> FakeDrive& { return f.drives[0]; };
    // Builds a row for one write-protection value; all of these refuse the disc and eject it once.
    // v is captured by value because the stored lambda outlives this call.
    const auto protect = [&](int32_t v, const char* status, const QString& message) {
        return Row{"protect", [v, drive](auto& f, auto&) { drive(f).writeProtect = v; },
                   true,      QString::fromUtf8(status),
                   message,   1,
                   false};
    };
    // The order of the tests shows where a row meets two conditions: protection value 6 is 2 + 4,
    // and the message of 2, "Write-Protected", wins over that of 4. Rows that expect "Estimated
    // Disc Usage" fail without a status of their own.
    const std::vector<Row> rows = {
        {"no entry", [](auto&, frmOmbrell& w) { w.cmbRecorders->setCurrentIndex(-1); }, false,
         QStringLiteral("Estimated Disc Usage"), QStringLiteral("Please select a drive."), 0, false},
        {"blank label", [](auto&, frmOmbrell& w) { w.txtVolumeName->setText(QStringLiteral("   ")); }, true,
         QStringLiteral("Estimated Disc Usage"), QStringLiteral("Please enter a Volume Label."), 0, false},
        {"label cleaned to nothing", [](auto&, frmOmbrell& w) { w.txtVolumeName->setText(QStringLiteral("ÉÈ/ÖÄ.ß")); },
         true, QStringLiteral("Estimated Disc Usage"), QStringLiteral("Please enter a Volume Label."), 0, false},
        {"environment", [](auto& f, auto&) { f.supportedEnvironment = false; }, false,
         QStringLiteral("Estimated Disc Usage"), kNoDrives + QLatin1Char('.'), 0, false},
        {"busy", [drive](auto& f, auto&) { drive(f).initError = int32_t(0x80070015); }, false,
         QStringLiteral("Drive In Use or Not Ready - Try Again Later"),
         QStringLiteral("The [/dev/sr0] drive is in use by another process or is not ready. Try again later."), 0,
         false},
        {"init other", [drive](auto& f, auto&) { drive(f).initError = int32_t(0x80004005); }, false,
         QStringLiteral("Drive In Use or Not Ready - Try Again Later"),
         QStringLiteral("The [/dev/sr0] drive could not be accessed. Try again later. (Check that the drive is "
                        "connected and that your user account may use it.)"),
         0, false},
        {"recorder", [drive](auto& f, auto&) { drive(f).recorderSupported = false; }, false,
         QStringLiteral("Drive not Supported - Please Select a Different Drive"),
         QStringLiteral("The selected drive '/dev/sr0 FAKE WRITER' is not supported by the disc-burning service."), 0,
         false},
        {"no media", [drive](auto& f, auto&) { drive(f).blankError = int32_t(0xC0AA0202); }, false,
         QStringLiteral("Insert Disc then Click Update"),
         QStringLiteral("Please insert a disc in drive ") + tag + "." + compat, 1, false},
        {"upside down", [drive](auto& f, auto&) { drive(f).blankError = int32_t(0xC0AA0204); }, false,
         QStringLiteral("Check Disc for Proper Insertion then Click Update"),
         QStringLiteral("The media in drive ") + tag + " may be upside down." + compat, 1, false},
        {"becoming ready", [drive](auto& f, auto&) { drive(f).blankError = int32_t(0xC0AA0205); }, false,
         QStringLiteral("Wait Until Drive is Ready then Click Update"),
         QStringLiteral("Please wait for drive ") + tag + " to become ready.", 0, false},
        {"other blank", [drive](auto& f, auto&) { drive(f).blankError = int32_t(0xC0AA0210); }, false,
         QStringLiteral("Click Upate for More Information"),
         QStringLiteral("The ") + tag + " drive is not ready.\r\n\r\n" + ImapiErrorText(int32_t(0xC0AA0210)), 0, false},
        {"written", [drive](auto& f, auto&) { drive(f).blank = false; }, false,
         QStringLiteral("Disc is not Blank - Insert Blank then Click Update"),
         QStringLiteral("Disc is already written. Please insert a blank disc in drive ") + tag + ".", 1, false},
        {"rewritable holds data",
         [drive](auto& f, auto&) {
             // Differs from the "written" row in being overwritable: the disc holds data and still
             // passes, with the status saying so instead of a refusal.
             drive(f).blank = false;
             drive(f).overwritable = true;
             drive(f).mediaType = 7;
         },
         false, QStringLiteral("Current Media: DVD+RW (Holds Data)"), QString(), 0, true},
        protect(1, "Click Upate for More Information",
                "Power to drive " + tag + " needs to be cycled before disc writes will be allowed."),
        protect(2, "Current Disc is Write-Protected", "The media in drive " + tag + " is Write-Protected."),
        protect(4, "Click Upate for More Information",
                "Drive " + tag + " is not allowing writes for media-specific reasons."),
        protect(8, "Current Disc is Software Write-Protected",
                "The media in drive " + tag + " is software Write-Protected."),
        protect(16, "Current Disc is Software Write-Protected",
                "The media in drive " + tag + " is software Write-Protected."),
        protect(0x4000, "Current Disc is Read-Only", "The media in drive " + tag + " is Read-Only."),
        protect(6, "Current Disc is Write-Protected", "The media in drive " + tag + " is Write-Protected."),
        {"protect read", [drive](auto& f, auto&) { drive(f).protectError = int32_t(0xC0AA0210); }, true,
         QStringLiteral("Estimated Disc Usage"),
         QStringLiteral("Error testing media for write-protection. Check media for compatibility with drive, and make "
                        "sure drive door is closed.\r\n\r\n") +
             ImapiErrorText(int32_t(0xC0AA0210)),
         0, false},
        {"unsupported media", [drive](auto& f, auto&) { drive(f).mediaSupported = false; }, false,
         QStringLiteral("Current Media is not Supported"),
         QStringLiteral("The media in ") + tag + " drive is not supported.", 1, false},
        {"pass", [](auto&, auto&) {}, true, QStringLiteral("Current Media: DVD+R"), QString(), 0, true},
        {"pass, type unreadable", [drive](auto& f, auto&) { drive(f).mediaTypeError = int32_t(0xC0AA0210); }, false,
         QStringLiteral("Current Media: Unknown"), QString(), 0, true},
    };
    for (const Row& r : rows) {
        // Each row runs twice. Result and status must be the same both times; only messages and
        // ejects depend on quiet.
        for (bool quiet : {true, false}) {
            SCOPED_TRACE(std::string(r.name) + (quiet ? " quiet" : " with messages"));
            // The "environment" row switches this off and the fixture is shared, so it is restored
            // along with a fresh drive before each window opens.
            fake.supportedEnvironment = true;
            fake.drives = {Drive(QStringLiteral("/dev/sr0"))};
            auto w = open();
            w->cmbRecorders->setCurrentIndex(0);
            w->txtVolumeName->setText(QStringLiteral("LABEL"));
            r.setup(fake, *w);
            // Cleared after the setup, so that neither loading nor selecting the drive adds to the
            // eject count.
            fake.calls.clear();
            ui.ui.shown.clear();
            const int gauge = w->GaugeCalls();
            RecorderPtr recorder;
            const bool result = w->RefreshMediaStatus(recorder, w->m.mobjWriter, r.full, quiet);
            EXPECT_EQ(result, r.result);
            EXPECT_EQ(w->lblMediaStatus->text(), r.status);
            // The check has to leave title, window and Burn button usable on every way out,
            // including the early refusals.
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Tessaly Ombrell"));
            EXPECT_TRUE(w->isEnabled());
            EXPECT_TRUE(w->cmdBurn->isEnabled());
            EXPECT_EQ(fake.count(QStringLiteral("EjectMedia")), quiet ? 0 : r.ejects);
            // A passed check draws the gauge exactly once; a failed one leaves it alone.
            EXPECT_EQ(w->GaugeCalls() - gauge, r.result ? 1 : 0);
            if (r.result) {
                // The fake medium's 2295104 free sectors of 2048 bytes make 4482.625 MB.
                EXPECT_NEAR(w->m.mdDiscCapacityMB, 2295104 * 2048.0 / 1048576.0, 1e-6);
            }
            if (quiet || r.message.isEmpty()) {
                EXPECT_TRUE(ui.ui.shown.empty());
            } else {
                ASSERT_EQ(ui.ui.shown.size(), 1u);
                EXPECT_EQ(ui.ui.shown[0].prompt, r.message);
                EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Tessaly Ombrell"));
                EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
            }
            // The pointer must be back to normal as well, whichever way the check ended.
            EXPECT_EQ(Ui().MousePointer(), vbDefault);
        }
    }
}

// An image file's address holds blanks: the messages name it whole.
TEST_F(OmbrellWindow, MessagesNameAnImageFilesAddressWhole)
{
    // Cut at its first blank, as a device entry's first word would be, this address would lose
    // everything after "My".
    const QString address = QStringLiteral("stdio:/home/ann/My Discs/trip 2026.iso");
    const QString tag = QStringLiteral("[") + address + QStringLiteral("]");
    struct Row {
        const char* name;
        std::function<void(FakeDrive&)> setup;
        QString message;
    };
    const Row rows[] = {
        {"busy", [](FakeDrive& d) { d.initError = int32_t(0x80070015); },
         QStringLiteral("The ") + tag +
             QStringLiteral(" drive is in use by another process or is not ready. Try "
                            "again later.")},
        {"written", [](FakeDrive& d) { d.blank = false; },
         QStringLiteral("Disc is already written. Please insert a blank disc in drive ") + tag + QLatin1Char('.')},
        {"upside down", [](FakeDrive& d) { d.blankError = int32_t(0xC0AA0204); },
         QStringLiteral("The media in drive ") + tag +
             QStringLiteral(" may be upside down.\r\n\r\nIf media is already properly inserted, then it might not "
                            "be compatible with your drive.")},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fake.drives = {Drive(address)};
        auto w = open();
        ASSERT_EQ(w->cmbRecorders->count(), 1);
        w->cmbRecorders->setCurrentIndex(0);
        w->txtVolumeName->setText(QStringLiteral("LABEL"));
        // The fault is added once the window has listed the drive; a busy drive present at loading
        // would not be in the list at all.
        r.setup(fake.drives[0]);
        ui.ui.shown.clear();
        RecorderPtr recorder;
        EXPECT_FALSE(w->RefreshMediaStatus(recorder, w->m.mobjWriter, true, false));
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt, r.message);
    }
}

TEST_F(OmbrellWindow, CanLoadMediaFollowsTheDrive)
{
    FakeDrive d = Drive(QStringLiteral("/dev/sr0"));
    d.canLoadMedia = false;
    // For a drive that can eject, this error makes a check with messages eject once, as the "no
    // media" row shows, so the count of 0 below is due to canLoadMedia.
    d.blankError = int32_t(0xC0AA0202);
    fake.drives = {d};
    auto w = open();
    w->Form_Activate();
    EXPECT_FALSE(w->m.mbCanLoadMedia);
    // Ejecting when done makes no sense for such a drive, so the option is greyed out after
    // activation.
    EXPECT_FALSE(w->chkEjectWhenDone->isEnabled());
    RecorderPtr r;
    w->RefreshMediaStatus(r, w->m.mobjWriter, false, false);
    EXPECT_EQ(fake.count(QStringLiteral("EjectMedia")), 0); // a drive that cannot eject is not asked to
}

TEST_F(OmbrellWindow, ShowSupportedMedia)
{
    FakeDrive d = Drive(QStringLiteral("/dev/sr0"));
    // Eight profiles give only four names: some stand for no writable medium, and a name is listed
    // once even if several profiles lead to it. The second drive's three profiles give no name at
    // all.
    d.profiles = {0x08, 0x10, 0x1B, 0x13, 0x14, 0x41, 0x42, 0x09};
    FakeDrive ro = Drive(QStringLiteral("/dev/sr1"));
    ro.profiles = {0x08, 0x10, 0x40};
    fake.drives = {d, ro};
    auto w = open();
    const QString head = QStringLiteral("The selected drive \"says\" it can burn the following media types: \r\n\r\n");
    // With drives listed but none selected, the button asks for a selection and does not fall back
    // to the first drive.
    w->cmbRecorders->setCurrentIndex(-1);
    QTest::mouseClick(w->cmdShowSupportedMedia, Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Please select a drive from the drive list."));
    w->cmbRecorders->setCurrentIndex(0);
    // The second press must give the same text as the first; a list kept between presses would
    // grow or repeat.
    for (int press = 0; press < 2; ++press) {
        ui.ui.shown.clear();
        QTest::mouseClick(w->cmdShowSupportedMedia, Qt::LeftButton);
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt, head + QStringLiteral("DVD+R, DVD-RW, BD-R, CD-R"));
        EXPECT_EQ(ui.ui.shown[0].style, vbInformation);
    }
    ui.ui.shown.clear();
    w->cmbRecorders->setCurrentIndex(1);
    QTest::mouseClick(w->cmdShowSupportedMedia, Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    // A drive without writable types still gets the heading, followed by nothing.
    EXPECT_EQ(ui.ui.shown[0].prompt, head);
}

TEST_F(OmbrellWindow, ShowSupportedMediaWithoutDrives)
{
    auto w = open();
    QTest::mouseClick(w->cmdShowSupportedMedia, Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("No supported drives were found. Try again later. (Check that the "
                                                    "drive is connected and that your user account may use it.)"));
    ui.ui.shown.clear();
    // The window stays open while the service changes, so the second click shows that the
    // environment is asked again each time and has its own message, apart from that of an empty
    // drive list.
    fake.supportedEnvironment = false;
    QTest::mouseClick(w->cmdShowSupportedMedia, Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, kNoDrives + QLatin1Char('.'));
}

TEST_F(OmbrellWindow, OpenFolderOfAMissingFolder)
{
    auto w = open();
    // A folder that does not exist ends in one message that names the path, under this function's
    // own title.
    w->OpenFolder(QStringLiteral("/no/such/folder"), 0, false);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Folder not found. \r\n\r\n/no/such/folder"));
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Open Folder"));
}

// Tab and Shift+Tab go round every control of the window and back, the volume label
// box included.
TEST_F(OmbrellWindow, TabAndShiftTabGoRoundEveryControl)
{
    fake.drives = {Drive(QStringLiteral("/dev/sr0"))};
    auto w = open();
    w->show();
    // The ring is walked in the narrow and in the wide layout. The first pass needs no click,
    // since the properties are hidden by default.
    for (bool properties : {false, true}) {
        SCOPED_TRACE(properties);
        if (w->chkProjectProperties->isChecked() != properties)
            QTest::mouseClick(w->chkProjectProperties, Qt::LeftButton);
        const std::vector<QWidget*> stops = windowcheck::TabStops(w.get());
        // Checked by name, because a ring that left the volume label box out could still close
        // without a fault.
        EXPECT_NE(std::find(stops.begin(), stops.end(), w->txtVolumeName), stops.end());
        const QStringList faults = windowcheck::TabRingFaults(w.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
    w->close();
}
