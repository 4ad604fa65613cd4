#pragma once
// The scripted disc-burning service for tests: drives described by plain values,
// every call recorded in order (for example "EjectMedia /dev/sr0").
#include "platform/burning/DiscBurning.h"

#include <QMap>
#include <optional>

namespace burning {

struct FakeDrive {
    QString id; // unique identifier (address)
    QString vendor = QStringLiteral("FAKE");
    QString product = QStringLiteral("WRITER");
    QStringList volumePaths;
    std::optional<int32_t> initError; // InitializeDiscRecorder fails with this code
    bool canLoadMedia = true;
    bool recorderSupported = true;
    std::vector<int32_t> profiles{0x1B, 0x1A, 0x11, 0x13, 0x14, 0x09, 0x0A};
    std::optional<int32_t> blankError; // MediaPhysicallyBlank fails with this code
    bool blank = true;
    bool overwritable = false; // a rewritable disc: one that holds data can be written over
    std::optional<int32_t> protectError;
    int32_t writeProtect = 0;
    bool mediaSupported = true;
    std::optional<int32_t> mediaTypeError;
    int32_t mediaType = 6;
    int32_t freeSectors = 2295104;
    std::optional<int32_t> writeError;   // Write fails with this code (after its events)
    std::optional<int32_t> addTreeError; // AddTree fails with this code
};

class FakeBurningService : public BurningService {
public:
    bool available = true;
    bool supportedEnvironment = true;
    QList<FakeDrive> drives;
    QStringList calls;

    FakeDrive* drive(const QString& id);
    void log(const QString& call) { calls << call; }
    // How many recorded calls start with the text.
    int count(const QString& prefix) const;

    bool isAvailable() override { return available; }
    std::shared_ptr<DiscMaster> CreateDiscMaster() override;
    std::shared_ptr<DiscRecorder> CreateDiscRecorder() override;
    std::shared_ptr<DataWriter> CreateDataWriter() override;
    std::shared_ptr<FileSystemImage> CreateFileSystemImage() override;
};

// Installs a fake service for the lifetime of the object.
class ScopedFakeBurning {
public:
    ScopedFakeBurning() { SetService(&fake); }
    ~ScopedFakeBurning() { SetService(nullptr); }
    FakeBurningService fake;
};

} // namespace burning
