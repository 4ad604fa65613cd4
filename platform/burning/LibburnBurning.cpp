/*
 * Burns folders to optical discs and to file or pipe targets through libburn, from ISO images
 * built with libisofs. Drives are grabbed by address in a shared registry that the recorder and
 * the writer go through; a grab without an exclusive hold is let go on the next pass of the event
 * loop. An image collects folders into a libisofs tree and hands out a stream around a burn
 * source, which the writer takes over and burns while it polls the drive. The libraries have to
 * start before any drive or image is touched, a recorder needs its drive set before the writer can
 * use it, and each stream can be burned once. Tests and front ends can replace the service and the
 * mount list through the setters at the end.
 */
#include "platform/burning/LibburnBurning.h"

#include "platform/core/NumberedError.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStorageInfo>
#include <QThread>
#include <QTimer>

#include <stdint.h>
// clang-format off
#include <libisofs/libisofs.h>
#include <libburn/libburn.h>
// clang-format on

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// libburn declares itself in namespace burn for C++; libisofs' burn_source is the same C struct.
using namespace burn;
using BurnSource = burn::burn_source;

namespace burning {

namespace {

const QString kSource = QStringLiteral("DiscBurning");

// The disc libraries keep only their warnings and errors for us (the rest, their
// debugging and progress notes, is dropped where it is made) and print nothing
// themselves.
const char* const kQueued = "WARNING";

// A warning or an error the disc libraries queued, in the session's log, named by its
// severity: a mishap (libisofs' error that did not stop the image, such as a file it
// could not read and filled with zeros) is told from an error that stopped the work.
void LogLibraryMessage(const char* severity, const char* text)
{
    const QString label = qstrcmp(severity, "WARNING") == 0  ? QStringLiteral("Disc writing: warning:")
                          : qstrcmp(severity, "MISHAP") == 0 ? QStringLiteral("Disc writing: mishap:")
                                                             : QStringLiteral("Disc writing: error:");
    qWarning().noquote() << label << QString::fromLocal8Bit(text).trimmed();
}

// Hands the disc libraries' queued messages to the log. An image source that is closed
// before its end reports that its writing was cancelled: that is how the size of an
// image is measured, and a cancelled burn says so in its own error. (libisofs queues
// its messages under the short code of the error, not the error's own value.)
void DrainMessages()
{
    char text[BURN_MSGS_MESSAGE_LEN];
    char severity[80];
    int code = 0, os = 0;
    while (burn_msgs_obtain(const_cast<char*>(kQueued), &code, text, &os, severity) > 0)
        LogLibraryMessage(severity, text);
    static const int cancelled = iso_error_get_code(static_cast<int>(ISO_IMAGE_WRITE_CANCELED));
    int imgid = 0;
    char isoSeverity[80];
    while (iso_obtain_msgs(const_cast<char*>(kQueued), &code, &imgid, text, isoSeverity) > 0)
        if (code != cancelled)
            LogLibraryMessage(isoSeverity, text);
}

bool Initialize()
{
    // The static runs the start-up once per process, also when several threads arrive together. A
    // failure is remembered as well: later calls return false without trying again.
    static const bool ok = [] {
        if (!burn_initialize())
            return false;
        burn_msgs_set_severities(const_cast<char*>(kQueued), const_cast<char*>("NEVER"), const_cast<char*>(""));
        // A file target is opened to learn whether it may be written (bit 1): without that
        // test a read-only image file passes for writable media.
        burn_allow_drive_role_4(1 | 2);
        if (iso_init() < 0)
            return false;
        // The names the image is given (Qt's file names, the volume name) are UTF-8 whatever
        // the locale: libisofs would otherwise read them in the locale's character set, and
        // under C or POSIX turn every letter beyond ASCII of the Joliet tree into "_".
        if (iso_set_local_charset(const_cast<char*>("UTF-8"), 0) <= 0)
            return false;
        iso_set_msgs_severities(const_cast<char*>(kQueued), const_cast<char*>("NEVER"), const_cast<char*>(""));
        return true;
    }();
    return ok;
}

void RequireLibraries()
{
    if (!Initialize())
        throw NumberedError(E_FAIL, kSource, QStringLiteral("The disc-burning libraries could not be initialised."));
}

// A pseudo-drive that is a pipe: libburn's open for writing waits until something
// reads it, without end when nothing does. The pipe is opened here without waiting:
// nothing reading it refuses the drive at once; otherwise the descriptor returned
// (-1 for any other address) keeps the pipe's writing end open until libburn has
// opened its own, so that the reader never sees the end of the data in between.
int OpenReadPipe(const QString& address)
{
    if (!address.startsWith(QStringLiteral("stdio:")))
        return -1;
    // The prefix is six characters long, so "stdio:/tmp/out" gives the path "/tmp/out".
    const QByteArray path = QFile::encodeName(address.mid(6));
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISFIFO(st.st_mode))
        return -1;
    // POSIX makes a write-only, non-blocking open of a pipe fail when no process has it open for
    // reading; that failure is the test for a reader.
    const int fd = ::open(path.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw NumberedError(E_DRIVE_NOT_READY, kSource,
                            QStringLiteral("Nothing reads the pipe ") + QFile::decodeName(path) + QLatin1Char('.'));
    return fd;
}

// Closes the descriptor when its scope ends, by return or by exception. The value -1 stands for
// "no pipe" and is left alone.
struct PipeEnd {
    int fd;
    ~PipeEnd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// The grabs, one per address.
struct Grab {
    // Owned by the registry from burn_drive_scan_and_grab until release() frees it.
    burn_drive_info* info = nullptr;
    // A count, not a flag, because holds nest: a recorder's hold makes 1, Write raises it to 2 and
    // drops it back to 1, so the drive stays grabbed after the burn. At 0 releaseIdle may let the
    // drive go.
    int exclusive = 0;
};

// Keeps the libburn grabs and decides how long they last. A drive is grabbed when first asked for,
// shared by the calls that follow, and released from the event loop once nobody holds it
// exclusively.
class Grabs {
public:
    static Grabs& instance()
    {
        static Grabs g;
        return g;
    }

