/*
 * Checks the helpers behind the view settings fields: the number check and its messages, the image
 * size range and combo, and the set-up and colour editing of BuddyBox fields. Message boxes go to
 * a scripted UI that records each one in ui.ui.shown and takes its answers from ui.ui.answers, so
 * a test can compare texts and go on without a person. FakeHub and FakeEditor take the places of
 * the hub and the colour editor, while the real colour dialog is closed by a timer that has to be
 * started before the call that opens it.
 */
#include "app/controls/BuddyBox.h"
#include "app/shellforms/modViewFields.h"
#include "platform/core/UiServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs onGoto from inside GotoCtl, so a test can sample the tabs and messages at the very moment
// of the jump, not just after the whole check has returned.
class FakeHub : public abiGotoCtlHub {
public:
    bool ready = true;
    std::function<void()> onGoto;
    int gotos = 0;
    bool GotoCtlIsReady() const override { return ready; }
    void GotoCtl() override
    {
        ++gotos;
        if (onGoto)
            onGoto();
    }
};

// The factory hands each new editor to the code under test, so the test never holds one. What the
// editor was given and how it answers are therefore static: they outlive the object, and they also
// carry over to the next use until set again.
class FakeEditor : public abiHexColorEditor {
public:
    static inline QString given, givenDef;
    static inline bool confirm = true;
    QString code;
    void setHexColorCode(const QString& s) override { code = given = s; }
    QString HexColorCode() const override { return QStringLiteral("#102030"); }
    void setHexColorCodeDef(const QString& s) override { givenDef = s; }
    // The same colour as #102030 above, but with red in the lowest byte: 0x10 red, 0x20 green,
    // 0x30 blue gives 0x302010.
    uint32_t RGBColor() const override { return 0x302010; }
    bool ShowForm(QWidget*) override { return confirm; }
};

// Answers the next modal colour dialog with a colour, or cancels it.
void answerColorDialog(std::optional<QColor> color)
{
    // The timer can only fire once an event loop runs, which here is the loop of the modal dialog
    // itself. Called after the dialog's function, it would come too late, as that function does
    // not return before the dialog closes.
    QTimer::singleShot(0, [color] {
        auto* dlg = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        // The dialog may not be up at the first firing, so the answer is queued again until a
        // colour dialog is the active modal widget.
        if (!dlg)
            return answerColorDialog(color);
        if (color) {
            dlg->setCurrentColor(*color);
            dlg->accept();
        } else {
            // Escape takes the path of a user who cancels, so the dialog closes without a chosen
            // colour.
            QTest::keyClick(dlg, Qt::Key_Escape);
        }
    });
}

} // namespace

