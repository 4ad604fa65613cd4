// The disc writer end to end: a small site built by the generator from a project
// the model made, with the disc extras, burnt by pressing Burn in the window
// through the libburn layer to a file pseudo-drive, and read back.
#include "app/build/clsBuildRun.h"
#include "app/shell/ProjectFileCore.h"
#include "app/shell/modIniFiles.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modProjectFile.h"
#include "common/modSiteLock.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/modOmbrell.h"
#include "discwriter/modSleepInhibitor.h"
#include "discwriter/tests/fixture_project.h"
#include "model/clsHomePage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/burning/LibburnBurning.h"
#include "platform/burning/tests/fixture_disc.h"
#include "platform/core/UiServices.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using burning::LibburnService;

namespace {

QString Address(const QString& file)
{
    return QStringLiteral("stdio:") + file;
}

// Every file below the folder, by its path below it.
std::map<QString, QByteArray> TreeOf(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        files[QDir(folder).relativeFilePath(path)] = f.readAll();
    }
    return files;
}

class OmbrellEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        App().setHostAppTitle(QStringLiteral("Tessaly"));
        SetAppPathOverride(QStringLiteral(OMBRELL_E2E_APP_DIR));
    }
    void TearDown() override
    {
        burning::SetService(nullptr);
        LibburnService::ReleaseAllGrabs();
        SetAppPathOverride(QString());
    }

    // A project the model makes, with the disc extras on, built by the generator.
    QString BuildSite()
    {
        const QString folder = dir.filePath(QStringLiteral("Reise nach Köln"));
        const QString file = folder + QStringLiteral("/Reise nach Köln.qxz");
        QDir().mkpath(folder);
        const QString photo = dir.filePath(QStringLiteral("Dom am Abend é.jpg"));
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(qRgb(200, 120, 40));
        EXPECT_TRUE(img.save(photo, "JPG"));
        built = std::make_unique<clsProject>();
        clsProject& p = *built;
        p.setProjectName(QStringLiteral("Reise nach Köln"));
        p.setProjectTitle(QStringLiteral("Köln 2026"));
        p.setWriteAutoRunInfToProjectOutFolder(true);
        p.setWriteReadMeTextToProjectOutFolder(true);
        p.setCopyProjectFilesToOutFolder(true);
        p.clsImages()->Add(QStringLiteral("Dom am Abend é.jpg"), photo, QStringLiteral("Der Dom"), QString(),
                           QStringLiteral("K1"));
        EXPECT_TRUE(projectfile::WriteProject(p, file, OmbrellProjectFilePolicy(QStringLiteral("Tessaly"))).written);
        p.InitOutFolders(folder + QLatin1Char('/'));
        clsBuildRun run;
        bool dirty = false;
        EXPECT_TRUE(run.BuildProject(nullptr, p, nullptr, file, false, nullptr, nullptr, nullptr, dirty));
        webRoot = p.clsHomePage()->OutFolder();
        return file;
    }

    // The window on the service, with the project shown and the drive chosen.
    std::unique_ptr<frmOmbrell> Open(LibburnService& service, const QString& address, const QString& project)
    {
        burning::SetService(&service);
        auto w = std::make_unique<frmOmbrell>();
        w->setSleepInhibitor(&inhibitor);
        w->tmrUpdateButton->stop();
        w->show();
        QCoreApplication::processEvents(); // the first activation
        const int index = w->cmbRecorders->findData(address);
        EXPECT_GE(index, 0);
        w->cmbRecorders->setCurrentIndex(index);
        w->cmbRecorders_Click();
        w->m.msProjectFullPath = project;
        w->ShowProjectSummary(project);
        w->txtVolumeName->setText(QStringLiteral("Köln 2026"));
        return w;
    }

    QTemporaryDir dir;
    QString webRoot;
    std::unique_ptr<clsProject> built; // the project BuildSite built
    ScopedScriptedUi ui;
    FakeSleepInhibitor inhibitor;
};

} // namespace

