// The window's own preview path: a click on a row of the image list to the photo shown in
// the preview panel, timed in the window itself, paired with djpeg decoding the same photo
// at the scale the panel needs (1/N, as a whole process). The list holds ROWS rows (800
// unless given) that alternate between the photos given, so that each click loads a photo
// afresh; the clicks go to the last rows, in turn.
//
//   preview_bench [--rows N] [--rounds N] [--panel WxH] [--scale N] PHOTO.jpg [PHOTO2.jpg ...]
//
// --scale gives djpeg's 1/N (the scale the panel needs, unless given).
//
// Prints each round's click-to-shown and djpeg times, then their medians and the median of
// the pair-by-pair ratio.
#include "app/imaging/clsImageEditor.h"
#include "app/workspace/clsImageWorkspace.h"
#include "app/workspace/tests/fixture_workspace.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/Picture.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One whole process of djpeg at 1/n, its output thrown away; its wall seconds.
double djpeg(const std::string& photo, int n)
{
    const std::string scale = "1/" + std::to_string(n);
    const double t0 = now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execlp("djpeg", "djpeg", "-scale", scale.c_str(), "-outfile", "/dev/null", photo.c_str(),
               static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return now() - t0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// The DCT scale a JPEG decode takes for a photo shown in the panel: the smallest that
// still leaves the fitted size each way (1, 2, 4 or 8).
int panelScale(const QString& photo, QSize panel)
{
    imaging::Picture probe;
    const imaging::KitFileInfo info = probe.FileInformation(photo);
    const double s = std::min({1.0, double(panel.width()) / info.width, double(panel.height()) / info.height});
    const int64_t fw = int64_t(info.width * s + 0.999), fh = int64_t(info.height * s + 0.999);
    for (int d = 8; d > 1; d /= 2)
        if ((info.width + d - 1) / d >= fw && (info.height + d - 1) / d >= fh)
            return d;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    int rows = 800, rounds = 11, scale = 0;
    QSize panel(640, 480);
    QStringList photos;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--rows" && i + 1 < argc)
            rows = std::max(2, std::atoi(argv[++i]));
        else if (a == "--rounds" && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--scale" && i + 1 < argc)
            scale = std::atoi(argv[++i]);
        else if (a == "--panel" && i + 1 < argc) {
            const QStringList wh = QString::fromLocal8Bit(argv[++i]).split(QLatin1Char('x'));
            if (wh.size() == 2)
                panel = QSize(wh[0].toInt(), wh[1].toInt());
        } else
            photos << QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    }
    if (photos.isEmpty()) {
        std::fprintf(stderr, "usage: %s [--rows N] [--rounds N] [--panel WxH] PHOTO.jpg...\n", argv[0]);
        return 2;
    }
    if (photos.size() == 1)
        photos << photos[0];

    ScriptedUiServices ui;
    SetUi(&ui);
    QWidget win;
    win.resize(panel.width() + 460, std::max(600, panel.height() + 300));
    auto* lv = new QTreeWidget(&win);
    lv->setGeometry(0, 0, 440, win.height());
    auto* title = new QLineEdit(&win);
    auto* desc = new QPlainTextEdit(&win);
    auto* preview = new QFrame(&win);
    preview->setGeometry(450, 0, panel.width() + 4, panel.height() + 4);
    auto* settings = new QFrame(&win);
    settings->setGeometry(450, panel.height() + 10, panel.width(), 280);
    clsImageEditor editor;
    imaging::PictureView* view = InitPreviewPictures(editor, win, preview, QRect(2, 2, panel.width(), panel.height()));
    int32_t l = 0, t = 0, w = panel.width() * 15, h = panel.height() * 15;
    editor.SetPreviewArea(l, t, w, h);
    WorkspaceHost host;
    host.owner = &win;
    host.project = std::make_shared<clsProject>();
    clsImageWorkspace ws(host, clsImageWorkspace::Widgets{lv, title, desc, preview, settings, view}, editor);
    ws.EnableImageControls(true);
    for (int i = 0; i < rows; ++i) {
        const QString& p = photos[i % photos.size()];
        const QString key = QStringLiteral("p%1").arg(i);
        ws.AddImageToProject(key, key + QStringLiteral(".jpg"), p, 1);
    }
    ws.EnableImageControls(true);
    win.show();
    QTest::qWaitForWindowExposed(&win);
    if (!lv->isEnabled() || !lv->isVisible())
        std::fprintf(stderr, "the list is not in use\n");
    QCoreApplication::processEvents();

    const int n = scale > 0 ? scale : panelScale(photos[0], panel);
    std::printf("panel %d x %d, %d rows, djpeg -scale 1/%d\n", panel.width(), panel.height(), rows, n);
    std::vector<double> clicks, decodes, ratios;
    for (int r = -1; r < rounds; ++r) { // round -1 warms up
        const int row = rows - 1 - ((r + 1) % std::min<int>(rows, int(photos.size()) * 2));
        QTreeWidgetItem* item = lv->topLevelItem(row);
        lv->scrollToItem(item);
        QCoreApplication::processEvents();
        const QPoint at(40, lv->visualItemRect(item).center().y()); // in the Filename column
        const double t0 = now();
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, at);
        // Shown: the panel's picture painted on the screen.
        view->repaint();
        const double shown = now() - t0;
        const double dj = djpeg(photos[row % photos.size()].toStdString(), n);
        if (r < 0)
            continue;
        std::printf("round %d: row %d: click to shown %.1f ms (picture %d x %d), djpeg %.1f ms\n", r + 1,
                    lv->indexOfTopLevelItem(lv->currentItem()) + 1, shown * 1e3, view->Pic().Width(),
                    view->Pic().Height(), dj * 1e3);
        clicks.push_back(shown);
        decodes.push_back(dj);
        ratios.push_back(shown / dj);
    }
    std::printf("median: click to shown %.1f ms, djpeg -scale 1/%d %.1f ms, ratio %.2f (min %.2f, max %.2f)\n",
                median(clicks) * 1e3, n, median(decodes) * 1e3, median(ratios),
                *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    SetUi(nullptr);
    return 0;
}
