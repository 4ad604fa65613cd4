/*
 * Drives the execution log and its window through real Qt events. The log text is shared by the
 * whole program, so a test first sets it, then starts a watcher, then calls a show function. That
 * call blocks in a modal loop, inside which the watcher's timer finds the form, records what it
 * shows and closes it, letting the call return. Questions asked beforehand get scripted answers in
 * most tests; the last test uses real message boxes and a recording launcher instead.
 */
#include "common/frmExecLog.h"
#include "common/modExecLog.h"
#include "common/modMsgBoxHelp.h"
#include "platform/core/UiServices.h"
#include "platform/qtui/QtUiServices.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/filetool_shell.h"
#include "tools/tests/fake_shell_launcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {
// What the execution-log windows showed while a call ran, each closed by `close`.
struct WindowWatch {
    struct Seen {
        QString title;
        QString text;
        bool buttons = false;
        int32_t topic = 0;
    };
    std::vector<Seen> seen;
    // A full click is needed, press and release, because the form with the Continue prompt closes
    // on the release of Escape and not on the press.
    std::function<void(frmExecLog*)> close = [](frmExecLog* f) { QTest::keyClick(f->Text1, Qt::Key_Escape); };
    QTimer timer;
    WindowWatch()
    {
        timer.setInterval(5);
        // Runs only while an event loop is running, which here is the modal loop of the form under
        // test. Modal widgets of other kinds are ignored.
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* f = qobject_cast<frmExecLog*>(QApplication::activeModalWidget());
            if (!f || !f->isVisible() || f->property("seen").toBool())
                return;
            // Marked before closing, since a close function may itself run the event loop, and the
            // next tick 5 ms later would record the same form twice.
            f->setProperty("seen", true);
            // Read before the close call, while the buttons still report themselves visible.
            seen.push_back(
                {f->windowTitle(), f->Text1->toPlainText(), f->cmdContinue->isVisible(), f->HelpContextId()});
            close(f);
        });
        timer.start();
    }
};

// Null and empty differ here: QString() leaves the log empty, while QString("") appends an empty
// line, so the log holds "\r\n".
void setLog(const QString& text)
{
    ClearExecLog();
    if (!text.isNull())
        AppendExecLog(text);
}
} // namespace

TEST(ExecLog, AppendClearAndBlankness)
{
    ClearExecLog();
    EXPECT_TRUE(ExecLogIsEmpty());
    AppendExecLog(QStringLiteral("   "));
    EXPECT_EQ(ExecLogText(), QStringLiteral("   \r\n"));
    EXPECT_FALSE(ExecLogIsEmpty()); // CR LF is not blank
    // The true argument drops the earlier text, so the line of spaces is gone from the result.
    AppendExecLog(QStringLiteral("b"), true);
    AppendExecLog(QStringLiteral("c"));
    EXPECT_EQ(ExecLogText(), QStringLiteral("b\r\nc\r\n"));
    ClearExecLog();
    EXPECT_EQ(ExecLogText(), QString());
}