TEST_F(OmbrellEndToEnd, BurnWritesTheBuiltSiteAsItIs)
{
    const QString project = BuildSite();
    const auto site = TreeOf(webRoot);
    for (const char* name : {"AUTORUN.INF", "AutoRun.exe", "ReadMe.txt"})
        ASSERT_TRUE(site.count(QLatin1String(name))) << name;
    ASSERT_TRUE(site.count(QStringLiteral("ProjectFiles/ProjectRecovery.dat")));

    const QString target = dir.filePath(QStringLiteral("disc image.iso"));
    LibburnService service({{Address(target), 2295104}});
    auto w = Open(service, Address(target), project);
    ASSERT_GT(w->m.mlFileCount, 3);
    QStringList captions;
    QObject::connect(w.get(), &frmOmbrell::CurrentActionShown, [&](const QString& s) { captions << s; });
    ui.ui.shown.clear();
    QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    EXPECT_TRUE(ui.ui.shown.empty()) << (ui.ui.shown.empty() ? "" : ui.ui.shown[0].prompt.toStdString());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->cmdBurn->isEnabled());
    EXPECT_FALSE(inhibitor.held);
    EXPECT_EQ(inhibitor.acquired, 1);
    // The phases in their order, ending empty.
    const QStringList order{QStringLiteral("Adding Files and Folders..."),
                            QStringLiteral("Creating File System Image..."), QStringLiteral("Vadidating Media..."),
                            QStringLiteral("Burn Completed"), QString()};
    qsizetype at = -1;
    for (const QString& step : order) {
        const qsizetype found = captions.indexOf(step, at + 1);
        EXPECT_GT(found, at) << step.toStdString() << " in " << captions.join(QLatin1Char('|')).toStdString();
        at = std::max(at, found);
    }
    EXPECT_EQ(captions.value(captions.size() - 1), QString());
    w.reset();
    LibburnService::ReleaseIdleGrabs();
    EXPECT_EQ(LibburnService::GrabCount(), 0);

    QString volume;
    EXPECT_EQ(burningtest::ReadImage(target, true, &volume), site);
    EXPECT_EQ(volume, QStringLiteral("KLN_2026"));
    EXPECT_EQ(burningtest::ReadImage(target, false, nullptr), site);

    QProcess p;
    p.start(QStringLiteral("isoinfo"), {QStringLiteral("-R"), QStringLiteral("-f"), QStringLiteral("-i"), target});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        GTEST_SKIP() << "isoinfo is not installed";
    const QStringList listing =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const auto& [name, data] : site)
        EXPECT_TRUE(listing.contains(QLatin1Char('/') + name)) << name.toStdString();
}

TEST_F(OmbrellEndToEnd, AFullDeviceAndAnAddressThatCannotBeWritten)
{
    const QString project = ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Small"), 64 * 1024, 0);
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        const QString full = Address(QStringLiteral("/dev/full"));
        LibburnService service({{full, 100000}});
        auto w = Open(service, full, project);
        ui.ui.shown.clear();
        QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral("Error while writing data to inserted disc.")))
            << ui.ui.shown[0].prompt.toStdString();
        EXPECT_FALSE(ui.ui.shown[0].prompt.contains(QStringLiteral("still blank")));
        EXPECT_TRUE(w->isEnabled());
        EXPECT_TRUE(w->lblCurrentAction->text().isEmpty());
        EXPECT_FALSE(inhibitor.held);
    }
    const QString nowhere = Address(dir.filePath(QStringLiteral("no such folder/disc.iso")));
    LibburnService service({{nowhere, 100000}});
    burning::SetService(&service);
    auto w = std::make_unique<frmOmbrell>();
    w->tmrUpdateButton->stop();
    w->setSleepInhibitor(&inhibitor);
    ui.ui.shown.clear();
    ui.ui.answers = {vbNo};
    w->Form_Activate();
    EXPECT_LT(w->cmbRecorders->findData(nowhere), 0);
    ASSERT_FALSE(ui.ui.shown.empty());
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains(QStringLiteral("Do you want to view the log?")));
}

// The child of the termination test: burns a large project from the window to the
// FIFO named in the environment and ends with 3 when a termination request ended
// the burn through EndBurn (drive released, inhibitor dropped, window usable).
TEST_F(OmbrellEndToEnd, ChildBurnsToFifo)
{
    const QString fifo = qEnvironmentVariable("OMBRELL_E2E_CHILD_FIFO");
    if (fifo.isEmpty())
        GTEST_SKIP() << "runs only as the child of the termination test";
    const QString project = ombrelltest::WriteBuiltProject(dir.path(), QStringLiteral("Big"), 64LL * 1024 * 1024, 0);
    LibburnService service({{Address(fifo), 1000000}});
    auto w = Open(service, Address(fifo), project);
    w->txtVolumeName->setText(QStringLiteral("BIG"));
    QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    const bool ended = burning::TerminationRequested() && LibburnService::GrabCount() == 0 && !inhibitor.held &&
                       inhibitor.acquired == 1 && w->isEnabled() && ui.ui.shown.empty();
    std::_Exit(ended ? 3 : 4);
}

