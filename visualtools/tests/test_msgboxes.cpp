/*
 * Checks two message boxes, one with four fixed buttons and one whose buttons follow the style and
 * which can carry a check box. Their layouts are tested as plain arithmetic in twips through the
 * static ComputeLayout functions, with no window shown. The dialog tests first hand WhenModal a
 * handler and then make the call that shows the box, since that call returns only once the handler
 * has answered it. What a test wants to know about the open window is copied out inside the
 * handler and compared afterwards.
 */
#include "fixture_dialogs.h"

#include "controls/misc/MsgLabelEx.h"
#include "platform/core/UiServices.h"
#include "visualtools/clsCheckedMsgBox.h"
#include "visualtools/clsMsgBoxEx.h"
#include "visualtools/frmCheckedMsgBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using fixture::ClickButton;
using fixture::WhenModal;

// Of the styles tried, those built on 48 or 16 get an icon, and further bits do not disturb the
// choice: 17 is 16 + 1 and still gives Critical. An icon moves the label from 175 to 960, and the
// first button moves with it.
TEST(MsgBoxExLayout, IconAndLabelLeftByStyle)
{
    struct Case {
        int32_t style;
        MsgBoxExLayout::Icon icon;
        int32_t labelLeft;
    } cases[] = {
        {0, MsgBoxExLayout::NoIcon, 175},
        {32, MsgBoxExLayout::NoIcon, 175},
        {64, MsgBoxExLayout::NoIcon, 175},
        {48, MsgBoxExLayout::Exclamation, 960},
        {16, MsgBoxExLayout::Critical, 960},
        {17, MsgBoxExLayout::Critical, 960},
        {48 + 4096, MsgBoxExLayout::Exclamation, 960},
    };
    for (const Case& c : cases) {
        const MsgBoxExLayout L = frmMsgBoxEx::ComputeLayout(c.style, 1000, 600, 1095, 375, 405);
        EXPECT_EQ(L.icon, c.icon) << c.style;
        EXPECT_EQ(L.labelLeft, c.labelLeft) << c.style;
        EXPECT_EQ(L.buttons[0].x(), c.labelLeft) << c.style;
    }
}

TEST(MsgBoxExLayout, FormSizeAndButtonRow)
{
    // A short prompt: as wide as the button row plus the left edge plus 175, at least 2150 high.
    MsgBoxExLayout L = frmMsgBoxEx::ComputeLayout(48, 1000, 600, 1095, 375, 405);
    // 4800 is four buttons of 1095 with a gap of 105 after each, so neighbours stand 1200 apart:
    // 960, 2160, and 4560 for the fourth.
    EXPECT_EQ(L.formWidth, 4800 + 960 + 175);
    EXPECT_EQ(L.formHeight, 2150);
    EXPECT_EQ(L.buttons[0], QPoint(960, 2150 - 405 - 375 - 140));
    EXPECT_EQ(L.buttons[1].x(), 2160);
    EXPECT_EQ(L.buttons[3].x(), 4560);
    // A prompt wider than the row: the row is centred in the text width (687.5 goes to 688).
    L = frmMsgBoxEx::ComputeLayout(48, 6000, 2000, 1095, 375, 405);
    EXPECT_EQ(L.formWidth, 6175 + 960 + 175);
    EXPECT_EQ(L.formHeight, 2000 + 375 + 320 + 725);
    EXPECT_EQ(L.buttons[0].x(), 960 + 688);
    // Halves go to the even neighbour: 687.5 above went up to 688, and 688.5 here goes down to
    // 688, where rounding half up would give 689 and fail.
    L = frmMsgBoxEx::ComputeLayout(0, 6002, 600, 1095, 375, 405); // (6527 - 175 - 175 - 4800) / 2 = 688.5
    EXPECT_EQ(L.buttons[0].x(), 175 + 688);
}