// The header joins the log itself, followed by a blank line, before the question is answered: "H"
// and the log "e1\r\n" give "H\r\n\r\ne1\r\n" even when the answer is No. An empty log ends the
// call at once, without a header, question or window.
TEST(ExecLog, ShowExecLogAsksShowsAndPrependsTheHeader)
{
    struct Case {
        const char* name;
        QString log; // null: nothing appended; otherwise appended once (with its CR LF)
        QString header, question, helpFile;
        int32_t topic;
        int32_t answer;
        int asked;     // message boxes shown
        // The style is vbYesNo (4) plus vbExclamation (48), so 52. The help button adds 16384, and
        // only when the help file is not blank and the topic is not 0.
        int32_t style; // of the question
        int windows;
        QString logAfter;
    } cases[] = {
        {"empty log", QString(), "H", "Q?", {}, 0, vbYes, 0, 0, 0, QString()},
        // A line of spaces ends in CR LF, so it is not blank.
        {"a line of spaces", QString("   "), "H", "Q?", {}, 0, vbYes, 1, 52, 1, "H\r\n\r\n   \r\n"},
        {"only line ends", QString(""), {}, {}, {}, 0, vbYes, 0, 0, 1, QString("\r\n")},
        {"blank question shows at once", QString("e1"), "H", "  ", {}, 0, vbYes, 0, 0, 1, "H\r\n\r\ne1\r\n"},
        {"yes shows", QString("e1"), {}, "View?", {}, 0, vbYes, 1, 52, 1, "e1\r\n"},
        {"no shows nothing but keeps the header",
         QString("e1"),
         "H",
         "View?",
         {},
         0,
         vbNo,
         1,
         52,
         0,
         "H\r\n\r\ne1\r\n"},
        {"blank header is not added", QString("e1"), "   ", "", {}, 0, vbYes, 0, 0, 1, "e1\r\n"},
        {"help with file and topic", QString("e1"), {}, "View?", "/h/Tessaly.chm", 5, vbNo, 1, 52 + 16384, 0, "e1\r\n"},
        {"no help without a topic", QString("e1"), {}, "View?", "/h/Tessaly.chm", 0, vbNo, 1, 52, 0, "e1\r\n"},
        {"no help without a file", QString("e1"), {}, "View?", " ", 5, vbNo, 1, 52, 0, "e1\r\n"},
    };
    for (const Case& c : cases) {
        ScopedScriptedUi ui;
        ui.ui.answers = {c.answer};
        setLog(c.log);
        WindowWatch watch;
        ShowExecLog(c.header, QStringLiteral("My Title"), c.question, c.helpFile, c.topic);
        // Asserted rather than expected, because shown[0] is read next.
        ASSERT_EQ(static_cast<int>(ui.ui.shown.size()), c.asked) << c.name;
        if (c.asked) {
            EXPECT_EQ(ui.ui.shown[0].style, c.style) << c.name;
            EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("My Title")) << c.name;
        }
        ASSERT_EQ(static_cast<int>(watch.seen.size()), c.windows) << c.name;
        if (c.windows) {
            EXPECT_EQ(watch.seen[0].title, QStringLiteral("My Title")) << c.name;
            EXPECT_FALSE(watch.seen[0].buttons) << c.name;
            // The text box hands back its lines joined by a plain LF, so the expected CR LF text
            // is converted before comparing.
            EXPECT_EQ(watch.seen[0].text, QString(c.logAfter).replace("\r\n", "\n")) << c.name;
        }
        EXPECT_EQ(ExecLogText(), c.logAfter) << c.name;
    }
}

// A log of one long line (a refused file and its reason) opens wide enough to show it whole.
TEST(ExecLog, TheWindowShowsALongLineWhole)
{
    ScopedScriptedUi ui;
    setLog(QStringLiteral("caf\uFFFD.jpg -- The file name is not valid UTF-8 text; the file cannot be opened by "
                          "that name."));
    WindowWatch watch;
    // Starts at -1 so that a close function that never ran cannot pass for a scroll range of 0.
    int hidden = -1;
    watch.close = [&](frmExecLog* f) {
        // The scroll range depends on the final size of the window, so it is read only once the
        // window is on screen.
        QTest::qWaitForWindowExposed(f);
        hidden = f->Text1->horizontalScrollBar()->maximum();
        QTest::keyClick(f->Text1, Qt::Key_Escape);
    };
    ShowExecLog(QStringLiteral("The following file(s) could not be added.\r\n"), QStringLiteral("Add Images Warning:"),
                QString());
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(hidden, 0) << "the text scrolls sideways by " << hidden << " px to show its line";
}

