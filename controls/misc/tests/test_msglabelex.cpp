/*
 * Checks a word label that sizes itself to its caption, draws a frame and a focus frame, saves its
 * properties and reports the mouse in twips. Expected sizes are worked out from the label's own
 * font, so the tests do not depend on which font the machine has. The two twips helpers give those
 * sizes, and the grab helper turns the painted widget into pixels that can be compared with plain
 * colours. Setting a caption splits it into lines and resizes the label with the offset in force
 * at that moment, so the order of setter calls matters throughout.
 */
#include "controls/misc/MsgLabelEx.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// Multiplies by 15 before rounding, so a fractional advance still counts: 10.4 pixels become 156
// twips, not 150.
int32_t twipsWidth(const MsgLabelEx& l, const QString& s)
{
    return int32_t(std::lround(QFontMetricsF(l.font()).horizontalAdvance(s) * 15));
}

// A widget has a whole number of pixels, so an expected size must take the same round trip: 1234
// twips are 82.27 pixels, rounded to 82, which reads back as 1230.
int32_t twipsPx(double twips)
{
    return ctl::PixelsToTwips(ctl::TwipsToPixelsRounded(twips));
}

QImage grab(QWidget& w)
{
    // RGB32 has an opaque alpha byte, which lets pixel() be compared directly with qRgb().
    return w.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(MsgLabelEx, NewInstanceDefaults)
{
    MsgLabelEx l(nullptr, QStringLiteral("mlbPrompt"));
    EXPECT_EQ(l.Caption(), "mlbPrompt");
    EXPECT_EQ(l.Offset(), 200);
    EXPECT_TRUE(l.Border());
    EXPECT_TRUE(l.ShowFocus());
    EXPECT_EQ(l.BackColor(), 0xFFFFFFu);
    EXPECT_EQ(l.ForeColor(), 0u);
    EXPECT_EQ(l.BorderColor(), 0u);
    // The name sized the label while the offset was still 0.
    EXPECT_EQ(ctl::Width(l), twipsPx(twipsWidth(l, "mlbPrompt")));
    EXPECT_EQ(ctl::Height(l), twipsPx(l.LineHeight()));
}

TEST(MsgLabelEx, CaptionSplitsAndSizes)
{
    // Only the CR LF pair splits a caption; a lone CR or LF stays in its line. A closing break
    // adds an empty last line, and an empty caption still has one line, so its last index is 0.
    struct Case {
        QString text;
        QStringList lines;
    } cases[] = {
        {"Hello\r\nWorld", {"Hello", "World"}},
        {"Ends with a break\r\n", {"Ends with a break", ""}},
        {"", {""}},
        {"lone\rCR and\nLF", {"lone\rCR and\nLF"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
    };
    MsgLabelEx l;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        l.setCaption(c.text);
        EXPECT_EQ(l.Caption(), c.text);
        EXPECT_EQ(l.LastLineIndex(), c.lines.size() - 1);
        int32_t widest = 0;
        for (const auto& s : c.lines)
            widest = std::max(widest, twipsWidth(l, s));
        EXPECT_EQ(l.WidestLine(), widest);
        // The default offset of 200 is counted on both sides, adding 400 twips to the width and to
        // the height.
        EXPECT_EQ(ctl::Width(l), twipsPx(2 * 200 + widest));
        EXPECT_EQ(ctl::Height(l), twipsPx(c.lines.size() * l.LineHeight() + 2 * 200));
    }
}

TEST(MsgLabelEx, OffsetMovesTextButNotSize)
{
    MsgLabelEx l;
    // Without this the frame itself would count as ink near the corner.
    l.setBorder(false);
    l.setCaption("WWWW");
    const QSize before = l.size();
    l.setOffset(0);
    EXPECT_EQ(l.size(), before);
    // The text now starts at the top left corner.
    QImage img = grab(l);
    // Looks at a patch 6 pixels wide and 4 high, starting half an ascent down, where the strokes
    // of a W at the left edge must pass.
    bool inkNearCorner = false;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            inkNearCorner |= img.pixel(x, y + QFontMetricsF(l.font()).ascent() / 2) != qRgb(255, 255, 255);
    EXPECT_TRUE(inkNearCorner);
    // Only the next caption sizes with the new offset.
    l.setCaption("WWWW");
    EXPECT_EQ(ctl::Width(l), twipsPx(l.WidestLine()));

    // An offset whose double leaves the 16-bit range keeps the previous size.
    l.setOffset(16384);
    const QSize kept = l.size();
    l.setCaption("WWWW\r\nWWWW");
    EXPECT_EQ(l.size(), kept);
    // The caption is still split in two although the size was kept.
    EXPECT_EQ(l.LastLineIndex(), 1);
}

TEST(MsgLabelEx, FrameAndFocus)
{
    QWidget form;
    // The second widget gives the focus somewhere to go, so the label can really gain and lose it.
    auto* edit = new QLineEdit(&form);
    auto* label = new MsgLabelEx(&form);
    label->setCaption("Prompt");
    label->move(0, 40);
    label->setBorderColor(ctl::RGB(255, 0, 0));
    form.resize(300, 200);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    const auto red = qRgb(255, 0, 0);
    QImage img = grab(*label);
    // Half way down, the sampled pixels cross the left frame line and stay clear of the top and
    // bottom ones.
    const int midY = label->height() / 2;
    EXPECT_EQ(img.pixel(1, midY), red); // frame one pixel in from the edge
    EXPECT_NE(img.pixel(2, midY), red);
    EXPECT_NE(img.pixel(0, midY), red);

    edit->setFocus();
    label->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(label->HasFocusFrame());
    img = grab(*label);
    EXPECT_EQ(img.pixel(1, midY), red); // two pixels thick while focused
    // The second pixel of the thicker line may fall on either side of the first, so both places
    // are accepted.
    EXPECT_TRUE(img.pixel(0, midY) == red || img.pixel(2, midY) == red);

    edit->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(label->HasFocusFrame());

    label->setShowFocus(false);
    label->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(label->HasFocusFrame());

    label->setBorder(false);
    img = grab(*label);
    EXPECT_NE(img.pixel(1, midY), red);
}

TEST(MsgLabelEx, SavedPropertiesRoundTrip)
{
    MsgLabelEx a(nullptr, "mlbPrompt");
    ctl::PropertyBag bag;
    a.writeProperties(bag);
    EXPECT_TRUE(bag.isEmpty()) << "a fresh label stores nothing";

    a.setCaption("one\r\ntwo");
    a.setBackColor(ctl::vbButtonFace);
    a.setBorder(false);
    a.setOffset(120);
    a.writeProperties(bag);
    // UBound is the index of the last line, 1 for two lines, and each line has its own key.
    EXPECT_EQ(bag.value("UBound").toInt(), 1);
    EXPECT_EQ(bag.value("C0").toString(), "one");
    EXPECT_EQ(bag.value("C1").toString(), "two");
    EXPECT_FALSE(bag.contains("ForeColor"));
    EXPECT_FALSE(bag.contains("ShowFocus"));

    MsgLabelEx b(nullptr, "mlbPrompt");
    // A size no caption would give, so any resize during reading would show.
    b.resize(10, 10);
    QSignalSpy changed(&b, &MsgLabelEx::propertyChanged);
    b.readProperties(bag);
    EXPECT_EQ(b.Caption(), "one\r\ntwo");
    EXPECT_EQ(b.size(), QSize(10, 10)) << "reading restores lines without resizing";
    EXPECT_EQ(b.BackColor(), ctl::vbButtonFace);
    EXPECT_FALSE(b.Border());
    EXPECT_EQ(b.Offset(), 120);
    EXPECT_FALSE(changed.isEmpty());
}

TEST(MsgLabelEx, MouseEventsInTwips)
{
    MsgLabelEx l;
    l.setCaption("Click me");
    l.show();
    QSignalSpy down(&l, &MsgLabelEx::MouseDown);
    QSignalSpy up(&l, &MsgLabelEx::MouseUp);
    QTest::mousePress(&l, Qt::RightButton, Qt::ShiftModifier, QPoint(4, 3));
    QTest::mouseRelease(&l, Qt::RightButton, Qt::ShiftModifier, QPoint(4, 3));
    ASSERT_EQ(down.size(), 1);
    ASSERT_EQ(up.size(), 1);
    // The arguments are button, shift state, x and y. The right button is 2 and Shift is 1; at 15
    // twips a pixel, the point (4, 3) becomes (60, 45).
    EXPECT_EQ(down[0][0].value<int16_t>(), 2);
    EXPECT_EQ(down[0][1].value<int16_t>(), 1);
    EXPECT_FLOAT_EQ(down[0][2].toFloat(), 60.f);
    EXPECT_FLOAT_EQ(down[0][3].toFloat(), 45.f);
}
