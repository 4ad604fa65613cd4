// The transition catalogue, the preview page, the transitions dialog and the
// slide-show page that opens it.
#include "app/controls/BuddyBox.h"
#include "app/shell/modProgramFolders.h"
#include "app/views/ctlSlideShow.h"
#include "app/views/frmTransitions.h"
#include "app/views/modTransitions.h"
#include "controls/misc/ToggleButton.h"
#include "fixture_views.h"
#include "model/clsSelImageSize.h"
#include "model/clsTransitions.h"
#include "tests/testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Follows transitions from the ini catalogue through the dialog that picks them to the preview
// page and the slide-show page that owns the picked list. TemplatesFolder supplies a temporary
// program folder, listOf builds the list to edit, and FakeBrowser records what a preview would
// open. ShowForm() returns once the dialog has closed, so a test first queues its steps with
// onDialog, and those steps must end by closing the dialog. Results are then read from
// ShowForm()'s flag, ProjectIsDirty() and the edited list.
void writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    // ASSERT_TRUE needs a function returning void and leaves just this helper; the calling test
    // runs on after a failure here.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

QStringList names(const clsTransitions& list)
{
    QStringList out;
    for (const auto& t : list)
        out << t->Name();
    return out;
}

QStringList rows(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}

// A program folder with a small catalogue and a preview template.
struct TemplatesFolder {
    QTemporaryDir dir;
    // The default catalogue is deliberately not in alphabetical order, so the sorted left list of
    // the dialog cannot come from file order. tCount says how many n/t pairs are read.
    TemplatesFolder(const QString& ini = QStringLiteral("[Transitions]\r\ntCount=4\r\nn1=Fade\r\nt1=fade-tran\r\n"
                                                        "n2=Wipe Up\r\nt2=wipe-tran\r\nn3=Barn\r\nt3=barn-tran\r\n"
                                                        "n4=Checker\r\nt4=checker-tran\r\n"))
    {
        QDir(dir.path()).mkpath(QStringLiteral("Templates"));
        writeFile(dir.filePath(QStringLiteral("Templates/Transitions.ini")), ini);
        // The template holds one marker, so each catalogue entry should appear once in the
        // finished preview.
        writeFile(dir.filePath(QStringLiteral("Templates/TransitionPreview.html")),
                  QStringLiteral("<select id=\"list\">\n<!--@TransitionList-->\n</select>"));
        SetAppPathOverride(dir.path());
    }
    // The body runs before the members are destroyed, so the override is cleared while the folder
    // still exists.
    ~TemplatesFolder() { SetAppPathOverride(QString()); }
    QString ini() const { return dir.filePath(QStringLiteral("Templates/Transitions.ini")); }
};

// Stands in for the web browser: it opens nothing, keeps the file and rectangle it was given, and
// can report itself unavailable so that the error message is reached.
struct FakeBrowser : abiTransitionBrowser {
    bool isAvailable = true;
    QString file;
    QRect rect;
    bool available() const override { return isAvailable; }
    bool open(const QString& f, const QRect& r) override
    {
        file = f;
        rect = r;
        return true;
    }
};

// Clear() makes the list hold just the given names, whatever a new list starts with. The "old-"
// prefix tells these texts from the catalogue's, as in "old-Barn" against "barn-tran".
std::shared_ptr<clsTransitions> listOf(const QStringList& n)
{
    auto l = std::make_shared<clsTransitions>();
    l->Clear();
    for (const auto& name : n)
        l->Add(name, QStringLiteral("old-") + name);
    return l;
}

// Runs f on the dialog once it shows.
void onDialog(std::function<void(frmTransitions&)> f)
{
    // The timer fires once, on the first turn of the event loop, which here is inside ShowForm().
    // So onDialog must be called before it. f is copied because the timer outlives this call; what
    // f itself refers to must still be alive then.
    QTimer::singleShot(0, [f] {
        // The visibility test passes over a dialog that has been constructed but not shown.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmTransitions*>(w); d && d->isVisible()) {
                f(*d);
                return;
            }
    });
}

} // namespace

