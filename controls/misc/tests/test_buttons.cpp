/*
 * Drives the two button classes with simulated mouse and key input and checks values, events,
 * positions and saved properties. Tables of cases carry the expected results, and EventLog turns
 * what a button raises into text, so that order and value can be compared at once. Pictures are
 * checked by grabbing the widget, which paints it, and reading one pixel inside the place where
 * the picture should be.
 */
#include "controls/misc/NoFocButton.h"
#include "controls/misc/ToggleButton.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// A new pixmap's content is undefined until it is filled. One colour for each picture lets a
// single pixel tell which was drawn.
QPixmap solid(int w, int h, Qt::GlobalColor c)
{
    QPixmap p(w, h);
    p.fill(c);
    return p;
}

// grab() renders the widget even when it is not on screen, so this also refreshes what painting
// stores. Image pixels are taken as widget pixels, which holds at a device pixel ratio of 1.
QRgb pixelAtTwips(QWidget& w, QPointF twips)
{
    const QImage img = w.grab().toImage();
    return img.pixel(ctl::TwipsToPixelsRounded(twips.x()), ctl::TwipsToPixelsRounded(twips.y()));
}

// Records a button's events in order, each with the button's value at that moment.
template <typename B>
struct EventLog {
    QStringList events;
    // The lambdas keep the address of this log, so it must not be copied and must live as long as
    // the button can raise events. The button is the context object, so the connections end with
    // it.
    explicit EventLog(B& b)
    {
        // An entry such as down1:0 means MouseDown for button 1 while the value was false.
        QObject::connect(&b, &B::MouseDown, &b, [this, &b](int16_t btn, int16_t, float, float) {
            events.append(QStringLiteral("down%1:%2").arg(btn).arg(b.Value()));
        });
        QObject::connect(&b, &B::MouseUp, &b, [this, &b](int16_t btn, int16_t, float, float) {
            events.append(QStringLiteral("up%1:%2").arg(btn).arg(b.Value()));
        });
        QObject::connect(&b, &B::Click, &b, [this, &b] { events.append(QStringLiteral("click:%1").arg(b.Value())); });
    }
};

} // namespace

