// The user's path through the real main window: a new project, three photos, save,
// close, reopen from the recent list, build, and the outputs on disc.
#include "app/build/ctlGenerate.h"
#include "app/build/frmGenerate.h"
#include "app/controls/BuddyBox.h"
#include "app/mainwindow/frmSlideShow.h"
#include "app/project/clsOptions.h"
#include "app/project/frmAspectRatio.h"
#include "app/projectdialog/frmProjectDialog.h"
#include "app/projectforms/frmEditProject.h"
#include "app/shell/modIniFiles.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modProjectFile.h"
#include "app/workspace/frmCustomCrop.h"
#include "app/workspace/frmGoto.h"
#include "fixture_lifecycle.h"
#include "modal_window.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsStartUp.h"
#include "model/clsTransitions.h"
#include "platform/core/UiServices.h"
#include "testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Types the name into the project dialog and confirms with OK.
void NameNewProject(frmProjectDialog* dlg, const QString& name)
{
    // The box already holds a proposed name; selecting it all makes the typed name replace it
    // instead of joining it.
    dlg->txtProjectName->selectAll();
    QTest::keyClicks(dlg->txtProjectName, name);
    QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
}

// The seed shifts red and green so that the photos differ: the top left pixel is (60, 30, 0) for
// seed 1 and (120, 60, 0) for seed 2 before JPEG compression. The size of 120 by 80 gives the
// ratio 1.5 that the size analysis test expects.
void WritePhoto(const QString& path, int seed)
{
    QImage img(120, 80, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 2 + seed * 60) % 256, (y * 3 + seed * 30) % 256, (x + y) % 256));
    ASSERT_TRUE(img.save(path, "JPG"));
}

} // namespace

// The open dialog's answer: these names of that folder.
struct ScriptedOpenDialog : abiImageFileDialog {
    QString folder;
    QStringList names;
    // True plays a user who confirmed the dialog, so the caller goes on to read the folder and
    // names.
    bool ShowOpen(QWidget*, const ImageOpenRequest&) override { return true; }
    QString ReturnFolder() const override { return folder; }
    QStringList ReturnFileNames() const override { return names; }
};

void ScriptOpenDialog(frmSlideShow& w, const QString& folder, const QStringList& names)
{
    // A new dialog is made for each call and replaces the one set before, so a test can script a
    // further answer for its next Add Images. It is filled in before the move, which leaves d
    // empty.
    auto d = std::make_unique<ScriptedOpenDialog>();
    // The folder is handed over with a trailing slash, which QTemporaryDir::path() does not
    // supply.
    d->folder = folder + QLatin1Char('/');
    d->names = names;
    w.Workspace().setFileDialog(std::move(d));
}

// The program's folders and settings as a first start has them, and three photos.
void FreshStart(const QTemporaryDir& photos)
{
    SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    clsStartUp().setTemplateSrcFolderKVQ(testenv::sourceDir() + QStringLiteral("/templates/"));
    // Reset before GetSettings(), so the process-wide options object is filled from the reset
    // settings and not from what an earlier test left.
    ResetAppSettings();
    clsOptions::instance().GetSettings();
    for (int i = 1; i <= 3; ++i)
        WritePhoto(photos.filePath(QStringLiteral("p%1.jpg").arg(i)), i);
}

// The main window loaded, shown and active.
void ShowMainWindow(frmSlideShow& w)
{
    w.Form_Load();
    w.show();
    w.activateWindow();
    // Shortcuts such as Ctrl+S and Ctrl+N need an active window, and activation is asynchronous,
    // so the helper waits for it before a test sends keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
}

