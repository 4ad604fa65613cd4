/*
 * Tests the colour form in two ways: by driving a frmColorDialog directly, and through
 * ColorDialog, whose ShowColor does not return until the form closes. For the second way OnModal
 * is given its clicks and keys before ShowColor is called, and the results are read afterwards.
 * Cells are numbered in one series: 0 to 47 are the basic colours in rows of eight, and the
 * further colours follow from 48.
 */
#include "dialogs/frmColorDialog.h"
#include "modal_window.h"
#include "platform/core/UiServices.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Red is the lowest byte, then green, then blue: Rgb(255, 255, 0) is 255 + 65280 = 65535.
constexpr int32_t Rgb(int r, int g, int b)
{
    return r + 256 * g + 65536 * b;
}

// A step that fails in the shown dialog closes it at once, so that the test fails then,
// rather than waiting with the dialog open.
auto closedOnFailure(QWidget* form)
{
    // The caller must keep the guard in a named variable, or it would run at once. A failed ASSERT
    // merely leaves the handler, and the guard then closes the form; the QPointer is null if the
    // form is already gone.
    return qScopeGuard([form = QPointer<QWidget>(form)] {
        if (form && form->isVisible() && ::testing::Test::HasFailure())
            modaltest::CloseModal(form);
    });
}

TEST(ColorDialog, StartColourMarksItsCell)
{
    // The grey 128 has no cell and gives -1, while the colour itself stays as set. 48 + 7 is a
    // match among the further colours.
    struct Row {
        int32_t color;
        int cell;
    } rows[] = {{0, 40},
                {Rgb(0, 192, 192), 29},
                {Rgb(128, 128, 128), -1},
                {Rgb(0, 128, 128), 48 + 7},
                {Rgb(143, 143, 143), 24}};
    for (const Row& r : rows) {
        frmColorDialog form;
        form.setColor(r.color);
        form.MarkStartColor();
        EXPECT_EQ(form.MarkedCell(), r.cell) << r.color;
        EXPECT_EQ(form.Color(), r.color);
    }
}

TEST(ColorDialog, FramesSurroundTheMarkedCell)
{
    frmColorDialog form;
    form.setColor(Rgb(255, 0, 0)); // cell 17: row 2, column 1
    form.MarkStartColor();
    // Column 1 adds 375 and row 2 adds 2 * 333 = 666 to the first cell's 120 and 405. The inner
    // frame starts 30 before that, at 465 and 1041; the outer one starts 30 earlier again and is
    // 60 larger both ways.
    EXPECT_EQ(form.InnerFrame(), QRect(120 + 375 - 30, 405 + 666 - 30, 360, 315));
    EXPECT_EQ(form.OuterFrame(), QRect(120 + 375 - 60, 405 + 666 - 60, 420, 375));
}