    // Returns the existing grab or makes one. The pointer is good only until the grab is released,
    // and running the event loop may do that, so a caller that processes events while using the
    // drive must take an exclusive hold first.
    burn_drive* drive(const QString& address)
    {
        auto it = m_grabs.find(address);
        if (it == m_grabs.end()) {
            RequireLibraries();
            const PipeEnd pipe{OpenReadPipe(address)};
            burn_drive_info* info = nullptr;
            QByteArray adr = address.toLocal8Bit();
            const int rc = burn_drive_scan_and_grab(&info, adr.data(), 0);
            // Saved at once, because draining the message queues can overwrite errno before it is
            // examined.
            const int err = errno;
            DrainMessages();
            if (rc <= 0 || !info) {
                // A drive that was not found or is busy elsewhere is reported as not ready; other
                // failures become a general error.
                if (rc == 0 || err == EBUSY || err == EAGAIN)
                    throw NumberedError(E_DRIVE_NOT_READY, kSource);
                throw NumberedError(E_FAIL, kSource);
            }
            it = m_grabs.emplace(address, Grab{info, 0}).first;
        }
        scheduleRelease();
        return it->second.info->drive;
    }

    // drive() either leaves an entry in the map or throws, so the lookup after it cannot create an
    // empty entry with a null info.
    burn_drive_info* info(const QString& address)
    {
        drive(address);
        return m_grabs[address].info;
    }

    // Adds or removes one hold. The count never falls below 0, and removing the last hold does not
    // release the drive here: it becomes idle and goes with the next scheduled release.
    void setExclusive(const QString& address, bool on)
    {
        if (!on && m_grabs.find(address) == m_grabs.end())
            return; // let go already: nothing to release, nothing to grab again
        drive(address);
        Grab& g = m_grabs[address];
        g.exclusive = on ? g.exclusive + 1 : std::max(0, g.exclusive - 1);
        scheduleRelease();
    }

    // Ends a grab whatever its exclusive count; sparing held drives is up to the caller, as
    // releaseIdle does. Ejecting needs a grabbed drive, so one that is not grabbed is grabbed
    // first, while a plain release of it does nothing. The drive is released before its info is
    // freed, since the drive pointer comes from that info.
    void release(const QString& address, bool eject)
    {
        auto it = m_grabs.find(address);
        if (it == m_grabs.end()) {
            if (!eject)
                return;
            drive(address);
            it = m_grabs.find(address);
        }
        burn_drive_release(it->second.info->drive, eject ? 1 : 0);
        burn_drive_info_free(it->second.info);
        m_grabs.erase(it);
        DrainMessages();
    }

    void releaseIdle()
    {
        // Cleared before the work, so that a drive asked for later can schedule the next release.
        m_scheduled = false;
        // The addresses are collected first because release() erases from the map, which would
        // invalidate the iterator of a loop running over it.
        std::vector<QString> idle;
        for (const auto& [address, g] : m_grabs)
            if (g.exclusive == 0)
                idle.push_back(address);
        for (const auto& a : idle)
            release(a, false);
    }

    // Unlike releaseIdle this also takes drives that are held exclusively. Their holders may still
    // call setExclusive(false) later, which finds no entry and returns.
    void releaseAll()
    {
        std::vector<QString> all;
        for (const auto& [address, g] : m_grabs)
            all.push_back(address);
        for (const auto& a : all)
            release(a, false);
    }

    int count() const { return int(m_grabs.size()); }

    // The addresses of the real drives, scanned once per process.
    const QStringList& scanned()
    {
        // Set before the attempt, so there is a single attempt. If the libraries did not start or
        // a drive is already grabbed at that moment, the scan is skipped and the list stays empty.
        if (!m_scannedOnce) {
            m_scannedOnce = true;
            if (Initialize() && m_grabs.empty()) {
                burn_drive_info* list = nullptr;
                unsigned int n = 0;
                // burn_drive_scan returns 0 while the scan is still running, so it is called again
                // every millisecond until it reports an end.
                while (burn_drive_scan(&list, &n) == 0)
                    QThread::usleep(1000);
                for (unsigned int i = 0; i < n; ++i) {
                    char adr[BURN_DRIVE_ADR_LEN];
                    if (burn_drive_get_adr(&list[i], adr) > 0)
                        m_scanned << QString::fromLocal8Bit(adr);
                }
                // The scan leaves its drives claimed. Each is given back so that drive() can later
                // grab it by its address, and only then is the list itself freed.
                if (list) {
                    for (unsigned int i = 0; i < n; ++i)
                        burn_drive_info_forget(&list[i], 0);
                    burn_drive_info_free(list);
                }
                DrainMessages();
            }
        }
        return m_scanned;
    }

private:
    // Keeps at most one release pending. The zero timer fires when control returns to the event
    // loop, so a run of calls inside one handler shares a grab instead of opening the drive anew
    // each time. Without an application object nothing is scheduled, and grabs last until they are
    // released explicitly.
    void scheduleRelease()
    {
        if (m_scheduled || !QCoreApplication::instance())
            return;
        m_scheduled = true;
        QTimer::singleShot(0, QCoreApplication::instance(), [this] { releaseIdle(); });
    }

