#include "dialogfixture.h"
#include "dialogs/FileDialog.h"
#include "dialogs/frmBrowseForFolder.h"
#include "dialogs/frmOpenDialog.h"
#include "dialogs/frmSaveDialog.h"
#include "filecontrols/FolderView.h"
#include "platform/core/UiServices.h"
#include "windowcheck.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace {
// A photo file at path (one byte: the dialog only lists it).
void writePhoto(const QString& path)
{
    QFile photo(path);
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("x");
}

// The "Add Images" dialog, taking any number of photos, opening at root.
void setUpAddImages(FileDialog& dlg, const QString& root)
{
    dlg.setCaption("Add Images");
    dlg.setFilter("Jpeg (*.jpg)|.JPG.JPEG|All Files (*.*)|*.*");
    dlg.setMaxMultiSelect(32767);
    dlg.setInitialFolder(root);
}
} // namespace

// Tab and Shift+Tab go round every control of each file form and back, the
// "Look in:" path bar included.
TEST(FileFormsKeyboard, TabAndShiftTabGoRoundEveryControl)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + '/';
    QDir(root).mkdir("Sub");
    QFile(root + "a.jpg").open(QIODevice::WriteOnly);
    ScopedScriptedUi ui;
    const std::pair<const char*, std::function<std::unique_ptr<QWidget>()>> forms[] = {
        {"open",
         [&] {
             auto f = std::make_unique<frmOpenDialog>();
             f->setCaptionText("Add Images");
             f->setInitialFolder(root);
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"save",
         [&] {
             auto f = std::make_unique<frmSaveDialog>();
             f->setCaptionText("Save Picture");
             f->setFilter("Jpeg (*.jpg)|.JPG.JPEG");
             f->setInitialFolder(root);
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"folder",
         [&] {
             auto f = std::make_unique<frmBrowseForFolder>();
             f->setCaptionText("Select Folder");
             f->setInitialFolder(root);
             f->Load();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
    };
    for (const auto& [name, make] : forms) {
        SCOPED_TRACE(name);
        std::unique_ptr<QWidget> form = make();
        form->resize(900, 560);
        form->show();
        const QStringList faults = windowcheck::TabRingFaults(form.get());
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    }
}

// Add Images in a folder with one subfolder, by keys alone: Tab to the list, Down to the
// folder (or Home, or Space), Enter (or Alt+O) opens it; the list then shows the subfolder's files. The
// item the keys are on shows its focus mark.
TEST(FileFormsKeyboard, AFolderChosenByKeysOpensWithEnterOrAltO)
{
    const std::tuple<const char*, Qt::Key, Qt::KeyboardModifiers> opens[] = {{"Enter", Qt::Key_Return, {}},
                                                                             {"Alt+O", Qt::Key_O, Qt::AltModifier}};
    for (const Qt::Key choose : {Qt::Key_Down, Qt::Key_Home, Qt::Key_Space})
        for (const auto& [name, pressed, held] : opens) {
            SCOPED_TRACE(std::string(name) + " after " + QKeySequence(choose).toString().toStdString());
            // A lambda may not capture a structured binding in every compiler.
            const Qt::Key key = pressed;
            const Qt::KeyboardModifiers mods = held;
            QTemporaryDir tmp;
            const QString root = tmp.path() + '/';
            QDir(root).mkdir("Trip");
            ASSERT_NO_FATAL_FAILURE(writePhoto(root + "Trip/beach.jpg"));
            ScopedScriptedUi ui;
            FileDialog dlg;
            setUpAddImages(dlg, root);
            QString shownFolder;
            QStringList shownItems;
            bool focusMark = false;
            quorrintest::WhenModal([&](QWidget* w) {
                auto* f = qobject_cast<frmOpenDialog*>(w);
                ASSERT_NE(f, nullptr);
                f->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(f));
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QAbstractItemView* list = f->folderView()->activeView();
                EXPECT_EQ(QApplication::focusWidget(), list);
                QTest::keyClick(QApplication::focusWidget(), choose);
                const QModelIndex at = list->currentIndex();
                focusMark = list->hasFocus() && at.isValid() && list->selectionModel()->isSelected(at) &&
                            f->folderView()->itemText(at.row()).trimmed() == "Trip";
                // Enter clicks the default button at once; a mnemonic animates the click first.
                QSignalSpy opened(f->cmdOpen(), &QPushButton::clicked);
                QTest::keyClick(QApplication::focusWidget(), key, mods);
                if (opened.isEmpty()) {
                    EXPECT_TRUE(opened.wait());
                }
                shownFolder = f->folderView()->CurrFolder();
                for (int i = 0; i < f->folderView()->itemCount(); ++i)
                    shownItems << f->folderView()->itemText(i);
                f->cmdCancel()->click();
            });
            dlg.ShowOpen();
            EXPECT_TRUE(focusMark);
            EXPECT_EQ(shownFolder.toStdString(), (root + "Trip/").toStdString());
            EXPECT_EQ(shownItems, QStringList{"beach.jpg"});
        }
}

// Files chosen by keys as a range (Home, then Shift+End) are all taken by Enter.
TEST(FileFormsKeyboard, ARangeChosenByKeysGivesEveryFileOfIt)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + '/';
    for (const char* n : {"beach.jpg", "hill.jpg"})
        ASSERT_NO_FATAL_FAILURE(writePhoto(root + n));
    ScopedScriptedUi ui;
    FileDialog dlg;
    setUpAddImages(dlg, root);
    quorrintest::WhenModal([&](QWidget* w) {
        auto* f = qobject_cast<frmOpenDialog*>(w);
        ASSERT_NE(f, nullptr);
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyPress(QApplication::focusWidget(), Qt::Key_Shift);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ShiftModifier);
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift, Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        if (f->isVisible())
            f->cmdCancel()->click();
    });
    dlg.ShowOpen();
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(dlg.ReturnFileNames(), (QStringList{"beach.jpg", "hill.jpg"}));
}
