#pragma once
// The disc-burning service: the disc master with its list of drives, the
// recorder of one drive, the data writer with its progress events and the
// file-system image of a folder tree. Failures throw NumberedError with the
// service's 32-bit result code (see the constants below). Progress events are
// plain callback lists that run on the calling thread, inside the blocking call.
//
// Two implementations stand behind one factory (Service()): libburn with libisofs
// for real drives, and a scripted fake (FakeBurning.h) for tests.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace burning {

// Result codes the layer raises.
enum : int32_t {
    E_DRIVE_NOT_READY = int32_t(0x80070015),   // drive busy or not ready
    E_FAIL = int32_t(0x80004005),              // a drive that cannot be opened for another reason
    E_INVALIDARG = int32_t(0x80070057),        // unknown drive address
    E_MEDIA_NOT_PRESENT = int32_t(0xC0AA0202), // no disc in the drive
    E_MEDIA_BECOMING_READY = int32_t(0xC0AA0205),
    E_MEDIA_UPSIDE_DOWN = int32_t(0xC0AA0204),
    E_WRITE_FAILED = int32_t(0xC0AA0003),      // the write did not end well
    E_RECORDER_NOT_SET = int32_t(0xC0AA0402),  // data writer without a recorder
    E_MEDIA_UNSUPPORTED = int32_t(0xC0AA0406), // the disc cannot be written
    E_IMAGE_TOO_BIG = int32_t(0xC0AAB120),     // the image does not fit the free blocks
    E_IMAGE_ADD_FAILED = int32_t(0xC0AAB10A),  // libisofs failed while adding or writing the image
    E_NAME_TOO_LONG = int32_t(0xC0AAB109),     // a name the disc's file system cannot hold; the
                                               // error's description is the file's path
    E_DIRECTORY_TOO_DEEP = int32_t(0xC0AAB130),
    E_PATH_TOO_LONG = int32_t(0xC0AAB131),
};

// IMAPI_MEDIA_WRITE_PROTECT_STATE: the read-only flag.
constexpr int32_t WriteProtectReadOnlyMedia = 0x4000;

class DiscRecorder;
class FileSystemImage;

// The list of drives.
class DiscMaster {
public:
    virtual ~DiscMaster() = default;
    // False only when optical drives exist and none can be opened by this user.
    virtual bool IsSupportedEnvironment() = 0;
    // The unique identifiers (libburn addresses) of the drives, in a fixed order.
    virtual QStringList Items() = 0;
};

// One drive.
class DiscRecorder {
public:
    virtual ~DiscRecorder() = default;
    virtual void InitializeDiscRecorder(const QString& uniqueId) = 0;
    virtual QString ActiveDiscRecorder() const = 0;
    virtual QStringList VolumePathNames() = 0;
    virtual QString VendorId() = 0;
    virtual QString ProductId() = 0;
    virtual bool DeviceCanLoadMedia() = 0;
    // The MMC profile numbers the drive can write.
    virtual std::vector<int32_t> SupportedProfiles() = 0;
    virtual void DisableMcn() = 0;
    virtual void EnableMcn() = 0;
    virtual void AcquireExclusiveAccess(bool force, const QString& clientName) = 0;
    virtual void ReleaseExclusiveAccess() = 0;
    virtual void EjectMedia() = 0;
};

// An event of the data writer's Write.
struct WriteProgress {
    int32_t CurrentAction = 0; // 0 starting, 1 formatting, 2 lead-in, 4 writing, 5 closing, 6 done
    int32_t TotalTime = 0;     // seconds, estimated
    int32_t RemainingTime = 0;
    int32_t SectorCount = 0;
    int32_t StartLba = 0;
    int32_t LastWrittenLba = 0;
};

// The stream over a finished image (what Write takes).
class FsiStream {
public:
    virtual ~FsiStream() = default;
    virtual int64_t SizeInBlocks() const = 0;
};

