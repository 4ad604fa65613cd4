/*
 * Checks message boxes and the busy pointer against a live QApplication. Boxes are tested in two
 * ways: BuildMessageBox returns one that is inspected without being shown, while MsgBox blocks in
 * a modal loop, so the click or key press must be queued with whenBoxShows before the call.
 * Expected results are compared through the "answer" property of the buttons or the number MsgBox
 * returns. The pointer test reads the application-wide override cursor, so it has to end with no
 * override left for other tests.
 */
#include "platform/qtui/QtUiServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
// Runs `act` on the message box once it is shown modally.
void whenBoxShows(std::function<void(QMessageBox*)> act)
{
    // The zero timer cannot fire until an event loop runs, and the next loop is the one MsgBox
    // starts. That is why callers queue the action first and then open the box.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        act(box);
    });
}

// Collects the answer numbers in ascending order, because buttons() follows the layout of the box
// and not the order in which a style names them.
QList<int32_t> answersOf(QMessageBox* box)
{
    QList<int32_t> out;
    for (QAbstractButton* b : box->buttons())
        out << b->property("answer").toInt();
    std::sort(out.begin(), out.end());
    return out;
}
} // namespace

TEST(QtUiServices, StylesGiveButtonsIconsAndDefaults)
{
    // The default button is counted in the order of the style's name: vbYesNo with
    // vbDefaultButton2 takes the second of Yes and No, hence vbNo, and vbYesNoCancel with
    // vbDefaultButton3 takes Cancel.
    const struct {
        int32_t style;
        QList<int32_t> answers;
        QMessageBox::Icon icon;
        int32_t defaultAnswer;
    } cases[] = {
        {vbOKOnly, {vbOK}, QMessageBox::NoIcon, vbOK},
        {vbCritical, {vbOK}, QMessageBox::Critical, vbOK},
        {vbExclamation, {vbOK}, QMessageBox::Warning, vbOK},
        {vbOKCancel + vbInformation, {vbOK, vbCancel}, QMessageBox::Information, vbOK},
        {vbAbortRetryIgnore, {vbAbort, vbRetry, vbIgnore}, QMessageBox::NoIcon, vbAbort},
        {vbYesNoCancel + vbDefaultButton3, {vbCancel, vbYes, vbNo}, QMessageBox::NoIcon, vbCancel},
        {vbYesNo + vbExclamation, {vbYes, vbNo}, QMessageBox::Warning, vbYes}, // 52
        {vbYesNo + vbQuestion + vbDefaultButton2, {vbYes, vbNo}, QMessageBox::Question, vbNo},
        {vbRetryCancel + vbCritical, {vbRetry, vbCancel}, QMessageBox::Critical, vbRetry}, // 21
    };
    for (const auto& c : cases) {
        // The box has no other owner here, so the unique_ptr deletes it at the end of the round.
        // The prompt carries a CR LF pair to show that it reaches the box as a single line feed.
        std::unique_ptr<QMessageBox> box(QtUiServices::BuildMessageBox("Line 1\r\nLine 2", c.style, "Title"));
        QList<int32_t> expected = c.answers;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(answersOf(box.get()), expected) << c.style;
        EXPECT_EQ(box->icon(), c.icon) << c.style;
        // Fatal on purpose, since the next check dereferences the default button.
        ASSERT_NE(box->defaultButton(), nullptr);
        EXPECT_EQ(box->defaultButton()->property("answer").toInt(), c.defaultAnswer) << c.style;
        EXPECT_EQ(box->text(), "Line 1\nLine 2");
        EXPECT_EQ(box->windowTitle(), "Title");
    }
}

