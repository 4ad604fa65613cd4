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

    // The frame a window not shown yet is placed with: the one the last shown window had.
    QWidget big;
    const QMargins m = FrameMargins(&big);
    big.resize(area.width() + 200, area.height() + 100);
    PlaceFormInWorkArea(&big, false, true, 0);
    EXPECT_EQ(big.size(), area.size().shrunkBy(m));
    EXPECT_EQ(big.pos(), area.topLeft());

    QWidget fixed;
    fixed.setFixedSize(area.width() + 200, 100);
    PlaceFormInWorkArea(&fixed, false, true, 0);
    EXPECT_EQ(fixed.width(), area.width() + 200);
    EXPECT_EQ(fixed.x(), area.left());

    QWidget small;
    small.resize(200, 100);
    PlaceFormInWorkArea(&small, false, false, 0);
    EXPECT_EQ(small.pos(), area.topLeft() + QPoint((area.width() - 200 - m.left() - m.right()) / 2,
                                                   (area.height() - 100 - m.top() - m.bottom()) / 2));
    PlaceFormInWorkArea(&small, true, false, 0);
    EXPECT_EQ(small.pos(), area.topLeft());
}

// A window's place is its frame's: the frame (title bar and borders) is what is placed
// and fitted in the area, the client area gets the rest.
TEST(Placement, TheFrameIsPlacedAndFittedNotTheClientArea)
{
    const QRect area(0, 24, 1280, 976);
    const QMargins frame(2, 20, 2, 2);
    struct Case {
        QSize client;
        bool topLeft, fit;
        QRect want; // the frame's place
    } cases[] = {
        {{1000, 700}, false, true, {138, 151, 1004, 722}}, // centred, frame and all
        {{1000, 700}, true, false, {0, 24, 1004, 722}},    // at the corner
        {{1400, 1200}, false, true, area},                 // fitted: the frame is the area
        {{1400, 1200}, true, true, area},
        {{1400, 1200}, false, false, {0, 24, 1404, 1222}}, // larger, not fitted: at the corner
    };
    for (const Case& c : cases) {
        const QRect got = FrameInArea(c.client, frame, area, c.topLeft, c.fit);
        EXPECT_EQ(got, c.want) << c.client.width() << "x" << c.client.height() << " " << c.topLeft << c.fit;
        if (c.fit) {
            EXPECT_TRUE(area.contains(got));
        }
    }
    // No frame: the client area is the frame.
    EXPECT_EQ(FrameInArea({200, 100}, {}, area, true, true), QRect(0, 24, 200, 100));

    struct Fit {
        QRect frame, want;
    } fits[] = {
        {{100, 200, 500, 400}, {100, 200, 500, 400}},  // inside: as it is
        {{-30, 10, 500, 400}, {0, 24, 500, 400}},      // out at the top left: moved in
        {{1000, 900, 500, 400}, {780, 600, 500, 400}}, // out at the bottom right
        {{50, 50, 1300, 1000}, area},                  // larger: made the area
    };
    for (const Fit& f : fits)
        EXPECT_EQ(FitFrameInArea(f.frame, area), f.want) << f.frame.x() << "," << f.frame.y();

    // Placing a form with a frame: the frame goes to the place, the client area inside.
    QWidget form;
    SetFramePlace(&form, QRect(10, 20, 404, 322), frame);
    EXPECT_EQ(form.pos(), QPoint(10, 20));
    EXPECT_EQ(form.size(), QSize(400, 300));
}

// A shown window with a frame from the desktop (offscreen gives every window one)
// keeps its frame in the work area and is placed by its frame.
TEST(Placement, AShownWindowsFrameStaysInTheWorkArea)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget first;
    first.resize(300, 200);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    const QMargins margins = FrameMargins(&first);
    ASSERT_FALSE(margins.isNull()) << "the desktop gave the window no frame";
    EXPECT_EQ(first.frameGeometry(), first.geometry().marginsAdded(margins));

    // A window shown later is placed with the frame the last one had.
    QWidget big;
    big.resize(area.width() + 200, area.height() + 100);
    EXPECT_EQ(FrameMargins(&big), margins);
    PlaceFormInWorkArea(&big, false, true, 0);
    big.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&big));
    EXPECT_EQ(big.frameGeometry(), area);

    // One placed before any frame was known is fitted once the desktop gives it one.
    QWidget late;
    late.setGeometry(area.x(), area.y(), area.width(), area.height());
    FitFrameOnceShown(&late);
    late.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&late));
    EXPECT_TRUE(QTest::qWaitFor([&] { return late.frameGeometry() == area; })) << late.frameGeometry().width();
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
