/*
 * Runs copy, move, rename and delete on real files in temporary trees and compares what is left on
 * disc with the returned result. A clsSHFileOp is filled with options, sources and destinations
 * first and then told to act; it can be used again with changed options. Questions and progress go
 * to a ScriptedFileOpUi, which answers from a queue and counts. False means that at least part of
 * the work was refused, cancelled or failed, so the tests look at the files as well.
 */
#include "tools/clsSHFileOp.h"

#include "test_filetool_support.h"

#include <QStandardPaths>
#include <csignal>
#include <deque>
#include <sys/resource.h>

using namespace fttest;

namespace {
QByteArray Read(const QString& path)
{
    QFile f(path);
    // A file that cannot be read gives a marker text, so it is never mistaken for an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Scripted answers and a record of the progress window.
struct ScriptedFileOpUi : abiFileOpUi {
    std::deque<int32_t> answers;
    QStringList prompts, titles;
    QString progressTitle;
    bool showNames = false;
    // Steps count from 1 over the object's whole life, so -1 never matches and nothing is
    // cancelled unless a test sets it.
    int begun = 0, steps = 0, cancelAtStep = -1;
    // The operation finds its window through this shared pointer; the destructor clears it so that
    // no later test asks a dead object.
    ScriptedFileOpUi() { SetFileOpUi(this); }
    ~ScriptedFileOpUi() override { SetFileOpUi(nullptr); }
    int32_t Confirm(int32_t, const QString& prompt, const QString& title, bool) override
    {
        prompts << prompt;
        titles << title;
        // An empty queue answers Yes. A test that expects no question must therefore check
        // prompts, since an unexpected one would pass unnoticed.
        if (answers.empty())
            return Yes;
        const int32_t a = answers.front();
        answers.pop_front();
        return a;
    }
    void BeginProgress(int32_t, const QString& title, bool names, int32_t) override
    {
        ++begun;
        progressTitle = title;
        showNames = names;
    }
    bool StepProgress(const QString&, int32_t) override { return ++steps != cancelAtStep; }
    void EndProgress() override {}
};

QStringList Entries(const QString& dir)
{
    // Hidden entries are listed too, so a temporary file left behind under a dotted name shows up
    // in the comparisons.
    QStringList out = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    out.sort();
    return out;
}
} // namespace

TEST(SHFileOp, OptionsBecomeFlags)
{
    clsSHFileOp op;
    EXPECT_FALSE(op.AllowUndo());
    EXPECT_TRUE(op.ConfirmMakeDir());
    EXPECT_TRUE(op.ConfirmOperation());
    EXPECT_TRUE(op.IncludeDirectories());
    EXPECT_FALSE(op.RenameOnCollision());
    EXPECT_FALSE(op.SilentMode());
    EXPECT_EQ(op.CustomText(), "");
    EXPECT_EQ(op.ParentWnd(), 0);
    // Three options start as true and still give 0: confirming, confirming a new folder and
    // including folders set their bits when they are switched off.
    EXPECT_EQ(op.Flags(), 0);
    op.setAllowUndo(true);
    op.setSilentMode(true);
    op.setRenameOnCollision(true);
    op.setConfirmOperation(false);
    op.setConfirmMakeDir(false);
    op.setIncludeDirectories(false);
    op.setCustomText("Copying photos");
    // Seven settings set seven separate bits, 0x3DC in all; custom text counts as one of them.
    EXPECT_EQ(op.Flags(), 0x40 + 0x4 + 0x8 + 0x10 + 0x200 + 0x80 + 0x100);
    op.AddDestFile("/a");
    // Bit 0x1 appears with the second destination. It marks one target for each source instead of
    // one folder for all.
    EXPECT_EQ(op.Flags() & 0x1, 0);
    op.AddDestFile("/b");
    EXPECT_EQ(op.Flags() & 0x1, 0x1);

    try {
        // Two destinations are set but no source, and this raises an error instead of returning
        // false.
        op.CopyFiles();
        FAIL() << "no source";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), modErrors::ObjError(6050));
        EXPECT_EQ(e.Description(), "No source files specified for file operation");
    }
}