// The value settles at the press, so MouseUp and Click already show the final one. The right and
// middle buttons raise MouseDown and MouseUp only, with no Click and no change of value.
TEST(ToggleButton, PressAndReleaseByStyleAndButton)
{
    struct Case {
        EToggleButtonStyleConstants style;
        Qt::MouseButton button;
        bool before;
        bool afterPress;
        QStringList events;
    } cases[] = {
        {ClickOnOnly_tgl, Qt::LeftButton, false, true, {"down1:1", "up1:1", "click:1"}},
        {ClickOnOnly_tgl, Qt::LeftButton, true, true, {"down1:1", "up1:1", "click:1"}},
        {ClickOnAndOff_tgl, Qt::LeftButton, false, true, {"down1:1", "up1:1", "click:1"}},
        {ClickOnAndOff_tgl, Qt::LeftButton, true, false, {"down1:0", "up1:0", "click:0"}},
        {ClickOnOnly_tgl, Qt::RightButton, false, false, {"down2:0", "up2:0"}},
        {ClickOnAndOff_tgl, Qt::MiddleButton, true, true, {"down4:1", "up4:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.style) * 100 + int(c.button) * 10 + c.before);
        ToggleButton b;
        b.resize(100, 25);
        b.show();
        b.setButtonStyle(c.style);
        b.setValue(c.before);
        EventLog log(b);
        QTest::mouseClick(&b, c.button, {}, QPoint(20, 10));
        EXPECT_EQ(b.Value(), c.afterPress);
        EXPECT_EQ(log.events, c.events);
    }
}

// Space presses the button as a left click does, by style; other keys and an auto-repeated
// Space add nothing.
TEST(ToggleButton, SpaceActsAsALeftClick)
{
    for (const auto& [style, before, after] :
         {std::tuple{ClickOnOnly_tgl, false, true}, std::tuple{ClickOnAndOff_tgl, false, true},
          std::tuple{ClickOnAndOff_tgl, true, false}}) {
        SCOPED_TRACE(int(style) * 10 + before);
        ToggleButton b;
        b.resize(100, 25);
        b.show();
        b.setButtonStyle(style);
        b.setValue(before);
        EventLog log(b);
        QTest::keyPress(&b, Qt::Key_Space);
        // A press flagged as a repeat arrives while Space is still down. If it counted, the
        // on-and-off cases would flip back and log a second MouseDown.
        QTest::simulateEvent(&b, true, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        QTest::keyRelease(&b, Qt::Key_Space);
        QTest::keyClick(&b, Qt::Key_A);
        EXPECT_EQ(b.Value(), after);
        const QString v = QString::number(after);
        EXPECT_EQ(log.events, (QStringList{"down1:" + v, "up1:" + v, "click:" + v}));
    }
}

// A host can release the button through setValue, so the call must notify once of the property
// without looking like a press.
TEST(ToggleButton, ValueFromCodeRaisesNoEvent)
{
    ToggleButton b;
    EventLog log(b);
    QSignalSpy changed(&b, &ToggleButton::propertyChanged);
    b.setValue(true);
    EXPECT_TRUE(log.events.isEmpty());
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed[0][0].toString(), "Value");
}

// The right-aligned sums come to 1130 and 960, the centred ones to 600 and 530. The alignments 3
// and -1 are unknown and give 0, and y is (375 - 195) / 2 = 90 throughout.
TEST(ToggleButton, CaptionPlacement)
{
    // inner 1500 × 375 twips, caption 300 × 195, picture at 1260.
    struct Case {
        int32_t alignment;
        int32_t style2;
        double x;
    } cases[] = {
        {0, TextOnly_tgl, 70},
        {0, TextLeftOFIcon_tgl, 70},
        {1, TextOnly_tgl, 1500 - (300 + 70)},
        {1, TextLeftOFIcon_tgl, 1260 - 300},
        {2, TextOnly_tgl, (1500 - 300) / 2.0},
        {2, TextLeftOFIcon_tgl, (1260 + 100 - 300) / 2.0},
        {3, TextOnly_tgl, 0},
        {-1, TextLeftOFIcon_tgl, 0},
    };
    for (const auto& c : cases) {
        const QPointF at = ToggleButton::CaptionPosition(c.alignment, c.style2, 1500, 375, 300, 195, 1260);
        EXPECT_DOUBLE_EQ(at.x(), c.x) << c.alignment << "/" << c.style2;
        EXPECT_DOUBLE_EQ(at.y(), 90);
    }
}

TEST(ToggleButton, PictureByStateAndEdge)
{
    ToggleButton b;
    b.resize(120, 30);
    b.setIconUp(solid(16, 16, Qt::red));
    b.setIconDn(solid(20, 20, Qt::green));
    b.setIconDisabled(solid(24, 24, Qt::blue));
    // The pictures differ in width as well as colour, so IconLeft() and the pixel each show which
    // one was used. While the button is disabled, the value makes no difference.
    struct Case {
        bool enabled, value;
        int picWidth;
        QRgb colour;
    } cases[] = {
        {true, false, 16, qRgb(255, 0, 0)},
        {true, true, 20, qRgb(0, 255, 0)},
        {false, true, 24, qRgb(0, 0, 255)},
        {false, false, 24, qRgb(0, 0, 255)},
    };
    for (const auto& c : cases) {
        b.setEnabled(c.enabled);
        b.setValue(c.value);
        // The point lies 48 twips, about three pixels, in from IconLeft(): for the 16-pixel
        // picture 1800 - 240 + 48 = 1608, which is pixel 107. This grab must come before
        // IconLeft() is read, because that holds the last paint's result.
        const QRgb got = pixelAtTwips(b, QPointF(ctl::Width(b) - c.picWidth * 15 + 3 + 45, 3 + 45));
        EXPECT_EQ(b.IconLeft(), float(ctl::Width(b) - c.picWidth * 15));
        EXPECT_EQ(got, c.colour) << c.enabled << c.value;
    }
    EXPECT_FLOAT_EQ(b.CaptionRight(), float(ctl::Width(b) - 20 * 15 - 3 - 60));

    // No picture stores the empty picture; the frame and caption are still drawn.
    b.setIconUp(QPixmap());
    EXPECT_TRUE(b.IconUp().isNull());
    b.setEnabled(true);
    b.setValue(false);
    EXPECT_FALSE(b.grab().isNull());

    b.setEdgeAdjLeft(4);
    EXPECT_EQ(b.ButtonRect().left(), 4);
    EXPECT_EQ(b.ButtonRect().right(), b.width() - 1);
}

TEST(ToggleButton, SavedProperties)
{
    ToggleButton a;
    ctl::PropertyBag bag;
    // Values equal to their defaults are left out, so an untouched button leaves the bag empty.
    a.writeProperties(bag);
    EXPECT_TRUE(bag.isEmpty());

    a.setCaption("Options");
    a.setAlignment(2);
    a.setButtonStyle(ClickOnAndOff_tgl);
    a.setButtonStyle2(TextLeftOFIcon_tgl);
    a.setEdgeAdjLeft(3);
    a.setToolTipText("More");
    a.setIconDn(solid(8, 8, Qt::red));
    a.setValue(true);
    a.writeProperties(bag);
    EXPECT_FALSE(bag.contains("Font"));
    EXPECT_FALSE(bag.contains("IconUp"));

    ToggleButton b;
    QSignalSpy changed(&b, &ToggleButton::propertyChanged);
    b.readProperties(bag);
    EXPECT_TRUE(changed.isEmpty()) << "reading does not notify";
    EXPECT_EQ(b.Caption(), "Options");
    EXPECT_EQ(b.Alignment(), 2);
    EXPECT_EQ(b.ButtonStyle(), ClickOnAndOff_tgl);
    EXPECT_EQ(b.ButtonStyle2(), TextLeftOFIcon_tgl);
    EXPECT_EQ(b.EdgeAdjLeft(), 3);
    EXPECT_EQ(b.ToolTipText(), "More");
    EXPECT_EQ(b.IconDn().width(), 8);
    EXPECT_TRUE(b.Value());
}

TEST(NoFocButton, NeverTakesTheFocus)
{
    QWidget form;
    auto* edit = new QLineEdit("some text", &form);
    auto* button = new NoFocButton(&form);
    button->setGeometry(0, 40, 60, 25);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    edit->setFocus();
    // Three characters from index 2 are the m, the e and the space; the selection must survive the
    // click on the button.
    edit->setSelection(2, 3);
    EventLog log(*button);

    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), "me ");
    // The default standard style springs back before MouseUp is raised, so only MouseDown sees the
    // value true.
    EXPECT_EQ(log.events, (QStringList{"down1:1", "up1:0", "click:0"}));

    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_FALSE(button->hasFocus());
}