TEST(TransitionCatalog, ReadsCountedEntries)
{
    struct Case {
        const char* ini;
        QStringList names;
    };
    // A missing or non-numeric tCount gives an empty list. An empty name is skipped without ending
    // the read, so three entries give A and C. Names that differ just in case or spaces count as
    // the same and the first one stays. Section and key names match in any case.
    const std::vector<Case> cases = {
        {"[Transitions]\nn1=A\nt1=a\n", {}},
        {"[Transitions]\ntCount=many\nn1=A\nt1=a\n", {}},
        {"[Transitions]\ntCount=3\nn1=A\nt1=a\nn2=\nt2=b\nn3=C\nt3=c\n", {"A", "C"}},
        {"[Transitions]\ntCount=3\nn1=Wipe Up\nt1=a\nn2=WipeUp\nt2=b\nn3=wipe up\nt3=c\n", {"Wipe Up"}},
        {"[TRANSITIONS]\nTCOUNT=1\nN1=A\nT1=a\n", {"A"}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        // Every case writes the same file; writeFile truncates it, so nothing is left over from
        // the case before.
        const QString path = dir.filePath(QStringLiteral("Transitions.ini"));
        writeFile(path, QString::fromLatin1(c.ini));
        EXPECT_EQ(names(*ReadTransitionCatalog(path)), c.names) << c.ini;
    }
    const QString path = dir.filePath(QStringLiteral("Long.ini"));
    // The text is 751 characters, one over the limit. The entry must still be kept, with its text
    // held to 750 or fewer.
    writeFile(path, QStringLiteral("[Transitions]\ntCount=1\nn1=Long\nt1=") + QString(751, QLatin1Char('x')) +
                        QStringLiteral("\n"));
    auto catalog = ReadTransitionCatalog(path);
    // Item(1) is read next, so an empty catalogue has to stop the test here.
    ASSERT_EQ(catalog->Count(), 1);
    EXPECT_LE(catalog->Item(1)->Tran().size(), 750);
}

TEST(TransitionCatalog, InstalledCatalogueHoldsUniqueNamesAndTheDefault)
{
    auto catalog = ReadTransitionCatalog(testenv::sourceDir() + QStringLiteral("/templates/Templates/Transitions.ini"));
    // The reader drops nameless and repeated entries, so this counts the entries that remain after
    // reading.
    EXPECT_EQ(catalog->Count(), 18);
    bool fade = false;
    QStringList keys;
    for (const auto& t : *catalog) {
        EXPECT_FALSE(keys.contains(t->Key, Qt::CaseInsensitive)) << t->Name().toStdString();
        keys << t->Key;
        // The comparison is strict because the reader holds texts to 750: one of exactly 750 could
        // already have been cut short.
        EXPECT_LT(t->Tran().size(), 750);
        // Name and text must both match the built-in default; an entry called the same with
        // another text does not count.
        if (t->Name() == clsTransitions::DefaultName() && t->Tran() == clsTransitions::DefaultTran())
            fade = true;
    }
    EXPECT_TRUE(fade);
}

TEST(TransitionPreviewPage, ReplacesEveryMarkerWithEscapedOptions)
{
    auto list = std::make_shared<clsTransitions>();
    list->Clear();
    // Both name and text carry characters that are special in HTML, so escaping is checked in the
    // attribute value and in the visible text.
    list->Add(QStringLiteral("A<&\"b"), QStringLiteral("t\"1<"));
    list->Add(QStringLiteral("Two"), QStringLiteral("t2"));
    // Text t"1< becomes t&quot;1&lt; inside the value. The first entry alone is marked selected,
    // and each option ends with a carriage return and line feed.
    const QString options = QStringLiteral("<option value=\"t&quot;1&lt;\" selected >A&lt;&amp;&quot;b</option>\r\n"
                                           "<option value=\"t2\">Two</option>\r\n");
    struct Case {
        QString in, out;
    };
    // A page without the marker passes through unchanged, each marker is replaced when there are
    // several, and a marker in lower case is left as plain text.
    const std::vector<Case> cases = {
        {QStringLiteral("<p>none</p>"), QStringLiteral("<p>none</p>")},
        {QStringLiteral("a<!--@TransitionList-->b"), QStringLiteral("a") + options + QStringLiteral("b")},
        {QStringLiteral("<!--@TransitionList--><!--@TransitionList-->"), options + options},
        {QStringLiteral("<!--@transitionlist-->"), QStringLiteral("<!--@transitionlist-->")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildTransitionPreviewPage(c.in, *list), c.out);
}

TEST(TransitionsDialog, MovesAndButtonEnabling)
{
    ScopedScriptedUi ui;
    TemplatesFolder folder;
    frmTransitions d;
    // "Unknown" is not in the catalogue, so the dialog leaves it out of the right list. Barn shows
    // on the right and is therefore missing from the left.
    auto edited = listOf({QStringLiteral("Barn"), QStringLiteral("Unknown")});
    d.setclsTransitions(edited);
    onDialog([&](frmTransitions& f) {
        EXPECT_EQ(rows(f.lstSelected), QStringList{QStringLiteral("Barn")});
        EXPECT_EQ(rows(f.lstAll), (QStringList{"Checker", "Fade", "Wipe Up"}));
        EXPECT_FALSE(f.cmdApply->isEnabled());
        // One action with the rows of both lists and the four move buttons' enabled states
        // expected after it.
        struct Step {
            std::function<void()> act;
            QStringList all, selected;
            bool right, left, up, down;
        };
        // The steps run in order on one dialog, so each expectation builds on the result of the
        // step before; inserting or moving a step changes those after it.
        const std::vector<Step> steps = {
            {[&] {
                 // Row 2 is Wipe Up. It is added below Barn and becomes the current row, so Up is
                 // enabled and Down is not.
                 f.lstAll->setCurrentRow(2);
                 f.cmdRightOne->click();
             },
             {"Checker", "Fade"},
             {"Barn", "Wipe Up"},
             true,
             true,
             true,
             false},
            {[&] { f.cmdUp->click(); }, {"Checker", "Fade"}, {"Wipe Up", "Barn"}, true, true, false, true},
            {[&] { f.cmdDown->click(); }, {"Checker", "Fade"}, {"Barn", "Wipe Up"}, true, true, true, false},
            {[&] {
                 // Barn returns to its alphabetical place on the left. Wipe Up is then the single
                 // row on the right, so it can move neither way.
                 f.lstSelected->setCurrentRow(0);
                 f.cmdLeftOne->click();
             },
             {"Barn", "Checker", "Fade"},
             {"Wipe Up"},
             true,
             true,
             false,
             false},
            {[&] { f.cmdRightAll->click(); }, {}, {"Wipe Up", "Barn", "Checker", "Fade"}, false, true, false, true},
            {[&] { f.cmdLeftAll->click(); }, {"Barn", "Checker", "Fade", "Wipe Up"}, {}, true, false, false, false},
            {[&] {
                 // Everything is back on the left by now, so row 1 is Checker.
                 f.lstAll->setCurrentRow(1);
                 // The signal is emitted directly, so no mouse position is needed; the row is also
                 // made current beforehand.
                 emit f.lstAll->itemDoubleClicked(f.lstAll->item(1));
             },
             {"Barn", "Fade", "Wipe Up"},
             {"Checker"},
             true,
             true,
             false,
             false},
        };
        for (size_t i = 0; i < steps.size(); ++i) {
            steps[i].act();
            EXPECT_EQ(rows(f.lstAll), steps[i].all) << i;
            EXPECT_EQ(rows(f.lstSelected), steps[i].selected) << i;
            EXPECT_EQ(f.cmdRightOne->isEnabled(), steps[i].right) << i;
            EXPECT_EQ(f.cmdLeftOne->isEnabled(), steps[i].left) << i;
            EXPECT_EQ(f.cmdUp->isEnabled(), steps[i].up) << i;
            EXPECT_EQ(f.cmdDown->isEnabled(), steps[i].down) << i;
            // Preview follows the right list: it is enabled exactly when that list has a row.
            EXPECT_EQ(f.cmdPreview->isEnabled(), !steps[i].selected.isEmpty()) << i;
            // No step applies anything, so Apply stays enabled from the first change on.
            EXPECT_TRUE(f.cmdApply->isEnabled());
        }
        f.cmdOk->click();
    });
    bool result = false;
    // The steps queued above run inside this call, and the checks below see the list as OK left
    // it.
    d.ShowForm(result);
    EXPECT_TRUE(result);
    EXPECT_TRUE(d.ProjectIsDirty());
    ASSERT_EQ(edited->Count(), 1);
    EXPECT_EQ(edited->Item(1)->Name(), QStringLiteral("Checker"));
    // The text comes from the catalogue entry that was moved across.
    EXPECT_EQ(edited->Item(1)->Tran(), QStringLiteral("checker-tran"));
}

// Tab goes down the dialog's columns as they are shown, from the left list round to it again.
TEST(TransitionsDialog, TabFollowsTheColumns)
{
    ScopedScriptedUi ui;
    TemplatesFolder folder;
    frmTransitions d;
    d.setclsTransitions(listOf({QStringLiteral("Barn"), QStringLiteral("Fade")}));
    onDialog([&](frmTransitions& f) {
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // A current row in each list lets the buttons that depend on it be enabled, so more of
        // them take part in the round.
        f.lstSelected->setCurrentRow(0);
        f.lstAll->setCurrentRow(0);
        std::vector<QWidget*> expected;
        // Tab skips disabled widgets, so the expected order is filtered by their state. With the
        // first row current, for example, Up has nowhere to move it.
        for (QWidget* w : std::initializer_list<QWidget*>{
                 f.lstAll, f.cmdRightOne, f.cmdRightAll, f.cmdLeftOne, f.cmdLeftAll, f.cmdUp, f.cmdDown, f.lstSelected,
                 f.cmdOk, f.cmdApply, f.cmdCancel, f.cmdHelp, f.cmdPreview, f.tglDefaultOpts})
            if (w->isEnabled())
                expected.push_back(w);
        // The left list is added again at the end, so the last key press must close the round.
        expected.push_back(f.lstAll);
        f.lstAll->setFocus(Qt::TabFocusReason);
        // The first entry is read from the application, not assumed, so a failed setFocus() shows
        // up in the comparison.
        std::vector<QWidget*> seen = {QApplication::focusWidget()};
        for (size_t i = 1; i < expected.size(); ++i) {
            // Each key goes to the widget that has the focus now, so every press continues from
            // where the last one ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen.push_back(QApplication::focusWidget());
        }
        EXPECT_EQ(seen, expected);
        // Nothing was changed, so Cancel closes the dialog without a question.
        f.cmdCancel->click();
    });
    bool result = false;
    d.ShowForm(result);
}

TEST(TransitionsDialog, ClosingQuestion)
{
    ScopedScriptedUi ui;
    TemplatesFolder folder;
    struct Case {
        int32_t answer; // to "Do you want to Apply changes?"
        bool applied;
    };
    // Each answer gets its own dialog and list, since an applied change would alter the start of
    // the next case.
    for (const Case c : {Case{vbNo, false}, Case{vbYes, true}, Case{vbCancel, false}}) {
        frmTransitions d;
        auto edited = listOf({QStringLiteral("Fade")});
        d.setclsTransitions(edited);
        ui.ui.shown.clear();
        onDialog([&](frmTransitions& f) {
            // Adds the other three catalogue entries to Fade, which leaves a change not yet
            // applied when the dialog is closed.
            f.cmdRightAll->click();
            ui.ui.answers = {c.answer};
            f.close();
            // Cancel must keep the dialog open. It is then closed a second way, with Escape and
            // the answer No, so that ShowForm() can return.
            if (c.answer == vbCancel) {
                EXPECT_TRUE(f.isVisible());
                f.cmdLeftAll->click();
                ui.ui.answers = {vbNo};
                QTest::keyClick(&f, Qt::Key_Escape);
            }
        });
        // Starts as true so that the false expected below has to be written by ShowForm().
        bool result = true;
        d.ShowForm(result);
        // The result is false even after Yes: closing this way does not count as OK, and
        // ProjectIsDirty() is what tells that changes were applied.
        EXPECT_FALSE(result);
        ASSERT_FALSE(ui.ui.shown.empty());
        EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Do you want to Apply changes?"));
        EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Unapplied Changes"));
        EXPECT_EQ(d.ProjectIsDirty(), c.applied);
        // Yes writes all four entries to the edited list; the other answers leave it with Fade
        // alone.
        EXPECT_EQ(edited->Count(), c.applied ? 4 : 1);
    }
    // Without changes, Cancel asks nothing.
    frmTransitions d;
    d.setclsTransitions(listOf({QStringLiteral("Fade")}));
    ui.ui.shown.clear();
    onDialog([](frmTransitions& f) { f.cmdCancel->click(); });
    bool result = true;
    d.ShowForm(result);
    EXPECT_FALSE(result);
    EXPECT_TRUE(ui.ui.shown.empty());
}

TEST(TransitionsDialog, DefaultsMenuPreviewAndMissingCatalogue)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    TemplatesFolder folder;
    FakeBrowser browser;
    // The dialog is given the address of a local object, so the setting is cleared again before
    // this test ends.
    SetTransitionBrowser(&browser);
    frmTransitions d;
    auto edited = listOf({QStringLiteral("Barn"), QStringLiteral("Checker")});
    d.setclsTransitions(edited);
    onDialog([&](frmTransitions& f) {
        int choice = 3;
        // The chooser replaces the popup menu and reads choice by reference, so later assignments
        // pick other entries: 3 resets to the original defaults, 0 saves the user defaults, 2
        // resets to those and -1 picks nothing.
        f.setDefaultsMenuChooser([&](const QPoint&) { return choice; });
        ui.ui.answers = {vbYes};
        emit f.tglDefaultOpts->Click();
        EXPECT_EQ(ui.ui.shown.back().prompt,
                  QStringLiteral("Are you sure you want to reset the 'Slide Show Transitions' to Original Defaults?"));
        EXPECT_EQ(rows(f.lstSelected), QStringList{QStringLiteral("Fade")});
        EXPECT_TRUE(f.IsChanged());
        // The button must not stay pressed once its menu has been dealt with.
        EXPECT_FALSE(f.tglDefaultOpts->Value());
        // Save the shown list as the user defaults, then reset to them.
        f.cmdRightAll->click();
        choice = 0;
        ui.ui.answers = {vbYes};
        emit f.tglDefaultOpts->Click();
        // Empties the right list first, so the four rows found after the reset can come from the
        // saved defaults alone.
        f.cmdLeftAll->click();
        choice = 2;
        ui.ui.answers = {vbYes};
        emit f.tglDefaultOpts->Click();
        EXPECT_EQ(rows(f.lstSelected).size(), 4);
        choice = -1;
        // Leaving the menu without a choice must ask nothing, so the number of prompts stays the
        // same.
        const size_t shown = ui.ui.shown.size();
        emit f.tglDefaultOpts->Click();
        EXPECT_EQ(ui.ui.shown.size(), shown);

        f.cmdPreview->click();
        // The folder in front varies from run to run, so just the end of the path is compared.
        EXPECT_TRUE(browser.file.endsWith(QStringLiteral("Transitions/TransPreview.html")));
        EXPECT_EQ(browser.rect.size(), QSize(667, 547));
        QFile page(browser.file);
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        // Four options match the four rows on the right, with one of them selected.
        EXPECT_EQ(text.count(QStringLiteral("<option ")), 4);
        EXPECT_EQ(text.count(QStringLiteral(" selected ")), 1);
        // The same button is pressed again with the browser unavailable, which must lead to a
        // message.
        browser.isAvailable = false;
        f.cmdPreview->click();
        EXPECT_EQ(ui.ui.shown.back().prompt, QStringLiteral("Could not load the web browser."));
        f.cmdOk->click();
    });
    bool result = false;
    d.ShowForm(result);
    EXPECT_TRUE(result);
    EXPECT_TRUE(d.ProjectIsDirty());
    EXPECT_EQ(edited->Count(), 4);
    // Cleared while the fake browser still exists, so no pointer to it remains after the test.
    SetTransitionBrowser(nullptr);

    // The program folder stays in place and just the catalogue file is gone, which is the case the
    // message describes.
    QFile::remove(folder.ini());
    frmTransitions missing;
    auto untouched = listOf({QStringLiteral("Fade")});
    missing.setclsTransitions(untouched);
    ui.ui.shown.clear();
    // No steps are queued, so the call must return by itself after the message. result is still
    // true from the dialog above, so the false below has to be written here.
    missing.ShowForm(result);
    EXPECT_FALSE(result);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(
        QStringLiteral("Somebody moved or deleted the 'Transitions.ini' file.\r\n\r\n")));
    EXPECT_TRUE(ui.ui.shown[0].prompt.endsWith(QStringLiteral("\r\n\r\nPlease restore this file and try again.")));
    EXPECT_EQ(untouched->Count(), 1);
    EXPECT_FALSE(missing.ProjectIsDirty());
}

