#pragma once
// Replacing a file in one step: the one way this system replaces a file.
//
// The new content goes to a temporary file created exclusively (mode 0600) in the
// target's folder; once it is complete and on the disc it gets its mode (the usual
// 0644 less the umask, or the replaced file's own mode) and is renamed over the
// target name. A symbolic link of that name is thereby replaced itself: what it
// points to is never written. A file the user made read-only (no write permission)
// is not replaced: the write fails with EACCES. On any failure the old file is
// untouched and the temporary file is gone. Errors are errno values, for
// platform::WinErrorFromErrno; WriteFileAtomically raises them as numbered errors.
//
// Temporary files are named ".tessaly-tmp-<process id>-XXXXXX" (six letters and
// digits). The first write of a process into a folder removes such files there
// whose process is gone (left by a writer that was killed), and those of earlier
// versions' copies (".tessaly-copy-<process id>-<number>") the same way; no other
// name is touched, however like these it looks: the process id and the number are
// digits without a sign or a leading zero, the id no larger than the system's largest,
// and the file one of a single name (never a link, nor a second name of another file). IsAtomicWriteTemporary recognises
// both kinds of name.
#include <QByteArray>
#include <QString>

#include <cerrno>
#include <functional>
#include <vector>

namespace platform {

// What a copy fails with when its source ends sooner than it did when it was opened:
// the file changed (was cut short, or written over) while it was read.
constexpr int kSourceChanged = ENODATA;

// What a replacement takes over from the file it replaces (combined with |).
enum AtomicKeep : unsigned {
    KeepNothing = 0,
    // The replaced file's permission bits. (Its owner and group are kept by every
    // replacement, as far as this user may give them.)
    KeepMode = 1,
    // The replaced file's access and modification times, for callers that promise them.
    KeepTimes = 2,
    // Output that can be made again (a built site's pages): renamed over without
    // waiting for the content to reach the disc. Every reader still sees the whole
    // old file or the whole new one.
    Remakeable = 4,
    // A copy of a file (CopyFrom): it takes the source's permission bits and times,
    // and replaces an earlier copy even when that is read-only, as copying a file
    // onto another does.
    FromSource = 8,
    // Output whose replacement must not tear the file it replaces, but that needs no
    // flush of its own when it replaces none: a new file (and the rename of any) is
    // left to the caller, who syncs the file system once when its work is done.
    // Replacing a file, its content still reaches the disc before the rename.
    SyncedByCaller = 16,
};

class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const QString& path, unsigned keep = KeepNothing);
    // An unfinished write is abandoned.
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // Creates the temporary file; 0 or the errno met.
    int Open();
    // Appends; 0 or the errno met (the write is then abandoned).
    int Write(const char* data, qint64 size);
    int Write(const QByteArray& data) { return Write(data.constData(), data.size()); }
    // Appends the whole content of the file `source` (with FromSource, the new file
    // takes its permission bits and times); 0 or the errno met, EISDIR when the
    // source is no file (the write is then abandoned).
    int CopyFrom(const QString& source);
    // The same from a file the caller opened (regular, of `size` bytes when it was
    // opened): no more than `size` bytes are read, from its start, so a file that
    // grows, or one whose reads never end, copies what it held. The descriptor stays
    // the caller's. The blocks are shared with the source where the file system can.
    // A copy the target's file system has no room for fails with ENOSPC before anything
    // is written; one whose source ends sooner fails with kSourceChanged. Either way
    // the write is abandoned.
    int CopyFrom(int source, qint64 size);
    // Whether the last Commit left the content to the caller's sync (SyncedByCaller, a new file).
    bool LeftUnsynced() const { return m_leftUnsynced; }
    // Flushes the content to the disc and renames it over the target; 0 or the errno met.
    int Commit();
    // Removes the temporary file; the target stays as it was.
    void Cancel();

private:
    QString m_path;
    unsigned m_keep;
    QByteArray m_temp; // the temporary file's name, encoded
    int m_fd = -1;
    // What CopyFrom took from its source with FromSource.
    bool m_hasSource = false;
    bool m_leftUnsynced = false;
    unsigned m_sourceMode = 0;
    long long m_sourceTimes[4] = {}; // access and modification: seconds, nanoseconds
};

// The whole content at once: Open, Write and Commit.
int WriteFileAtomic(const QString& path, const QByteArray& content, unsigned keep = KeepNothing);

