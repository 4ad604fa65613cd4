// Commands of the real main window that hand work to the workspace and the dialogs:
// the merge-sort menus across projects, the build dialog's requests, help on an open
// menu, the spelling options, Goto and the window's first placement.
#include "app/build/frmGenerate.h"
#include "app/mainwindow/frmSlideShow.h"
#include "app/project/clsOptions.h"
#include "app/projectdialog/frmProjectDialog.h"
#include "app/shell/modProgramFolders.h"
#include "app/spelling/frmSpellOptions.h"
#include "app/views/ctlOutputImages.h"
#include "app/views/ctlSettingViews.h"
#include "app/workspace/frmGoto.h"
#include "fixture_lifecycle.h"
#include "modal_window.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "tools/filetool_shell.h"
#include "tools/tests/fake_shell_launcher.h"

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {
class MainWindowCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAppSettings();
        SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        clsOptions::instance().setAutoBackupEnabled(true);
        clsOptions::instance().setOpenMRUOnStartup(false);
        clsOptions::instance().setMaximizeOnStartUp(false);
    }
    void TearDown() override { SetAppPathOverride(QString()); }

    // A project of `images` photos of 300 x 200 pixels, open in the shown window.
    void OpenPhotos(frmSlideShow& w, const QString& sName, int images)
    {
        const QString path = WriteTestProject(sName, images);
        QImage img(300, 200, QImage::Format_RGB32);
        img.fill(QColor(120, 160, 90));
        for (int i = 1; i <= images; ++i)
            ASSERT_TRUE(img.save(QFileInfo(path).absolutePath() + QStringLiteral("/p%1.jpg").arg(i), "JPG"));
        w.Form_Load();
        ASSERT_TRUE(w.OpenProject().OpenProjectByPath(path, true));
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    QMenu* MergeMenu(frmSlideShow& w) { return w.findChild<QMenu*>(QStringLiteral("mnuEditMerge")); }
    // Edit > Merge Sort > By Image Title, answered Yes.
    void MergeByTitle(frmSlideShow& w)
    {
        scripted.ui.answers = {vbYes};
        MergeMenu(w)->actions()[2]->trigger();
        ASSERT_TRUE(w.Action(QStringLiteral("mnuEditUndoMerge"))->isEnabled());
        ASSERT_FALSE(MergeMenu(w)->isEnabled());
    }

    ScopedScriptedUi scripted;
    FakeClock clock;
};
} // namespace

// Merge Sort is enabled again, and Undo Merge Sort disabled, in the next project,
// whichever way it comes: from the recent list or as a new project.
TEST_F(MainWindowCommands, MergeSortComesBackWithTheNextProject)
{
    frmSlideShow w(nullptr, &clock);
    OpenPhotos(w, QStringLiteral("Merging"), 2);
    MergeByTitle(w);
    SaveCloseAndReopen(w);
    ASSERT_TRUE(w.OpenProject().HasProject());
    EXPECT_TRUE(MergeMenu(w)->isEnabled());
    EXPECT_FALSE(w.Action(QStringLiteral("mnuEditUndoMerge"))->isEnabled());

    MergeByTitle(w);
    OnModal<frmProjectDialog>([](frmProjectDialog* dlg) {
        dlg->txtProjectName->selectAll();
        QTest::keyClicks(dlg->txtProjectName, QStringLiteral("Next"));
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    });
    scripted.ui.answers = {vbNo};
    w.Action(QStringLiteral("mnuFileNewProject"))->trigger();
    ASSERT_TRUE(w.OpenProject().ProjectFullPath().endsWith(QStringLiteral("/Next.qxz")));
    EXPECT_TRUE(MergeMenu(w)->isEnabled());
    EXPECT_FALSE(w.Action(QStringLiteral("mnuEditUndoMerge"))->isEnabled());
    w.OpenProject().SetDirty(false);
}

// Apply in the build dialog with a new crop option for the small images: the status
// bar names it and the preview's frame has its ratio, while the dialog is still open.
TEST_F(MainWindowCommands, BuildDialogApplyShowsTheNewCropOption)
{
    frmSlideShow w(nullptr, &clock);
    OpenPhotos(w, QStringLiteral("Cropping"), 1);
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
    const auto small = w.OpenProject().Project()->clsImageSizes()->Item(4);
    small->setResizeToContainer(true);
    small->setContainerWChecked_Display(true);
    small->setContainerHChecked_Display(true);
    small->setContainerW_Display(QStringLiteral("100"));
    small->setContainerH_Display(QStringLiteral("100"));
    small->setCropToAspectRatio(true);
    small->setCropOptions(CropToRecommendedAR);
    ASSERT_FALSE(w.ImagXpress1->Pic().Handle().isNull());

    QString status;
    QRect frame;
    OnModal<frmGenerate>([&](frmGenerate* dlg) {
        // The small images' page of the optional settings.
        QTest::mouseClick(dlg->TabStrip1, Qt::LeftButton, Qt::NoModifier, dlg->TabStrip1->tabRect(1).center());
        int32_t smallImages = 1;
        dlg->ctlSettingViews1->SelectView(smallImages, true);
        auto* view = dynamic_cast<ctlOutputImages*>(dlg->ctlSettingViews1->GetView(1));
        if (view && view->List1->isVisible()) {
            QListWidgetItem* target = view->List1->item(2);
            QTest::mouseClick(view->List1->viewport(), Qt::LeftButton, Qt::NoModifier,
                              view->List1->visualItemRect(target).center());
            QTest::mouseClick(dlg->cmdApply, Qt::LeftButton);
            status = w.Panel(QStringLiteral("CropOption"))->text();
            frame = w.ImagXpress1->CropFrameShown() ? w.ImagXpress1->CropFrame() : QRect();
        }
        scripted.ui.answers = {vbNo};
        dlg->close();
    });
    w.Action(QStringLiteral("mnuOptionsViewBuildDialog"))->trigger();
    EXPECT_EQ(small->CropOptions(), CropToContainerAR);
    EXPECT_TRUE(status.startsWith(QStringLiteral("Auto Crop: Target"))) << status.toStdString();
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_NEAR(frame.width(), frame.height(), 1);
    w.OpenProject().SetDirty(false);
}