TEST_F(OmbrellEndToEnd, TerminationRequestEndsTheBurnThroughEndBurn)
{
    const QString fifo = dir.filePath(QStringLiteral("disc.fifo"));
    const burningtest::TerminatedChild child = burningtest::RunChildAndTerminate(
        fifo, QStringLiteral("OMBRELL_E2E_CHILD_FIFO"), QStringLiteral("OmbrellEndToEnd.ChildBurnsToFifo"));
    ASSERT_TRUE(child.started);
    ASSERT_TRUE(child.signalled) << child.errors.toStdString();
    ASSERT_TRUE(child.ended);
    EXPECT_TRUE(child.normalExit);
    EXPECT_EQ(child.exitCode, 3);
    EXPECT_LT(child.bytes, qint64(64) * 1024 * 1024);
    // A fresh grab of the address works (while something reads it: a pipe nobody reads is no drive).
    const int reader = ::open(QFile::encodeName(fifo).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    LibburnService service({{Address(fifo), 1000}});
    auto recorder = service.CreateDiscRecorder();
    recorder->InitializeDiscRecorder(Address(fifo));
    recorder->AcquireExclusiveAccess(true, QStringLiteral("Ombrell"));
    recorder->ReleaseExclusiveAccess();
    ::close(reader);
}

// A build and a burn of one site exclude each other: the burn holds the site while it
// reads it, the build while it writes it, and the one that comes second is refused,
// names the holder and leaves the site and the disc as they were.
TEST_F(OmbrellEndToEnd, ABuildAndABurnOfOneSiteExcludeEachOther)
{
    const QString project = BuildSite();
    const auto site = TreeOf(webRoot);
    const QString lock = QFileInfo(project).absolutePath() + QStringLiteral("/.tessaly-site.lock");
    EXPECT_FALSE(QFileInfo::exists(lock));
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    LibburnService service({{Address(target), 2295104}});
    auto w = Open(service, Address(target), project);
    // One message: the refusal, the site's folder, what was (not) done.
    const auto expectRefused = [&](const QString& refusal, const QString& outcome, const QString& title) {
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt,
                  refusal + QStringLiteral("\r\n\r\n") + webRoot + QStringLiteral("\r\n\r\n") + outcome);
        EXPECT_EQ(ui.ui.shown[0].title, title);
    };
    const auto rebuild = [&] {
        built->clsHomePage()->setGenerate(true); // something to build
        clsBuildRun run;
        bool dirty = false;
        return run.BuildProject(nullptr, *built, nullptr, project, false, nullptr, nullptr, nullptr, dirty);
    };

    // A build while the disc is written.
    std::optional<bool> buildDuringBurn;
    const auto during = QObject::connect(w.get(), &frmOmbrell::CurrentActionShown, [&](const QString& caption) {
        if (caption == QStringLiteral("Vadidating Media...") && !buildDuringBurn)
            buildDuringBurn = rebuild();
    });
    ui.ui.shown.clear();
    QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    QObject::disconnect(during);
    ASSERT_EQ(buildDuringBurn, false);
    expectRefused(QStringLiteral("The project cannot be built now: its site is in use by Ombrell (writing the site "
                                 "to a disc)."),
                  QStringLiteral("Nothing was built. Build the project again once that has ended."),
                  QStringLiteral("Build Dialog"));
    EXPECT_EQ(TreeOf(webRoot), site);
    EXPECT_EQ(burningtest::ReadImage(target, true, nullptr), site);
    EXPECT_FALSE(QFileInfo::exists(lock));

    // A burn while the site is built.
    QFile::remove(target);
    bool burnDuringBuild = false;
    QTimer::singleShot(0, w.get(), [&] {
        burnDuringBuild = true;
        QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    });
    ui.ui.shown.clear();
    EXPECT_TRUE(rebuild());
    ASSERT_TRUE(burnDuringBuild);
    expectRefused(QStringLiteral("Cannot burn the selected project to disc now: its site is in use by Tessaly "
                                 "(building the site)."),
                  QStringLiteral("Nothing was written. Burn the project again once that has ended."),
                  QStringLiteral("Tessaly Ombrell"));
    EXPECT_FALSE(QFileInfo(target).size() > 0);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(lock));

    // Once the build has ended, the burn goes.
    ui.ui.shown.clear();
    QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    EXPECT_TRUE(ui.ui.shown.empty()) << (ui.ui.shown.empty() ? "" : ui.ui.shown[0].prompt.toStdString());
    EXPECT_EQ(burningtest::ReadImage(target, true, nullptr), TreeOf(webRoot));
}

