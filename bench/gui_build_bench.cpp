// A build in the real main window, as a photographer makes it: the window opens a project
// of the given photos (every output switched on), the first rows of its image list are
// clicked so that their previews are shown, the build dialog is opened from the menu and
// "Build Project" clicked. The program's memory is printed before the build, at its
// largest, and once the build has ended and the window is idle again, with the heap's
// arenas beside it: the window's threads (the preview's decoders among them) are running
// before the build starts, as in the program.
//
//   gui_build_bench [--cancel-after S] [--idle S] [--previews N] OUTDIR PHOTO...
//   gui_build_bench --make-photos DIR N
//
// --cancel-after clicks "Cancel Build" S seconds into the build; --idle is how long the
// window is left idle after the build before the memory is read again (2 s unless given);
// --previews how many rows are clicked before the build (8 unless given).
// --make-photos writes N camera photos (6000 x 4000, quality 92, a textured picture each)
// into DIR, those after the 200th as links of the first 200, and prints their paths.
#include "app/build/ctlGenerate.h"
#include "app/build/frmGenerate.h"
#include "app/generator/tests/EveryOutputOn.h"
#include "app/mainwindow/frmSlideShow.h"
#include "app/mainwindow/modMain.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modProjectFile.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"
#include "platform/qtui/QtUiServices.h"
#include "tests/resident_memory.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

double peakMiB()
{
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}

// The heap's arenas and the memory they hold from the system, from malloc_info's report.
std::string arenas()
{
    char* text = nullptr;
    size_t size = 0;
    FILE* f = ::open_memstream(&text, &size);
    if (!f)
        return {};
    ::malloc_info(0, f);
    std::fclose(f);
    const std::string xml(text, size);
    std::free(text);
    int count = 0;
    double held = 0;
    // Each arena is a <heap> element; its <system type="current"> is what it holds.
    for (size_t at = xml.find("<heap nr="); at != std::string::npos; at = xml.find("<heap nr=", at + 1)) {
        ++count;
        const size_t end = xml.find("</heap>", at);
        const size_t sys = xml.find("<system type=\"current\" size=\"", at);
        if (sys != std::string::npos && sys < end)
            held += std::atof(xml.c_str() + sys + std::strlen("<system type=\"current\" size=\"")) / 1048576.0;
    }
    char line[96];
    std::snprintf(line, sizeof line, "%d arenas, %.1f MiB mapped", count, held);
    return line;
}

// A photo as a camera gives it: a smooth picture with a fine grain, so that it compresses
// as one does.
bool makePhoto(const QString& path, int seed)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    uint32_t grain = 2463534242u + uint32_t(seed) * 2654435761u;
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            grain ^= grain << 13;
            grain ^= grain >> 17;
            grain ^= grain << 5;
            const int g = int(grain & 15) - 8;
            const int r = (x / 24 + seed * 37) % 200 + 20 + g;
            const int gr = (y / 16 + x / 48 + seed * 11) % 200 + 20 + g;
            const int b = ((x + y) / 40 + seed * 5) % 200 + 20 + g;
            row[x] = qRgb(r, gr, b);
        }
    }
    return photo.save(path, "JPG", 92);
}