// --- The slide-show page -----------------------------------------------------

TEST(SlideShowView, RoundTripEnablingAndChecks)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    auto hub = clsConnection::Create();
    RecordingListener l;
    auto sub = hub->Subscribe(&l);
    ctlSlideShow v;
    v.setConnection(hub);
    v.setViewType(4);
    auto show = std::make_shared<clsSlideShow>();
    v.LoadData(ViewModel(show));
    EXPECT_EQ(v.Check1[1]->text(), QStringLiteral("Slide Show Enabled:"));
    // Loading reports the enabled state to the host: view 4, on.
    EXPECT_TRUE(l.calls.contains(QStringLiteral("ViewEnabled(4,1)")));
    EXPECT_EQ(v.bubUpDown1->Text(), QStringLiteral("4"));
    EXPECT_EQ(v.Text1->text(), QStringLiteral("100"));
    EXPECT_EQ(v.Combo1[0]->currentData().toInt(), 2);
    EXPECT_EQ(v.Combo1[2]->currentText(), QStringLiteral("Large Size"));
    EXPECT_EQ(v.Combo1[3]->currentText(), QStringLiteral("Full Size"));
    EXPECT_EQ(v.YNBuddy1[9]->Text(), QStringLiteral("Yes"));
    EXPECT_EQ(v.YNBuddy1[2]->Text(), QStringLiteral("No"));
    EXPECT_EQ(names(*v.Transitions()), QStringList{QStringLiteral("Fade")});
    // The page works on its own list, so editing it leaves the model alone until SaveData().
    EXPECT_NE(v.Transitions(), show->clsTransitions());

    v.show();
    l.calls.clear();
    v.Check1[1]->click();
    // The whole list is compared, so the order counts and an extra call would fail too.
    EXPECT_EQ(l.calls, (QStringList{"ViewEnabled(4,0)", "DirtyHomePage", "ViewChanged(4)"}));
    // The asterisk marks a setting that differs from what was loaded.
    EXPECT_EQ(v.Check1[1]->text(), QStringLiteral("Slide Show Enabled:*"));
    EXPECT_FALSE(v.Text1->isEnabled());
    EXPECT_TRUE(v.ToggleButton1->isEnabled());
    // Switches the slide show back on, since the enabled states tested next would otherwise be
    // hidden by it being off.
    v.Check1[1]->click();
    v.Check1[2]->click();
    EXPECT_FALSE(v.YNBuddy1[1]->isEnabled());
    // Combo1[1] is still enabled after the first box is clicked and is disabled once the second
    // has been clicked as well.
    EXPECT_TRUE(v.Combo1[1]->isEnabled());
    v.Check1[3]->click();
    EXPECT_FALSE(v.Combo1[1]->isEnabled());

    v.Text1->setText(QStringLiteral("40000"));
    EXPECT_FALSE(v.IsValid());
    EXPECT_TRUE(ui.ui.shown.back().prompt.endsWith(QStringLiteral(" (pixels) for 'Space Reserved for Text'.")));
    // Both 0 and 32000 are accepted while 40000 was refused. The loop leaves 32000 in the field,
    // which is the value the save below writes.
    for (const char* ok : {"0", "32000"}) {
        v.Text1->setText(QString::fromLatin1(ok));
        EXPECT_TRUE(v.IsValid());
    }
    v.SaveData();
    EXPECT_EQ(show->SpaceReservedForText(), QStringLiteral("32000"));
    EXPECT_FALSE(show->ShowTitle());
    EXPECT_TRUE(show->ImageIsDirty());
    EXPECT_EQ(names(*show->clsTransitions()), QStringList{QStringLiteral("Fade")});

    // Browser transitions on with no transition: not ready.
    v.LoadTransitions(nullptr);
    // Drops the calls and prompts so far, so that the exact comparison covers ReadyToGenerate()
    // alone.
    l.calls.clear();
    ui.ui.shown.clear();
    EXPECT_FALSE(v.ReadyToGenerate());
    // The host is first sent to the field, and the field's colour is restored afterwards.
    EXPECT_EQ(l.calls, (QStringList{"GotoCtl(4)", "RestoreGotoCtlColor"}));
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral(
        "At least one transition must be selected when the 'Use Browser Transitions' option is set to 'Yes'.")));
    // A real mouse click turns the option from Yes to No; with it off, the empty list no longer
    // holds the page back.
    QTest::mouseClick(v.YNBuddy1[9], Qt::LeftButton);
    EXPECT_EQ(v.YNBuddy1[9]->Text(), QStringLiteral("No"));
    EXPECT_TRUE(v.ReadyToGenerate());
}

