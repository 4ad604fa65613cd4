#include "app/generator/GenImageJobs.h"

#include "common/modProjectStats.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/ErrnoMap.h"
#include "platform/core/NumberedError.h"
#include "tools/gclZqkToolErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <malloc.h>

void GenCopyOver(const QString& src, const QString& dst)
{
    // Through the atomic writer: a link of the output's name is replaced, never written through.
    if (const int err = platform::CopyFileAtomic(src, dst))
        modErrors::RaiseErrno(err, err == ENOENT && !QFileInfo::exists(src) ? src : dst);
}

GenImageJobs::GenImageJobs(int32_t workers) : m_workers(std::max(1, workers))
{
    // One heap for every thread: a heap of its own per worker keeps what each worker
    // freed (decoders' buffers, the pictures' blocks), which multiplies the memory a
    // build holds by the number of workers. The pictures' work is in large blocks,
    // so sharing the heap costs no speed.
    static const bool once = mallopt(M_ARENA_MAX, 1) != 0;
    (void)once;
}

GenImageJobs::~GenImageJobs()
{
    Cancel();
}

int32_t GenImageJobs::WorkerCount()
{
    bool ok = false;
    const int32_t n = qEnvironmentVariableIntValue("TESSALY_BUILD_THREADS", &ok);
    return ok && n >= 1 ? n : std::max(1, QThread::idealThreadCount());
}

void GenImageJobs::Add(const QString& sIn, QList<Item> items)
{
    auto job = std::make_unique<Job>();
    job->In = sIn;
    job->Items = std::move(items);
    // Each output gets a decoration of its own: nothing is shared with the GUI thread.
    for (Item& it : job->Items)
        it.Edits.setBorder(std::make_shared<clsBorderEffects>(*it.Edits.Border()));
    m_jobs.push_back(std::move(job));
}

void GenImageJobs::Start()
{
    if (m_workers < 2)
        return;
    const size_t n = std::min(size_t(m_workers), m_jobs.size());
    for (size_t i = 0; i < n; ++i)
        m_threads.emplace_back([this] { Work(); });
}

void GenImageJobs::Work()
{
    for (;;) {
        Job* job = nullptr;
        {
            std::lock_guard<std::mutex> l(m_lock);
            while (m_next < m_jobs.size() && m_jobs[m_next]->Started)
                ++m_next;
            if (m_cancel || m_next >= m_jobs.size())
                return;
            job = m_jobs[m_next++].get();
            job->Started = true;
        }
        Run(*job);
    }
}

const GenImageJobs::Item* GenImageJobs::Wait(int32_t lImage, int32_t lSize)
{
    const int32_t at = IndexOf(lImage, lSize);
    if (at < 0 || m_cancel)
        return nullptr;
    Job& job = *m_jobs[size_t(lImage)];
    bool runHere = false;
    {
        std::lock_guard<std::mutex> l(m_lock);
        if (!job.Started) {
            job.Started = true;
            runHere = true;
        }
    }
    // A photo no worker has taken yet is made here (with one worker, every photo).
    if (runHere)
        Run(job);
    std::unique_lock<std::mutex> l(m_lock);
    m_made.wait(l, [&] { return job.Made > at; });
    return &job.Items.at(at);
}

int32_t GenImageJobs::IndexOf(int32_t lImage, int32_t lSize) const
{
    if (lImage < 0 || lImage >= int32_t(m_jobs.size()))
        return -1;
    const Job& job = *m_jobs[size_t(lImage)];
    for (int32_t i = 0; i < job.Items.size(); ++i)
        if (job.Items.at(i).Size == lSize)
            return i;
    return -1;
}

bool GenImageJobs::Has(int32_t lImage, int32_t lSize) const
{
    return IndexOf(lImage, lSize) >= 0;
}

void GenImageJobs::Cancel()
{
    m_cancel = true;
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
}

namespace {
// What the pictures of all running jobs may take together. A job reckons with its
// loaded source, the working copy of an output and the decorated canvas.
constexpr int64_t kMemoryBudget = int64_t(300) << 20;
} // namespace

void GenImageJobs::Reserve(int64_t lBytes)
{
    std::unique_lock<std::mutex> l(m_lock);
    m_budget.wait(l, [&] { return m_inFlight == 0 || m_inFlight + lBytes <= kMemoryBudget; });
    m_inFlight += lBytes;
}

void GenImageJobs::Release(int64_t lBytes)
{
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_inFlight -= lBytes;
    }
    m_budget.notify_all();
}

void GenImageJobs::Run(Job& job)
{
    // One load serves every rendered output: the smallest reduction any of them takes.
    int32_t denom = 8;
    bool anyRendered = false;
    for (const Item& it : std::as_const(job.Items)) {
        if (it.Rendered) {
            anyRendered = true;
            denom = std::min(denom, OutputImageCore::ReducedLoad(job.In, it.Edits));
        }
    }
    imaging::Picture source;
    bool loaded = false;
    int64_t bytes = 0;
    if (anyRendered) {
        const imaging::KitFileInfo info = source.FileInformation(job.In);
        bytes = 2 * 4 * (int64_t(info.width) / denom + 1) * (int64_t(info.height) / denom + 1);
        Reserve(bytes);
        source.SetLoadOption(denom);
        source.SetFileName(job.In);
        // A load that fails is left to each output, which reports it in its own words.
        loaded = source.ResultCode() == 0 && source.HasImage();
        // Each photo is loaded once: the toolkit's copy of the last load would only
        // hold memory.
        imaging::Picture::ClearDecodeCache();
    }
    const auto release = qScopeGuard([&] {
        if (bytes)
            Release(bytes);
    });
    OutputImageCore core;
    for (int32_t i = 0; i < job.Items.size(); ++i) {
        Item& it = job.Items[i];
        if (m_cancel) {
            it.Result = {287, QString(), QStringLiteral("The build was cancelled")};
        } else if (it.Rendered) {
            it.Result = core.Make(job.In, it.Out, it.Edits, loaded ? &source : nullptr);
        } else {
            try {
                GenCopyOver(job.In, it.Out);
            } catch (const NumberedError& e) {
                it.Result = {e.Number(), e.Source(), e.Description()};
            }
        }
        if (it.Result.Ok())
            it.TimeSynced = SyncFileTime(job.In, it.Out);
        std::lock_guard<std::mutex> l(m_lock);
        job.Made = i + 1;
        m_made.notify_all();
    }
}