// The data writer.
class DataWriter {
public:
    using UpdateHandler = std::function<void(DataWriter&, const WriteProgress&)>;
    virtual ~DataWriter() = default;
    virtual bool IsRecorderSupported(DiscRecorder& recorder) = 0;
    virtual void setRecorder(std::shared_ptr<DiscRecorder> recorder) = 0;
    virtual std::shared_ptr<DiscRecorder> Recorder() const = 0;
    virtual void setClientName(const QString& name) = 0;
    virtual QString ClientName() const = 0;
    virtual bool IsCurrentMediaSupported(DiscRecorder& recorder) = 0;
    // False for a rewritable disc that holds data, though the drive calls it writable.
    virtual bool MediaPhysicallyBlank() = 0;
    // True when a write replaces what the disc holds in place (DVD+RW, DVD-RAM, BD-RE,
    // formatted DVD-RW, a file): a disc that holds data can still be written, erasing it.
    virtual bool MediaOverwritable() = 0;
    virtual int32_t WriteProtectStatus() = 0;
    virtual int32_t CurrentPhysicalMediaType() = 0;
    virtual int32_t FreeSectorsOnMedia() = 0;
    virtual void Write(FsiStream& stream) = 0;
    // The Update event.
    void onUpdate(UpdateHandler handler) { m_update.push_back(std::move(handler)); }

protected:
    void raiseUpdate(const WriteProgress& progress)
    {
        for (auto& h : m_update)
            h(*this, progress);
    }

private:
    std::vector<UpdateHandler> m_update;
};

// The root folder of an image.
class FsiDirectoryItem {
public:
    virtual ~FsiDirectoryItem() = default;
    // Answers whether a file or folder of that name (without folder) stays off the disc.
    using LeaveOut = std::function<bool(const QString& name)>;
    // Adds the folder's contents (its own name too when includeBaseDirectory), less
    // what leaveOut names: files, folders and links (never followed); pipes, sockets
    // and devices stay off.
    virtual void AddTree(const QString& sourceDirectory, bool includeBaseDirectory, const LeaveOut& leaveOut = {}) = 0;
};

// The result of CreateResultImage.
class FileSystemImageResult {
public:
    virtual ~FileSystemImageResult() = default;
    virtual std::shared_ptr<FsiStream> ImageStream() = 0;
};

// A file-system image being put together.
class FileSystemImage {
public:
    using UpdateHandler =
        std::function<void(FileSystemImage&, const QString& currentFile, int32_t copiedSectors, int32_t totalSectors)>;
    virtual ~FileSystemImage() = default;
    virtual FsiDirectoryItem& Root() = 0;
    virtual void ChooseImageDefaultsForMediaType(int32_t mediaType) = 0;
    virtual void ChooseImageDefaults(DiscRecorder& recorder) = 0;
    virtual void setVolumeName(const QString& name) = 0;
    virtual QString VolumeName() const = 0;
    virtual void SetMaxMediaBlocksFromDevice(DiscRecorder& recorder) = 0;
    virtual void setFreeMediaBlocks(int32_t blocks) = 0;
    virtual int32_t FreeMediaBlocks() const = 0;
    virtual int32_t DirectoryCount() const = 0;
    virtual int32_t FileCount() const = 0;
    virtual std::shared_ptr<FileSystemImageResult> CreateResultImage() = 0;
    void onUpdate(UpdateHandler handler) { m_update.push_back(std::move(handler)); }

protected:
    void raiseUpdate(const QString& file, int32_t copied, int32_t total)
    {
        for (auto& h : m_update)
            h(*this, file, copied, total);
    }

private:
    std::vector<UpdateHandler> m_update;
};

// The factory of the service's objects.
class BurningService {
public:
    virtual ~BurningService() = default;
    // Whether the service can be used at all (its libraries initialise).
    virtual bool isAvailable() = 0;
    virtual std::shared_ptr<DiscMaster> CreateDiscMaster() = 0;
    virtual std::shared_ptr<DiscRecorder> CreateDiscRecorder() = 0;
    virtual std::shared_ptr<DataWriter> CreateDataWriter() = 0;
    virtual std::shared_ptr<FileSystemImage> CreateFileSystemImage() = 0;
};

// The service in force: the libburn one unless a test installed another.
BurningService& Service();
// Installs a service (the caller keeps ownership); nullptr restores libburn's.
void SetService(BurningService* service);

// Where VolumePathNames finds the mounted file systems: (device, mount point) pairs.
using MountLister = std::function<std::vector<std::pair<QString, QString>>()>;
void SetMountLister(MountLister lister);

} // namespace burning
