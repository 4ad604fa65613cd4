// Builds the output images of a photo corpus in four box sizes as a build makes them
// (and, size by size, through the image editor's ProcessImage), and the same outputs
// with vipsthumbnail (one call per output) and ImageMagick's convert (one decode per
// input, four resized clones);
// times each one as whole processes in turn (a warm-up round, then ROUNDS rounds, 5
// unless given) and prints each figure and ratio as its median, minimum and maximum; then the
// quality of every output: luma PSNR and SSIM against a floating-point Lanczos resize
// (three lobes) of the full decode to the output's size, the mean per box and tool.
//
//   imaging_bench compare OUTDIR PHOTO...   the whole comparison
//   imaging_bench ours OUTDIR PHOTO...      only our pipeline, photo by photo (run as a child)
//   imaging_bench ours-by-size OUTDIR PHOTO...  the same, size by size
//   imaging_bench thumbnail|preview OUTDIR PHOTO...  each photo loaded as the Open dialog's
//                                           thumbnail or the workspace's preview loads it, a
//                                           line a photo: its path, then "shown W x H" or
//                                           "refused: " and the message (OUTDIR unused)
#include "app/imaging/ImagingErrorText.h"
#include "app/imaging/OutputImageCore.h"
#include "app/imaging/clsImageEditor.h"
#include "image_score.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <map>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

const int kBoxes[] = {1600, 800, 400, 160};

struct Measure {
    double wall = 0, cpu = 0;
    long peakKiB = 0;
    int failures = 0;
};

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Runs one program and adds its times and peak memory.
void run(const std::vector<std::string>& args, Measure& m, const char* env = nullptr)
{
    const double t0 = now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (env)
            putenv(const_cast<char*>(env));
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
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
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        ++m.failures;
}

clsImageEdits boxEdits(int box)
{
    clsImageEdits e;
    e.setImageType(1);
    e.setResizeToContainer(true);
    e.setContainerW(box);
    e.setContainerH(box);
    e.setCompressionIdx(7);
    return e;
}

QString outName(const QString& outDir, const QString& photo, int i, int box)
{
    const QString base = QString::number(i + 1) + QLatin1Char('_') + QFileInfo(photo).completeBaseName();
    return outDir + QStringLiteral("/%1_%2.jpg").arg(base).arg(box);
}

// Photo by photo as a build makes them (the four sizes together, one decode for each
// reduced load, a photo of several scans read once), or size by size through the editor's ProcessImage, one output at a time.
int ours(const QString& outDir, const QStringList& photos, bool bySize)
{
    int failures = 0;
    if (!bySize) {
        for (int i = 0; i < int(photos.size()); ++i) {
            std::vector<OutputImageCore::Output> outputs;
            std::vector<int32_t> scales;
            for (int box : kBoxes) {
                outputs.push_back({outName(outDir, photos[i], i, box), boxEdits(box), {}});
                const int32_t scale = OutputImageCore::LoadScale(photos[i], outputs.back().Edits);
                if (std::find(scales.begin(), scales.end(), scale) == scales.end())
                    scales.push_back(scale);
            }
            // As a build: a photo of several scans decoded at several scales is read
            // once, into a copy in one scan, by a decoder a core as a build's workers.
            std::unique_ptr<imaging::OneScanCopy> copy;
            if (scales.size() > 1)
                copy = std::make_unique<imaging::OneScanCopy>(photos[i], std::max(1, QThread::idealThreadCount()));
            OutputImageCore::MakeTogether(photos[i], outputs);
            for (const OutputImageCore::Output& o : outputs) {
                if (!o.Result.Ok()) {
                    std::fprintf(stderr, "%s: %s\n", qPrintable(o.Out), qPrintable(o.Result.Description));
                    ++failures;
                }
            }
        }
        return failures ? 1 : 0;
    }
    imaging::PictureView input, cache, background;
    clsImageEditor ed;
    ed.InitImageEditor(nullptr, &input, &cache, &background);
    for (int box : kBoxes) {
        for (int i = 0; i < int(photos.size()); ++i) {
            clsImageEdits e = boxEdits(box);
            const QString out = outName(outDir, photos[i], i, box);
            try {
                ed.ProcessImage(photos[i], out, e, false);
            } catch (const std::exception& ex) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(out), ex.what());
                ++failures;
            }
        }
    }
    return failures ? 1 : 0;
}

