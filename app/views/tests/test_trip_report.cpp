// The trip-report page: own versus project title, description and date, the
// enabling, the checks and the spelling flow with a scripted checker.
#include "app/controls/BuddyBox.h"
#include "app/views/ctlTripReport.h"
#include "app/views/modViewSpellTools.h"
#include "controls/misc/ToggleButton.h"
#include "fixture_views.h"
#include "platform/core/NumberedError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The project and the trip get different titles, texts and dates, so a test can tell from a
// field's value which of the two the page is showing.
struct TripPage {
    std::shared_ptr<clsConnection> hub = clsConnection::Create();
    RecordingListener l;
    // Members are destroyed in reverse order, so the subscription goes before the listener it was
    // given and before the hub.
    clsConnection::Subscription sub = hub->Subscribe(&l);
    std::shared_ptr<clsProject> project = std::make_shared<clsProject>();
    std::shared_ptr<clsTripReport> trip = std::make_shared<clsTripReport>();
    ctlTripReport page;
    TripPage()
    {
        project->setProjectName(QStringLiteral("Alps 2026"));
        project->setUseProjectName(true);
        // Stored texts use CR LF. The text box shows a bare line feed, and saving has to turn it
        // back.
        project->setProjectDesc(QStringLiteral("Walking\r\nand climbing"));
        project->setProjectDate(QDateTime(QDate(2026, 7, 1), QTime(0, 0)));
        trip->setUseProjectTitle(false);
        trip->setTripTile(QStringLiteral("Our Trip"));
        trip->setTripDestination(QStringLiteral("Zermatt"));
        trip->setTripDate(QDateTime(QDate(2025, 5, 4), QTime(0, 0)));
        page.setConnection(hub);
        page.setViewType(5);
        // The project goes in before the trip, the same order in which the host fills its fifth
        // page.
        page.setclsProject(project);
        page.LoadData(ViewModel(trip));
    }
};

// Replays a scripted result and records how it was called.
struct ScriptedSpell : abiSpellCheck {
    // The script is static because each check gets a new checker from the factory and the test
    // never holds that object. Values therefore stay set until a test overwrites them.
    static inline QString result;
    static inline bool fail = false;
    static inline int calls = 0;
    static inline int32_t lastField = 0;
    void setCustDictAvail(bool) override {}
    void InitClass() override {}
    int32_t StatusFlag() const override { return 1; }
    bool SpellCheck(const QString& sText, QString& sNewText, QWidget*, bool, int32_t, bool, bool, int32_t lFieldNo,
                    const QString&, int32_t) override
    {
        ++calls;
        lastField = lFieldNo;
        // Either hook may be empty. With no dialog to show, the two run back to back.
        if (BeforeShowDialog)
            BeforeShowDialog();
        if (AfterShowDialog)
            AfterShowDialog();
        // The result is handed over before the throw, so a failing check still leaves its
        // corrections with the caller.
        sNewText = result;
        if (fail)
            throw NumberedError(5, QStringLiteral("clsSpell"), QStringLiteral("engine stopped"));
        // True means the text changed: "Our Trip" against "Our Trip corrected" gives true, and
        // equal texts give false.
        return result != sText;
    }
};

} // namespace

TEST(TripReportView, OwnOrProjectTitleDescriptionAndDate)
{
    DefaultsSandbox sandbox;
    TripPage p;
    // The fixture loaded the trip with its own title, so the page must load it again after the
    // flag is changed behind its back.
    p.trip->setUseProjectTitle(true);
    p.page.LoadData(ViewModel(p.trip));
    auto& v = p.page;
    EXPECT_EQ(v.Check1[1]->text(), QStringLiteral("Trip Report Enabled:"));
    EXPECT_EQ(v.txtTitle->text(), QStringLiteral("Alps 2026"));
    EXPECT_EQ(v.txtDescription->toPlainText(), QStringLiteral("Walking\nand climbing"));
    EXPECT_EQ(v.DatePicker1->date(), QDate(2026, 7, 1));
    EXPECT_FALSE(v.txtTitle->isEnabled());
    v.show();
    // The box starts ticked from the loaded flag. This click unticks it and must bring back the
    // trip's own texts.
    v.Check1[2]->click();
    EXPECT_EQ(v.txtTitle->text(), QStringLiteral("Our Trip"));
    EXPECT_EQ(v.DatePicker1->date(), QDate(2025, 5, 4));
    EXPECT_TRUE(v.txtTitle->isEnabled());
    // These edits are made while the trip's own texts show. The next click covers them with the
    // project's, and SaveData must still write the edits and not the "Alps 2026" on screen.
    v.txtTitle->setText(QStringLiteral("Better Trip"));
    v.txtDescription->setPlainText(QStringLiteral("One\nTwo"));
    v.Check1[2]->click();
    EXPECT_EQ(v.txtTitle->text(), QStringLiteral("Alps 2026"));
    v.SaveData();
    EXPECT_EQ(p.trip->TripTile(), QStringLiteral("Better Trip"));
    EXPECT_EQ(p.trip->TripDestination(), QStringLiteral("One\r\nTwo"));
    EXPECT_TRUE(p.trip->UseProjectTitle());
    EXPECT_TRUE(p.trip->ImageIsDirty());
}

