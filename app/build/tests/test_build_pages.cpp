// The Build page (its eleven marks, the changed and switched-off states, the output
// commands by what exists on disc, the disc writer) and the Build Options page.
#include "app/build/ctlGenerate.h"
#include "app/build/ctlGenerateOptions.h"
#include "app/controls/BuddyBox.h"
#include "app/shell/modLaunch.h"
#include "controls/misc/ToggleButton.h"
#include "fixture_build.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Each check box and the model flag it keeps.
struct Mark {
    // The number of the box, counted from 1, which is also its index in the page's Check1.
    int check;
    std::function<bool(clsProject&)> get;
    std::function<void(clsProject&, bool)> set;
};

// Lists the eleven outputs in the order of their boxes; the position in the list decides the
// number. A new output must be inserted where its box stands, or every later mark is tested
// against the wrong box.
std::vector<Mark> marks()
{
    // The 0 is a placeholder until the loop at the end numbers the marks. The lambdas copy i, so
    // they stay valid after this function returns.
    auto size = [](int i) {
        return Mark{0, [i](clsProject& p) { return p.clsImageSizes()->Item(i)->Generate(); },
                    [i](clsProject& p, bool b) { p.clsImageSizes()->Item(i)->setGenerate(b); }};
    };
    auto gallery = [](const char* key) {
        const QString k = QString::fromLatin1(key);
        return Mark{0, [k](clsProject& p) { return p.clsGalleries()->Item(k)->Generate(); },
                    [k](clsProject& p, bool b) { p.clsGalleries()->Item(k)->setGenerate(b); }};
    };
    std::vector<Mark> m = {
        size(1),
        size(2),
        size(3),
        size(4),
        {0, [](clsProject& p) { return p.clsSlideShow()->Generate(); },
         [](clsProject& p, bool b) { p.clsSlideShow()->setGenerate(b); }},
        {0, [](clsProject& p) { return p.clsTripReport()->Generate(); },
         [](clsProject& p, bool b) { p.clsTripReport()->setGenerate(b); }},
        gallery("LR"),
        gallery("MR"),
        gallery("HR"),
        {0, [](clsProject& p) { return p.clsCatalog()->Generate(); },
         [](clsProject& p, bool b) { p.clsCatalog()->setGenerate(b); }},
        {0, [](clsProject& p) { return p.clsHomePage()->Generate(); },
         [](clsProject& p, bool b) { p.clsHomePage()->setGenerate(b); }},
    };
    // Index 0 becomes box 1. The LR gallery at index 6 becomes box 7, and the home page at index
    // 10 becomes box 11.
    for (size_t i = 0; i < m.size(); ++i)
        m[i].check = int(i) + 1;
    return m;
}

// Counts what the pages report through the connection and plays the part of the defaults menu:
// whatever menuChoice holds is handed back as the user's choice, with 0 for nothing chosen.
struct Listener : abiConnectionListener {
    int dataChanged = 0;
    int generate = 0;
    int32_t menuChoice = 0;
    void DataChanged() override { ++dataChanged; }
    void Generate() override { ++generate; }
    void ShowDefaultsMenu(int32_t, int32_t, int32_t& choice) override { choice = menuChoice; }
};

// Lets a test decide whether a disc service is there. It is registered by address, so each test
// sets the probe back to null before this object goes out of scope.
struct Probe : DiscRecorderProbe {
    bool available = true;
    bool RecorderServiceIsAvailable() override { return available; }
};

// Makes a small file, and its folder if needed, so that an output seems to have been built. A
// failed assertion leaves only this helper, not the calling test.
void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

TEST(BuildPage, EachMarkLoadsFromAndWritesToItsOwnOutput)
{
    BuildProjectFixture f(1);
    auto hub = clsConnection::Create();
    Listener l;
    auto sub = hub->Subscribe(&l);
    ctlGenerate page;
    page.setConnection(hub);
    for (const Mark& m : marks()) {
        SCOPED_TRACE(m.check);
        // Exactly one output is switched on, so a box wired to the wrong output shows up as a
        // wrong check in the loop below.
        for (const Mark& other : marks())
            other.set(*f.project, other.check == m.check);
        page.LoadData(f.project);
        for (int i = 1; i <= 11; ++i)
            EXPECT_EQ(page.CheckValue(i), i == m.check) << i;
        // A click changes nothing until the page is saved.
        page.Check1[size_t(m.check)]->setEnabled(true);
        // The box was loaded as checked, so this click clears it. The project must still say true
        // until SaveData, and after it all eleven flags must be false.
        ClickCheckBox(page.Check1[size_t(m.check)]);
        EXPECT_TRUE(m.get(*f.project));
        page.SaveData();
        for (const Mark& other : marks())
            EXPECT_FALSE(other.get(*f.project)) << other.check;
    }
    // One change for each of the eleven clicks; loading and saving must not report changes of
    // their own.
    EXPECT_EQ(l.dataChanged, 11);
    EXPECT_EQ(l.generate, 0);
    QTest::mouseClick(page.Command1, Qt::LeftButton);
    EXPECT_EQ(l.generate, 1);
}