TEST(SHFileOp, CopyToOneFolderOrSeveralDestinations)
{
    Tree t;
    ScriptedFileOpUi ui;
    MakeFile(t("src/a #1.jpg"), "A");
    MakeFile(t("src/ünï 'q'.txt"), "B");
    MakeFile(t("src/sub/deep.gif"), "C");
    QDir().mkpath(t("out"));

    clsSHFileOp op;
    // Silent mode drops the progress window but not the questions, as the two prompts below show.
    op.setSilentMode(true);
    op.AddSourceFile(t("src/a #1.jpg"));
    op.AddSourceFile(t("src/ünï 'q'.txt"));
    op.AddDestFile(t("out/"));
    EXPECT_TRUE(op.CopyFiles());
    EXPECT_EQ(Entries(t("out")), QStringList({"a #1.jpg", "ünï 'q'.txt"}));
    EXPECT_EQ(Read(t("out/a #1.jpg")), "A");
    EXPECT_TRUE(op.CopyFiles()); // replacing asks, once per file
    // The count covers both runs, so it also shows that the first copy, into an empty folder,
    // asked nothing.
    EXPECT_EQ(ui.prompts.size(), 2);

    clsSHFileOp two;
    two.setSilentMode(true);
    two.AddSourceFile(t("src/a #1.jpg"));
    two.AddSourceFile(t("src/ünï 'q'.txt"));
    // With as many destinations as sources, they pair up by position and each destination is a
    // full file name.
    two.AddDestFile(t("x.jpg"));
    two.AddDestFile(t("y.txt"));
    EXPECT_TRUE(two.CopyFiles());
    EXPECT_EQ(Read(t("x.jpg")), "A");
    EXPECT_EQ(Read(t("y.txt")), "B");

    // A folder's contents, files only, into a folder that is made without asking.
    clsSHFileOp contents;
    contents.setSilentMode(true);
    contents.setConfirmMakeDir(false);
    // Both "new" and "made" are missing, so two levels are created without a question. Leaving out
    // folders keeps src/sub from being copied.
    contents.setIncludeDirectories(false);
    contents.AddSourceFile(t("src/*.*"));
    contents.AddDestFile(t("new/made"));
    EXPECT_TRUE(contents.CopyFiles());
    EXPECT_EQ(Entries(t("new/made")), QStringList({"a #1.jpg", "ünï 'q'.txt"}));

    // A folder itself, into a missing folder: asked first; No does nothing.
    clsSHFileOp folder;
    folder.setSilentMode(true);
    folder.AddSourceFile(t("src"));
    folder.AddSourceFile(t("x.jpg"));
    folder.AddDestFile(t("backup"));
    // Refusing the new folder ends the copy before anything is made; the second run gets a Yes and
    // builds it.
    ui.answers = {abiFileOpUi::No};
    EXPECT_FALSE(folder.CopyFiles());
    EXPECT_FALSE(QFileInfo::exists(t("backup")));
    ui.answers = {abiFileOpUi::Yes};
    EXPECT_TRUE(folder.CopyFiles());
    // A source named without a pattern keeps its own name, so src lands as backup/src with
    // everything below it.
    EXPECT_EQ(Read(t("backup/src/sub/deep.gif")), "C");
    EXPECT_EQ(Read(t("backup/x.jpg")), "A");
}

