#include "clsSHFileOp.h"

#include "clsFileTool.h"
#include "filetool_deleteguard.h"
#include "filetool_fs.h"
#include "filetool_volumes.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/UiServices.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace filetool;

namespace {

class DefaultFileOpUi : public abiFileOpUi {
public:
    int32_t Confirm(int32_t, const QString& prompt, const QString& title, bool bAllowAll) override
    {
        const int32_t style = (bAllowAll ? vbYesNoCancel : vbYesNo) + vbExclamation;
        switch (Ui().MsgBox(prompt, style, title)) {
        case vbYes: return Yes;
        case vbNo: return No;
        default: return Cancel;
        }
    }
    void BeginProgress(int32_t, const QString&, bool, int32_t) override {}
    bool StepProgress(const QString&, int32_t) override
    {
        Ui().DoEvents();
        return true;
    }
    void EndProgress() override {}
};

abiFileOpUi* g_ui = nullptr;

const QString NL = QStringLiteral("\r\n");

QString NameOf(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    return p.mid(p.lastIndexOf('/') + 1);
}

QString Join(const QString& folder, const QString& name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// Folders that a recursive delete or a move never takes away: the root, mount
// points, the home folder, the user's standard folders and every folder above them.
bool IsProtectedFolder(const QString& path)
{
    return !deleteguard::MayDeleteOrEmpty(path, QString(), false);
}

struct Engine {
    int32_t op = 0;
    int32_t flags = 0;
    int32_t hWnd = 0;
    QString title;
    abiFileOpUi& ui = FileOpUi();
    bool failed = false;
    bool aborted = false;
    bool skipped = false; // an item the user chose to leave: the operation is incomplete
    bool yesToAll = false;
    bool progress = false;
    int32_t done = 0;
    QString failure; // why the first refused item was refused, in words

    bool Has(int32_t f) const { return (flags & f) != 0; }
    bool Stopped() const { return aborted; }

    // A file never takes the place of a folder: the item fails and the folder stays
    // with all it holds. True when target is such a folder for the file src.
    bool FolderInTheWay(const QString& src, const QString& target)
    {
        struct stat a, b;
        if (!LStat(src, a) || S_ISDIR(a.st_mode) || !LStat(target, b) || !S_ISDIR(b.st_mode))
            return false;
        if (failure.isEmpty())
            failure = '\'' + target + QStringLiteral("' is a folder, which the file '") + src +
                      QStringLiteral("' cannot replace");
        failed = true;
        return true;
    }

    bool Step(const QString& item)
    {
        if (progress && !ui.StepProgress(item, ++done))
            aborted = true;
        return !aborted;
    }

    // The items a source names: a wildcard pattern in its last part ("*.*" stands
    // for every name), else the one entry.
    bool Expand(const QString& spec, QStringList& out)
    {
        const QString full = Resolved(spec);
        const qsizetype slash = full.lastIndexOf('/');
        QString pattern = full.mid(slash + 1);
        if (!HasWildcards(pattern)) {
            if (!EntryExists(full))
                return false;
            QString p = full;
            while (p.size() > 1 && p.endsWith('/'))
                p.chop(1);
            out.append(p);
            return true;
        }
        if (pattern == QLatin1String("*.*"))
            pattern = QStringLiteral("*");
        const QString folder = full.left(slash + 1);
        // Emptying (or moving out) the home folder, a standard folder, a mount point or
        // the root is refused as their own removal is.
        if ((op == clsSHFileOp::FO_DELETE || op == clsSHFileOp::FO_MOVE) && IsProtectedFolder(folder))
            return false;
        QStringList names;
        if (!ListFolder(folder, names))
            return false;
        std::sort(names.begin(), names.end());
        for (const QString& n : std::as_const(names)) {
            if (!WildcardMatch(pattern, n))
                continue;
            struct stat st;
            const bool isDir = LStat(folder + n, st) && S_ISDIR(st.st_mode);
            if (isDir && Has(clsSHFileOp::FOF_FILESONLY))
                continue;
            out.append(folder + n);
        }
        return true;
    }

    int32_t Ask(const QString& prompt, const QString& caption, bool allowAll)
    {
        if (progress)
            ui.EndProgress();
        const int32_t a = ui.Confirm(hWnd, prompt, caption, allowAll);
        if (progress)
            ui.BeginProgress(hWnd, title, !Has(clsSHFileOp::FOF_SIMPLEPROGRESS), 0);
        return a;
    }

    // Decides what happens when a target exists: true to go on (target may be
    // renamed), false to leave this item.
    bool ResolveCollision(const QString& src, QString& target)
    {
        if (!EntryExists(target))
            return true;
        struct stat a, b;
        const bool same = LStat(src, a) && LStat(target, b) && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
        if (Has(clsSHFileOp::FOF_RENAMEONCOLLISION)) {
            QString folder = QFileInfo(target).absolutePath();
            QString name = NameOf(target);
            const bool isFile = !(LStat(src, a) && S_ISDIR(a.st_mode));
            const QString unique = clsFileTool::instance().GetUniqueNameEx(name, folder, isFile, false, false);
            if (unique.isEmpty())
                return failed = true, false;
            target = folder + unique;
            return true;
        }
        if (FolderInTheWay(src, target))
            return false;
        if (same)
            return failed = true, false; // an item cannot replace itself
        if (!Has(clsSHFileOp::FOF_NOCONFIRMATION) && !yesToAll) {
            const QString prompt =
                '\'' + target + '\'' + NL + NL + QStringLiteral("File already exists, do you want to replace it?");
            switch (Ask(prompt, QStringLiteral("Confirm File Replace"), true)) {
            case abiFileOpUi::Yes: break;
            case abiFileOpUi::YesToAll: yesToAll = true; break;
            case abiFileOpUi::No: skipped = true; return false;
            default: aborted = true; return false;
            }
        }
        return true;
    }

    bool MakeFolder(const QString& folder)
    {
        if (DirExistsHere(folder))
            return true;
        if (!Has(clsSHFileOp::FOF_NOCONFIRMMKDIR) && !Has(clsSHFileOp::FOF_NOCONFIRMATION)) {
            const QString prompt = '\'' + folder + '\'' + NL + NL +
                                   QStringLiteral("This folder does not exist. Do you want to create it?");
            if (Ask(prompt, QStringLiteral("Confirm Folder Create"), false) != abiFileOpUi::Yes) {
                aborted = true;
                return false;
            }
        }
        // Missing parent folders too, outermost first.
        QStringList missing;
        struct stat st;
        for (QString q = QDir::cleanPath(Resolved(folder)); q.size() > 1 && !LStat(q, st); q = QFileInfo(q).path())
            missing.prepend(q);
        for (const QString& m : missing)
            if (const int err = platform::MakeFolder(m); err != 0 && err != EEXIST)
                return failed = true, false;
        if (!DirExistsHere(folder))
            return failed = true, false;
        return true;
    }

    static bool DirExistsHere(const QString& p)
    {
        struct stat st;
        return Stat(p, st) && S_ISDIR(st.st_mode);
    }

    // A folder that merges into a folder of its name: itself a folder, not a link to one.
    static bool MergesInto(const QString& src, const QString& target)
    {
        struct stat st;
        return LStat(src, st) && S_ISDIR(st.st_mode) && DirExistsHere(target);
    }

    // Removes an entry; folders with all they hold. Links are removed, never followed;
    // a mounted volume inside the tree is never entered.
    bool DeleteTree(const QString& path, dev_t dev)
    {
        struct stat st;
        if (!LStat(path, st))
            return errno == ENOENT;
        if (!S_ISDIR(st.st_mode))
            return ::unlink(Native(path).constData()) == 0;
        if (st.st_dev != dev)
            return false;
        QStringList names;
        if (!ListFolder(path, names))
            return false;
        bool ok = true;
        for (const QString& n : std::as_const(names)) {
            if (!Step(Join(path, n)))
                return false;
            ok = DeleteTree(Join(path, n), dev) && ok;
        }
        return ok && ::rmdir(Native(path).constData()) == 0;
    }

    bool Delete(const QString& item)
    {
        struct stat st;
        if (!LStat(item, st))
            return false;
        const bool isDir = S_ISDIR(st.st_mode);
        if (isDir && IsProtectedFolder(item))
            return false;
        if (Has(clsSHFileOp::FOF_ALLOWUNDO))
            return QFile::moveToTrash(item);
        return DeleteTree(item, st.st_dev);
    }

    // Runs fn for each entry of the folder src with its place below target, after
    // settling a clash with an existing entry (folders merge into folders); false when
    // any entry failed or was left.
    template <class F>
    bool EachChild(const QString& src, const QString& target, F fn)
    {
        QStringList names;
        if (!ListFolder(src, names))
            return false;
        bool ok = true;
        for (const QString& n : std::as_const(names)) {
            QString sub = Join(target, n);
            if (EntryExists(sub) && !MergesInto(Join(src, n), sub) && !ResolveCollision(Join(src, n), sub)) {
                if (Stopped())
                    return false;
                ok = false;
                continue;
            }
            ok = fn(Join(src, n), sub) && ok;
            if (Stopped())
                return false;
        }
        return ok;
    }

    // Copies one entry to a target path (which it may replace); folders merge.
    bool CopyEntry(const QString& src, const QString& target, bool durable)
    {
        if (!Step(src))
            return false;
        struct stat st;
        if (!LStat(src, st))
            return false;
        if (S_ISDIR(st.st_mode)) {
            if (target == src || target.startsWith(src + '/'))
                return false; // into itself
            struct stat t;
            if (LStat(target, t) && !S_ISDIR(t.st_mode) && ::unlink(Native(target).constData()) != 0)
                return false;
            // The copy keeps the folder's mode, and is its owner's to write: the children
            // go into it, and a read-only original (an installed or another user's
            // folder) would otherwise shut its copy to them.
            if (!DirExistsHere(target) && platform::MakeFolder(target, (st.st_mode & 07777) | S_IRWXU) != 0)
                return false;
            return EachChild(src, target,
                             [&](const QString& from, const QString& to) { return CopyEntry(from, to, durable); });
        }
        if (FolderInTheWay(src, target))
            return false;
        if (S_ISLNK(st.st_mode)) {
            // A link is copied as a link, pointing where it pointed.
            char buf[4096];
            const ssize_t n = ::readlink(Native(src).constData(), buf, sizeof buf - 1);
            return n >= 0 && platform::LinkAtomic(QByteArray(buf, int(n)), target) == 0;
        }
        if (!S_ISREG(st.st_mode))
            return false; // a device or a pipe is no file to copy
        // Files go through the atomic writer (a temporary file renamed over the target,
        // and the writer's clean-up of those a killed copy left), so a failed copy (a
        // full disc) never leaves a damaged target or a stray file behind.
        platform::AtomicFileWriter out(target, platform::FromSource | (durable ? 0u : unsigned(platform::Remakeable)));
        return out.Open() == 0 && out.CopyFrom(src) == 0 && out.Commit() == 0;
    }

    bool MoveEntry(const QString& src, const QString& target)
    {
        struct stat st;
        if (!LStat(src, st))
            return false;
        if (S_ISDIR(st.st_mode) && IsProtectedFolder(src))
            return false;
        if (S_ISDIR(st.st_mode) && (target.startsWith(src + '/')))
            return false;
        if (!Step(src))
            return false;
        struct stat t;
        const bool targetIsDir = LStat(target, t) && S_ISDIR(t.st_mode);
        if (!(S_ISDIR(st.st_mode) && targetIsDir) && ::rename(Native(src).constData(), Native(target).constData()) == 0)
            return true;
        if (S_ISDIR(st.st_mode) && targetIsDir) {
            // Merge into the existing folder, then drop the emptied source.
            return EachChild(src, target,
                             [&](const QString& from, const QString& to) { return MoveEntry(from, to); }) &&
                   ::rmdir(Native(src).constData()) == 0;
        }
        if (errno != EXDEV)
            return false;
        // Another volume: copy durably, then remove the source.
        --done; // the copy counts this item again
        return CopyEntry(src, target, true) && !Stopped() && DeleteTree(src, st.st_dev);
    }

    bool Run(const QStringList& sources, const QStringList& dests)
    {
        progress = !Has(clsSHFileOp::FOF_SILENT);
        if (op == clsSHFileOp::FO_DELETE && !Has(clsSHFileOp::FOF_NOCONFIRMATION)) {
            QStringList all;
            for (const QString& s : sources)
                Expand(s, all);
            if (all.isEmpty())
                return true;
            const bool trash = Has(clsSHFileOp::FOF_ALLOWUNDO);
            const QString what =
                all.size() == 1 ? '\'' + NameOf(all.first()) + '\''
                                : QStringLiteral("these ") + QString::number(all.size()) + QStringLiteral(" items");
            const QString prompt =
                trash ? QStringLiteral("Are you sure you want to move ") + what + QStringLiteral(" to the Trash?")
                      : QStringLiteral("Are you sure you want to permanently delete ") + what + '?';
            if (ui.Confirm(hWnd, prompt,
                           all.size() == 1 ? QStringLiteral("Confirm File Delete")
                                           : QStringLiteral("Confirm Multiple File Delete"),
                           false) != abiFileOpUi::Yes)
                return false;
        }
        if (progress)
            ui.BeginProgress(hWnd, title, !Has(clsSHFileOp::FOF_SIMPLEPROGRESS), int32_t(sources.size()));
        const bool multi = Has(clsSHFileOp::FOF_MULTIDESTFILES);
        for (qsizetype i = 0; i < sources.size() && !Stopped(); ++i) {
            QStringList items;
            if (!Expand(sources[i], items)) {
                failed = true;
                continue;
            }
            const bool wild = HasWildcards(NameOf(sources[i]));
            if (op == clsSHFileOp::FO_DELETE) {
                for (const QString& item : std::as_const(items)) {
                    if (!Step(item))
                        break;
                    if (!Delete(item))
                        failed = true;
                }
                continue;
            }
            QString dest = multi ? (i < dests.size() ? dests[i] : QString()) : (dests.isEmpty() ? QString() : dests[0]);
            if (dest.isEmpty()) {
                failed = true;
                continue;
            }
            if (op == clsSHFileOp::FO_RENAME) {
                // A bare name renames within the item's folder.
                for (const QString& item : std::as_const(items)) {
                    const QString target =
                        dest.contains('/') ? Resolved(dest) : Join(QFileInfo(item).absolutePath(), dest);
                    struct stat a, b;
                    const bool clash =
                        LStat(target, b) && !(LStat(item, a) && a.st_dev == b.st_dev && a.st_ino == b.st_ino);
                    if (!Step(item) || clash || ::rename(Native(item).constData(), Native(target).constData()) != 0)
                        failed = failed || !Stopped();
                }
                continue;
            }
            dest = Resolved(dest);
            while (dest.size() > 1 && dest.endsWith('/'))
                dest.chop(1);
            const bool intoFolder = wild || (!multi && sources.size() > 1) || DirExistsHere(dest);
            if (intoFolder && !MakeFolder(dest)) {
                failed = true;
                continue;
            }
            for (const QString& item : std::as_const(items)) {
                QString target = intoFolder ? Join(dest, NameOf(item)) : dest;
                if (!(MergesInto(item, target) && target != item) && !ResolveCollision(item, target)) {
                    if (Stopped())
                        break;
                    continue;
                }
                const bool ok = op == clsSHFileOp::FO_COPY ? CopyEntry(item, target, false) : MoveEntry(item, target);
                if (!ok && !Stopped())
                    failed = true;
                if (Stopped())
                    break;
            }
        }
        if (progress)
            ui.EndProgress();
        return !failed && !aborted && !skipped;
    }
};

} // namespace

abiFileOpUi& FileOpUi()
{
    static DefaultFileOpUi standard;
    return g_ui ? *g_ui : standard;
}

void SetFileOpUi(abiFileOpUi* ui)
{
    g_ui = ui;
}

int32_t clsSHFileOp::Flags() const
{
    int32_t f = 0;
    if (m_AllowUndo)
        f += FOF_ALLOWUNDO;
    if (m_SilentMode)
        f += FOF_SILENT;
    if (m_RenameOnCollision)
        f += FOF_RENAMEONCOLLISION;
    if (!m_ConfirmOperation)
        f += FOF_NOCONFIRMATION;
    if (!m_ConfirmMakeDir)
        f += FOF_NOCONFIRMMKDIR;
    if (!m_IncludeDirectories)
        f += FOF_FILESONLY;
    if (!m_CustomText.isEmpty())
        f += FOF_SIMPLEPROGRESS;
    if (m_Dests.Count() > 1)
        f += FOF_MULTIDESTFILES;
    return f;
}

bool clsSHFileOp::Run(int32_t op)
{
    if (m_Sources.Count() == 0)
        modErrors::RaiseObjErrorEx(enuNoSouceFileSpecified, {},
                                   QStringLiteral("No source files specified for file operation"));
    Engine e;
    e.op = op;
    e.flags = Flags();
    e.hWnd = m_ParentWnd;
    static const char* const titles[] = {"", "Moving...", "Copying...", "Deleting...", "Renaming..."};
    e.title = m_CustomText.isEmpty() ? QString::fromLatin1(titles[op]) : m_CustomText;
    m_FailureText.clear();
    QStringList sources, dests;
    for (const QString& s : m_Sources)
        sources << s;
    for (const QString& d : m_Dests)
        dests << d;
    const bool ok = e.Run(sources, dests);
    m_FailureText = e.failure;
    return ok;
}

bool clsSHFileOp::DelFolder(int32_t hParentWnd, QString sFolderName, bool bConfirm, bool bAllowUndo, bool bSilentMode)
{
    return DelFile(hParentWnd, clsFileTool::instance().UnPreparePath(sFolderName, false), bConfirm, bAllowUndo,
                   bSilentMode);
}

bool clsSHFileOp::DelFile(int32_t hParentWnd, QString sFileName, bool bConfirm, bool bAllowUndo, bool bSilentMode)
{
    m_ParentWnd = hParentWnd;
    m_ConfirmOperation = bConfirm;
    m_SilentMode = bSilentMode;
    m_AllowUndo = bAllowUndo;
    m_ConfirmMakeDir = false;
    m_CustomText.clear();
    m_RenameOnCollision = false;
    ClearSourceFiles();
    AddSourceFile(sFileName);
    return DeleteFiles();
}

bool clsSHFileOp::MoveFiles()
{
    return Run(FO_MOVE);
}
bool clsSHFileOp::CopyFiles()
{
    return Run(FO_COPY);
}
bool clsSHFileOp::DeleteFiles()
{
    return Run(FO_DELETE);
}
bool clsSHFileOp::RenameFiles()
{
    return Run(FO_RENAME);
}
void clsSHFileOp::ClearSourceFiles()
{
    m_Sources.Clear();
}
void clsSHFileOp::AddSourceFile(const QString& sFileName)
{
    m_Sources.Add(sFileName);
}
void clsSHFileOp::ClearDestFiles()
{
    m_Dests.Clear();
}
void clsSHFileOp::AddDestFile(const QString& sFileName)
{
    m_Dests.Add(sFileName);
}