TEST(BuildPage, ChangedMarksAndSwitchedOffOutputsFollowTheViews)
{
    BuildProjectFixture f(1);
    // With neither its output nor its template in use, the slide show counts as switched off: box
    // 5 must be disabled and unchecked.
    f.project->clsSlideShow()->setGenerate(false);
    f.project->clsSlideShow()->setUseTemplate(false);
    for (const auto& s : *f.project->clsImageSizes())
        s->setImageIsDirty(false);
    f.project->clsHomePage()->setIsDirty(false);
    // The project index is the only output left changed among those set here, which is why box 10
    // carries a star in all the checks that follow.
    f.project->clsCatalog()->setImageIsDirty(true);
    auto hub = clsConnection::Create();
    Listener l;
    auto sub = hub->Subscribe(&l);
    ctlGenerate page;
    page.setConnection(hub);
    page.LoadData(f.project);
    EXPECT_FALSE(page.Check1[5]->isEnabled());
    EXPECT_FALSE(page.CheckValue(5));
    EXPECT_EQ(page.CheckCaption(10), QStringLiteral("Project Index *"));
    // The caption of an unchanged output ends in a blank, and the star comes after it, so the
    // exact text matters here.
    EXPECT_EQ(page.CheckCaption(3), QStringLiteral("Re-Build Medium Images "));
    EXPECT_EQ(l.dataChanged, 0);

    struct {
        // The view numbers do not run like the box numbers. Views 1 to 3 stand for boxes 4 to 2,
        // and views 6 to 8 for boxes 9 to 7, both in reverse.
        int32_t view;
        int check; // the box whose caption gets "*", 0 none
    } changed[] = {{1, 4}, {2, 3}, {3, 2}, {4, 5}, {5, 6}, {6, 9}, {7, 8}, {8, 7}, {9, 10}, {10, 11}, {0, 0}, {11, 0}};
    for (const auto& c : changed) {
        // Loading again drops the star of the previous round, so each view is tested alone. Views
        // 0 and 11 lie outside the table and must add no star.
        page.LoadData(f.project);
        hub->ViewChanged(c.view);
        page.UpdateView();
        for (int i = 1; i <= 11; ++i)
            EXPECT_EQ(page.CheckCaption(i).endsWith(QLatin1Char('*')), i == c.check || i == 10)
                << "view " << c.view << " box " << i;
    }
    struct {
        int32_t view;
        int check;
    } switched[] = {{4, 5}, {5, 6}, {6, 9}, {7, 8}, {8, 7}, {9, 10}};
    // Only these six views can switch a box off. The page takes in the new state when UpdateView
    // is called, not when the hub sends it, so the box is checked before and after that call.
    for (const auto& c : switched) {
        hub->ViewEnabled(c.view, false);
        page.UpdateView();
        EXPECT_FALSE(page.Check1[size_t(c.check)]->isEnabled()) << c.view;
        hub->ViewEnabled(c.view, true);
        EXPECT_FALSE(page.Check1[size_t(c.check)]->isEnabled()) << "follows at the next UpdateView";
        page.UpdateView();
        EXPECT_TRUE(page.Check1[size_t(c.check)]->isEnabled()) << c.view;
    }
    // Views of the home page and an image size, and numbers that belong to no view, must leave the
    // four size boxes and the home page box enabled.
    for (int32_t view : {10, 0, 11, 1}) {
        hub->ViewEnabled(view, false);
        page.UpdateView();
        for (int i : {1, 2, 3, 4, 11})
            EXPECT_TRUE(page.Check1[size_t(i)]->isEnabled());
    }
}