TEST(SHFileOp, CollisionsAskRenameOrReplace)
{
    Tree t;
    ScriptedFileOpUi ui;
    for (const char* n : {"a.jpg", "b.jpg", "c.jpg"}) {
        MakeFile(t("src/") + n, "new");
        MakeFile(t("dst/") + n, "old");
    }
    clsSHFileOp op;
    op.setSilentMode(true);
    op.AddSourceFile(t("src/*.jpg"));
    op.AddDestFile(t("dst"));

    // The files come in name order: No keeps a.jpg, YesToAll replaces b.jpg and covers c.jpg
    // without a third question.
    ui.answers = {abiFileOpUi::No, abiFileOpUi::YesToAll};
    EXPECT_FALSE(op.CopyFiles()); // a refused item makes the operation incomplete
    EXPECT_EQ(ui.prompts.size(), 2);
    EXPECT_EQ(ui.titles.first(), "Confirm File Replace");
    EXPECT_EQ(Read(t("dst/a.jpg")), "old");
    EXPECT_EQ(Read(t("dst/b.jpg")), "new");
    EXPECT_EQ(Read(t("dst/c.jpg")), "new");

    ui.prompts.clear();
    // Cancel at the first clash stops the whole run, so b.jpg and c.jpg are not asked about
    // although they clash too.
    ui.answers = {abiFileOpUi::Cancel};
    MakeFile(t("dst/a.jpg"), "old");
    EXPECT_FALSE(op.CopyFiles());
    EXPECT_EQ(ui.prompts.size(), 1);
    EXPECT_EQ(Read(t("dst/a.jpg")), "old");

    // A free name is taken instead of asking, "a(2).jpg" beside the old file, so nothing is
    // refused and the result is true.
    op.setRenameOnCollision(true);
    EXPECT_TRUE(op.CopyFiles());
    EXPECT_EQ(Read(t("dst/a(2).jpg")), "new");
    EXPECT_EQ(Read(t("dst/a.jpg")), "old");

    op.setRenameOnCollision(false);
    // Without confirmation the old file is replaced at once, which is the case where a wrong
    // destination costs data.
    op.setConfirmOperation(false);
    ui.prompts.clear();
    EXPECT_TRUE(op.CopyFiles());
    EXPECT_TRUE(ui.prompts.isEmpty());
    EXPECT_EQ(Read(t("dst/a.jpg")), "new");
    EXPECT_EQ(Entries(t("dst")).filter(".tessaly").size(), 0);

    // Copying a file onto itself is refused, not a loss.
    clsSHFileOp self;
    self.setSilentMode(true);
    self.setConfirmOperation(false);
    self.AddSourceFile(t("src/a.jpg"));
    self.AddDestFile(t("src"));
    // Source and target are the same file here; opening the target for writing first would empty
    // the source.
    EXPECT_FALSE(self.CopyFiles());
    EXPECT_EQ(Read(t("src/a.jpg")), "new");
}