    std::map<QString, Grab> m_grabs;
    bool m_scheduled = false;
    bool m_scannedOnce = false;
    QStringList m_scanned;
};

// Returned by reference so that SetMountLister can replace the function. It yields pairs of device
// and mount point; the default asks Qt for the mounted volumes.
MountLister& Mounts()
{
    static MountLister lister = [] {
        std::vector<std::pair<QString, QString>> out;
        for (const QStorageInfo& v : QStorageInfo::mountedVolumes())
            out.emplace_back(QString::fromLocal8Bit(v.device()), v.rootPath());
        return out;
    };
    return lister;
}

// The pseudo-drives the service was made with (address -> capacity).
std::map<QString, int64_t>& PseudoCapacities()
{
    // Entries live as long as the service that added them. The recorder accepts an address found
    // here even if no scan reported it, and the writer takes the free space from here before
    // asking the drive.
    static std::map<QString, int64_t> m;
    return m;
}

// In libburn role 1 is a real drive, and the roles from 2 upwards are files, pipes and the like
// addressed as drives.
bool IsPseudo(burn_drive* d)
{
    return burn_drive_get_drive_role(d) >= 2;
}

// Gives 0 when the profile cannot be read. The profile tests below answer false for 0 and the
// media type becomes 0, so callers need no separate error case.
int CurrentProfile(burn_drive* d)
{
    int pno = 0;
    char name[80];
    if (burn_disc_get_profile(d, &pno, name) <= 0)
        return 0;
    return pno;
}

// Used for listing what a drive can write. It is wider than the next set, which decides whether
// this writer accepts a drive or a disc: 0x16, 0x2A and 0x42 appear here only.
bool IsWritableProfile(int p)
{
    static const std::set<int> writable{0x09, 0x0A, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16,
                                        0x1A, 0x1B, 0x2A, 0x2B, 0x41, 0x42, 0x43};
    return writable.count(p) > 0;
}

bool IsWrittenByLibburn(int p)
{
    static const std::set<int> written{0x09, 0x0A, 0x11, 0x12, 0x13, 0x14, 0x15, 0x1A, 0x1B, 0x2B, 0x41, 0x43};
    return written.count(p) > 0;
}

// Tells apart profiles that share a media type: 0x13 and 0x14 both map to type 10, but only 0x13
// counts as overwritable.
bool IsOverwritableProfile(int p)
{
    return p == 0x12 || p == 0x13 || p == 0x1A || p == 0x2A || p == 0x43;
}

// Translates a drive's profile into the media type numbers callers expect. Several profiles can
// fall together, as 0x41 and 0x42 both give 18, and an unknown or unreadable profile gives 0.
int32_t MediaTypeOfProfile(int p)
{
    switch (p) {
    case 0x08: return 1;
    case 0x09: return 2;
    case 0x0A: return 3;
    case 0x10: return 4;
    case 0x12: return 5;
    case 0x1B: return 6;
    case 0x1A: return 7;
    case 0x2B: return 8;
    case 0x11: return 9;
    case 0x13:
    case 0x14: return 10;
    case 0x15:
    case 0x16: return 11;
    case 0x2A: return 13;
    case 0x50: return 14;
    case 0x51: return 15;
    case 0x52: return 16;
    case 0x40: return 17;
    case 0x41:
    case 0x42: return 18;
    case 0x43: return 19;
    case 0xFFFF: return 12;
    default: return 0;
    }
}

// A rewritable disc or a file target in place of a drive: written over where it stands.
bool IsRewrittenInPlace(burn_drive* d)
{
    const int role = burn_drive_get_drive_role(d);
    return role == 2 || (role == 1 && IsOverwritableProfile(CurrentProfile(d)));
}

// Whether the start of such a disc holds anything: its system area and the first volume
// descriptor, where a file system begins. The drive calls these discs blank either way.
bool HoldsData(burn_drive* d)
{
    // ISO 9660 keeps sectors 0 to 15 as the system area and starts its volume descriptors at
    // sector 16, so 17 sectors of 2048 bytes, 34816 in all, cover both.
    static constexpr off_t kProbe = 17 * 2048;
    std::vector<char> data(kProbe);
    off_t count = 0;
    // A failed read keeps what it read before the failure (none on an unwritten disc).
    burn_read_data(d, 0, data.data(), kProbe, &count, 2 | 4);
    // Keeps the range examined below inside the buffer. With nothing read the range is empty and
    // the answer is that there is no data.
    count = std::min(std::max<off_t>(count, 0), kProbe);
    DrainMessages();
    return std::any_of(data.begin(), data.begin() + count, [](char c) { return c != 0; });
}

// The disc status, waiting a bounded time while the drive becomes ready.
burn_disc_status DiscStatus(burn_drive* d)
{
    // Asks every 100 ms for up to five seconds and blocks the calling thread meanwhile. The status
    // can still be unready on return, so callers must deal with that value.
    QDeadlineTimer deadline(5000);
    burn_disc_status s = burn_disc_get_status(d);
    while (s == BURN_DISC_UNREADY && !deadline.hasExpired()) {
        QThread::msleep(100);
        s = burn_disc_get_status(d);
    }
    return s;
}

// Termination requests during a write.
std::atomic<int> g_signal{0};

// Only stores the number, because little else is allowed inside a signal handler; the loop in
// Write reads it and cancels the burn. The number stays stored afterwards, so TerminationSignal
// can still report it.
extern "C" void OnTerminationSignal(int sig)
{
    g_signal.store(sig);
}

// Routes the three termination signals to the handler above for the length of a burn and puts the
// previous handlers back on every way out of the scope, exceptions included.
class SignalGuard {
public:
    SignalGuard()
    {
        struct sigaction sa {};
        sa.sa_handler = OnTerminationSignal;
        sigemptyset(&sa.sa_mask);
        for (int i = 0; i < 3; ++i)
            sigaction(kSignals[i], &sa, &m_old[i]);
    }
    ~SignalGuard()
    {
        for (int i = 0; i < 3; ++i)
            sigaction(kSignals[i], &m_old[i], nullptr);
    }

private:
    static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_old[3];
};

class LibburnMaster : public DiscMaster {
public:
    explicit LibburnMaster(std::vector<PseudoDrive> pseudo) : m_pseudo(std::move(pseudo)) {}
    bool IsSupportedEnvironment() override
    {
        // Qt lists device nodes only under the System filter. Having no such node counts as
        // supported; the answer is false only when nodes exist and none of them can be opened.
        const QStringList nodes = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("sr*")}, QDir::System);
        if (nodes.isEmpty())
            return true;
        for (const QString& n : nodes) {
            // O_NONBLOCK lets the node of an optical drive be opened without a disc in it, so the
            // test is about access and not about media.
            const int fd = ::open(QFile::encodeName(QStringLiteral("/dev/") + n).constData(), O_RDONLY | O_NONBLOCK);
            if (fd >= 0) {
                ::close(fd);
                return true;
            }
        }
        return false;
    }
    QStringList Items() override
    {
        QStringList ids = Grabs::instance().scanned();
        for (const auto& p : m_pseudo)
            ids << p.address;
        return ids;
    }

private:
    std::vector<PseudoDrive> m_pseudo;
};

class LibburnRecorder : public DiscRecorder {
public:
    // Accepts only an address from the scan or from the registered pseudo-drives. The drive is
    // grabbed right away, so one that cannot be used fails here, and the id is stored last: after
    // a failure the recorder keeps its earlier drive.
    void InitializeDiscRecorder(const QString& id) override
    {
        RequireLibraries();
        if (!Grabs::instance().scanned().contains(id) && !PseudoCapacities().count(id))
            throw NumberedError(E_INVALIDARG, kSource, QStringLiteral("Unknown drive ") + id);
        Grabs::instance().drive(id);
        m_id = id;
    }
    QString ActiveDiscRecorder() const override { return m_id; }
    // Looks the drive up on each call instead of keeping the pointer, since an idle release
    // between two calls may have ended the grab.
    burn_drive* d() const
    {
        if (m_id.isEmpty())
            throw NumberedError(E_RECORDER_NOT_SET, kSource);
        return Grabs::instance().drive(m_id);
    }
    // Both sides are compared as canonical paths, so a link such as /dev/cdrom matches a mount
    // listed under /dev/sr0. A device that does not exist has an empty canonical path and is kept
    // from matching other missing ones.
    QStringList VolumePathNames() override
    {
        QString device = m_id;
        if (device.startsWith(QStringLiteral("stdio:")))
            device = device.mid(6);
        const QString canonical = QFileInfo(device).canonicalFilePath();
        QStringList roots;
        for (const auto& [dev, root] : Mounts()()) {
            if (!canonical.isEmpty() && QFileInfo(dev).canonicalFilePath() == canonical)
                roots << root;
        }
        return roots;
    }
    QString VendorId() override
    {
        d();
        return QString::fromLatin1(Grabs::instance().info(m_id)->vendor).trimmed();
    }
    QString ProductId() override
    {
        d();
        return QString::fromLatin1(Grabs::instance().info(m_id)->product).trimmed();
    }
    bool DeviceCanLoadMedia() override { return burn_drive_get_drive_role(d()) == 1; }
    std::vector<int32_t> SupportedProfiles() override
    {
        int n = 0;
        int profiles[64];
        char current[64];
        std::vector<int32_t> out;
        if (burn_drive_get_drive_role(d()) != 1)
            return out;
        burn_drive_get_all_profiles(d(), &n, profiles, current);
        for (int i = 0; i < n; ++i)
            if (IsWritableProfile(profiles[i]))
                out.push_back(profiles[i]);
        return out;
    }
    void DisableMcn() override {}
    void EnableMcn() override {}
    void AcquireExclusiveAccess(bool, const QString&) override
    {
        d();
        Grabs::instance().setExclusive(m_id, true);
    }
    void ReleaseExclusiveAccess() override
    {
        if (!m_id.isEmpty())
            Grabs::instance().setExclusive(m_id, false);
    }
    // release() grabs the drive itself if need be, so only the id is checked here. Ejecting ends
    // the grab even while exclusive access is held.
    void EjectMedia() override
    {
        if (m_id.isEmpty())
            throw NumberedError(E_RECORDER_NOT_SET, kSource);
        Grabs::instance().release(m_id, true);
    }

private:
    QString m_id;
};

// Owns one reference to a burn source until take() passes it on, and one to the libisofs image, so
// the stream stays usable after the image object that made it is gone.
class LibburnStream : public FsiStream {
public:
    LibburnStream(BurnSource* src, IsoImage* image) : m_src(src), m_image(image)
    {
        if (m_image)
            iso_image_ref(m_image);
    }
    ~LibburnStream() override
    {
        if (m_src) {
            // An untaken source still has libisofs producing the image behind it; cancel ends that
            // before the reference is dropped.
            m_src->cancel(m_src);
            burn_source_free(m_src);
        }
        if (m_image)
            iso_image_unref(m_image);
    }
    // Whole blocks of 2048 bytes: a source of 4194304 bytes gives 2048. Once the source is taken
    // the answer is 0, so the size has to be read before take().
    int64_t SizeInBlocks() const override { return m_src ? int64_t(m_src->get_size(m_src) / 2048) : 0; }
    // Hands the source to a track (which then owns the stream's reference).
    BurnSource* take()
    {
        // Clearing the member marks the stream as used and keeps the destructor from cancelling a
        // source that now belongs to a burn.
        BurnSource* s = m_src;
        m_src = nullptr;
        return s;
    }
    bool used() const { return m_src == nullptr; }

private:
    BurnSource* m_src;
    IsoImage* m_image;
};

class LibburnWriter : public DataWriter {
public:
    bool IsRecorderSupported(DiscRecorder& r) override
    {
        burn_drive* drive = Grabs::instance().drive(r.ActiveDiscRecorder());
        if (IsPseudo(drive))
            return true;
        int n = 0;
        int profiles[64];
        char current[64];
        burn_drive_get_all_profiles(drive, &n, profiles, current);
        for (int i = 0; i < n; ++i)
            if (IsWrittenByLibburn(profiles[i]))
                return true;
        return false;
    }
    void setRecorder(std::shared_ptr<DiscRecorder> r) override { m_recorder = std::move(r); }
    std::shared_ptr<DiscRecorder> Recorder() const override { return m_recorder; }
    void setClientName(const QString& n) override { m_client = n; }
    QString ClientName() const override { return m_client; }
    burn_drive* d() const
    {
        if (!m_recorder || m_recorder->ActiveDiscRecorder().isEmpty())
            throw NumberedError(E_RECORDER_NOT_SET, kSource);
        return Grabs::instance().drive(m_recorder->ActiveDiscRecorder());
    }
    bool IsCurrentMediaSupported(DiscRecorder& r) override
    {
        burn_drive* drive = Grabs::instance().drive(r.ActiveDiscRecorder());
        const burn_disc_status s = DiscStatus(drive);
        if (s == BURN_DISC_UNSUITABLE || s == BURN_DISC_EMPTY)
            return false;
        // Role 4 is a file target that can only be read, so it is turned down although its status
        // may look fine.
        if (IsPseudo(drive))
            return burn_drive_get_drive_role(drive) != 4;
        return IsWrittenByLibburn(CurrentProfile(drive));
    }
    bool MediaPhysicallyBlank() override
    {
        burn_drive* drive = d();
        const burn_disc_status s = DiscStatus(drive);
        switch (s) {
        // For discs and files rewritten in place a blank status says nothing about their content,
        // so the first sectors are read to decide. Write-once media are believed as reported.
        case BURN_DISC_BLANK: return !IsRewrittenInPlace(drive) || !HoldsData(drive);
        case BURN_DISC_EMPTY: throw NumberedError(E_MEDIA_NOT_PRESENT, kSource);
        case BURN_DISC_UNREADY: throw NumberedError(E_MEDIA_BECOMING_READY, kSource);
        case BURN_DISC_APPENDABLE:
        case BURN_DISC_FULL: return IsPseudo(drive) || IsOverwritableProfile(CurrentProfile(drive));
        default: throw NumberedError(E_MEDIA_UNSUPPORTED, kSource);
        }
    }
    bool MediaOverwritable() override { return IsRewrittenInPlace(d()); }
    int32_t WriteProtectStatus() override
    {
        return burn_drive_get_drive_role(d()) == 4 ? WriteProtectReadOnlyMedia : 0;
    }
    int32_t CurrentPhysicalMediaType() override
    {
        burn_drive* drive = d();
        if (IsPseudo(drive))
            return 12;
        return MediaTypeOfProfile(CurrentProfile(drive));
    }
    int32_t FreeSectorsOnMedia() override
    {
        burn_drive* drive = d();
        auto it = PseudoCapacities().find(m_recorder->ActiveDiscRecorder());
        // Large targets do not fit the 32-bit result: 8 TiB is 4294967296 sectors and is reported
        // as 2147483647.
        if (it != PseudoCapacities().end())
            return int32_t(std::min<int64_t>(it->second, INT32_MAX));
        return int32_t(std::min<int64_t>(burn_disc_available_space(drive, nullptr) / 2048, INT32_MAX));
    }
    void Write(FsiStream& stream) override;

private:
    std::shared_ptr<DiscRecorder> m_recorder;
    QString m_client;
};

// Checks the stream, holds the drive, builds a disc of one session and one data track around the
// image, and starts the burn. It then polls until the drive is idle and returns only after a burn
// libburn calls good; refusal, cancellation and failure all throw.
void LibburnWriter::Write(FsiStream& imageStream)
{
    auto* stream = dynamic_cast<LibburnStream*>(&imageStream);
    if (!stream || stream->used())
        throw NumberedError(E_WRITE_FAILED, kSource, QStringLiteral("No image to write."));
    burn_drive* drive = d();
    const QString address = m_recorder->ActiveDiscRecorder();
    // The reader of a pipe is checked again, since it may have gone after the drive was grabbed,
    // and the writing end stays open until Write returns.
    const PipeEnd pipe{OpenReadPipe(address)};
    // The loop below processes events, which would run the pending idle release and take the drive
    // away in the middle of the burn; the hold prevents that, and Unhold drops it on every way
    // out.
    Grabs::instance().setExclusive(address, true);
    struct Unhold {
        QString a;
        ~Unhold() { Grabs::instance().setExclusive(a, false); }
    } unhold{address};

    WriteProgress p;
    // Read before take(), after which the stream reports 0 blocks.
    p.SectorCount = int32_t(stream->SizeInBlocks());
    raiseUpdate(p);

    BurnSource* src = stream->take();
    burn_disc* disc = burn_disc_create();
    burn_session* session = burn_session_create();
    burn_track* track = burn_track_create();
    burn_disc_add_session(disc, session, BURN_POS_END);
    burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
    burn_track_set_source(track, src);
    // The track holds its own reference from burn_track_set_source on, so this one is given up and
    // the source goes away with the track.
    burn_source_free(src);
    burn_session_add_track(session, track, BURN_POS_END);
    burn_write_opts* opts = burn_write_opts_new(drive);
    burn_write_opts_set_perform_opc(opts, 0);
    burn_write_opts_set_multi(opts, 0);
    char reasons[BURN_REASONS_LEN];
    // Lets libburn choose the write type for this disc and medium. When nothing fits it returns
    // BURN_WRITE_NONE and explains why in the text that ends up in the error.
    const burn_write_types wt = burn_write_opts_auto_write_type(opts, disc, reasons, 0);
    // Run once, either before the refusal below or after the drive has gone idle. It must not run
    // during the burn, which still reads the disc and its track.
    auto cleanup = [&] {
        burn_write_opts_free(opts);
        burn_track_free(track);
        burn_session_free(session);
        burn_disc_free(disc);
        DrainMessages();
    };
    if (wt == BURN_WRITE_NONE) {
        cleanup();
        throw NumberedError(E_WRITE_FAILED, kSource, QString::fromLocal8Bit(reasons));
    }

    SignalGuard guard;
    // Returns while the burn goes on in libburn's own thread, hence the polling loop.
    burn_disc_write(opts, disc);
    QElapsedTimer elapsed;
    elapsed.start();
    bool cancelled = false;
    burn_progress progress{};
    int start = -1;
    for (;;) {
        const burn_drive_status st = burn_drive_get_status(drive, &progress);
        // An idle status within the first millisecond after the start is not taken as the end of
        // the burn.
        if (st == BURN_DRIVE_IDLE && elapsed.elapsed() > 0)
            break;
        // The cancel is sent once, and the loop then keeps waiting: the drive has to reach idle
        // before the burn objects may be freed.
        if (g_signal.load() && !cancelled) {
            burn_drive_cancel(drive);
            cancelled = true;
        }
        // Keeps the first positive start sector seen, so the base of the progress figures does not
        // move later.
        if (start < 0 && progress.start_sector > 0)
            start = progress.start_sector;
        switch (st) {
        case BURN_DRIVE_FORMATTING: p.CurrentAction = 1; break;
        case BURN_DRIVE_WRITING_LEADIN:
        case BURN_DRIVE_WRITING_PREGAP: p.CurrentAction = 2; break;
        case BURN_DRIVE_WRITING:
        case BURN_DRIVE_WRITING_SYNC: p.CurrentAction = 4; break;
        case BURN_DRIVE_WRITING_LEADOUT:
        case BURN_DRIVE_CLOSING_TRACK:
        case BURN_DRIVE_CLOSING_SESSION: p.CurrentAction = 5; break;
        default: p.CurrentAction = 0; break;
        }
        p.StartLba = std::max(0, start);
        p.LastWrittenLba = p.StartLba + std::max(0, progress.sector);
        // With 250 of 1000 sectors written after 30 seconds the share is 0.25, the total 120
        // seconds and the remainder 90. Up to a share of one hundredth both times are 0, because
        // so small a sample would give wild estimates.
        const double share = p.SectorCount > 0 ? double(progress.sector) / p.SectorCount : 0.0;
        const double secs = elapsed.elapsed() / 1000.0;
        p.TotalTime = share > 0.01 ? int32_t(secs / share) : 0;
        p.RemainingTime = std::max(0, p.TotalTime - int32_t(secs));
        if (!cancelled)
            raiseUpdate(p);
        DrainMessages();
        // Keeps timers and windows alive during the burn; without an application object the loop
        // just sleeps between polls.
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(100);
    }
    const bool well = burn_drive_wrote_well(drive) > 0;
    cleanup();
    if (cancelled) {
        // Cancelling comes only from a termination signal, so every drive is let go, held ones
        // too. Unhold then finds no entry and does not grab the drive again.
        Grabs::instance().releaseAll();
        throw NumberedError(E_WRITE_FAILED, kSource, QStringLiteral("The write was cancelled."));
    }
    if (!well)
        throw NumberedError(E_WRITE_FAILED, kSource);
    p.CurrentAction = 6;
    p.LastWrittenLba = p.StartLba + p.SectorCount;
    p.RemainingTime = 0;
    raiseUpdate(p);
}

class LibisofsImage;

class LibisofsRoot : public FsiDirectoryItem {
public:
    explicit LibisofsRoot(LibisofsImage& image) : m_image(image) {}
    void AddTree(const QString& folder, bool includeBase, const LeaveOut& leaveOut) override;

private:
    LibisofsImage& m_image;
};

class LibisofsResult : public FileSystemImageResult {
public:
    explicit LibisofsResult(std::shared_ptr<LibburnStream> s) : m_stream(std::move(s)) {}
    std::shared_ptr<FsiStream> ImageStream() override { return m_stream; }

private:
    std::shared_ptr<LibburnStream> m_stream;
};

// The libisofs report callback receives no pointer of ours, so addTree leaves the image being
// filled here. It is per thread because the callback runs inside the call that adds the folder.
thread_local class LibisofsImage* t_adding = nullptr;

// Builds the image tree folder by folder and turns it into burn sources on demand, both to measure
// its size and to produce the stream that is burned.
class LibisofsImage : public FileSystemImage {
public:
    LibisofsImage() : m_root(*this)
    {
        RequireLibraries();
        if (iso_image_new("CDROM", &m_image) < 0)
            throw NumberedError(E_FAIL, kSource);
        // Links are stored as links rather than followed, and hidden entries are included, in line
        // with the name check in addTree, which also visits hidden files.
        iso_tree_set_follow_symlinks(m_image, 0);
        iso_tree_set_ignore_hidden(m_image, 0);
        // Pipes, sockets and devices stay off the disc: only files, folders and links go.
        iso_tree_set_ignore_special(m_image, 1 | 2 | 4 | 8);
    }
    ~LibisofsImage() override { iso_image_unref(m_image); }
    FsiDirectoryItem& Root() override { return m_root; }
    void ChooseImageDefaultsForMediaType(int32_t) override {}
    void ChooseImageDefaults(DiscRecorder&) override {}
    void setVolumeName(const QString& name) override
    {
        m_volume = name;
        iso_image_set_volume_id(m_image, name.toUtf8().constData());
    }
    QString VolumeName() const override { return m_volume; }
    void SetMaxMediaBlocksFromDevice(DiscRecorder& r) override
    {
        auto writer = LibburnWriter();
        // The recorder belongs to the caller, so the shared pointer gets a deleter that does
        // nothing. The writer that holds it is gone before this method returns.
        std::shared_ptr<DiscRecorder> shared(&r, [](DiscRecorder*) {});
        writer.setRecorder(shared);
        m_free = writer.FreeSectorsOnMedia();
    }
    // With 0 or a negative number addTree skips its size check.
    void setFreeMediaBlocks(int32_t b) override { m_free = b; }
    int32_t FreeMediaBlocks() const override { return m_free; }
    int32_t DirectoryCount() const override { return m_dirs; }
    int32_t FileCount() const override { return m_files; }