TEST(BuildPage, ResetToDefaultsKeepsTheChangedMarks)
{
    BuildProjectFixture f(1);
    ctlGenerate page;
    page.LoadData(f.project);
    auto hub = clsConnection::Create();
    page.setConnection(hub);
    // The changed mark reaches the page through the hub alone; the project that was loaded is not
    // touched.
    hub->ViewChanged(6);
    auto fresh = std::make_shared<clsProject>();
    // Cleared first, so that the flag can be true afterwards only because SetDefaults carried the
    // page's mark over to the new project. View 6 is the high resolution gallery, box 9.
    fresh->clsGalleries()->Item(1)->setImageIsDirty(false);
    page.SetDefaults(fresh);
    EXPECT_TRUE(fresh->clsGalleries()->Item(1)->ImageIsDirty());
    EXPECT_EQ(page.CheckCaption(9), QStringLiteral("High Resolution Gallery *"));
}

TEST(BuildPage, TheOutputCommandsFollowWhatIsOnDisc)
{
    struct Case {
        const char* what;
        QStringList built; // "home", "show", "hr", "recovery"
        bool disc;
        // Whether the home page button, the two controls for other output and the disc button are
        // expected to be enabled.
        bool home, other, burn;
        // The display entries expected to be enabled, in the order of the menu, because the two
        // lists are compared item by item.
        QStringList menuOn;
    };
    // The home page alone enables only its own button. The disc button needs both the recovery
    // file and a disc service: the last case has the file but no service, so burning stays off
    // while the rest works.
    const std::vector<Case> cases = {
        {"never built", {}, true, false, false, false, {}},
        {"only the home page", {"home"}, true, true, false, false, {}},
        {"slide show and gallery HR",
         {"home", "show", "hr", "recovery"},
         true,
         true,
         true,
         true,
         {QStringLiteral("&Slideshow"), QStringLiteral("&High Resolution Gallery")}},
        {"built, but no disc service",
         {"home", "show", "recovery"},
         false,
         true,
         true,
         false,
         {QStringLiteral("&Slideshow")}},
    };
    // Used to pick the display entries out of the menu, which also holds other commands.
    const QStringList displays = {QStringLiteral("&Slideshow"),
                                  QStringLiteral("&Trip Report"),
                                  QStringLiteral("&High Resolution Gallery"),
                                  QStringLiteral("&Medium Resolution Gallery"),
                                  QStringLiteral("&Low Resolution Gallery"),
                                  QStringLiteral("&Project Index")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildProjectFixture f(1);
        Probe probe;
        probe.available = c.disc;
        // The probe and the files below must be in place before LoadData, so that the page finds
        // the state of this case when it loads.
        SetDiscRecorderProbe(&probe);
        clsProject& p = *f.project;
        if (c.built.contains(QStringLiteral("home")))
            touch(p.clsHomePage()->OutFullPath());
        if (c.built.contains(QStringLiteral("show")))
            touch(p.clsSlideShow()->OutFNamePage1());
        if (c.built.contains(QStringLiteral("hr")))
            touch(p.clsGalleries()->Item(QStringLiteral("HR"))->OutFNamePage1());
        if (c.built.contains(QStringLiteral("recovery")))
            touch(p.OutProjectRecoveryFileFullPath());
        ctlGenerate page;
        page.LoadData(f.project);
        page.show();
        EXPECT_EQ(page.cmdDisplayHomePage->isEnabled(), c.home);
        EXPECT_EQ(page.optDropMenus->isEnabled(), c.other);
        EXPECT_EQ(page.cmdDisplayOtherFormats->isEnabled(), c.other);
        EXPECT_EQ(page.cmdOpenOmbrell->isEnabled(), c.burn);
        EXPECT_TRUE(page.cmdOpenWebRootFolder->isEnabled());
        // The menu is opened only where its button is expected to work.
        if (c.other) {
            QStringList on;
            bool foldersOn = true;
            // The entries are read at the moment the menu is shown. Reading them earlier could
            // miss states that are set only when it opens.
            page.setMenuShownHook([&](QMenu* menu) {
                for (QAction* a : menu->actions())
                    if (displays.contains(a->text()) && a->isEnabled())
                        on << a->text();
                for (QAction* a : page.mnuOpenImagesFolderItem)
                    foldersOn = foldersOn && a->isEnabled();
            });
            PickFromNextMenu(QString());
            QTest::mouseClick(page.optDropMenus, Qt::LeftButton);
            EXPECT_EQ(on, c.menuOn);
            EXPECT_TRUE(foldersOn);
            // The arrow is a checkable button and must not stay pressed once the menu has closed.
            EXPECT_FALSE(page.optDropMenus->isChecked());
        }
        SetDiscRecorderProbe(nullptr);
    }
}