// Unlike in ToggleButton, the right button works the value here just as the left one does. Only
// StandardButton_tgl goes back to false on release; the other two styles keep what the press set.
TEST(NoFocButton, StylesAfterPressAndRelease)
{
    struct Case {
        int32_t style;
        Qt::MouseButton button;
        bool before, afterPress, afterRelease;
    } cases[] = {
        {ClickOnOnly_tgl, Qt::LeftButton, false, true, true},
        {ClickOnAndOff_tgl, Qt::LeftButton, false, true, true},
        {ClickOnAndOff_tgl, Qt::LeftButton, true, false, false},
        {StandardButton_tgl, Qt::LeftButton, false, true, false},
        {StandardButton_tgl, Qt::RightButton, false, true, false},
        {ClickOnOnly_tgl, Qt::RightButton, false, true, true},
    };
    for (const auto& c : cases) {
        NoFocButton b;
        b.resize(60, 25);
        b.setButtonStyle(c.style);
        b.setValue(c.before);
        QTest::mousePress(&b, c.button, {}, QPoint(5, 5));
        EXPECT_EQ(b.Value(), c.afterPress) << c.style << c.button;
        QTest::mouseRelease(&b, c.button, {}, QPoint(5, 5));
        EXPECT_EQ(b.Value(), c.afterRelease) << c.style << c.button;
    }
}