    // A burn source over the image as it stands.
    BurnSource* createSource()
    {
        IsoWriteOpts* opts = nullptr;
        if (iso_write_opts_new(&opts, 0) < 0)
            throw NumberedError(E_FAIL, kSource);
        // Level 3 lets a file span several extents, which files of 4 GiB and more need.
        iso_write_opts_set_iso_level(opts, 3);
        iso_write_opts_set_rockridge(opts, 1);
        iso_write_opts_set_joliet(opts, 1);
        iso_write_opts_set_joliet_longer_paths(opts, 1);
        iso_write_opts_set_joliet_long_names(opts, 1);
        iso_write_opts_set_joliet_utf16(opts, 1);
        // ISO 9660 limits the depth of directories; deeper ones are relocated, and Rock Ridge
        // records where they belong.
        iso_write_opts_set_allow_deep_paths(opts, 0);
        iso_write_opts_set_rr_reloc(opts, nullptr, 0);
        iso_write_opts_set_always_gmt(opts, 1);
        // Rock Ridge holds the names as they are, in UTF-8, as every reader takes them.
        iso_write_opts_set_output_charset(opts, "UTF-8");
        ::burn_source* raw = nullptr;
        const int rc = iso_image_create_burn_source(m_image, opts, &raw);
        auto* src = reinterpret_cast<BurnSource*>(raw);
        iso_write_opts_free(opts);
        DrainMessages();
        if (rc < 0 || !src)
            throw NumberedError(E_IMAGE_ADD_FAILED, kSource);
        return src;
    }

