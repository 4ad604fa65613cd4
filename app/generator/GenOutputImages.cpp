// Output images of one image size: rebuild, build the missing ones, or remove.
#include "app/generator/clsGenerate.h"

#include "app/generator/GenImageJobs.h"

#include "app/imaging/OutputImageCore.h"
#include "app/imaging/clsImageEditor.h"
#include "app/shell/modOutputTree.h"
#include "common/modProjectStats.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/ErrnoMap.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/Codecs.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <exception>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

namespace {

// The log line of an output that could not be made; a description that ends its own
// sentence gives up its full stop to the line's.
QString pictureError(const QString& K, const QString& name, QString description)
{
    if (description.endsWith(QLatin1Char('.')))
        description.chop(1);
    return QStringLiteral("Could not build '") + K + QStringLiteral("' picture '") + name + QStringLiteral("' -- ") +
           description + QStringLiteral(". (GeneratePic)");
}

const QString kStars5 = QStringLiteral("*****");

// True when an output file was built from this input: it exists, carries the
// input's write time (every built output takes it) and, when it is a copy, the
// input's size. A numbered name can pass to another image between builds; the file
// left under it then fails this test. An input that is gone keeps its output.
bool BuiltFrom(const QString& in, const QString& out, bool bCopy)
{
    if (!clsFileTool::instance().FileExists(out))
        return false;
    const QFileInfo src(in);
    if (!src.exists())
        return true;
    const QFileInfo dst(out);
    return src.fileTime(QFileDevice::FileModificationTime) == dst.fileTime(QFileDevice::FileModificationTime) &&
           (!bCopy || src.size() == dst.size());
}
} // namespace

bool clsGenerate::GenerateSizeImages(int32_t iSize)
{
    GenProjectData& d = *mclsProject;
    GenImageSize& cImageSize = d.ImageSizes[iSize];
    const QString K = cImageSize.Key;
    try {
        const int32_t count = int32_t(d.Images.size());
        // With workers, the inner bar follows the size they have in hand.
        if (!m_jobs)
            InitInnerProgress(count);
        const bool used = cImageSize.ImageIsUsed;
        const QString folder = clsFileTool::instance().PreparePath(cImageSize.OutFolder);
        // A size folder that is a link, or leads out of the output tree, gets nothing.
        if (used)
            CheckOutputFolder(cImageSize.OutFolder);
        if (cImageSize.Generate && used) {
            if (!m_jobs)
                SetProcessLabel(QStringLiteral("Re-Building ") + K + QStringLiteral(" Images..."));
            WriteOutLog(QString(), 0, true);
            WriteOutLog(kStars5 + QStringLiteral(" Re-Building ") + K + QStringLiteral(" Images... "), 0, true);
            if (m_jobs) {
                // What was logged for this size before the workers started goes here.
                for (const LogLine& l : std::as_const(m_sizeLogs[iSize]))
                    WriteOutLog(l.Text, l.Severity, l.Indent);
            }
            // Each image replaces its old output; what no image produces goes afterwards,
            // so a failed rebuild leaves the last good images in place.
            bool stale = false;
            for (int32_t i = 0; i < count; ++i) {
                TakePic(i, iSize);
                stale = stale || !QFileInfo::exists(d.Images.at(i).InFullPath);
                ++m_imagesHandledHere;
                if (!m_jobs)
                    StepInnerProgress();
                DoEvents();
                if (mbCancelBuild)
                    return false;
            }
            RemoveUnusedImages(cImageSize);
            // The pictures have their new size now (a missing photo's old one aside), so
            // every page that shows them is built again for it.
            if (cImageSize.ImageIsDirty && cImageSize.ImageSizeChange) {
                d.SlideShow.ImageIsDirty = true;
                d.TripReport.ImageIsDirty = true;
                for (::GenGallery& g : d.Galleries)
                    g.ImageIsDirty = true;
                d.Catalog.ImageIsDirty = true;
                cImageSize.ImageSizeChange = false;
                mbProjectIsDirty = true;
            }
            if (stale) {
                MarkSizeImagesStale(cImageSize);
            } else if (cImageSize.ImageIsDirty) {
                cImageSize.ImageIsDirty = false;
                mbProjectIsDirty = true;
            }
            return true;
        }
        if (!used) {
            if (mbDeleteOutputForDisabledOptions) {
                WriteOutLog(QString(), 0, true);
                WriteOutLog(kStars5 + QStringLiteral(" Removing Unused ") + K + QStringLiteral(" Images... "), 0, true);
                // The label says what is done now, while it is done.
                m_labelHeld = true;
                SetProcessLabel(QStringLiteral("Removing Unused ") + K + QStringLiteral(" Images..."));
                DeleteOldFiles(cImageSize.OutFolder, K + QStringLiteral(" Image"));
                m_labelHeld = false;
                ShowImageProgress();
            }
            return true;
        }
        WriteOutLog(QString(), 0, true);
        WriteOutLog(kStars5 + QStringLiteral(" Building ") + K + QStringLiteral(" Images... "), 0, true);
        if (!m_jobs)
            SetProcessLabel(QStringLiteral("Building ") + K + QStringLiteral(" Images..."));
        int32_t built = 0;
        bool stale = false;
        for (int32_t i = 0; i < count; ++i) {
            const GenImage& img = d.Images.at(i);
            if (m_jobs ? m_jobs->Has(i, iSize)
                       : !BuiltFrom(img.InFullPath, folder + OutputName(img), !img.Outputs.value(iSize).Rendered)) {
                TakePic(i, iSize);
                ++built;
            } else if (!QFileInfo::exists(img.InFullPath)) {
                // The pages still show the old picture; the log says so.
                WriteOutLog(QStringLiteral("The input image '") + img.InFullPath + QStringLiteral("' of the '") + K +
                                QStringLiteral("' picture '") + OutputName(img) +
                                QStringLiteral("' could not be found; the picture of an earlier build is kept and "
                                               "is out of date. (GenerateSizeImages)"),
                            1, true);
                stale = true;
            }
            ++m_imagesHandledHere;
            if (!m_jobs)
                StepInnerProgress();
            DoEvents();
            if (mbCancelBuild)
                return false;
        }
        if (stale) {
            MarkSizeImagesStale(cImageSize);
        } else if (built == count && cImageSize.ImageIsDirty) {
            cImageSize.ImageIsDirty = false;
            mbProjectIsDirty = true;
        }
        return true;
    } catch (const NumberedError& e) {
        WriteOutLog(QStringLiteral("Could not Build '") + K + QStringLiteral("' images -- ") + e.Description() +
                        QStringLiteral(". (GenerateSizeImages)"),
                    2, true);
        return false;
    }
}

