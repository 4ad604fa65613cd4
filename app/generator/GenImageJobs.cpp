#include "app/generator/GenImageJobs.h"

#include "platform/core/AtomicWrite.h"
#include "app/shared/modProjectStats.h"
#include "platform/core/ErrnoMap.h"
#include "platform/core/NumberedError.h"
#include "tools/gclZqkToolErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <filesystem>

void GenCopyOver(const QString& src, const QString& dst)
{
    // Through the atomic writer: a link of the output's name is replaced, never written through.
    if (const int err = platform::CopyFileAtomic(src, dst))
        modErrors::RaiseErrno(err, err == ENOENT && !QFileInfo::exists(src) ? src : dst);
}

GenImageJobs::GenImageJobs(int32_t workers) : m_workers(std::max(1, workers))
{
    m_pool.setMaxThreadCount(m_workers);
}

GenImageJobs::~GenImageJobs() { Cancel(); }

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
    for (auto& job : m_jobs) {
        if (job->Items.isEmpty())
            continue;
        Job* j = job.get();
        {
            QMutexLocker l(&m_lock);
            j->Started = true;
        }
        m_pool.start([this, j] { Run(*j); });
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
        QMutexLocker l(&m_lock);
        if (!job.Started) {
            job.Started = true;
            runHere = true;
        }
    }
    if (runHere)
        Run(job);
    QMutexLocker l(&m_lock);
    while (job.Made <= at)
        m_made.wait(&m_lock);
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

bool GenImageJobs::Has(int32_t lImage, int32_t lSize) const { return IndexOf(lImage, lSize) >= 0; }

void GenImageJobs::Cancel()
{
    m_cancel = true;
    m_pool.clear();
    m_pool.waitForDone();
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
    if (anyRendered) {
        source.SetLoadOption(denom);
        source.SetFileName(job.In);
        // A load that fails is left to each output, which reports it in its own words.
        loaded = source.ResultCode() == 0 && source.HasImage();
    }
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
        QMutexLocker l(&m_lock);
        job.Made = i + 1;
        m_made.wakeAll();
    }
}