TEST(MsgBoxEx, EachButtonGivesItsAnswer)
{
    struct Case {
        const char* button;
        int32_t answer;
    } cases[] = {{"Button0", Yeswv}, {"Button1", YesToAllwv}, {"Button2", Nowv}, {"Button3", Cancelwv}};
    for (const Case& c : cases) {
        WhenModal([&](QWidget* w) { ClickButton(w, c.button); });
        EXPECT_EQ(clsMsgBoxEx::instance().MsgBoxEx("Replace the file?", 48, "Copy"), c.answer) << c.button;
    }
}

TEST(MsgBoxEx, KeysAndFrameClose)
{
    WhenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(clsMsgBoxEx::instance().MsgBoxEx("p"), Cancelwv);
    // Return goes to the widget that has the focus, or to the window if none has it, and must
    // answer Yes without a button being chosen first.
    WhenModal([](QWidget* w) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Return); });
    EXPECT_EQ(clsMsgBoxEx::instance().MsgBoxEx("p"), Yeswv);
    WhenModal([](QWidget* w) { w->close(); });
    EXPECT_EQ(clsMsgBoxEx::instance().MsgBoxEx("p"), Cancelwv);
}

TEST(MsgBoxEx, FormShowsPromptAndIcon)
{
    frmMsgBoxEx form;
    QString title;
    // Starts true so that the test fails if the handler never runs; the visibility is read in the
    // handler, while the form is open.
    bool iconShown = true;
    QString caption;
    WhenModal([&](QWidget* w) {
        title = w->windowTitle();
        iconShown = form.Image1()->isVisible();
        caption = form.mlbPrompt()->Caption();
        ClickButton(w, "Button2");
    });
    EXPECT_EQ(form.ShowMsg("Line one\r\nLine two", 0, "T"), Nowv);
    EXPECT_EQ(title, "T");
    EXPECT_FALSE(iconShown);
    EXPECT_EQ(caption, "Line one\r\nLine two");
    EXPECT_EQ(form.mlbPrompt()->x(), 12); // 175 twips
    // The row of four buttons, each as wide as the widest caption needs (at least 1095).
    const int row = 4 * (form.Button(0)->width() * 15 + 105);
    EXPECT_GE(row, 4800);
    EXPECT_EQ(form.Layout().formWidth,
              std::max(int(std::nearbyint(form.mlbPrompt()->width() * 15.0 + 175)), row) + 175 + 175);
}

TEST(CheckedMsgBoxLayout, WidthHeightAndRow)
{
    // A short prompt with three buttons: the row's width, the row starting 175 in.
    CheckedMsgBoxLayout L = frmCheckedMsgBox::ComputeLayout(3, 1000, 600, 200, 0, 0, false, 1095, 375);
    EXPECT_EQ(L.windowWidth, 3 * (1095 + 105) + 350);
    EXPECT_EQ(L.windowHeight, 600 + 390 + 180 + 375 + 140);
    ASSERT_EQ(L.buttons.size(), 3u);
    EXPECT_EQ(L.buttons[0], QPoint(175, 600 + 15 + 180));
    EXPECT_EQ(L.buttons[2].x(), 175 + 2 * 1200);
    // A check-box caption wider than the prompt: caption + 300 + offset + 750 + 175.
    L = frmCheckedMsgBox::ComputeLayout(0, 1000, 600, 200, 3000, 255, true, 1095, 375);
    EXPECT_EQ(L.checkWidth, 3300);
    EXPECT_EQ(L.windowWidth, 3300 + 200 + 750 + 175);
    EXPECT_EQ(L.windowHeight, 600 + 390 + 255 + 180 + 375 + 140);
    EXPECT_EQ(L.checkBox, QPoint(950, 600));
    // 1550 is one button step of 1200 plus both edges of 175.
    EXPECT_EQ(L.buttons[0].x(), 1438 + 175); // (4425 - 1550) / 2 = 1437.5 goes to 1438
    EXPECT_EQ(frmCheckedMsgBox::ButtonCount(48), 1);
    EXPECT_EQ(frmCheckedMsgBox::ButtonCount(4), 2);
    EXPECT_EQ(frmCheckedMsgBox::ButtonCount(3), 3);
}

