// The crop window from the real main window: the "Crop..." button opens it on the
// selected image, a crop saved as a new image and one written into the image land in
// the project and survive save and reopen.
#include "app/mainwindow/frmSlideShow.h"
#include "app/project/clsOptions.h"
#include "app/projectdialog/frmProjectDialog.h"
#include "app/shell/modProgramFolders.h"
#include "app/workspace/frmCustomCrop.h"
#include "fixture_lifecycle.h"
#include "modal_window.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/core/UiServices.h"
#include "platform/qtui/QtUiServices.h"
#include "testenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Stands in for the image picker, so adding images opens no dialog. ShowOpen returning true plays
// a user who confirmed; the folder and names must be filled in before the object is handed over.
struct CropOpenDialog : abiImageFileDialog {
    QString folder;
    QStringList names;
    bool ShowOpen(QWidget*, const ImageOpenRequest&) override { return true; }
    QString ReturnFolder() const override { return folder; }
    QStringList ReturnFileNames() const override { return names; }
};

// A new project made through the project dialog, with one photo added and shown.
void NewProjectWithAPhoto(frmSlideShow& w, const QTemporaryDir& photos)
{
    SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    clsStartUp().setTemplateSrcFolderKVQ(testenv::sourceDir() + QStringLiteral("/templates/"));
    // The options object is shared by the whole process, so the stored settings are reset first
    // and then read into it. In the other order it would keep the values from before the reset.
    ResetAppSettings();
    clsOptions::instance().GetSettings();
    // Large enough for both selections made later: 30 + 150 = 180 stays under 300, and 20 + 100 =
    // 120 stays under 200.
    QImage img(300, 200, QImage::Format_RGB32);
    img.fill(QColor(90, 140, 200));
    ASSERT_TRUE(img.save(photos.filePath(QStringLiteral("beach.png"))));
    w.Form_Load();
    w.show();
    // Registered before the action is triggered, because the trigger does not return until the
    // dialog has been answered.
    OnModal<frmProjectDialog>([](frmProjectDialog* dlg) {
        dlg->txtProjectName->selectAll();
        QTest::keyClicks(dlg->txtProjectName, QStringLiteral("Cropped"));
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    });
    w.Action(QStringLiteral("mnuFileNewProject"))->trigger();
    ASSERT_TRUE(w.OpenProject().HasProject());
    auto d = std::make_unique<CropOpenDialog>();
    d->folder = photos.path() + QLatin1Char('/');
    d->names = {QStringLiteral("beach.png")};
    // The workspace takes ownership here and d is empty afterwards, which is why the folder and
    // names are set first.
    w.Workspace().setFileDialog(std::move(d));
    w.Action(QStringLiteral("mnuFileAddImages"))->trigger();
    ASSERT_EQ(w.OpenProject().Project()->clsImages()->Count(), 1);
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
    // Adding the photo changed the project. Clearing the flag lets a later check show that the
    // crop itself sets it.
    w.OpenProject().SetDirty(false);
}

// A double-click as the window system delivers it: all five events queued at once,
// the later ones reaching the widget while the first click's window is loading.
void PostDoubleClick(QWidget* target)
{
    const QPointF local = QRectF(target->rect()).center();
    const QPointF global = target->mapToGlobal(local);
    // postEvent queues the events and deletes them after delivery, so they must be heap objects.
    // The last two button arguments are the button that changed and the buttons still held, hence
    // NoButton for a release.
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonPress,
                                 QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(
            target, new QMouseEvent(t, local, global, Qt::LeftButton,
                                    t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier));
}
} // namespace

