#include "app/shellforms/modFileDialogs.h"
#include "app/shellforms/modFormPlacement.h"
#include "tools/filetool_shell.h"
#include "tools/tests/fake_shell_launcher.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct RecordingDesktop : RecordingShellLauncher {
    RecordingDesktop() { defaultApp = QStringLiteral("files.desktop"); }
};

// Answers the next modal file dialog: types a name and presses Enter, or cancels.
void answerFileDialog(std::optional<QString> name, QStringList* filtersSeen = nullptr)
{
    QTimer::singleShot(0, [name, filtersSeen] {
        auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return answerFileDialog(name, filtersSeen);
        if (filtersSeen)
            for (auto* m : dlg->findChildren<QFileSystemModel*>())
                *filtersSeen += m->nameFilters();
        if (!name) {
            QTest::keyClick(dlg, Qt::Key_Escape);
            return;
        }
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(edit);
        edit->setText(*name);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

} // namespace

TEST(Placement, FormsStayInsideTheWorkArea)
{
    int32_t l = 0, t = 0, w = 0, h = 0;
    GetWorkArea(l, t, w, h);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(w, area.width() * 15);
    EXPECT_EQ(h, area.height() * 15);

    QWidget big;
    big.resize(area.width() + 200, area.height() + 100);
    PlaceFormInWorkArea(&big, false, true, 0);
    EXPECT_EQ(big.size(), area.size());
    EXPECT_EQ(big.pos(), area.topLeft());

    QWidget fixed;
    fixed.setFixedSize(area.width() + 200, 100);
    PlaceFormInWorkArea(&fixed, false, true, 0);
    EXPECT_EQ(fixed.width(), area.width() + 200);
    EXPECT_EQ(fixed.x(), area.left());

    QWidget small;
    small.resize(200, 100);
    PlaceFormInWorkArea(&small, false, false, 0);
    EXPECT_EQ(small.pos(), area.topLeft() + QPoint((area.width() - 200) / 2, (area.height() - 100) / 2));
    PlaceFormInWorkArea(&small, true, false, 0);
    EXPECT_EQ(small.pos(), area.topLeft());
}

TEST(Placement, OpenFolderOpensOnlyExistingFolders)
{
    RecordingDesktop desktop;
    filetool::SetShellLauncher(&desktop);
    QTemporaryDir dir;
    OpenFolder(dir.filePath(QStringLiteral("missing")), 0, true);
    OpenFolder(QString(), 0, true);
    EXPECT_TRUE(desktop.opened.isEmpty());
    OpenFolder(dir.path() + QLatin1Char('/'), 0, true);
    OpenFolder(dir.path(), 0, false);
    EXPECT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(FindExplorerWindow({dir.path()}, QStringLiteral("CabinetWClass")), 0);
    filetool::SetShellLauncher(nullptr);
}

TEST(FileDialogs, FiltersInQtsForm)
{
    EXPECT_EQ(FileDialogNameFilters(QStringLiteral("Html (*.htm;*.html)|*.HTM;*.HTML|All Files (*.*)|*.*")),
              (QStringList{QStringLiteral("Html (*.HTM *.HTML)"), QStringLiteral("All Files (*)")}));
    EXPECT_EQ(FileDialogNameFilters(QStringLiteral("Projects|*.qxz")), QStringList{QStringLiteral("Projects (*.qxz)")});
    EXPECT_EQ(CaseFreePattern(QStringLiteral("*.jp2")), QStringLiteral("*.[jJ][pP]2"));
}

TEST(FileDialogs, OpenAndSaveDrivenToAChoiceAndToCancel)
{
    QTemporaryDir dir;
    QFile f(dir.filePath(QStringLiteral("PHOTO.JPG")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const QString filter = QStringLiteral("Images|*.jpg|All Files|*.*");

    QString chosen = QStringLiteral("  keep  ");
    answerFileDialog(std::nullopt);
    EXPECT_FALSE(ShowOpenFileDialog(chosen, QStringLiteral("Open"), filter, dir.path()));
    EXPECT_EQ(chosen, QStringLiteral("  keep  "));

    QStringList filters;
    answerFileDialog(QStringLiteral("PHOTO.JPG"), &filters);
    EXPECT_TRUE(ShowOpenFileDialogEx(chosen, QStringLiteral("Open"), filter, dir.path()));
    EXPECT_EQ(chosen, dir.filePath(QStringLiteral("PHOTO.JPG")));
    EXPECT_TRUE(filters.contains(QStringLiteral("*.[jJ][pP][gG]")));

    answerFileDialog(std::nullopt);
    EXPECT_EQ(ShowSaveFileDialog(dir.filePath(QStringLiteral("Trip")), QStringLiteral("Save"),
                                 QStringLiteral("Projects|*.qxz"), QStringLiteral("qxz")),
              QString());
    answerFileDialog(QStringLiteral("Trip"));
    EXPECT_EQ(ShowSaveFileDialog(dir.filePath(QStringLiteral("x")), QStringLiteral("Save"),
                                 QStringLiteral("Projects|*.qxz"), QStringLiteral("qxz")),
              dir.filePath(QStringLiteral("Trip.qxz")));
}