void clsGenerate::MarkSizeImagesStale(GenImageSize& cImageSize)
{
    // The size keeps its changed mark, so that the build dialog asks for its rebuild.
    if (!cImageSize.ImageIsDirty) {
        cImageSize.ImageIsDirty = true;
        mbProjectIsDirty = true;
    }
}

bool clsGenerate::GeneratePic(const GenImage& cImage, int32_t iSize)
{
    const GenImageSize& cImageSize = mclsProject->ImageSizes.at(iSize);
    const QString K = cImageSize.Key;
    const QString name = OutputName(cImage);
    try {
        const QString out = clsFileTool::instance().PreparePath(cImageSize.OutFolder) + name;
        CheckOutputFile(out);
        const QString in = cImage.InFullPath;
        const GenImage::Output output = cImage.Outputs.value(iSize);
        if (output.Rendered) {
            if (!mclsImageEditor)
                RaiseError(91, QStringLiteral("GeneratePic"), QStringLiteral("No image editor"));
            clsImageEdits e = output.Edits;
            mclsImageEditor->ProcessImage(in, out, e, false);
            NoteColorProfileLeftOff(cImage, iSize);
        } else if (GenCopyOver(in, out)) {
            m_unsyncedHere = true;
        }
        if (!SyncFileTime(in, out))
            WriteOutLog(QStringLiteral("Could not synchronize the filetime of the '") + K +
                            QStringLiteral("' copy to the input file for: '") + name +
                            QStringLiteral("' Rebuilding the '") + K +
                            QStringLiteral("' images is recommended. (GeneratePic)"),
                        1, true);
        return true;
    } catch (const NumberedError& e) {
        LogWriteError(pictureError(K, name, e.Description()));
        return false;
    }
}