TEST(NoFocButton, PictureAndCaptionPositions)
{
    NoFocButton b;
    b.resize(80, 22);
    b.setIconUp(solid(16, 16, Qt::red));
    b.setIconDn(solid(16, 16, Qt::green));
    b.setIconDisabled(solid(16, 16, Qt::blue));
    const double w = ctl::Width(b);

    // The button is 1200 twips wide; less the 240-twip picture and the default right offset of 60,
    // the picture starts at 900, which is w - 300. A press moves it 15 twips, one pixel, right and
    // down, but not while the button is disabled.
    struct Case {
        bool enabled, value;
        QPointF at;
        QRgb colour;
    } cases[] = {
        {true, false, {w - 300, 30}, qRgb(255, 0, 0)},
        {true, true, {w - 285, 45}, qRgb(0, 255, 0)},
        {false, true, {w - 300, 30}, qRgb(0, 0, 255)},
    };
    for (const auto& c : cases) {
        b.setEnabled(c.enabled);
        b.setValue(c.value);
        b.Refresh();
        const QRgb got = pixelAtTwips(b, c.at + QPointF(30, 30));
        EXPECT_EQ(b.LastPicturePosition(), c.at);
        EXPECT_EQ(got, c.colour);
    }

    // The caption shifts by 8 twips when pressed, even when disabled.
    struct Cap {
        int32_t alignment;
        bool value;
        double x, y;
    } caps[] = {
        {0, false, 70, 90}, {0, true, 78, 98}, {1, false, 1200 - 370, 90}, {2, true, 450 + 8, 98}, {7, false, 0, 90},
    };
    for (const auto& c : caps) {
        const QPointF at = NoFocButton::CaptionPosition(c.alignment, c.value, 1200, 375, 300, 195);
        EXPECT_EQ(at, QPointF(c.x, c.y)) << c.alignment << c.value;
    }

    // A pressed position that leaves the 16-bit range draws no picture.
    b.setEnabled(true);
    b.setValue(true);
    // By the same sum the pressed picture would start at 1200 - 240 + 32760 + 15 = 33735, above
    // the limit of 32767, so the stored position stays at the null point.
    b.setRightIOffset(-32760);
    b.grab();
    EXPECT_TRUE(b.LastPicturePosition().isNull());
}

TEST(NoFocButton, SavedProperties)
{
    NoFocButton a;
    ctl::PropertyBag bag;
    a.writeProperties(bag);
    EXPECT_TRUE(bag.isEmpty());
    EXPECT_EQ(a.ButtonStyle(), StandardButton_tgl);
    EXPECT_EQ(a.RightIOffset(), 60);
    EXPECT_EQ(a.TopIOffset(), 30);

    // These values differ from the defaults, so the second button can only have got them from the
    // bag.
    a.setEnabled(false);
    a.setRightIOffset(90);
    a.setIconUp(solid(16, 16, Qt::red));
    a.setCaption("Cut");
    a.writeProperties(bag);

    NoFocButton b;
    b.readProperties(bag);
    EXPECT_FALSE(b.isEnabled());
    EXPECT_EQ(b.RightIOffset(), 90);
    EXPECT_EQ(b.Caption(), "Cut");
    EXPECT_EQ(b.IconUp().width(), 16);
}
