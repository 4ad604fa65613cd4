/*
 * Imports an image file with libisofs into a map from path to bytes, and runs a burn in a child
 * process that is terminated midway. The import admits just one of the two name trees, and a
 * recursive walk from the root gathers the contents. For the child run, one loop both drains the
 * pipe and watches the process; its byte count triggers the signal, and its clock then times the
 * ending.
 */
#include "platform/burning/tests/fixture_disc.h"
#include "tests/scoped_locale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <gtest/gtest.h>
#include <stdint.h>
// clang-format off
#include <libisofs/libisofs.h>
// clang-format on

namespace burningtest {

std::map<QString, QByteArray> ReadImage(const QString& image, bool rockRidge, QString* volumeId, QStringList* others)
{
    // The names as they are on the disc, whatever the test's locale: libisofs hands them
    // over in the locale's character set.
    const testenv::ScopedLocale utf8("C.UTF-8");
    std::map<QString, QByteArray> files;
    IsoDataSource* src = nullptr;
    EXPECT_GE(iso_data_source_new_from_file(QFile::encodeName(image).constData(), &src), 0);
    IsoReadOpts* opts = nullptr;
    iso_read_opts_new(&opts, 0);
    // The first two setters take a "no" flag, hence the inverted values: rockRidge true gives 0
    // here and 1 for Joliet, so the names can come from one tree only.
    iso_read_opts_set_no_rockridge(opts, rockRidge ? 0 : 1);
    iso_read_opts_set_no_joliet(opts, rockRidge ? 1 : 0);
    iso_read_opts_set_preferjoliet(opts, rockRidge ? 0 : 1);
    IsoImage* img = nullptr;
    iso_image_new("x", &img);
    IsoReadImageFeatures* features = nullptr;
    EXPECT_GE(iso_image_import(img, src, opts, &features), 0);
    if (volumeId)
        *volumeId = QString::fromUtf8(iso_image_get_volume_id(img));
    // A std::function, because the lambda must call itself. The prefix grows by one folder a
    // level: "" at the root, then "Images/", giving "Images/a.jpg". A folder adds no entry itself,
    // so an empty one leaves no trace.
    std::function<void(IsoDir*, const QString&)> walk = [&](IsoDir* dir, const QString& prefix) {
        IsoDirIter* it = nullptr;
        iso_dir_get_children(dir, &it);
        IsoNode* node = nullptr;
        while (iso_dir_iter_next(it, &node) == 1) {
            const QString name = prefix + QString::fromUtf8(iso_node_get_name(node));
            if (iso_node_get_type(node) == LIBISO_DIR) {
                walk(reinterpret_cast<IsoDir*>(node), name + QLatin1Char('/'));
            } else if (iso_node_get_type(node) == LIBISO_FILE) {
                IsoStream* stream = iso_file_get_stream(reinterpret_cast<IsoFile*>(node));
                QByteArray data;
                if (iso_stream_open(stream) >= 0) {
                    char buf[4096];
                    int n = 0;
                    while ((n = iso_stream_read(stream, buf, sizeof buf)) > 0)
                        data.append(buf, n);
                    iso_stream_close(stream);
                }
                // Stored even when the stream did not open: the file then shows up with no bytes
                // instead of missing.
                files[name] = data;
            } else if (others) {
                *others << name;
            }
        }
        iso_dir_iter_free(it);
    };
    walk(iso_image_get_root(img), QString());
    if (features)
        iso_read_image_features_destroy(features);
    iso_image_unref(img);
    iso_read_opts_free(opts);
    iso_data_source_unref(src);
    return files;
}

TerminatedChild RunChildAndTerminate(const QString& fifo, const QString& envName, const QString& gtestFilter)
{
    TerminatedChild r;
    // Fails also when the path already exists; the caller then sees started still false.
    if (::mkfifo(QFile::encodeName(fifo).constData(), 0600) != 0)
        return r;
    // Read from before the child starts: a pipe nobody reads is no drive.
    const int fd = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(envName, fifo);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + gtestFilter});
    r.started = child.waitForStarted(10000);
    if (!r.started) {
        if (fd >= 0)
            ::close(fd);
        return r;
    }
    char buf[65536];
    QElapsedTimer t;
    t.start();
    // The read does not block, so a pass without data just goes round again. With at most 65536
    // bytes a pass, the limit of 1048576 is exceeded on the 17th full read at the earliest.
    while (fd >= 0 && child.state() != QProcess::NotRunning && t.elapsed() < 120000) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            r.bytes += n;
        if (!r.signalled && r.bytes > 1024 * 1024) {
            ::kill(pid_t(child.processId()), SIGTERM);
            r.signalled = true;
            // From here the clock counts from the signal, which also gives the child a fresh 120
            // seconds in the loop.
            t.restart();
        }
        child.waitForFinished(20);
    }
    if (fd >= 0)
        ::close(fd);
    // The state is asked first because waitForFinished returns false for a process that has
    // already ended.
    r.ended = child.state() == QProcess::NotRunning || child.waitForFinished(10000);
    r.msAfterSignal = t.elapsed();
    r.normalExit = child.exitStatus() == QProcess::NormalExit;
    r.exitCode = child.exitCode();
    r.errors = QString::fromLocal8Bit(child.readAllStandardError());
    if (!r.ended)
        child.kill();
    return r;
}

} // namespace burningtest