// The output buttons stand one close under the other. With the disc button, the web
// root folder's button leaves the right end of its row to the arrow of the other
// output; without it, "Other Project Output" takes the disc button's place. The page
// keeps its size whatever its host asks.
TEST(BuildPage, TheTwoLayoutsOfTheOutputBlock)
{
    ctlGenerate page;
    page.show();
    page.setOmbrellButtonIsVisible(true);
    // Pending layout events must be handled before the geometry is read.
    QApplication::processEvents();
    EXPECT_TRUE(page.OmbrellButtonIsVisible());
    EXPECT_TRUE(page.optDropMenus->isVisible());
    EXPECT_FALSE(page.cmdDisplayOtherFormats->isVisible());
    const QRect home = page.cmdDisplayHomePage->geometry();
    const QRect webRoot = page.cmdOpenWebRootFolder->geometry();
    const QRect arrow = page.optDropMenus->geometry();
    EXPECT_EQ(webRoot.left(), home.left());
    // QRect's bottom() and right() name the last pixel inside, so + 1 means touching without a
    // gap. A button with top 10 and height 20 has its bottom at 29, and the next one starts at 30.
    EXPECT_EQ(webRoot.top(), home.bottom() + 1);
    EXPECT_EQ(arrow.left(), webRoot.right() + 1);
    EXPECT_EQ(arrow.right(), home.right());
    EXPECT_EQ(arrow.top(), webRoot.top());
    EXPECT_EQ(arrow.height(), webRoot.height());
    const QRect disc = page.cmdOpenOmbrell->geometry();
    EXPECT_EQ(disc.top(), webRoot.bottom() + 1);
    EXPECT_EQ(disc.width(), home.width());
    EXPECT_EQ(page.ButtonBoxTop(), ctl::Top(*page.cmdDisplayHomePage));
    // From the top of the first button to the bottom of the last, both included, turned from
    // pixels into twips. With top 30 and bottom 89 that is 60 pixels.
    EXPECT_EQ(page.ButtonBoxHeight(), ctl::PixelsToTwips(disc.bottom() + 1 - home.top()));

    page.setOmbrellButtonIsVisible(false);
    QApplication::processEvents();
    EXPECT_FALSE(page.OmbrellButtonIsVisible());
    EXPECT_FALSE(page.optDropMenus->isVisible());
    EXPECT_FALSE(page.cmdOpenOmbrell->isVisible());
    EXPECT_TRUE(page.cmdDisplayOtherFormats->isVisible());
    const QRect homeAlone = page.cmdDisplayHomePage->geometry();
    const QRect webRootAlone = page.cmdOpenWebRootFolder->geometry();
    const QRect other = page.cmdDisplayOtherFormats->geometry();
    // With the arrow hidden, the web root button takes the full width of the row again.
    EXPECT_EQ(webRootAlone.width(), homeAlone.width());
    EXPECT_EQ(webRootAlone.top(), homeAlone.bottom() + 1);
    EXPECT_EQ(other.left(), homeAlone.left());
    EXPECT_EQ(other.width(), homeAlone.width());
    EXPECT_EQ(other.top(), webRootAlone.bottom() + 1);
    EXPECT_EQ(page.ButtonBoxHeight(), ctl::PixelsToTwips(other.bottom() + 1 - homeAlone.top()));

    const QSize own = page.size();
    // The page must return to its own size, which is as wide as its frame, even after a direct
    // resize.
    page.resize(100, 100);
    QApplication::processEvents();
    EXPECT_EQ(page.size(), own);
    EXPECT_EQ(page.width(), page.fraGenBox->width());
}

