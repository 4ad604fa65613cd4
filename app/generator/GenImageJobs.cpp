#include "app/generator/GenImageJobs.h"

#include "app/imaging/ImagingErrorText.h"

#include "common/modProjectStats.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/ErrnoMap.h"
#include "platform/core/NumberedError.h"
#include "platform/core/RegularFile.h"
#include "platform/imaging/ListedPicture.h"
#include "platform/imaging/PixelMemory.h"
#include "tools/gclZqkToolErrors.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <new>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {
// What the pictures of all running jobs, and the memory kept for reuse, may take
// together. A job reckons with the photo's bytes, the bands and output pictures of the
// outputs it decodes in bands (one decoder for them all), the coefficients of a
// progressive photo, and the whole picture and its working copy for the others. Each
// of those is the most the job may hold; a build of large photos on fifteen cores holds
// about half of what its running jobs reckon with at once.
constexpr int64_t kMemoryBudget = int64_t(320) << 20;

// How long the waiting window goes between two looks at the progress.
constexpr int kLookEveryMs = 16;

// Handles the thread's events as they come (a screen reader's calls, a click) until the next
// look at the progress is due or done() holds; a worker that made an output wakes the thread.
void HandleEventsUntilLook(const std::function<bool()>& done)
{
    const QDeadlineTimer look(kLookEveryMs);
    QTimer beat; // ends the wait for events when none comes
    beat.setSingleShot(true);
    beat.start(kLookEveryMs);
    while (!look.hasExpired() && !done())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// Refuses a photo's copy for the reason the other sizes' loads of it give (fallback when they
// would load it): one reason for one refused file.
[[noreturn]] void RefuseAsLoadsDo(const QString& src, int32_t fallback)
{
    imaging::Picture probe;
    probe.FileInformation(src);
    const int32_t code = probe.ResultCode() != 0 ? probe.ResultCode() : fallback;
    imagingcore::RaiseImagingError(code, QStringLiteral("GeneratePic"), GetLoadErrorText(code, src));
}
} // namespace

bool GenCopyOver(const QString& src, const QString& dst)
{
    // A FIFO, folder or device of a photo's name is named as such, never waited on.
    if (platform::IsNoRegularFile(src))
        platform::RaiseNoRegularFile(src);
    struct stat st;
    int in = -1;
    try {
        in = platform::OpenRegularFile(src, st);
    } catch (const NumberedError&) {
        // One that cannot be opened (not there, not readable) as the loads say it.
        RefuseAsLoadsDo(src, imaging::kitCannotOpenFile);
    }
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    // Only a picture of a kind the build reads goes into the site as it is: a text, or
    // what a link of a photo's name leads to (the process's environment, say), is none.
    // Whatever the file holds, no more is read than it held when it was opened.
    if (!imaging::IsListedPicture(in, int64_t(st.st_size)))
        RefuseAsLoadsDo(src, imaging::kitUnknownFileType);
    // Through the atomic writer: a link of the output's name is replaced, never written
    // through. A copy that replaces an earlier one reaches the disc before it does; a new
    // one is left to the sync at the end of the build's images.
    platform::AtomicFileWriter w(dst, platform::SyncedByCaller);
    int err = w.Open();
    if (err == 0)
        err = w.CopyFrom(in, qint64(st.st_size));
    if (err == 0)
        err = w.Commit();
    if (err == platform::kSourceChanged)
        platform::RaiseChangedWhileRead(src);
    if (err != 0)
        modErrors::RaiseErrno(err, dst);
    return w.LeftUnsynced();
}

