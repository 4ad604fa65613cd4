// What a build may never do to the user's files: write through a link, write into
// or empty a folder that leads out of the output tree, report a failed write as
// success, lose the last good site to a failed rebuild, or leave temporary files.
#include "fixture_driver.h"

#include "EveryOutputOn.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "platform/core/AtomicWrite.h"
#include "write_bound.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void writeFile(const QString& path, const QByteArray& b)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}
// Every file below a folder with its bytes (links as their target's name).
QMap<QString, QByteArray> treeOf(const QString& folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi(path);
        const QString rel = QDir(folder).relativeFilePath(path);
        if (fi.isSymLink())
            tree.insert(rel, "-> " + fi.symLinkTarget().toUtf8());
        else if (fi.isFile())
            tree.insert(rel, bytesOf(path));
        else
            tree.insert(rel + "/", {});
    }
    return tree;
}
// Marks every output for rebuilding.
void rebuildEverything(SiteProject& s)
{
    SwitchEveryOutputOn(s.project);
    for (const auto& size : *s.project.clsImageSizes())
        size->setGenerate(true);
}
struct FaultHook {
    explicit FaultHook(std::function<int(const QString&)> f) { platform::SetAtomicWriteFaultHook(std::move(f)); }
    ~FaultHook() { platform::SetAtomicWriteFaultHook({}); }
};
} // namespace

TEST(OutputSafety, ALinkInTheOutputTreeIsReplacedNeverWrittenThrough)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("a.jpg"), 120, 90, "jpg");
    ASSERT_TRUE(s.build());
    const QString canary = s.dir.filePath(QStringLiteral("Elsewhere/photo.jpg"));
    writeFile(canary, "the user's own photo");
    QStringList linked;
    for (const QString& rel : {QStringLiteral("Images/FullSize/a.jpg"), QStringLiteral("AutoRun.exe")}) {
        const QString path = s.root() + rel;
        if (!QFile::exists(path))
            continue;
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_TRUE(QFile::link(canary, path));
        linked << path;
    }
    ASSERT_FALSE(linked.isEmpty());
    rebuildEverything(s);
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.gen->ErrorCount(), 0) << SiteProject::readText(GetOutLogPath()).toStdString();
    EXPECT_EQ(bytesOf(canary), QByteArray("the user's own photo"));
    for (const QString& path : linked) {
        EXPECT_FALSE(QFileInfo(path).isSymLink()) << path.toStdString();
        EXPECT_NE(bytesOf(path), QByteArray("the user's own photo")) << path.toStdString();
    }
}