// What another writer (one that takes no lock) changes while the disc is written is
// found afterwards: the burn names the file and is not reported as done.
TEST_F(OmbrellEndToEnd, AFileChangedWhileTheDiscIsWrittenIsNamed)
{
    const QString project = BuildSite();
    const QString page = webRoot + QStringLiteral("index.html");
    ASSERT_TRUE(QFileInfo(page).isFile());
    const QString target = dir.filePath(QStringLiteral("disc.iso"));
    LibburnService service({{Address(target), 2295104}});
    auto w = Open(service, Address(target), project);
    QStringList captions;
    QObject::connect(w.get(), &frmOmbrell::CurrentActionShown, [&](const QString& caption) {
        captions << caption;
        if (caption == QStringLiteral("Vadidating Media...") && captions.count(caption) == 1) {
            QFile f(page);
            ASSERT_TRUE(f.open(QIODevice::Append));
            f.write(QByteArray(5000, ' '));
        }
    });
    ui.ui.shown.clear();
    QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.startsWith(QStringLiteral("Error while writing data to inserted disc.")))
        << ui.ui.shown[0].prompt.toStdString();
    EXPECT_TRUE(
        ui.ui.shown[0].prompt.contains(QStringLiteral("\r\n\r\n") + QDir::cleanPath(page) + QStringLiteral("\r\n\r\n")))
        << ui.ui.shown[0].prompt.toStdString();
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->lblCurrentAction->text().isEmpty());
    EXPECT_FALSE(inhibitor.held);
}

