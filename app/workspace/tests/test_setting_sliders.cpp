// The image-settings sliders on a panel of their own: mouse, keys and wheel under both
// scroll options, the Reset buttons, the quiet setters and the gamma and sharpen boxes.
#include "app/workspace/clsImageSettingSliders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// A shown form with its own sliders, labels, Reset buttons and boxes, which the form owns as their
// parent. The class under test works on them through the pointers in c, shares the quiet flag with
// the test, and reports each setting code into renders. The sliders member is declared last, so it
// is destroyed first, while the widgets, the flag and the vector it refers to still exist.
struct Panel {
    QWidget form;
    clsImageSettingSliders::Controls c;
    bool quiet = false;
    std::vector<int> renders;
    QMenu scrollMenu;
    std::unique_ptr<clsImageSettingSliders> sliders;
    explicit Panel(bool bAfter)
    {
        auto* lay = new QVBoxLayout(&form);
        // Indexed by slider number, as are the defaults: five levels from -100 to 100, then gamma
        // from 10 to 1000 and sharpen from 1 to 10.
        const int lo[] = {-100, -100, -100, -100, -100, 10, 1}, hi[] = {100, 100, 100, 100, 100, 1000, 10};
        for (int i = 0; i < clsImageSettingSliders::SliderCount; ++i) {
            auto* s = new QSlider(Qt::Horizontal, &form);
            // The range must come before the value: a new QSlider ends at 99, so gamma's default
            // of 100 would be clamped to 99.
            s->setRange(lo[i], hi[i]);
            s->setValue(clsImageSettingSliders::DefaultValue(i));
            // With a known width, the drags of 30 and 60 pixels stay on the track and each changes
            // the value.
            s->setFixedWidth(220);
            c.sliders[i] = s;
            c.labels[i] = new QLabel(&form);
            c.resets[i] = new QToolButton(&form);
            lay->addWidget(s);
            lay->addWidget(c.labels[i]);
            lay->addWidget(c.resets[i]);
        }
        c.chkGamma = new QCheckBox("Gamma", &form);
        c.chkSharpen = new QCheckBox("Sharpen", &form);
        c.picColorCtls = &form;
        lay->addWidget(c.chkGamma);
        lay->addWidget(c.chkSharpen);
        scrollMenu.addAction("Execute &while scrolling");
        // Built after the starting values are set, so filling the form records no render.
        sliders = std::make_unique<clsImageSettingSliders>(c, quiet, [this](int code) { renders.push_back(code); });
        sliders->setScrollMenu(&scrollMenu);
        sliders->setAfterScrolling(bAfter);
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    }
    // Finds the centre of the handle in the slider's own coordinates by asking the style, since a
    // press on the groove beside it would not start a drag. The option is filled by hand because
    // QSlider keeps its initStyleOption protected.
    QPoint Handle(int i) const
    {
        QStyleOptionSlider opt;
        opt.initFrom(c.sliders[i]);
        opt.orientation = Qt::Horizontal;
        opt.minimum = c.sliders[i]->minimum();
        opt.maximum = c.sliders[i]->maximum();
        opt.sliderPosition = c.sliders[i]->sliderPosition();
        opt.sliderValue = c.sliders[i]->value();
        opt.subControls = QStyle::SC_SliderHandle;
        return c.sliders[i]
            ->style()
            ->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderHandle, c.sliders[i])
            .center();
    }
};

enum class Act { Drag, Keys, Wheel, QuietSet, Reset };
struct Case {
    const char* name;
    bool after;
    Act act;
    int slider;
    std::vector<int> renders; // the setting codes SettingChange got, in order
    bool labelFollows;        // the level label shows the new value
};

// The two options mirror each other. Under "while", a drag renders at both moves but two key
// presses render once, on release; under "after", the drag renders once on release and the keys at
// each press. The three colour sliders share code 7. Names must stay distinct, as they become the
// test names.
const Case kCases[] = {
    {"while: drag renders on each move", false, Act::Drag, clsImageSettingSliders::sBrightness, {5, 5}, true},
    {"after: drag renders once let go", true, Act::Drag, clsImageSettingSliders::sBrightness, {5}, true},
    {"while: keys render once on release", false, Act::Keys, clsImageSettingSliders::sContrast, {6}, true},
    {"after: keys render on each change", true, Act::Keys, clsImageSettingSliders::sContrast, {6, 6}, true},
    {"while: wheel renders", false, Act::Wheel, clsImageSettingSliders::sBlue, {7}, true},
    {"after: wheel renders", true, Act::Wheel, clsImageSettingSliders::sBlue, {7}, true},
    {"while: quiet set does nothing", false, Act::QuietSet, clsImageSettingSliders::sRed, {}, false},
    {"after: quiet set does nothing", true, Act::QuietSet, clsImageSettingSliders::sRed, {}, false},
    {"while: reset renders", false, Act::Reset, clsImageSettingSliders::sGreen, {7}, true},
    {"after: reset renders", true, Act::Reset, clsImageSettingSliders::sGreen, {7}, true},
    {"while: gamma drag ticks its box", false, Act::Drag, clsImageSettingSliders::sGamma, {9, 9}, true},
    {"after: sharpen keys tick its box", true, Act::Keys, clsImageSettingSliders::sSharpen, {8, 8}, true},
};

