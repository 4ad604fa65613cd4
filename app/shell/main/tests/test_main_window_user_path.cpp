// The user's path through the real main window: a new project, three photos, save,
// close, reopen from the recent list, build, and the outputs on disc.
#include "app/project/clsOptions.h"
#include "app/shell/main/frmInterimDialogs.h"
#include "fixture_lifecycle.h"
#include "app/shell/main/frmSlideShow.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modProjectFile.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/core/UiServices.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Runs `fn` on the next modal window of type T once it is up.
template <typename T>
void OnModal(std::function<void(T*)> fn)
{
    // The timer fires once an event loop runs, which is the one inside the modal window's exec().
    // OnModal must therefore be called before the action that opens the window, as that call
    // blocks. The wait is at most 200 rounds of 10 ms, about two seconds, and then the test is
    // marked as failed.
    QTimer::singleShot(0, [fn] {
        for (int i = 0; i < 200; ++i) {
            // A modal window of another type gives null here, and the polling goes on.
            if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
                fn(w);
                return;
            }
            QTest::qWait(10);
        }
        ADD_FAILURE() << "no modal window appeared";
    });
}

void WritePhoto(const QString& path, int seed)
{
    QImage img(120, 80, QImage::Format_RGB32);
    // The seed shifts red and green so that the photos differ: the top left pixel is (60, 30, 0)
    // for seed 1 and (120, 60, 0) for seed 2. The remainder keeps each channel within 0 to 255.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 2 + seed * 60) % 256, (y * 3 + seed * 30) % 256, (x + y) % 256));
    ASSERT_TRUE(img.save(path, "JPG"));
}

}  // namespace

// Takes one project through a single window from creation to build. Each step works on what the
// one before left behind, so the steps cannot be reordered; ASSERT guards those without which the
// rest makes no sense.
TEST(MainWindowUserPath, NewAddSaveCloseReopenAndBuild)
{
    // Program path, templates and settings are put in place before the window is made. The path
    // override holds for later code too, so the last line clears it.
    SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    clsStartUp().setTemplateSrcFolderKVQ(testenv::sourceDir() + QStringLiteral("/templates/"));
    ResetAppSettings();
    clsOptions::instance().GetSettings();
    ScopedScriptedUi scripted;
    QTemporaryDir photos;
    for (int i = 1; i <= 3; ++i)
        WritePhoto(photos.filePath(QStringLiteral("p%1.jpg").arg(i)), i);

    frmSlideShow w;
    w.Form_Load();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // New Project, named in the small name dialog.
    OnModal<frmNewProjectName>([](frmNewProjectName* dlg) {
        QTest::keyClicks(dlg->txtName, QStringLiteral("Trip"));
        // The click ends in frmNewProjectName::accept, so the name check is part of the path.
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    });
    // Returns only after the modal dialog has closed, so the project can be checked right away.
    w.Action(QStringLiteral("mnuFileNewProject"))->trigger();
    ASSERT_TRUE(w.OpenProject().HasProject());
    // Kept for the end of the test, where the file is read again without the window.
    const QString projectFile = w.OpenProject().ProjectFullPath();
    EXPECT_TRUE(projectFile.endsWith(QStringLiteral("/Trip/Trip.qxz"))) << projectFile.toStdString();
    EXPECT_TRUE(QFileInfo::exists(projectFile));

    // Three photos through Add Images.
    OnModal<QFileDialog>([&photos](QFileDialog* dlg) {
        dlg->setDirectory(photos.path());
        // "fileNameEdit" is the name field of Qt's own file dialog, which takes several files as
        // quoted names separated by blanks. A native dialog would have no such child.
        dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
            ->setText(QStringLiteral("\"p1.jpg\" \"p2.jpg\" \"p3.jpg\""));
        // accept is protected in QFileDialog, hence the call by name through the meta-object.
        QMetaObject::invokeMethod(dlg, "accept");
    });
    w.Action(QStringLiteral("mnuFileAddImages"))->trigger();
    ASSERT_EQ(w.OpenProject().Project()->clsImages()->Count(), 3);
    EXPECT_TRUE(w.OpenProject().GetDirty());

    // A caption typed for the second photo.
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(1));
    w.txtImageDesc->setFocus();
    QTest::keyClicks(w.txtImageDesc, QStringLiteral("Two lines"));
    // Starts a second line in the box; the file is expected to hold it as "\r\n".
    QTest::keyClick(w.txtImageDesc, Qt::Key_Return);
    QTest::keyClicks(w.txtImageDesc, QStringLiteral("of text"));

    // Ctrl+S saves, the File menu never opened.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // The save follows straight on the typing, with no move to another control. The description
    // check near the end tells whether the text reached the file.
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w.OpenProject().GetDirty());

    w.Action(QStringLiteral("mnuFileCloseProject"))->trigger();
    EXPECT_FALSE(w.OpenProject().HasProject());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tessaly"));

    // Reopened from the recent list.
    ASSERT_FALSE(w.mnuFileMRU.empty());
    EXPECT_EQ(w.mnuFileMRU.front()->text(), QStringLiteral("Trip.qxz"));
    w.mnuFileMRU.front()->trigger();
    ASSERT_TRUE(w.OpenProject().HasProject());
    // The first project was closed, so these three images come from the file.
    EXPECT_EQ(w.OpenProject().Project()->clsImages()->Count(), 3);

    // Build from View > Build Dialog and its Build button.
    OnModal<frmInterimBuild>([](frmInterimBuild* dlg) {
        QTest::mouseClick(dlg->cmdBuild, Qt::LeftButton);
        // Close has to be clicked as well, or the modal dialog would keep the trigger() below from
        // returning.
        QTest::mouseClick(dlg->cmdClose, Qt::LeftButton);
    });
    // The menu is never opened here, so its signal is sent by hand to let the window's handlers
    // for it run before the action is triggered.
    w.Menu(QStringLiteral("mnuOptions"))->aboutToShow();
    w.Action(QStringLiteral("mnuOptionsViewBuildDialog"))->trigger();

    int32_t err = 0;
    QString version;
    int16_t count = -1;
    // Reads the saved file into a separate project, so the checks below see what is on disc and
    // not what the window holds in memory.
    const auto reread = OpenProject2New(projectFile, true, true, err, version, count);
    ASSERT_TRUE(reread) << err;
    ASSERT_EQ(reread->clsImages()->Count(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(reread->clsImages()->Item(i)->Filename(), QStringLiteral("p%1.jpg").arg(i));
    EXPECT_EQ(reread->clsImages()->Item(2)->Description(), QStringLiteral("Two lines\r\nof text"));
    const QString webRoot = QFileInfo(projectFile).absolutePath() + QStringLiteral("/WebRoot/");
    EXPECT_TRUE(QFileInfo::exists(webRoot + QStringLiteral("index.html")));
    EXPECT_TRUE(QFileInfo::exists(webRoot + QStringLiteral("Images/FullSize/p1.jpg")));
    // The blank after the bracket is part of the title.
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("(Saved) "))) << w.windowTitle().toStdString();
    EXPECT_FALSE(w.OpenProject().GetDirty()) << "what the build wrote back is in the file";
    w.BuildDropDown()->aboutToShow();
    // Starts as false, so the test also fails when the menu has no such entry.
    bool homeEnabled = false;
    for (QAction* a : w.BuildDropDown()->actions())
        if (a->data().toString() == QStringLiteral("OpenHomePage"))
            homeEnabled = a->isEnabled();
    EXPECT_TRUE(homeEnabled);

    w.close();
    SetAppPathOverride(QString());
}

