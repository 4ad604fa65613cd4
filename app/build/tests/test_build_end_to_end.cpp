// The real dialog with the real generator over a small project of generated photos:
// built by clicking "Build Project" (with one worker and with several), watched
// while it runs, cancelled, with a build log to show, and with a folder that cannot
// be made.
#include "app/build/ctlGenerate.h"
#include "app/build/frmGenerate.h"
#include "app/build/frmLogDisplay.h"
#include "app/project/clsOptions.h"
#include "app/shell/modSlideShow.h"
#include "fixture_build.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsSlideShow.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "testenv.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>

namespace {

// Twelve is well above the two writes that the second build lets through plus the one to three
// that its workers can hold, so a build cancelled at that point still falls short of the full
// count.
constexpr int kPhotos = 12;

struct Workers {
    // The member initializer runs before the constructor body, so the old value is read before it
    // is overwritten.
    QByteArray old = qgetenv("TESSALY_BUILD_THREADS");
    explicit Workers(int n) { qputenv("TESSALY_BUILD_THREADS", QByteArray::number(n)); }
    ~Workers()
    {
        // qgetenv gives an empty array for an unset variable, so an empty old value is restored by
        // unsetting it.
        if (old.isEmpty())
            qunsetenv("TESSALY_BUILD_THREADS");
        else
            qputenv("TESSALY_BUILD_THREADS", old);
    }
};

// What a timer saw of the dialog while a build ran.
struct Watch {
    bool panelShown = false;
    int innerMax = 0, outerMax = 0;
    QSet<QString> labels;
    // Overwritten at the first tick of a build. If the timer never ran it would stay true, but
    // then panelShown stays false and the test fails there.
    bool closeRefused = true;
    bool tried = false;
};

// Counts the files directly in the folder, not those in subfolders. A folder that does not exist
// counts as 0.
int filesIn(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::Files).size());
}

using BuildRunner = DialogOverProject;

// Once started, holds every write into a folder from the n-th on until released (or,
// so that a build that never releases them still ends, for half a minute). The GUI
// thread holding one lets the window's events run meanwhile.
class HoldWrites {
public:
    // Cleans the folder path the same way as each target path, so the two compare as plain
    // strings. Both flags are kept by reference and must outlive this object; nothing is held
    // until start() installs the hook.
    HoldWrites(const QString& sFolder, int n, std::atomic<bool>& held, std::atomic<bool>& released)
        : m_folder(QDir::cleanPath(sFolder)), m_n(n), m_held(held), m_released(released)
    {}
    // The hook captures this object, so it must be gone before the object is.
    ~HoldWrites() { platform::SetAtomicWriteFaultHook({}); }
    void start()
    {
        platform::SetAtomicWriteFaultHook([this](const QString& target) {
            // The folder test comes first, so writes elsewhere are not counted. With n = 3 the
            // first two writes into the folder count 1 and 2 and pass, and the third and later
            // ones wait.
            if (QDir::cleanPath(QFileInfo(target).absolutePath()) != m_folder || ++m_count < m_n)
                return 0;
            m_held = true;
            const QDeadlineTimer safety(30000);
            while (!m_released && !safety.hasExpired()) {
                // The timer that clicks Cancel lives on the GUI thread. If that thread slept here,
                // the click could not happen and the hold would last until the deadline.
                if (QThread::currentThread() == QCoreApplication::instance()->thread())
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                else
                    QThread::msleep(1);
            }
            // The same 0 as for a write that is not held: the hook only delays a write and does
            // not make it fail.
            return 0;
        });
    }

private:
    QString m_folder;
    int m_n;
    // Atomic because several workers may write at once, and each write needs its own number.
    std::atomic<int> m_count{0};
    std::atomic<bool>& m_held;
    std::atomic<bool>& m_released;
};

} // namespace

