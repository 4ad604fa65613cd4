/*
 * Tests the control helpers on real Qt widgets: small conversions, item data of lists, check
 * boxes, menus, enabling, and the field checks with their messages. Message boxes are caught by a
 * ScopedScriptedUi, whose list of shown messages is cleared between steps so that its size tells
 * how many the last calls raised. The checks differ in what they answer: ValidateNumberRange and
 * ValidateNumeric return True for a good value, ValidateRequired and ValidateSelection return True
 * when something is missing.
 */
#include "app/controls/BuddyBox.h"
#include "app/shellforms/modControlHelpers.h"
#include "platform/core/UiServices.h"
#include "visualtools/UtilityControls.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
// Each item's data equals its displayed number, so 4, 3, 2 puts the value 2 at index 2.
void fill(QComboBox& c, std::initializer_list<int> values)
{
    for (int v : values)
        c.addItem(QString::number(v), v);
}
} // namespace

TEST(ControlHelpers, SmallTables)
{
    // Rounding goes towards positive infinity, so -1.5 becomes -1 and even 1e-9 becomes 1.
    struct {
        double in;
        int32_t out;
    } ceilings[] = {{2.0, 2}, {2.1, 3}, {-1.5, -1}, {-2.0, -2}, {0.0, 0}, {1e-9, 1}};
    for (const auto& c : ceilings)
        EXPECT_EQ(Ceiling(c.in), c.out) << c.in;
    // One dot at most is removed: "..x" keeps its second dot.
    struct {
        const char* in;
        const char* out;
    } dots[] = {{".jpg", "jpg"}, {"jpg", "jpg"}, {"", ""}, {"..x", ".x"}};
    for (const auto& c : dots)
        EXPECT_EQ(StripLeadingDot(QLatin1String(c.in)), QLatin1String(c.out));
}

