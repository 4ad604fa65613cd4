// The build's pool of image workers under a memory budget: under one that lets a single
// job run at a time, the others wait for their share and each is woken when the running
// one is done, so that every output is made; under the build's own budget, small photos'
// jobs run side by side. While the window waits for an output, what is sent to it is
// answered as it comes.
#include "app/generator/GenImageJobs.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/Picture.h"
#include "platform/imaging/PixelMemory.h"

#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A worker that is never woken leaves the test waiting for ever: when the step under way
// has not happened within the limit, the watchdog says which, and ends the test program.
class Watchdog {
public:
    explicit Watchdog(std::function<std::string()> state) : m_state(std::move(state))
    {
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> l(m_lock);
            while (!m_done) {
                const std::string step = m_step;
                if (m_changed.wait_for(l, kLimit, [&] { return m_done || m_step != step; }))
                    continue;
                std::fprintf(stderr, "%s: %s did not happen within %lld s (%s)\n",
                             ::testing::UnitTest::GetInstance()->current_test_info()->name(), step.c_str(),
                             static_cast<long long>(kLimit.count()), m_state().c_str());
                std::fflush(stderr);
                std::_Exit(1);
            }
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_done = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    // The step the test waits for now.
    void Expect(std::string step)
    {
        {
            std::lock_guard<std::mutex> l(m_lock);
            m_step = std::move(step);
        }
        m_changed.notify_all();
    }

private:
    // Far more than any step takes on a loaded machine, far less than the test's timeout.
    static constexpr std::chrono::seconds kLimit{30};
    std::function<std::string()> m_state;
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_step = "the start";
    bool m_done = false;
    std::thread m_thread;
};

std::atomic<GenImageJobs*> g_jobs{nullptr};
std::atomic<Watchdog*> g_watchdog{nullptr};
std::atomic<int32_t> g_wanted{0};
std::atomic<bool> g_held{false};
std::atomic<int32_t> g_encoding{0}; // encodes under way now
std::atomic<int32_t> g_together{0}; // the most under way at once
std::atomic<int64_t> g_mostIdle{0}; // the most bytes of idle pixel blocks seen while encoding

// Holds the first output's encode until the jobs that cannot run beside it wait for
// their share of the budget.
bool holdFirstEncode(int row)
{
    if (row == 0 && !g_held.exchange(true)) {
        g_watchdog.load()->Expect("the other jobs coming to wait for their share of the budget");
        while (g_jobs.load()->Waiting() < g_wanted.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Holds each encode until as many are under way at once as wanted.
bool holdUntilTogether(int row)
{
    if (row != 0)
        return false;
    const int32_t now = ++g_encoding;
    for (int32_t most = g_together.load(); now > most && !g_together.compare_exchange_weak(most, now);) {}
    while (g_together.load() < g_wanted.load() && g_jobs.load()->Waiting() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    --g_encoding;
    return false;
}

std::atomic<bool> g_release{false};

// Holds the first output's encode until the test lets it go.
bool holdUntilReleased(int row)
{
    if (row == 0)
        while (!g_release.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
}

// Notes the idle pixel blocks kept now.
bool noteIdleBlocks(int)
{
    const int64_t now = imaging::IdleBlockBytes();
    for (int64_t most = g_mostIdle.load(); now > most && !g_mostIdle.compare_exchange_weak(most, now);) {}
    return false;
}

struct PhotoJobs {
    // photos photos of 4 x 3 times scale pixels, each scaled down to 32 x 24 times it.
    explicit PhotoJobs(int workers, int photos, int scale = 1) : jobs(workers), photos(photos), scale(scale) {}

    // Adds the photos, each with one output to scale down.
    void Add()
    {
        clsImageEdits e;
        e.setImageType(1);
        e.setResizeToContainer(true);
        e.setContainerW(32 * scale);
        e.setContainerH(32 * scale);
        for (int i = 0; i < photos; ++i) {
            QImage img(64 * scale, 48 * scale, QImage::Format_RGB32);
            img.fill(qRgb(20 * i, 100, 200 - 20 * i));
            imaging::Picture p;
            p.SetHandle(img);
            const QString in = dir.filePath(QStringLiteral("photo %1.jpg").arg(i));
            p.SetSaveFileName(in);
            p.SetSaveFileType(imaging::kitFileJpeg);
            p.Save();
            ASSERT_EQ(p.ResultCode(), 0);
            GenImageJobs::Item it;
            it.Size = 1;
            it.Out = dir.filePath(QStringLiteral("out %1.jpg").arg(i));
            it.Rendered = true;
            it.Edits = e;
            jobs.Add(in, {it});
        }
    }
    // Starts the workers with the encode hook and checks every output, in project order.
    void RunAndCheck(bool (*hook)(int))
    {
        Watchdog watchdog([this] { return std::to_string(jobs.Waiting()) + " jobs waiting for their share"; });
        g_watchdog = &watchdog;
        g_jobs = &jobs;
        imaging::codec::SetJpegEncodeFaultHook(hook);
        const auto unhook = qScopeGuard([] {
            imaging::codec::SetJpegEncodeFaultHook(nullptr);
            g_watchdog = nullptr;
        });
        jobs.Start();
        for (int i = 0; i < photos; ++i) {
            watchdog.Expect("the output of photo " + std::to_string(i) + " of " + std::to_string(photos));
            const GenImageJobs::Item* it = jobs.Wait(i, 1);
            ASSERT_NE(it, nullptr);
            EXPECT_TRUE(it->Result.Ok()) << i << ": " << it->Result.Description.toStdString();
            EXPECT_EQ(QImage(it->Out).size(), QSize(32, 24) * scale) << i;
        }
        watchdog.Expect("the end of the workers");
        jobs.Cancel();
    }

    QTemporaryDir dir;
    GenImageJobs jobs;
    int photos;
    int scale;
};

} // namespace

TEST(ImageJobs, JobsThatWaitForTheMemoryBudgetAreWokenAndEveryOutputIsMade)
{
    constexpr int kWorkers = 4, kPhotos = 7;
    PhotoJobs p(kWorkers, kPhotos);
    // Less than any job reckons with: each runs alone.
    p.jobs.setMemoryBudget(1);
    EXPECT_EQ(p.jobs.MemoryBudget(), 1);
    p.Add();
    // Whichever thread runs the first job, the other workers come to wait beside it.
    g_wanted = kWorkers - 1;
    g_held = false;
    p.RunAndCheck(holdFirstEncode);
    EXPECT_TRUE(g_held.load());
    EXPECT_EQ(p.jobs.Waiting(), 0);
}

// What a build may hold at once leaves room for many photos of a common size: their
// jobs run side by side, none waiting for its share.
TEST(ImageJobs, UnderTheBuildsBudgetSmallPhotosAreMadeSideBySide)
{
    constexpr int kWorkers = 4, kPhotos = 8;
    PhotoJobs p(kWorkers, kPhotos);
    p.Add();
    g_wanted = kWorkers;
    g_encoding = 0;
    g_together = 0;
    p.RunAndCheck(holdUntilTogether);
    EXPECT_GE(g_together.load(), kWorkers);
    EXPECT_EQ(p.jobs.Waiting(), 0);
}

// Workers side by side keep no idle picture blocks: one kept by a worker that finished with
// it waits while the others' pictures and decoders grow beside it, which only raised what a
// build of many photos holds at its largest. One worker keeps them for its next photo, and
// so does the program after the build.
TEST(ImageJobs, WorkersSideBySideKeepNoIdlePictureBlocks)
{
    (void)imaging::NewPixels(1000, 1000);
    if (imaging::IdleBlockBytes() == 0)
        GTEST_SKIP() << "this build keeps no picture blocks (under the thread sanitizer every one is the heap's)";
    imaging::ReleaseIdleBlocks();
    // Pictures of 1.9 MB: blocks the pool keeps.
    PhotoJobs p(4, 8, 25);
    p.Add();
    g_mostIdle = 0;
    p.RunAndCheck(noteIdleBlocks);
    EXPECT_EQ(g_mostIdle.load(), 0) << "bytes of idle picture blocks kept while the workers ran";
    // After them a picture's block is kept again, where the program reuses it.
    imaging::ReleaseIdleBlocks();
    (void)imaging::NewPixels(1000, 1000);
    EXPECT_GT(imaging::IdleBlockBytes(), 0) << "a picture's block was not kept after the workers ended";
    imaging::ReleaseIdleBlocks();
}

// A screen reader reads the window by one call after another, each waiting for its answer.
// While the window waits for an output it answers each call as it comes, not one call each
// time it looks at the build's progress: a reader's walk through a dialog of a few hundred
// parts was otherwise served at sixty calls a second and the reader stood still for seconds.
TEST(ImageJobs, WhileTheWindowWaitsForAnOutputItAnswersEachCallAsItComes)
{
    PhotoJobs p(1, 1);
    p.Add();
    g_release = false;
    Watchdog watchdog([] { return std::string("the reader's calls"); });
    imaging::codec::SetJpegEncodeFaultHook(holdUntilReleased);
    const auto unhook = qScopeGuard([] { imaging::codec::SetJpegEncodeFaultHook(nullptr); });
    p.jobs.Start();
    int32_t looks = 0; // the times the waiting window looked at the progress
    QObject window;
    constexpr int kCalls = 40;
    std::vector<int32_t> answeredAt; // the looks before each call's answer
    std::thread reader([&] {
        for (int i = 0; i < kCalls; ++i)
            QMetaObject::invokeMethod(
                &window, [&] { answeredAt.push_back(looks); }, Qt::BlockingQueuedConnection);
        g_release = true;
    });
    watchdog.Expect("the output, made once the reader has read");
    const GenImageJobs::Item* it = p.jobs.Wait(0, 1, [&] {
        ++looks;
        QCoreApplication::processEvents();
        return true;
    });
    reader.join();
    ASSERT_NE(it, nullptr);
    EXPECT_TRUE(it->Result.Ok()) << it->Result.Description.toStdString();
    ASSERT_EQ(answeredAt.size(), size_t(kCalls));
    // Each look at the progress comes about 16 ms after the last: calls answered only
    // then are answered one a look.
    int32_t answeredBetweenLooks = 0;
    for (size_t i = 1; i < answeredAt.size(); ++i)
        answeredBetweenLooks += answeredAt[i] == answeredAt[i - 1];
    EXPECT_GT(answeredBetweenLooks, 0) << kCalls << " calls answered over " << looks << " looks";
    watchdog.Expect("the end of the workers");
    p.jobs.Cancel();
}