int makePhotos(const QString& dir, int n)
{
    QDir().mkpath(dir);
    constexpr int kDistinct = 200;
    std::vector<QString> paths;
    for (int i = 1; i <= n; ++i)
        paths.push_back(QDir(dir).filePath(QStringLiteral("camera%1.jpg").arg(i, 4, 10, QLatin1Char('0'))));
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const int distinct = std::min(n, kDistinct);
    std::vector<std::thread> makers;
    for (int t = 0; t < 4; ++t)
        makers.emplace_back([&] {
            for (int i = next++; i < distinct; i = next++)
                if (!QFileInfo::exists(paths[size_t(i)]) && !makePhoto(paths[size_t(i)], i))
                    failed = true;
        });
    for (std::thread& t : makers)
        t.join();
    for (int i = distinct; i < n; ++i)
        if (!QFileInfo::exists(paths[size_t(i)]) && ::link(QFile::encodeName(paths[size_t(i % distinct)]).constData(),
                                                           QFile::encodeName(paths[size_t(i)]).constData()) != 0)
            failed = true;
    for (const QString& p : paths)
        std::printf("%s\n", qPrintable(p));
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--make-photos") == 0)
        return makePhotos(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    double cancelAfter = -1, idleSeconds = 2;
    int previews = 8;
    int first = 1;
    for (; first + 1 < argc && std::strncmp(argv[first], "--", 2) == 0; first += 2) {
        if (std::strcmp(argv[first], "--cancel-after") == 0)
            cancelAfter = std::atof(argv[first + 1]);
        else if (std::strcmp(argv[first], "--idle") == 0)
            idleSeconds = std::atof(argv[first + 1]);
        else if (std::strcmp(argv[first], "--previews") == 0)
            previews = std::atoi(argv[first + 1]);
        else
            break;
    }
    if (argc - first < 2) {
        std::fprintf(stderr, "usage: gui_build_bench [--cancel-after S] [--idle S] [--previews N] OUTDIR PHOTO...\n"
                             "       gui_build_bench --make-photos DIR N\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[first]);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", QFile::encodeName(out) + "/data");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(out) + "/config");
    // As the program starts: the application, the Qt message boxes, the settings.
    QApplication app(argc, argv);
    QtUiServices ui;
    SetUi(&ui);
    SetAppPathOverride(QStringLiteral(TESSALY_BIN_DIR));

    const QString folder = out + QStringLiteral("/Bench/");
    QDir().mkpath(folder);
    const QString projectFile = folder + QStringLiteral("Bench.qxz");
    {
        clsProject project;
        project.setProjectName(QStringLiteral("Bench"));
        project.setProjectTitle(QStringLiteral("Benchmark"));
        project.InitOutFolders(folder);
        SwitchEveryOutputOn(project);
        project.setCopyProjectFilesToOutFolder(false);
        project.setWriteAutoRunInfToProjectOutFolder(false);
        for (int i = first + 1; i < argc; ++i) {
            const QString path = QString::fromLocal8Bit(argv[i]);
            project.clsImages()->Add(QFileInfo(path).fileName(), path, QFileInfo(path).completeBaseName(), QString(),
                                     QStringLiteral("K%1").arg(i));
        }
        if (WriteProjectFile(project, projectFile, false) != 0) {
            std::fprintf(stderr, "gui_build_bench: the project file %s could not be written\n",
                         qPrintable(projectFile));
            return 1;
        }
    }

    // The window as the program opens it: the splash loads it and shows it.
    std::unique_ptr<frmSlideShow> window = Main();
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    frmSlideShow& w = *window;
    if (!QTest::qWaitFor([&] { return w.isVisible(); }, 30000)) {
        std::fprintf(stderr, "gui_build_bench: the main window did not show\n");
        return 1;
    }
    if (!w.OpenProject().OpenProjectByPath(projectFile, true)) {
        std::fprintf(stderr, "gui_build_bench: the window could not open %s\n", qPrintable(projectFile));
        return 1;
    }
    // The photographer looks at a few photos first: each click shows one in the preview.
    QTreeWidget* list = w.ListView1;
    for (int row = 0; row < std::min(previews, list->topLevelItemCount()); ++row) {
        const QPoint at(40, list->visualItemRect(list->topLevelItem(row)).center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(300);
    }
    QTest::qWait(1000);

    double before = 0, after = 0, idle = 0, seconds = 0;
    std::string arenasBefore, arenasIdle;
    bool built = false;
    // The build dialog is modal: what is done in it runs from its own event loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dlg = qobject_cast<frmGenerate*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible() || built)
            return;
        built = true;
        poll.stop();
        before = ResidentMiB();
        arenasBefore = arenas();
        if (cancelAfter >= 0)
            QTimer::singleShot(int(cancelAfter * 1000), dlg, [dlg] {
                if (dlg->Building())
                    QTest::mouseClick(dlg->cmdCancelBuild, Qt::LeftButton);
            });
        QElapsedTimer t;
        t.start();
        // The click builds the site before it returns, the window's events going on.
        QTest::mouseClick(dlg->ctlGenerate1->Command1, Qt::LeftButton);
        seconds = double(t.elapsed()) / 1000.0;
        after = ResidentMiB();
        QTest::qWait(int(idleSeconds * 1000));
        idle = ResidentMiB();
        arenasIdle = arenas();
        QTest::mouseClick(dlg->cmdOk, Qt::LeftButton);
    });
    poll.start(50);
    w.Action(QStringLiteral("mnuOptionsViewBuildDialog"))->trigger();
    QTest::qWait(1000);
    const double closed = ResidentMiB();
    std::printf("photos %d%s\nbuild seconds %.2f\nresident before MiB %.1f\npeak memory MiB %.1f\n"
                "resident after MiB %.1f\nresident idle %.0f s after MiB %.1f\n"
                "resident with the dialog closed MiB %.1f\nheap before: %s\nheap idle after: %s\n",
                argc - first - 1, cancelAfter >= 0 ? " (cancelled)" : "", seconds, before, peakMiB(), after,
                idleSeconds, idle, closed, arenasBefore.c_str(), arenasIdle.c_str());
    w.OpenProject().CloseProject();
    window.reset();
    SetUi(nullptr);
    return built ? 0 : 1;
}