void clsGenerate::StartImageJobs()
{
    StopImageJobs();
    if (!mclsImageEditor || !mclsProject)
        return;
    const GenProjectData& d = *mclsProject;
    m_jobs = std::make_unique<GenImageJobs>(GenImageJobs::WorkerCount());
    m_sizeLogs = QList<QList<LogLine>>(d.ImageSizes.size());
    // The workers write only into sizes whose folder is a real one inside the output
    // tree; the others are left to GeneratePic, which logs the folder error.
    QList<bool> writable;
    for (const GenImageSize& z : d.ImageSizes)
        writable << IsInsideOutputRoot(z.OutFolder);
    // Each photo's header is read to plan its jobs: off the window's thread.
    RunOffWindow([&] {
        for (const GenImage& img : d.Images) {
            QList<GenImageJobs::Item> items;
            for (int32_t s = 0; s < d.ImageSizes.size(); ++s) {
                const GenImageSize& z = d.ImageSizes.at(s);
                if (!z.ImageIsUsed || !writable.at(s))
                    continue;
                const QString out = clsFileTool::instance().PreparePath(z.OutFolder) + OutputName(img);
                if (!IsPlainFileName(OutputName(img)))
                    continue; // left to GeneratePic, which logs the error
                const GenImage::Output output = img.Outputs.value(s);
                if (!z.Generate && BuiltFrom(img.InFullPath, out, !output.Rendered))
                    continue;
                GenImageJobs::Item it;
                it.Size = s;
                it.Out = out;
                it.Rendered = output.Rendered;
                it.Edits = output.Edits;
                items << it;
            }
            m_jobs->Add(img.InFullPath, items);
        }
    });
    m_jobs->Start();
}

void clsGenerate::ShowImageProgress()
{
    // A cancel asked for stops the workers' queue at the next yield.
    if (m_jobs && mbCancelBuild)
        m_jobs->Stop();
    if (m_outerImageBase < 0)
        return;
    const GenProjectData& d = *mclsProject;
    const int32_t done = std::min(m_jobs ? m_jobs->Finished() : m_imagesHandledHere, m_imageUnits);
    if (moOuterProgress)
        moOuterProgress->setValue(std::min(m_outerImageBase + done, moOuterProgress->maximum()));
    if (!m_jobs || m_labelHeld)
        return;
    // The workers make every size of a photo together: the label names the size of the
    // output taken in hand last (before the first, the first size they make), and the
    // inner bar counts that size's outputs.
    int32_t s = m_jobs->InHand();
    for (int32_t k = 0; s < 0 && k < d.ImageSizes.size(); ++k)
        if (m_jobs->Total(k) > 0)
            s = k;
    if (s < 0 || s >= d.ImageSizes.size())
        return;
    if (moInnerProgress) {
        if (mInnerLate)
            mInnerLate->stop();
        if (moInnerProgress->maximum() != m_jobs->Total(s) || moInnerProgress->minimum() != 0)
            moInnerProgress->setRange(0, m_jobs->Total(s));
        moInnerProgress->setValue(m_jobs->Finished(s)); // painted by the bar itself
        if (moInnerProgress->isHidden())
            moInnerProgress->setVisible(true);
    }
    if (!mlblOuterProcessLabel)
        return;
    const GenImageSize& z = d.ImageSizes.at(s);
    const QString label = (z.Generate ? QStringLiteral("Re-Building ") : QStringLiteral("Building ")) + z.Key +
                          QStringLiteral(" Images...");
    if (label != mlblOuterProcessLabel->text()) {
        mlblOuterProcessLabel->setText(label);
        mlblOuterProcessLabel->repaint();
    }
}

