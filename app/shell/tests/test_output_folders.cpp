/*
 * Checks how a project's output folder tree is made and how an existing project of the same name
 * is replaced. Every case but the last sets up a ProjectInFolder, changes what lies on disk, calls
 * CreateOutputFolders or CreateProjectOutFolder, and then looks at the disk again. A scripted UI
 * stands in for the message boxes: a case queues its answers before the call and reads the
 * recorded prompts after it, so the record has to be cleared between rounds of a loop. The folders
 * really lie below BuildProjectsFolderPath(), which is why cases use different project names.
 */
#include "app/shell/ProjectFileCore.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modProjectFile.h"
#include "app/shell/modSlideShow.h"
#include "model/clsProject.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/UiServices.h"
#include "unprivileged.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Paths relative to the project's folder, with no slash at either end, because treeComplete
// appends them to a folder path that already ends in one.
const char* const kTree[] = {"WebRoot",
                             "WebRoot/TripReports",
                             "WebRoot/Images",
                             "WebRoot/Images/FullSize",
                             "WebRoot/Images/Large",
                             "WebRoot/Images/Medium",
                             "WebRoot/Images/Small",
                             "WebRoot/LowRes",
                             "WebRoot/MedRes",
                             "WebRoot/HighRes",
                             "WebRoot/Flex",
                             "WebRoot/ProjectFiles",
                             "WebRoot/Index"};

