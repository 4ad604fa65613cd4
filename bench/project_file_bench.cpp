// Reading the settings of a project file (what the project dialog shows): a small
// project followed by a gibibyte of image records' room, read for its settings
// alone; prints the time and the peak memory of the read.
//
//   project_file_bench FOLDER
#include "app/shell/ProjectFileCore.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: project_file_bench FOLDER\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/Big.qxz");
    {
        ScopedOriginalDefaults originals(true);
        clsProject project;
        for (int i = 1; i <= 100; ++i)
            project.clsImages()->Add(QStringLiteral("p%1.jpg").arg(i), QStringLiteral("/photos/p%1.jpg").arg(i),
                                     QStringLiteral("Title"), QStringLiteral("Caption"), QStringLiteral("K%1").arg(i));
        if (!projectfile::WriteProject(project, file, OmbrellProjectFilePolicy(QStringLiteral("Tessaly"))).written)
            return 1;
        QFile f(file);
        if (!f.resize(qint64(1) << 30))
            return 1;
    }
    QElapsedTimer t;
    t.start();
    const projectfile::ReadResult r = projectfile::ReadProject(file, TessalyProjectFilePolicy(), false);
    const qint64 ms = t.elapsed();
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    std::printf("settings of a 1 GiB project file: %s in %lld ms, peak memory %.1f MB\n",
                r.project ? "read" : "refused", static_cast<long long>(ms), double(u.ru_maxrss) / 1024.0);
    QFile::remove(file);
    return r.project ? 0 : 1;
}
