// The home-page page: enabling, the 40-character display, the chooser's start, the
// three checks and the hub's DirtyHomePage.
#include "app/controls/BuddyBox.h"
#include "app/views/ctlHomePage.h"
#include "controls/misc/ToggleButton.h"
#include "fixture_views.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

// A loaded page with a listener on its hub. The subscription is declared after the hub and the
// listener, so it is destroyed before them and no event can reach a dead listener. Create it after
// a DefaultsSandbox, so that the project starts from the built-in defaults.
struct HomePage {
    std::shared_ptr<clsConnection> hub = clsConnection::Create();
    RecordingListener l;
    clsConnection::Subscription sub = hub->Subscribe(&l);
    std::shared_ptr<clsProject> project = std::make_shared<clsProject>();
    std::shared_ptr<clsHomePage> home = project->clsHomePage();
    ctlHomePage page;
    HomePage()
    {
        page.setConnection(hub);
        page.setViewType(10);
        page.LoadData(ViewModel(home));
        // Forgets the events raised while loading, so that tests see those of their own actions.
        l.calls.clear();
    }
};

// A failed ASSERT_TRUE leaves this helper but not the test that called it.
void touch(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<html></html>");
}

} // namespace

TEST(HomePageView, EnablingDisplayAndDirtyHomePage)
{
    DefaultsSandbox sandbox;
    HomePage p;
    auto& v = p.page;
    EXPECT_EQ(v.lblProjectHomePage->text(), QStringLiteral("Project Home Page:"));
    v.show();
    // setChecked puts the box in a known state; click then acts like the user and switches the
    // custom page on. That enables the file name and disables the browser requirements, and the
    // second click reverses both.
    v.Check1_1->setChecked(false);
    v.Check1_1->click();
    EXPECT_TRUE(v.bubFileName1->isEnabled());
    EXPECT_FALSE(v.Check1_0->isEnabled());
    EXPECT_FALSE(v.lblShowBrowserRequirements->isEnabled());
    v.Check1_1->click();
    EXPECT_FALSE(v.bubFileName1->isEnabled());
    EXPECT_TRUE(v.Check1_0->isEnabled());

    QTemporaryDir dir;
    const QString longPath = dir.filePath(QStringLiteral("a/very/long/folder/name/for/the/custom/index.html"));
    p.home->setInFullPath(longPath);
    v.LoadData(ViewModel(p.home));
    // The box shows a shortened path of at most 40 characters, so the tooltip has to carry the
    // full one.
    EXPECT_LE(v.bubFileName1->Text().size(), 40);
    EXPECT_NE(v.bubFileName1->Text(), longPath);
    EXPECT_EQ(v.bubFileName1->toolTip(), longPath);

    // Another page switched an output: the home page is changed too.
    p.l.calls.clear();
    // The page listens to the same hub as the recorder: it marks its caption with "*" and answers
    // with ViewChanged for its own view type, 10.
    p.hub->DirtyHomePage();
    EXPECT_EQ(v.lblProjectHomePage->text(), QStringLiteral("Project Home Page:*"));
    EXPECT_TRUE(p.l.calls.contains(QStringLiteral("ViewChanged(10)")));
}

TEST(HomePageView, TheChooserStartsWhereUsersExpect)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("index.html"));
    touch(file);
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/');
    struct Case {
        QString file, last, startFile, startFolder;
    };
    // The start falls back step by step: the existing file, its folder when the file is gone, the
    // last used folder when that folder is missing too, and finally the documents folder. Only
    // that last one is expected with a trailing slash.
    const std::vector<Case> cases = {
        {file, QString(), file, dir.path()},
        {dir.filePath(QStringLiteral("gone.html")), QString(), QString(), dir.path()},
        {QStringLiteral("/no/such/folder/x.html"), dir.path(), QString(), dir.path()},
        {QStringLiteral("/no/such/folder/x.html"), QStringLiteral("/no/such/last"), QString(), docs},
        {QString(), QString(), QString(), docs},
    };
    for (const auto& c : cases) {
        QString startFile, startFolder;
        ctlHomePage::DialogStart(c.file, c.last, startFile, startFolder);
        EXPECT_EQ(startFile, c.startFile) << c.file.toStdString();
        EXPECT_EQ(startFolder, c.startFolder) << c.file.toStdString();
    }
}

TEST(HomePageView, ChecksBeforeABuild)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    HomePage p;
    auto& v = p.page;
    EXPECT_TRUE(v.IsValid());
    v.Check1_1->setChecked(true);
    v.SetIsDirty();
    EXPECT_FALSE(v.IsValid());
    EXPECT_TRUE(ui.ui.shown.back().prompt.startsWith(
        QStringLiteral("The Custom-Home-Page option is selected, but a home-page file is not specified.")));
    // mid(1) leaves out the first recorded call and compares the rest exactly: the failed check
    // goes to the control, then restores its colour.
    EXPECT_EQ(p.l.calls.mid(1), (QStringList{"GotoCtl(10)", "RestoreGotoCtlColor"}));

    QTemporaryDir dir;
    struct Case {
        QString name;
        bool create;
        bool ready;
        QString start;
    };
    // The name may differ in letter case, so "INDEX.HTML" passes. "welcome.htm" exists but is
    // refused for its name, and "moved.html" is never created, so it is reported as not found.
    const std::vector<Case> cases = {
        {QStringLiteral("index.html"), true, true, {}},
        {QStringLiteral("INDEX.HTML"), true, true, {}},
        {QStringLiteral("welcome.htm"), true, false,
         QStringLiteral("Invalid Custom-Home-Page Filename:\r\n\r\n\"welcome.htm\"")},
        {QStringLiteral("moved.html"), false, false, QStringLiteral("File Not Found:\r\n\r\n")},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(c.name);
        if (c.create)
            touch(path);
        // Set on the model without reloading the page, so ReadyToGenerate has to judge the stored
        // settings and not the check boxes.
        p.home->setHomePageIsCustom(true);
        p.home->setInFullPath(path);
        ui.ui.shown.clear();
        EXPECT_EQ(v.ReadyToGenerate(), c.ready) << c.name.toStdString();
        if (!c.ready) {
            ASSERT_EQ(ui.ui.shown.size(), 1u);
            EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(c.start)) << ui.ui.shown[0].prompt.toStdString();
        }
    }
    p.home->setHomePageIsCustom(false);
    EXPECT_TRUE(v.ReadyToGenerate());
}

TEST(HomePageView, WritesItsFieldsAndResets)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    HomePage p;
    auto& v = p.page;
    // Takes the opposite of the stored value, so the save has something to change whatever the
    // default is.
    v.Check1_0->setChecked(!p.home->ShowBrowserRecs());
    v.SetIsDirty();
    v.SaveData();
    EXPECT_EQ(p.home->ShowBrowserRecs(), v.Check1_0->isChecked());
    EXPECT_TRUE(p.home->IsDirty());
    p.l.menuAnswer = 3;
    // Menu choice 3 asks for the reset to the original defaults. Answering No must leave the box
    // as it was.
    ui.ui.answers = {vbNo};
    const bool before = v.Check1_0->isChecked();
    emit v.ToggleButton1->Click();
    EXPECT_EQ(ui.ui.shown.back().prompt,
              QStringLiteral("Are you sure you want to reset the 'Project Home Page' to Original Defaults?"));
    EXPECT_EQ(v.Check1_0->isChecked(), before);
}