TEST(MainWindowCrop, CropButtonOpensTheWindowAndItsResultsLandInTheProject)
{
    // Declared before the window so that it is destroyed after it, and the scripted services are
    // still there while the window is torn down.
    ScopedScriptedUi scripted;
    QTemporaryDir photos;
    frmSlideShow w;
    NewProjectWithAPhoto(w, photos);
    const auto images = w.OpenProject().Project()->clsImages();

    // A cropped copy through the save menu: a new image after the source.
    OnModal<frmCustomCrop>([](frmCustomCrop* f) {
        f->SelectArea({30, 20, 150, 100}, false, false);
        // Replaces showing the menu with returning the picked action. The second save option makes
        // the new image; for another menu nullptr means nothing was picked.
        f->PopupMenu = [f](QMenu* m, const QPoint&) { return m == f->mnuSave ? f->mnuSaveOpts[1] : nullptr; };
        QTest::mouseClick(f->optSaveOptions, Qt::LeftButton);
    });
    QTest::mouseClick(w.Workspace().nfoManualCrop, Qt::LeftButton);
    ASSERT_EQ(images->Count(), 2);
    const auto copy = images->Item(2);
    // The copy's key is the source's key with a number added, and the file name follows it.
    EXPECT_EQ(copy->Key, QStringLiteral("beach(1)"));
    // The stored path is relative to the project folder. InFullPath() gives the one that can be
    // checked on disc.
    EXPECT_EQ(copy->InFullPathRaw(), QStringLiteral("./CroppedSourceImages/beach(1).png"));
    EXPECT_TRUE(QFileInfo::exists(copy->InFullPath()));
    EXPECT_TRUE(copy->Crop());
    EXPECT_EQ(copy->CropW(), 150);
    // Saving a copy must leave the source without a crop.
    EXPECT_FALSE(images->Item(1)->Crop());
    EXPECT_TRUE(w.OpenProject().GetDirty());
    EXPECT_EQ(w.ListView1->topLevelItemCount(), 2);
    EXPECT_EQ(w.ListView1->currentItem(), w.ListView1->topLevelItem(1));

    // The source cropped in place with Save.
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
    w.Workspace().ShowImageSettings(w.ListView1->topLevelItem(0), true);
    OnModal<frmCustomCrop>([](frmCustomCrop* f) {
        f->SelectArea({0, 0, 100, 100}, false, false);
        QTest::mouseClick(f->cmdOk, Qt::LeftButton);
    });
    // The same button now acts on the first image, and OK writes the crop into it: the width goes
    // to 100 and no image is added.
    QTest::mouseClick(w.Workspace().nfoManualCrop, Qt::LeftButton);
    EXPECT_TRUE(images->Item(1)->Crop());
    EXPECT_EQ(images->Item(1)->CropW(), 100);
    EXPECT_TRUE(w.Workspace().chkCrop->isChecked());

    SaveCloseAndReopen(w);
    ASSERT_TRUE(w.OpenProject().HasProject());
    // Fetched again, because reopening loads the project anew and the earlier collection belongs
    // to the closed one.
    const auto again = w.OpenProject().Project()->clsImages();
    // Still two, so the crop in place did not add a third image.
    ASSERT_EQ(again->Count(), 2);
    EXPECT_EQ(again->Item(1)->CropW(), 100);
    EXPECT_EQ(again->Item(2)->InFullPathRaw(), QStringLiteral("./CroppedSourceImages/beach(1).png"));
    w.OpenProject().SetDirty(false);
}

TEST(MainWindowCrop, ADoubleClickOpensOneWindow)
{
    struct Case {
        const char* what;
        // A function rather than a pointer, since the main window is built anew for each case and
        // its widgets do not exist yet when the table is made.
        std::function<QWidget*(frmSlideShow&)> target;
        const char* window;
    };
    const Case cases[] = {
        {"Crop...", [](frmSlideShow& w) -> QWidget* { return w.Workspace().nfoManualCrop; }, "frmCustomCrop"},
        {"the preview", [](frmSlideShow& w) -> QWidget* { return w.ImagXpress1; }, "frmPreview"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives outside the inner block, so the names can be compared after the window and the
        // timer are gone.
        QStringList shown;
        {
            ScopedScriptedUi scripted;
            QTemporaryDir photos;
            frmSlideShow w;
            NewProjectWithAPhoto(w, photos);
            // Real event processing while the window loads, as in the program.
            QtUiServices real;
            SetUi(&real);
            QTimer closer;
            // The timer also fires inside a dialog's own event loop. It notes the class name of
            // the active modal dialog and rejects it, so a second window opened by the queued
            // clicks would add a second name and fail the comparison.
            QObject::connect(&closer, &QTimer::timeout, [&] {
                if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    shown << QString::fromLatin1(dlg->metaObject()->className());
                    dlg->reject();
                }
            });
            closer.start(20);
            PostDoubleClick(c.target(w));
            // Runs the event loop so that the posted clicks are delivered; with a 20 ms timer
            // there is room for about fifteen ticks.
            QTest::qWait(300);
            closer.stop();
            // Must come before the block ends: real is destroyed before the main window, which
            // would otherwise be torn down with a dangling service pointer.
            SetUi(&scripted.ui);
            w.OpenProject().SetDirty(false);
        }
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(c.window)});
    }
}