class SliderEvents : public ::testing::TestWithParam<Case> {};

// Plays one row's input on a fresh panel, then compares the codes and the label. The gamma and
// sharpen rows also expect their box ticked, with no extra code for the tick: the gamma drag gives
// {9, 9}, one for each move.
TEST_P(SliderEvents, RendersAndLabel)
{
    const Case& k = GetParam();
    Panel p(k.after);
    QSlider* s = p.c.sliders[k.slider];
    QLabel* label = p.c.labels[k.slider];
    // No slider value reads like this, so a label that was not updated can be told from one that
    // was.
    label->setText("unchanged");
    switch (k.act) {
    case Act::Drag: {
        const QPoint h = p.Handle(k.slider);
        QTest::mousePress(s, Qt::LeftButton, Qt::NoModifier, h);
        QTest::mouseMove(s, h + QPoint(30, 0));
        QTest::mouseMove(s, h + QPoint(60, 0));
        // Released where the last move ended, so letting go brings no further change of value.
        QTest::mouseRelease(s, Qt::LeftButton, Qt::NoModifier, h + QPoint(60, 0));
        EXPECT_FALSE(p.sliders->MouseDown());
        break;
    }
    case Act::Keys:
        s->setFocus();
        QTest::keyPress(s, Qt::Key_Right);
        QTest::keyPress(s, Qt::Key_Right);
        // One release after two presses, as with a held key; contrast goes from 0 to 2.
        QTest::keyRelease(s, Qt::Key_Right);
        break;
    case Act::Wheel: {
        // An angle of 120 is one notch of an ordinary wheel.
        QWheelEvent wheel(QPointF(5, 5), s->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s, &wheel);
        break;
    }
    case Act::QuietSet: p.sliders->SetValueQuiet(s, 50); break;
    case Act::Reset:
        s->setValue(40); // not applied under either option: no mouse, key or wheel
        // Only the click's own code may count. The value 40 is away from green's default of 0, so
        // the reset has something to restore.
        p.renders.clear();
        QTest::mouseClick(p.c.resets[k.slider], Qt::LeftButton);
        EXPECT_EQ(s->value(), clsImageSettingSliders::DefaultValue(k.slider));
        break;
    }
    EXPECT_EQ(p.renders, k.renders);
    // The label keeps a space where a minus sign would stand: 5 shows as " 5" and -20 as "-20".
    const QString shown = (s->value() >= 0 ? " " : "") + QString::number(s->value());
    EXPECT_EQ(label->text() == shown, k.labelFollows) << label->text().toStdString();
    if (k.slider == clsImageSettingSliders::sGamma) {
        EXPECT_TRUE(p.c.chkGamma->isChecked());
    }
    if (k.slider == clsImageSettingSliders::sSharpen) {
        EXPECT_TRUE(p.c.chkSharpen->isChecked());
    }
}

