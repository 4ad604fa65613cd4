// The build's pool of image workers under a memory budget that lets one job run at a
// time: the others wait for their share, and each is woken when the running one is
// done, so that every output is made.
#include "app/generator/GenImageJobs.h"
#include "platform/imaging/Codecs.h"
#include "platform/imaging/Picture.h"

#include <QImage>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<GenImageJobs*> g_jobs{nullptr};
std::atomic<int32_t> g_wanted{0};
std::atomic<bool> g_held{false};

// Holds the first output's encode until the jobs that cannot run beside it wait for
// their share of the budget.
bool holdFirstEncode(int row)
{
    if (row == 0 && !g_held.exchange(true))
        while (g_jobs.load()->Waiting() < g_wanted.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return false;
}

} // namespace

TEST(ImageJobs, JobsThatWaitForTheMemoryBudgetAreWokenAndEveryOutputIsMade)
{
    QTemporaryDir dir;
    constexpr int kWorkers = 4, kPhotos = 7;
    GenImageJobs jobs(kWorkers);
    EXPECT_EQ(jobs.MemoryBudget(), int64_t(320) << 20);
    // Less than any job reckons with: each runs alone.
    jobs.setMemoryBudget(1);
    EXPECT_EQ(jobs.MemoryBudget(), 1);
    clsImageEdits e;
    e.setImageType(1);
    e.setResizeToContainer(true);
    e.setContainerW(32);
    e.setContainerH(32);
    for (int i = 0; i < kPhotos; ++i) {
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
    // Whichever thread runs the first job, the other workers come to wait beside it.
    g_jobs = &jobs;
    g_wanted = kWorkers - 1;
    g_held = false;
    imaging::codec::SetJpegEncodeFaultHook(holdFirstEncode);
    const auto unhook = qScopeGuard([] { imaging::codec::SetJpegEncodeFaultHook(nullptr); });
    jobs.Start();
    for (int i = 0; i < kPhotos; ++i) {
        const GenImageJobs::Item* it = jobs.Wait(i, 1);
        ASSERT_NE(it, nullptr);
        EXPECT_TRUE(it->Result.Ok()) << i << ": " << it->Result.Description.toStdString();
        EXPECT_EQ(QImage(it->Out).size(), QSize(32, 24)) << i;
    }
    EXPECT_TRUE(g_held.load());
    EXPECT_EQ(jobs.Waiting(), 0);
}

TEST(ImageJobs, APhotosOutputsOfEverySizeAreMadeFromOneDecode)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("photo.jpg"));
    {
        QImage img(1200, 800, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x % 256, y % 256, (x * y) % 256));
        imaging::Picture p;
        p.SetHandle(img);
        p.SetSaveFileName(in);
        p.SetSaveFileType(imaging::kitFileJpeg);
        p.Save();
        ASSERT_EQ(p.ResultCode(), 0);
    }
    // Boxes whose outputs would each do with a smaller decode than the one before.
    const int32_t boxes[] = {600, 300, 150, 70};
    for (const int workers : {1, 4}) {
        GenImageJobs jobs(workers);
        QList<GenImageJobs::Item> items;
        for (int32_t s = 0; s < 4; ++s) {
            GenImageJobs::Item it;
            it.Size = s;
            it.Out = dir.filePath(QStringLiteral("out %1 %2.jpg").arg(workers).arg(s));
            it.Rendered = true;
            it.Edits.setImageType(1);
            it.Edits.setResizeToContainer(true);
            it.Edits.setContainerW(boxes[s]);
            it.Edits.setContainerH(boxes[s]);
            items << it;
        }
        jobs.Add(in, items);
        const int64_t before = imaging::codec::DecodesStarted();
        jobs.Start();
        for (int32_t s = 0; s < 4; ++s) {
            const GenImageJobs::Item* it = jobs.Wait(0, s);
            ASSERT_NE(it, nullptr);
            EXPECT_TRUE(it->Result.Ok()) << workers << " " << s << ": " << it->Result.Description.toStdString();
            EXPECT_EQ(QImage(it->Out).width(), boxes[s]) << workers;
        }
        EXPECT_EQ(imaging::codec::DecodesStarted() - before, 1) << workers << " workers";
    }
}