// Ties a project to a folder of its own name in the projects folder. There is no destructor that
// removes the folder, so a name used again needs its folder cleared first.
struct ProjectInFolder {
    explicit ProjectInFolder(const QString& name)
    {
        // The trailing slash is needed: write, read and treeComplete put relative paths straight
        // behind it. The name Fresh gives the projects folder followed by Fresh/.
        folder = BuildProjectsFolderPath() + name + QLatin1Char('/');
        project.setProjectName(name);
        project.InitOutFolders(folder);
    }
    // A project of this name as the program leaves it: its file, its settings entry,
    // an old site and copied source images.
    void addContent() const
    {
        // WebRoot/old/sub is no folder of kTree, so a tree that was merely completed, not emptied
        // first, still shows it. The content "old" lets a case tell an untouched file from a
        // rewritten one.
        for (const QString& rel : {project.ProjectName() + QStringLiteral(".qxz"), QStringLiteral("tessalyproject.ini"),
                                   QStringLiteral("WebRoot/Images/old.jpg"), QStringLiteral("WebRoot/old/sub/a.txt"),
                                   QStringLiteral("RecoveredSourceImages/a.jpg")})
            write(rel, "old");
    }
    // Makes the parent folders first, because opening a QFile creates the file but not its folder.
    // A failed ASSERT leaves this helper only; the calling case goes on.
    void write(const QString& rel, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(folder + rel).path());
        QFile f(folder + rel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives the text <missing>, so that it differs from a file that
    // is there but empty.
    QByteArray read(const QString& rel) const
    {
        QFile f(folder + rel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // A file standing in a folder's place counts as missing, because QDir::exists holds for
    // directories only.
    bool treeComplete() const
    {
        for (const char* d : kTree)
            if (!QDir(folder + QLatin1String(d)).exists())
                return false;
        return true;
    }
    QString folder;
    clsProject project;
};
} // namespace

TEST(OutputFolders, CreatesTheWholeTreeOnAMissingProjectFolder)
{
    ProjectInFolder p(QStringLiteral("Fresh"));
    // Asserted, because keep.jpg can be created below only once WebRoot/Images/Small stands.
    ASSERT_TRUE(CreateOutputFolders(p.project, 0, true));
    EXPECT_TRUE(p.treeComplete());
    // A second run keeps what the folders hold.
    QFile f(p.folder + QStringLiteral("WebRoot/Images/Small/keep.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(CreateOutputFolders(p.project, 0, true));
    EXPECT_TRUE(f.exists());
}

// Eight runs, four obstacles each with and without messages. Every run starts from a complete tree
// and swaps one entry, so the obstacle is the only reason for the refusal.
TEST(OutputFolders, NoFolderIsMadeThroughALinkOrInPlaceOfAFile)
{
    ScopedScriptedUi ui;
    // What stands where a folder of the tree is: a link to the user's own folder, or a file.
    const struct {
        const char* entry;
        bool link;
    } cases[] = {{"WebRoot", true}, {"WebRoot/Images", true}, {"WebRoot/Images/Small", true}, {"WebRoot/Flex", false}};
    for (bool quiet : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.entry) + (quiet ? " quiet" : ""));
            ProjectInFolder p(QStringLiteral("Linked"));
            // The project name is the same in every round, so the earlier round's folder goes
            // first; a folder that is not there counts as cleared.
            ASSERT_TRUE(QDir(p.folder).removeRecursively() || !QDir(p.folder).exists());
            ASSERT_TRUE(CreateOutputFolders(p.project, 0, true));
            const QString entry = p.folder + QLatin1String(c.entry);
            // Takes the entry with all below it. For WebRoot/Images the four size folders go too,
            // so a run that followed the link would have to make them in Elsewhere.
            ASSERT_TRUE(QDir(entry).removeRecursively());
            const QString elsewhere = BuildProjectsFolderPath() + QStringLiteral("Elsewhere/");
            ASSERT_TRUE(QDir(elsewhere).removeRecursively() || !QDir(elsewhere).exists());
            ASSERT_TRUE(QDir().mkpath(elsewhere));
            QFile own(elsewhere + QStringLiteral("mine.txt"));
            ASSERT_TRUE(own.open(QIODevice::WriteOnly));
            own.close();
            if (c.link) {
                ASSERT_TRUE(QFile::link(elsewhere, entry));
            } else {
                QFile file(entry);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
            // Drops the prompts of earlier rounds, so that the count below belongs to this call
            // alone.
            ui.ui.shown.clear();
            EXPECT_FALSE(CreateOutputFolders(p.project, 0, quiet));
            // A folder made through the link would stand here beside mine.txt.
            EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                      QStringList{QStringLiteral("mine.txt")});
            // Quiet mode drops the message, not the refusal: the call returns false either way.
            ASSERT_EQ(ui.ui.shown.size(), quiet ? 0u : 1u);
            if (!quiet) {
                // The prompt names the entry that blocks, not a folder below it that could not be
                // made.
                EXPECT_EQ(ui.ui.shown[0].prompt,
                          QStringLiteral("The output folders of the project 'Linked' were not made: '") + entry +
                              QStringLiteral("' is no real folder inside the project's folder '") + p.folder +
                              QStringLiteral("'.\r\n\r\nA link or a file stands in its place: put a folder there, "
                                             "or remove it."));
            }
            // Removing a link takes the link and leaves its target, which is why Elsewhere is
            // removed in a step of its own.
            QFile::remove(entry);
            QDir(elsewhere).removeRecursively();
        }
    }
}

// Goes through the answers No and Yes and the quiet call. No must leave old files where they are;
// the other two must empty the folder and build a new tree in it.
TEST(OutputFolders, ReplacingAnExistingProjectAsksAndEmptiesIt)
{
    ScopedScriptedUi ui;
    {
        ProjectInFolder p(QStringLiteral("Answer No"));
        p.addContent();
        ui.ui.answers = {vbNo};
        EXPECT_FALSE(CreateProjectOutFolder(p.project, 0, false));
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("The Project 'Answer No' Already Exists.\r\n\r\n") + p.folder +
                                             QStringLiteral("\r\n\r\nDo you want to Replace it?"));
        EXPECT_EQ(ui.ui.shown[0].style, vbYesNo + vbExclamation);
        EXPECT_TRUE(QFile::exists(p.folder + QStringLiteral("WebRoot/old/sub/a.txt")));
        EXPECT_TRUE(QFile::exists(p.folder + QStringLiteral("Answer No.qxz")));
    }
    // The quiet round replaces the project without asking: a Yes is queued in both rounds, but
    // only the first may show a prompt.
    for (bool quiet : {false, true}) {
        ProjectInFolder p(quiet ? QStringLiteral("Quiet") : QStringLiteral("Answer Yes"));
        p.addContent();
        ui.ui.shown.clear();
        ui.ui.answers = {vbYes};
        EXPECT_TRUE(CreateProjectOutFolder(p.project, 0, quiet));
        EXPECT_EQ(ui.ui.shown.size(), quiet ? 0u : 1u);
        // These two folders are outside the tree, so their absence proves the emptying, while
        // treeComplete proves the rebuilding.
        EXPECT_FALSE(QDir(p.folder + QStringLiteral("WebRoot/old")).exists());
        EXPECT_FALSE(QDir(p.folder + QStringLiteral("RecoveredSourceImages")).exists());
        EXPECT_TRUE(p.treeComplete());
    }
}