// Nothing the programs write or remove is a file they did not make. At each name they
// use beside a project and in its site (the site's lock, the settings engine's lock and
// settings file, the writers' temporary files of a writer that is gone, the pages the
// build writes) a hard link to a file of the user's, a link to one, or a link to a file
// that does not exist, and beside them files that only look like the programs' own:
// a save, a build and a burn leave every one of the user's files as it was, make none,
// and remove none of the look-alikes.
TEST_F(OmbrellEndToEnd, FilesPlantedAtTheProgramsNamesAreLeftAsTheyAre)
{
    // The project's settings in a file beside it, as on a stick without named streams.
    SetNamedStreamProbeForTests([](const QString&) { return false; });
    struct ProbeBack {
        ~ProbeBack() { SetNamedStreamProbeForTests({}); }
    } probeBack;
    const QString project = BuildSite();
    const QString folder = QFileInfo(project).absolutePath();
    const QString user = dir.filePath(QStringLiteral("user"));
    ASSERT_TRUE(QDir().mkpath(user));
    const pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const QString pid = QString::number(gone);
    // The names the programs use, where they use them; pages, the project file and its
    // settings are written over (a link there is replaced, never followed).
    struct Name {
        QString path;
        bool page; // a file of this name is written
    };
    const std::vector<Name> names = {
        {folder + QLatin1Char('/') + kSiteLockFileName, false},
        {folder + QStringLiteral("/.tessalyproject.ini.lock"), false},
        {folder + QStringLiteral("/.tessaly-tmp-%1-abcdef").arg(pid), false},
        {folder + QStringLiteral("/.tessaly-copy-%1-3").arg(pid), false},
        {webRoot + QStringLiteral(".tessaly-tmp-%1-Q1w2E3").arg(pid), false},
        {webRoot + QStringLiteral("Images/.tessaly-copy-%1-0").arg(pid), false},
        {folder + QStringLiteral("/tessalyproject.ini"), true},
        {project, true},
        {webRoot + QStringLiteral("ReadMe.txt"), true},
        {webRoot + QStringLiteral("index.html"), true},
    };
    // Files named like the programs' own, which are the user's.
    QStringList lookAlikes;
    for (const QString& in : {folder + QLatin1Char('/'), webRoot, webRoot + QStringLiteral("Images/")})
        for (const QString& n :
             {QStringLiteral(".tessaly-site.lock~"), QStringLiteral("tessaly-site.lock"),
              QStringLiteral(".tessalyproject.ini.lock.old"), QStringLiteral(".tessalyproject.ini"),
              QStringLiteral("tessalyproject.ini~"), QStringLiteral(".tessaly-tmp-+%1-abc123").arg(pid),
              QStringLiteral(".tessaly-tmp-0%1-abc123").arg(pid), QStringLiteral(".tessaly-tmp-%1-abc12").arg(pid),
              QStringLiteral(".tessaly-tmp-%1-abc123").arg(qint64(gone) + (qint64(1) << 32)),
              QStringLiteral(".tessaly-copy-%1-0001").arg(pid), QStringLiteral(".tessaly-copy- %1-1").arg(pid)})
            lookAlikes << in + n;
    enum Kind { HardLink, Link, DanglingLink };
    for (const Kind kind : {HardLink, Link, DanglingLink}) {
        SCOPED_TRACE(kind);
        std::map<QString, QByteArray> users; // the user's files and what they hold
        QStringList absent;                  // what dangling links lead to
        for (size_t i = 0; i < names.size(); ++i) {
            const QString own = user + QStringLiteral("/file %1-%2.txt").arg(int(kind)).arg(i);
            QFile::remove(names[i].path);
            if (kind == DanglingLink) {
                absent << own;
                ASSERT_TRUE(QFile::link(own, names[i].path)) << names[i].path.toStdString();
                continue;
            }
            users[own] = "the user's file " + QFile::encodeName(own);
            ombrelltest::WriteFile(own, users[own]);
            if (kind == HardLink)
                ASSERT_EQ(::link(QFile::encodeName(own).constData(), QFile::encodeName(names[i].path).constData()), 0);
            else
                ASSERT_TRUE(QFile::link(own, names[i].path));
        }
        for (const QString& l : std::as_const(lookAlikes))
            ombrelltest::WriteFile(l, "looks like the program's own");

        // A save: the project file, and its settings beside it.
        EXPECT_EQ(WriteProjectFile(*built, project, false), 0);
        WriteProjectIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), QStringLiteral("1"),
                             folder + QLatin1Char('/'));
        EXPECT_EQ(ReadIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"),
                               GetProjectIniPath(folder + QLatin1Char('/')), QStringLiteral("0")),
                  QStringLiteral("1"));
        // A build.
        ui.ui.shown.clear();
        clsBuildRun run;
        bool dirty = false;
        EXPECT_TRUE(run.BuildProject(nullptr, *built, nullptr, project, false, nullptr, nullptr, nullptr, dirty));
        // A burn.
        const QString target = dir.filePath(QStringLiteral("disc %1.iso").arg(int(kind)));
        {
            LibburnService service({{Address(target), 2295104}});
            auto w = Open(service, Address(target), project);
            QTest::mouseClick(w->cmdBurn, Qt::LeftButton);
        }
        LibburnService::ReleaseAllGrabs();
        burning::SetService(nullptr);
        EXPECT_TRUE(ui.ui.shown.empty()) << (ui.ui.shown.empty() ? "" : ui.ui.shown[0].prompt.toStdString());
        EXPECT_TRUE(QFileInfo(target).size() > 0);

        for (const auto& [own, text] : users) {
            QFile f(own);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << own.toStdString();
            EXPECT_EQ(f.readAll(), text) << own.toStdString();
        }
        for (const QString& a : std::as_const(absent))
            EXPECT_FALSE(QFileInfo::exists(a) || QFileInfo(a).isSymLink()) << a.toStdString();
        for (const QString& l : std::as_const(lookAlikes)) {
            QFile f(l);
            EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << l.toStdString();
            EXPECT_EQ(f.readAll(), QByteArray("looks like the program's own")) << l.toStdString();
        }
        // What stands at a name the programs never write stays there as it was planted.
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i].page)
                continue;
            const QFileInfo at(names[i].path);
            EXPECT_EQ(at.isSymLink(), kind != HardLink) << names[i].path.toStdString();
            if (kind == HardLink) {
                EXPECT_TRUE(at.isFile()) << names[i].path.toStdString();
            }
        }
    }
}
