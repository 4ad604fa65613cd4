// The open project without a window: backup copy, load check, saves, the command
// frames, the caption, the recent list, the build dialog link and the output size.
#include "app/project/clsOptions.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modProjectFile.h"
#include "fixture_lifecycle.h"
#include "model/clsHomePage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <functional>
#include <sys/stat.h>
#include <utility>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OpenProjectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAppSettings();
        clsOptions::instance().setAutoBackupEnabled(true);
        clsOptions::instance().setAutoBackupInterval(1);
        clsOptions::instance().setProjectSaveOptions(1);
    }
    // Opens a fresh project file quietly.
    QString OpenFresh(const QString& name, int images = 2)
    {
        const QString path = WriteTestProject(name, images);
        EXPECT_TRUE(op.OpenProjectByPath(path, true));
        return path;
    }
    ScopedScriptedUi scripted;
    FakeClock clock;
    FakeHost host;
    clsOpenProject op{host, &clock};
};

} // namespace

// The backup folder, as root makes it in a user's home: a link the user put at its name
// (to a folder of root's) is replaced by a folder of the user's, and what it led to is
// neither made private nor written into.
TEST_F(OpenProjectTest, ALinkAnotherUserPutAtTheBackupFoldersNameIsReplaced)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root works in another user's home";
    const testenv::NobodysFolder users;
    const QString roots = QFileInfo(users.decoy()).absolutePath();
    const QString named = QDir::cleanPath(clsOpenProject::BackupFolder());
    ASSERT_TRUE(QDir(named).removeRecursively());
    ASSERT_EQ(::symlink(QFile::encodeName(roots).constData(), QFile::encodeName(named).constData()), 0);
    ASSERT_EQ(::lchown(QFile::encodeName(named).constData(), 65534, 65534), 0);
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(roots).constData(), &before), 0);
    EXPECT_EQ(clsOpenProject::BackupFolder(), named + QLatin1Char('/'));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(named).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(QFile::encodeName(roots).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, before.st_mode & 07777);
    EXPECT_TRUE(users.decoyUntouched());
}