TEST(BuildPage, BurnOutputDiscAsksForAnUnbuiltProjectAndStartsTheDiscWriter)
{
    BuildProjectFixture f(1);
    Probe probe;
    SetDiscRecorderProbe(&probe);
    // The recovery file alone is enough to enable the disc button, but no home page has been made,
    // so a click has to ask first.
    touch(f.project->OutProjectRecoveryFileFullPath());
    ctlGenerate page;
    QStringList started;
    // Takes the place of the real launcher, so the test records the path and no program is
    // started.
    page.setOmbrellLauncher([&](const QString& path) { started << path; });
    page.LoadData(f.project);
    page.setProjectFullPath(f.projectFile);
    page.show();
    ASSERT_TRUE(page.cmdOpenOmbrell->isEnabled());
    for (int32_t answer : {vbNo, vbYes}) {
        // A new scripted UI for each answer, so that exactly one message is expected each time.
        ScopedScriptedUi ui;
        ui.ui.answers = {answer};
        QTest::mouseClick(page.cmdOpenOmbrell, Qt::LeftButton);
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Open Ombrell"));
    }
    // No comes first and Yes second, yet only one path is recorded: No must start nothing. The
    // path is the one given to the page by setProjectFullPath.
    EXPECT_EQ(started, QStringList{f.projectFile});
    SetDiscRecorderProbe(nullptr);
}

TEST(BuildOptionsPage, ElevenOptionsRoundTrip)
{
    struct Case {
        bool b[8]; // delete, jpeg, project file, readme, autorun, limit, over-ride caps, leave caps
        int32_t autoRun;
        // The project keeps a factor while the page shows a percentage, so 1.15 appears as 115.
        double percent;
        int32_t caps;
        QString shown;
    };
    // Across the four cases each of the eight flags is on at least once and off at least once, so
    // a box stuck in one state cannot pass.
    const Case cases[] = {
        {{true, false, true, true, true, true, false, true}, eHomePage, 1.0, CapitalizeEachWord, "100"},
        {{false, true, false, false, false, false, true, false}, eProjectIndex, 2.0, CapitalizeNone, "200"},
        {{true, true, true, false, true, true, true, true}, eLoResGallery, 1.15, CapitalizeFirstWord, "115"},
        {{false, false, false, true, true, false, false, false}, eSlideShow, 10.0, CapitalizeAllLetters, "1000"},
    };
    for (const Case& c : cases) {
        auto p = std::make_shared<clsProject>();
        p->setDeleteUnusedOutput(c.b[0]);
        p->setConvertToJpg(c.b[1]);
        p->setCopyProjectFilesToOutFolder(c.b[2]);
        p->setWriteReadMeTextToProjectOutFolder(c.b[3]);
        p->setWriteAutoRunInfToProjectOutFolder(c.b[4]);
        p->setLimitScaling(c.b[5]);
        p->setOverRideTitleCaps(c.b[6]);
        p->setLeaveExistingCaps(c.b[7]);
        p->setAutoRunTarget(c.autoRun);
        p->setScalingLimitPercent(c.percent);
        p->setTitleCaps(c.caps);
        ctlGenerateOptions page;
        page.LoadData(p);
        EXPECT_EQ(page.bubUpDown1->Text(), c.shown);
        // Three options govern other controls: autorun its target list, the scaling limit its
        // number box, and the over-ride both the list of capitals and the box for leaving capitals
        // alone.
        EXPECT_EQ(page.Combo1[1]->isEnabled(), c.b[4]);
        EXPECT_EQ(page.bubUpDown1->isEnabled(), c.b[5]);
        EXPECT_EQ(page.Combo1[2]->isEnabled(), c.b[6]);
        EXPECT_EQ(page.Check1[8]->isEnabled(), c.b[6]);
        // The settings go into a second project, so the values compared come from the page's
        // controls and not from the project that was loaded. The first case also shows that a
        // disabled box keeps its value: leave caps is true while its box is off.
        clsProject out;
        page.GetCurrentSettings(out);
        EXPECT_EQ(out.DeleteUnusedOutput(), c.b[0]);
        EXPECT_EQ(out.ConvertToJpg(), c.b[1]);
        EXPECT_EQ(out.CopyProjectFilesToOutFolder(), c.b[2]);
        EXPECT_EQ(out.WriteReadMeTextToProjectOutFolder(), c.b[3]);
        EXPECT_EQ(out.WriteAutoRunInfToProjectOutFolder(), c.b[4]);
        EXPECT_EQ(out.LimitScaling(), c.b[5]);
        EXPECT_EQ(out.OverRideTitleCaps(), c.b[6]);
        EXPECT_EQ(out.LeaveExistingCaps(), c.b[7]);
        EXPECT_EQ(out.AutoRunTarget(), c.autoRun);
        // Worked out from the text shown, since that is what the page reads back: 115 / 100 gives
        // 1.15.
        EXPECT_DOUBLE_EQ(out.ScalingLimitPercent(), c.shown.toDouble() / 100.0);
        EXPECT_EQ(out.TitleCaps(), c.caps);
    }
}

