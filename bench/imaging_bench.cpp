// Builds the output images of a photo corpus in four box sizes through the image
// editor's ProcessImage, and the same outputs with vipsthumbnail (one call per
// output) and ImageMagick's convert (one decode per input, four resized clones);
// prints each one's wall time, CPU time and peak memory and the ratios.
//
//   imaging_bench compare OUTDIR PHOTO...   the whole comparison
//   imaging_bench ours OUTDIR PHOTO...      only our pipeline, photo by photo (run as a child)
//   imaging_bench ours-by-size OUTDIR PHOTO...  the same, size by size
#include "app/imaging/clsImageEditor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const int kBoxes[] = {1600, 800, 400, 160};

struct Measure {
    double wall = 0, cpu = 0;
    long peakKiB = 0;
    int failures = 0;
};

double now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs one program and adds its times and peak memory.
void run(const std::vector<std::string>& args, Measure& m, const char* env = nullptr) {
    const double t0 = now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (env) putenv(const_cast<char*>(env));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const int devnull = ::open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    m.wall += now() - t0;
    m.cpu += double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) + double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    m.peakKiB = std::max(m.peakKiB, ru.ru_maxrss);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++m.failures;
}

// Photo by photo (each source decoded once for its four sizes), or size by size
// as a build walks its image sizes.
int ours(const QString& outDir, const QStringList& photos, bool bySize) {
    imaging::PictureView input, cache, background;
    clsImageEditor ed;
    ed.InitImageEditor(nullptr, &input, &cache, &background);
    int failures = 0;
    std::vector<std::pair<int, int>> jobs; // (photo, box)
    for (int i = 0; i < int(photos.size()); ++i)
        for (int box : kBoxes) jobs.emplace_back(i, box);
    if (bySize)
        std::stable_sort(jobs.begin(), jobs.end(), [](auto a, auto b) { return a.second > b.second; });
    for (const auto& [i, box] : jobs) {
        const QString& photo = photos[i];
        const QString base = QString::number(i + 1) + QLatin1Char('_') + QFileInfo(photo).completeBaseName();
        {
            clsImageEdits e;
            e.setImageType(1);
            e.setResizeToContainer(true);
            e.setContainerW(box);
            e.setContainerH(box);
            e.setCompressionIdx(7);
            const QString out = outDir + QStringLiteral("/%1_%2.jpg").arg(base).arg(box);
            try {
                ed.ProcessImage(photo, out, e, false);
            } catch (const std::exception& ex) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(out), ex.what());
                ++failures;
            }
        }
    }
    return failures ? 1 : 0;
}

void print(const char* name, const Measure& m) {
    std::printf("%-14s wall %8.3f s   cpu %8.3f s   peak %7.1f MiB%s\n", name, m.wall, m.cpu, m.peakKiB / 1024.0,
                m.failures ? "   (failures!)" : "");
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s compare|ours OUTDIR PHOTO...\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    if (mode == "ours" || mode == "ours-by-size") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        QStringList photos;
        for (int i = 3; i < argc; ++i) photos << QString::fromLocal8Bit(argv[i]);
        return ours(outDir, photos, mode == "ours-by-size");
    }
    std::vector<std::string> photos(argv + 3, argv + argc);
    const std::string out = argv[2];
    for (const char* sub : {"/ours", "/vips", "/vips1", "/magick"}) QDir().mkpath(QString::fromStdString(out + sub));
    std::printf("%zu photos, boxes 1600 800 400 160, JPEG quality about 85\n", photos.size());

    Measure mOurs, mBySize, mVips, mVips1, mMagick;
    std::vector<std::string> args = {"/proc/self/exe", "ours", out + "/ours"};
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = 0;
        args[0] = self;
    }
    args.insert(args.end(), photos.begin(), photos.end());
    run(args, mOurs);
    args[1] = "ours-by-size";
    run(args, mBySize);

    int k = 0;
    for (const std::string& p : photos) {
        ++k;
        for (int box : kBoxes) {
            const std::string o = "-o";
            const std::string size = std::to_string(box);
            run({"/usr/bin/vipsthumbnail", p, "--size", size + "x" + size, o,
                 out + "/vips/" + std::to_string(k) + "_%s_" + size + ".jpg[Q=85]"}, mVips);
            run({"/usr/bin/vipsthumbnail", p, "--size", size + "x" + size, o,
                 out + "/vips1/" + std::to_string(k) + "_%s_" + size + ".jpg[Q=85]"}, mVips1, "VIPS_CONCURRENCY=1");
        }
        std::vector<std::string> c = {"/usr/bin/convert", p, "-quality", "85"};
        for (int box : kBoxes) {
            const std::string size = std::to_string(box);
            c.insert(c.end(), {"(", "+clone", "-resize", size + "x" + size, "-write",
                               out + "/magick/" + std::to_string(k) + "_" + size + ".jpg", "+delete", ")"});
        }
        c.push_back("null:");
        run(c, mMagick, "MAGICK_THREAD_LIMIT=1");
    }
    print("ours", mOurs);
    print("ours by size", mBySize);
    print("vipsthumbnail", mVips);
    print("vips 1 thread", mVips1);
    print("convert", mMagick);
    std::printf("ours by size/vipsthumbnail wall ratio: %.3f\n", mBySize.wall / mVips.wall);
    std::printf("ours/convert wall ratio: %.3f\n", mOurs.wall / mMagick.wall);
    std::printf("ours/vipsthumbnail(1 thread) wall ratio: %.3f\n", mOurs.wall / mVips1.wall);
    std::printf("ours/vipsthumbnail wall ratio: %.3f\n", mOurs.wall / mVips.wall);
    return mOurs.failures || mVips.failures || mMagick.failures ? 1 : 0;
}