    // Checks the names, adds the folder with the callback in place, then measures the image
    // against the free space. The name check comes first, so a refused name leaves the tree as it
    // was.
    void addTree(const QString& folder, bool includeBase, const FsiDirectoryItem::LeaveOut& leaveOut)
    {
        // A leaf name Joliet cannot hold is refused, never shortened.
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            const QFileInfo& entry = it.fileInfo();
            const bool goesOn = entry.isDir() || entry.isFile() || entry.isSymLink();
            // The length counts UTF-16 units, the form Joliet stores names in, and 103 is the most
            // its long names allow: a name of 104 units throws unless leaveOut drops it. Entries
            // that never reach the disc, such as pipes, are not checked.
            if (goesOn && it.fileName().size() > 103 && !(leaveOut && leaveOut(it.fileName())))
                throw NumberedError(E_NAME_TOO_LONG, kSource, QDir::toNativeSeparators(it.filePath()));
        }
        IsoDir* parent = iso_image_get_root(m_image);
        // Removes a trailing slash, so that "/data/photos/" yields the base name "photos" and not
        // an empty one.
        QString source = QDir::cleanPath(folder);
        if (includeBase) {
            IsoDir* dir = nullptr;
            if (iso_tree_add_new_dir(parent, QFileInfo(source).fileName().toUtf8().constData(), &dir) < 0)
                throw NumberedError(E_IMAGE_ADD_FAILED, kSource);
            parent = dir;
        }
        iso_tree_set_report_callback(m_image, &LibisofsImage::report);
        t_adding = this;
        // Points at the caller's argument, which is valid only for this call, so it is cleared
        // again as soon as the folder has been added.
        m_leaveOut = &leaveOut;
        m_sinceEvents = 0;
        const int rc = iso_tree_add_dir_rec(m_image, parent, QFile::encodeName(source).constData());
        t_adding = nullptr;
        m_leaveOut = nullptr;
        iso_tree_set_report_callback(m_image, nullptr);
        DrainMessages();
        if (rc < 0)
            throw NumberedError(E_IMAGE_ADD_FAILED, kSource,
                                QStringLiteral("The folder could not be added: ") + folder);
        // The exact size of the image against the free blocks.
        BurnSource* src = createSource();
        // The size is known only once libisofs has laid out the whole tree, so a source is made
        // just to ask for it and cancelled unread. This is why the check follows the adding.
        const off_t size = src->get_size(src);
        src->cancel(src);
        burn_source_free(src);
        // The widening comes before the multiplication: 2000000 blocks are 4096000000 bytes, more
        // than a 32-bit integer holds.
        if (m_free > 0 && size > off_t(m_free) * 2048)
            throw NumberedError(E_IMAGE_TOO_BIG, kSource);
    }