TEST(QtUiServices, MsgBoxAnswersTheButtonPressed)
{
    QtUiServices ui;
    const struct {
        int32_t style;
        QMessageBox::StandardButton press;
        int32_t answer;
    } cases[] = {
        {vbYesNo, QMessageBox::No, vbNo},
        {vbYesNo, QMessageBox::Yes, vbYes},
        {vbRetryCancel, QMessageBox::Retry, vbRetry},
        {vbYesNoCancel, QMessageBox::Cancel, vbCancel},
        {vbAbortRetryIgnore, QMessageBox::Ignore, vbIgnore},
    };
    for (const auto& c : cases) {
        // Capturing the row by reference works because the action runs inside the MsgBox call
        // below, while the row is still in scope.
        whenBoxShows([&](QMessageBox* box) { QTest::mouseClick(box->button(c.press), Qt::LeftButton); });
        EXPECT_EQ(ui.MsgBox("Question?", c.style, "T"), c.answer);
    }
    // Escape answers Cancel, or No where there is no Cancel.
    whenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(ui.MsgBox("Esc", vbOKCancel, "T"), vbCancel);
    whenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(ui.MsgBox("Esc", vbYesNo, "T"), vbNo);
    // Return presses the default button.
    whenBoxShows([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
    EXPECT_EQ(ui.MsgBox("Enter", vbYesNo + vbDefaultButton2, "T"), vbNo);
}

TEST(QtUiServices, HelpButtonOpensTheTopicAndLeavesTheBoxOpen)
{
    QtUiServices ui;
    QStringList opened;
    ui.setHelpHandler([&](const QString& file, int32_t topic) { opened << file + '#' + QString::number(topic); });
    // Set from inside the modal loop and read after MsgBox has returned, when the state of the box
    // can no longer be asked.
    bool stayedOpen = false;
    whenBoxShows([&](QMessageBox* box) {
        QAbstractButton* help = box->button(QMessageBox::Help);
        ASSERT_NE(help, nullptr);
        QTest::mouseClick(help, Qt::LeftButton);
        // Lets anything the click has queued run first, so that a delayed close would be noticed
        // by the check that follows.
        QCoreApplication::processEvents();
        // A null clickedButton() shows that Help was not recorded as the answer, which visibility
        // alone would not prove.
        stayedOpen = box->isVisible() && box->clickedButton() == nullptr;
        // Ends the modal loop; Help leaves it running, so without this click MsgBox would not
        // return.
        QTest::mouseClick(box->button(QMessageBox::Yes), Qt::LeftButton);
    });
    EXPECT_EQ(ui.MsgBox("View?", vbYesNo + vbExclamation + vbMsgBoxHelpButton, "T", "/x/Tessaly.chm", 1), vbYes);
    EXPECT_TRUE(stayedOpen);
    // Comparing the whole list also proves that the handler ran once: file, '#' and topic 1 give
    // the single entry.
    EXPECT_EQ(opened, QStringList{"/x/Tessaly.chm#1"});

    // Without the style bit there is no Help button.
    std::unique_ptr<QMessageBox> box(QtUiServices::BuildMessageBox("q", vbYesNo, "T", "/x/Tessaly.chm", 1));
    EXPECT_EQ(box->button(QMessageBox::Help), nullptr);
}

// Qt keeps override cursors on a stack, so setting the hourglass twice must push one entry. With
// two, the single return to vbDefault would leave a wait cursor behind and the null check after it
// would fail.
TEST(QtUiServices, BusyPointerIsOneOverride)
{
    {
        QtUiServices ui;
        ui.SetMousePointer(vbHourglass);
        ui.SetMousePointer(vbHourglass);
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(ui.MousePointer(), vbHourglass);
        // A message box shown while busy shows the arrow, and the hourglass returns.
        whenBoxShows([](QMessageBox* box) {
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
            QTest::keyClick(box, Qt::Key_Return);
        });
        ui.MsgBox("Busy", vbOKOnly, "T");
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        ui.SetMousePointer(vbDefault);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        // A second return to the default finds nothing to restore; the hourglass is then set again
        // so that the scope ends while busy and the destructor has an override to remove.
        ui.SetMousePointer(vbDefault);
        ui.SetMousePointer(vbHourglass);
    }
    // Destroying the services while busy restores the pointer.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