// Opens a project of one name, saves it under another in a different folder, and expects the path,
// project name, output folder and recent list to follow the new file.
TEST(MainWindowUserPath, SaveAsGivesTheProjectTheNewFilesName)
{
    ResetAppSettings();
    clsOptions::instance().GetSettings();
    ScopedScriptedUi scripted;
    const QString original = WriteTestProject(QStringLiteral("Original"), 2);
    const QString folder = CreateProjectsFolder(0, true) + QStringLiteral("Copy/");
    // Made beforehand, so that the file dialog can be pointed at an existing folder.
    QDir().mkpath(folder);
    frmSlideShow w;
    w.Form_Load();
    w.show();
    ASSERT_TRUE(w.OpenProject().OpenProjectByPath(original, true));
    OnModal<QFileDialog>([&folder](QFileDialog* dlg) {
        dlg->setDirectory(folder);
        // Typed without an extension; the path expected below is "Copy.qxz", so saving has to add
        // it.
        dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("Copy"));
        QMetaObject::invokeMethod(dlg, "accept");
    });
    w.Action(QStringLiteral("mnuFileSaveProjectAs"))->trigger();
    EXPECT_EQ(w.OpenProject().ProjectFullPath(), folder + QStringLiteral("Copy.qxz"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Copy.qxz")));
    EXPECT_EQ(w.OpenProject().Project()->ProjectName(), QStringLiteral("Copy"));
    // The output folder must move along with the file, or a build of the copy would write into the
    // original's WebRoot.
    EXPECT_EQ(w.OpenProject().Project()->clsHomePage()->OutFolder(), folder + QStringLiteral("WebRoot/"));
    EXPECT_FALSE(w.OpenProject().GetDirty());
    EXPECT_EQ(w.mnuFileMRU.front()->text(), QStringLiteral("Copy.qxz"));
    w.close();
}
