/*
 * Checks the windows shown during file operations: progress, cancelling, replace questions and the
 * shortening of long paths. The fixture fills a source folder with five photos, installs the
 * windows process-wide and copies through the ordinary file-operation class. The copy blocks the
 * test, so timers set up beforehand look at the windows and click in them whenever it lets events
 * through. What they see is stored in local variables and checked after the copy has returned.
 */
#include "fixture_dialogs.h"

#include "platform/core/UiServices.h"
#include "visualtools/clsFileOpDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

void Write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // ASSERT_TRUE returns from this helper alone; the calling test goes on with a failure
    // recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(data);
}

// The marker text keeps a missing file apart from an empty one.
QByteArray Read(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The file-operation windows installed for one test, the default restored after it.
class FileOpDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        src = tmp.filePath("src");
        dst = tmp.filePath("dst");
        QDir().mkpath(src);
        QDir().mkpath(dst);
        // Each photo has its own content, so a later comparison can tell new files from old and
        // from one another.
        for (int i = 1; i <= 5; ++i)
            Write(src + QStringLiteral("/photo %1.jpg").arg(i), "new " + QByteArray::number(i));
        InstallFileOpDialogs();
        // The cast shows that the installed windows are of the expected class and gives access to
        // the progress window. The fixture does not delete the object.
        dialogs = dynamic_cast<clsFileOpDialogs*>(&FileOpUi());
        ASSERT_NE(dialogs, nullptr);
    }
    void TearDown() override { SetFileOpUi(nullptr); }

    bool CopyAll(const QString& customText = {})
    {
        clsSHFileOp op;
        op.setCustomText(customText);
        // The wildcard covers all five photos in one operation, so they share one progress window
        // and one "Yes to all".
        op.AddSourceFile(src + "/*");
        op.AddDestFile(dst);
        return op.CopyFiles();
    }
    int Copied() const { return int(QDir(dst).entryList(QDir::Files).size()); }

    QTemporaryDir tmp;
    QString src, dst;
    clsFileOpDialogs* dialogs = nullptr;
};

} // namespace

TEST_F(FileOpDialogs, InstallsOneProcessWideInstance)
{
    InstallFileOpDialogs();
    // A second installation keeps the same object, so pointers taken earlier stay valid.
    EXPECT_EQ(&FileOpUi(), dialogs);
}

TEST_F(FileOpDialogs, CancelInProgressWindowStopsTheCopy)
{
    // With a custom text the window shows it as its title and hides the file names.
    struct Case {
        QString customText, title;
        bool names;
    } cases[] = {
        {{}, QStringLiteral("Copying..."), true},
        {QStringLiteral("Publishing the gallery"), QStringLiteral("Publishing the gallery"), false},
    };
    // The target is emptied before each case, so no replace question gets in the way and the count
    // of copied files starts at zero.
    for (const Case& c : cases) {
        for (const QString& n : QDir(dst).entryList(QDir::Files))
            QFile::remove(dst + '/' + n);
        QString title, item;
        bool itemShown = false, barShown = false;
        // Runs whenever the copy lets events through: once the window shows an item
        // (or shows no names), read it and click Cancel.
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            frmFileOpProgress* w = dialogs->ProgressWindow();
            // Waiting for an item text makes sense only when names are shown; in the second case
            // the condition might never be met.
            if (!w || !w->isVisible() || (c.names && w->lblItem()->text().isEmpty()))
                return;
            poll.stop();
            // Read before the click, since the window is gone by the time the copy returns.
            title = w->windowTitle();
            itemShown = w->lblItem()->isVisible();
            item = w->lblItem()->text();
            barShown = w->barProgress()->isVisible();
            QTest::mouseClick(w->cmdCancel(), Qt::LeftButton);
        });
        poll.start();
        EXPECT_FALSE(CopyAll(c.customText)) << c.title.toStdString();
        // Ends the polling as well when the window never appeared and the handler did not stop it.
        poll.stop();
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(itemShown, c.names) << c.title.toStdString();
        if (c.names) {
            EXPECT_TRUE(item.startsWith(src + "/photo ")) << item.toStdString();
        }
        EXPECT_TRUE(barShown);
        // Fewer than five files shows that the click took effect while the copy was still running.
        EXPECT_LT(Copied(), 5) << c.title.toStdString();
        EXPECT_EQ(dialogs->ProgressWindow(), nullptr) << "the window closes at the end";
    }
}