TEST(SlideShowView, ResetsKeepOrReplaceTheTransitions)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    auto hub = clsConnection::Create();
    RecordingListener l;
    auto sub = hub->Subscribe(&l);
    ctlSlideShow v;
    v.setConnection(hub);
    auto show = std::make_shared<clsSlideShow>();
    // Neither this list nor the interval of 9 is the default, so it shows which of them a reset
    // replaces.
    show->setclsTransitions(listOf({QStringLiteral("Barn"), QStringLiteral("Wipe Up")}));
    show->setInterval(QStringLiteral("9"));
    v.LoadData(ViewModel(show));
    // The listener answers the page's menu request with 3, the entry that resets to the original
    // defaults.
    l.menuAnswer = 3;
    ui.ui.answers = {vbYes};
    emit v.ToggleButton1->Click();
    EXPECT_EQ(ui.ui.shown.back().prompt,
              QStringLiteral("Are you sure you want to reset the 'Slide Show Format' to Original Defaults?"));
    EXPECT_EQ(v.bubUpDown1->Text(), QStringLiteral("4"));
    // The reset from the menu brings the interval back from 9 to 4 but keeps the chosen
    // transitions. SetDefaults() below replaces them as well.
    EXPECT_EQ(names(*v.Transitions()), (QStringList{"Barn", "Wipe Up"}));
    v.SetDefaults(ViewModel(std::make_shared<clsSlideShow>()));
    EXPECT_EQ(names(*v.Transitions()), QStringList{QStringLiteral("Fade")});
}

