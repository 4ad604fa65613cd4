// The link list: selection looks, cancelling, bullets, changed marks, layout, hover.
#include "app/views/ctlLinkViews.h"
#include "platform/widgets/ControlSupport.h"
#include "windowcheck.h"

#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Selection and hover show in the label's palette, so the tests read the colours there and need no
// rendered pixels.
QColor back(const ctlLinkViews& l, int i)
{
    return l.Links[i]->palette().color(QPalette::Window);
}
QColor text(const ctlLinkViews& l, int i)
{
    return l.Links[i]->palette().color(QPalette::WindowText);
}

} // namespace

TEST(LinkViews, CreationSelectionAndFocusLooks)
{
    ctlLinkViews l;
    EXPECT_EQ(l.Selected(), 1);
    EXPECT_EQ(l.ViewCount(), 10);
    // The looks differ by background: system colour 4 for a selected link without focus, 13 for
    // one with focus, and 5 for a link that is not selected.
    EXPECT_EQ(back(l, 1), ctl::SystemColor(4)); // unfocused look
    EXPECT_EQ(text(l, 1), ctl::SystemColor(7));
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(l.ViewLinkEnabled(i));
    EXPECT_EQ(l.Links[6]->text(), QStringLiteral(" High Resolution Gallery "));

    int before = 0, selected = 0;
    QObject::connect(&l, &ctlLinkViews::BeforeSelection, [&](int32_t, bool&) { ++before; });
    QObject::connect(&l, &ctlLinkViews::LinkSelected, [&](int32_t& i) { selected = i; });
    // Selecting from code asks BeforeSelection but does not raise LinkSelected, so selected stays
    // 0. The mouse click further down raises both.
    l.setSelected(4);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(back(l, 4), ctl::SystemColor(13)); // focused look
    EXPECT_EQ(back(l, 1), ctl::SystemColor(5));
    l.setHasFocus(false);
    EXPECT_EQ(back(l, 4), ctl::SystemColor(4));

    l.show();
    QTest::mouseClick(l.imgBullets[9], Qt::LeftButton);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(selected, 9);
    EXPECT_EQ(l.Selected(), 9);

    // The links run from 1 to 10; a number outside that range leaves nothing selected, which reads
    // as 0.
    l.setSelected(42);
    EXPECT_EQ(l.Selected(), 0);
}

TEST(LinkViews, CancelledSelectionKeepsTheOldOne)
{
    ctlLinkViews l;
    l.show();
    // Cancelling through the reference must stop the click before the selection moves and before
    // LinkSelected is raised.
    QObject::connect(&l, &ctlLinkViews::BeforeSelection, [](int32_t, bool& cancel) { cancel = true; });
    int selected = 0;
    QObject::connect(&l, &ctlLinkViews::LinkSelected, [&](int32_t& i) { selected = i; });
    QTest::mouseClick(l.Links[3], Qt::LeftButton);
    EXPECT_EQ(l.Selected(), 1);
    EXPECT_EQ(selected, 0);
}

TEST(LinkViews, BulletsAndChangedMarks)
{
    ctlLinkViews l;
    // Keeps the enabled bullet to compare with. The pixmaps are compared as images, because
    // QPixmap has no comparison of its pixels.
    const QPixmap on = l.imgBullets[5]->pixmap();
    l.setViewLinkEnabled(5, false);
    EXPECT_FALSE(l.ViewLinkEnabled(5));
    EXPECT_NE(l.imgBullets[5]->pixmap().toImage(), on.toImage());
    l.setViewLinkEnabled(5, true);
    EXPECT_EQ(l.imgBullets[5]->pixmap().toImage(), on.toImage());
    l.setIsDirty(10, true);
    // The mark takes the place right after the caption's trailing blank, and clearing it restores
    // the exact old text.
    EXPECT_EQ(l.Links[10]->text(), QStringLiteral(" Project Home Page *"));
    EXPECT_TRUE(l.IsDirty(10));
    l.setIsDirty(10, false);
    EXPECT_EQ(l.Links[10]->text(), QStringLiteral(" Project Home Page "));
    l.setIsDirty(0, true); // no such link: nothing
}

