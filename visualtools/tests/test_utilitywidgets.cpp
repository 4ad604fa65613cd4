/*
 * Exercises one shared utility object against real Qt widgets. List, check box, menu and option
 * controls are reached through small adapters, while focus, geometry and window calls take the
 * widget itself. Each test creates its own widgets, calls the utility and then reads the state
 * back from Qt, so a change is confirmed on the widget too.
 */
#include "visualtools/UtilityControls.h"

#include "platform/core/NumberedError.h"
#include "tools/gclZqkToolErrors.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
clsUtilityTool& UT = clsUtilityTool::instance();
}

TEST(UtilityWidgets, ComboAndListByAttachedNumber)
{
    QComboBox cmb;
    for (int v : {10, 20, 20})
        cmb.addItem(QString::number(v), v);
    cmb.setCurrentIndex(-1);
    QtListControl c(&cmb);
    // The lookup goes by attached number and the first match wins: 20 sits at rows 1 and 2, and
    // row 1 is selected.
    UT.SetCmbID(c, 20);
    EXPECT_EQ(cmb.currentIndex(), 1);
    EXPECT_EQ(UT.GetCmbID(&c), 20);
    // A number that no entry carries clears the selection, and reading the number back without a
    // selection gives 0.
    UT.SetCmbID(c, 99);
    EXPECT_EQ(cmb.currentIndex(), -1);
    EXPECT_EQ(UT.GetCmbID(&c), 0);

    QListWidget lst;
    for (int v : {5, 6}) {
        auto* it = new QListWidgetItem(QString::number(v), &lst);
        it->setData(Qt::UserRole, v);
    }
    QtListControl l(&lst);
    UT.SetCmbID(l, 6);
    EXPECT_EQ(lst.currentRow(), 1);
    try {
        // Here 5 is a row, not an attached number. Only rows 0 and 1 exist, so error 9 is raised
        // and the selection stays put.
        UT.SetComboIndex(l, 5);
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), 9);
    }
    EXPECT_EQ(lst.currentRow(), 1);
}

TEST(UtilityWidgets, ComboDropDownSize)
{
    QWidget form;
    QComboBox cmb(&form);
    for (int i = 0; i < 30; ++i)
        cmb.addItem(QString::number(i));
    cmb.setGeometry(10, 20, 100, 24);
    QtListControl c(&cmb);
    // The height is 104 pixels in twips: the 24-pixel box plus 80 pixels of list. It limits the
    // visible rows and leaves the closed box's size alone.
    UT.SetComboHt(c, (24 + 5 * 16) * 15, 15, 15);
    EXPECT_EQ(cmb.geometry(), QRect(10, 20, 100, 24));
    EXPECT_GE(cmb.maxVisibleItems(), 1);
    EXPECT_LT(cmb.maxVisibleItems(), 30);
    UT.SetComboWd(c, 300 * 15, 15);
    EXPECT_EQ(cmb.view()->minimumWidth(), 300);
}

TEST(UtilityWidgets, CheckBoxMenusAndOptions)
{
    QCheckBox chk;
    chk.setTristate(true);
    chk.setCheckState(Qt::PartiallyChecked);
    QtCheckControl cc(&chk);
    EXPECT_FALSE(UT.bCheck(cc));
    UT.bCheck(cc, true);
    EXPECT_EQ(chk.checkState(), Qt::Checked);
    EXPECT_TRUE(UT.bCheck(cc));

    QAction a3, a5, a7;
    for (QAction* a : {&a3, &a5, &a7})
        a->setCheckable(true);
    a5.setChecked(true);
    a7.setChecked(true);
    QtMenuArray menu({{7, &a7}, {3, &a3}, {5, &a5}});
    // With 5 and 7 both checked, the lower number is returned although 7 is listed first.
    EXPECT_EQ(UT.GetMEMenuOpt(menu), 5);
    UT.SetMEMenuOpt(menu, 3);
    EXPECT_TRUE(a3.isChecked());
    EXPECT_FALSE(a5.isChecked());
    EXPECT_FALSE(a7.isChecked());

    QWidget box;
    // Sharing a parent makes the radio buttons exclusive, so checking one clears the other.
    QRadioButton r0(&box), r1(&box);
    QtOptionArray opts({{0, &r0}, {1, &r1}});
    EXPECT_EQ(UT.GetSelOpt(opts, true, 0, false), 0);
    r1.setChecked(true);
    EXPECT_EQ(UT.GetSelOpt(opts), 1);
}

TEST(UtilityWidgets, TextFocusAndGeometry)
{
    QWidget form;
    QLineEdit txt("hello", &form);
    QLabel lbl("label", &form);
    QComboBox cmb(&form);
    cmb.setEditable(true);
    cmb.setEditText("abc");
    txt.setGeometry(10, 20, 100, 30);
    form.show();
    UT.SelectText(&txt);
    EXPECT_EQ(txt.selectedText(), "hello");
    UT.SelectText(&lbl); // not a text box: nothing happens
    UT.SelectText(&cmb);
    EXPECT_FALSE(cmb.lineEdit()->hasSelectedText());

    EXPECT_FLOAT_EQ(UT.oBottom(&txt), 50 * 15);
    EXPECT_FLOAT_EQ(UT.oRight(&txt), 110 * 15);
    // Right and bottom are 10 + 100 = 110 and 20 + 30 = 50, whereas QRect::right() would give 109.
    EXPECT_EQ(UT.GetScaledRect(&txt, vbTwips, vbPixels), (RECT{10, 20, 110, 50}));
    UT.SetFoc(&txt);
    txt.setEnabled(false);
    UT.SetFoc(&txt); // errors are ignored
    UT.SetFoc(nullptr);
}

TEST(UtilityWidgets, ClipboardGetsFileUrls)
{
    // A null ends each path and one more closes the list. Appending QChar(0) keeps the nulls,
    // where a plain C string would stop at the first.
    const QString files = QString("/tmp/a b.jpg") + QChar(0) + "/tmp/c.jpg" + QChar(0) + QChar(0);
    ASSERT_TRUE(UT.CopyFilesToClipboard(files, 2));
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->urls().size(), 2);
    EXPECT_EQ(m->urls()[0].toLocalFile(), "/tmp/a b.jpg");
    EXPECT_TRUE(m->data("x-special/gnome-copied-files").startsWith("cut\nfile:///tmp/a%20b.jpg"));
}

TEST(UtilityWidgets, TopMostWindow)
{
    QWidget w;
    EXPECT_TRUE(UT.SetTopMostWindow(&w, true));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(UT.SetTopMostWindow(&w, false));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    // A QObject that isn't a widget has no window flags to change, so the call reports false.
    QObject notAWindow;
    EXPECT_FALSE(UT.SetTopMostWindow(&notAWindow, true));
}
