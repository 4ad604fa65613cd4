// The commands of the disc writer's window: choosing a project, the Options menu,
// the About box, the home-page button and the checks the Burn button makes.
#include "app/controls/BuddyBox.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/frmOmbrellAbout.h"
#include "discwriter/modOmbrell.h"
#include "discwriter/modSleepInhibitor.h"
#include "discwriter/tests/fixture_project.h"
#include "platform/burning/FakeBurning.h"
#include "platform/core/UiServices.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The chooser as the window sees it: answers as told, remembers what it was given.
struct FakeChooser : abiProjectDialog {
    // The result ShowForm returns. It also decides which path ProjectFullPath hands back, so a
    // test sets it before the window opens its chooser.
    bool answer = false;
    QString chosen;
    QString givenPath, givenFolder, givenTitle;
    int16_t givenMode = 0;
    bool spelling = true;
    // The window drops its chooser when done with it: what it was given is kept here.
    FakeChooser* report = nullptr;
    ~FakeChooser() override
    {
        // The copy takes the report pointer along with the rest, which would leave the receiving
        // object pointing at itself. The pointer is therefore cleared there, and that object later
        // dies without reporting.
        if (report) {
            *report = *this;
            report->report = nullptr;
        }
    }
    // Declaring the copy constructor suppresses the implicit default one, so it has to be asked
    // for. The assignment is what the destructor and the fixture's factory use.
    FakeChooser() = default;
    FakeChooser(const FakeChooser&) = default;
    FakeChooser& operator=(const FakeChooser&) = default;
    void setProjectFullPath(const QString& s) override { givenPath = s; }
    void setProjectsFolder(const QString& s) override { givenFolder = s; }
    void setSpellingAvail(bool b) override { spelling = b; }
    void setProject(std::shared_ptr<clsProject>) override {}
    bool ShowForm(QWidget*, int16_t mode, const QString& title) override
    {
        givenMode = mode;
        givenTitle = title;
        return answer;
    }
    // A refused dialog gives back the path it was handed, so a cancel looks like no change of
    // project.
    QString ProjectFullPath() const override { return answer ? chosen : givenPath; }
    std::shared_ptr<clsProject> Project() const override { return nullptr; }
    QString ProjectFullPathOld() const override { return {}; }
    QString ProjectNameOld() const override { return {}; }
};

class OmbrellCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        App().setHostAppTitle(QStringLiteral("Tessaly"));
        // The default locale belongs to the whole process, so TearDown puts the system's back. The
        // tests compare whole texts with decimal points, such as 4.883GB.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        burning::FakeDrive d;
        d.id = QStringLiteral("/dev/sr0");
        // The drive has to be listed before open(), which builds the window and ends by selecting
        // entry 0 of the recorder box.
        fake.drives = {d};
        open();
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    void open()
    {
        w = std::make_unique<frmOmbrell>();
        w->setSleepInhibitor(&inhibitor);
        // Stopped so that its ticks cannot interfere while a test runs the event loop.
        w->tmrUpdateButton->stop();
        // Runs each time the window asks for a chooser and copies the settings of that moment, so
        // a test can change them between two openings.
        w->setProjectChooserFactory([this](frmOmbrell&) {
            auto c = std::make_unique<FakeChooser>();
            *c = chooser;
            // Set after the assignment above, which would otherwise overwrite it with the
            // template's null pointer.
            c->report = &seen;
            // A null pointer means that no chooser was ever asked for. The values behind it are
            // filled in only when the window destroys its chooser.
            last = &seen;
            return std::unique_ptr<abiProjectDialog>(std::move(c));
        });
        w->cmbRecorders->setCurrentIndex(0);
    }
    QString project(const QString& name, qint64 bytes = 4096)
    {
        return ombrelltest::WriteBuiltProject(dir.path(), name, bytes, 0);
    }
    QTemporaryDir dir;
    ScopedScriptedUi ui;
    burning::ScopedFakeBurning scoped;
    burning::FakeBurningService& fake = scoped.fake;
    FakeSleepInhibitor inhibitor;
    FakeChooser chooser;
    FakeChooser seen;
    FakeChooser* last = nullptr;
    std::unique_ptr<frmOmbrell> w;
};

} // namespace

