// The project dialog in each of its modes, opened from the main window's File menu with
// a project of three photos on disc, at the desktop's font and at one and a half and
// twice its size: narrow and with the project's properties, opened as it was last closed
// and switched with a click, every page of the recovery wizard. Each control shows its whole text, no two overlap, and Tab goes
// round every control and back.
#include "app/controls/BuddyBox.h"
#include "app/mainwindow/frmSlideShow.h"
#include "app/project/clsOptions.h"
#include "app/projectdialog/frmProjectDialog.h"
#include "app/shell/modProgramFolders.h"
#include "fixture_lifecycle.h"
#include "modal_window.h"
#include "model/clsStartUp.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "testenv.h"
#include "windowcheck.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Look {
    const char* name;                          // the picture's name
    std::function<void(frmProjectDialog*)> go; // what the user does before it
};

// Opens the dialog with the menu item and checks it after each of the user's steps.
QStringList CheckSteps(QAction* item, const std::vector<Look>& looks, const QString& at)
{
    QStringList faults;
    bool seen = false;
    OnModal<frmProjectDialog>([&](frmProjectDialog* d) {
        seen = true;
        for (const Look& look : looks) {
            if (look.go)
                look.go(d);
            const QString picture = QStringLiteral("Tessaly-project-%1").arg(look.name) + at;
            for (const QString& f : windowcheck::Faults(d, picture))
                faults << QStringLiteral("%1: %2").arg(look.name, f);
        }
        d->reject();
    });
    item->trigger();
    QApplication::processEvents();
    if (!seen)
        faults << QStringLiteral("no project dialog opened");
    return faults;
}

void Click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

} // namespace

TEST(EveryWindowFits, ProjectDialog)
{
    SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
    clsStartUp().setTemplateSrcFolderKVQ(testenv::sourceDir() + QStringLiteral("/templates/"));
    ResetAppSettings();
    try {
        platform::DeleteSetting(QStringLiteral("Tessaly"), QStringLiteral("ProjectDialog"));
    } catch (const std::exception&) {}
    clsOptions::instance().GetSettings();
    ScopedScriptedUi scripted;
    const QString project = WriteTestProject(QStringLiteral("Fits"), 3);
    // The project's built output, for the recovery wizard to read.
    const QString fullSize = QFileInfo(project).absolutePath() + QStringLiteral("/WebRoot/Images/FullSize/");
    QDir().mkpath(fullSize);
    for (int i = 1; i <= 3; ++i) {
        QFile f(fullSize + QStringLiteral("p%1.jpg").arg(i));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
    }
    const auto wide = [](frmProjectDialog* d) { Click(d->chkShowProperties); };
    const auto chooseFits = [](frmProjectDialog* d) {
        QTreeWidgetItem* row = d->ListView1->findItems(QStringLiteral("Fits"), Qt::MatchExactly).value(0);
        ASSERT_TRUE(row);
        QTest::mouseClick(d->ListView1->viewport(), Qt::LeftButton, {}, d->ListView1->visualItemRect(row).center());
    };
    const auto next = [](int page) { return [page](frmProjectDialog* d) { Click(d->cmdForward[page]); }; };
    const auto chooseFile = [project](frmProjectDialog* d) {
        // The user types the file's path into the file dialog and presses Enter.
        OnModal<QFileDialog>([project](QFileDialog* fd) {
            auto* name = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(name);
            name->setText(project);
            QTest::keyClick(name, Qt::Key_Return);
        });
        // The box's button, at its right end.
        QTest::mouseClick(d->bubFileName1, Qt::LeftButton, {},
                          QPoint(d->bubFileName1->width() - 6, d->bubFileName1->height() / 2));
    };
    AtEveryFontScale(project, [&](frmSlideShow& w, const QString& at) {
        const struct {
            const char* item;
            std::vector<Look> looks;
        } modes[] = {
            // Each mode opens as the one before was closed: narrow, or with the properties.
            {"mnuFileNewProject", {{"new", {}}, {"new-wide", wide}, {"new-narrow", wide}, {"new-wide-again", wide}}},
            {"mnuFileOpenProject",
             {{"open-reopened-wide", {}}, {"open-chosen", chooseFits}, {"open-narrow", wide}, {"open-wide", wide}}},
            {"mnuFileSaveProjectAs", {{"saveas-reopened-wide", {}}, {"saveas-narrow", wide}}},
            {"mnuFileProject",
             {{"recovery-intro", {}},
              {"recovery-file", next(0)},
              {"recovery-chosen", chooseFile},
              {"recovery-name", next(1)},
              {"recovery-wide", wide}}},
            {"mnuFileProject", {{"recovery-intro-reopened-wide", {}}, {"recovery-intro-narrow", wide}}},
        };
        for (const auto& mode : modes) {
            QAction* item = w.Action(QString::fromLatin1(mode.item));
            ASSERT_TRUE(item) << mode.item;
            const QStringList faults = CheckSteps(item, mode.looks, at);
            EXPECT_TRUE(faults.isEmpty()) << mode.item << ":\n" << faults.join("\n").toStdString();
        }
    });
    SetAppPathOverride(QString());
}