TEST(ColorDialog, OkWithoutACellAsksForOne)
{
    ScopedScriptedUi ui;
    frmColorDialog form;
    // This grey has no cell, so nothing is marked when OK is pressed.
    form.setColor(Rgb(128, 128, 128));
    form.MarkStartColor();
    form.show();
    QTest::mouseClick(form.cmdOk(), Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, "Please select a color.");
    EXPECT_EQ(ui.ui.shown[0].title, "Color Dialog");
    EXPECT_TRUE(form.isVisible());
    QTest::mouseClick(form.moreCell(2), Qt::LeftButton);
    QTest::mouseClick(form.cmdOk(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Cancel());
    EXPECT_EQ(form.Color(), Rgb(0, 191, 255));
}

TEST(ColorDialog, DoubleClickTakesTheCell)
{
    frmColorDialog form;
    form.MarkStartColor();
    form.show();
    // One double click both marks the cell and accepts it, with no click on OK.
    QTest::mouseDClick(form.basicCell(5), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Color(), Rgb(192, 255, 255));
    EXPECT_FALSE(form.Cancel());
}

TEST(ColorDialog, CancelEscAndCloseBoxKeepTheStartColour)
{
    for (int way = 0; way < 3; ++way) {
        ColorDialog dlg;
        dlg.setColor(Rgb(255, 255, 0));
        OnModal<frmColorDialog>([way](frmColorDialog* form) {
            const auto closeOnFailure = closedOnFailure(form);
            // A cell is marked first, so that the checks below prove that leaving the form drops
            // the mark.
            QTest::mouseClick(form->basicCell(3), Qt::LeftButton);
            if (way == 0)
                QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
            else if (way == 1)
                QTest::keyClick(form, Qt::Key_Escape);
            else
                form->close();
        });
        EXPECT_FALSE(dlg.ShowColor()) << way;
        EXPECT_TRUE(dlg.Cancel());
        EXPECT_EQ(dlg.Color(), Rgb(255, 255, 0));
    }
}

TEST(ColorDialog, OkReturnsTheMarkedColour)
{
    ColorDialog dlg;
    OnModal<frmColorDialog>([](frmColorDialog* form) {
        const auto closeOnFailure = closedOnFailure(form);
        // No colour was set, so the dialog starts with 0, black, which is cell 40.
        EXPECT_EQ(form->MarkedCell(), 40);
        QTest::mouseClick(form->cmdOk(), Qt::LeftButton);
    });
    EXPECT_TRUE(dlg.ShowColor());
    // Black is itself 0, so acceptance has to be read from Cancel and the return value, not from
    // the colour.
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(dlg.Color(), 0);
}

// Alt+B leads to the colour cells, not to OK: the arrow keys then mark a cell and Enter takes it.
TEST(ColorDialog, AltBGoesToTheCellsAndTheArrowsMarkOne)
{
    ColorDialog dlg;
    dlg.setColor(Rgb(255, 0, 0)); // cell 17: row 2, column 1
    bool stillOpen = false;
    QWidget* focusAfterAltB = nullptr;
    QStringList marked;
    OnModal<frmColorDialog>([&](frmColorDialog* form) {
        const auto closeOnFailure = closedOnFailure(form);
        form->activateWindow();
        // The focus checks below need an active window; without one, focusWidget gives no useful
        // answer.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        form->cmdCancel()->setFocus();
        QTest::keyClick(form->cmdCancel(), Qt::Key_B, Qt::AltModifier);
        stillOpen = form->isVisible();
        focusAfterAltB = QApplication::focusWidget();
        // The focus goes to the marked cell, not to the first one.
        EXPECT_EQ(focusAfterAltB, form->basicCell(17));
        const struct {
            Qt::Key key;
            // Left and Right move by 1, Up and Down by 8: 17, 18, 26, 25, 17, 9, 1. At the top row
            // Up stays on 1, and Left stays on 0.
            int cell;
        } steps[] = {{Qt::Key_Right, 18}, {Qt::Key_Down, 26}, {Qt::Key_Left, 25}, {Qt::Key_Up, 17}, {Qt::Key_Up, 9},
                     {Qt::Key_Up, 1},     {Qt::Key_Up, 1},    {Qt::Key_Left, 0},  {Qt::Key_Left, 0}};
        for (const auto& s : steps) {
            // The focus moves along with the mark, so the next key must go to whichever cell has
            // it now.
            QTest::keyClick(QApplication::focusWidget(), s.key);
            EXPECT_EQ(form->MarkedCell(), s.cell) << s.key;
            EXPECT_EQ(QApplication::focusWidget(), form->basicCell(s.cell)) << s.key;
        }
        // Below the last basic row lie the further colours.
        form->basicCell(45)->setFocus();
        QTest::mouseClick(form->basicCell(45), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Cell 45 is column 5 of the last basic row (5 * 8 + 5), so Down keeps the column and
        // reaches 53; a second Down finds no row there and stays.
        EXPECT_EQ(form->MarkedCell(), 48 + 5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        EXPECT_EQ(form->MarkedCell(), 48 + 5);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    EXPECT_TRUE(dlg.ShowColor());
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(dlg.Color(), Rgb(58, 110, 165));
}

} // namespace
