// The images of a whole build seen from the window: the outer bar follows the outputs
// finished in every size, its label and the inner bar the size being made, the window's
// thread makes none of them, and a photo's own file is copied into the site only when it
// is a picture.
#include "fixture_driver.h"

#include "app/shell/modProgramFolders.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "platform/core/AtomicWrite.h"
#include "platform/imaging/PixelMemory.h"
#include "write_bound.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {

struct Workers {
    explicit Workers(int n) { qputenv("TESSALY_BUILD_THREADS", QByteArray::number(n)); }
    ~Workers() { qunsetenv("TESSALY_BUILD_THREADS"); }
};

QStringList sizeFolders(SiteProject& s)
{
    QStringList folders;
    for (const auto& z : *s.project.clsImageSizes())
        folders << QDir::cleanPath(z->OutFolder());
    return folders;
}

// Holds each output image a worker is about to give its name until the window's thread
// has looked at the build (the window's own writes are never held), so that what the
// bar and the label say can be set beside the files that are there.
class LockStep {
public:
    explicit LockStep(const QStringList& folders) : m_folders(folders)
    {
        platform::SetAtomicWriteFaultHook([this](const QString& target) {
            const QString folder = QDir::cleanPath(QFileInfo(target).absolutePath());
            if (!m_folders.contains(folder))
                return 0;
            if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
                ++m_onWindow;
                return 0;
            }
            {
                std::lock_guard<std::mutex> l(m_lock);
                m_heldName = QFileInfo(target).fileName();
                m_heldFolder = folder;
            }
            const int n = ++m_entered;
            const QDeadlineTimer safety(30000);
            while (m_released < n && !m_open && !safety.hasExpired())
                QThread::msleep(1);
            return 0;
        });
    }
    ~LockStep() { platform::SetAtomicWriteFaultHook({}); }
    // Whether a worker waits now; the name of its output, and its folder.
    bool Held() const { return !m_open && m_entered > m_released; }
    QString HeldName()
    {
        std::lock_guard<std::mutex> l(m_lock);
        return m_heldName;
    }
    QString HeldFolder()
    {
        std::lock_guard<std::mutex> l(m_lock);
        return m_heldFolder;
    }
    // Lets the held output go on and waits until the worker holds at its next one, or,
    // once every output is there, lets all go.
    void Release(const std::function<bool()>& allThere)
    {
        m_released = m_entered.load();
        const QDeadlineTimer safety(30000);
        while (m_entered == m_released && !safety.hasExpired()) {
            if (allThere()) {
                m_open = true;
                return;
            }
            QThread::msleep(1);
        }
    }
    int OnWindow() const { return m_onWindow; }

private:
    QStringList m_folders;
    std::atomic<int> m_entered{0}, m_released{0}, m_onWindow{0};
    std::atomic<bool> m_open{false};
    std::mutex m_lock;
    QString m_heldName, m_heldFolder;
};

} // namespace