TEST(ExecLog, BlankTitleOfThePlainWindowIsKept)
{
    ScopedScriptedUi ui;
    setLog(QStringLiteral("e"));
    WindowWatch watch;
    // A blank question opens the window directly. The blank title stays blank here, whereas
    // ShowExecLogWithContinue puts "Execution Log" in its place.
    ShowExecLog({}, {}, {});
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(watch.seen[0].title, QString());
}

TEST(ExecLog, TwoShowsWithoutClearingShowBothHeadersNewerFirst)
{
    ScopedScriptedUi ui;
    setLog(QStringLiteral("e"));
    WindowWatch watch;
    ShowExecLog(QStringLiteral("First"), QStringLiteral("T"), {});
    ShowExecLog(QStringLiteral("Second"), QStringLiteral("T"), {});
    ASSERT_EQ(watch.seen.size(), 2u);
    // The first call left "First\r\n\r\ne\r\n" in the log, and the second put its own header
    // before that. Two records also need a form without the "seen" mark on the second call.
    EXPECT_EQ(watch.seen[1].text, QStringLiteral("Second\n\nFirst\n\ne\n"));
}

TEST(ExecLog, ContinueCancelEscapeAndCloseBox)
{
    struct Case {
        const char* name;
        std::function<void(frmExecLog*)> close;
        bool result;
    } cases[] = {
        {"Continue", [](frmExecLog* f) { QTest::mouseClick(f->cmdContinue, Qt::LeftButton); }, true},
        {"Cancel", [](frmExecLog* f) { QTest::mouseClick(f->cmdCancel, Qt::LeftButton); }, false},
        {"Escape released", [](frmExecLog* f) { QTest::keyRelease(f->cmdContinue, Qt::Key_Escape); }, false},
        {"close box", [](frmExecLog* f) { f->close(); }, false},
        {"reject", [](frmExecLog* f) { f->reject(); }, false},
    };
    for (const Case& c : cases) {
        ScopedScriptedUi ui;
        setLog(QStringLiteral("bad file"));
        WindowWatch watch;
        watch.close = c.close;
        EXPECT_EQ(ShowExecLogWithContinue(QStringLiteral("Head"), {}, QStringLiteral("Go on?"), {}, 77, 1), c.result)
            << c.name;
        ASSERT_EQ(watch.seen.size(), 1u) << c.name;
        EXPECT_EQ(watch.seen[0].title, QStringLiteral("Execution Log")) << c.name;
        EXPECT_TRUE(watch.seen[0].buttons) << c.name;
        EXPECT_EQ(watch.seen[0].topic, 77) << c.name;
        // The log ends with its own line end; two more separate it from the closing question,
        // hence three in a row before "Go on?".
        EXPECT_EQ(watch.seen[0].text, QStringLiteral("Head\n\nbad file\n\n\nGo on?")) << c.name;
    }
    // An empty log goes on without a window; a title that is not blank is the caption.
    ScopedScriptedUi ui;
    ClearExecLog();
    EXPECT_TRUE(ShowExecLogWithContinue(QStringLiteral("H"), QStringLiteral("T"), QStringLiteral("F")));
    EXPECT_EQ(ExecLogText(), QString());
    setLog(QStringLiteral("x"));
    WindowWatch watch;
    // A blank header is not added, so the log is still "x\r\n" afterwards.
    ShowExecLogWithContinue(QStringLiteral(" "), QStringLiteral("Recovery"), QStringLiteral(" "));
    ASSERT_EQ(watch.seen.size(), 1u);
    EXPECT_EQ(watch.seen[0].title, QStringLiteral("Recovery"));
    EXPECT_EQ(ExecLogText(), QStringLiteral("x\r\n"));
}