TEST(OutputSafety, AnOutputTreeLeadingElsewhereIsNeitherWrittenNorEmptied)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("a.jpg"), 120, 90, "jpg");
    ASSERT_TRUE(s.build());
    const QString home = s.dir.filePath(QStringLiteral("home"));
    writeFile(home + QStringLiteral("/HighRes/letter.txt"), "mine");
    writeFile(home + QStringLiteral("/Images/Medium/a.jpg"), "my photo");
    writeFile(home + QStringLiteral("/index.html"), "my page");
    writeFile(home + QStringLiteral("/ProjectFiles/other.qxz"), "my project");
    const auto before = treeOf(home);

    // The whole output folder is a link to the user's home.
    const QString root = QDir::cleanPath(s.root());
    ASSERT_TRUE(QDir(root).removeRecursively());
    ASSERT_TRUE(QFile::link(home, root));
    rebuildEverything(s);
    s.build();
    EXPECT_GE(s.gen->ErrorCount(), 1);
    EXPECT_TRUE(SiteProject::readText(GetOutLogPath()).contains(QStringLiteral("no real folder")));
    EXPECT_EQ(treeOf(home), before);

    // A folder inside a real output tree that links to the user's documents.
    ASSERT_TRUE(QFile::remove(root));
    ASSERT_TRUE(QDir().mkpath(root));
    const QString docs = s.dir.filePath(QStringLiteral("Documents"));
    writeFile(docs + QStringLiteral("/letter.txt"), "mine");
    ASSERT_TRUE(QFile::link(docs, root + QStringLiteral("/HighRes")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/Images")));
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/Images/Medium"), root + QStringLiteral("/Images/Medium")));
    const auto docsBefore = treeOf(docs);
    rebuildEverything(s);
    s.build();
    EXPECT_GE(s.gen->ErrorCount(), 2) << SiteProject::readText(GetOutLogPath()).toStdString();
    EXPECT_EQ(treeOf(docs), docsBefore);
    EXPECT_EQ(treeOf(home), before);

    // A folder in the middle of the output paths, "Images", linked to the user's own
    // "Images": its "Medium" is a real folder, but it lies outside the site.
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/HighRes")));
    ASSERT_TRUE(QFile::remove(root + QStringLiteral("/Images/Medium")));
    ASSERT_TRUE(QDir(root + QStringLiteral("/Images")).removeRecursively());
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/Images"), root + QStringLiteral("/Images")));
    rebuildEverything(s);
    s.build();
    const QString log = SiteProject::readText(GetOutLogPath());
    EXPECT_EQ(treeOf(home), before);
    EXPECT_TRUE(log.contains(QStringLiteral("Images/Medium/' is no real folder inside the project's output folder")))
        << log.toStdString();
}

TEST(OutputSafety, AResourceFileNeverReplacesAFolderOfItsName)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("a.jpg"), 120, 90, "jpg");
    ASSERT_TRUE(s.build());
    // The user keeps notes in a folder where the slide show's style sheet was.
    const QString style = s.root() + QStringLiteral("Flex/Resources/style.css");
    ASSERT_TRUE(QFile::remove(style));
    writeFile(style + QStringLiteral("/notes.txt"), "the user's own");
    rebuildEverything(s);
    s.build();
    const QString log = SiteProject::readText(GetOutLogPath());
    EXPECT_EQ(bytesOf(style + QStringLiteral("/notes.txt")), QByteArray("the user's own"));
    EXPECT_TRUE(log.contains(QLatin1Char('\'') + style + QStringLiteral("' is a folder, which the file '")))
        << log.toStdString();
    EXPECT_GE(s.gen->ErrorCount(), 1);
    // The other resources are copied as ever.
    EXPECT_TRUE(QFileInfo(s.root() + QStringLiteral("Flex/Resources/slideshow.js")).isFile());
}

TEST(OutputSafety, AnImageNameWithFoldersWritesItsOutputsInsideTheSite)
{
    SiteProject s;
    // Four folders above a size folder is the user's own photo of that name.
    const QString above = s.dir.filePath(QStringLiteral("Projects/escape1.jpg"));
    writeFile(above, "the user's own photo");
    const struct {
        QString name, output;
    } cases[] = {{QStringLiteral("../../../../escape1.jpg"), QStringLiteral("escape1.jpg")},
                 {QStringLiteral("../../../Summer Trip.jpg"), QStringLiteral("Summer Trip.jpg")}};
    for (const auto& c : cases)
        s.addPhoto(QStringLiteral("src%1.jpg").arg(s.project.clsImages()->Count()), 120, 90, "jpg")
            ->setFilename(c.name);
    // What lies outside the site, byte for byte.
    const auto outsideTheSite = [&] {
        auto tree = treeOf(s.dir.path());
        tree.removeIf(
            [](const auto& e) { return e.key().startsWith(QStringLiteral("Projects/Summer Trip/WebRoot/")); });
        return tree;
    };
    const auto before = outsideTheSite();
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.gen->ErrorCount(), 0) << SiteProject::readText(GetOutLogPath()).toStdString();
    EXPECT_EQ(bytesOf(above), QByteArray("the user's own photo"));
    EXPECT_EQ(outsideTheSite(), before);
    for (const auto& c : cases)
        for (const QString& size : {QStringLiteral("FullSize"), QStringLiteral("Small")})
            EXPECT_TRUE(QFileInfo(s.root() + QStringLiteral("Images/") + size + QLatin1Char('/') + c.output).isFile())
                << c.name.toStdString() << " " << size.toStdString();
}