TEST(ControlHelpers, ComboItemData)
{
    QComboBox empty, three;
    fill(three, {4, 3, 2});
    QListWidget list;
    // The list passed as parent owns the item, so it needs no delete.
    auto* item = new QListWidgetItem(QStringLiteral("a"), &list);
    item->setData(Qt::UserRole, 9);
    // The fallback answers index 0 when the value is not found, but an empty or null list still
    // gives -1. The list widget's value is found through Qt::UserRole.
    struct {
        QWidget* list;
        int32_t value;
        bool fallback;
        int16_t index;
    } cases[] = {{&empty, 4, true, -1}, {&empty, 4, false, -1}, {&three, 7, true, 0},  {&three, 7, false, -1},
                 {&three, 2, false, 2}, {&list, 9, false, 0},   {nullptr, 1, true, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(FindComboItemData(c.list, c.value, c.fallback), c.index) << c.value;

    // With nothing selected the answer is 0. No item here has 0 as its data, so the two cases
    // cannot be confused.
    three.setCurrentIndex(-1);
    EXPECT_EQ(GetComboItemData(&three), 0);
    SetComboByItemData(&three, 3, false);
    EXPECT_EQ(three.currentIndex(), 1);
    EXPECT_EQ(GetComboItemData(&three), 3);
    // Without the fallback, an unknown value clears the selection instead of leaving item 1
    // selected.
    SetComboByItemData(&three, 99, false);
    EXPECT_EQ(three.currentIndex(), -1);
    EXPECT_EQ(GetComboItemData(&three), 0);
}

TEST(ControlHelpers, ChecksMenusAndEnabling)
{
    QCheckBox chk;
    chk.setTristate(true);
    SetCheckValue(&chk, true);
    EXPECT_TRUE(GetCheckValue(&chk));
    // The partly checked state counts as not checked.
    chk.setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(GetCheckValue(&chk));
    SetCheckValue(&chk, false);
    EXPECT_EQ(chk.checkState(), Qt::Unchecked);

    QAction a, b, c;
    QtMenuArray menu({{0, &a}, {1, &b}, {2, &c}});
    // -99 is the answer when no entry is checked; otherwise it is the key of the checked entry,
    // here 1.
    EXPECT_EQ(GetMenuOption(menu), -99);
    // An action must be checkable first, since QAction ignores setChecked otherwise.
    b.setCheckable(true);
    b.setChecked(true);
    EXPECT_EQ(GetMenuOption(menu), 1);
    // Called without an index, it unchecks the entry that was checked.
    SetMenuOption(menu);
    EXPECT_EQ(GetMenuOption(menu), -99);

    QLineEdit edit;
    EnableControl(&edit, false);
    EXPECT_FALSE(edit.isEnabled());
    // A disabled box takes the button colour as its background, and enabling it must bring the
    // normal base colour back.
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));
    EnableControl(&edit, true);
    EXPECT_TRUE(edit.isEnabled());
    EXPECT_EQ(edit.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
}

TEST(ControlHelpers, ValidationMessages)
{
    ScopedScriptedUi ui;
    // Empty text gets the range message here, not one about a required field. The bounds
    // themselves pass, and 100.5 fails against 100.
    struct Case {
        const char* value;
        float min, max;
        const char* format;
        bool valid;
        const char* message; // nullptr: none
    } cases[] = {
        {"", 1, 100, "0", false, "Please enter a number between 1 and 100 pixels."},
        {"50", 1, 100, "-1", true, nullptr},
        {"1", 1, 100, "0", true, nullptr},
        {"100", 1, 100, "0", true, nullptr},
        {"100.5", 1, 100, "-1", false, "Please enter a number between 1.00 and 100.00 pixels."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ui.ui.shown.clear();
        // A named string is needed because the call writes to it: "-1" comes back as "0.00", which
        // is also how the bounds appear in the message.
        QString format = QLatin1String(c.format);
        EXPECT_EQ(ValidateNumberRange(Variant(QLatin1String(c.value)), c.min, c.max, QStringLiteral("pixels"),
                                      QStringLiteral("Cap"), format, false),
                  c.valid);
        if (QLatin1String(c.format) == QLatin1String("-1")) {
            EXPECT_EQ(format, QStringLiteral("0.00"));
        }
        // ASSERT stops the test here, because the checks below read element 0.
        ASSERT_EQ(ui.ui.shown.size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(ui.ui.shown[0].prompt, QLatin1String(c.message));
            EXPECT_EQ(ui.ui.shown[0].style, vbCritical);
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Cap"));
        }
    }
    ui.ui.shown.clear();
    EXPECT_TRUE(ValidateNumeric(QStringLiteral("1.5"), QStringLiteral("Cap"), false));
    // In quiet mode the bad value is still refused, but no message is recorded.
    EXPECT_FALSE(ValidateNumeric(QStringLiteral("x"), QStringLiteral("Cap"), true));
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_FALSE(ValidateNumeric(QStringLiteral("x"), QStringLiteral("Cap"), false));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Please enter a numeric value."));
}

TEST(ControlHelpers, RequiredFieldsAndSelectionsLeadToTheField)
{
    ScopedScriptedUi ui;
    QWidget form;
    auto* tabs = new QTabBar(&form);
    tabs->addTab(QStringLiteral("One"));
    tabs->addTab(QStringLiteral("Two"));
    auto* name = new QLineEdit(&form);
    auto* combo = new QComboBox(&form);
    auto* chk = new QCheckBox(&form);
    auto* other = new QLineEdit(&form);
    form.show();
    QApplication::setActiveWindow(&form);
    // The focus starts on another box, so the later check on the name box proves that the call
    // moved it.
    other->setFocus();

    // Blanks alone count as missing. The tab number is 1-based, so 2 selects index 1.
    name->setText(QStringLiteral("   "));
    EXPECT_TRUE(ValidateRequired(name, QStringLiteral("Title"), QStringLiteral("Cap"), tabs, 2, vbExclamation));
    EXPECT_EQ(tabs->currentIndex(), 1);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Title is a required field."));
    EXPECT_EQ(ui.ui.shown[0].style, vbExclamation);
    EXPECT_TRUE(name->hasFocus());

    name->setText(QStringLiteral("x"));
    EXPECT_FALSE(ValidateRequired(name, QStringLiteral("Title"), QStringLiteral("Cap"), nullptr, 0, 0));
    // An unchecked check box is not reported as missing, while the combo box without a selection
    // is. The total of two messages shows that just the combo box added one.
    EXPECT_FALSE(ValidateRequired(chk, QStringLiteral("Title"), QStringLiteral("Cap"), nullptr, 0, 0));
    EXPECT_TRUE(ValidateRequired(combo, QStringLiteral("Size"), QStringLiteral("Cap"), nullptr, 0, 0));
    EXPECT_EQ(ui.ui.shown.size(), 2u);

    ui.ui.shown.clear();
    // Starts on the second tab so that the move to the first one can be seen.
    tabs->setCurrentIndex(1);
    EXPECT_TRUE(ValidateSelection(combo, QStringLiteral("Image Size"), QString(), tabs, 1));
    EXPECT_EQ(tabs->currentIndex(), 0);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("Please select the Image Size."));
    EXPECT_EQ(ui.ui.shown[0].style, vbOKOnly);
    combo->addItem(QStringLiteral("a"));
    combo->setCurrentIndex(0);
    EXPECT_FALSE(ValidateSelection(combo, QStringLiteral("Image Size"), QString(), tabs, 1));
}