TEST(SHFileOp, AFileNeverReplacesAFolder)
{
    // Each case puts a folder holding the user's file where a copied or moved item
    // would land: the item fails, nothing is asked, and the folder keeps what it holds.
    struct Case {
        const char* what;
        int32_t op;
        bool confirm;       // asks before replacing
        const char* item;   // below src
        const char* dest;   // below the tree
        const char* folder; // the folder in the way, below the tree
    } cases[] = {
        {"a file copied into a folder, asked", clsSHFileOp::FO_COPY, true, "a.jpg", "dst", "dst/a.jpg"},
        {"a file copied into a folder, not asked", clsSHFileOp::FO_COPY, false, "a.jpg", "dst", "dst/a.jpg"},
        {"a folder's file merged onto a folder", clsSHFileOp::FO_COPY, false, "res", "dst", "dst/res/style.css"},
        {"a link copied onto a folder", clsSHFileOp::FO_COPY, false, "link", "dst", "dst/link"},
        {"a file moved into a folder", clsSHFileOp::FO_MOVE, false, "a.jpg", "dst", "dst/a.jpg"},
        {"a folder's file moved onto a folder", clsSHFileOp::FO_MOVE, true, "res", "dst", "dst/res/style.css"},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output, since the checks below are shared by all of them.
        SCOPED_TRACE(c.what);
        // Each row gets a new tree and window, so no file or prompt carries over.
        Tree t;
        ScriptedFileOpUi ui;
        MakeFile(t("src/a.jpg"), "new");
        MakeFile(t("src/res/style.css"), "new");
        MakeFile(t("src/res/other.js"), "new");
        ASSERT_TRUE(QFile::link(t("src/a.jpg"), t("src/link")));
        const QString folder = t(c.folder);
        // MakeFile also creates the parent folders, which is how a folder comes to bear a file's
        // name, such as dst/a.jpg.
        MakeFile(folder + "/notes.txt", "the user's own");

        clsSHFileOp op;
        op.setSilentMode(true);
        op.setConfirmOperation(c.confirm);
        op.AddSourceFile(t("src/") + c.item);
        op.AddDestFile(t(c.dest));
        // Yes would be the answer to any question, so the false comes from the folder in the way
        // and not from a refusal.
        EXPECT_FALSE(c.op == clsSHFileOp::FO_COPY ? op.CopyFiles() : op.MoveFiles());
        EXPECT_TRUE(ui.prompts.isEmpty()) << ui.prompts.join('|').toStdString();
        EXPECT_TRUE(QFileInfo(folder).isDir());
        EXPECT_EQ(Read(folder + "/notes.txt"), "the user's own");
        EXPECT_EQ(Entries(folder), QStringList({"notes.txt"}));
        EXPECT_TRUE(op.FailureText().startsWith('\'' + folder + "' is a folder")) << op.FailureText().toStdString();
        // What could go, went; what failed is still where it was.
        if (QString::fromLatin1(c.item) == "res") {
            // Merging goes file by file: other.js arrives although style.css is blocked, and the
            // blocked file stays in the source even after a move.
            EXPECT_EQ(Read(t(c.dest) + "/res/other.js"), "new");
            EXPECT_EQ(Read(t("src/res/style.css")), "new");
        } else {
            // isFile follows links, so for "link" this checks that the link is there and that its
            // target still exists.
            EXPECT_TRUE(QFileInfo(t("src/") + c.item).isFile());
        }
    }

    // Given a new name, the file goes beside the folder.
    Tree t;
    MakeFile(t("src/a.jpg"), "new");
    MakeFile(t("dst/a.jpg/notes.txt"), "the user's own");
    clsSHFileOp renaming;
    renaming.setSilentMode(true);
    // The name is taken, even though by a folder, so a free one is chosen. The two entries are the
    // untouched folder and the new file.
    renaming.setRenameOnCollision(true);
    renaming.AddSourceFile(t("src/a.jpg"));
    renaming.AddDestFile(t("dst"));
    EXPECT_TRUE(renaming.CopyFiles());
    EXPECT_EQ(Read(t("dst/a.jpg/notes.txt")), "the user's own");
    EXPECT_EQ(Entries(t("dst")).size(), 2);
    EXPECT_TRUE(renaming.FailureText().isEmpty());
}