// Each photo loaded as a viewer loads it (the thumbnail's view, or the workspace's
// preview with its cache), a line a photo.
int view(const QStringList& photos, bool preview)
{
    QWidget owner;
    owner.resize(1200, 900);
    imaging::PictureView input(&owner), cache(&owner), background;
    input.setGeometry(0, 0, 600, 450);
    clsImageEditor ed;
    ed.InitImageEditor(&owner, &input, &cache, &background);
    int32_t l = 0, t = 0, w = 600 * 15, h = 450 * 15;
    ed.SetPreviewArea(l, t, w, h);
    for (int i = 0; i < int(photos.size()); ++i) {
        QString message;
        int pw = 0, ph = 0;
        if (preview) {
            EditorImageValues v;
            v.sInFullPath = photos[i];
            v.sKey = QStringLiteral("K%1").arg(i);
            if (const int32_t code = ed.ShowImage(v))
                message = GetImagingErrorText(code);
            pw = cache.Pic().Width();
            ph = cache.Pic().Height();
        } else {
            imaging::PictureView thumbnail;
            thumbnail.LoadFile(photos[i]);
            if (thumbnail.LoadResult() != 0)
                message = QStringLiteral("Error In Image. (%1)").arg(thumbnail.LoadResult());
            else if (thumbnail.ImageFormat() < 1)
                message = QStringLiteral("Unknown Format.");
            pw = thumbnail.IWidth();
            ph = thumbnail.IHeight();
        }
        if (message.isEmpty())
            std::printf("%s: shown %d x %d\n", qPrintable(photos[i]), pw, ph);
        else
            std::printf("%s: refused: %s\n", qPrintable(photos[i]), qPrintable(message.simplified()));
        std::fflush(stdout);
    }
    return 0;
}

// A decoded picture through the kit's own decoder (full size).
QImage decode(const QString& path)
{
    imaging::Picture p;
    p.SetFileName(path);
    return p.ResultCode() == 0 ? p.Handle() : QImage();
}

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Score {
    double psnr = 0, ssim = 0;
    int n = 0, missing = 0;
};

// Scores the outputs of each tool (the file of photo k and box found by name in its
// folder) and prints the means; returns ours minus vipsthumbnail per box.
std::map<int, double> scoreAll(const std::string& out, const std::vector<std::string>& photos)
{
    const char* tools[] = {"ours", "vips", "magick"};
    std::map<std::pair<std::string, int>, Score> scores;
    for (size_t k = 0; k < photos.size(); ++k) {
        const QImage full = decode(QString::fromStdString(photos[k]));
        if (full.isNull())
            continue;
        const score::Luma src = score::LumaOf(full);
        std::map<std::pair<int, int>, score::Luma> refs;
        for (int box : kBoxes)
            for (const char* tool : tools) {
                const QDir dir(QString::fromStdString(out + "/" + tool));
                const QString prefix = QString::number(k + 1) + QLatin1Char('_');
                const QString suffix = QStringLiteral("_%1.jpg").arg(box);
                QString file;
                for (const QString& f : dir.entryList(QDir::Files))
                    if (f.startsWith(prefix) && f.endsWith(suffix))
                        file = dir.filePath(f);
                Score& s = scores[{tool, box}];
                const QImage img = file.isEmpty() ? QImage() : decode(file);
                if (img.isNull()) {
                    ++s.missing;
                    continue;
                }
                const std::pair<int, int> size{img.width(), img.height()};
                if (!refs.count(size))
                    refs[size] = score::LanczosResize(src, img.width(), img.height());
                const score::Luma got = score::LumaOf(img);
                s.psnr += score::Psnr(got, refs[size]);
                s.ssim += score::Ssim(got, refs[size]);
                ++s.n;
            }
    }
    std::printf("quality against a floating-point Lanczos3 resize of the full decode (mean luma PSNR dB / SSIM):\n");
    std::map<int, double> diff;
    for (int box : kBoxes) {
        std::printf("  %4d px:", box);
        for (const char* tool : tools) {
            const Score& s = scores[{tool, box}];
            std::printf("   %-6s %6.2f / %.4f%s", tool, s.n ? s.psnr / s.n : 0.0, s.n ? s.ssim / s.n : 0.0,
                        s.missing ? " (missing!)" : "");
        }
        std::printf("\n");
        const Score &o = scores[{"ours", box}], &v = scores[{"vips", box}];
        diff[box] = (o.n ? o.psnr / o.n : 0.0) - (v.n ? v.psnr / v.n : 0.0);
    }
    return diff;
}

// "median (min, max)" of a figure over the rounds.
std::string spread(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    char text[96];
    std::snprintf(text, sizeof text, "%.3f (%.3f, %.3f)", median, v.front(), v.back());
    return text;
}

} // namespace

