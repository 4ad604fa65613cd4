#pragma once
// The output images of a build made by a pool of workers. A photo's outputs are split
// into jobs: the rendered outputs that load it at the same reduced scale make one job,
// which decodes it once for all of them; each copied output is a job of its own.
// Workers take the jobs in project order; the GUI thread takes the results in project
// order and makes none itself.
#include "app/imaging/OutputImageCore.h"
#include "app/imaging/clsImageEdits.h"

#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Copies a photo through the atomic writer when it is a picture of a kind the build
// reads; raises the file error met, or the photo's unknown type. True when the copy
// is a new file left to the build's one sync of its output.
bool GenCopyOver(const QString& src, const QString& dst);

class QAbstractEventDispatcher;

class GenImageJobs {
public:
    // One output of a photo.
    struct Item {
        int32_t Size = 0;
        QString Out;
        bool Rendered = false; // through the image core, rather than copied
        clsImageEdits Edits;
        OutputImageResult Result;    // set once made
        bool TimeSynced = true;      // the output took the source's times
        bool ProfileLeftOff = false; // rendered without the photo's colour profile, too large
    };

    // At least one worker; only when the system can start none are the outputs made
    // on the calling thread, each when it is asked for.
    explicit GenImageJobs(int32_t workers);
    ~GenImageJobs();
    GenImageJobs(const GenImageJobs&) = delete;
    GenImageJobs& operator=(const GenImageJobs&) = delete;

    // The number of workers a build uses: TESSALY_BUILD_THREADS when set, else one
    // per core.
    static int32_t WorkerCount();

    // Adds the outputs of one photo (call for every photo in project order, then Start).
    void Add(const QString& sIn, QList<Item> items);
    void Start();
    // Waits until the output of photo lImage in size lSize is made; nullptr when the
    // build makes none there. While a worker makes it, whileWaiting (when set) is
    // called about sixty times a second, so that the window stays live; when it returns
    // false (the build was cancelled), the wait ends at once with nullptr. Between its
    // calls the calling thread's events, where it has an event loop, are handled as they
    // come.
    const Item* Wait(int32_t lImage, int32_t lSize, const std::function<bool()>& whileWaiting = {});
    // Whether the build makes the output of photo lImage in size lSize.
    bool Has(int32_t lImage, int32_t lSize) const;
    // The outputs the jobs make, in all and of size lSize; those finished (made or
    // failed), in all and of size lSize.
    int32_t Total() const;
    int32_t Total(int32_t lSize) const;
    int32_t Finished() const;
    int32_t Finished(int32_t lSize) const;
    // The size of the output a worker took in hand last (the one being made now, on one
    // worker); -1 before the first.
    int32_t InHand() const { return m_inHand; }
    // Whether some copy was left to the build's sync of the output.
    bool LeftUnsynced() const { return m_unsynced; }
    // Stops the jobs not started yet and waits for the running ones to finish the
    // output they are making.
    void Cancel();
    // The same without waiting: no worker takes another job.
    void Stop() { m_cancel = true; }

    // What the pictures of all running jobs may take together (bytes): a job waits until
    // its share fits, or until nothing else is running.
    int64_t MemoryBudget() const;
    void setMemoryBudget(int64_t lBytes);
    // The jobs waiting now for their share of the budget.
    int32_t Waiting() const;

private:
    // The copy in one scan that the decodes of a photo of several scans read.
    struct ScanCopy {
        std::mutex Lock; // guards the rest
        bool Tried = false;
        std::unique_ptr<imaging::OneScanCopy> Copy;
        int32_t Pending = 0; // the decodes not finished
        int64_t Bytes = 0;   // the memory making the copy takes
    };
    // The outputs of one photo.
    struct Photo {
        QString In;
        QList<Item> Items;
        QList<bool> Done; // per item (guarded by m_lock)
        std::unique_ptr<ScanCopy> OneScan;
        std::once_flag ProfileRead;  // by the first of its jobs that renders it
        bool ProfileLeftOff = false; // its colour profile is too large to be kept
    };
    struct Job {
        Photo* Of = nullptr;
        QList<int32_t> Items;     // indexes into the photo's items
        int64_t Bytes = 0;        // the memory its pictures take at most
        int64_t OneScanBytes = 0; // the same when the photo's copy in one scan is read
        int64_t Cost = 0;         // about how long it takes (0: a copy)
        int64_t PhotoCost = 0;    // the same of its photo's longest job
        bool Started = false;     // guarded by m_lock
    };
    void Run(Job& job);
    // Makes the photo's copy in one scan unless tried already; true when there is one.
    bool MakeOneScan(Photo& photo);
    int32_t IndexOf(int32_t lImage, int32_t lSize) const;

    // A worker takes the next job nobody has started, in project order.
    void Work();
    // Holds a share of the memory budget for a job's pictures while it runs: waits
    // until the share fits, or nothing else is running.
    void Reserve(int64_t lBytes);
    void Release(int64_t lBytes);

    std::vector<std::unique_ptr<Photo>> m_photos;
    std::vector<std::unique_ptr<Job>> m_jobs;
    std::vector<std::vector<Job*>> m_jobOf; // per photo, per item
    int32_t m_workers;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_unsynced{false};
    std::atomic<int32_t> m_inHand{-1};
    std::vector<int32_t> m_total;    // outputs per size
    std::vector<int32_t> m_finished; // per size (guarded by m_lock)
    mutable std::mutex m_lock;
    std::condition_variable m_made;
    // The events of the thread waiting in its event loop, woken by each output made
    // (guarded by m_lock).
    QAbstractEventDispatcher* m_waker = nullptr;
    size_t m_next = 0;      // the first job a worker may take (guarded by m_lock)
    int64_t m_inFlight = 0; // bytes held by running jobs (guarded by m_lock)
    int64_t m_budgetBytes;  // what they may hold together (guarded by m_lock)
    int32_t m_waiting = 0;  // jobs waiting for their share (guarded by m_lock)
    std::condition_variable m_budget;
    // An output that met no memory, of no photo in particular: what a job gives its
    // outputs when it cannot make even the error of its own photo.
    const OutputImageResult m_outOfMemory;
    std::vector<std::thread> m_threads;
    bool m_sideBySide = false; // pictures made on several threads at once
};