TEST_F(OmbrellCommands, SelectProjectThroughTheChooser)
{
    const QString rome = project(QStringLiteral("Rome"));
    w->show();
    // A click on the box's text does nothing; on its button it opens the chooser.
    const int inset = w->bubSelectedProject->BorderInset();
    // The rectangles of the box are counted from inside its border, so the inset is added to get a
    // point for the mouse. With an inset of 2 and a button from 100 to 116, the click lands at 2 +
    // 108 = 110.
    const RECT text = w->bubSelectedProject->TextRect();
    QTest::mouseClick(w->bubSelectedProject, Qt::LeftButton, {}, QPoint(text.Left + inset + 2, text.Top + inset + 2));
    EXPECT_EQ(last, nullptr);

    chooser.answer = false;
    const RECT button = w->bubSelectedProject->ButtonRect();
    const QPoint onButton(inset + (button.Left + button.Right) / 2, inset + (button.Top + button.Bottom) / 2);
    QTest::mouseClick(w->bubSelectedProject, Qt::LeftButton, {}, onButton);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->givenMode, 5);
    EXPECT_EQ(last->givenTitle, QStringLiteral("Tessaly"));
    EXPECT_EQ(last->givenFolder, w->m.msProjectsFolder);
    EXPECT_FALSE(last->spelling);
    // The refused dialog must leave the window with no project.
    EXPECT_TRUE(w->m.msProjectFullPath.isEmpty());
    EXPECT_TRUE(w->txtProjectName->text().isEmpty());

    // Chosen, twice the same: the summary is read again and the quiet check runs.
    chooser.answer = true;
    chooser.chosen = rome;
    for (int i = 0; i < 2; ++i) {
        // Emptied, along with the call log, so that the checks below can pass only if this round
        // fills them again, also in the second round, where the path does not change.
        w->txtProjectName->clear();
        fake.calls.clear();
        const int gauges = w->GaugeCalls();
        w->SelectProject();
        EXPECT_EQ(w->m.msProjectFullPath, rome);
        EXPECT_EQ(w->txtProjectName->text(), QStringLiteral("Rome"));
        EXPECT_EQ(w->bubSelectedProject->Text(), QStringLiteral("Rome"));
        EXPECT_GT(fake.count(QStringLiteral("InitializeDiscRecorder")), 0);
        EXPECT_GT(w->GaugeCalls(), gauges);
        EXPECT_TRUE(ui.ui.shown.empty());
    }
    // Comes from the second round: the window hands the chooser the project already selected. In
    // the first round there was none yet.
    EXPECT_EQ(last->givenPath, rome);
}

TEST_F(OmbrellCommands, OptionsMenu)
{
    EXPECT_EQ(w->mnuOptionsAbout->text(), QStringLiteral("&About"));
    // Sent by hand, because the full caption is put in only when the menu is about to open and no
    // menu is popped up here.
    emit w->mnuOptions->aboutToShow();
    EXPECT_EQ(w->mnuOptionsAbout->text(), QStringLiteral("&About Ombrell..."));

    const QString rome = project(QStringLiteral("Rome"));
    // Starts from a known option, so the first volume name does not depend on an earlier choice.
    w->CheckMenuOption(w->mnuOptionsOpts, 0);
    w->m.msProjectFullPath = rome;
    w->ShowProjectSummary(rome);
    EXPECT_EQ(w->txtVolumeName->text(), QStringLiteral("ROME"));
    w->mnuOptionsOpts[2]->trigger();
    for (size_t i = 0; i < w->mnuOptionsOpts.size(); ++i)
        EXPECT_EQ(w->mnuOptionsOpts[i]->isChecked(), i == 2) << i;
    EXPECT_EQ(w->txtVolumeName->text(), QStringLiteral("ROME")); // only the next summary changes it
    w->ShowProjectSummary(rome);
    EXPECT_EQ(w->txtVolumeName->text(), QStringLiteral("ANA_MLLER"));
}

TEST_F(OmbrellCommands, AboutBox)
{
    QTemporaryDir bin;
    const QString marker = bin.filePath(QStringLiteral("ran"));
    const QString stub = bin.filePath(QStringLiteral("hardinfo"));
    ombrelltest::WriteFile(stub, QStringLiteral("#!/bin/sh\ntouch '%1'\n").arg(marker).toUtf8());
    // Without the execute permission the stub could not be started as a program.
    QFile::setPermissions(stub, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // The stub's folder comes first, so a lookup by name finds it before an installed program. The
    // system folders stay because the script needs touch.
    qputenv("PATH", bin.path().toUtf8() + ":/usr/bin:/bin");

    bool seen = false;
    // Queued before the trigger below, which does not return until the modal box closes; the
    // checks run inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* about = qobject_cast<frmOmbrellAbout*>(QApplication::activeModalWidget());
        if (!about)
            return;
        seen = true;
        EXPECT_EQ(about->windowTitle(), QStringLiteral("About Tessaly Ombrell"));
        EXPECT_TRUE(about->lblVersion->text().startsWith(QLatin1Char('v')));
        EXPECT_EQ(about->lblVersion->text().count(QLatin1Char('.')), 2);
        EXPECT_TRUE(about->lblCopyright->text().startsWith(QStringLiteral("Copyright")));
        EXPECT_FALSE(about->lblMaker->text().isEmpty());
        for (QLabel* t : about->lblTitle) {
            EXPECT_EQ(t->text(), QStringLiteral("Tessaly Ombrell"));
            EXPECT_EQ(t->font().families().value(0), QStringLiteral("Comic Sans MS"));
            EXPECT_EQ(t->font().families().value(1), QStringLiteral("Comic Neue"));
        }
        // A twip is 1/1440 inch, so at 96 dots per inch a pixel is 15 twips and 25 / 15 = 1.67
        // rounds to 2.
        EXPECT_EQ(about->lblTitle[0]->pos() - about->lblTitle[1]->pos(), QPoint(2, 2)); // 25 twips
        EXPECT_EQ(about->shpBorder->geometry(), about->rect());
        // Clicked before OK, which ends the box.
        QTest::mouseClick(about->cmdSysInfo, Qt::LeftButton);
        QTest::mouseClick(about->cmdOK, Qt::LeftButton);
    });
    w->mnuOptionsAbout->trigger();
    // Catches the case where the queued checks found no About box and returned early.
    EXPECT_TRUE(seen);
    // The stub runs as a separate process, so its marker is awaited for up to 100 × 50 ms, five
    // seconds.
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i)
        QTest::qWait(50);
    EXPECT_TRUE(QFile::exists(marker));
    qputenv("PATH", oldPath);
}