// Root replacing a user's project (a start with sudo that kept the user's home) and
// saving it: every folder and file it makes there is the user's, of the user's group, so
// that the user can still build the project.
TEST(OutputFolders, RootsReplaceAndSaveOfAUsersProjectLeaveItTheUsers)
{
    // Giving files to another owner with lchown needs root, so an ordinary run skips the case.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root works in another user's folders";
    ScopedScriptedUi ui;
    const QString projects = BuildProjectsFolderPath();
    ProjectInFolder p(QStringLiteral("Users"));
    p.addContent();
    // The user's projects folder, and in it the user's project.
    const auto giveAll = [](const QString& folder, uid_t owner) {
        // The iterator does not return the folder it starts from, so that one is put in the list
        // by hand. The paths are gathered before any owner is changed.
        QStringList paths{folder};
        QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        // lchown changes a link itself and not the file it points to, so nothing outside the
        // folder changes hands.
        for (const QString& path : paths)
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), owner, owner), 0) << path.toStdString();
    };
    giveAll(projects, 65534);
    // Runs however the case ends, also when an ASSERT leaves it early, so that later cases find
    // the projects folder owned by root again.
    const auto back = qScopeGuard([&] { giveAll(projects, 0); });
    ui.ui.answers = {vbYes};
    ASSERT_TRUE(CreateProjectOutFolder(p.project, 0, true));
    ASSERT_TRUE(p.treeComplete());
    ASSERT_EQ(WriteProjectFile(p.project, p.folder + QStringLiteral("Users.qxz"), false), enuProjectWritten);
    EXPECT_EQ(testenv::EntriesNotOfNobody(p.folder), "");
    QDir(p.folder).removeRecursively();
}