// Ctrl+G from a caption box: the chosen image is shown and the typing goes on where it was.
TEST_F(MainWindowCommands, GotoGivesTheFocusBackToTheCaptionBox)
{
    frmSlideShow w(nullptr, &clock);
    OpenPhotos(w, QStringLiteral("Going"), 3);
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
    w.txtImageDesc->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.txtImageDesc);
    OnModal<frmGoto>([](frmGoto* dlg) {
        QTest::keyClicks(dlg->txtImageNo, "2");
        QTest::keyClick(dlg->txtImageNo, Qt::Key_Return);
    });
    QTest::keyClick(w.txtImageDesc, Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(w.ListView1->indexOfTopLevelItem(w.ListView1->currentItem()), 1);
    // The desktop gives the window back its activation after the dialog.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.txtImageDesc);
}

// Tools > Options Spelling: no backup is written while the dialog is open, and the
// timer runs again after it.
TEST_F(MainWindowCommands, SpellingOptionsPauseTheBackupTimer)
{
    frmSlideShow w(nullptr, &clock);
    OpenPhotos(w, QStringLiteral("Spelling"), 1);
    ASSERT_TRUE(w.OpenProject().AutoBackupTimerIsOn());
    bool onWhileOpen = true;
    OnModal<frmSpellOptions>([&](frmSpellOptions* dlg) {
        onWhileOpen = w.OpenProject().AutoBackupTimerIsOn();
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    w.Action(QStringLiteral("mnuToolOpts8"))->trigger();
    EXPECT_FALSE(onWhileOpen);
    EXPECT_TRUE(w.OpenProject().AutoBackupTimerIsOn());
}

// F1 while a menu is open opens the topic of its highlighted item, or of the menu
// itself when nothing is highlighted, and closes the menus.
TEST_F(MainWindowCommands, F1OnAnOpenMenuOpensTheHighlightedItemsTopic)
{
    RecordingShellLauncher launcher;
    launcher.defaultApp = QStringLiteral("browser.desktop");
    filetool::SetShellLauncher(&launcher);
    frmSlideShow w(nullptr, &clock);
    OpenPhotos(w, QStringLiteral("Helping"), 2);
    QMenu* merge = MergeMenu(w);
    QMenu* scroll = w.findChild<QMenu*>(QStringLiteral("mnuAdjBCCScrollAction"));
    struct Case {
        const char* menu;
        std::function<QAction*()> item; // none: nothing highlighted
        QMenu* submenu;                 // opened from the item with the Right key
        const char* page;
    } cases[] = {
        {"mnuFile", [&] { return w.Action(QStringLiteral("mnuFileNewProject")); }, nullptr, "3001.html"},
        {"mnuFile", nullptr, nullptr, "3000.html"},
        {"mnuEdit", [&] { return merge->menuAction(); }, nullptr, "3039.html"},
        {"mnuEdit", [&] { return merge->menuAction(); }, merge, "3039.html"},
        {"mnuOptions", [&] { return scroll->menuAction(); }, scroll, "3010.html"},
        {"mnuTool", [&] { return w.Action(QStringLiteral("mnuToolOpts8")); }, nullptr, "2019.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.menu) + " " + c.page);
        launcher.opened.clear();
        QMenu* menu = w.Menu(QString::fromLatin1(c.menu));
        menu->popup(w.mapToGlobal(QPoint(20, 20)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        QMenu* target = menu;
        if (c.item)
            menu->setActiveAction(c.item());
        if (c.submenu) {
            QTest::keyClick(menu, Qt::Key_Right);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(c.submenu));
            target = c.submenu;
        }
        QTest::keyClick(target, Qt::Key_F1);
        EXPECT_FALSE(menu->isVisible());
        ASSERT_EQ(launcher.opened.size(), 1);
        EXPECT_TRUE(launcher.opened[0].endsWith(QLatin1Char('/') + QLatin1String(c.page)))
            << launcher.opened[0].toStdString();
    }
    // A menu the window makes after it has loaded answers F1 too (with the main help page).
    auto* later = new QMenu(&w);
    later->addAction(QStringLiteral("Later"));
    later->popup(w.mapToGlobal(QPoint(20, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(later));
    launcher.opened.clear();
    QTest::keyClick(later, Qt::Key_F1);
    EXPECT_FALSE(later->isVisible());
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(launcher.opened[0].endsWith(QStringLiteral("/1001.html"))) << launcher.opened[0].toStdString();
    filetool::SetShellLauncher(nullptr);
}

// Tab walks the window's controls but never stops on a rotation button.
TEST_F(MainWindowCommands, TabPassesTheRotationButtons)
{
    frmSlideShow w(nullptr, &clock);
    OpenPhotos(w, QStringLiteral("Tabbing"), 1);
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
    w.ListView1->setFocus();
    bool reached = false;
    for (int i = 0; i < 80 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = qobject_cast<QRadioButton*>(QApplication::focusWidget()) &&
                  QApplication::focusWidget()->objectName().startsWith(QStringLiteral("optRotate"));
    }
    EXPECT_FALSE(reached);
}