TEST(MainWindowUserPath, NewAddSaveCloseReopenAndBuild)
{
    ScopedScriptedUi scripted;
    QTemporaryDir photos;
    FreshStart(photos);
    frmSlideShow w;
    ShowMainWindow(w);

    // New Project, named in the project dialog.
    OnModal<frmProjectDialog>([](frmProjectDialog* dlg) { NameNewProject(dlg, QStringLiteral("Trip")); });
    w.Action(QStringLiteral("mnuFileNewProject"))->trigger();
    ASSERT_TRUE(w.OpenProject().HasProject());
    // Kept as a string because the project is closed further down, while the file is read again at
    // the end.
    const QString projectFile = w.OpenProject().ProjectFullPath();
    EXPECT_TRUE(projectFile.endsWith(QStringLiteral("/Trip/Trip.qxz"))) << projectFile.toStdString();
    EXPECT_TRUE(QFileInfo::exists(projectFile));
    const QString tripFolder = QFileInfo(projectFile).absolutePath();
    EXPECT_TRUE(QFileInfo(tripFolder + QStringLiteral("/WebRoot/Images/FullSize")).isDir());
    // The fallback is "0", so a missing file or key fails the comparison as well as a wrong value
    // does.
    EXPECT_EQ(ReadIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), GetProjectIniPath(tripFolder),
                           QStringLiteral("0")),
              QStringLiteral("1"));

    // Three photos through Add Images.
    ScriptOpenDialog(w, photos.path(), {"p1.jpg", "p2.jpg", "p3.jpg"});
    w.Action(QStringLiteral("mnuFileAddImages"))->trigger();
    ASSERT_EQ(w.OpenProject().Project()->clsImages()->Count(), 3);
    // The starting point for the save below: the flag has to be set here for its clearing to mean
    // anything.
    EXPECT_TRUE(w.OpenProject().GetDirty());

    // A caption typed for the second photo.
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(1));
    w.txtImageDesc->setFocus();
    QTest::keyClicks(w.txtImageDesc, QStringLiteral("Two lines"));
    // Return starts a new line in the box. In the project file the break is expected as a carriage
    // return and line feed, which the reread description checks.
    QTest::keyClick(w.txtImageDesc, Qt::Key_Return);
    QTest::keyClicks(w.txtImageDesc, QStringLiteral("of text"));

    // Ctrl+S saves, the File menu never opened.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // No other image is selected after the typing, so the save itself has to pick up the caption
    // still being edited.
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(w.OpenProject().GetDirty());

    w.Action(QStringLiteral("mnuFileCloseProject"))->trigger();
    EXPECT_FALSE(w.OpenProject().HasProject());
    // With no project open the title falls back to the bare program name.
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Tessaly"));

    // Reopened from the recent list.
    ASSERT_FALSE(w.mnuFileMRU.empty());
    EXPECT_EQ(w.mnuFileMRU.front()->text(), QStringLiteral("Trip.qxz"));
    w.mnuFileMRU.front()->trigger();
    ASSERT_TRUE(w.OpenProject().HasProject());
    EXPECT_EQ(w.OpenProject().Project()->clsImages()->Count(), 3);

    // Build from View > Build Dialog and its Build button.
    OnModal<frmGenerate>([](frmGenerate* dlg) {
        QTest::mouseClick(dlg->ctlGenerate1->Command1, Qt::LeftButton);
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    });
    // Emitted by hand because the menu is never shown; whatever the window updates when the menu
    // opens thus runs before the action is triggered.
    w.Menu(QStringLiteral("mnuOptions"))->aboutToShow();
    w.Action(QStringLiteral("mnuOptionsViewBuildDialog"))->trigger();

    int32_t err = 0;
    QString version;
    int32_t count = -1;
    // Reads the file from disc apart from the window, so the checks that follow see what was
    // really written and not what the window holds in memory.
    const auto reread = OpenProject2New(projectFile, true, true, err, version, count);
    ASSERT_TRUE(reread) << err;
    ASSERT_EQ(reread->clsImages()->Count(), 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(reread->clsImages()->Item(i)->Filename(), QStringLiteral("p%1.jpg").arg(i));
    // The second item carries the caption, as it was typed with the row at index 1 selected; rows
    // count from 0 and images from 1.
    EXPECT_EQ(reread->clsImages()->Item(2)->Description(), QStringLiteral("Two lines\r\nof text"));
    const QString webRoot = QFileInfo(projectFile).absolutePath() + QStringLiteral("/WebRoot/");
    EXPECT_TRUE(QFileInfo::exists(webRoot + QStringLiteral("index.html")));
    EXPECT_TRUE(QFileInfo::exists(webRoot + QStringLiteral("Images/FullSize/p1.jpg")));
    EXPECT_TRUE(w.windowTitle().endsWith(QStringLiteral("(Saved) "))) << w.windowTitle().toStdString();
    EXPECT_FALSE(w.OpenProject().GetDirty()) << "what the build wrote back is in the file";
    // As with the Options menu, the signal is emitted so that the entries are brought up to date
    // without opening the drop-down.
    w.BuildDropDown()->aboutToShow();
    // Starts as false, so the check also fails when no entry carries the OpenHomePage data. The
    // entry is found by its data, not by its visible text.
    bool homeEnabled = false;
    for (QAction* a : w.BuildDropDown()->actions())
        if (a->data().toString() == QStringLiteral("OpenHomePage"))
            homeEnabled = a->isEnabled();
    EXPECT_TRUE(homeEnabled);

    w.close();
    SetAppPathOverride(QString());
}

