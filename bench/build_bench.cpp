// A whole build of a photo corpus project with every output switched on and the
// default settings: prints the build's wall time and peak memory, the time of the
// output images and the share of the build spent outside image work.
//
//   build_bench OUTDIR PHOTO...
#include "app/generator/clsGenerate.h"
#include "app/generator/tests/EveryOutputOn.h"
#include "app/imaging/clsImageEditor.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsGallery.h"
#include "model/clsHomePage.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsSlideShow.h"
#include "model/clsStartUp.h"
#include "model/clsTripReport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: build_bench OUTDIR PHOTO...\n");
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The build's log goes below the output folder, not into the user's own.
    qputenv("XDG_DATA_HOME", QByteArray(argv[1]) + "/data");
    QApplication app(argc, argv);
    clsStartUp().setTemplateSrcFolderKVQ(QStringLiteral(TESSALY_SOURCE_DIR "/templates"));
    SetAppPathOverride(QStringLiteral(TESSALY_BIN_DIR));

    clsProject project;
    project.setProjectName(QStringLiteral("Bench"));
    project.setProjectTitle(QStringLiteral("Benchmark"));
    project.InitOutFolders(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Bench/"));
    SwitchEveryOutputOn(project);
    project.setCopyProjectFilesToOutFolder(false); // the corpus project has no file
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        project.clsImages()->Add(QFileInfo(path).fileName(), path, QFileInfo(path).completeBaseName(), QString(),
                                 QStringLiteral("K%1").arg(i));
    }
    CreateOutputFolders(project, 0, true);

    imaging::PictureView input, cache, background;
    clsImageEditor editor;
    editor.InitImageEditor(nullptr, &input, &cache, &background);
    QProgressBar inner, outer;
    QLabel label;
    clsGenerate gen;
    gen.InitializeGenerator(nullptr, &project, &editor, &inner, &outer, &label);
    gen.setDeleteOutputForDisabledOptions(true);

    // The outer bar counts the output images, then one step for each of the six page
    // outputs and the home page: the image work ends when only those are left.
    const int sizes = project.clsImageSizes()->Count();
    constexpr int kPageSteps = 7;
    QElapsedTimer clock;
    qint64 imagesStart = 0, imagesEnd = -1;
    QObject::connect(&outer, &QProgressBar::valueChanged, [&](int v) {
        if (v == outer.maximum() - kPageSteps && outer.maximum() > kPageSteps && imagesEnd < 0)
            imagesEnd = clock.nsecsElapsed();
    });
    clock.start();
    const bool ok = gen.Generate(int16_t(sizes + kPageSteps), false);
    const double total = double(clock.nsecsElapsed()) / 1e9;
    const double images = imagesEnd >= 0 ? double(imagesEnd - imagesStart) / 1e9 : 0.0;
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("whole build: %d photos, %s, %d errors, %d warnings\n", argc - 2, ok ? "finished" : "stopped",
                gen.ErrorCount(), gen.WarningCount());
    std::printf("  wall time            %8.2f s\n", total);
    std::printf("  output images        %8.2f s\n", images);
    std::printf("  pages and extras     %8.2f s\n", total - images);
    std::printf("  outside image work   %8.1f %%   (target: under 10 %%)\n",
                total > 0 ? 100.0 * (total - images) / total : 0.0);
    std::printf("  peak memory          %8.1f MiB\n", double(ru.ru_maxrss) / 1024.0);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    std::printf("  cpu time             %8.2f s   (user %.2f s, system %.2f s)\n",
                seconds(ru.ru_utime) + seconds(ru.ru_stime), seconds(ru.ru_utime), seconds(ru.ru_stime));
    std::printf("  minor page faults    %8ld\n", ru.ru_minflt);
    return ok && gen.ErrorCount() == 0 ? 0 : 1;
}
