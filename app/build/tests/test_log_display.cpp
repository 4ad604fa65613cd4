/*
 * Opens the log window through ShowForm and checks its pages, buttons, colours, layout and
 * outcome. writeLog first puts a known log, or none, at the log's path; show then queues a
 * callback and enters ShowForm, and the callback records what it sees in a Seen and plays the
 * user. The tests compare the Seen after ShowForm has returned, so each action ends by closing the
 * window.
 */
#include "app/build/frmLogDisplay.h"
#include "app/shell/modProgramFolders.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {
// The "\r\n" line ends matter: a text box gives its text back with "\n" only, so the copy test,
// which wants "\r\n" on the clipboard, would fail on text merely taken from the box.
const QByteArray kLog = "Template error 1\r\nline two\r\n";

void writeLog(bool present)
{
    QFile::remove(GetOutLogPath());
    if (!present)
        return;
    QFile f(GetOutLogPath());
    // A failed ASSERT leaves only this helper, and the calling test runs on. The data reaches the
    // disk when f is closed at the end of the scope.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kLog);
}

// The defaults of page and strip are values no case expects, so a callback that never ran shows up
// as a failure and not as a match.
struct Seen {
    int page = -1;
    QString text;
    bool grey = false;
    bool close = false, copy = false, cont = false, cancel = false, strip = true;
};

// Shows the window and runs `act` on it while it is open.
bool show(bool allow, int16_t tab, Seen& seen, const std::function<void(frmLogDisplay*)>& act)
{
    frmLogDisplay f;
    // Queued before ShowForm, because that call returns only when the window is done. The callback
    // runs from its event loop, while f, seen and act, all captured by reference, are still alive.
    QTimer::singleShot(0, [&] {
        seen.page = f.CurrentPage();
        seen.text = f.txtPage[static_cast<size_t>(f.CurrentPage())]->toPlainText();
        seen.grey = f.txtPage[static_cast<size_t>(f.CurrentPage())]->palette().color(QPalette::Base) ==
                    QApplication::palette().color(QPalette::Button);
        seen.close = f.cmdClose->isVisible();
        seen.copy = f.cmdCopy->isVisible();
        seen.cont = f.cmdContinue->isVisible();
        seen.cancel = f.cmdCancel->isVisible();
        seen.strip = f.tabErrors->isVisible();
        EXPECT_EQ(f.stkPages->currentIndex(), f.CurrentPage());
        act(&f);
    });
    return f.ShowForm(allow, tab);
}
} // namespace

TEST(LogDisplay, PagesButtonsAndOutcome)
{
    const QString logText = QString::fromUtf8(kLog).replace("\r\n", "\n");
    auto close = [](frmLogDisplay* f) { QTest::mouseClick(f->cmdClose, Qt::LeftButton); };
    auto cont = [](frmLogDisplay* f) { QTest::mouseClick(f->cmdContinue, Qt::LeftButton); };
    auto cancel = [](frmLogDisplay* f) { QTest::mouseClick(f->cmdCancel, Qt::LeftButton); };
    auto closeBox = [](frmLogDisplay* f) { f->close(); };
    // tab counts from 1 and page from 0: tab 2 gives page 1 and tab 3 page 2, while 0, 4 and -1
    // fall back to page 0. That page is empty and grey even with a log there; without one, page 2
    // turns grey but page 1 does not.
    struct Case {
        const char* name;
        bool logExists, allow;
        int16_t tab;
        std::function<void(frmLogDisplay*)> act;
        int page;
        QString text;
        bool grey;
        bool result;
    } cases[] = {
        {"output page", true, false, 2, close, 1, logText, false, false},
        {"all errors", true, false, 3, close, 2, logText, false, false},
        {"page 0 is page 1", true, false, 0, close, 0, {}, true, false},
        {"page 4 is page 1", true, false, 4, close, 0, {}, true, false},
        {"page -1 is page 1", true, false, -1, close, 0, {}, true, false},
        {"missing log: output page empty, normal colour", false, false, 2, close, 1, {}, false, false},
        {"missing log: all errors empty and grey", false, false, 3, close, 2, {}, true, false},
        {"continue", true, true, 2, cont, 1, logText, false, true},
        {"cancel execution", true, true, 2, cancel, 1, logText, false, false},
        {"close box", true, true, 2, closeBox, 1, logText, false, false},
    };
    for (const Case& c : cases) {
        writeLog(c.logExists);
        ScopedScriptedUi ui;
        // Set to something other than the arrow, so that both the change on opening and the return
        // to the old pointer can be seen. This call is entry 0 of the history.
        ui.ui.SetMousePointer(vbHourglass);
        Seen seen;
        EXPECT_EQ(show(c.allow, c.tab, seen, c.act), c.result) << c.name;
        EXPECT_EQ(seen.page, c.page) << c.name;
        EXPECT_EQ(seen.text, c.text) << c.name;
        EXPECT_EQ(seen.grey, c.grey) << c.name;
        EXPECT_EQ(seen.close, !c.allow) << c.name;
        EXPECT_EQ(seen.copy, true) << c.name;
        EXPECT_EQ(seen.cont, c.allow) << c.name;
        EXPECT_EQ(seen.cancel, c.allow) << c.name;
        EXPECT_FALSE(seen.strip) << c.name;
        // The pointer is the arrow while the window is open, and given back after.
        EXPECT_EQ(ui.ui.pointerHistory.at(1), vbDefault) << c.name;
        EXPECT_EQ(ui.ui.MousePointer(), vbHourglass) << c.name;
    }
}

TEST(LogDisplay, CopyPutsExactlyTheFilesTextOnTheClipboard)
{
    writeLog(true);
    // Emptied so that text left by an earlier copy cannot pass the check.
    QGuiApplication::clipboard()->clear();
    Seen seen;
    show(false, 2, seen, [](frmLogDisplay* f) {
        QTest::mouseClick(f->cmdCopy, Qt::LeftButton);
        EXPECT_TRUE(f->isVisible());
        f->close();
    });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(kLog));
}

TEST(LogDisplay, NarrowerWindowKeepsTheButtonsCentredAndThePageAboveThem)
{
    writeLog(true);
    for (int widthTwips : {10470, 6000}) {
        Seen seen;
        show(false, 2, seen, [&](frmLogDisplay* w) {
            // The positions are read straight after the resize, with no turn of the event loop
            // between, so the window has to lay itself out within the resize.
            w->resize(ctl::TwipsToPixelsRounded(widthTwips), ctl::TwipsToPixelsRounded(7290));
            const int pairLeft = w->cmdClose->x();
            const int pairRight = w->cmdCopy->x() + w->cmdCopy->width();
            // The sum of both edges less the width is twice the distance from the centre, so 2
            // allows one pixel: a pair from 150 to 251 in a window 400 wide gives 1.
            EXPECT_LE(std::abs((pairLeft + pairRight) - w->width()), 2) << widthTwips;
            EXPECT_EQ(w->cmdCopy->x() - (w->cmdClose->x() + w->cmdClose->width()), ctl::TwipsToPixelsRounded(30));
            EXPECT_EQ(w->height() - (w->cmdClose->y() + w->cmdClose->height()), ctl::TwipsToPixelsRounded(60));
            EXPECT_EQ(w->cmdClose->y() - (w->stkPages->y() + w->stkPages->height()), ctl::TwipsToPixelsRounded(90));
            EXPECT_EQ(w->stkPages->width(), w->width());
            w->close();
        });
    }
}