TEST_F(OmbrellCommands, HomePageNotBuilt)
{
    w->m.msHomePageFullPath = dir.filePath(QStringLiteral("nowhere/index.html"));
    w->cmdDisplayHomePage_Click();
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt,
              QStringLiteral("Project Home-Page file not found.\r\n\r\nThe project is probably not built."));
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Tessaly Ombrell"));
}

// Takes one window through four refusals and then a burn. State carries over from step to step, so
// the shown messages are cleared before each new click and every step expects its own single
// message.
TEST_F(OmbrellCommands, BurnPreconditions)
{
    w->show();
    QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Please select the project you want to burn to disc."));

    // The WebRoot folder gone.
    const QString gone = project(QStringLiteral("Gone"));
    const QString webRoot = dir.filePath(QStringLiteral("Gone/WebRoot/"));
    QDir(webRoot).removeRecursively();
    w->m.msProjectFullPath = gone;
    ui.ui.shown.clear();
    QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Cannot burn the selected project to disc. The project's WebRoot "
                                                    "(output) folder is missing.\r\n\r\n") +
                                         webRoot + QStringLiteral("\r\n\r\n(Somebody moved or deleted the folder.)"));

    // Never built: the folder is there, the site is not. Nothing is burned.
    const QString unbuilt = project(QStringLiteral("Unbuilt"));
    const QString homePage = dir.filePath(QStringLiteral("Unbuilt/WebRoot/index.html"));
    ASSERT_TRUE(QFile::remove(homePage));
    w->m.msProjectFullPath = unbuilt;
    // The path was set directly, without the summary that fills in the volume name, so the name is
    // typed in here.
    w->txtVolumeName->setText(QStringLiteral("UNBUILT"));
    ui.ui.shown.clear();
    fake.calls.clear();
    QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt,
              QStringLiteral("The project \"Unbuilt\" has not been built: its site has no home "
                             "page.\r\n\r\n") +
                  homePage + QStringLiteral("\r\n\r\nPlease build the project in Tessaly first, then burn it."));
    EXPECT_EQ(fake.count(QStringLiteral("AddTree")), 0);
    EXPECT_EQ(fake.count(QStringLiteral("Write")), 0);

    // Larger than the disc: both sizes and the difference with their units.
    const QString rome = project(QStringLiteral("Rome"));
    w->m.msProjectFullPath = rome;
    w->txtVolumeName->setText(QStringLiteral("ROME"));
    // Only the figure is raised; the files stay small. 5000 / 1024 gives 4.883GB, the disc holds
    // 4482.625MB or 4.378GB, and the difference is 517.375MB.
    w->m.mdProjectSizeMB = 5000;
    ui.ui.shown.clear();
    fake.calls.clear();
    QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt,
              QStringLiteral("The project size 4.883GB exceeds the disc capacity 4.378GB by 517.375MB. Please use a "
                             "higher capacity disc or reduce the project size."));
    EXPECT_EQ(fake.count(QStringLiteral("AddTree")), 0);
    EXPECT_EQ(w->lblMediaGaugeLowValue->text(), QStringLiteral("0GB"));

    // Exactly as large: the burn starts and ends with the window usable.
    w->m.mdProjectSizeMB = 2295104 * 0.001953125;
    ui.ui.shown.clear();
    QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    EXPECT_TRUE(ui.ui.shown.empty());
    // The site is added as the folder the burn checked and holds.
    EXPECT_EQ(fake.count(QStringLiteral("AddTree /proc/self/fd/")), 1);
    // The call log was last cleared before the refused click, which added no tree, so the single
    // write belongs to this burn. It is read right after the click, so the burn must have finished
    // by then.
    EXPECT_EQ(fake.count(QStringLiteral("Write")), 1);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(inhibitor.held);
    // One acquisition over all five clicks: the refused ones never took the inhibitor, and the
    // burn released it again.
    EXPECT_EQ(inhibitor.acquired, 1);
}