TEST(SHFileOp, AFailedCopyLeavesTheTargetIntact)
{
    Tree t;
    MakeFile(t("src/big.bin"), QByteArray(256 * 1024, 'n'));
    MakeFile(t("dst/big.bin"), "old");
    // The write fails part-way, as on a full disc: simulated by a file-size limit in a child.
    const pid_t pid = ::fork();
    // With the signal ignored, a write past the limit returns an error instead of killing the
    // child. The child leaves through _exit, which skips destructors; otherwise its copy of Tree
    // would remove the folder the parent is about to check.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 64 KiB against a file of 256 KiB makes the copy fail after it has begun, not at the
        // opening.
        const rlimit lim{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        clsSHFileOp op;
        op.setSilentMode(true);
        op.setConfirmOperation(false);
        op.AddSourceFile(t("src/big.bin"));
        op.AddDestFile(t("dst"));
        ::_exit(op.CopyFiles() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that crashed has no exit code to read, so this comes first. Code 0 here means that
    // CopyFiles returned false.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the copy must report failure";
    // The old content can survive only if the target is left alone until the new data is complete,
    // and the listing shows that the partial data is gone too.
    EXPECT_EQ(Read(t("dst/big.bin")), "old");
    EXPECT_EQ(Entries(t("dst")), QStringList({"big.bin"}));
}

TEST(SHFileOp, AReadOnlyFolderIsCopiedAndItsCopyCanBeWritten)
{
    // A folder installed read-only (or from a read-only medium, or another user's),
    // copied by an ordinary user: the copy is its owner's to fill and to change.
    PermTree t;
    MakeFile(t("src/Resources/style.css"), "body{}");
    MakeFile(t("src/Resources/sub/logo.png"), "PNG");
    // No one may write, and the rights are set only after the files are in, because such a folder
    // takes no new entries from an ordinary user.
    const QFile::Permissions readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(t("src/Resources/sub"), readOnly);
    QFile::setPermissions(t("src/Resources"), readOnly);
    // Writable again before the tree goes, so that an ordinary user can remove it.
    struct Writable {
        QStringList folders;
        // Locals are destroyed in reverse order, so this object must stay declared after t to run
        // before the tree is removed.
        ~Writable()
        {
            for (const QString& f : folders)
                ::chmod(QFile::encodeName(f).constData(), 0755);
        }
    } writable{{t("src/Resources"), t("src/Resources/sub")}};
    // Open to everyone, since the copy runs under another user's rights and has to create its
    // folder here.
    QDir().mkpath(t("dst"));
    ::chmod(QFile::encodeName(t("dst")).constData(), 0777);
    // The mask can be read only by setting it, so it is put back at once. New folders should have
    // 0755 less the mask: a mask of 022 leaves 0755, 077 leaves 0700.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const mode_t expected = 0755 & ~mask;
    // The body returns its verdict as a bool instead of using EXPECT inside, and the expectation
    // is made on that result.
    EXPECT_TRUE(RunUnprivileged([&] {
        clsSHFileOp op;
        op.setSilentMode(true);
        op.setConfirmOperation(false);
        op.setConfirmMakeDir(false);
        op.AddSourceFile(t("src/Resources"));
        op.AddDestFile(t("dst/"));
        if (!op.CopyFiles())
            return false;
        struct stat top {
        }, sub{};
        if (::stat(QFile::encodeName(t("dst/Resources")).constData(), &top) != 0 ||
            ::stat(QFile::encodeName(t("dst/Resources/sub")).constData(), &sub) != 0)
            return false;
        // Its owner may add to it.
        QFile added(t("dst/Resources/added.txt"));
        // Equal rights on the outer and the inner folder show that neither took over the read-only
        // mode. Creating added.txt then proves it in practice.
        return Read(t("dst/Resources/style.css")) == "body{}" && Read(t("dst/Resources/sub/logo.png")) == "PNG" &&
               (top.st_mode & 07777) == expected && (sub.st_mode & 07777) == expected &&
               added.open(QIODevice::WriteOnly);
    }));
    EXPECT_EQ(Read(t("dst/Resources/sub/logo.png")), "PNG");
}

TEST(SHFileOp, MoveAndRename)
{
    Tree t;
    ScriptedFileOpUi ui;
    MakeFile(t("a/one.jpg"), "1");
    MakeFile(t("a/inner/two.jpg"), "2");
    MakeFile(t("b/inner/three.jpg"), "3");

    clsSHFileOp move;
    move.setSilentMode(true);
    move.AddSourceFile(t("a/inner"));
    move.AddDestFile(t("b"));
    // b/inner already exists, so the two folders become one and the emptied source goes away.
    EXPECT_TRUE(move.MoveFiles()); // merges into b/inner
    EXPECT_EQ(Entries(t("b/inner")), QStringList({"three.jpg", "two.jpg"}));
    EXPECT_FALSE(QFileInfo::exists(t("a/inner")));

    clsSHFileOp intoItself;
    intoItself.setSilentMode(true);
    intoItself.AddSourceFile(t("b"));
    // A folder cannot end up inside itself; the move is refused before anything is taken from b.
    intoItself.AddDestFile(t("b/inner"));
    EXPECT_FALSE(intoItself.MoveFiles());
    EXPECT_TRUE(FT().DirExists(t("b/inner")));

    MakeFile(t("a/Photo.jpg"), "P");
    clsSHFileOp rename;
    rename.setSilentMode(true);
    rename.AddSourceFile(t("a/one.jpg"));
    // A destination without a folder stays in the source's folder, so the file becomes a/uno
    // #1.jpg.
    rename.AddDestFile("uno #1.jpg");
    EXPECT_TRUE(rename.RenameFiles());
    EXPECT_EQ(Read(t("a/uno #1.jpg")), "1");

    clsSHFileOp clash;
    clash.setSilentMode(true);
    clash.AddSourceFile(t("a/uno #1.jpg"));
    clash.AddDestFile(t("a/Photo.jpg"));
    // Renaming onto an existing file fails even though the scripted answer would be Yes; it never
    // replaces.
    EXPECT_FALSE(clash.RenameFiles());
    EXPECT_EQ(Read(t("a/Photo.jpg")), "P");

    clsSHFileOp caseOnly;
    caseOnly.setSilentMode(true);
    caseOnly.AddSourceFile(t("a/Photo.jpg"));
    // The two spellings differ only in case and are separate names here, so this is a true rename
    // that leaves one file, under the new spelling.
    caseOnly.AddDestFile("photo.jpg");
    EXPECT_TRUE(caseOnly.RenameFiles());
    EXPECT_EQ(Entries(t("a")), QStringList({"photo.jpg", "uno #1.jpg"}));
}

TEST(SHFileOp, DeleteNeverFollowsLinksOrTakesProtectedFolders)
{
    Tree t;
    ScriptedFileOpUi ui;
    MakeFile(t("outside/keep.jpg"));
    MakeFile(t("victim/a.jpg"));
    MakeFile(t("victim/sub/b.jpg"));
    // The link leads out of the folder being deleted. Only the link itself may go; entering it
    // would delete keep.jpg.
    ASSERT_TRUE(QFile::link(t("outside"), t("victim/link")));

    clsSHFileOp op;
    // Both settings are made just to show that the delete clears them. An object used again
    // afterwards has to be given its options anew.
    op.setCustomText("will be cleared");
    op.setRenameOnCollision(true);
    // The first false means do not ask and the second means do not use the trash, so the folder is
    // removed for good.
    EXPECT_TRUE(op.DelFolder(0, t("victim/"), false, false, true));
    EXPECT_FALSE(QFileInfo::exists(t("victim")));
    EXPECT_TRUE(QFileInfo::exists(t("outside/keep.jpg")));
    EXPECT_EQ(op.CustomText(), "");
    EXPECT_FALSE(op.RenameOnCollision());

    // A protected folder is known by its real place, also when named through a link.
    ASSERT_TRUE(QFile::link(QDir::homePath(), t("home link")));
    // The root, the home folder, its parent and the pictures folder are refused. The last entry
    // reaches home through a link and "/.", so comparing the text of the path would miss it.
    const QStringList protectedFolders = {"/", QDir::homePath(), QFileInfo(QDir::homePath()).absolutePath(),
                                          QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                          t("home link") + "/."};
    for (const QString& p : protectedFolders) {
        // Some of these folders may not exist yet; without this the check that they survive would
        // mean nothing.
        QDir().mkpath(p);
        clsSHFileOp del;
        EXPECT_FALSE(del.DelFolder(0, p, false, false, true)) << p.toStdString();
        EXPECT_TRUE(QFileInfo::exists(p)) << p.toStdString();
    }

    // This file is written to the home folder of the running process, so the test acts on whatever
    // home its environment names.
    MakeFile(QDir::homePath() + "/.keep-me");
    clsSHFileOp emptyHome;
    // The pattern names what is in the folder, not the folder, yet a protected home must be
    // refused in this form as well.
    EXPECT_FALSE(emptyHome.DelFile(0, QDir::homePath() + "/*.*", false, false, true));
    EXPECT_TRUE(QFileInfo::exists(QDir::homePath() + "/.keep-me"));

    // Emptying a folder: files only, or everything.
    MakeFile(t("box/a.jpg"));
    MakeFile(t("box/.hidden"));
    MakeFile(t("box/sub/c.jpg"));
    clsSHFileOp files;
    // With folders left out, the pattern takes a.jpg and .hidden but leaves sub and its content;
    // the second run, with the default, takes sub too.
    files.setIncludeDirectories(false);
    EXPECT_TRUE(files.DelFile(0, t("box/*.*"), false, false, true));
    EXPECT_EQ(Entries(t("box")), QStringList({"sub"}));
    clsSHFileOp all;
    EXPECT_TRUE(all.DelFile(0, t("box/*.*"), false, false, true));
    EXPECT_TRUE(Entries(t("box")).isEmpty());

    // Asked first: No keeps everything.
    MakeFile(t("ask/x.jpg"));
    ui.answers = {abiFileOpUi::No};
    clsSHFileOp asked;
    EXPECT_FALSE(asked.DelFile(0, t("ask/x.jpg"), true, false, true));
    // Only the last part of the path appears in the question, not its folder.
    EXPECT_EQ(ui.prompts.last(), "Are you sure you want to permanently delete 'x.jpg'?");
    EXPECT_TRUE(QFileInfo::exists(t("ask/x.jpg")));
}

TEST(SHFileOp, UndoableDeleteGoesToTheTrash)
{
    Tree t;
    MakeFile(t("trash me #1.jpg"), "T");
    clsSHFileOp op;
    // The fourth argument chooses the trash instead of final removal. No scripted window is
    // installed here, so the false before it also keeps a question from being raised.
    EXPECT_TRUE(op.DelFile(0, t("trash me #1.jpg"), false, true, true));
    EXPECT_FALSE(QFileInfo::exists(t("trash me #1.jpg")));
    // The desktop trash keeps the content under files in the user's data folder, with the name
    // unchanged.
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files/";
    EXPECT_EQ(Read(trash + "trash me #1.jpg"), "T");
}

TEST(SHFileOp, ProgressWindowAndCancel)
{
    Tree t;
    ScriptedFileOpUi ui;
    for (int i = 0; i < 5; ++i)
        MakeFile(t("src/f%1.jpg").arg(i));
    clsSHFileOp op;
    op.setCustomText("Copying photos");
    op.setConfirmMakeDir(false);
    op.AddSourceFile(t("src/*.jpg"));
    op.AddDestFile(t("dst"));
    // A step is announced before its file is copied: steps 1 and 2 go through, the third returns
    // false, and two files have arrived.
    ui.cancelAtStep = 3;
    EXPECT_FALSE(op.CopyFiles());
    EXPECT_EQ(ui.progressTitle, "Copying photos");
    // Custom text takes the place of the file names, so the window is told not to show them.
    EXPECT_FALSE(ui.showNames);
    EXPECT_EQ(Entries(t("dst")).size(), 2);

    ui.begun = 0;
    ui.cancelAtStep = -1;
    // Silent mode must open no window at all. The two files already copied clash again in this
    // run, and the empty queue answers Yes.
    op.setSilentMode(true);
    EXPECT_TRUE(op.CopyFiles());
    EXPECT_EQ(ui.begun, 0);
}