TEST(TripReportView, DefaultsKeepTheTripTextsAndChecks)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    TripPage p;
    auto& v = p.page;
    EXPECT_FALSE(v.Check1[2]->isChecked());
    v.Text1[7]->setText(QStringLiteral("55"));
    // The menu answer 3 picks the original defaults, as the question below confirms.
    p.l.menuAnswer = 3;
    ui.ui.answers = {vbYes};
    emit v.ToggleButton1->Click();
    EXPECT_EQ(ui.ui.shown.back().prompt,
              QStringLiteral("Are you sure you want to reset the 'Trip Report Format' to Original Defaults?"));
    // The typed 55 gives way to the default 10, which shows that the reset reached the fields.
    EXPECT_EQ(v.Text1[7]->text(), QStringLiteral("10"));
    EXPECT_TRUE(v.Check1[2]->isChecked());
    EXPECT_TRUE(v.IsDirtyFlag());
    // The defaults ticked the box, which hides the trip's own title. It is unticked before saving
    // to prove the title survived. setChecked emits no clicked signal, so the changed routine is
    // run by hand.
    v.Check1[2]->setChecked(false);
    v.SetIsDirty();
    v.SaveData();
    EXPECT_EQ(p.trip->TripTile(), QStringLiteral("Our Trip"));

    // The tail is the end of the expected message, and the rest is not compared. Zero is refused
    // in box 7 but accepted in box 8.
    struct Case {
        int box;
        const char* text;
        bool valid;
        const char* tail;
    };
    for (const Case c : {Case{7, "0", false, " for 'Images per Page'."}, Case{8, "0", true, ""},
                         Case{3, "", false, "'Scale Width' is a required field."},
                         Case{6, "10001", false, " (pixels) for 'Scale Height'."}}) {
        // A new trip for each row clears the last bad value. Otherwise the 0 left in box 7 would
        // fail the row for box 8 too.
        v.LoadData(ViewModel(std::make_shared<clsTripReport>()));
        v.Text1[c.box]->setText(QString::fromLatin1(c.text));
        p.l.calls.clear();
        EXPECT_EQ(v.IsValid(), c.valid) << c.box;
        // A valid row shows no message, so the last one in the list would belong to an earlier
        // row.
        if (!c.valid) {
            EXPECT_TRUE(ui.ui.shown.back().prompt.endsWith(QString::fromLatin1(c.tail))) << c.box;
            EXPECT_TRUE(p.l.calls.contains(QStringLiteral("GotoCtl(5)")));
        }
    }

    // No own title and the project's not used: not ready.
    auto empty = std::make_shared<clsTripReport>();
    // A title of blanks counts as no title.
    empty->setTripTile(QStringLiteral("  "));
    empty->setUseProjectTitle(false);
    v.LoadData(ViewModel(empty));
    p.l.calls.clear();
    EXPECT_FALSE(v.ReadyToGenerate());
    EXPECT_EQ(ui.ui.shown.back().prompt, QStringLiteral("Please enter a trip report title."));
    EXPECT_EQ(p.l.calls, (QStringList{"GotoCtl(5)", "RestoreGotoCtlColor"}));
    // The flag is set on the trip the page already holds, with no reload, so the readiness check
    // has to read the trip itself and not the box.
    empty->setUseProjectTitle(true);
    EXPECT_TRUE(v.ReadyToGenerate());
}

