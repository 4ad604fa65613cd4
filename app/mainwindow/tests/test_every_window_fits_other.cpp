// The main program's other windows, each opened as a user opens it with a project of a
// few photos: the splash, the logs, the previews, spelling, the file forms, cropping,
// find and replace, the small project forms and a copy's progress, and the colour picker,
// at the desktop's font and at one and a half and twice its size. Each control shows its
// whole text, no two overlap, and Tab goes round every control and back.
#include "app/build/frmGenerate.h"
#include "app/mainwindow/frmSlideShow.h"
#include "app/mainwindow/frmSplash.h"
#include "app/project/clsOptions.h"
#include "app/shell/modProgramFolders.h"
#include "app/views/ctlLinkViews.h"
#include "app/workspace/abiWorkspaceWindow.h"
#include "app/workspace/frmCustomCrop.h"
#include "app/workspace/frmFindText.h"
#include "common/modExecLog.h"
#include "dialogs/FileDialog.h"
#include "dialogs/frmBrowseForFolder.h"
#include "dialogs/frmColorDialog.h"
#include "dialogs/frmCustomFolderButton.h"
#include "dialogs/frmOpenDialog.h"
#include "fixture_lifecycle.h"
#include "modal_window.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"
#include "visualtools/clsFileOpDialogs.h"
#include "visualtools/clsOrviFileTool.h"
#include "visualtools/frmOpenWith.h"
#include "windowcheck.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One step of reaching a window: what the user does in the window before (none for the
// first step), and the class of the modal window it opens.
struct Step {
    const char* opens;
    std::function<void(QWidget*)> open;
};

// The faults of the window the last step opens, each step opening the next window from
// the one before; the windows on the way are closed again.
QStringList CheckThrough(const std::vector<Step>& steps, const QString& picture, size_t at = 0, QWidget* from = nullptr)
{
    if (at + 1 == steps.size())
        return windowcheck::CheckModal([&] { steps[at].open(from); }, picture);
    QStringList faults;
    bool seen = false;
    modaltest::OnNextModal(steps[at].opens, [&](QWidget* w) {
        seen = true;
        faults = CheckThrough(steps, picture, at + 1, w);
        modaltest::CloseModal(w);
    });
    steps[at].open(from);
    QApplication::processEvents();
    if (!seen)
        faults << QStringLiteral("no %1 opened").arg(QString::fromLatin1(steps[at].opens));
    return faults;
}

// Adds images from a folder as the open form would have chosen it.
struct ChosenFolder : abiImageFileDialog {
    QString folder;
    QStringList names;
    bool ShowOpen(QWidget*, const ImageOpenRequest&) override { return true; }
    QString ReturnFolder() const override { return folder; }
    QStringList ReturnFileNames() const override { return names; }
};

} // namespace