void clsGenerate::RunOffWindow(const std::function<void()>& work)
{
    std::atomic<bool> done{false};
    std::exception_ptr failed;
    std::thread t;
    try {
        t = std::thread([&] {
            try {
                work();
            } catch (...) {
                failed = std::current_exception();
            }
            done = true;
        });
    } catch (const std::system_error&) {
        work(); // no thread to be had: here, then
        return;
    }
    while (!done) {
        DoEvents();
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    t.join();
    if (failed)
        std::rethrow_exception(failed);
}

void clsGenerate::StartSyncOutput()
{
    if (!m_unsyncedHere || m_sync.joinable())
        return;
    m_unsyncedHere = false;
    m_syncRoot = CanonicalOutputRoot();
    m_syncDone = false;
    try {
        m_sync = std::thread([this] {
            m_syncError = platform::SyncFileSystemOf(m_syncRoot);
            m_syncDone = true;
        });
    } catch (const std::system_error&) {
        m_syncError = platform::SyncFileSystemOf(m_syncRoot); // no thread to be had
        m_syncDone = true;
    }
}

void clsGenerate::FinishSyncOutput()
{
    StartSyncOutput();
    if (!m_sync.joinable() && !m_syncDone)
        return;
    while (!m_syncDone) {
        DoEvents();
        if (!m_syncDone)
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    if (m_sync.joinable())
        m_sync.join();
    m_syncDone = false;
    if (const int err = m_syncError.exchange(0)) {
        QString description;
        try {
            platform::RaiseErrno(err, m_syncRoot);
        } catch (const NumberedError& e) {
            description = e.Description();
        }
        LogWriteError(QStringLiteral("Could not Build 'FullSize' images -- ") + description +
                      QStringLiteral(". (GenerateSizeImages)"));
    }
}

void clsGenerate::StopImageJobs()
{
    if (m_jobs) {
        m_jobs->Cancel();
        m_unsyncedHere = m_unsyncedHere || m_jobs->LeftUnsynced();
    }
    m_jobs.reset();
    m_sizeLogs.clear();
}

bool clsGenerate::TakePic(int32_t lImage, int32_t iSize)
{
    const GenImage& cImage = mclsProject->Images.at(lImage);
    const GenImageJobs::Item* it = m_jobs ? m_jobs->Wait(lImage, iSize,
                                                         [this] {
                                                             DoEvents();
                                                             return !mbCancelBuild;
                                                         })
                                          : nullptr;
    if (!it && mbCancelBuild)
        return false; // cancelled while it was made: its log, and the rest, are skipped
    // A device that failed is asked about here, and the output made again on a Retry.
    if (!it || (it->Result.DeviceError && UiInstalled()))
        return GeneratePic(cImage, iSize);
    const QString K = mclsProject->ImageSizes.at(iSize).Key;
    const QString name = OutputName(cImage);
    if (!it->Result.Ok()) {
        LogWriteError(pictureError(K, name, it->Result.Description));
        return false;
    }
    if (!it->TimeSynced)
        WriteOutLog(QStringLiteral("Could not synchronize the filetime of the '") + K +
                        QStringLiteral("' copy to the input file for: '") + name +
                        QStringLiteral("' Rebuilding the '") + K +
                        QStringLiteral("' images is recommended. (GeneratePic)"),
                    1, true);
    NoteColorProfileLeftOff(cImage, iSize, it->ProfileLeftOff);
    return true;
}

void clsGenerate::NoteColorProfileLeftOff(const GenImage& cImage, int32_t iSize, std::optional<bool> leftOff)
{
    // A copy is the photo's own file; only the pictures made from its pixels leave the
    // profile off.
    if (!cImage.Outputs.value(iSize).Rendered || m_profilesChecked.contains(cImage.InFullPath))
        return;
    m_profilesChecked.insert(cImage.InFullPath);
    if (leftOff ? *leftOff : OutputImageCore::ColorProfileLeftOff(cImage.InFullPath))
        WriteOutLog(QStringLiteral("The color profile of the input image '") + cImage.InFullPath +
                        QStringLiteral("' is larger than %1 KB, more than a display's; its pictures are built "
                                       "without it. (GeneratePic)")
                            .arg(imaging::codec::kMaxColorProfileBytes / 1024),
                    1, true);
}

void clsGenerate::RemoveUnusedImages(const GenImageSize& cImageSize)
{
    const QString folder = clsFileTool::instance().PreparePath(cImageSize.OutFolder);
    if (!IsInsideOutputRoot(folder))
        return;
    QSet<QString> used;
    for (const GenImage& img : std::as_const(mclsProject->Images))
        used.insert(OutputName(img));
    for (const QString& name : GetFileList(folder, QStringLiteral("*.*"))) {
        if (used.contains(name))
            continue;
        // A symbolic link goes itself; what it points to is never touched.
        std::error_code ec;
        std::filesystem::remove_all(QFile::encodeName(folder + name).toStdString(), ec);
    }
}