    std::shared_ptr<FileSystemImageResult> CreateResultImage() override
    {
        return std::make_shared<LibisofsResult>(std::make_shared<LibburnStream>(createSource(), m_image));
    }

private:
    // Called by libisofs for each entry before it is added: 1 keeps the entry, 0 leaves it out.
    // Entries left out are neither counted nor reported to the progress listeners.
    static int report(IsoImage*, IsoFileSource* src)
    {
        LibisofsImage* self = t_adding;
        if (!self)
            return 1;
        if (self->m_leaveOut && *self->m_leaveOut) {
            char* name = iso_file_source_get_name(src);
            const bool skip = name && (*self->m_leaveOut)(QFile::decodeName(name));
            // libisofs returns the name in allocated memory that the caller has to free; the path
            // below is handled the same way.
            free(name);
            if (skip)
                return 0;
        }
        struct stat st {};
        if (iso_file_source_stat(src, &st) >= 0) {
            if (S_ISDIR(st.st_mode))
                ++self->m_dirs;
            else
                ++self->m_files;
        }
        char* path = iso_file_source_get_path(src);
        const QString file = path ? QString::fromUtf8(path) : QString();
        free(path);
        self->raiseUpdate(file, 0, 0);
        // Events are processed at every sixteenth entry, enough to keep windows responsive without
        // slowing down large folders.
        if (++self->m_sinceEvents >= 16 && QCoreApplication::instance()) {
            self->m_sinceEvents = 0;
            QCoreApplication::processEvents();
        }
        return 1;
    }