TEST(EveryWindowFits, OtherWindows)
{
    const ScopedWindowCheckProgram program(QStringLiteral("FitsOther"));
    clsOptions::instance().setOpenMRUOnStartup(false);
    clsOptions::instance().setMaximizeOnStartUp(false);
    ScopedScriptedUi scripted;
    const QString project = program.project;
    const QString folder = QFileInfo(project).path() + QLatin1Char('/');
    for (int i = 1; i <= 3; ++i) {
        QImage img(320 - 40 * (i - 1), 200 + 20 * (i - 1), QImage::Format_RGB32);
        img.fill(QColor(60 * i, 140, 200));
        ASSERT_TRUE(img.save(folder + QStringLiteral("p%1.jpg").arg(i)));
    }
    {
        QFile log(GetOutLogPath()); // a build ran before
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write("Build started.\r\nGallery pages written: 1\r\nBuild finished.\r\n");
    }
    for (double scale : windowcheck::FontScales()) {
        SCOPED_TRACE(scale);
        windowcheck::ScopedFontScale font(scale);
        const QString at = windowcheck::ScaleName(scale);
        const auto expectFits = [&](const QString& name, const QStringList& faults) {
            EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << ":\n" << faults.join("\n").toStdString();
        };
        const auto modal = [&](const QString& name, const std::function<void()>& open) {
            expectFits(name, windowcheck::CheckModal(open, QStringLiteral("Tessaly-") + name + at));
        };

        // The splash, as the program's start shows it before the main window.
        FakeClock clock;
        auto w = std::make_unique<frmSlideShow>(nullptr, &clock);
        {
            auto* splash = new frmSplash(&clock);
            splash->setClientForm(w.get());
            splash->setTimeOutInterval(60);
            splash->Load();
            splash->ShowProgressCallBack(QStringLiteral("Opening Most Recent Project..."));
            expectFits(QStringLiteral("frmSplash"),
                       windowcheck::Faults(splash, QStringLiteral("Tessaly-frmSplash") + at));
            // Its time out passes: it closes and hands over to the main window.
            const QPointer<frmSplash> gone(splash);
            clock.now += 61;
            EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }));
        }
        w->show();
        ASSERT_TRUE(w->OpenProject().OpenProjectByPath(project, true));
        w->ListView1->setCurrentItem(w->ListView1->topLevelItem(0));
        w->Workspace().ShowImageSettings(w->ListView1->topLevelItem(0), true);

        // The log of the last build (View > Display Build Execution Log).
        modal(QStringLiteral("frmLogDisplay"), [&] { w->Action(QStringLiteral("mnuOptionsViewLog"))->trigger(); });
        // The execution log a step shows when it has something to tell.
        modal(QStringLiteral("frmExecLog"), [&] {
            AppendExecLog(QStringLiteral("p2.jpg: the file could not be read."), true);
            ShowExecLog(QStringLiteral("Some images were not added."), QStringLiteral("Add Images"), QString());
        });
        // The same log with Continue and Cancel, as a project's recovery asks with it.
        modal(QStringLiteral("frmExecLog-continue"), [&] {
            AppendExecLog(QStringLiteral("> Could not find the custom home page file: index.html"), true);
            ShowExecLogWithContinue(QString(), QString(), QStringLiteral("Do you want to continue the recovery?"),
                                    QString(), 0, 1);
        });
        // The preview (View > Preview Dialog).
        modal(QStringLiteral("frmPreview"),
              [&] { w->Action(QStringLiteral("mnuOptionsViewPreviewDialog"))->trigger(); });
        // Project analysis: the aspect ratios of the photos.
        modal(QStringLiteral("frmAspectRatio"), [&] { w->Action(QStringLiteral("mnuToolOpts4"))->trigger(); });
        // The crop window (the crop button of the settings panel), and its options (F2).
        modal(QStringLiteral("frmCustomCrop"),
              [&] { QTest::mouseClick(w->Workspace().nfoManualCrop, Qt::LeftButton); });
        const auto crop = [&](QWidget*) { QTest::mouseClick(w->Workspace().nfoManualCrop, Qt::LeftButton); };
        expectFits(QStringLiteral("frmCropOptions"),
                   CheckThrough({{"frmCustomCrop", crop}, {"", [](QWidget* f) { QTest::keyClick(f, Qt::Key_F2); }}},
                                QStringLiteral("Tessaly-frmCropOptions") + at));
        // A target size larger than the photo (the Select menu's Target Size): the warning
        // with its "Don't show this message again."
        const auto targetSize = [](QWidget* f) {
            auto* form = static_cast<frmCustomCrop*>(f);
            OnPopupMenu([form](QMenu* m) { ClickMenuItem(m, form->mnuSelectOpt[5]); });
            QTest::mouseClick(form->optSelection, Qt::LeftButton);
        };
        expectFits(QStringLiteral("frmCheckedMsgBox"), CheckThrough({{"frmCustomCrop", crop}, {"", targetSize}},
                                                                    QStringLiteral("Tessaly-frmCheckedMsgBox") + at));
        // The open form (File > Add Images).
        const auto addImages = [&](QWidget*) { w->Action(QStringLiteral("mnuFileAddImages"))->trigger(); };
        modal(QStringLiteral("frmOpenDialog"), [&] { addImages(nullptr); });
        // The save form of the same controls (no command of the program asks for it yet).
        modal(QStringLiteral("frmSaveDialog"), [&] {
            FileDialog save;
            save.setCaption(QStringLiteral("Save Image As"));
            save.setFilter(QStringLiteral("JPEG Images (*.jpg)|*.jpg|PNG Images (*.png)|*.png"));
            save.setInitialFolder(folder);
            save.ShowSave();
        });
        // Its View menu's "Custom Folder...", the folder browser that one's Browse opens,
        // and the browser's New folder name.
        const auto customFolder = [](QWidget* f) { static_cast<frmOpenDialog*>(f)->menuCustomFolder()->trigger(); };
        const auto browse = [](QWidget* f) {
            QTest::mouseClick(static_cast<frmCustomFolderButton*>(f)->cmdBrowse(), Qt::LeftButton);
        };
        const auto newFolder = [](QWidget* f) {
            QTest::mouseClick(static_cast<frmBrowseForFolder*>(f)->cmdNew(), Qt::LeftButton);
        };
        expectFits(QStringLiteral("frmCustomFolderButton"),
                   CheckThrough({{"frmOpenDialog", addImages}, {"", customFolder}},
                                QStringLiteral("Tessaly-frmCustomFolderButton") + at));
        expectFits(QStringLiteral("frmBrowseForFolder"),
                   CheckThrough({{"frmOpenDialog", addImages}, {"frmCustomFolderButton", customFolder}, {"", browse}},
                                QStringLiteral("Tessaly-frmBrowseForFolder") + at));
        expectFits(QStringLiteral("frmEditName"), CheckThrough({{"frmOpenDialog", addImages},
                                                                {"frmCustomFolderButton", customFolder},
                                                                {"frmBrowseForFolder", browse},
                                                                {"", newFolder}},
                                                               QStringLiteral("Tessaly-frmEditName") + at));
        // The browser on a folder deep in a tree of long names, Show Files ticked there: it is
        // fitted again, whole and on the screen.
        {
            QString deep = folder;
            for (int i = 0; i < 12; ++i)
                deep += QStringLiteral("Weekend walks along the coast WMW %1/").arg(i);
            ASSERT_TRUE(QDir().mkpath(deep));
            QFile::copy(folder + QStringLiteral("p1.jpg"), deep + QStringLiteral("p1.jpg"));
            QStringList faults;
            bool seen = false;
            modaltest::OnNextModal("frmOpenDialog", [&](QWidget* open) {
                modaltest::OnNextModal("frmCustomFolderButton", [&](QWidget* custom) {
                    modaltest::OnNextModal("frmBrowseForFolder", [&](QWidget* b) {
                        seen = true;
                        auto* browser = static_cast<frmBrowseForFolder*>(b);
                        QCheckBox* show = browser->showFilesBox();
                        QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(6, show->height() / 2));
                        faults = windowcheck::Faults(browser, QStringLiteral("Tessaly-frmBrowseForFolder-deep") + at);
                        // On a screen with room for the form's least (its labels and buttons
                        // whole, the folder list at its least), the frame stays inside it.
                        if (!windowcheck::FramesChecked() &&
                            browser->minimumSizeHint().width() <= browser->screen()->availableGeometry().width())
                            faults << windowcheck::ScreenFaults(browser);
                        // Rows wider than the screen leaves make the list scroll sideways, as it is
                        // made to: the list's width fault counts only where the screen had room
                        // for the form grown by what the rows lack.
                        const QRect area = browser->screen()->availableGeometry();
                        const QRegularExpression rowWidth(
                            QStringLiteral("^Dir1 is (\\d+) px wide inside, its rows need (\\d+)$"));
                        faults.removeIf([&](const QString& f) {
                            const QRegularExpressionMatch m = rowWidth.match(f);
                            return m.hasMatch() &&
                                   browser->frameGeometry().width() + m.captured(2).toInt() - m.captured(1).toInt() >
                                       area.width();
                        });
                        // The current folder's row is in view, not under the scroll bar.
                        auto* dir = browser->findChild<QListWidget*>(QStringLiteral("Dir1"));
                        if (!dir || !dir->currentItem())
                            faults << QStringLiteral("no current folder in the folder list");
                        else if (const QRect row = dir->visualItemRect(dir->currentItem());
                                 row.top() < 0 || row.bottom() >= dir->viewport()->height())
                            faults << QStringLiteral("the current folder's row (%1 to %2) lies outside the list's "
                                                     "%3 px of rows")
                                          .arg(row.top())
                                          .arg(row.bottom())
                                          .arg(dir->viewport()->height());
                        if (!browser->fileList()->isVisible())
                            faults << QStringLiteral("no file list shown");
                        QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(6, show->height() / 2));
                        modaltest::CloseModal(b);
                    });
                    static_cast<frmCustomFolderButton*>(custom)->txtCustomFolderPath()->setText(deep);
                    browse(custom);
                    modaltest::CloseModal(custom);
                });
                customFolder(open);
                modaltest::CloseModal(open);
            });
            addImages(nullptr);
            QApplication::processEvents();
            if (!seen)
                faults << QStringLiteral("no folder browser opened");
            expectFits(QStringLiteral("frmBrowseForFolder on a deep folder, Show Files ticked"), faults);
        }
        // The build dialog's colour editor (a colour box's edit button on a settings page).
        expectFits(QStringLiteral("frmEditHexColor"),
                   CheckThrough({{"frmGenerate",
                                  [&](QWidget*) { w->Action(QStringLiteral("mnuOptionsViewBuildDialog"))->trigger(); }},
                                 {"",
                                  [](QWidget* w) {
                                      // The settings tab, then each page's link until one shows a colour box.
                                      auto* build = static_cast<frmGenerate*>(w);
                                      QTest::mouseClick(build->TabStrip1, Qt::LeftButton, Qt::NoModifier,
                                                        build->TabStrip1->tabRect(1).center());
                                      for (QLabel* link : build->ctlLinkViews1->Links) {
                                          if (!link || !link->isVisible())
                                              continue;
                                          QTest::mouseClick(link, Qt::LeftButton);
                                          for (QToolButton* b : build->findChildren<QToolButton*>())
                                              if (b->isVisible() && b->isEnabled() &&
                                                  b->toolTip() == QStringLiteral("Edit Hex Color Code.")) {
                                                  QTest::mouseClick(b, Qt::LeftButton);
                                                  return;
                                              }
                                      }
                                  }}},
                                QStringLiteral("Tessaly-frmEditHexColor") + at));
        // Images added from the project's own output folder: where their copies should go.
        {
            auto chosen = std::make_unique<ChosenFolder>();
            chosen->folder = folder + w->OpenProject().Project()->OutputFolderName() + QStringLiteral("/Images/");
            chosen->names = {QStringLiteral("p9.jpg")};
            QDir().mkpath(chosen->folder);
            w->Workspace().setFileDialog(std::move(chosen));
            modal(QStringLiteral("frmCopyInputFiles"), [&] { addImages(nullptr); });
        }
        // Find (Edit > Find) and find and replace (Edit > Replace), a window beside the main one.
        for (const char* command : {"mnuEditFind", "mnuEditReplace"}) {
            w->Action(QString::fromLatin1(command))->trigger();
            const QString name = QStringLiteral("frmFindText-") + QString::fromLatin1(command);
            if (auto* find = w->findChild<frmFindText*>(); find && find->isVisible()) {
                expectFits(name, windowcheck::Faults(find, QStringLiteral("Tessaly-") + name + at));
                find->close();
            } else {
                ADD_FAILURE() << "no find window opened by " << command;
            }
        }
        // The spelling dialog (Tools > Spell Check) at a misspelt title.
        w->OpenProject().Project()->clsImages()->Item(2)->setTitle(QStringLiteral("Photo xqzv"));
        modal(QStringLiteral("frmSpellingDialog"), [&] { w->Action(QStringLiteral("mnuToolOpts0"))->trigger(); });

        // A copy that meets a file of the same name asks whether to replace it, or all of them.
        modal(QStringLiteral("frmMsgBoxEx"), [&] {
            clsFileOpDialogs().Confirm(0,
                                       QLatin1Char('\'') + folder +
                                           QStringLiteral("p1.jpg'\r\n\r\nFile already exists, "
                                                          "do you want to replace it?"),
                                       QStringLiteral("Confirm File Replace"), true);
        });

        // A copy's progress window over the main window, checked while it copies photos from a
        // folder whose path is longer than the window: its name label shortens the path.
        {
            const QString source = folder + QStringLiteral("Summer on the coast, every photo of the long walk "
                                                           "from the harbour up to the old lighthouse/");
            ASSERT_TRUE(QDir().mkpath(source));
            for (int i = 1; i <= 3; ++i)
                ASSERT_TRUE(
                    QFile::copy(folder + QStringLiteral("p%1.jpg").arg(i), source + QStringLiteral("p%1.jpg").arg(i)) ||
                    QFile::exists(source + QStringLiteral("p%1.jpg").arg(i)));
            clsFileOpDialogs dialogs;
            SetFileOpUi(&dialogs);
            w->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
            bool seen = false;
            QTimer poll;
            poll.setInterval(0);
            QObject::connect(&poll, &QTimer::timeout, [&] {
                frmFileOpProgress* progress = dialogs.ProgressWindow();
                if (!progress || !progress->isVisible() || progress->lblItem()->text().isEmpty())
                    return;
                poll.stop();
                seen = true;
                EXPECT_EQ(progress->parentWidget(), w.get());
                expectFits(QStringLiteral("frmFileOpProgress"),
                           windowcheck::Faults(progress, QStringLiteral("Tessaly-frmFileOpProgress") + at,
                                               {progress->lblItem()}));
            });
            poll.start();
            clsSHFileOp op;
            op.AddSourceFile(source + QStringLiteral("*.jpg"));
            op.AddDestFile(folder + QStringLiteral("Copies") + at + QLatin1Char('/'));
            op.setConfirmMakeDir(false);
            EXPECT_TRUE(op.CopyFiles());
            poll.stop();
            SetFileOpUi(nullptr);
            EXPECT_TRUE(seen) << "no progress window opened";
        }

        // A photo without a program of its own: the choice of the desktop's programs for it.
        {
            QTemporaryDir apps;
            QFile desktop(apps.filePath(QStringLiteral("viewer.desktop")));
            ASSERT_TRUE(desktop.open(QIODevice::WriteOnly));
            desktop.write("[Desktop Entry]\nType=Application\nName=Photo Viewer\nExec=true %f\n"
                          "MimeType=image/jpeg;\n");
            desktop.close();
            frmOpenWith::SetApplicationFolders({apps.path()});
            modal(QStringLiteral("frmOpenWith"),
                  [&] { clsOrviFileTool::instance().OpenWithDialog(folder + QStringLiteral("p1.jpg")); });
            frmOpenWith::SetApplicationFolders({});
        }

        w->OpenProject().SetDirty(false);
        w->OpenProject().CloseProject();
        w->close();
    }
}

// The colour picker with a start colour marked, at the desktop's font and at one and a
// half and twice its size.
TEST(EveryWindowFits, ColorDialog)
{
    ScopedScriptedUi scripted;
    for (double scale : windowcheck::FontScales()) {
        SCOPED_TRACE(scale);
        windowcheck::ScopedFontScale font(scale);
        frmColorDialog form;
        form.setColor(frmColorDialog::BasicColor(21));
        const QStringList faults = windowcheck::CheckModal(
            [&] { form.ShowColor(); }, QStringLiteral("Tessaly-frmColorDialog") + windowcheck::ScaleName(scale));
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        EXPECT_EQ(form.MarkedCell(), 21);
    }
}