TEST(LinkViews, ScrollLayoutBelowContentHeight)
{
    // The scroll range is the content height less the visible height: 289 - 200 = 89. At exactly
    // 289 the bar is still shown, with nothing to scroll, and at 300 it is gone.
    struct Case {
        int heightPx;
        bool bar;
        int maximum;
    };
    // 4335 twips = 289 px.
    for (const Case c : {Case{200, true, 89}, Case{289, true, 0}, Case{300, false, 0}}) {
        ctlLinkViews l;
        l.resize(372, c.heightPx);
        l.show();
        EXPECT_EQ(l.VScroll1->isVisible(), c.bar) << c.heightPx;
        if (c.bar) {
            EXPECT_EQ(l.VScroll1->maximum(), c.maximum);
        }
        // With the bar the column keeps its full 289 pixels and is scrolled; without it the column
        // fills the control.
        EXPECT_EQ(l.LinkView->height(), c.bar ? 289 : c.heightPx);
        // At 15 twips to the pixel, 100 twips are 6.67 pixels, rounded to 7; a width of 372 leaves
        // 365.
        const int fullFrame = l.width() - 7; // less 100 twips
        EXPECT_EQ(l.fraSettings->width(), c.bar ? fullFrame - l.VScroll1->width() : fullFrame);
    }
}

TEST(LinkViews, HoverColoursLinkAndBulletButNotTheSelection)
{
    ctlLinkViews l;
    l.resize(372, 400);
    l.show();
    // HoverAt takes screen coordinates, hence mapToGlobal. Pointing at a bullet must colour the
    // link beside it.
    l.HoverAt(l.imgBullets[7]->mapToGlobal(QPoint(3, 3)));
    EXPECT_EQ(text(l, 7), QColor(0, 0, 255));
    l.HoverAt(l.Links[7]->mapToGlobal(QPoint(3, 3)));
    EXPECT_EQ(text(l, 7), QColor(0, 0, 255));
    // A point outside the control ends the hover, and the link gets its normal text colour back.
    l.HoverAt(QPoint(-100, -100));
    EXPECT_EQ(text(l, 7), ctl::SystemColor(7));
    // Link 1 is the selected one from the start and must keep its own colour under the pointer.
    l.HoverAt(l.Links[1]->mapToGlobal(QPoint(3, 3)));
    EXPECT_NE(text(l, 1), QColor(0, 0, 255));
    EXPECT_EQ(l.Timer1->interval(), 100);
    EXPECT_TRUE(l.Timer1->isActive());
}

// The links are written in the control's font (the dialog's) and the headings in it
// enlarged and bold; bullets, links and headings are spread as that font needs, and the
// column scrolls over all of it: at any font, and after a change while it is shown.
TEST(LinkViews, FollowsTheFontWhileShown)
{
    ctlLinkViews l;
    l.resize(372, 150);
    l.show();
    for (double scale : {2.0, 1.5}) {
        SCOPED_TRACE(scale);
        // Read before the scale is applied, since the application font is already enlarged
        // afterwards. The scales go from 2.0 to 1.5, so the layout must also shrink while shown.
        const double base = QApplication::font().pointSizeF();
        windowcheck::ScopedFontScale font(scale);
        windowcheck::Settle(&l);
        for (int i = 1; i <= 10; ++i)
            EXPECT_DOUBLE_EQ(l.Links[size_t(i)]->font().pointSizeF(), base * scale) << i;
        for (QLabel* heading : {l.Label6, l.Label1}) {
            EXPECT_TRUE(heading->font().bold());
            // Headings keep the ratio of 9.75 to 8.25 points to the links, about 1.18: links of 20
            // points go with headings of about 23.6.
            EXPECT_NEAR(heading->font().pointSizeF(), base * scale * 9.75 / 8.25, 0.01);
        }
        const QStringList faults = windowcheck::FitFaults(&l);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        // Scrolled to its end, the column shows the last link whole.
        ASSERT_TRUE(l.VScroll1->isVisible());
        l.VScroll1->setValue(l.VScroll1->maximum());
        // mapTo gives the place after scrolling. Top and bottom within the control mean the link
        // is in view. Index 3 is the lowest link, as the indexes do not follow the order on
        // screen.
        const QRect last(l.Links[3]->mapTo(&l, QPoint(0, 0)), l.Links[3]->size());
        EXPECT_LE(last.bottom(), l.height()) << l.VScroll1->maximum();
        EXPECT_GE(last.top(), 0);
        EXPECT_GE(l.ContentWidth(), l.Links[7]->width() + l.imgBullets[7]->width());
    }
}