TEST_F(FileOpDialogs, CopyWithoutCancelCompletesAndClosesTheWindow)
{
    bool sawWindow = false;
    QTimer poll;
    poll.setInterval(0);
    // Once true the flag stays true, although the window is gone again at the end.
    QObject::connect(&poll, &QTimer::timeout, [&] { sawWindow = sawWindow || dialogs->ProgressWindow(); });
    poll.start();
    EXPECT_TRUE(CopyAll());
    poll.stop();
    EXPECT_TRUE(sawWindow);
    EXPECT_EQ(Copied(), 5);
    EXPECT_EQ(dialogs->ProgressWindow(), nullptr);
}

TEST_F(FileOpDialogs, YesToAllAnswersEveryLaterQuestion)
{
    for (int i = 1; i <= 5; ++i)
        Write(dst + QStringLiteral("/photo %1.jpg").arg(i), "old");
    // The first box is answered Yes to all; any further box would be cancelled,
    // which leaves old files behind.
    int boxes = 0;
    // A QPointer becomes null when its dialog is destroyed, so a new box at the same address is
    // not mistaken for the one already answered.
    QPointer<QWidget> last;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* w = QApplication::activeModalWidget();
        // Ticks continue while a box is open; a box already handled is skipped so that it is
        // counted and clicked once.
        if (!w || !w->isVisible() || w == last)
            return;
        last = w;
        ++boxes;
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Confirm File Replace"));
        // Button1 is "Yes to all" and Button3 is Cancel.
        fixture::ClickButton(w, boxes == 1 ? "Button1" : "Button3");
    });
    poll.start();
    EXPECT_TRUE(CopyAll());
    poll.stop();
    EXPECT_EQ(boxes, 1);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Read(dst + QStringLiteral("/photo %1.jpg").arg(i)), "new " + QByteArray::number(i)) << i;
    EXPECT_EQ(dialogs->ProgressWindow(), nullptr);
}

TEST_F(FileOpDialogs, ConfirmAnswers)
{
    // With "Yes to all" offered: the extended box, each button its answer.
    struct Case {
        const char* button;
        int32_t answer;
    } cases[] = {{"Button0", abiFileOpUi::Yes},
                 {"Button1", abiFileOpUi::YesToAll},
                 {"Button2", abiFileOpUi::No},
                 {"Button3", abiFileOpUi::Cancel}};
    for (const Case& c : cases) {
        // Armed anew for each row, because a helper serves one dialog and then removes itself.
        fixture::WhenModal([&](QWidget* w) { fixture::ClickButton(w, c.button); });
        EXPECT_EQ(dialogs->Confirm(0, "Replace it?", "Confirm File Replace", true), c.answer) << c.button;
    }
    // Without it: the platform's Yes/No box.
    ScopedScriptedUi scripted;
    scripted.ui.answers = {vbNo, vbYes};
    EXPECT_EQ(dialogs->Confirm(0, "Create it?", "Confirm Folder Create", false), abiFileOpUi::No);
    EXPECT_EQ(dialogs->Confirm(0, "Create it?", "Confirm Folder Create", false), abiFileOpUi::Yes);
    ASSERT_EQ(scripted.ui.shown.size(), 2u);
    EXPECT_EQ(scripted.ui.shown[0].style, vbYesNo + vbExclamation);
    EXPECT_EQ(scripted.ui.shown[0].title, QStringLiteral("Confirm Folder Create"));
}

// A path longer than the window is shortened in its middle, so the folder it starts in and
// the name of the file being worked on both show; the label keeps the whole path.
TEST(FileOpProgress, LongPathShowsItsStartAndItsFileName)
{
    const QString path = QStringLiteral("/home/ana/Pictures/Summer on the coast, every photo of the long walk "
                                        "from the harbour up to the old lighthouse/IMG_2041.jpg");
    frmFileOpProgress w;
    w.SetProgress(path, 1);
    w.show();
    // The label gets its final width from the layout, so it is measured only after the window is
    // on the screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QLabel* label = w.lblItem();
    EXPECT_EQ(label->text(), path);
    // Guards the test itself: if the whole path fitted, nothing would be shortened and the
    // comparison below would prove nothing.
    ASSERT_LT(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(path));
    // The same label showing the shortened path, drawn alike.
    QLabel shortened(label->fontMetrics().elidedText(path, Qt::ElideMiddle, label->contentsRect().width()));
    shortened.setTextFormat(Qt::PlainText);
    // Font and size must match the real label, or the two pictures would differ for reasons other
    // than the text.
    shortened.setFont(label->font());
    shortened.resize(label->size());
    EXPECT_TRUE(shortened.text().endsWith(QStringLiteral("IMG_2041.jpg")));
    // Both pictures are brought to one pixel format, so that the comparison depends on what was
    // drawn.
    const auto picture = [](QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    EXPECT_TRUE(picture(label) == picture(&shortened)) << "the label does not show the shortened path";
}