    IsoImage* m_image = nullptr;
    LibisofsRoot m_root;
    const FsiDirectoryItem::LeaveOut* m_leaveOut = nullptr; // during addTree
    QString m_volume;
    int32_t m_free = 0;
    int32_t m_dirs = 0;
    int32_t m_files = 0;
    int m_sinceEvents = 0;
};

void LibisofsRoot::AddTree(const QString& folder, bool includeBase, const LeaveOut& leaveOut)
{
    m_image.addTree(folder, includeBase, leaveOut);
}

} // namespace

// Registers the capacities so that recorders and writers, which do not know the service, can find
// them by address. The disc libraries are not started here.
LibburnService::LibburnService(std::vector<PseudoDrive> pseudoDrives) : m_pseudo(std::move(pseudoDrives))
{
    for (const auto& p : m_pseudo)
        PseudoCapacities()[p.address] = p.capacitySectors;
}

LibburnService::~LibburnService()
{
    for (const auto& p : m_pseudo)
        PseudoCapacities().erase(p.address);
}

// Starts the libraries on the first call and reports a failure as false, where the recorder and
// the image would throw.
bool LibburnService::isAvailable()
{
    return Initialize();
}
std::shared_ptr<DiscMaster> LibburnService::CreateDiscMaster()
{
    return std::make_shared<LibburnMaster>(m_pseudo);
}
std::shared_ptr<DiscRecorder> LibburnService::CreateDiscRecorder()
{
    return std::make_shared<LibburnRecorder>();
}
std::shared_ptr<DataWriter> LibburnService::CreateDataWriter()
{
    return std::make_shared<LibburnWriter>();
}
std::shared_ptr<FileSystemImage> LibburnService::CreateFileSystemImage()
{
    return std::make_shared<LibisofsImage>();
}

void LibburnService::ReleaseIdleGrabs()
{
    Grabs::instance().releaseIdle();
}
void LibburnService::ReleaseAllGrabs()
{
    Grabs::instance().releaseAll();
}
int LibburnService::GrabCount()
{
    return Grabs::instance().count();
}

// True once a termination signal has arrived during a burn, the only time the handler is
// installed.
bool TerminationRequested()
{
    return g_signal.load() != 0;
}
int TerminationSignal()
{
    return g_signal.load();
}

namespace {
// Returned by reference so that SetService can assign it. The pointer is not owned, so an
// installed service must outlive its use.
BurningService*& Installed()
{
    static BurningService* s = nullptr;
    return s;
}
} // namespace

BurningService& Service()
{
    static LibburnService real;
    return Installed() ? *Installed() : real;
}

// A null pointer brings back the built-in service.
void SetService(BurningService* service)
{
    Installed() = service;
}

// An empty lister is ignored, so VolumePathNames always has a function to call.
void SetMountLister(MountLister lister)
{
    if (lister)
        Mounts() = std::move(lister);
}

} // namespace burning