TEST(ExecLog, EscapePressAloneDoesNotClose)
{
    frmExecLog f;
    f.setShowContinuePrompt(true);
    // Shown without a modal loop, so the test can look at the form between the press and the
    // release. Both keys go to the text box, yet the form acts on them.
    f.show();
    QTest::keyPress(f.Text1, Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    QTest::keyRelease(f.Text1, Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.Cancel());
}

TEST(ExecLog, ButtonLayoutByAlignment)
{
    // Client 5400 x 4020 twips; buttons 1125 x 330, or as large as their captions need;
    // gaps 45 and 90 twips.
    const frmExecLog made;
    // Measured from a real form, because the font can make the captions need more than the minimum
    // size.
    const int bw = ctl::PixelsToTwips(made.cmdContinue->width()), bh = ctl::PixelsToTwips(made.cmdContinue->height());
    EXPECT_GE(bw, 1125);
    EXPECT_GE(bh, 330);
    EXPECT_EQ(made.cmdCancel->size(), made.cmdContinue->size());
    // With buttons of 1125 twips, alignment 1 centres the pair: (5400 - 2250 - 45) / 2 = 1552 for
    // Continue and 1552 + 1125 + 45 = 2722 for Cancel. Alignment 2 gives 0 and 1170, alignment 3
    // gives 3105 and 4275. Other values leave the buttons touching, at 0 and 1125.
    struct Case {
        int32_t alignment;
        int contLeftTwips, cancelLeftTwips;
    } cases[] = {
        {1, (5400 - bw - bw - 45) / 2, (5400 - bw - bw - 45) / 2 + bw + 45},
        {2, 0, bw + 45},
        {3, 5400 - bw - 45 - bw, 5400 - bw},
        {0, 0, bw}, // not moved from where they were made
        {9, 0, bw},
    };
    for (const Case& c : cases) {
        frmExecLog f;
        f.setShowContinuePrompt(true);
        f.setButtonAlignment(c.alignment);
        f.resize(ctl::TwipsToPixelsRounded(5400), ctl::TwipsToPixelsRounded(4020));
        f.show();
        EXPECT_EQ(f.cmdContinue->x(), ctl::TwipsToPixelsRounded(c.contLeftTwips)) << c.alignment;
        EXPECT_EQ(f.cmdCancel->x(), ctl::TwipsToPixelsRounded(c.cancelLeftTwips)) << c.alignment;
        // With a height of 330 the buttons start at 4020 - 330 - 45 = 3645, and the text box ends
        // at 3600, 45 twips above them.
        EXPECT_EQ(f.cmdContinue->y(), ctl::TwipsToPixelsRounded(4020 - bh - 45)) << c.alignment;
        EXPECT_EQ(f.Text1->geometry(), QRect(0, 0, f.width(), ctl::TwipsToPixelsRounded(4020 - bh - 90)));
    }
    // Without the Continue prompt there is no button row, and the text box fills the form.
    frmExecLog plain;
    plain.show();
    EXPECT_FALSE(plain.cmdContinue->isVisible());
    EXPECT_EQ(plain.Text1->geometry(), plain.rect());
}

TEST(ExecLog, MessageBoxHelpOpensTheTopicPage)
{
    RecordingShellLauncher launcher;
    // The launcher is a local object held by pointer, so it is taken out again before the test
    // ends.
    filetool::SetShellLauncher(&launcher);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("help"));
    for (const char* name : {"help/index.html", "help/1.html"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QtUiServices ui;
    InstallMsgBoxHelp(ui);
    // Queued before MsgBox blocks, so it runs inside the box's own loop. The Help click must leave
    // the box open, as No is then clicked on the same box to end it.
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box->button(QMessageBox::Help), Qt::LeftButton);
        QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
    });
    // The page is looked for in the "help" folder beside the named help file, by topic number:
    // topic 1 opens help/1.html. The .chm file itself is never created.
    EXPECT_EQ(ui.MsgBox(QStringLiteral("View?"), vbYesNo + vbExclamation + vbMsgBoxHelpButton, QStringLiteral("T"),
                        dir.filePath(QStringLiteral("Tessaly.chm")), 1),
              vbNo);
    filetool::SetShellLauncher(nullptr);
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(launcher.opened[0].endsWith(QStringLiteral("/help/1.html")));
}
