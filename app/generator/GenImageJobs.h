#pragma once
// The output images of a build made by a pool of workers: one job per photo, which
// loads the photo once, at the smallest reduced load that still serves the largest
// output it needs, and makes every output of it that the build needs, in the order
// of the image sizes. The GUI thread takes the results in project order.
#include "app/imaging/OutputImageCore.h"
#include "app/imaging/clsImageEdits.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <vector>

// Copies a file through the atomic writer; raises the file error met.
void GenCopyOver(const QString& src, const QString& dst);

class GenImageJobs {
public:
    // One output of a photo.
    struct Item {
        int32_t Size = 0;
        QString Out;
        bool Rendered = false;  // through the image core, rather than copied
        clsImageEdits Edits;
        OutputImageResult Result;  // set once made
        bool TimeSynced = true;    // the output took the source's times
    };

    // workers below 2 make each photo on the calling thread when its first output
    // is asked for.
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
    // build makes none there.
    const Item* Wait(int32_t lImage, int32_t lSize);
    // Whether the build makes the output of photo lImage in size lSize.
    bool Has(int32_t lImage, int32_t lSize) const;
    // Stops the jobs not started yet and waits for the running ones to finish the
    // output they are making.
    void Cancel();

private:
    struct Job {
        QString In;
        QList<Item> Items;
        int32_t Made = 0;  // outputs made so far (guarded by m_lock)
        bool Started = false;
    };
    void Run(Job& job);
    int32_t IndexOf(int32_t lImage, int32_t lSize) const;

    std::vector<std::unique_ptr<Job>> m_jobs;
    int32_t m_workers;
    std::atomic<bool> m_cancel{false};
    QMutex m_lock;
    QWaitCondition m_made;
    QThreadPool m_pool;
};