// The same, raising the file error met as a numbered error (76 path not found,
// 70 permission denied, 61 disk full, ...).
void WriteFileAtomically(const QString& path, const QByteArray& content, unsigned keep = KeepNothing);

// Copies `source` to `target` through the writer (a plain copy is a write like
// any other: a link of the target's name is replaced, never written through).
// 0 or the errno met; EISDIR when the source is no file.
int CopyFileAtomic(const QString& source, const QString& target, unsigned keep = KeepNothing);

// Gives the file open as `fd` the owner and group a file it replaces had, as far as
// this user may: another owner only as root, else a group of the user's own. Every
// replacement of a file goes through it (a store that root saves stays its user's).
void KeepOwner(int fd, unsigned owner, unsigned group);
// What root makes in another user's folder (a project or a store of the user's, saved with
// sudo) is that user's: the file or folder open as `fd`, made in `folder`, is given the
// folder's owner and group. Nothing for any other writer, nor in a folder of root's.
void GiveFolderOwner(int fd, const QString& folder);
// Makes the folder `path` (mkdir), given its parent folder's owner as GiveFolderOwner gives
// it; 0 or the errno met.
int MakeFolder(const QString& path, unsigned mode = 0777);
// The file a write of `path` replaces: the one a symbolic link of that name leads to when
// the link is the writer's own choice (this user's link, in a folder of this user's: a
// settings file kept in a dotfiles folder), else `path` itself. A link another user put
// there (root writing a user's files), or one that leads nowhere, is replaced by the
// write, never followed.
QString FileToWrite(const QString& path);
// Root working on a file in another user's folder (a start with sudo that kept the
// user's home) does so, while this lives and in this thread alone, with that user's
// rights: what is made there is born the user's (of the file's group where the user's
// file has one), and a link at a name leads no further than the user could read or
// write, so that nothing of root's is read, written or given away through it. For
// where the opening by name is not ours (Qt's settings), and for reading. Nothing for
// any other writer, nor in a folder of root's.
class AsFolderOwner {
public:
    explicit AsFolderOwner(const QString& file);
    ~AsFolderOwner();
    AsFolderOwner(const AsFolderOwner&) = delete;
    AsFolderOwner& operator=(const AsFolderOwner&) = delete;
    bool active() const { return m_active; }

private:
    bool m_active = false;
    unsigned m_fsgid = 0;
    std::vector<unsigned> m_groups;
};
// Flushes everything written to the file system that holds `path` to the disc
// (syncfs); 0 or the errno met.
int SyncFileSystemOf(const QString& path);
// A seam for tests: while set, SyncFileSystemOf gives what `hook` gives for the path
// (a disc that fails to take what was written); an empty hook ends it.
void SetSyncFileSystemHookForTests(std::function<int(const QString& path)> hook);

// Makes (or replaces) the symbolic link `path`, pointing to `linkTarget`, in one
// rename from a temporary name of the writer. 0 or the errno met.
int LinkAtomic(const QByteArray& linkTarget, const QString& path);

// Gives a complete file that the caller wrote (`replacement`, in the target's
// folder) the name `target` in one rename, after its content is on the disc; with
// KeepMode and KeepTimes it first takes over what the replaced file had. No old
// file: the replacement is renamed as it is. The replacement is opened once, never
// through a link: one at its name, or a second name of another file, fails the
// replacement (ELOOP, EISDIR). 0 or the errno met; on failure the old file is
// untouched and the replacement is left where it was.
int ReplaceWithFile(const QString& target, const QString& replacement, unsigned keep);

// Proves that a file can be made in `folder`: makes one there under a new temporary
// name of the writer and removes it again. One left by a program killed on the way is
// a temporary file like any other: the next write into the folder removes it, and it
// is never taken for a file of the user's. 0 or the errno met.
int ProbeFolderWrite(const QString& folder);

// Makes the next write into each folder look for stale temporary files again (a
// build calls it as it starts).
void RescanForStaleTemporaries();

// Whether a file name (without folder) is that of a temporary file of the writer
// (this version's, its copies' or an earlier version's): never part of the content.
bool IsAtomicWriteTemporary(const QString& fileName);

// A seam for tests: asked before each commit with the target's path; a nonzero
// errno it returns fails that write as the disc would have. An empty hook ends it.
void SetAtomicWriteFaultHook(std::function<int(const QString& target)> hook);

// A seam for tests: called with the path of each file ProbeFolderWrite has made, before
// it goes again. An empty hook ends it.
void SetFolderProbeHook(std::function<void(const QString& probe)> hook);

} // namespace platform