TEST(ViewFields, MessagesOfTheFieldCheck)
{
    ScopedScriptedUi ui;
    // A null message goes with a valid row. The rows with 20 fall below the minimum of 75; a unit
    // of blanks is left out like an empty one, and the format "-1" turns 75 into "75.00" where "0"
    // gives "75". The rows 75 and 10000 show that both limits are themselves allowed.
    struct Case {
        const char* text;
        const char* unit;
        const char* format;
        bool valid;
        const char* message;
    } cases[] = {
        {"20", "pixels", "0", false, "Please enter a number between 75 and 10000 (pixels) for 'Width'."},
        {"20", "", "0", false, "Please enter a number between 75 and 10000 for 'Width'."},
        {"20", "  ", "-1", false, "Please enter a number between 75.00 and 10000.00 for 'Width'."},
        {"  ", "pixels", "0", false, "'Width' is a required field."},
        {"abc", "pixels", "0", false, "Please enter a numeric value for 'Width'."},
        {"75", "pixels", "0", true, nullptr},
        {"10000", "pixels", "0", true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The record grows with each message, so it is emptied per row; otherwise the count and
        // shown[0] would belong to an earlier row.
        ui.ui.shown.clear();
        QLineEdit box(QLatin1String(c.text));
        EXPECT_EQ(ValidateViewField(&box, QStringLiteral("Width"), 75, 10000, QLatin1String(c.unit),
                                    QStringLiteral("Cap"), QLatin1String(c.format), nullptr, 0, nullptr, vbExclamation,
                                    false),
                  c.valid);
        // ASSERT ends the test on a wrong count, before shown[0] is read from an empty record.
        ASSERT_EQ(ui.ui.shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(ui.ui.shown[0].prompt, QLatin1String(c.message));
            EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Cap"));
        }
    }
    ui.ui.shown.clear();
    QLineEdit bad(QStringLiteral("1"));
    // The value 1 is out of range, yet the last argument is true, so the check has to fail without
    // a message.
    EXPECT_FALSE(ValidateViewField(&bad, QStringLiteral("W"), 75, 100, {}, {}, QStringLiteral("0"), nullptr, 0, nullptr,
                                   0, true));
    // A check box holds no text to check. The answer is false, again without a message, although
    // the last argument is false here.
    QCheckBox chk;
    EXPECT_FALSE(ValidateViewField(&chk, QStringLiteral("W"), 75, 100, {}, {}, QStringLiteral("0"), nullptr, 0, nullptr,
                                   0, false));
    EXPECT_TRUE(ui.ui.shown.empty());

    // In the first row both sizes are out of range, 74 below 75 and 20000 above 10000, but just
    // the width is reported: it is tested first and one message is enough.
    struct {
        int32_t w, h;
        const char* message;
    } sizes[] = {
        {74, 20000,
         "The selected image width '74' is out of range. Please enter\r\na width between '75' and '10000' (pixels)."},
        {800, 20000,
         "The selected image height '20000' is out of range. Please enter\r\na height between '75' and '10000' "
         "(pixels)."},
        {75, 10000, nullptr},
    };
    for (const auto& s : sizes) {
        ui.ui.shown.clear();
        EXPECT_EQ(ShowImageSizeRangeError(s.w, s.h, QStringLiteral("Cap")), s.message == nullptr);
        ASSERT_EQ(ui.ui.shown.size(), s.message ? 1u : 0u);
        if (s.message) {
            EXPECT_EQ(ui.ui.shown[0].prompt, QLatin1String(s.message));
        }
    }

    ui.ui.shown.clear();
    // The one scripted answer is for the first call, which must then return false; the second call
    // below is expected to come out as confirmed.
    ui.ui.answers = {vbCancel};
    EXPECT_FALSE(
        ConfirmCopyPreviewImageSize(QStringLiteral("This will copy the Preview-Image Size from the main-form.")));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Copy Preview Image Size"));
    EXPECT_EQ(ui.ui.shown[0].style, vbOKCancel + vbExclamation + vbMsgBoxHelpButton);
    EXPECT_TRUE(ConfirmCopyPreviewImageSize(QStringLiteral("x")));
}

TEST(ViewFields, FieldCheckLeadsToTheFieldOnItsTab)
{
    ScopedScriptedUi ui;
    QWidget form;
    auto* tabs = new QTabBar(&form);
    tabs->addTab(QStringLiteral("Build"));
    tabs->addTab(QStringLiteral("Build Options"));
    auto* field = new BuddyBox(&form);
    auto* other = new QLineEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    // Focus starts on another field, so that finding it on the checked field later proves that the
    // check moved it.
    other->setFocus();
    field->SetText(QStringLiteral("20"), false);

    FakeHub hub;
    // Start values that a correct run cannot leave behind, so a jump that never happens is not
    // mistaken for a good one.
    int tabAtGoto = -1;
    size_t shownAtGoto = 99;
    hub.onGoto = [&] {
        tabAtGoto = tabs->currentIndex();
        shownAtGoto = ui.ui.shown.size();
    };
    // The tab number is 1-based: 2 means the second tab, which the tab bar calls index 1.
    EXPECT_FALSE(ValidateViewField(field, QStringLiteral("Width"), 75, 10000, QStringLiteral("pixels"),
                                   QStringLiteral("Cap"), QStringLiteral("0"), tabs, 2, &hub, vbExclamation, false));
    EXPECT_EQ(hub.gotos, 1);
    EXPECT_EQ(tabAtGoto, 1);
    EXPECT_EQ(shownAtGoto, 0u); // before the message
    EXPECT_EQ(ui.ui.shown.size(), 1u);
    // A BuddyBox may pass the focus to a child widget, so focus anywhere inside it counts.
    EXPECT_TRUE(field->hasFocus() || field->isAncestorOf(QApplication::focusWidget()));

    // A hub that is not ready must not be asked to jump, so the count stays at 1. Tab 9 does not
    // exist in a bar of two tabs, and the current tab must stay where it was.
    hub.ready = false;
    EXPECT_FALSE(ValidateViewField(field, QStringLiteral("Width"), 75, 10000, {}, {}, QStringLiteral("0"), tabs, 9,
                                   &hub, 0, false));
    EXPECT_EQ(hub.gotos, 1);
    EXPECT_EQ(tabs->currentIndex(), 1);
}

TEST(ViewFields, ImageSizeCombo)
{
    // The size codes run against the list order, index = 4 - size: 4 is the first entry, 3 the
    // second, 1 the last. A code outside the list, such as 9, selects the first entry.
    struct {
        int32_t size;
        int index;
    } cases[] = {{4, 0}, {3, 1}, {1, 3}, {9, 0}};
    for (const auto& c : cases) {
        QComboBox combo;
        FillImageSizeCombo(&combo, c.size);
        ASSERT_EQ(combo.count(), 4);
        EXPECT_EQ(combo.itemText(0), QStringLiteral("Small Size"));
        EXPECT_EQ(combo.itemText(3), QStringLiteral("Full Size"));
        // Each lookup by position must give back the size code stored with the entry; index 2
        // holds size 2.
        EXPECT_EQ(combo.itemData(2).toInt(), 2);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.size;
    }
}

TEST(ViewFields, BuddyBoxKinds)
{
    // A buttonAction of -1 marks a kind whose action is not compared.
    struct Case {
        int32_t kind;
        int32_t style, buttonStyle, buttonAction;
        const char* text;
        bool showSelColor;
    } cases[] = {
        {0, 0, BuddyBox::bsThreeDots, 0, "#FFFFFF", true},
        {1, 0, BuddyBox::bsUpDown, -1, "5", false}, // keeps its button action
        {2, 0, BuddyBox::bsThreeDots, 0, "", false},
        {3, 0, BuddyBox::bsArrowDown, 1, "5", false},
        {4, 1, BuddyBox::bsArrowDown, 0, "Yes", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BuddyBox box;
        int changes = 0;
        QObject::connect(&box, &BuddyBox::Change, [&](const QString&, bool) { ++changes; });
        // The limits 5 and 50 matter to the number kinds 1 and 3, which also start with the lower
        // one as their text.
        SetupBuddyBox(&box, c.kind, 5, 50);
        EXPECT_EQ(box.Style(), c.style);
        EXPECT_EQ(box.ButtonStyle(), c.buttonStyle);
        if (c.buttonAction >= 0) {
            EXPECT_EQ(box.ButtonAction(), c.buttonAction);
        }
        EXPECT_EQ(box.Text(), QLatin1String(c.text));
        EXPECT_EQ(box.ShowSelColor(), c.showSelColor);
        EXPECT_FALSE(box.AutoSelectNewText());
        // Kind 4 holds a text and is not held to the centring, lock and filter that the other
        // kinds share.
        if (c.kind != 4) {
            EXPECT_TRUE(box.CenterTextBox());
            // The number boxes take typed digits; the others are set through their button.
            const bool number = c.kind == 1 || c.kind == 3;
            EXPECT_EQ(box.LockText(), !number);
            EXPECT_EQ(box.FilterStyle(), number ? 2 : 0);
        }
        if (c.kind == 0) {
            EXPECT_EQ(box.SelColor(), 0xFFFFFFu);
        }
        if (c.kind == 1 || c.kind == 3) {
            EXPECT_EQ(box.UpDown_Min(), 5);
            EXPECT_EQ(box.UpDown_Max(), 50);
        }
        if (c.kind == 3) {
            EXPECT_EQ(box.ButtonSize(), 0);
        }
        // A kind that starts with a text must announce it through Change at least once. Kind 2
        // stays empty, so nothing is asked of it.
        if (*c.text) {
            EXPECT_GE(changes, 1);
        }
    }
    // The same style 1 as kind 4, but with the caller's text in place of "Yes".
    BuddyBox text;
    SetupTextBuddyBox(&text, QStringLiteral("No"));
    EXPECT_EQ(text.Text(), QStringLiteral("No"));
    EXPECT_EQ(text.Style(), 1);
}

// The steps share one box and build on each other: each cancelled edit must leave the text that
// the step before it set.
TEST(ViewFields, ColourFields)
{
    BuddyBox box;
    SetupBuddyBox(&box, 0, 0, 0);
    // Changes the selected colour while the text stays #FFFFFF, so the editor's start value below
    // shows that it comes from the colour, not from the text.
    box.SetSelColor(0x0000FF); // red
    SetHexColorEditorFactory({});
    EXPECT_FALSE(EditHexColorBuddyBox(&box)); // no editor installed

    SetHexColorEditorFactory([] { return std::make_unique<FakeEditor>(); });
    FakeEditor::confirm = false;
    EXPECT_FALSE(EditHexColorBuddyBox(&box));
    EXPECT_EQ(FakeEditor::given, QStringLiteral("#FF0000"));
    EXPECT_EQ(FakeEditor::givenDef, QStringLiteral("#FFFFFF"));
    EXPECT_EQ(box.Text(), QStringLiteral("#FFFFFF"));
    FakeEditor::confirm = true;
    EXPECT_TRUE(EditHexColorBuddyBox(&box));
    EXPECT_EQ(box.Text(), QStringLiteral("#102030"));
    EXPECT_EQ(box.SelColor(), 0x302010u);
    // The factory is shared by the whole program, so the fake is taken out again before other code
    // asks for an editor.
    SetHexColorEditorFactory({});

    answerColorDialog(std::nullopt);
    EXPECT_FALSE(PickColorBuddyBox(&box, nullptr, QString()));
    EXPECT_EQ(box.Text(), QStringLiteral("#102030"));
    EXPECT_EQ(box.SelColor(), 0x302010u);
    answerColorDialog(QColor(0x12, 0x34, 0x56));
    EXPECT_TRUE(PickColorBuddyBox(&box, nullptr, QString()));
    EXPECT_EQ(box.Text(), QStringLiteral("#123456"));
    // #123456 with red in the lowest byte: 0x12, 0x34, 0x56 become 0x563412.
    EXPECT_EQ(box.SelColor(), 0x563412u);
}