GenImageJobs::GenImageJobs(int32_t workers)
    : m_workers(std::max(1, workers)), m_budgetBytes(kMemoryBudget), m_outOfMemory(OutputImageCore::OutOfMemory({}))
{}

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
    auto photo = std::make_unique<Photo>();
    photo->In = sIn;
    photo->Items = std::move(items);
    photo->Done = QList<bool>(photo->Items.size(), false);
    // Each output gets a decoration of its own: nothing is shared with the GUI thread.
    for (Item& it : photo->Items)
        it.Edits.setBorder(std::make_shared<clsBorderEffects>(*it.Edits.Border()));
    // What decoding the photo costs, about: its compressed data, twice over when
    // progressive (every scan is read again).
    imaging::Picture probe;
    const imaging::KitFileInfo info = probe.FileInformation(sIn);
    const int64_t decodeCost = QFileInfo(sIn).size() * (info.progressive ? 2 : 1);
    std::vector<Job*> jobOf(size_t(photo->Items.size()), nullptr);
    std::vector<std::pair<int32_t, Job*>> byScale;
    for (int32_t i = 0; i < photo->Items.size(); ++i) {
        const Item& it = photo->Items.at(i);
        const int32_t scale = it.Rendered ? OutputImageCore::LoadScale(sIn, it.Edits) : 0;
        Job* job = nullptr;
        for (const auto& [s, j] : byScale)
            if (scale != 0 && s == scale)
                job = j;
        if (!job) {
            m_jobs.push_back(std::make_unique<Job>());
            job = m_jobs.back().get();
            job->Of = photo.get();
            byScale.emplace_back(scale, job);
        }
        job->Items << i;
        if (it.Rendered)
            job->Cost = decodeCost;
        jobOf[size_t(i)] = job;
        if (size_t(it.Size) >= m_total.size()) {
            m_total.resize(size_t(it.Size) + 1, 0);
            m_finished.resize(size_t(it.Size) + 1, 0);
        }
        ++m_total[size_t(it.Size)];
    }
    // A photo's copies are made beside its decodes, so that all of its outputs are
    // finished about together.
    for (const auto& [scale, job] : byScale)
        job->PhotoCost = decodeCost;
    // The outputs of a job decoding the photo together share the decoder's memory.
    int32_t decodes = 0;
    for (const auto& [scale, job] : byScale) {
        std::vector<clsImageEdits> edits;
        for (int32_t i : std::as_const(job->Items))
            if (photo->Items.at(i).Rendered)
                edits.push_back(photo->Items.at(i).Edits);
        if (!edits.empty()) {
            job->Bytes = OutputImageCore::MemoryNeed(sIn, edits);
            ++decodes;
        }
    }
    // A photo of several scans decoded at several scales is read once, into a copy in
    // one scan that every decode then reads (the same pixels, a fraction of the work
    // and none of the whole photo's coefficients).
    // (None is made of a photo too large to decode.)
    const int64_t copyNeed =
        decodes >= 2 && info.coefficientBytes > 0 ? imaging::OneScanCopy::MemoryNeed(sIn, m_workers) : 0;
    if (copyNeed > 0) {
        const int64_t file = QFileInfo(sIn).size();
        photo->OneScan = std::make_unique<ScanCopy>();
        photo->OneScan->Pending = decodes;
        // Its coefficients (the copy goes through a file) and the photo, mapped.
        photo->OneScan->Bytes = copyNeed + file;
        for (const auto& [scale, job] : byScale)
            if (job->Bytes)
                job->OneScanBytes = std::max<int64_t>(job->Bytes - info.coefficientBytes + file, 1);
    }
    m_jobOf.push_back(std::move(jobOf));
    m_photos.push_back(std::move(photo));
}