TEST(OutputSafety, LongNamesAreShortenedAndEveryFailedPageWriteIsCounted)
{
    SiteProject s;
    QString longName;
    for (int i = 0; i < 124; ++i)
        longName += QChar(0xE9);
    longName += QStringLiteral("xxx");
    // Two photos of 255-byte names: their picture pages would need 256 bytes.
    s.addPhoto(longName + QStringLiteral(".png"), 120, 90, "png");
    s.addPhoto(longName.chopped(1) + QStringLiteral("y.png"), 120, 90, "png");
    ASSERT_TRUE(s.build());
    EXPECT_EQ(s.gen->ErrorCount(), 0) << SiteProject::readText(GetOutLogPath()).toStdString();
    // Every name fits the file system, and the two stay apart.
    QStringList pictures;
    QDirIterator it(s.root(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QFileInfo(path).fileName();
        EXPECT_LE(name.toUtf8().size(), 255) << name.toStdString();
        if (name.startsWith(QChar(0xE9)) && path.contains(QStringLiteral("/Images/FullSize/")))
            pictures << name;
    }
    EXPECT_EQ(pictures.size(), 2) << pictures.join(QLatin1Char(' ')).toStdString();
    const QStringList names =
        clsGenerate::UniqueOutputNames({longName + QStringLiteral(".png"), longName + QStringLiteral("zz.png")}, {});
    EXPECT_TRUE(names[0].endsWith(QStringLiteral(".png")));
    EXPECT_TRUE(names[1].endsWith(QStringLiteral("_2.png")));
    EXPECT_EQ(names[0].toUtf8().size(), 254) << names[0].toStdString();

    // Pages that cannot be written are errors, each of them.
    int failed = 0;
    const FaultHook hook(
        [&](const QString& path) { return path.endsWith(QStringLiteral(".html")) ? (++failed, ENOSPC) : 0; });
    rebuildEverything(s);
    ASSERT_TRUE(s.build());
    EXPECT_GT(failed, 10);
    EXPECT_EQ(s.gen->ErrorCount(), failed);
}

TEST(OutputSafety, ARebuildWhoseEveryWriteFailsLeavesTheLastGoodSiteWhole)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("a.jpg"), 120, 90, "jpg");
    s.addPhoto(QStringLiteral("b.png"), 100, 80, "png");
    ASSERT_TRUE(s.build());
    ASSERT_EQ(s.gen->ErrorCount(), 0);
    const auto before = treeOf(s.root());

    const FaultHook hook([](const QString&) { return ENOSPC; });
    rebuildEverything(s);
    s.build();
    EXPECT_GT(s.gen->ErrorCount(), 0);
    const auto after = treeOf(s.root());
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_TRUE(after.value(it.key(), "<gone>") == it.value()) << it.key().toStdString();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        EXPECT_TRUE(before.contains(it.key())) << "new: " << it.key().toStdString();
}