TEST(BuildDialogEndToEnd, BuildsWithProgressThenCancelsWithOneAndWithSeveralWorkers)
{
    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        Workers env(workers);
        ForgetBuildDialogSettings();
        const int32_t oldSave = clsOptions::instance().ProjectSaveOptions();
        // The options object is shared by the whole process, so the old value is kept and put back
        // after the dialog closes.
        clsOptions::instance().setProjectSaveOptions(1);
        BuildProjectFixture f(kPhotos, 640);
        // All sizes are switched on because the checks at the end count files in the folders of
        // both size 1 and size 4.
        for (const auto& s : *f.project->clsImageSizes())
            s->setGenerate(true);
        ScopedScriptedUi ui;
        BuildRunner r(f);
        Watch first, second;
        QTimer watcher;
        // An interval of 0 makes the timer fire whenever the event loop has nothing else to do, so
        // it gets to look between progress steps.
        watcher.setInterval(0);
        Watch* watch = &first;
        // In the second build the images from the third on wait, made but not yet in
        // their folder, until Cancel was clicked: the build cannot end before it lands.
        std::atomic<bool> cancelled{false}, held{false};
        const QString fullSize = f.project->clsImageSizes()->Item(1)->OutFolder();
        HoldWrites hold(fullSize, 3, held, cancelled);
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            frmGenerate& d = r.dlg;
            // Ticks before, between and after the builds are ignored, so a Watch holds only what
            // was seen during its own build.
            if (!d.Building())
                return;
            watch->panelShown = watch->panelShown || d.picProgress->isVisible();
            watch->innerMax = std::max(watch->innerMax, d.pgbInnerProgress->value());
            watch->outerMax = std::max(watch->outerMax, d.pgbOuterProgress->value());
            if (!d.lblOuterProcessLabel->text().isEmpty())
                watch->labels << d.lblOuterProcessLabel->text();
            if (!watch->tried) {
                // Set before the attempts, so that a tick arriving while they are handled does not
                // repeat them. Closing, Escape and a second click on the build button must all
                // leave the dialog visible and the build running.
                watch->tried = true;
                d.close();
                QTest::keyClick(&d, Qt::Key_Escape);
                QTest::mouseClick(d.ctlGenerate1->Command1, Qt::LeftButton);
                watch->closeRefused = d.isVisible() && d.Building();
            }
            // While the images are made and one of them is held.
            if (watch == &second && held && !cancelled &&
                d.lblOuterProcessLabel->text().startsWith(QStringLiteral("Re-Building"))) {
                // Cancel is clicked before the flag that releases the held writes is set. The
                // other way round, the workers could go on making images before the build knew it
                // was cancelled.
                QTest::mouseClick(d.cmdCancelBuild, Qt::LeftButton);
                cancelled = true;
            }
        });
        watcher.start();
        bool usable = false;
        OnModal<frmGenerate>([&](frmGenerate* d) {
            // An edit first: the build applies it and the main window hears of it.
            ClickCheckBox(d->ctlGenerate1->Check1[2]);
            QTest::mouseClick(d->ctlGenerate1->Command1, Qt::LeftButton);
            // The second build, cancelled from the timer while an image is held.
            QDir(fullSize).removeRecursively();
            // The watch is switched and the hook installed only now, so the first build runs
            // unhindered and the count of writes starts with the second.
            watch = &second;
            hold.start();
            QTest::mouseClick(d->ctlGenerate1->Command1, Qt::LeftButton);
            // Read straight after the click, which returns only when the build has ended. After a
            // cancelled build the buttons must work again and the progress panel must be hidden.
            usable = d->fraButtonStrip->isEnabled() && d->picProgress->isHidden() && !d->Building() &&
                     d->ctlGenerate1->Command1->isEnabled();
            QTest::mouseClick(d->cmdOk, Qt::LeftButton);
        });
        r.dlg.ShowForm(nullptr);
        watcher.stop();
        clsOptions::instance().setProjectSaveOptions(oldSave);

        EXPECT_TRUE(first.panelShown);
        EXPECT_GT(first.innerMax, 0);
        EXPECT_GT(first.outerMax, 0);
        EXPECT_FALSE(first.labels.isEmpty());
        EXPECT_TRUE(first.closeRefused);
        EXPECT_TRUE(cancelled);
        EXPECT_TRUE(usable);
        // Cancelling a build is not cancelling the dialog, which was left with OK.
        EXPECT_FALSE(r.dlg.Cancel());

        const QString root = f.project->clsHomePage()->OutFolder();
        EXPECT_TRUE(QFileInfo::exists(f.project->clsHomePage()->OutFullPath()));
        EXPECT_TRUE(QFileInfo::exists(f.project->clsSlideShow()->OutFNamePage1()));
        for (const auto& g : *f.project->clsGalleries())
            EXPECT_TRUE(QFileInfo::exists(g->OutFNamePage1())) << g->Key.toStdString();
        // This folder was removed before the second build, so only images of that build are
        // counted. The folder of size 4 was left alone and still holds all twelve from the first.
        EXPECT_LT(filesIn(fullSize), kPhotos) << "the cancelled build made fewer images";
        EXPECT_EQ(filesIn(f.project->clsImageSizes()->Item(4)->OutFolder()), kPhotos)
            << "the first build made them all";

        const QStringList& calls = r.host.calls;
        const qsizetype dirty = calls.indexOf(QStringLiteral("ProjectIsDirty"));
        const qsizetype save = calls.indexOf(QStringLiteral("SaveProjectToFile"));
        EXPECT_GE(dirty, 0);
        // A missing call has index -1. Since dirty is at least 0, this also fails when the save
        // never happened.
        EXPECT_GT(save, dirty) << "the applied edit was handed over before the save";
        // One pair of calls for each of the two builds; the build click made during a running
        // build must not add a third.
        EXPECT_EQ(calls.count(QStringLiteral("EnableAutoBackupTimer(False)")), 2);
        EXPECT_EQ(calls.count(QStringLiteral("EnableAutoBackupTimer(True)")), 2);
        EXPECT_EQ(calls.count(QStringLiteral("ShowProjectStats")), 2);
        EXPECT_EQ(calls.count(QStringLiteral("ReloadPreviewImage")), 2);
        EXPECT_LT(calls.indexOf(QStringLiteral("EnableAutoBackupTimer(False)")), save);
        EXPECT_GT(calls.indexOf(QStringLiteral("EnableAutoBackupTimer(True)")),
                  calls.indexOf(QStringLiteral("ShowProjectStats")));
        for (const auto& s : ui.ui.shown)
            ADD_FAILURE() << "unexpected message: " << s.prompt.toStdString();
    }
}