// A rebuild of every size on one worker, held at each output: at every look the bar
// counts the output images there (a job's outputs written before the held one may not
// be counted yet), the label names the size of the held output, and the inner bar counts
// the images of that size there; so each size is named in turn. The window's thread
// writes none of them.
TEST(BuildProgress, TheOuterBarAndItsLabelFollowTheOutputImagesOfEverySize)
{
    Workers w(1);
    SiteProject s;
    constexpr int kPhotos = 5;
    for (int i = 1; i <= kPhotos; ++i)
        s.addPhoto(QStringLiteral("p%1.jpg").arg(i), 640, 480, "jpg");
    QStringList keys;
    for (const auto& z : *s.project.clsImageSizes()) {
        z->setGenerate(true);
        keys << z->Key();
    }
    // What the build window counts: the four sizes, six page outputs and the home page.
    s.outerSteps = int16_t(keys.size() + 6 + 1);
    const QStringList folders = sizeFolders(s);
    const int total = kPhotos * int(folders.size());
    // The images given their names (not the temporary file of the one being written).
    auto filesIn = [](const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); };
    auto allFiles = [&] {
        int n = 0;
        for (const QString& f : folders)
            n += filesIn(f);
        return n;
    };

    LockStep step(folders);
    int looks = 0, maximum = 0;
    QStringList wrong, named;
    const bool ok = s.build([&](clsGenerate&) {
        // Always: the bar never counts an output that is not there.
        const int files = allFiles();
        if (s.outer.value() > files && files < total)
            wrong << QStringLiteral("the bar at %1 with %2 images there").arg(s.outer.value()).arg(files);
        if (!step.Held())
            return;
        ++looks;
        maximum = s.outer.maximum();
        // Outputs of the held photo's job may be written and not yet counted.
        const QString held = step.HeldName();
        int heldsOthers = 0;
        for (const QString& f : folders)
            heldsOthers += QFileInfo::exists(f + QLatin1Char('/') + held);
        if (files - s.outer.value() < 0 || files - s.outer.value() > heldsOthers)
            wrong << QStringLiteral("the bar at %1 with %2 images there").arg(s.outer.value()).arg(files);
        // The label names the size being made, the inner bar its images there.
        const int k = int(folders.indexOf(step.HeldFolder()));
        const QString expected = QStringLiteral("Re-Building ") + keys.value(k) + QStringLiteral(" Images...");
        if (s.label.text() != expected)
            wrong << QStringLiteral("'%1' while '%2' is made").arg(s.label.text(), expected);
        else if (!named.contains(expected))
            named << expected;
        if (s.inner.maximum() != kPhotos || s.inner.value() != filesIn(step.HeldFolder()))
            wrong << QStringLiteral("the inner bar at %1 of %2 with %3 of %4 images there")
                         .arg(s.inner.value())
                         .arg(s.inner.maximum())
                         .arg(filesIn(step.HeldFolder()))
                         .arg(kPhotos);
        step.Release([&] { return allFiles() == total; });
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(allFiles(), total);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(looks, total - 1) << "a worker made each output image";
    EXPECT_EQ(named.size(), keys.size()) << named.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(step.OnWindow(), 0) << "the window's thread made output images";
    // The bar's length: every output image, and one step for each page output and the home page.
    EXPECT_EQ(maximum, total + 6 + 1);
    EXPECT_EQ(s.outer.value(), total + 6 + 1);
}

// A photo that is no picture, or whose name leads to what is none: every output of it is
// an error naming it, and nothing of it goes into the site. A file whose reads never end
// ends nothing of the build.
TEST(BuildProgress, AFileThatIsNoPictureIsNeitherCopiedNorLinkedIntoTheSite)
{
    const testenv::WriteBound bound(rlim_t(64) << 20, 300); // six builds
    struct Case {
        const char* name;
        const char* linkTo; // nullptr: a text file of that name
    };
    const Case cases[] = {
        {"notpic.jpg", nullptr},
        {"env.jpg", "/proc/self/environ"},
        {"kmsg.jpg", "/proc/kmsg"},
    };
    QStringList missing; // the rows whose file this system lacks: said to be skipped at the end
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.linkTo && !QFileInfo::exists(QString::fromLatin1(c.linkTo))) {
            missing << QString::fromLatin1(c.linkTo);
            continue;
        }
        for (int workers : {1, 3}) {
            SCOPED_TRACE(workers);
            Workers w(workers);
            SiteProject s;
            s.addPhoto(QStringLiteral("good.jpg"), 160, 120, "jpg");
            const QString name = QString::fromLatin1(c.name);
            const QString photo = s.srcFolder + name;
            if (c.linkTo) {
                ASSERT_TRUE(QFile::link(QString::fromLatin1(c.linkTo), photo));
            } else {
                QFile f(photo);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("This is a note about the trip, not a photograph.\n");
            }
            s.project.clsImages()->Add(name, photo, QStringLiteral("x"), QString(), QStringLiteral("KX"));
            s.build();
            QStringList published;
            QDirIterator it(s.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString p = it.next();
                if (QFileInfo(p).fileName() == name)
                    published << p;
            }
            EXPECT_TRUE(published.isEmpty()) << published.join(QLatin1Char(' ')).toStdString();
            const QString full = sizeFolders(s).first();
            EXPECT_TRUE(QFileInfo::exists(full + QStringLiteral("/good.jpg")));
            const QString log = SiteProject::readText(GetOutLogPath());
            EXPECT_TRUE(log.contains(QStringLiteral("Could not build 'FullSize' picture '") + name))
                << log.toStdString();
            // One reason for the file, whatever size could not be built of it.
            QStringList reasons;
            for (const QString& line : log.split(QRegularExpression(QStringLiteral("[\r\n]+"))))
                if (const int at = line.indexOf(QStringLiteral("' picture '") + name + QStringLiteral("' -- "));
                    at >= 0)
                    reasons << line.mid(at);
            reasons.removeDuplicates();
            EXPECT_EQ(reasons.size(), 1) << reasons.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(QFileInfo::exists(s.root() + QStringLiteral("index.html"))) << "the build went on to its end";
        }
    }
    if (!missing.isEmpty())
        GTEST_SKIP() << missing.join(QStringLiteral(", ")).toStdString() << " not on this system: those rows not tried";
}

// What the pictures of a build kept for its next photo goes back to the system when the
// build ends, on one worker and on several: none of the pools' blocks stays idle.
TEST(BuildProgress, ABuildLeavesNoIdleBlocksInThePools)
{
    for (int workers : {1, 3}) {
        SCOPED_TRACE(workers);
        Workers w(workers);
        SiteProject s;
        // Pictures of more than a megabyte, which come from the pools.
        for (int i = 1; i <= 3; ++i)
            s.addPhoto(QStringLiteral("p%1.jpg").arg(i), 1600, 1200, "jpg");
        for (const auto& z : *s.project.clsImageSizes())
            z->setGenerate(true);
        ASSERT_TRUE(s.build());
        EXPECT_EQ(imaging::IdleBlockBytes(), 0);
    }
}