// A save killed while it proves that it may write in the project's folder leaves the
// file of that test behind: it is the writer's own, and replacing the project (New
// Project or Save As onto its name) goes on.
TEST(OutputFolders, ASaveKilledInItsWriteTestLeavesNothingThatBlocksReplace)
{
    ScopedScriptedUi ui;
    ProjectInFolder p(QStringLiteral("Killed Save"));
    p.addContent();
    const QString projectFile = p.project.ProjectName() + QStringLiteral(".qxz");
    // Lies beside the project's folder and begins with its name, so a cleanup that went by the
    // name alone would catch it.
    const QString beside = BuildProjectsFolderPath() + QStringLiteral("Killed Save notes.txt");
    {
        QFile f(beside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the user's own");
    }
    // Hidden entries are counted too, so that a leftover with a leading dot is seen.
    const QStringList before = QDir(p.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Two rounds, because the second save has to meet the leftover of the first.
    for (int kill = 0; kill < 2; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGKILL cannot be caught, so no destructor or cleanup of the child runs. If the hook
            // is never reached, the child ends with _exit(0) and the WIFSIGNALED check fails the
            // case.
            platform::SetFolderProbeHook([](const QString&) { ::raise(SIGKILL); });
            projectfile::WriteProject(p.project, p.folder + projectFile, TessalyProjectFilePolicy());
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    const QStringList left = QDir(p.folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    // Each save's test clears what a killed one left: the last one's file is left.
    EXPECT_EQ(left.size(), before.size() + 1) << left.join(u' ').toStdString();
    // The kill comes before the project file is replaced, so its old content still stands.
    EXPECT_EQ(p.read(projectFile), "old");

    ui.ui.answers = {vbYes};
    EXPECT_TRUE(CreateProjectOutFolder(p.project, 0, false));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, QStringLiteral("The Project 'Killed Save' Already Exists.\r\n\r\n") + p.folder +
                                         QStringLiteral("\r\n\r\nDo you want to Replace it?"));
    EXPECT_TRUE(p.treeComplete());
    // Only files directly in the project's folder are listed, so WebRoot does not count. The
    // leftover, the old project file and its settings entry must all be gone.
    EXPECT_EQ(QDir(p.folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QFile f(beside);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("the user's own"));
}

// One foreign file is enough to refuse the replacement, whether or not a project stands beside it.
// The refusal must come before anything is removed, so the project's own files are checked as
// well.
TEST(OutputFolders, AFolderOfTheUsersOwnFilesIsNeverEmptied)
{
    ScopedScriptedUi ui;
    // What the folder holds beside what a project of its name would.
    const struct {
        const char* name;
        QStringList own;
        // Whether addContent also lays a whole project into the folder.
        bool withProject;
    } cases[] = {
        {"Photos", {QStringLiteral("beach.jpg"), QStringLiteral("2023/dog.jpg")}, false},
        {"Photos Too", {QStringLiteral("beach.jpg")}, true},
        {"Hidden", {QStringLiteral(".notes")}, true},
        {"Own Folder", {QStringLiteral("Images/cat.jpg")}, true},
        // Named like the temporary files of a save, but the user's own.
        {"Budget", {QStringLiteral(".tessaly-budget")}, true},
        {"Backup", {QStringLiteral(".tessaly-backup")}, true},
        // A site's files without the project they were built from.
        {"Site Alone", {QStringLiteral("WebRoot/index.html")}, false},
    };
    for (bool quiet : {false, true}) {
        for (const auto& c : cases) {
            // The suffix gives the quiet round folders of its own, so it does not meet files of
            // the first round.
            ProjectInFolder p(QString::fromUtf8(c.name) + (quiet ? QStringLiteral(" quiet") : QString()));
            if (c.withProject)
                p.addContent();
            for (const QString& rel : c.own)
                p.write(rel, "the user's own " + rel.toUtf8());
            ui.ui.shown.clear();
            // Yes is queued for any question, so only a refusal by the code itself can keep the
            // files.
            ui.ui.answers = {vbYes, vbYes};
            EXPECT_FALSE(CreateProjectOutFolder(p.project, 0, quiet)) << c.name;
            for (const QString& rel : c.own)
                EXPECT_EQ(p.read(rel), "the user's own " + rel.toUtf8()) << c.name;
            if (c.withProject) {
                EXPECT_EQ(p.read(QStringLiteral("WebRoot/Images/old.jpg")), "old") << c.name;
            }
            // One message, the refusal: the question whether to replace the project must not come
            // as well.
            ASSERT_EQ(ui.ui.shown.size(), quiet ? 0u : 1u) << c.name;
            if (!quiet) {
                EXPECT_EQ(ui.ui.shown[0].prompt,
                          QStringLiteral("The folder '") + p.folder +
                              QStringLiteral("' holds files that are not part of the project '") +
                              p.project.ProjectName() +
                              QStringLiteral("'.\r\n\r\nIt is left as it is: please choose "
                                             "another project name."));
            }
        }
    }
}

// Names and folders that do not lead to a folder directly inside the projects folder. "." and the
// empty name give the projects folder itself, ".." its parent, and a/b lies one level too deep.
TEST(OutputFolders, RefusesToEmptyAFolderOutsideTheProjectsFolder)
{
    ScopedScriptedUi ui;
    const QString home = QDir::homePath() + QLatin1Char('/');
    QFile keep(home + QStringLiteral("keep.txt"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    struct {
        const char* name;
        QString folder;
    } cases[] = {
        {"..", BuildProjectsFolderPath() + QStringLiteral("../")},
        {".", BuildProjectsFolderPath()},
        {"", BuildProjectsFolderPath()},
        {"a/b", BuildProjectsFolderPath() + QStringLiteral("a/b/")},
        {"Home", home},
    };
    for (const auto& c : cases) {
        // A bare clsProject, because ProjectInFolder derives the folder from the name, while the
        // case Home needs an ordinary name with a folder that does not belong to it.
        clsProject p;
        p.setProjectName(QString::fromUtf8(c.name));
        p.InitOutFolders(c.folder);
        EXPECT_FALSE(CreateProjectOutFolder(p, 0, true)) << c.name;
    }
    EXPECT_TRUE(keep.exists());
    EXPECT_TRUE(ui.ui.shown.empty());
}