TEST(TripReportView, SwitchAndEnabling)
{
    DefaultsSandbox sandbox;
    TripPage p;
    auto& v = p.page;
    v.show();
    p.l.calls.clear();
    v.Check1[1]->click();
    // The 5 is the page's view type and the 0 the new switch state. The hub hears of the switch
    // first and of the changed page last.
    EXPECT_EQ(p.l.calls, (QStringList{"ViewEnabled(5,0)", "DirtyHomePage", "ViewChanged(5)"}));
    EXPECT_FALSE(v.Combo1[3]->isEnabled());
    // The defaults button stays usable while the page is switched off.
    EXPECT_TRUE(v.ToggleButton1->isEnabled());
    // The page is switched on again, so that a field found disabled below is disabled by its own
    // check box.
    v.Check1[1]->click();
    // Each row sets one box and names a field that must end up disabled. Boxes 3, 4 and 6 do this
    // when cleared, boxes 5 and 2 when ticked. The rows build on each other, as nothing is reset
    // between them.
    struct Case {
        int check;
        bool on;
        QWidget* field;
        bool enabled;
    };
    for (const Case c :
         {Case{3, false, v.Combo1[1], false}, Case{3, false, v.YNBuddy1[4], false}, Case{4, false, v.Combo1[2], false},
          Case{5, true, v.Text1[7], false}, Case{6, false, v.Text1[3], false}, Case{2, true, v.Command1[0], false}}) {
        v.Check1[c.check]->setChecked(c.on);
        v.SetIsDirty();
        EXPECT_EQ(c.field->isEnabled(), c.enabled) << c.check;
    }
    ScopedScriptedUi ui;
    v.Text1[7]->setFocus();
    // The digit is taken, while the point and the comma are refused with one beep each, which
    // makes two.
    QTest::keyClicks(v.Text1[8], QStringLiteral("1.,"));
    EXPECT_EQ(ui.ui.beeps, 2);
}

TEST(TripReportView, SpellingFlow)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    TripPage p;
    auto& v = p.page;
    // The page gets its checker through this factory, so replacing it here keeps a real spelling
    // engine out of the test.
    ViewSpellTools().factory = [] { return std::make_unique<ScriptedSpell>(); };
    ScriptedSpell::result = QStringLiteral("Our Trip corrected");
    ScriptedSpell::fail = false;
    v.Command1[0]->click();
    EXPECT_EQ(ScriptedSpell::calls, 1);
    EXPECT_EQ(ScriptedSpell::lastField, 1);
    EXPECT_EQ(v.txtTitle->text(), QStringLiteral("Our Trip corrected"));
    EXPECT_EQ(ui.ui.MousePointer(), vbDefault);
    v.SaveData();
    EXPECT_EQ(p.trip->TripTile(), QStringLiteral("Our Trip corrected"));

    // A failure keeps what was corrected, says so, and leaves the normal pointer.
    ScriptedSpell::result = QStringLiteral("Our Trip fixed");
    ScriptedSpell::fail = true;
    v.Command1[0]->click();
    EXPECT_EQ(v.txtTitle->text(), QStringLiteral("Our Trip fixed"));
    // Only the start is compared. The checker's own error text follows the fixed sentence after a
    // blank line.
    EXPECT_TRUE(ui.ui.shown.back().prompt.startsWith(
        QStringLiteral("Error: Could not complete spell check.\r\n\r\nengine stopped- (")));
    EXPECT_EQ(ui.ui.shown.back().title, QStringLiteral("Spell Check"));
    EXPECT_EQ(ui.ui.MousePointer(), vbDefault);

    // An empty text, or no spelling tools: nothing checked, the page still marked.
    const int before = ScriptedSpell::calls;
    v.txtDescription->setPlainText(QString());
    v.LoadData(ViewModel(p.trip));
    // The load put the trip's stored description back, so the box has to be emptied again before
    // its button is pressed.
    v.txtDescription->setPlainText(QString());
    v.Command1[1]->click();
    // The title is not empty at this point, so it is the missing factory alone that stops the
    // second check.
    ViewSpellTools().factory = nullptr;
    v.Command1[0]->click();
    EXPECT_EQ(ScriptedSpell::calls, before);
    EXPECT_TRUE(v.IsDirtyFlag());
}
