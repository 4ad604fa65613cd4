// A build through the real build dialog, as the window makes it: the dialog is shown
// over a project of the given photos (every output switched on), "Build Project" is
// clicked, and the program's memory is printed before the build, at its largest, and
// once the build has ended and the window is idle again.
//
//   gui_build_bench OUTDIR PHOTO...
#include "app/build/abiBuildDialog.h"
#include "app/build/ctlGenerate.h"
#include "app/build/frmGenerate.h"
#include "app/generator/tests/EveryOutputOn.h"
#include "app/imaging/clsImageEditor.h"
#include "app/project/clsOptions.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "platform/imaging/PictureView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

namespace {

// What the main window answers: nothing to save, nothing to show.
struct QuietHost : abiBuildDialogHost {
    bool ConditionalSave(bool& bSaved) override
    {
        bSaved = true;
        return true;
    }
    void EnableAutoBackupTimer(bool) override {}
    void ProjectIsDirty() override {}
    bool IsProjectDirty() override { return false; }
    bool SaveProjectToFile() override { return true; }
    void ShowProjectStats() override {}
    void ReloadPreviewImage() override {}
    bool PreviewSize(int32_t& w, int32_t& h) override
    {
        w = 640;
        h = 480;
        return true;
    }
    void SpellCheck(QString&, bool&) override {}
    void UpdateDisplayedAR() override {}
};

double residentMiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double peakMiB()
{
    struct rusage ru {};
    ::getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: gui_build_bench OUTDIR PHOTO...\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", QByteArray(argv[1]) + "/data");
    qputenv("XDG_CONFIG_HOME", QByteArray(argv[1]) + "/config");
    QApplication app(argc, argv);
    clsStartUp().setTemplateSrcFolderKVQ(QStringLiteral(TESSALY_SOURCE_DIR "/templates"));
    SetAppPathOverride(QStringLiteral(TESSALY_BIN_DIR));
    clsOptions::instance().setProjectSaveOptions(1);

    auto project = std::make_shared<clsProject>();
    project->setProjectName(QStringLiteral("Bench"));
    project->setProjectTitle(QStringLiteral("Benchmark"));
    const QString folder = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Bench/");
    project->InitOutFolders(folder);
    SwitchEveryOutputOn(*project);
    project->setCopyProjectFilesToOutFolder(false);
    project->setWriteAutoRunInfToProjectOutFolder(false);
    for (int i = 2; i < argc; ++i) {
        const QString path = QString::fromLocal8Bit(argv[i]);
        project->clsImages()->Add(QFileInfo(path).fileName(), path, QFileInfo(path).completeBaseName(), QString(),
                                  QStringLiteral("K%1").arg(i));
    }
    const QString projectFile = folder + QStringLiteral("Bench.qxz");
    {
        QFile f(projectFile);
        if (f.open(QIODevice::WriteOnly))
            f.write("project\r\n");
    }

    imaging::PictureView input, cache, background;
    clsImageEditor editor;
    editor.InitImageEditor(nullptr, &input, &cache, &background);
    QuietHost host;
    frmGenerate dlg([] { return false; });
    dlg.setHost(&host);
    dlg.setProjectIsDirty(false);
    dlg.setProjectFullPath(projectFile);
    dlg.setProject(project);
    dlg.setImageEditor(&editor);

    double before = 0, after = 0, idle = 0, seconds = 0;
    QTimer::singleShot(200, [&] {
        before = residentMiB();
        QElapsedTimer t;
        t.start();
        // The click builds the site before it returns, the window's events going on.
        QTest::mouseClick(dlg.ctlGenerate1->Command1, Qt::LeftButton);
        seconds = double(t.elapsed()) / 1000.0;
        after = residentMiB();
        QTimer::singleShot(2000, [&] {
            idle = residentMiB();
            QTest::mouseClick(dlg.cmdOk, Qt::LeftButton);
        });
    });
    dlg.ShowForm(nullptr);
    const struct mallinfo2 heap = mallinfo2();
    std::printf("heap in use MiB %.1f, free in the heap MiB %.1f, mapped by the heap MiB %.1f\n",
                double(heap.uordblks) / 1048576.0, double(heap.fordblks) / 1048576.0, double(heap.hblkhd) / 1048576.0);
    std::printf("photos %d\nbuild seconds %.2f\nresident before MiB %.1f\npeak memory MiB %.1f\n"
                "resident after MiB %.1f\nresident idle 2 s after MiB %.1f\n",
                argc - 2, seconds, before, peakMiB(), after, idle);
    return 0;
}