TEST(SlideShowView, EditTransitionsThroughTheDialog)
{
    ScopedScriptedUi ui;
    TemplatesFolder folder;
    auto hub = clsConnection::Create();
    // Counts the notices that the dialog has closed, on top of what the base listener records.
    struct Closed : RecordingListener {
        int closed = 0;
        void TransitionsDlgClosed() override { ++closed; }
    } l;
    auto sub = hub->Subscribe(&l);
    ctlSlideShow v;
    v.setConnection(hub);
    v.setViewType(4);
    auto show = std::make_shared<clsSlideShow>();
    v.LoadData(ViewModel(show));
    onDialog([](frmTransitions& f) { f.cmdCancel->click(); });
    v.cmdTransitions->click();
    // The notice is sent after Cancel too, although the page stays unchanged.
    EXPECT_EQ(l.closed, 1);
    EXPECT_FALSE(v.IsDirtyFlag());
    onDialog([](frmTransitions& f) {
        // Fade is already on the right, so the other three entries join it to make four.
        f.cmdRightAll->click();
        f.cmdOk->click();
    });
    v.cmdTransitions->click();
    EXPECT_EQ(l.closed, 2);
    EXPECT_TRUE(v.IsDirtyFlag());
    EXPECT_EQ(v.Transitions()->Count(), 4);
    EXPECT_EQ(show->clsTransitions()->Count(), 1); // the model follows when the page is written
}

// The page the browser test plays: the installed template filled with every entry of
// the installed catalogue, written where TESSALY_E2E_OUT names.
TEST(TransitionPreviewPage, FilledWithTheWholeCatalogue)
{
    const QString out = qEnvironmentVariable("TESSALY_E2E_OUT");
    // Without the variable there is no place to write the page, so the test is skipped, not
    // failed.
    if (out.isEmpty())
        GTEST_SKIP() << "only for the browser test";
    // The path starts from the folder of the test program, so it does not depend on the current
    // directory.
    const QString templates = QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/Templates/");
    auto catalog = ReadTransitionCatalog(templates + QStringLiteral("Transitions.ini"));
    // A missing or nearly empty catalogue stops the test before a page of little use is written.
    ASSERT_GT(catalog->Count(), 1);
    QFile in(templates + QStringLiteral("TransitionPreview.html"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    writeFile(QDir(out).filePath(QStringLiteral("TransPreview.html")),
              BuildTransitionPreviewPage(QString::fromUtf8(in.readAll()), *catalog));
}