// GoogleTest accepts only letters, digits and underscores here, so "while: wheel renders" becomes
// "while__wheel_renders".
INSTANTIATE_TEST_SUITE_P(Options, SliderEvents, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(SliderReset, EachSliderBackToItsDefaultAndRendered)
{
    Panel p(true);
    const int codes[] = {5, 6, 7, 7, 7, 9, 8};
    const char* labels[] = {" 0", " 0", " 0", " 0", " 0", " 100", " 1"};
    // Ticked beforehand so that the resets have something to clear; any render this causes is
    // dropped by the clear inside the loop.
    p.c.chkGamma->setChecked(true);
    p.c.chkSharpen->setChecked(true);
    for (int i = 0; i < clsImageSettingSliders::SliderCount; ++i) {
        // Three above the minimum is off every default: -97 for the levels, 13 for gamma and 4 for
        // sharpen.
        p.sliders->SetValueQuiet(p.c.sliders[i], p.c.sliders[i]->minimum() + 3);
        p.renders.clear();
        QTest::mouseClick(p.c.resets[i], Qt::LeftButton);
        EXPECT_EQ(p.c.sliders[i]->value(), clsImageSettingSliders::DefaultValue(i)) << i;
        // Exactly one code is expected, so clearing the gamma or sharpen box must not add a second
        // render.
        EXPECT_EQ(p.renders, std::vector<int>{codes[i]}) << i;
        EXPECT_EQ(p.c.labels[i]->text(), labels[i]) << i;
    }
    // Reset clears the gamma and sharpen boxes; an already-default slider still renders.
    EXPECT_FALSE(p.c.chkGamma->isChecked());
    EXPECT_FALSE(p.c.chkSharpen->isChecked());
    p.renders.clear();
    QTest::mouseClick(p.c.resets[clsImageSettingSliders::sBrightness], Qt::LeftButton);
    EXPECT_EQ(p.renders, std::vector<int>{5});
}

// The menu has to open without blocking: if the handler waited for a choice, mousePress would not
// return and the checks below could not run.
TEST(SliderMouse, RightClickOpensTheScrollMenuAndLeavesTheMouseFlag)
{
    Panel p(false);
    QSlider* s = p.c.sliders[0];
    QTest::mousePress(s, Qt::RightButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_TRUE(p.scrollMenu.isVisible());
    EXPECT_FALSE(p.sliders->MouseDown());
    p.scrollMenu.close();
    QTest::mouseRelease(s, Qt::RightButton, Qt::NoModifier, QPoint(10, 5));
    EXPECT_EQ(s->value(), 0);
    EXPECT_TRUE(p.renders.empty());
}

TEST(SliderBoxes, GammaAndSharpenReachTheModelByMouseAndKeyboard)
{
    Panel p(false);
    // Clicks near the left edge, on the box itself, because the layout may stretch the widget past
    // the area that reacts to a click.
    QTest::mouseClick(p.c.chkGamma, Qt::LeftButton, Qt::NoModifier, QPoint(6, p.c.chkGamma->height() / 2));
    EXPECT_TRUE(p.c.chkGamma->isChecked());
    p.c.chkSharpen->setFocus();
    QTest::keyClick(p.c.chkSharpen, Qt::Key_Space);
    EXPECT_TRUE(p.c.chkSharpen->isChecked());
    EXPECT_EQ(p.renders, (std::vector<int>{9, 8}));
    // Filling the panel quietly reaches nothing.
    p.renders.clear();
    p.sliders->SetCheckQuiet(p.c.chkGamma, false);
    EXPECT_FALSE(p.c.chkGamma->isChecked());
    EXPECT_TRUE(p.renders.empty());
}

TEST(QuietSetters, RaiseTheFlagAroundOneAssignmentAndKeepAnOuterOne)
{
    Panel p(true);
    QLineEdit text;
    QComboBox combo, empty;
    // Filled before the signals are connected: the first item makes the index 0, which would
    // otherwise be recorded with the flag down.
    combo.addItems({"a", "b"});
    std::array<QRadioButton*, 4> opts{new QRadioButton(&p.form), new QRadioButton(&p.form), new QRadioButton(&p.form),
                                      new QRadioButton(&p.form)};
    // Holds the flag as it stood inside each change signal, which shows that it was up during the
    // assignment and not just afterwards.
    std::vector<bool> seen;
    QObject::connect(&text, &QLineEdit::textChanged, [&] { seen.push_back(p.quiet); });
    QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { seen.push_back(p.quiet); });
    QObject::connect(opts[2], &QRadioButton::toggled, [&] { seen.push_back(p.quiet); });
    p.sliders->SetTextQuiet(&text, "x");
    p.sliders->SetListIndexQuiet(&combo, 1);
    p.sliders->SetListIndexQuiet(&empty, 1); // an empty list is left alone
    p.sliders->SetOptionQuiet(opts, 2);
    EXPECT_EQ(seen, (std::vector<bool>{true, true, true}));
    EXPECT_FALSE(p.quiet);
    EXPECT_EQ(text.text(), "x");
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(empty.currentIndex(), -1);
    EXPECT_TRUE(opts[2]->isChecked());
    // With the flag already raised by a caller, the setter must put back the earlier value; simply
    // lowering it would end the caller's quiet stretch too soon.
    p.quiet = true;
    p.sliders->SetValueQuiet(p.c.sliders[0], 9);
    EXPECT_TRUE(p.quiet);
}
} // namespace