void GenImageJobs::Start()
{
    const size_t n = std::min(size_t(m_workers), m_jobs.size());
    // With several workers, the photos that take longest first, so that none is left to
    // run alone at the end; each photo's jobs together, in the order of its outputs. One
    // worker, with no other beside it to be left alone, takes them in project order, as
    // the window asks for them: taken largest first, its decoders' buffers faulted in half
    // as many pages again.
    if (n > 1)
        std::stable_sort(m_jobs.begin(), m_jobs.end(),
                         [](const auto& a, const auto& b) { return a->PhotoCost > b->PhotoCost; });
    // A worker the system cannot start (no memory for its stack) is not needed: the
    // others make its jobs, and with none at all the calling thread makes them.
    try {
        for (size_t i = 0; i < n; ++i)
            m_threads.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {}
    m_sideBySide = m_threads.size() > 1;
    if (m_sideBySide)
        imaging::MakePicturesSideBySide(true);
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

const GenImageJobs::Item* GenImageJobs::Wait(int32_t lImage, int32_t lSize, const std::function<bool()>& whileWaiting)
{
    const int32_t at = IndexOf(lImage, lSize);
    if (at < 0 || m_cancel)
        return nullptr;
    Photo& photo = *m_photos[size_t(lImage)];
    Job& job = *m_jobOf[size_t(lImage)][size_t(at)];
    bool runHere = false;
    {
        std::lock_guard<std::mutex> l(m_lock);
        if (!job.Started && m_threads.empty()) {
            job.Started = true;
            runHere = true;
        }
    }
    // Made here only when no worker could be started.
    if (runHere)
        Run(job);
    std::unique_lock<std::mutex> l(m_lock);
    const auto made = [&] { return photo.Done.at(at); };
    if (!whileWaiting) {
        m_made.wait(l, made);
        return &photo.Items.at(at);
    }
    // Where the thread has an event loop (the window's), what comes to it meanwhile is
    // handled at once: answered only at each look, a reader's calls one after another
    // were served at sixty a second.
    QAbstractEventDispatcher* const events = QAbstractEventDispatcher::instance();
    while (!made()) {
        if (events) {
            m_waker = events;
            l.unlock();
            HandleEventsUntilLook([&] {
                std::lock_guard<std::mutex> g(m_lock);
                return made();
            });
            l.lock();
            m_waker = nullptr;
            if (made())
                break;
        } else if (m_made.wait_for(l, std::chrono::milliseconds(kLookEveryMs), made)) {
            break;
        }
        l.unlock();
        if (!whileWaiting())
            return nullptr;
        l.lock();
    }
    return &photo.Items.at(at);
}

int32_t GenImageJobs::IndexOf(int32_t lImage, int32_t lSize) const
{
    if (lImage < 0 || lImage >= int32_t(m_photos.size()))
        return -1;
    const Photo& photo = *m_photos[size_t(lImage)];
    for (int32_t i = 0; i < photo.Items.size(); ++i)
        if (photo.Items.at(i).Size == lSize)
            return i;
    return -1;
}

bool GenImageJobs::Has(int32_t lImage, int32_t lSize) const
{
    return IndexOf(lImage, lSize) >= 0;
}

int32_t GenImageJobs::Total() const
{
    int32_t n = 0;
    for (int32_t t : m_total)
        n += t;
    return n;
}

int32_t GenImageJobs::Total(int32_t lSize) const
{
    return lSize >= 0 && size_t(lSize) < m_total.size() ? m_total[size_t(lSize)] : 0;
}

int32_t GenImageJobs::Finished() const
{
    std::lock_guard<std::mutex> l(m_lock);
    int32_t n = 0;
    for (int32_t f : m_finished)
        n += f;
    return n;
}

int32_t GenImageJobs::Finished(int32_t lSize) const
{
    std::lock_guard<std::mutex> l(m_lock);
    return lSize >= 0 && size_t(lSize) < m_finished.size() ? m_finished[size_t(lSize)] : 0;
}

void GenImageJobs::Cancel()
{
    m_cancel = true;
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
    if (m_sideBySide)
        imaging::MakePicturesSideBySide(false);
    m_sideBySide = false;
}

int64_t GenImageJobs::MemoryBudget() const
{
    std::lock_guard<std::mutex> l(m_lock);
    return m_budgetBytes;
}

void GenImageJobs::setMemoryBudget(int64_t lBytes)
{
    {
        std::lock_guard<std::mutex> l(m_lock);
        m_budgetBytes = std::max<int64_t>(lBytes, 1);
    }
    m_budget.notify_all();
}

int32_t GenImageJobs::Waiting() const
{
    std::lock_guard<std::mutex> l(m_lock);
    return m_waiting;
}

void GenImageJobs::Reserve(int64_t lBytes)
{
    std::unique_lock<std::mutex> l(m_lock);
    auto fits = [&] { return m_inFlight == 0 || m_inFlight + lBytes <= m_budgetBytes; };
    if (!fits()) {
        ++m_waiting;
        m_budget.wait(l, fits);
        --m_waiting;
    }
    m_inFlight += lBytes;
    const int64_t held = m_inFlight, budget = m_budgetBytes;
    l.unlock();
    // What the pictures and decoders freed is kept for reuse, and a job running alone
    // reuses it; beside others it could take the budget they need, and it goes back
    // to the system first.
    if (held > lBytes && held + imaging::KeptMemory() > budget)
        imaging::ReleaseKeptMemory();
}

bool GenImageJobs::MakeOneScan(Photo& photo)
{
    ScanCopy& o = *photo.OneScan;
    // The first of the photo's decodes makes the copy; the others wait for it.
    std::lock_guard<std::mutex> l(o.Lock);
    if (!o.Tried && !m_cancel) {
        o.Tried = true;
        Reserve(o.Bytes);
        // The coefficients are memory of their own, not the blocks kept for pictures,
        // which would only add to what the build holds at its largest.
        imaging::ReleaseIdleBlocks();
        // With more than one worker, its scans are read on several cores: the copy of
        // a large photo is the longest step of a build, and its decodes wait for it.
        // Its decodes too are made on several cores, the last steps of such a build.
        const auto release = qScopeGuard([&] { Release(o.Bytes); });
        o.Copy = std::make_unique<imaging::OneScanCopy>(photo.In, m_workers);
    }
    return o.Copy && o.Copy->Bytes() > 0;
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
    Photo& photo = *job.Of;
    const bool oneScan = job.Bytes && photo.OneScan && MakeOneScan(photo);
    const int64_t bytes = oneScan ? job.OneScanBytes : job.Bytes;
    if (bytes)
        Reserve(bytes);
    const auto release = qScopeGuard([&] {
        if (bytes)
            Release(bytes);
        if (job.Bytes && photo.OneScan) {
            // The copy goes with the photo's last decode.
            std::lock_guard<std::mutex> l(photo.OneScan->Lock);
            if (--photo.OneScan->Pending == 0)
                photo.OneScan->Copy.reset();
        }
    });
    int32_t begun = 0, settled = 0; // the items taken in hand, and those finished
    if (!job.Items.isEmpty())
        m_inHand = photo.Items.at(job.Items.first()).Size;
    try {
        std::vector<OutputImageCore::Output> rendered;
        std::vector<size_t> slot(size_t(job.Items.size()), SIZE_MAX); // where an item's result comes from
        for (int32_t k = 0; k < job.Items.size(); ++k, ++begun) {
            Item& it = photo.Items[job.Items.at(k)];
            if (m_cancel) {
                it.Result = {287, QString(), QStringLiteral("The build was cancelled")};
            } else if (it.Rendered) {
                slot[size_t(k)] = rendered.size();
                rendered.push_back({it.Out, it.Edits, {}});
            } else {
                try {
                    if (GenCopyOver(photo.In, it.Out))
                        m_unsynced = true;
                } catch (const NumberedError& e) {
                    it.Result = {e.Number(), e.Source(), e.Description()};
                }
            }
        }
        bool profileLeftOff = false;
        if (!rendered.empty()) {
            std::vector<int32_t> sizes;
            for (int32_t k = 0; k < job.Items.size(); ++k)
                if (slot[size_t(k)] != SIZE_MAX)
                    sizes.push_back(photo.Items.at(job.Items.at(k)).Size);
            OutputImageCore::MakeTogether(photo.In, rendered, [&](size_t i) { m_inHand = sizes[i]; });
            // Only of a photo that was read: what could not be (a FIFO of its name, say)
            // is never opened again.
            if (std::any_of(rendered.begin(), rendered.end(), [](const auto& r) { return r.Result.Ok(); })) {
                std::call_once(photo.ProfileRead,
                               [&] { photo.ProfileLeftOff = OutputImageCore::ColorProfileLeftOff(photo.In); });
                profileLeftOff = photo.ProfileLeftOff;
            }
        }
        for (int32_t k = 0; k < job.Items.size(); ++k, ++settled) {
            Item& it = photo.Items[job.Items.at(k)];
            if (slot[size_t(k)] != SIZE_MAX) {
                it.Result = rendered[slot[size_t(k)]].Result;
                it.ProfileLeftOff = profileLeftOff;
            }
            if (it.Result.Ok())
                it.TimeSynced = SyncFileTime(photo.In, it.Out);
        }
    } catch (const std::bad_alloc&) {
        // Memory the job needed outside the pictures was not there: what it has not
        // made is that error (a copy already made stays), and the build goes on. The
        // error's text, which names the photo and its size, takes memory too: where
        // that is not there either, the build's own, made at its start, stands in (a
        // failure here would end the program).
        OutputImageResult outOfMemory = m_outOfMemory;
        try {
            outOfMemory = OutputImageCore::OutOfMemory(photo.In);
        } catch (const std::bad_alloc&) {}
        for (int32_t k = settled; k < job.Items.size(); ++k) {
            Item& it = photo.Items[job.Items.at(k)];
            if (it.Result.Ok() && (k >= begun || it.Rendered))
                it.Result = outOfMemory;
        }
    }
    std::lock_guard<std::mutex> l(m_lock);
    for (int32_t i : std::as_const(job.Items)) {
        photo.Done[i] = true;
        ++m_finished[size_t(photo.Items.at(i).Size)];
    }
    m_made.notify_all();
    if (m_waker)
        m_waker->wakeUp();
}