TEST_F(OpenProjectTest, AutoBackupModes)
{
    // Mode 5 names a new copy without writing it; mode 3 writes it at once.
    const QString path = OpenFresh(QStringLiteral("Modes"));
    const QString named = op.AutoBackupFile();
    EXPECT_TRUE(QFileInfo(named).fileName().startsWith(QStringLiteral("QXZ")));
    EXPECT_TRUE(named.endsWith(QStringLiteral(".qxz")));
    EXPECT_EQ(QFileInfo(named).size(), 0); // created empty, exclusively
    EXPECT_EQ(GetAppSetting(QStringLiteral("AutoBackUpFile")), named);
    EXPECT_EQ(GetAppSetting(QStringLiteral("LastProjectFullPath")), path);
    EXPECT_TRUE(op.AutoBackupTimerIsOn());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(clsOpenProject::BackupFolder()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    op.SetDirty(true);
    op.AutoBackup(3);
    // The previous copy goes (its free name may be taken again).
    const QString written = op.AutoBackupFile();
    EXPECT_GT(QFileInfo(written).size(), 0);
    EXPECT_FALSE(op.BackupIsDirty());
    EXPECT_EQ(BackupFiles().size(), 1);

    // Mode 4 (and 2) give the copy up; "AutoBackUpFile" keeps its value.
    op.AutoBackup(4);
    EXPECT_FALSE(QFileInfo::exists(written));
    EXPECT_TRUE(GetAppSetting(QStringLiteral("LastProjectFullPath")).isEmpty());
    EXPECT_EQ(GetAppSetting(QStringLiteral("AutoBackUpFile")), written);
    EXPECT_FALSE(op.AutoBackupTimerIsOn());

    // A file named in the settings outside the backup folder is never deleted.
    const QString foreign = CreateProjectsFolder(0, true) + QStringLiteral("QXZ0001.qxz");
    QFile(foreign).open(QIODevice::WriteOnly);
    SaveAppSetting(QStringLiteral("AutoBackUpFile"), foreign);
    op.AutoBackup(5);
    EXPECT_TRUE(QFileInfo::exists(foreign));
    op.AutoBackup(99); // other modes do nothing
    EXPECT_TRUE(op.AutoBackupTimerIsOn());
}

TEST_F(OpenProjectTest, AutoBackupModeOneReopensTheCopyAndRunsTheTimer)
{
    struct Case {
        bool copy, path;
        bool reopened;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const Case& c : cases) {
        ResetAppSettings();
        FakeHost h;
        clsOpenProject fresh(h, &clock);
        const QString project = WriteTestProject(QStringLiteral("Crash"), 3);
        const QString copy = clsOpenProject::BackupFolder() + QStringLiteral("QXZ1234.qxz");
        if (c.copy)
            QFile::copy(project, copy);
        SaveAppSetting(QStringLiteral("AutoBackUpFile"), copy);
        SaveAppSetting(QStringLiteral("LastProjectFullPath"), c.path ? project : QStringLiteral("  "));
        fresh.AutoBackup(1);
        EXPECT_EQ(fresh.HasProject(), c.reopened) << c.copy << c.path;
        if (c.reopened) {
            EXPECT_EQ(fresh.ProjectFullPath(), project);
            EXPECT_TRUE(fresh.GetDirty());
            EXPECT_TRUE(fresh.AutoBackupTimerIsOn());
            EXPECT_EQ(h.mru.value(0), project);
            EXPECT_EQ(fresh.Project()->clsHomePage()->OutFolder(),
                      QFileInfo(project).absolutePath() + QStringLiteral("/WebRoot/"));
        }
    }
}

TEST_F(OpenProjectTest, BackupTimerTick)
{
    OpenFresh(QStringLiteral("Tick"));
    const QString copy = op.AutoBackupFile();
    struct Case {
        const char* what;
        int interval;
        bool change;
        double advance;
        bool written;
    } cases[] = {
        {"interval not reached", 1, true, 30, false},
        {"interval reached", 1, true, 61, true},
        {"unchanged project", 1, false, 120, false},
        {"interval 0", 0, true, 600, false},
        // The monotonic clock does not restart at midnight: a day later is a day later.
        {"across midnight", 1, true, 86400, true},
    };
    for (const Case& c : cases) {
        clsOptions::instance().setAutoBackupInterval(c.interval);
        QFile::resize(copy, 0);
        if (c.change)
            op.SetDirty(true);
        clock.now += c.advance;
        op.BackupTimer_Timer();
        EXPECT_EQ(QFileInfo(copy).size() > 0, c.written) << c.what;
        op.AutoBackup(99);
        if (c.written) {
            EXPECT_FALSE(op.BackupIsDirty()) << c.what;
        }
        op.DoAutoBackup(); // leaves the next case a fresh start
        clock.now += 1;
    }
}

TEST_F(OpenProjectTest, AFailedBackupIsRetriedAtTheNextTick)
{
    OpenFresh(QStringLiteral("Retry"));
    const QString copy = op.AutoBackupFile();
    const QString folder = clsOpenProject::BackupFolder();
    op.SetDirty(true);
    // The backup folder replaced by a file: the write fails, whoever runs the test.
    QDir(folder).removeRecursively();
    QFile blocker(folder.chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    clock.now += 61;
    op.BackupTimer_Timer();
    EXPECT_TRUE(op.BackupIsDirty());
    EXPECT_TRUE(scripted.ui.shown.empty()) << "backups never ask";
    QFile::remove(folder.chopped(1));
    QDir().mkpath(folder);
    clock.now += 15;
    op.BackupTimer_Timer();
    EXPECT_FALSE(op.BackupIsDirty());
    EXPECT_GT(QFileInfo(copy).size(), 0);
}

namespace {
// Scripted answers that run one save of the test from inside the first message box
// (a save that starts while another one is asking).
class ReentrantUi : public ScriptedUiServices {
public:
    int32_t MsgBox(const QString& prompt, int32_t style, const QString& title, const QString& helpFile = {},
                   int32_t helpContext = 0) override
    {
        if (auto f = std::exchange(hook, nullptr))
            f();
        return ScriptedUiServices::MsgBox(prompt, style, title, helpFile, helpContext);
    }
    std::function<void()> hook;
};
} // namespace

TEST_F(OpenProjectTest, SaveProjectToTable)
{
    struct Case {
        const char* what;
        bool open, saving, backup, dirty, force;
        int answer; // to the can't-save question, 0 when none is asked
        bool result, written;
    } cases[] = {
        {"no project", false, false, false, true, false, 0, true, false},
        {"saving, backup", true, true, true, true, false, 0, false, false},
        {"saving, go on", true, true, false, true, false, vbYes, true, false},
        {"saving, stop", true, true, false, true, false, vbNo, false, false},
        {"unchanged, not forced", true, false, false, false, false, 0, true, false},
        {"unchanged, forced", true, false, false, false, true, 0, true, true},
        {"changed", true, false, false, true, false, 0, true, true},
    };
    for (const Case& c : cases) {
        ReentrantUi ui;
        SetUi(&ui);
        FakeHost h;
        clsOpenProject p(h, &clock);
        QString path;
        if (c.open) {
            path = WriteTestProject(QStringLiteral("Table"));
            ASSERT_TRUE(p.OpenProjectByPath(path, true));
            QFile::resize(path, 0);
        }
        p.SetDirty(c.dirty);
        bool result = false;
        if (c.saving) {
            // The outer save cannot write (no such folder) and asks; the inner one runs then.
            bool sawSaving = false;
            ui.hook = [&] {
                sawSaving = p.Saving();
                result = p.SaveProjectTo(path, c.backup, c.force);
            };
            if (c.answer)
                ui.answers.push_back(c.answer);
            ui.answers.push_back(vbNo);
            QString nowhere = QStringLiteral("/nonexistent-folder/x.qxz");
            p.SaveProjectTo(nowhere, false, true);
            EXPECT_TRUE(sawSaving) << c.what;
            EXPECT_EQ(ui.shown.size(), c.answer ? 2u : 1u) << c.what;
            if (c.answer) {
                EXPECT_EQ(ui.shown.front().title, QStringLiteral("Save Catalog")) << c.what;
            }
        } else {
            result = p.SaveProjectTo(path, c.backup, c.force);
            EXPECT_TRUE(ui.shown.empty()) << c.what;
        }
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_FALSE(p.Saving()) << c.what;
        if (c.open) {
            EXPECT_EQ(QFileInfo(path).size() > 0, c.written) << c.what;
        }
        SetUi(&scripted.ui);
    }
}

TEST_F(OpenProjectTest, WriterResultsBecomeSaveResults)
{
    OpenFresh(QStringLiteral("Writer"));
    op.SetDirty(true);
    // A folder that does not exist: 1 when the user stops, 2 when the user goes on.
    QString nowhere = QStringLiteral("/nonexistent-folder/Writer.qxz");
    scripted.ui.answers = {vbNo};
    EXPECT_FALSE(op.SaveProjectTo(nowhere, false, false));
    scripted.ui.answers = {vbYes};
    EXPECT_TRUE(op.SaveProjectTo(nowhere, false, false));
    EXPECT_TRUE(op.GetDirty()) << "nothing was written";
    EXPECT_FALSE(op.Saving());
    // 0: written.
    QString target = op.ProjectFullPath();
    EXPECT_TRUE(op.SaveProjectTo(target, false, false));
    EXPECT_FALSE(op.GetDirty());
}

TEST_F(OpenProjectTest, CommandFrames)
{
    const QString first = OpenFresh(QStringLiteral("First"));
    const QString second = WriteTestProject(QStringLiteral("Second"));
    op.SetDirty(true);

    // Cancel at the question leaves everything as it was, the running timer too.
    scripted.ui.answers = {vbCancel};
    host.projectDialog = [&](FakeProjectDialog& d) {
        d.path = second;
        return true;
    };
    EXPECT_FALSE(op.OpenProject());
    EXPECT_EQ(op.ProjectFullPath(), first);
    EXPECT_TRUE(op.GetDirty());
    EXPECT_TRUE(op.AutoBackupTimerIsOn());
    EXPECT_EQ(scripted.ui.shown.back().prompt, QStringLiteral("Do you want to save changes?"));

    // A file the reader refuses leaves the previous project open, the timer running.
    const QString bad = CreateProjectsFolder(0, true) + QStringLiteral("bad.qxz");
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a project");
    f.close();
    scripted.ui.answers = {vbNo, vbOK};
    host.projectDialog = [&](FakeProjectDialog& d) {
        d.path = bad;
        return true;
    };
    EXPECT_FALSE(op.OpenProject());
    EXPECT_EQ(op.ProjectFullPath(), first);
    EXPECT_TRUE(op.AutoBackupTimerIsOn());

    // A failed Save As restores the name and output folders and leaves the project changed.
    op.SetDirty(false);
    const QString webRoot = op.Project()->clsHomePage()->OutFolder();
    host.projectDialog = [&](FakeProjectDialog& d) {
        d.pathOld = d.path;
        d.nameOld = d.project->ProjectName();
        d.path = QStringLiteral("/nonexistent-folder/Renamed.qxz");
        d.project->setProjectName(QStringLiteral("Renamed"));
        d.project->InitOutFolders(QStringLiteral("/nonexistent-folder/"));
        return true;
    };
    scripted.ui.answers = {vbNo};
    op.SaveProjectAs();
    EXPECT_EQ(op.Project()->ProjectName(), QStringLiteral("First"));
    EXPECT_EQ(op.Project()->clsHomePage()->OutFolder(), webRoot);
    EXPECT_TRUE(op.GetDirty());
    EXPECT_EQ(op.ProjectFullPath(), first);

    // Close deletes the backup copy and leaves the caption as the title alone.
    scripted.ui.answers = {vbNo};
    const QString copy = op.AutoBackupFile();
    EXPECT_TRUE(op.CloseProject());
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_EQ(host.caption, QStringLiteral("Tessaly"));
    EXPECT_FALSE(op.AutoBackupTimerIsOn());

    // New saves the new project and writes the backup copy at once.
    const QString folder = CreateProjectsFolder(0, true) + QStringLiteral("Brand New/");
    host.projectDialog = [&](FakeProjectDialog& d) {
        EXPECT_EQ(d.mode, pdmCreateNew);
        d.project = std::make_shared<clsProject>();
        d.project->setProjectName(QStringLiteral("Brand New"));
        d.project->InitOutFolders(folder);
        QDir().mkpath(folder);
        d.path = folder + QStringLiteral("Brand New.qxz");
        return true;
    };
    EXPECT_TRUE(op.NewProject());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Brand New.qxz")));
    EXPECT_FALSE(op.GetDirty());
    EXPECT_GT(QFileInfo(op.AutoBackupFile()).size(), 0);
    EXPECT_FALSE(op.BackupIsDirty());
    EXPECT_EQ(host.mru.value(0), folder + QStringLiteral("Brand New.qxz"));
}

TEST_F(OpenProjectTest, CaptionTable)
{
    EXPECT_EQ(op.WindowCaption(), QStringLiteral("Tessaly"));
    const QString path = OpenFresh(QStringLiteral("Trip"));
    const QString root = QStringLiteral("/"); // the test home lies on the system volume or a mount of it
    const QString head = QStringLiteral("Tessaly  -  Trip  -  [");
    const QString name = QStringLiteral(".../Trip.qxz]  -  (");
    struct Case {
        bool dirty, timerOn;
        const char* tail;
    } cases[] = {{false, true, "Saved) "}, {true, true, "Unsaved) *"}, {true, false, "Unsaved) "}};
    for (const Case& c : cases) {
        op.SetDirty(c.dirty);
        op.EnableAutoBackupTimer(c.timerOn);
        const QString caption = op.WindowCaption();
        EXPECT_TRUE(caption.startsWith(head)) << caption.toStdString();
        EXPECT_TRUE(caption.endsWith(name + QString::fromUtf8(c.tail))) << caption.toStdString();
        EXPECT_EQ(host.caption.isEmpty(), false);
    }
    (void)path;
    (void)root;
}

TEST_F(OpenProjectTest, RecentListTable)
{
    QStringList paths;
    for (int i = 1; i <= 6; ++i)
        paths << WriteTestProject(QStringLiteral("R%1").arg(i), 0);
    for (int i = 0; i < 5; ++i)
        op.AddToMRUList(paths[i]);
    EXPECT_EQ(op.MRUList(), (QStringList{paths[4], paths[3], paths[2], paths[1], paths[0]}));
    op.AddToMRUList(paths[2]); // the same path moves to the top
    EXPECT_EQ(op.MRUList().value(0), paths[2]);
    EXPECT_EQ(op.MRUList().size(), 5);
    op.AddToMRUList(paths[5]); // a sixth pushes out the oldest
    EXPECT_FALSE(op.MRUList().contains(paths[0]));
    EXPECT_EQ(host.mru, op.MRUList());

    // Paths that differ only in case are two projects.
    {
        FakeHost h;
        clsOpenProject cased(h, &clock);
        const QString lower = QFileInfo(paths[1]).absolutePath() + QStringLiteral("/r2.qxz");
        cased.AddToMRUList(paths[1]);
        cased.AddToMRUList(lower);
        EXPECT_EQ(cased.MRUList(), (QStringList{lower, paths[1]}));
    }

    // Saved, one file deleted, loaded: the rest in order; the stale key 4 read twice, shown once.
    op.SaveMRUList();
    const QStringList saved = op.MRUList();
    QFile::remove(saved[2]);
    FakeHost h2;
    clsOpenProject reload(h2, &clock);
    reload.LoadMRUList();
    QStringList expected = saved;
    expected.removeAt(2);
    EXPECT_EQ(reload.MRUList(), expected);
    reload.SaveMRUList();
    FakeHost h3;
    clsOpenProject third(h3, &clock);
    third.LoadMRUList();
    EXPECT_EQ(third.MRUList(), expected);
    EXPECT_EQ(platform::GetSetting(QStringLiteral("Tessaly"), QStringLiteral("MRUFiles"), QStringLiteral("4")),
              saved[4]);

    // An empty list writes no key.
    ResetAppSettings();
    FakeHost h4;
    clsOpenProject empty(h4, &clock);
    empty.LoadMRUList();
    empty.SaveMRUList();
    EXPECT_TRUE(platform::GetAllSettings(QStringLiteral("Tessaly"), QStringLiteral("MRUFiles")).empty());
    EXPECT_TRUE(h4.mru.isEmpty());
}

TEST_F(OpenProjectTest, BuildDialogLink)
{
    const QString path = OpenFresh(QStringLiteral("Link"));
    // ConditionalSave for each answer; the dialog's changed flag is taken over first.
    struct Case {
        int answer;
        bool goOn, saved;
    } cases[] = {{vbYes, true, true}, {vbNo, true, false}, {vbCancel, false, false}};
    for (const Case& c : cases) {
        op.SetDirty(false);
        host.build.dirty = true;
        scripted.ui.answers = {c.answer};
        bool saved = false;
        EXPECT_EQ(op.ConditionalSave(saved), c.goOn) << c.answer;
        EXPECT_EQ(saved, c.saved) << c.answer;
    }
    // SaveProjectToFile with an unchanged project writes nothing.
    host.build.dirty = false;
    op.SetDirty(false);
    QFile::resize(path, 0);
    EXPECT_TRUE(op.SaveProjectToFile());
    EXPECT_EQ(QFileInfo(path).size(), 0);

    // The callback: False after a good save, True when the save was declined.
    EXPECT_FALSE(op.SaveProjectCallBack());
    EXPECT_GT(QFileInfo(path).size(), 0);
    // The project's folder gone: the save fails and the user goes on without it.
    const QString folder = QFileInfo(path).absolutePath();
    ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".away")));
    scripted.ui.answers = {vbYes, vbYes, vbYes};
    const bool stillDirty = op.SaveProjectCallBack();
    ASSERT_TRUE(QDir().rename(folder + QStringLiteral(".away"), folder));
    EXPECT_TRUE(stillDirty);

    // A cancelled dialog's flag is not taken over, but its ProjectIsDirty event counts.
    op.SetDirty(false);
    host.build.onShow = [](FakeBuildDialog& d) {
        d.dirty = true;
        d.cancel = true;
    };
    op.OpenBuildDialog();
    EXPECT_FALSE(op.GetDirty());
    host.build.onShow = [](FakeBuildDialog& d) {
        d.host->ProjectIsDirty();
        d.cancel = true;
    };
    op.OpenBuildDialog();
    EXPECT_TRUE(op.GetDirty());
    EXPECT_EQ(host.busy, 0);

    // The commands come back after an error.
    host.build.onShow = [](FakeBuildDialog&) { throw NumberedError(5, {}, QStringLiteral("broken")); };
    scripted.ui.shown.clear();
    op.OpenBuildDialog();
    EXPECT_EQ(host.busy, 0);
    ASSERT_FALSE(scripted.ui.shown.empty());
    EXPECT_EQ(scripted.ui.shown.back().title, QStringLiteral("Open Build Dialog"));
    EXPECT_EQ(scripted.ui.shown.back().prompt, QStringLiteral("broken -- (5)"));
    EXPECT_EQ(Ui().MousePointer(), vbDefault);
}