namespace {
// Ctrl+N, the name typed at once and Enter: the project dialog as a keyboard user meets it.
void NewProjectByKeyboard(frmSlideShow& w, const QString& name)
{
    // Capturing name by reference is enough: the Ctrl+N key press below returns after the dialog
    // has been dealt with, while the caller's string still exists.
    OnModal<frmProjectDialog>([&](frmProjectDialog* dlg) {
        // As the window manager does, the new dialog becomes the active window.
        QApplication::setActiveWindow(dlg);
        ASSERT_TRUE(QTest::qWaitFor([dlg] { return QApplication::activeWindow() == dlg; }));
        // The name box has the focus, its proposed name selected, so typing replaces it.
        const bool typedAtOnce = QTest::qWaitFor([&] { return dlg->txtProjectName->hasSelectedText(); }) &&
                      QApplication::focusWidget() == dlg->txtProjectName &&
                      dlg->txtProjectName->selectedText() == dlg->txtProjectName->text();
        // On failure the message names the widget that had the focus, or says that none had it.
        EXPECT_TRUE(typedAtOnce) << (QApplication::focusWidget()
                                         ? QApplication::focusWidget()->objectName().toStdString()
                                         : std::string("no focus"));
        // The keys go to whatever widget has the focus, not straight to the name box, so a wrong
        // focus shows up as a wrong project name.
        QTest::keyClicks(QApplication::focusWidget(), name);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QTest::keyClick(&w, Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(w.OpenProject().HasProject());
    // The leading slash makes the whole file name count: for "First" the path must end in
    // "/First.qxz", and "/MyFirst.qxz" would not do.
    EXPECT_TRUE(w.OpenProject().ProjectFullPath().endsWith(QLatin1Char('/') + name + QStringLiteral(".qxz")))
        << w.OpenProject().ProjectFullPath().toStdString();
}

// Builds from the build dialog's Build button and closes it; true when the home page was written.
bool BuildFromTheDialog(frmSlideShow& w)
{
    // Both clicks run while the dialog is open: the first starts the build, the second closes the
    // dialog so that the trigger below can return.
    OnModal<frmGenerate>([](frmGenerate* dlg) {
        QTest::mouseClick(dlg->ctlGenerate1->Command1, Qt::LeftButton);
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    });
    w.Menu(QStringLiteral("mnuOptions"))->aboutToShow();
    w.Action(QStringLiteral("mnuOptionsViewBuildDialog"))->trigger();
    const QString webRoot = QFileInfo(w.OpenProject().ProjectFullPath()).absolutePath() + QStringLiteral("/WebRoot/");
    // Tests just that the file exists, so a page left by an earlier build would count too. The
    // result tells something for a project that has not been built before, which is how the test
    // below uses it.
    return QFileInfo::exists(webRoot + QStringLiteral("index.html"));
}
} // namespace

// The crop window writes its own options into the user-defaults file: a new project made
// after that still takes the built-in transitions and builds with the default settings.
TEST(MainWindowUserPath, ASecondProjectBuildsAfterTheCropWindowWroteTheUserDefaults)
{
    ScopedScriptedUi scripted;
    QTemporaryDir photos;
    FreshStart(photos);
    frmSlideShow w;
    ShowMainWindow(w);

    NewProjectByKeyboard(w, QStringLiteral("First"));
    ScriptOpenDialog(w, photos.path(), {"p1.jpg", "p2.jpg"});
    w.Action(QStringLiteral("mnuFileAddImages"))->trigger();
    ASSERT_EQ(w.OpenProject().Project()->clsImages()->Count(), 2);
    EXPECT_TRUE(BuildFromTheDialog(w));

    // A precondition: if the defaults file were already there, finding it after the crop window
    // would prove nothing.
    ASSERT_FALSE(QFileInfo::exists(clsStartUp().UserDefaultsFilename()));
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
    // The window is cancelled, so it must write its options even when no crop is made.
    OnModal<frmCustomCrop>([](frmCustomCrop* f) { QTest::mouseClick(f->cmdCancel, Qt::LeftButton); });
    QTest::mouseClick(w.Workspace().nfoManualCrop, Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(clsStartUp().UserDefaultsFilename()));
    // Saves the first project, so no unsaved changes from it stand in the way when the second one
    // takes its place.
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);

    NewProjectByKeyboard(w, QStringLiteral("Second"));
    const auto transitions = w.OpenProject().Project()->clsSlideShow()->clsTransitions();
    // Exactly one transition, Fade, is what a project gets without user defaults. The crop
    // window's file now exists but holds its own options, and must not empty or change this list.
    ASSERT_EQ(transitions->Count(), 1);
    EXPECT_EQ(transitions->Item(1)->Name(), QStringLiteral("Fade"));
    ScriptOpenDialog(w, photos.path(), {"p3.jpg"});
    w.Action(QStringLiteral("mnuFileAddImages"))->trigger();
    // Forgets the messages from the steps before, so the loop below reports just those that the
    // second build brings up.
    scripted.ui.shown.clear();
    EXPECT_TRUE(BuildFromTheDialog(w));
    // A build that succeeds shows no message; one that appears becomes a failure with its title
    // and text, which tells more than a count would.
    for (const auto& m : scripted.ui.shown)
        ADD_FAILURE() << m.title.toStdString() << ": " << m.prompt.toStdString();

    w.close();
    SetAppPathOverride(QString());
}

TEST(MainWindowUserPath, SaveAsGivesTheProjectTheNewFilesName)
{
    ResetAppSettings();
    clsOptions::instance().GetSettings();
    ScopedScriptedUi scripted;
    const QString original = WriteTestProject(QStringLiteral("Original"), 2);
    // The expected place of the copy: a folder named after the new project, beside the other
    // projects.
    const QString folder = CreateProjectsFolder(0, true) + QStringLiteral("Copy/");
    // The project's own source material, which goes along.
    const QString old = QFileInfo(original).absolutePath() + QLatin1Char('/');
    // One file from each folder that has to go along, and one a level deeper, so that a copy which
    // skips subfolders is noticed.
    for (const char* file : {"CachedSourceImages/c.jpg", "CroppedSourceImages/k.jpg", "RecoveredHomePage/index.html",
                             "RecoveredHomePage/WebSite/s.css"}) {
        // Opening a file for writing does not create its folder, so the missing parents are made
        // first.
        QDir().mkpath(QFileInfo(old + QString::fromLatin1(file)).absolutePath());
        QFile f(old + QString::fromLatin1(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    frmSlideShow w;
    w.Form_Load();
    w.show();
    ASSERT_TRUE(w.OpenProject().OpenProjectByPath(original, true));
    // The dialog class for new projects serves Save As too. The title tells the two uses apart,
    // and the current name is proposed until NameNewProject types over it.
    OnModal<frmProjectDialog>([](frmProjectDialog* dlg) {
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Save Project As"));
        EXPECT_EQ(dlg->txtProjectName->text(), QStringLiteral("Original"));
        NameNewProject(dlg, QStringLiteral("Copy"));
    });
    w.Action(QStringLiteral("mnuFileSaveProjectAs"))->trigger();
    EXPECT_EQ(w.OpenProject().ProjectFullPath(), folder + QStringLiteral("Copy.qxz"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Copy.qxz")));
    EXPECT_EQ(w.OpenProject().Project()->ProjectName(), QStringLiteral("Copy"));
    // The output folder has to move with the project; if it kept the old path, building the copy
    // would write over the original's pages.
    EXPECT_EQ(w.OpenProject().Project()->clsHomePage()->OutFolder(), folder + QStringLiteral("WebRoot/"));
    EXPECT_FALSE(w.OpenProject().GetDirty());
    EXPECT_EQ(w.mnuFileMRU.front()->text(), QStringLiteral("Copy.qxz"));
    for (const char* file : {"CachedSourceImages/c.jpg", "CroppedSourceImages/k.jpg", "RecoveredHomePage/index.html",
                             "RecoveredHomePage/WebSite/s.css"})
        EXPECT_TRUE(QFileInfo::exists(folder + QString::fromLatin1(file))) << file;
    // The material is copied, not moved, so the original project keeps its own.
    EXPECT_TRUE(QFileInfo::exists(old + QStringLiteral("CachedSourceImages/c.jpg")));
    w.close();
}

TEST(MainWindowUserPath, ImagesReorderedEditedAndDeletedSurviveSaveAndReopen)
{
    SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    clsStartUp().setTemplateSrcFolderKVQ(testenv::sourceDir() + QStringLiteral("/templates/"));
    ResetAppSettings();
    clsOptions::instance().GetSettings();
    ScopedScriptedUi scripted;
    QTemporaryDir photos;
    QStringList names;
    for (int i = 1; i <= 12; ++i) {
        // The number is padded to two digits with a zero: 1 gives "photo 01.jpg" and 12 gives
        // "photo 12.jpg". Sorted by name, the photos thus stay in number order.
        names << QStringLiteral("photo %1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        WritePhoto(photos.filePath(names.back()), i);
    }
    frmSlideShow w;
    w.Form_Load();
    w.show();
    OnModal<frmProjectDialog>([](frmProjectDialog* dlg) { NameNewProject(dlg, QStringLiteral("Dozen")); });
    w.Action(QStringLiteral("mnuFileNewProject"))->trigger();
    ASSERT_TRUE(w.OpenProject().HasProject());
    ScriptOpenDialog(w, photos.path(), names);
    QTest::mouseClick(w.Workspace().cmdListButtons[0], Qt::LeftButton);
    const auto images = w.OpenProject().Project()->clsImages();
    ASSERT_EQ(images->Count(), 12);
    // The key comes from the file name, with the extension dropped and the space turned into an
    // underscore.
    EXPECT_EQ(images->Item(1)->Key, QStringLiteral("photo_01"));

    // Row 12 to the top with the Up button; row 2 down with it.
    clsImageWorkspace& ws = w.Workspace();
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(11));
    // Eleven clicks take the row from index 11 to index 0, which works because the moved row stays
    // selected after each click. The order is then 12, 01, 02, 03 and so on to 11.
    for (int i = 0; i < 11; ++i)
        QTest::mouseClick(ws.cmdListButtons[1], Qt::LeftButton);
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(1));
    // Photo 01, now at index 1, changes places with photo 02, which gives 12, 02, 01, 03 and so
    // on.
    QTest::mouseClick(ws.cmdListButtons[2], Qt::LeftButton);
    // Every setting of the first image.
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
    ws.chkMirrorHoriz->click();
    ws.chkFlipVert->click();
    ws.chkNegative->click();
    ws.chkBlackAndWhite->click();
    // The third rotation button; the image stores the button's index, so 2 is expected after
    // reopening.
    ws.optRotate[2]->click();
    ws.sldBrightnessLevel->setValue(-30);
    ws.sldContrastLevel->setValue(25);
    // Index 0 is red and index 2 is blue, as the checks after reopening show. Opposite signs would
    // reveal the two being swapped.
    ws.sldColorLevel[0]->setValue(10);
    ws.sldColorLevel[2]->setValue(-10);
    ws.chkGamma->click();
    // The slider works in whole hundredths, so 180 is stored as a gamma of 1.8.
    ws.sldGammaLevel->setValue(180);
    ws.chkSharpen->click();
    ws.sldSharpenLevel->setValue(3);
    ws.cmbCropAlignmentOpts->setCurrentIndex(2);
    ws.cmbCropAlignmentOpts_Click();
    // The last one goes, with Ctrl's quiet delete answered Yes.
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(11));
    // The answer is queued before the click, as the question comes up while the click is being
    // handled.
    scripted.ui.answers = {vbYes};
    // After the moves the last row is photo_11. It goes, and the eleven others keep their order.
    QTest::mouseClick(ws.cmdListButtons[3], Qt::LeftButton);
    QStringList order;
    for (const auto& img : *images)
        order << img->Key;
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(order.size(), 11);
    EXPECT_EQ(order.front(), QStringLiteral("photo_12"));
    EXPECT_EQ(order[1], QStringLiteral("photo_02"));
    EXPECT_EQ(order[2], QStringLiteral("photo_01"));

    SaveCloseAndReopen(w);
    ASSERT_TRUE(w.OpenProject().HasProject());
    const auto again = w.OpenProject().Project()->clsImages();
    QStringList reopened;
    for (const auto& img : *again)
        reopened << img->Key;
    EXPECT_EQ(reopened, order);
    ASSERT_EQ(w.ListView1->topLevelItemCount(), 11);
    // Each row keeps its image's key as user data in the first column, so this shows that the
    // visible list follows the same order as the collection.
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(w.ListView1->topLevelItem(i)->data(0, Qt::UserRole).toString(), order[i]);
    const auto first = again->Item(1);
    EXPECT_TRUE(first->MirrorHoriz() && first->FlipVert() && first->Negative() && first->BlackAndWhite());
    EXPECT_EQ(first->RotateSelAngle(), 2);
    EXPECT_EQ(first->BrightnessLevel(), -30);
    EXPECT_EQ(first->ContrastLevel(), 25);
    EXPECT_EQ(first->ColorRedLevel(), 10);
    EXPECT_EQ(first->ColorBlueLevel(), -10);
    EXPECT_TRUE(first->Gamma());
    EXPECT_FLOAT_EQ(first->GammaLevel(), 1.8f);
    EXPECT_TRUE(first->Sharpen());
    EXPECT_EQ(first->SharpenLevel(), 3);
    EXPECT_EQ(first->CropAlignment(), 2);
    // The panel shows them.
    EXPECT_TRUE(ws.chkMirrorHoriz->isChecked());
    EXPECT_EQ(ws.sldBrightnessLevel->value(), -30);
    w.OpenProject().SetDirty(false);
}

TEST(MainWindowUserPath, RecoveryMakesANewProjectFromABuiltOutput)
{
    ResetAppSettings();
    clsOptions::instance().GetSettings();
    ScopedScriptedUi scripted;
    const QString original = WriteTestProject(QStringLiteral("Lost"), 2);
    const QString folder = QFileInfo(original).absolutePath();
    // What a build left: the full-size images and the project file's copy.
    QDir().mkpath(folder + QStringLiteral("/WebRoot/Images/FullSize"));
    QDir().mkpath(folder + QStringLiteral("/WebRoot/ProjectFiles"));
    for (int i = 1; i <= 2; ++i)
        WritePhoto(folder + QStringLiteral("/WebRoot/Images/FullSize/p%1.jpg").arg(i), i);
    ASSERT_TRUE(QFile::copy(original, folder + QStringLiteral("/WebRoot/ProjectFiles/Lost.qxz")));
    // With the project file gone, recovery has nothing but the build's output to work from.
    QFile::remove(original);

    frmSlideShow w;
    w.Form_Load();
    w.show();
    // Set at the end of the dialog's script. It tells a wizard that was walked through from one
    // whose script never ran or stopped early.
    bool finished = false;
    OnModal<frmProjectDialog>([&](frmProjectDialog* dlg) {
        // The wizard may open on its choice page or already past it, so the first forward button
        // is clicked just when that page shows.
        if (dlg->WizardPage() == 0)
            QTest::mouseClick(dlg->cmdForward[0], Qt::LeftButton);
        // The whole path typed into the name box: picking the file by name in a
        // folder the dialog is still reading could name it in the folder before.
        OnModal<QFileDialog>([&](QFileDialog* files) {
            // This is the object name Qt gives the name box in its own file dialog; a native
            // dialog would have no such child.
            auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(folder + QStringLiteral("/WebRoot/ProjectFiles/Lost.qxz"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        // This click opens the file dialog and returns once it is closed, which is why the inner
        // script is registered above it.
        QTest::mouseClick(dlg->bubFileName1->Text1(), Qt::LeftButton);
        QTest::mouseClick(dlg->cmdForward[1], Qt::LeftButton);
        // The proposed name is the lost project's name with "_R" added, so the recovered project
        // gets a folder of its own.
        EXPECT_EQ(dlg->txtProjectName->text(), QStringLiteral("Lost_R"));
        finished = true;
        // The last click finishes the wizard and may close the dialog, so the flag is set before
        // it.
        QTest::mouseClick(dlg->cmdForward[2], Qt::LeftButton);
    });
    w.Action(QStringLiteral("mnuFileProject"))->trigger();
    ASSERT_TRUE(finished);
    const QString recovered = CreateProjectsFolder(0, true) + QStringLiteral("Lost_R/");
    EXPECT_EQ(w.OpenProject().ProjectFullPath(), recovered + QStringLiteral("Lost_R.qxz"));
    ASSERT_TRUE(QFileInfo::exists(recovered + QStringLiteral("Lost_R.qxz")));
    int32_t err = 0;
    QString version;
    int32_t count = -1;
    // Read from disc again, so the image paths checked below are the ones stored in the recovered
    // file.
    const auto reread = OpenProject2New(recovered + QStringLiteral("Lost_R.qxz"), true, true, err, version, count);
    ASSERT_TRUE(reread);
    ASSERT_EQ(reread->clsImages()->Count(), 2);
    for (int i = 1; i <= 2; ++i) {
        // The images must point into the new project's own folder, not back into the old build
        // output: p1.jpg becomes "./RecoveredSourceImages/p1.jpg".
        EXPECT_EQ(reread->clsImages()->Item(i)->InFullPathRaw(),
                  QStringLiteral("./RecoveredSourceImages/p%1.jpg").arg(i));
        EXPECT_TRUE(QFileInfo::exists(recovered + QStringLiteral("RecoveredSourceImages/p%1.jpg").arg(i)));
    }
    w.close();
}

// The image tools reached from the menus and the toolbar: go to an image, the size
// analysis, a merge sort with its undo, a slider and the project properties.
TEST(MainWindowUserPath, ImageToolsFromTheMenus)
{
    ScopedScriptedUi scripted;
    QTemporaryDir photos;
    FreshStart(photos);
    frmSlideShow w;
    ShowMainWindow(w);
    OnModal<frmProjectDialog>([](frmProjectDialog* dlg) { NameNewProject(dlg, QStringLiteral("Tools")); });
    w.Action(QStringLiteral("mnuFileNewProject"))->trigger();
    // Added out of order on purpose, so that the sort by file name has something to change and its
    // undo something to bring back.
    ScriptOpenDialog(w, photos.path(), {"p3.jpg", "p1.jpg", "p2.jpg"});
    w.Action(QStringLiteral("mnuFileAddImages"))->trigger();
    const auto project = w.OpenProject().Project();
    ASSERT_EQ(project->clsImages()->Count(), 3);

    // Edit > Goto: the last image and the first are taken, 0 and one past the end refused.
    for (const auto& [typed, row] : {std::pair{"3", 2}, std::pair{"1", 0}}) {
        // The name is captured by copying it into a new variable, because C++17 does not let a
        // lambda capture a structured binding directly. The typed number counts from 1 and the row
        // from 0, so "3" expects row 2.
        OnModal<frmGoto>([typed = typed](frmGoto* dlg) {
            QTest::keyClicks(dlg->txtImageNo, typed);
            QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
        });
        w.Action(QStringLiteral("mnuEditGoto"))->trigger();
        EXPECT_EQ(w.ListView1->indexOfTopLevelItem(w.ListView1->currentItem()), row) << typed;
    }
    for (const char* typed : {"0", "4"}) {
        // Cleared in each round, so that exactly one message is expected for each refused number.
        scripted.ui.shown.clear();
        OnModal<frmGoto>([typed](frmGoto* dlg) {
            QTest::keyClicks(dlg->txtImageNo, typed);
            QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
            // A refused number must leave the dialog open for another try. Escape then closes it;
            // without that the trigger below would not return.
            EXPECT_TRUE(dlg->isVisible()) << typed;
            QTest::keyClick(dlg->txtImageNo, Qt::Key_Escape);
        });
        w.Action(QStringLiteral("mnuEditGoto"))->trigger();
        ASSERT_EQ(scripted.ui.shown.size(), 1u) << typed;
        EXPECT_EQ(scripted.ui.shown[0].prompt, "Please enter a number between 1 and 3, inclusive.");
        // The current row is still 0, where the accepted "1" of the loop above left it.
        EXPECT_EQ(w.ListView1->indexOfTopLevelItem(w.ListView1->currentItem()), 0) << typed;
    }

    // Tools > Project Analysis: one size, marked as the suggestion.
    bool analysed = false;
    OnModal<frmAspectRatio>([&](frmAspectRatio* dlg) {
        // All three photos are 120 by 80, so they fall into one size. The count is checked first,
        // as there would be no row to read in an empty list.
        analysed = dlg->ListView1->topLevelItemCount() == 1 && dlg->ListView1->topLevelItem(0)->text(0) == "*";
        QTest::keyClick(dlg->ListView1, Qt::Key_Escape);
    });
    w.Action(QStringLiteral("mnuToolOpts4"))->trigger();
    EXPECT_TRUE(analysed);
    // 120 divided by 80 is 1.5, exactly representable as a double.
    EXPECT_DOUBLE_EQ(project->clsImageSizes()->Item(1)->RecommendedAR(), 1.5);
    EXPECT_TRUE(w.Panel(QStringLiteral("CropOption"))->text().contains(QStringLiteral("[")));

    // Edit > Merge Sort > By Filename, then its undo.
    QMenu* merge = w.findChild<QMenu*>(QStringLiteral("mnuEditMerge"));
    // The sort asks before it runs, so the Yes is queued first. The undo below asks again and gets
    // an answer of its own.
    scripted.ui.answers = {vbYes};
    merge->actions()[1]->trigger();
    EXPECT_EQ(project->clsImages()->Item(1)->Filename(), "p1.jpg");
    // The model and the visible list are both checked, since sorting one without redrawing the
    // other would leave the rows pointing at the wrong images.
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(1), "p1.jpg");
    scripted.ui.answers = {vbYes};
    w.Action(QStringLiteral("mnuEditUndoMerge"))->trigger();
    // The undo brings back the order of adding, in which p3.jpg came first.
    EXPECT_EQ(project->clsImages()->Item(1)->Filename(), "p3.jpg");

    // A slider's change (after scrolling, the default) and its Reset write the selected image.
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
    w.Workspace().sldBrightnessLevel->setValue(30);
    // The value is in the image at once, with no save or change of selection in between.
    EXPECT_EQ(project->clsImages()->Item(1)->BrightnessLevel(), 30);
    QTest::mouseClick(w.findChild<QToolButton*>(QStringLiteral("cmdResetBrightnessLevel")), Qt::LeftButton);
    EXPECT_EQ(project->clsImages()->Item(1)->BrightnessLevel(), 0);

    // Edit > Project Properties.
    OnModal<frmEditProject>([](frmEditProject* dlg) {
        dlg->txtProjectDesc->setFocus();
        // The typing goes in at the start of the box, so the check below asks for a text that
        // begins with "Alps" and allows for one that was already there.
        QTest::keyClicks(dlg->txtProjectDesc, "Alps");
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    });
    // Cleared after the sort and the slider changes, so the flag checked below can come from the
    // properties dialog alone.
    w.OpenProject().SetDirty(false);
    w.Action(QStringLiteral("mnuEditProjectProperties"))->trigger();
    EXPECT_TRUE(project->ProjectDesc().startsWith(QStringLiteral("Alps")));
    EXPECT_TRUE(w.OpenProject().GetDirty());
    // Leaves no unsaved changes for the closing window to deal with.
    w.OpenProject().SetDirty(false);
    w.close();
}
