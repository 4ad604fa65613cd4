#pragma once
// The disc-burning service on libburn and libisofs.
//
// Drives are grabbed lazily, one grab per address shared by every recorder object
// of that address; outside exclusive access a grab is let go when the thread next
// returns to its event loop, so an idle program holds no drive. A termination
// request (SIGINT, SIGTERM, SIGHUP) during a write cancels it, waits until the
// drive is idle and releases every grab; TerminationRequested() then answers True.
#include "platform/burning/DiscBurning.h"

namespace burning {

// A libburn "stdio:" pseudo-drive (a regular file, a device, a FIFO), for tests. A FIFO
// that nothing reads is refused (E_DRIVE_NOT_READY) when it is opened and when it is written.
struct PseudoDrive {
    QString address;         // "stdio:/path"
    int64_t capacitySectors; // its capacity in 2048-byte sectors
};

class LibburnService : public BurningService {
public:
    // The pseudo-drives are listed after the drives the scan finds.
    explicit LibburnService(std::vector<PseudoDrive> pseudoDrives = {});
    ~LibburnService() override;
    bool isAvailable() override;
    std::shared_ptr<DiscMaster> CreateDiscMaster() override;
    std::shared_ptr<DiscRecorder> CreateDiscRecorder() override;
    std::shared_ptr<DataWriter> CreateDataWriter() override;
    std::shared_ptr<FileSystemImage> CreateFileSystemImage() override;

    // Lets go of every grab that no exclusive access holds (what the event loop does).
    static void ReleaseIdleGrabs();
    // Lets go of every grab (at exit, after errors).
    static void ReleaseAllGrabs();
    // How many drives are grabbed now.
    static int GrabCount();

private:
    std::vector<PseudoDrive> m_pseudo;
};

// True once a termination request arrived during a write.
bool TerminationRequested();
// The signal that asked for it (0 when none).
int TerminationSignal();

} // namespace burning