TEST(OutputSize, TextsInPinnedLocales)
{
    struct Case {
        QLocale::Language language;
        double bytes;
        const char* text;
    } cases[] = {
        {QLocale::C, 0, "Output Size: 0.0MB (0.00GB) "},
        {QLocale::C, 1048576, "Output Size: 1.0MB (0.00GB) "},
        {QLocale::C, 1536.0 * 1048576, "Output Size: 1,536.0MB (1.50GB) "},
        {QLocale::German, 0, "Output Size: 0,0MB (0,00GB) "},
        {QLocale::German, 1048576, "Output Size: 1,0MB (0,00GB) "},
        {QLocale::German, 1536.0 * 1048576, "Output Size: 1.536,0MB (1,50GB) "},
    };
    const QLocale saved;
    for (const Case& c : cases) {
        QLocale::setDefault(
            QLocale(c.language, c.language == QLocale::German ? QLocale::Germany : QLocale::AnyTerritory));
        EXPECT_EQ(clsOpenProject::OutputSizeText(c.bytes), QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(clsOpenProject::RoundHalfUp(12.25, 1), 12.3);
    }
    QLocale::setDefault(saved);
    EXPECT_DOUBLE_EQ(clsOpenProject::RoundHalfUp(0.125, 2), 0.13);
    EXPECT_DOUBLE_EQ(clsOpenProject::RoundHalfUp(7, 0), 7);
}

TEST_F(OpenProjectTest, StatsOfAnUnbuiltProjectAreZero)
{
    OpenFresh(QStringLiteral("Unbuilt"));
    EXPECT_EQ(host.stats, QStringLiteral("Output Size: 0.0MB (0.00GB) "));
}

TEST_F(OpenProjectTest, ACrashCostsAtMostTheInterval)
{
    const QString path = WriteTestProject(QStringLiteral("Crash End"), 2);
    const QByteArray before = ReadAll(path);
    {
        auto* h = new FakeHost;
        auto* session = new clsOpenProject(*h, &clock);
        ASSERT_TRUE(session->OpenProjectByPath(path, true));
        session->Project()->clsImages()->Add(QStringLiteral("p9.jpg"), QStringLiteral("/tmp/p9.jpg"),
                                             QStringLiteral("Late"), QString(), QStringLiteral("K9"));
        session->SetDirty(true);
        clock.now += 61;
        session->BackupTimer_Timer();
        EXPECT_EQ(BackupFiles().size(), 1);
        // The crash: nothing is unloaded, nothing is saved; the objects stay behind
        // as a dead process would leave them. A dead process runs no timers either:
        // left running, this one would fire in a later test, on a clock long gone.
        session->EnableAutoBackupTimer(false);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_ignore_object(session);
        __lsan_ignore_object(h);
#endif
    }
    SaveAppSetting(QStringLiteral("LoadCheckFlag"), QStringLiteral("2"));
    FakeHost h2;
    clsOpenProject next(h2, &clock);
    next.SetLoadCheck(QString(), GetAppSetting(QStringLiteral("LoadCheckFlag")).toInt());
    next.AutoBackup(1);
    ASSERT_TRUE(next.HasProject());
    EXPECT_EQ(next.Project()->clsImages()->Count(), 3);
    EXPECT_TRUE(next.GetDirty());
    EXPECT_EQ(next.ProjectFullPath(), path);
    EXPECT_EQ(ReadAll(path), before);
}
