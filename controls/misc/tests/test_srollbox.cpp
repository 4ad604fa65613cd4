/*
 * Tests a scrolling container that moves one child widget, the document, behind a fixed frame. The
 * fixture builds a box with a document of a given size and bar modes, then shows it so that
 * visibility can be asked. Bar values are in twips while widget positions are in pixels, so the
 * expected numbers convert at 15 twips a pixel. The tests go from which bars appear, through keys
 * and the corner, to the frame width and saved properties.
 */
#include "controls/misc/SrollBox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// A box of 200 × 150 pixels with a 2-pixel frame: 2940 × 2190 twips inside.
struct Fixture {
    // Owns the box, which in turn owns the document, so the raw pointers need no cleanup.
    QWidget form;
    SrollBox* box;
    QWidget* doc;
    Fixture(QSize docSize, eScrollBarConstants_zqk vert = lcAuto_sbc, eScrollBarConstants_zqk horiz = lcAuto_sbc)
    {
        box = new SrollBox(&form);
        box->setGeometry(0, 0, 200, 150);
        doc = new QWidget(box);
        doc->resize(docSize);
        box->setScrollBarVert(vert);
        box->setScrollBarHoriz(horiz);
        form.resize(300, 300);
        // Shown last, because isVisible() is false for a bar as long as its window is hidden.
        form.show();
    }
    bool vShown() const { return box->VScroll1()->isVisible(); }
    bool hShown() const { return box->HScroll1()->isVisible(); }
};

} // namespace

TEST(SrollBox, BarsByModeAndDocumentSize)
{
    // The frame leaves 200 - 4 = 196 pixels, and a vertical bar takes 17 more. Without a
    // horizontal bar the document is fitted to that width, wider or narrower; with one it keeps
    // its own width. The corner piece appears only when both bars do.
    struct Case {
        const char* what;
        QSize doc;
        eScrollBarConstants_zqk vert, horiz;
        bool v, h, corner;
        int docWidth;
    } cases[] = {
        {"small document is stretched", {100, 80}, lcAuto_sbc, lcAuto_sbc, false, false, false, 196},
        {"tall and narrow", {100, 400}, lcAuto_sbc, lcAuto_sbc, true, false, false, 196 - 17},
        {"large both ways", {400, 400}, lcAuto_sbc, lcAuto_sbc, true, true, true, 400},
        {"horizontal always", {100, 80}, lcAuto_sbc, lcTrue_sbc, false, true, false, 100},
        {"horizontal never", {400, 80}, lcAuto_sbc, lcFalse_sbc, false, false, false, 196},
        {"vertical always", {100, 80}, lcTrue_sbc, lcAuto_sbc, true, false, false, 196 - 17},
        {"vertical never", {100, 400}, lcFalse_sbc, lcAuto_sbc, false, false, false, 196},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f(c.doc, c.vert, c.horiz);
        EXPECT_EQ(f.box->Document(), f.doc);
        EXPECT_EQ(f.vShown(), c.v);
        EXPECT_EQ(f.hShown(), c.h);
        EXPECT_EQ(f.box->picCornerFill()->isVisible(), c.corner);
        EXPECT_EQ(f.doc->width(), c.docWidth);
        EXPECT_EQ(f.doc->pos(), QPoint(2, 2));
    }
}

TEST(SrollBox, KeysPageTheDocument)
{
    Fixture f({100, 400});
    QScrollBar* v = f.box->VScroll1();
    // The document is 400 pixels high, or 6000 twips, and 2190 of them fit in the box, which
    // leaves 3810 to scroll.
    EXPECT_EQ(v->maximum(), 6000 - 2190);
    QTest::keyClick(f.doc, Qt::Key_PageDown);
    EXPECT_EQ(v->value(), 2190);
    // One page is 2190 twips, or 146 pixels, counted from the 2-pixel frame.
    EXPECT_EQ(f.doc->y(), 2 - 146);
    QTest::keyClick(f.doc, Qt::Key_PageDown);
    // A second full page would reach 4380, so the value stops at the maximum of 3810, or 254
    // pixels.
    EXPECT_EQ(v->value(), 3810);
    EXPECT_EQ(f.doc->y(), 2 - 254);
    QTest::keyClick(f.doc, Qt::Key_Up);
    EXPECT_EQ(v->value(), 3810 - v->singleStep());
    QTest::keyClick(f.doc, Qt::Key_Home);
    EXPECT_EQ(v->value(), 0);
    QTest::keyClick(f.doc, Qt::Key_Right);
    EXPECT_EQ(f.box->HScroll1()->value(), 0) << "a hidden bar does not move";
    QTest::keyClick(f.doc, Qt::Key_End);
    EXPECT_EQ(v->value(), 3810);

    f.box->setKeyboardScrolling(false);
    QTest::keyClick(f.doc, Qt::Key_Home);
    EXPECT_EQ(v->value(), 3810);
}

TEST(SrollBox, CornerDoubleClickGoesHome)
{
    Fixture f({400, 400});
    f.box->VScroll1()->setValue(900);
    f.box->HScroll1()->setValue(600);
    // 600 twips across are 40 pixels and 900 down are 60; scrolling forward moves the document
    // towards negative positions.
    EXPECT_EQ(f.doc->pos(), QPoint(2 - 40, 2 - 60));
    QTest::mouseDClick(f.box->picCornerFill(), Qt::LeftButton);
    EXPECT_EQ(f.box->VScroll1()->value(), 0);
    EXPECT_EQ(f.box->HScroll1()->value(), 0);
    EXPECT_EQ(f.doc->pos(), QPoint(2, 2));
}

TEST(SrollBox, BorderAndSavedProperties)
{
    SrollBox a;
    ctl::PropertyBag bag;
    a.writeProperties(bag);
    EXPECT_TRUE(bag.isEmpty());
    EXPECT_EQ(a.frameWidth(), 2);
    // The frame width follows the style: 2 by default, 1 for the thin one and 0 for none.
    a.setBorderStyle(Border3DThin_zqk);
    EXPECT_EQ(a.frameWidth(), 1);
    a.setBorderStyle(NoBorder_zqk);
    EXPECT_EQ(a.frameWidth(), 0);
    a.setScrollBarSize(300);
    a.setScrollBarHoriz(lcTrue_sbc);
    a.writeProperties(bag);
    SrollBox b;
    b.readProperties(bag);
    EXPECT_EQ(b.BorderStyle(), NoBorder_zqk);
    EXPECT_EQ(b.frameWidth(), 0);
    EXPECT_EQ(b.ScrollBarSize(), 300);
    EXPECT_EQ(b.ScrollBarHoriz(), lcTrue_sbc);
    // Left at its default in the first box, so the second must come up with the same default.
    EXPECT_TRUE(b.KeyboardScrolling());
}
