// The build's pool of image workers under a memory budget: under one that lets a single
// job run at a time, the others wait for their share and each is woken when the running
// one is done, so that every output is made; under the build's own budget, small photos'
// jobs run side by side.
#include "app/generator/GenImageJobs.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/Picture.h"

#include <QImage>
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

struct PhotoJobs {
    explicit PhotoJobs(int workers, int photos) : jobs(workers), photos(photos) {}

    // Adds the photos, each with one output to scale down to 32 x 24.
    void Add()
    {
        clsImageEdits e;
        e.setImageType(1);
        e.setResizeToContainer(true);
        e.setContainerW(32);
        e.setContainerH(32);
        for (int i = 0; i < photos; ++i) {
            QImage img(64, 48, QImage::Format_RGB32);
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
            EXPECT_EQ(QImage(it->Out).size(), QSize(32, 24)) << i;
        }
        watchdog.Expect("the end of the workers");
        jobs.Cancel();
    }

    QTemporaryDir dir;
    GenImageJobs jobs;
    int photos;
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