// A real full disc: a small file system mounted on the output folder (root only),
// and another program's file that takes what the test leaves of it.
class FullDisc {
public:
    explicit FullDisc(const QString& folder) : m_folder(folder)
    {
        m_mounted = ::mount("none", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=8m,mode=0755") == 0;
    }
    ~FullDisc()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    FullDisc(const FullDisc&) = delete;
    FullDisc& operator=(const FullDisc&) = delete;
    bool mounted() const { return m_mounted; }
    static QString fillerName() { return QStringLiteral("zz-other-program"); }
    // Grows the other program's file until `leave` bytes are free.
    void fill(qint64 leave) const
    {
        const int fd = ::open(QFile::encodeName(m_folder + fillerName()).constData(),
                              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0)
            return;
        const QByteArray block(4096, 'f');
        for (;;) {
            struct statvfs vfs {};
            if (::fstatvfs(fd, &vfs) != 0)
                break;
            const qint64 room = qint64(vfs.f_bavail) * qint64(vfs.f_frsize) - leave;
            if (room <= 0 || ::write(fd, block.constData(), size_t(std::min<qint64>(room, block.size()))) <= 0)
                break;
        }
        ::close(fd);
    }

private:
    QString m_folder;
    bool m_mounted = false;
};

TEST(OutputSafety, ARebuildOnAFullDiscLeavesTheLastGoodSiteWhole)
{
    struct Case {
        qint64 free;    // bytes left free for the rebuild
        bool takeFreed; // another program takes every block the build frees
    } const cases[] = {{64 * 1024, false}, {0, true}};
    for (const Case& c : cases) {
        SiteProject s;
        FullDisc disc(s.root());
        if (!disc.mounted())
            GTEST_SKIP() << "no small file system can be mounted here";
        CreateOutputFolders(s.project, 0, true);
        s.addPhoto(QStringLiteral("a.jpg"), 640, 480, "jpg");
        s.addPhoto(QStringLiteral("b.png"), 300, 200, "png");
        ASSERT_TRUE(s.build());
        ASSERT_EQ(s.gen->ErrorCount(), 0);
        const auto before = treeOf(s.root());
        disc.fill(c.free);
        rebuildEverything(s);
        std::atomic<bool> building{true};
        std::thread other([&] {
            while (c.takeFreed && building)
                disc.fill(0);
        });
        s.build();
        building = false;
        other.join();
        auto after = treeOf(s.root());
        after.remove(FullDisc::fillerName());
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            EXPECT_TRUE(after.value(it.key(), "<gone>") == it.value()) << c.free << " " << it.key().toStdString();
    }
}

// A photo followed by a tail larger than the free space of the site's disc (a sparse one,
// which takes no room where it lies): its copy fails at once, before it writes anything, as
// a full disc naming the photo; the disc is never filled, and the other photos are built.
TEST(OutputSafety, ACopyLargerThanTheFreeSpaceIsAFullDiscAndTheOtherPhotosAreBuilt)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("a.jpg"), 120, 90, "jpg");
    s.addPhoto(QStringLiteral("tail.jpg"), 160, 120, "jpg");
    s.addPhoto(QStringLiteral("b.png"), 100, 80, "png");
    CreateOutputFolders(s.project, 0, true);
    struct statvfs vfs {};
    ASSERT_EQ(::statvfs(QFile::encodeName(s.root()).constData(), &vfs), 0);
    // Beyond what root may take as well, by more than others could free meanwhile.
    const off_t size = off_t(std::max(vfs.f_bavail, vfs.f_bfree) * vfs.f_frsize) + (off_t(4) << 30);
    if (vfs.f_blocks == 0 ||
        ::truncate(QFile::encodeName(s.srcFolder + QStringLiteral("tail.jpg")).constData(), size) != 0)
        GTEST_SKIP() << "no sparse photo larger than the free space can be made here";
    {
        // A copy that is not refused stops at the bound, never filling the disc.
        const testenv::WriteBound bound;
        s.build();
    }
    const QString log = SiteProject::readText(GetOutLogPath());
    EXPECT_TRUE(log.contains(QStringLiteral("Could not build 'FullSize' picture 'tail.jpg' -- Disk full")))
        << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(s.root() + QStringLiteral("Images/FullSize/tail.jpg")));
    for (const char* built : {"a.jpg", "b.png"})
        EXPECT_TRUE(QFileInfo::exists(s.root() + QStringLiteral("Images/FullSize/") + QLatin1String(built))) << built;
}

TEST(OutputSafety, TemporaryFilesOfAKilledBuildAreNotKept)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("a.jpg"), 120, 90, "jpg");
    ASSERT_TRUE(s.build());
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // What a build killed while it wrote pages, pictures or the copies of the resource
    // folders left (the copies of earlier versions had names of their own).
    const QStringList strays = {QStringLiteral(".tessaly-tmp-%1-Ab12Cd").arg(gone),
                                QStringLiteral(".tessaly-copy-%1-0").arg(gone)};
    for (const QString& folder :
         {QStringLiteral(""), QStringLiteral("Flex/"), QStringLiteral("ProjectFiles/"),
          QStringLiteral("Images/Medium/"), QStringLiteral("Flex/Resources/"), QStringLiteral("WebSite/Resources/")})
        for (const QString& stray : strays)
            writeFile(s.root() + folder + stray, "half");
    rebuildEverything(s);
    ASSERT_TRUE(s.build());
    QDirIterator it(s.root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_FALSE(platform::IsAtomicWriteTemporary(QFileInfo(path).fileName())) << path.toStdString();
    }
}

TEST(OutputSafety, TheRemovalOfOldOutputsNeverClearsTheOutputRoot)
{
    SiteProject s;
    s.addPhoto(QStringLiteral("a.jpg"), 120, 90, "jpg");
    ASSERT_TRUE(s.build());
    clsGenerate& g = *s.gen;
    g.StartOutLog();
    g.setLogAlways(true);
    g.RemoveStaleFiles(s.root(), QStringLiteral("Root"));
    EXPECT_EQ(g.ErrorCount(), 1);
    EXPECT_TRUE(QFile::exists(s.root() + QStringLiteral("index.html")));
    EXPECT_TRUE(QFile::exists(s.root() + QStringLiteral("Images/FullSize/a.jpg")));
}