TEST(BuildDialogEndToEnd, ABuildThatLogsAnErrorShowsTheBuildLog)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(2);
    // A photo whose file is not a picture: the build logs it.
    QFile bad(f.photo(1));
    // Truncating keeps the file in place, so the build meets a photo that exists but cannot be
    // read as a picture.
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
    bad.write("not a picture");
    bad.close();
    ScopedScriptedUi ui;
    BuildRunner r(f);
    int logShown = 0;
    OnModal<frmGenerate>([&](frmGenerate* d) {
        // Registered inside the outer handler because the log opens while the build click below is
        // still being handled.
        OnModal<frmLogDisplay>([&](frmLogDisplay* log) {
            ++logShown;
            EXPECT_EQ(log->CurrentPage(), 1);
            QTest::mouseClick(log->cmdClose, Qt::LeftButton);
        });
        QTest::mouseClick(d->ctlGenerate1->Command1, Qt::LeftButton);
        d->close();
    });
    r.dlg.ShowForm(nullptr);
    EXPECT_EQ(logShown, 1);
}

TEST(BuildDialogEndToEnd, AnOutputFolderThatCannotBeMadeStopsTheBuild)
{
    ForgetBuildDialogSettings();
    BuildProjectFixture f(1);
    // A file where the web root folder belongs.
    const QString root = QDir::cleanPath(f.project->clsHomePage()->OutFolder());
    // A folder already at this path would keep the blocking file from being created.
    QDir(root).removeRecursively();
    QFile blocker(root);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScopedScriptedUi ui;
    ui.ui.answers = {vbCancel, vbCancel, vbCancel};
    BuildRunner r(f);
    OnModal<frmGenerate>([&](frmGenerate* d) {
        QTest::mouseClick(d->ctlGenerate1->Command1, Qt::LeftButton);
        d->close();
    });
    r.dlg.ShowForm(nullptr);
    // An assertion that stops the test, because the next line reads the first message.
    ASSERT_FALSE(ui.ui.shown.empty());
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains(root)) << ui.ui.shown[0].prompt.toStdString();
    EXPECT_TRUE(QFileInfo(root).isFile());
    EXPECT_TRUE(r.host.calls.contains(QStringLiteral("ShowProjectStats")));
    // The closing steps must run for a failed build too: the backup timer is switched on again
    // exactly once.
    EXPECT_EQ(r.host.calls.count(QStringLiteral("EnableAutoBackupTimer(True)")), 1);
}

TEST(BuildDialogHelp, EveryTopicOfTheDialogHasItsPage)
{
    const QString folder = testenv::sourceDir() + QStringLiteral("/help/");
    // Each topic number is the name of its page, so 1006 needs help/1006.html.
    for (int32_t topic : {1006, 9000, 1002, 1003, 1004, 1005, 2021, 5014})
        EXPECT_TRUE(QFileInfo::exists(folder + QString::number(topic) + QStringLiteral(".html"))) << topic;
}