TEST(BuildOptionsPage, EditsReachTheProjectOnlyWhenSavedAndUnknownListValuesFallBack)
{
    auto p = std::make_shared<clsProject>();
    // Neither 42 nor 9 is an entry of its list, so the page has to fall back to a default entry
    // for both.
    p->setAutoRunTarget(42);
    p->setTitleCaps(9);
    auto hub = clsConnection::Create();
    Listener l;
    auto sub = hub->Subscribe(&l);
    ctlGenerateOptions page;
    page.setConnection(hub);
    // Saving before a project was loaded must do nothing and must not report a change.
    page.SaveData(); // nothing held yet
    page.LoadData(p);
    EXPECT_EQ(l.dataChanged, 0);
    page.show();
    // The starting value is read rather than assumed, so the test holds whatever the default is.
    const bool jpeg = p->ConvertToJpg();
    ClickCheckBox(page.Check1[2]);
    EXPECT_EQ(l.dataChanged, 1);
    EXPECT_EQ(p->ConvertToJpg(), jpeg);
    // Auto Rename: only its box, no change reported.
    ClickCheckBox(page.Check1[9]);
    EXPECT_TRUE(page.bubFileName1->isEnabled());
    EXPECT_EQ(l.dataChanged, 1);
    // 250 percent must arrive in the project as the factor 2.5 checked below.
    page.bubUpDown1->SetText(QStringLiteral("250"), false);
    page.SaveData();
    EXPECT_EQ(p->ConvertToJpg(), !jpeg);
    EXPECT_DOUBLE_EQ(p->ScalingLimitPercent(), 2.5);
    // The fallback entries are written on saving although neither list was touched, so the unknown
    // values 42 and 9 are replaced.
    EXPECT_EQ(p->AutoRunTarget(), eHomePage);
    EXPECT_EQ(p->TitleCaps(), CapitalizeFirstWord);
}

TEST(BuildOptionsPage, TheDefaultsMenu)
{
    struct Case {
        const char* what;
        int32_t choice;
        // The reply to the confirmation; 0 means that no question is expected.
        int32_t answer;
        bool jpegShown; // "Convert All Images to JPEG" afterwards (shown true, user default true, original false)
        bool changed;
        bool userDefaultJpeg;
    };
    // The box starts checked and either reset clears it, while saving leaves it alone and changes
    // only the user defaults. The case after a save expects the user default to be off again, so a
    // saved default must not outlast its own case.
    const Case cases[] = {
        {"nothing chosen", 0, 0, true, false, false},
        {"save as user defaults", 1, vbYes, true, false, true},
        {"save, answered No", 1, vbNo, true, false, false},
        {"reset to user defaults", 2, vbYes, false, true, false},
        {"reset to original defaults", 3, vbYes, false, true, false},
        {"reset, answered No", 3, vbNo, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BuildProjectFixture f(1);
        f.project->setConvertToJpg(true);
        auto hub = clsConnection::Create();
        Listener l;
        l.menuChoice = c.choice;
        auto sub = hub->Subscribe(&l);
        ctlGenerateOptions page;
        page.setConnection(hub);
        page.LoadData(f.project);
        page.show();
        ScopedScriptedUi ui;
        if (c.answer)
            ui.ui.answers = {c.answer};
        QTest::mouseClick(page.ToggleButton1, Qt::LeftButton);
        // The button must come up again whatever was chosen, even when nothing was.
        EXPECT_FALSE(page.ToggleButton1->Value());
        EXPECT_EQ(ui.ui.shown.size(), c.answer ? 1u : 0u);
        EXPECT_EQ(page.Check1[2]->isChecked(), c.jpegShown);
        // Only whether a change was reported is compared, because one reset may alter several
        // controls and report more than once.
        EXPECT_EQ(l.dataChanged > 0, c.changed);
        EXPECT_TRUE(f.project->ConvertToJpg()) << "the project changes only when the dialog applies";
        // The user defaults are read back by making a new project while this guard is in scope,
        // which shows whether the save really stored the box's state.
        ScopedOriginalDefaults user(false);
        EXPECT_EQ(clsProject().ConvertToJpg(), c.userDefaultJpeg);
    }
}
