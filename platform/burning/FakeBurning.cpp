/*
 * Plays a disc-burning service from plain values in memory, so that burning code can run without a
 * drive. The service hands out the master, recorder, writer and image objects, which refer back to
 * it, look up their scripted drive by identifier when asked and record many of their calls in one
 * shared list. A burn runs from an initialised recorder through the image, its tree and result
 * stream to the writer's Write, with progress events raised synchronously on the way. Scripted
 * error codes surface as NumberedError at the matching step.
 */
#include "platform/burning/FakeBurning.h"

#include "platform/core/NumberedError.h"

namespace burning {

namespace {

class FakeMaster : public DiscMaster {
public:
    explicit FakeMaster(FakeBurningService& s) : m_s(s) {}
    bool IsSupportedEnvironment() override
    {
        m_s.log(QStringLiteral("IsSupportedEnvironment"));
        return m_s.supportedEnvironment;
    }
    // Gives the identifiers in the order the drives were scripted; this call is not recorded.
    QStringList Items() override
    {
        QStringList ids;
        for (const auto& d : m_s.drives)
            ids << d.id;
        return ids;
    }

private:
    FakeBurningService& m_s;
};

class FakeRecorder : public DiscRecorder {
public:
    explicit FakeRecorder(FakeBurningService& s) : m_s(s) {}
    // Looks the drive up anew on each call, so a test can change the scripted values between two
    // calls. An identifier that matches no drive throws E_INVALIDARG.
    FakeDrive& d() const
    {
        FakeDrive* drive = m_s.drive(m_id);
        if (!drive)
            throw NumberedError(E_INVALIDARG, QStringLiteral("DiscRecorder"));
        return *drive;
    }
    // The attempt is recorded before any check, so failed ones show in the call list too. The
    // identifier is stored last: after a failure the recorder still points at the drive it had
    // before.
    void InitializeDiscRecorder(const QString& uniqueId) override
    {
        m_s.log(QStringLiteral("InitializeDiscRecorder ") + uniqueId);
        FakeDrive* drive = m_s.drive(uniqueId);
        if (!drive)
            throw NumberedError(E_INVALIDARG, QStringLiteral("DiscRecorder"));
        if (drive->initError)
            throw NumberedError(*drive->initError, QStringLiteral("DiscRecorder"));
        m_id = uniqueId;
    }
    QString ActiveDiscRecorder() const override { return m_id; }
    QStringList VolumePathNames() override { return d().volumePaths; }
    QString VendorId() override { return d().vendor; }
    QString ProductId() override { return d().product; }
    bool DeviceCanLoadMedia() override { return d().canLoadMedia; }
    std::vector<int32_t> SupportedProfiles() override { return d().profiles; }
    // This and the calls below just record the identifier without looking up the drive, so they do
    // not throw for an unknown one.
    void DisableMcn() override { m_s.log(QStringLiteral("DisableMcn ") + m_id); }
    void EnableMcn() override { m_s.log(QStringLiteral("EnableMcn ") + m_id); }
    // The force flag is left out of the record; the client name is its last part.
    void AcquireExclusiveAccess(bool, const QString& client) override
    {
        m_s.log(QStringLiteral("AcquireExclusiveAccess ") + m_id + QLatin1Char(' ') + client);
    }
    void ReleaseExclusiveAccess() override { m_s.log(QStringLiteral("ReleaseExclusiveAccess ") + m_id); }
    void EjectMedia() override { m_s.log(QStringLiteral("EjectMedia ") + m_id); }

private:
    FakeBurningService& m_s;
    QString m_id;
};

class FakeStream : public FsiStream {
public:
    // A fixed size whatever was added to the image; Write derives its sector numbers from it.
    int64_t SizeInBlocks() const override { return 16; }
};

class FakeWriter : public DataWriter {
public:
    explicit FakeWriter(FakeBurningService& s) : m_s(s) {}
    // Reaches the drive through the recorder's current identifier, so initialising that recorder
    // for another drive redirects the writer as well. No recorder and an unknown drive both give
    // E_RECORDER_NOT_SET.
    FakeDrive& d() const
    {
        FakeDrive* drive = m_recorder ? m_s.drive(m_recorder->ActiveDiscRecorder()) : nullptr;
        if (!drive)
            throw NumberedError(E_RECORDER_NOT_SET, QStringLiteral("DataWriter"));
        return *drive;
    }
    // Judges the recorder passed in, not the one set on the writer, and answers false for an
    // unknown drive instead of throwing.
    bool IsRecorderSupported(DiscRecorder& r) override
    {
        FakeDrive* drive = m_s.drive(r.ActiveDiscRecorder());
        return drive && drive->recorderSupported;
    }
    void setRecorder(std::shared_ptr<DiscRecorder> r) override { m_recorder = std::move(r); }
    std::shared_ptr<DiscRecorder> Recorder() const override { return m_recorder; }
    void setClientName(const QString& n) override { m_client = n; }
    QString ClientName() const override { return m_client; }
    bool IsCurrentMediaSupported(DiscRecorder& r) override
    {
        FakeDrive* drive = m_s.drive(r.ActiveDiscRecorder());
        return drive && drive->mediaSupported;
    }
    // A scripted error takes precedence over the scripted value; the write-protect and media-type
    // queries follow the same pattern.
    bool MediaPhysicallyBlank() override
    {
        if (d().blankError)
            throw NumberedError(*d().blankError, QStringLiteral("DataWriter"));
        return d().blank;
    }
    bool MediaOverwritable() override { return d().overwritable; }
    int32_t WriteProtectStatus() override
    {
        if (d().protectError)
            throw NumberedError(*d().protectError, QStringLiteral("DataWriter"));
        return d().writeProtect;
    }
    int32_t CurrentPhysicalMediaType() override
    {
        if (d().mediaTypeError)
            throw NumberedError(*d().mediaTypeError, QStringLiteral("DataWriter"));
        return d().mediaType;
    }
    int32_t FreeSectorsOnMedia() override { return d().freeSectors; }
    // The drive is resolved while the log text is built, so a writer without a recorder throws
    // before anything is recorded.
    void Write(FsiStream& stream) override
    {
        m_s.log(QStringLiteral("Write ") + d().id);
        WriteProgress p;
        p.SectorCount = int32_t(stream.SizeInBlocks());
        // With the stream's 16 blocks, LastWrittenLba goes 0, 8, 16 for actions 0, 4 and 5.
        for (int32_t action : {0, 4, 5}) {
            p.CurrentAction = action;
            p.LastWrittenLba = action == 4 ? p.SectorCount / 2 : (action == 5 ? p.SectorCount : 0);
            raiseUpdate(p);
        }
        // The error comes after the closing event, so handlers have already seen action 5 with all
        // sectors written; action 6 is raised on success alone. The code is read only now, so a
        // handler can still set it during the events.
        if (d().writeError)
            throw NumberedError(*d().writeError, QStringLiteral("DataWriter"));
        p.CurrentAction = 6;
        raiseUpdate(p);
    }

private:
    FakeBurningService& m_s;
    std::shared_ptr<DiscRecorder> m_recorder;
    QString m_client;
};

// Declared ahead because the root refers to its image, while the image holds the root as a member;
// AddTree is therefore defined below, once FakeImage is complete.
class FakeImage;

class FakeRoot : public FsiDirectoryItem {
public:
    explicit FakeRoot(FakeImage& image) : m_image(image) {}
    void AddTree(const QString& folder, bool includeBase, const LeaveOut& leaveOut) override;

private:
    FakeImage& m_image;
};

class FakeResult : public FileSystemImageResult {
public:
    std::shared_ptr<FsiStream> ImageStream() override { return std::make_shared<FakeStream>(); }
};

class FakeImage : public FileSystemImage {
public:
    // Passing *this here is fine although the image is still being built, since the root only
    // stores the reference.
    explicit FakeImage(FakeBurningService& s) : m_s(s), m_root(*this) {}
    FsiDirectoryItem& Root() override { return m_root; }
    void ChooseImageDefaultsForMediaType(int32_t type) override
    {
        m_s.log(QStringLiteral("ChooseImageDefaultsForMediaType ") + QString::number(type));
    }
    void ChooseImageDefaults(DiscRecorder& r) override
    {
        m_s.log(QStringLiteral("ChooseImageDefaults ") + r.ActiveDiscRecorder());
    }
    void setVolumeName(const QString& n) override { m_volume = n; }
    QString VolumeName() const override { return m_volume; }
    // Also remembers the drive, which addTree needs to find a scripted addTreeError, so this call
    // must come before AddTree. An unknown drive leaves 0 free blocks.
    void SetMaxMediaBlocksFromDevice(DiscRecorder& r) override
    {
        FakeDrive* drive = m_s.drive(r.ActiveDiscRecorder());
        m_free = drive ? drive->freeSectors : 0;
        m_recorderId = r.ActiveDiscRecorder();
    }
    void setFreeMediaBlocks(int32_t b) override { m_free = b; }
    int32_t FreeMediaBlocks() const override { return m_free; }
    int32_t DirectoryCount() const override { return m_dirs; }
    int32_t FileCount() const override { return m_files; }
    // Does not compare the image with the free blocks, so no size error arises here.
    std::shared_ptr<FileSystemImageResult> CreateResultImage() override
    {
        m_s.log(QStringLiteral("CreateResultImage"));
        return std::make_shared<FakeResult>();
    }
    // Never touches the folder on disc. It reports three steps, with 1, 2, 3 directories and 5,
    // 10, 15 files; a further call starts these counts again instead of adding to them.
    void addTree(const QString& folder, bool includeBase)
    {
        m_s.log(QStringLiteral("AddTree ") + folder +
                (includeBase ? QStringLiteral(" True") : QStringLiteral(" False")));
        FakeDrive* drive = m_s.drive(m_recorderId);
        for (int i = 1; i <= 3; ++i) {
            // The counts are set before the event so that a handler reading DirectoryCount and
            // FileCount sees the current step.
            m_dirs = i;
            m_files = i * 5;
            raiseUpdate(folder, i, 3);
        }
        // Thrown after the three events, so the counts stay at 3 and 15 on failure.
        if (drive && drive->addTreeError)
            throw NumberedError(*drive->addTreeError, QStringLiteral("FileSystemImage"));
    }

private:
    FakeBurningService& m_s;
    FakeRoot m_root;
    QString m_volume;
    QString m_recorderId;
    int32_t m_free = 0;
    int32_t m_dirs = 0;
    int32_t m_files = 0;
};

// The leave-out filter is not consulted, so a test cannot observe it through this fake.
void FakeRoot::AddTree(const QString& folder, bool includeBase, const LeaveOut&)
{
    m_image.addTree(folder, includeBase);
}

} // namespace

// Returns a pointer into the drives list, or null when nothing matches; with duplicate identifiers
// the first wins. Adding or removing drives can invalidate the pointer, so it should not be kept.
FakeDrive* FakeBurningService::drive(const QString& id)
{
    for (auto& d : drives)
        if (d.id == id)
            return &d;
    return nullptr;
}

// Matches by case-sensitive prefix, so "ChooseImageDefaults" also counts the
// ChooseImageDefaultsForMediaType calls; a space after the name keeps them apart.
int FakeBurningService::count(const QString& prefix) const
{
    int n = 0;
    for (const auto& c : calls)
        n += c.startsWith(prefix) ? 1 : 0;
    return n;
}

// The objects made here and below hold a plain reference to this service, so it must outlive them.
std::shared_ptr<DiscMaster> FakeBurningService::CreateDiscMaster()
{
    return std::make_shared<FakeMaster>(*this);
}
std::shared_ptr<DiscRecorder> FakeBurningService::CreateDiscRecorder()
{
    return std::make_shared<FakeRecorder>(*this);
}
std::shared_ptr<DataWriter> FakeBurningService::CreateDataWriter()
{
    return std::make_shared<FakeWriter>(*this);
}
std::shared_ptr<FileSystemImage> FakeBurningService::CreateFileSystemImage()
{
    return std::make_shared<FakeImage>(*this);
}

} // namespace burning