int main(int argc, char** argv)
{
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
        for (int i = 3; i < argc; ++i)
            photos << QString::fromLocal8Bit(argv[i]);
        return ours(outDir, photos, mode == "ours-by-size");
    }
    if (mode == "thumbnail" || mode == "preview") {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        QStringList photos;
        for (int i = 3; i < argc; ++i)
            photos << QString::fromLocal8Bit(argv[i]);
        return view(photos, mode == "preview");
    }
    std::vector<std::string> photos(argv + 3, argv + argc);
    const std::string out = argv[2];
    for (const char* sub : {"/ours", "/ours-by-size", "/vips", "/vips1", "/magick"})
        QDir().mkpath(QString::fromStdString(out + sub));
    std::printf("%zu photos, boxes 1600 800 400 160, JPEG quality about 85\n", photos.size());

    std::vector<std::string> args = {"/proc/self/exe", "ours", out + "/ours"};
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) {
        self[n] = 0;
        args[0] = self;
    }
    args.insert(args.end(), photos.begin(), photos.end());

    // One round: each tool over the whole corpus, one after the other, every run a whole
    // process timed from its start to its end by one clock.
    enum { kOurs, kBySize, kVips, kVips1, kMagick, kTools };
    const char* names[kTools] = {"ours", "ours by size", "vipsthumbnail", "vips 1 thread", "convert"};
    auto round = [&](Measure(&m)[kTools]) {
        args[1] = "ours";
        args[2] = out + "/ours";
        run(args, m[kOurs]);
        args[1] = "ours-by-size";
        args[2] = out + "/ours-by-size";
        run(args, m[kBySize]);
        int k = 0;
        for (const std::string& p : photos) {
            ++k;
            for (int box : kBoxes) {
                const std::string o = "-o";
                const std::string size = std::to_string(box);
                run({"/usr/bin/vipsthumbnail", p, "--size", size + "x" + size, o,
                     out + "/vips/" + std::to_string(k) + "_%s_" + size + ".jpg[Q=85]"},
                    m[kVips]);
                run({"/usr/bin/vipsthumbnail", p, "--size", size + "x" + size, o,
                     out + "/vips1/" + std::to_string(k) + "_%s_" + size + ".jpg[Q=85]"},
                    m[kVips1], "VIPS_CONCURRENCY=1");
            }
            std::vector<std::string> c = {"/usr/bin/convert", p, "-quality", "85"};
            for (int box : kBoxes) {
                const std::string size = std::to_string(box);
                c.insert(c.end(), {"(", "+clone", "-resize", size + "x" + size, "-write",
                                   out + "/magick/" + std::to_string(k) + "_" + size + ".jpg", "+delete", ")"});
            }
            c.push_back("null:");
            run(c, m[kMagick], "MAGICK_THREAD_LIMIT=1");
        }
    };
    // A warm-up round (the photos into the page cache, each program's libraries
    // loaded), then the counted rounds; each ratio is taken within its own round.
    const char* roundsEnv = std::getenv("ROUNDS");
    const int rounds = std::max(1, roundsEnv ? std::atoi(roundsEnv) : 5);
    Measure warm[kTools];
    round(warm);
    std::vector<std::array<Measure, kTools>> measured(rounds);
    for (int r = 0; r < rounds; ++r) {
        Measure m[kTools];
        round(m);
        std::copy(std::begin(m), std::end(m), measured[r].begin());
    }
    std::printf("whole processes, program start included; a warm-up round, then %d rounds (median, min, max)\n",
                rounds);
    int failures = 0;
    for (int t = 0; t < kTools; ++t) {
        std::vector<double> wall, cpu, peak;
        for (const auto& m : measured) {
            wall.push_back(m[t].wall);
            cpu.push_back(m[t].cpu);
            peak.push_back(m[t].peakKiB / 1024.0);
            failures += m[t].failures;
        }
        std::printf("%-14s wall %s s   cpu %s s   peak %s MiB\n", names[t], spread(wall).c_str(), spread(cpu).c_str(),
                    spread(peak).c_str());
    }
    auto ratio = [&](const char* label, int a, int b) {
        std::vector<double> v;
        for (const auto& m : measured)
            v.push_back(m[a].wall / m[b].wall);
        std::printf("%s wall ratio: %s\n", label, spread(v).c_str());
    };
    ratio("ours by size/vipsthumbnail", kBySize, kVips);
    ratio("ours/convert", kOurs, kMagick);
    ratio("ours/vipsthumbnail(1 thread)", kOurs, kVips1);
    ratio("ours/vipsthumbnail", kOurs, kVips);

    // An output is the same bytes whichever order a build makes it in.
    int same = 0, all = 0;
    const QDir a(QString::fromStdString(out + "/ours")), b(QString::fromStdString(out + "/ours-by-size"));
    for (const QString& f : a.entryList(QDir::Files)) {
        ++all;
        same += bytesOf(a.filePath(f)) == bytesOf(b.filePath(f)) ? 1 : 0;
    }
    std::printf("outputs the same photo by photo and size by size: %d of %d\n", same, all);
    const std::map<int, double> diff = scoreAll(out, photos);
    for (int box : kBoxes)
        std::printf("ours minus vipsthumbnail luma PSNR at %d px: %.2f dB\n", box, diff.at(box));
    return failures || same != all ? 1 : 0;
}