// Escape and closing the frame both give the answer of the last button shown: Ok alone, No in a
// Yes/No box, Cancel where there is one.
TEST(CheckedMsgBox, ButtonsEscapeAndCloseByStyle)
{
    struct Case {
        int32_t style;
        QStringList captions;
        int32_t escape;
    } cases[] = {{48, {"Ok"}, vbOK}, {4, {"Yes", "No"}, vbNo}, {3, {"Yes", "No", "Cancel"}, vbCancel}};
    for (const Case& c : cases) {
        QStringList seen;
        WhenModal([&](QWidget* w) {
            for (int i = 0; i < 3; ++i)
                if (auto* b = w->findChild<QPushButton*>(QString("Button%1").arg(i)); b && b->isVisible())
                    seen << b->text();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        EXPECT_EQ(clsCheckedMsgBox().ShowMsg("Prompt", c.style), c.escape) << c.style;
        EXPECT_EQ(seen, c.captions) << c.style;
        WhenModal([](QWidget* w) { w->close(); });
        EXPECT_EQ(clsCheckedMsgBox().ShowMsg("Prompt", c.style), c.escape) << c.style;
    }
    WhenModal([](QWidget* w) { ClickButton(w, "Button0"); });
    EXPECT_EQ(clsCheckedMsgBox().ShowMsg("Prompt", 4), vbYes);
    WhenModal([](QWidget* w) { ClickButton(w, "Button0"); });
    EXPECT_EQ(clsCheckedMsgBox().ShowMsg("Prompt", 0), vbOK);
    WhenModal([](QWidget* w) { ClickButton(w, "Button2"); });
    EXPECT_EQ(clsCheckedMsgBox().ShowMsg("Prompt", 3), vbCancel);
}

TEST(CheckedMsgBox, CheckBoxStateComesBack)
{
    bool checked = false;
    WhenModal([](QWidget* w) {
        auto* chk = w->findChild<QCheckBox*>("chkCheckBox");
        // The click lands near the left edge, on the indicator, because the middle of a check box
        // wider than its text can lie outside the area that toggles it.
        if (chk && chk->isVisible())
            QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(5, chk->height() / 2));
        ClickButton(w, "Button1");
    });
    EXPECT_EQ(clsCheckedMsgBox().ShowMsg("Delete?", 4, &checked, "Do not ask again"), vbNo);
    EXPECT_TRUE(checked);

    // No caption: no check box, and the state comes back as it went in.
    bool visible = true;
    WhenModal([&](QWidget* w) {
        visible = w->findChild<QCheckBox*>("chkCheckBox")->isVisible();
        ClickButton(w, "Button0");
    });
    // A caption of blanks counts as none, so checked keeps the true left by the first box.
    EXPECT_EQ(clsCheckedMsgBox().ShowMsg("Hello", 0, &checked, "   "), vbOK);
    EXPECT_FALSE(visible);
    EXPECT_TRUE(checked);
}

TEST(CheckedMsgBox, DefaultButtonFlagLeadsTheTabOrder)
{
    ScopedScriptedUi ui;
    ui.ui.SetMousePointer(vbHourglass);
    QString focused;
    int32_t pointerWhileShown = -1;
    WhenModal([&](QWidget* w) {
        if (QWidget* f = w->focusWidget())
            focused = f->objectName();
        pointerWhileShown = ui.ui.MousePointer();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    // 256 makes the second button the default, so No has the focus in a Yes/No box. The hourglass
    // is set aside while the box waits and is put back afterwards.
    EXPECT_EQ(clsCheckedMsgBox().ShowMsg("Prompt", 4 + 256), vbNo);
    EXPECT_EQ(focused, "Button1");
    EXPECT_EQ(pointerWhileShown, vbDefault);
    EXPECT_EQ(ui.ui.MousePointer(), vbHourglass);
}
