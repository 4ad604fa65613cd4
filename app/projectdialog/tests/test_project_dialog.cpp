// The project dialog's shared part: the project list, the folder scan, the
// properties panel, deletion, sorting, settings, layout and the disc writer's
// chooser end to end, on real widgets offscreen.
#include "app/projectdialog/frmProjectDialog.h"
#include "modal_window.h"

#include "app/shell/ProjectFileCore.h"
#include "common/modSortListView.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsHomePage.h"
#include "model/clsProject.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "tools/filetool_shell.h"
#include "tools/gclZqkToolErrors.h"
#include "tools/tests/fake_shell_launcher.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Title the fake owner gives its message boxes. Tests also pass it to PrepareForMode, whose second
// argument names the application the settings belong to; tests that check stored settings pass
// m_app instead.
const QString kTitle = QStringLiteral("Tessaly");

// The disc writer's reader over the project-file core, as its main window does it.
class FakeOwner : public abiProjectDialogOwner {
public:
    // Matched by exact text, so a key must be spelled as the dialog builds the path, with a single
    // slash between projects folder, project folder and file.
    std::map<QString, int32_t> forcedErrors; // file -> error the read gives
    // Gets one entry for each call, failed reads and repeats included, so a test counting files
    // must drop the duplicates itself.
    QStringList reads;

    // The unnamed third flag is ignored. Messages appear only when bQuiet is false; the error
    // number is handed back either way.
    std::shared_ptr<clsProject> OpenProject2New(const QString& sPath, bool bQuiet, bool, int32_t& lErr,
                                                QString& sVersion, int32_t& iImageCnt) override
    {
        reads << sPath;
        // Set before the early returns, so a failed read never leaves the count of an earlier
        // project in the caller's variable.
        iImageCnt = -1;
        if (auto it = forcedErrors.find(sPath); it != forcedErrors.end()) {
            lErr = it->second;
            if (!bQuiet)
                Ui().MsgBox(QStringLiteral("Forced error"), vbExclamation, kTitle);
            return nullptr;
        }
        // Checked ahead of the core so that a missing file gives exactly 53, the number
        // ReadStatusForError turns into prsNotFound for a drop-list choice.
        if (!QFileInfo::exists(sPath)) {
            lErr = 53;
            if (!bQuiet)
                Ui().MsgBox(QStringLiteral("File not found"), vbExclamation, kTitle);
            return nullptr;
        }
        // Error, version and image count come from the result and not from the project, so they
        // are passed on even when r.project is null.
        projectfile::ReadResult r = projectfile::ReadProject(sPath, OmbrellProjectFilePolicy(kTitle), false);
        lErr = r.errNumber;
        sVersion = r.versionText;
        iImageCnt = r.imageCnt;
        if (!r.project && !bQuiet)
            Ui().MsgBox(r.description, vbExclamation, kTitle);
        return r.project;
    }
};

using CountingLauncher = RecordingShellLauncher;

// Gives each test its own projects folder, settings name, owner and scripted message boxes. Tests
// create folders first, then call PrepareForMode or ShowForm, which fills the list from what is on
// disk at that moment.
class ProjectDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Moves Qt's standard paths to its test locations, away from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        // The process id followed by a running number: process 4321 uses PdTest43211 for its first
        // test. Tests of one run therefore do not see each other's settings.
        m_app = QStringLiteral("PdTest%1").arg(QCoreApplication::applicationPid()) + QString::number(++s_n);
        ASSERT_TRUE(m_tmp.isValid());
        // The closing slash is required, since the helpers and tests append folder names directly.
        m_projects = m_tmp.path() + QStringLiteral("/Tessaly/");
        QDir().mkpath(m_projects);
    }
    // Only the settings file needs removing here; the project folders go with m_tmp, which deletes
    // its tree when it is destroyed.
    void TearDown() override { QFile::remove(platform::SettingsStore({}, m_app).FileName()); }

    // Can be called again for a folder that already exists, because mkpath then succeeds too. The
    // returned path ends in a slash, ready for a file name.
    QString folder(const QString& name)
    {
        const QString f = m_projects + name + QLatin1Char('/');
        QDir().mkpath(f);
        return f;
    }
    // A project file written by the core, with its texts.
    QString writeProject(const QString& name, const QString& file, const QString& title = QStringLiteral("A title"),
                         bool useName = false)
    {
        const QString path = folder(name) + file;
        clsProject p;
        p.setProjectName(name);
        p.setProjectTitle(title);
        p.setProjectDesc(QStringLiteral("Desc of ") + name);
        p.setPreparedBy(QStringLiteral("Ann"));
        p.setUseProjectName(useName);
        // The two dates differ in year, month and day, so a panel that mixed up the two date
        // fields would be noticed.
        p.setProjectDate(QDateTime(QDate(2020, 5, 6), QTime(10, 0)));
        p.setDatePrepared(QDateTime(QDate(2021, 7, 8), QTime(11, 0)));
        // An EXPECT and not an ASSERT, because ASSERT macros return without a value and this
        // helper returns a path.
        EXPECT_TRUE(projectfile::WriteProject(p, path, OmbrellProjectFilePolicy(kTitle)).written);
        return path;
    }
    // Makes the project's output look built (home page, a page, an image).
    void build(const QString& name)
    {
        // This project is never saved. It only works out where the home page belongs, so the test
        // does not repeat the layout of the output folders.
        clsProject p;
        p.InitOutFolders(m_projects + name + QLatin1Char('/'));
        const QString home = p.clsHomePage()->OutFullPath();
        QDir().mkpath(QFileInfo(home).path());
        QFile f(home);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    // Returns a chooser that is set up but not yet loaded; the test calls PrepareForMode or
    // ShowForm next. The dialog is given the address of m_owner, so it must not outlive the
    // fixture.
    std::unique_ptr<frmProjectDialog> chooser(const QString& open = {})
    {
        auto dlg = CreateProjectChooser(&m_owner);
        dlg->setProjectsFolder(m_projects);
        dlg->setProjectFullPath(open);
        dlg->setSpellingAvail(false);
        return dlg;
    }
    // Finds a row by its exact text, upper and lower case included, and gives null when there is
    // none. The item belongs to the list, so the pointer is no longer valid once the row is
    // deleted.
    QTreeWidgetItem* row(frmProjectDialog& d, const QString& name)
    {
        for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
            if (d.ListView1->topLevelItem(i)->text(0) == name)
                return d.ListView1->topLevelItem(i);
        return nullptr;
    }
    // Names in the order the rows stand, which lets one comparison check both content and sorting.
    QStringList names(frmProjectDialog& d)
    {
        QStringList out;
        for (int i = 0; i < d.ListView1->topLevelItemCount(); ++i)
            out << d.ListView1->topLevelItem(i)->text(0);
        return out;
    }

    // Shared by all tests of the fixture, as each test runs on a new fixture object.
    static inline int s_n = 0;
    QTemporaryDir m_tmp;
    QString m_projects;
    QString m_app;
    FakeOwner m_owner;
    // Takes the place of real message boxes during the test: replies are queued in answers before
    // the action, the boxes are recorded in shown, and beeps are counted.
    ScopedScriptedUi m_ui;
};

TEST(ProjectDialogReadStatus, ErrorNumbersGiveTheStatus)
{
    // The same number can give different results: 7000 means an invalid file only when wrapped by
    // ObjError, and 53 means not found only when the file came from the drop list.
    struct Case {
        int32_t err;
        bool fromDropList;
        int16_t status;
    } cases[] = {
        {modErrors::ObjError(7000), false, prsInvalid},
        {modErrors::ObjError(7002), false, prsNewerVersion},
        {53, true, prsNotFound},
        {53, false, prsOtherError},
        {7000, false, prsOtherError},
        {5, true, prsOtherError},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadStatusForError(c.err, c.fromDropList), c.status) << c.err << " " << c.fromDropList;
    EXPECT_EQ(ReadStatusText(prsNewerVersion), QStringLiteral("Cannot Read Project File -- Version Upgrade Required."));
    EXPECT_EQ(ReadStatusText(prsNotFound), QStringLiteral("Project File not Found."));
}

TEST(ProjectDialogDisplay, ShortFolderFormsOnLinuxPaths)
{
    // At most the last two folders are kept, behind "/..": of home, u, Documents and Tessaly, the
    // first two are dropped.
    EXPECT_EQ(ShortFolderDisplay(QStringLiteral("/home/u/Documents/Tessaly/")),
              QStringLiteral("/../Documents/Tessaly/"));
    // The result ends in a slash even when the input does not.
    EXPECT_EQ(ShortFolderDisplay(QStringLiteral("/data/Tessaly/Trip")), QStringLiteral("/../Tessaly/Trip/"));
    // With a single folder, or the bare root, nothing is dropped and so no "/.." is added.
    EXPECT_EQ(ShortFolderDisplay(QStringLiteral("/Tessaly/")), QStringLiteral("/Tessaly/"));
    EXPECT_EQ(ShortFolderDisplay(QStringLiteral("/")), QStringLiteral("/"));
}

TEST_F(ProjectDialogTest, ListsSubfoldersInNameOrderWithoutLinksOrHidden)
{
    folder(QStringLiteral("beta"));
    folder(QStringLiteral("Alpha"));
    folder(QStringLiteral(".hidden"));
    // The temporary QFile creates an empty file and closes it at once; a plain file in the
    // projects folder must not become a row.
    QFile(m_projects + QStringLiteral("file.qxz")).open(QIODevice::WriteOnly);
    // The link points to a folder that is itself listed, so following links would show up as a
    // third row.
    ASSERT_EQ(::symlink(QFile::encodeName(m_projects + QStringLiteral("beta")).constData(),
                        QFile::encodeName(m_projects + QStringLiteral("link")).constData()),
              0);
    auto d = chooser();
    d->PrepareForMode(5, kTitle);
    ASSERT_EQ(d->LoadFailure(), 0);
    EXPECT_EQ(names(*d), (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta")}));
    // Each row keeps its full folder path, with the closing slash, in the user data of column 0.
    // DeleteProject works from this path, as the deletion test shows by changing it.
    EXPECT_EQ(row(*d, QStringLiteral("Alpha"))->data(0, Qt::UserRole).toString(),
              m_projects + QStringLiteral("Alpha/"));
    // The date column depends on the variant: the chooser shows Created, the main dialog Modified.
    EXPECT_EQ(d->ListView1->headerItem()->text(1), QStringLiteral("Created"));
    EXPECT_TRUE(d->ListView1->selectedItems().isEmpty());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Project"));
    EXPECT_EQ(d->cmdOpen->text(), QStringLiteral("Select"));
    EXPECT_EQ(d->ShortProjectsFolder(), ShortFolderDisplay(m_projects));
    EXPECT_FALSE(row(*d, QStringLiteral("Alpha"))->text(1).isEmpty());
    EXPECT_EQ(MainProjectDialogVariant().dateColumnModified, true);
}

TEST_F(ProjectDialogTest, AFileThatIsNoFileAndALargeCountAreShownAsTheyAre)
{
    // A FIFO of a project file's name: the dialog reads on, it never waits on it.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(folder(QStringLiteral("Fifo")) + QStringLiteral("Fifo.qxz")).constData(), 0600), 0);
    // A project of 40,000 images, of which the dialog reads the settings only.
    clsProject many;
    // Starts from a project without images, as only the stored count matters here.
    many.setProjectName(QStringLiteral("Many"));
    QByteArray bytes = projectfile::EncodeProject(many, OmbrellProjectFilePolicy(kTitle));
    bytes.chop(4); // "ImageCnt" is the last record: its Long becomes 40000
    // The bytes are little-endian: 0x9C40 is 156 * 256 + 64 = 40000. The length must be given,
    // because the text form of append would stop at the first zero byte.
    bytes.append("\x40\x9c\x00\x00", 4);
    QFile f(folder(QStringLiteral("Many")) + QStringLiteral("Many.qxz"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the bytes to disk before the dialog reads the file.
    f.close();

    auto d = chooser();
    d->PrepareForMode(5, kTitle);
    d->LoadProjectInfo(QStringLiteral("Fifo"));
    // Opening a FIFO that has no writer would normally block, so a regression here shows as a
    // hanging test and not only as a wrong status.
    EXPECT_NE(d->ReadStatus(), prsRead);
    EXPECT_TRUE(d->lblImageCnt->text().isEmpty());
    d->LoadProjectInfo(QStringLiteral("Many"));
    EXPECT_EQ(d->ReadStatus(), prsRead);
    // 40000 lies above the 16-bit limit of 32767; a count squeezed into a signed 16-bit value
    // would read -25536.
    EXPECT_EQ(d->lblImageCnt->text(), QStringLiteral("[Image Count: 40000]"));
}

TEST_F(ProjectDialogTest, LoadProjectInfoScansTheFolder)
{
    // The dialog may be created before the folders, since the list is not filled until
    // PrepareForMode below.
    auto d = chooser();
    folder(QStringLiteral("Empty"));
    writeProject(QStringLiteral("Named"), QStringLiteral("Named.qxz"), QStringLiteral("Named title"));
    // Five unreadable files, one more than the dialog is expected to try.
    for (int i = 1; i <= 5; ++i) {
        const QString p = folder(QStringLiteral("Five")) + QStringLiteral("f%1.qxz").arg(i);
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("junk");
    }
    // Neither file bears the folder's name, so the dialog has to pick one without that hint.
    writeProject(QStringLiteral("Two"), QStringLiteral("a.qxz"));
    writeProject(QStringLiteral("Two"), QStringLiteral("b.qxz"));
    {
        QFile f(folder(QStringLiteral("Bad")) + QStringLiteral("Bad.qxz"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a project file at all");
    }
    const QString newer = writeProject(QStringLiteral("Newer"), QStringLiteral("Newer.qxz"));
    // The file itself is valid; the owner reports the error of a newer version in its place.
    m_owner.forcedErrors[newer] = modErrors::ObjError(7002);
    d->PrepareForMode(5, kTitle);

    d->LoadProjectInfo(QStringLiteral("Empty"));
    EXPECT_EQ(d->ReadStatus(), prsNotFound);
    EXPECT_EQ(d->txtDisplayProjectName->text(), QStringLiteral("Project File not Found."));
    // A status text stands on a light red ground, which sets it apart from a project's name in the
    // same box.
    EXPECT_EQ(d->txtDisplayProjectName->palette().color(QPalette::Base), QColor(255, 192, 192));
    EXPECT_EQ(d->cmbProjectFiles->count(), 0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Project"));
    EXPECT_TRUE(d->lblImageCnt->text().isEmpty());
    // With no project read, the date falls back to today and the texts are emptied, so nothing of
    // an earlier project stays in the panel.
    EXPECT_EQ(d->dtpProjectDate->date(), QDate::currentDate());
    EXPECT_TRUE(d->txtProjectTitle->text().isEmpty());

    d->LoadProjectInfo(QStringLiteral("Named"));
    EXPECT_EQ(d->ReadStatus(), prsRead);
    EXPECT_EQ(d->ChosenFile(), m_projects + QStringLiteral("Named/Named.qxz"));
    EXPECT_EQ(d->txtDisplayProjectName->text(), QStringLiteral("Named"));
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Named title"));
    EXPECT_EQ(d->txtProjectDesc->toPlainText(), QStringLiteral("Desc of Named"));
    EXPECT_EQ(d->txtPreparedBy->text(), QStringLiteral("Ann"));
    EXPECT_EQ(d->dtpProjectDate->date(), QDate(2020, 5, 6));
    EXPECT_EQ(d->dtpDatePrepared->date(), QDate(2021, 7, 8));
    EXPECT_TRUE(d->txtProjectFolderDisplay->text().endsWith(QStringLiteral("/../Tessaly/Named/Named.qxz")));
    EXPECT_FALSE(d->cmdDisplayHomePage->isEnabled());

    // Empties the log so that the count below covers this folder alone.
    m_owner.reads.clear();
    d->LoadProjectInfo(QStringLiteral("Five"));
    EXPECT_EQ(d->cmbProjectFiles->count(), 5);
    EXPECT_EQ(d->ReadStatus(), prsInvalid);
    EXPECT_TRUE(d->ChosenFile().endsWith(QStringLiteral("/Five/") + QFileInfo(d->ChosenFile()).fileName()));
    QStringList tried;
    // The dialog may read one file more than once, so different paths are counted and not calls.
    for (const QString& r : m_owner.reads)
        if (!tried.contains(r))
            tried << r;
    // The search gives up after four different files, leaving the fifth unread, although all five
    // are in the drop list.
    EXPECT_EQ(tried.size(), 4);
    // When none of the files tried can be read, the choice falls back to the first one tried.
    EXPECT_EQ(d->ChosenFile(), m_owner.reads.first());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Project - [5 Project Files Found - See Drop List]"));

    d->LoadProjectInfo(QStringLiteral("Two"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Project - [2 Project Files Found - See Drop List]"));
    EXPECT_EQ(d->ReadStatus(), prsRead);
    // The display box lies in the drop list and leaves its arrow free.
    EXPECT_EQ(d->txtProjectFolderDisplay->parentWidget(), d->cmbProjectFiles);
    EXPECT_NE(d->txtProjectFolderDisplay->geometry(), d->cmbProjectFiles->rect());
    EXPECT_LT(d->txtProjectFolderDisplay->geometry().right(), d->cmbProjectFiles->rect().right() - 8);
    // Choosing a drop-list entry whose file was deleted meanwhile.
    const int idx = d->cmbProjectFiles->findText(QStringLiteral("b.qxz"), Qt::MatchEndsWith);
    ASSERT_GE(idx, 0);
    // Removed after the folder was scanned, so the drop list still offers the file.
    QFile::remove(m_projects + QStringLiteral("Two/b.qxz"));
    // Emits the signal a user's choice would give. The read then fails with 53, which counts as
    // not found because the file came from the drop list.
    emit d->cmbProjectFiles->activated(idx);
    EXPECT_EQ(d->ReadStatus(), prsNotFound);
    // The title still counts two files, as a choice in the drop list does not scan the folder
    // again.
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Project - [2 Project Files Found - See Drop List]"));

    d->LoadProjectInfo(QStringLiteral("Bad"));
    EXPECT_EQ(d->txtDisplayProjectName->text(), QStringLiteral("Cannot Read Project File -- Invalid File Format."));
    // A text longer than the box shows from its start: the box rests at its first letter.
    EXPECT_EQ(d->txtDisplayProjectName->cursorPosition(), 0);
    // With a single file there is nothing to choose, so the display box covers the whole drop
    // list, arrow included.
    EXPECT_EQ(d->txtProjectFolderDisplay->geometry(), d->cmbProjectFiles->rect());
    d->LoadProjectInfo(QStringLiteral("Newer"));
    EXPECT_EQ(d->txtDisplayProjectName->text(),
              QStringLiteral("Cannot Read Project File -- Version Upgrade Required."));
    EXPECT_TRUE(m_ui.ui.shown.empty()); // reading quietly shows nothing
}

TEST_F(ProjectDialogTest, PanelShowsBuiltHomePageAndUseProjectNameRule)
{
    // Stores a title and also the flag to use the project name, so the panel has to show both: the
    // box ticked and the title kept.
    writeProject(QStringLiteral("Built"), QStringLiteral("Built.qxz"), QStringLiteral("Stored"), true);
    build(QStringLiteral("Built"));
    auto d = chooser();
    d->PrepareForMode(5, kTitle);
    d->LoadProjectInfo(QStringLiteral("Built"));
    EXPECT_TRUE(d->cmdDisplayHomePage->isEnabled());
    EXPECT_TRUE(d->chkUseProjectName->isChecked());
    EXPECT_EQ(d->txtProjectTitle->text(), QStringLiteral("Stored")); // kept, greyed
    EXPECT_FALSE(d->txtProjectTitle->isEnabled());
    // Has no project file, so the flag cannot come from a project and the menu's default decides.
    folder(QStringLiteral("None"));
    d->mnuOptionsUseProjectNameByDefault->setChecked(false);
    d->LoadProjectInfo(QStringLiteral("None"));
    EXPECT_FALSE(d->chkUseProjectName->isChecked());
    EXPECT_TRUE(d->txtProjectTitle->isEnabled());
    EXPECT_FALSE(d->cmdDisplayHomePage->isEnabled());
    d->mnuOptionsUseProjectNameByDefault->setChecked(true);
    // Loaded again, because the panel takes up the default when a project's information is loaded.
    d->LoadProjectInfo(QStringLiteral("None"));
    EXPECT_TRUE(d->chkUseProjectName->isChecked());
}

TEST_F(ProjectDialogTest, DeletionIsCheckedAndAsked)
{
    const QString open = writeProject(QStringLiteral("Open"), QStringLiteral("Open.qxz"));
    folder(QStringLiteral("Keep"));
    folder(QStringLiteral("Gone"));
    folder(QStringLiteral("Linked"));
    QTemporaryDir outside;
    QFile(outside.path() + QStringLiteral("/precious")).open(QIODevice::WriteOnly);
    // The open project's path with its folder in capitals: the check for the open project must
    // hold although the letters differ in case.
    QString openOtherCase = open;
    openOtherCase.replace(QStringLiteral("/Open/"), QStringLiteral("/OPEN/"));
    auto d = chooser(openOtherCase);
    d->PrepareForMode(5, kTitle);
    auto& shown = m_ui.ui.shown;

    // Refused before any question is asked, hence exactly one box and no answer queued.
    d->DeleteProject(row(*d, QStringLiteral("Open")));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.back().prompt, QStringLiteral("You cannot delete the currently open project."));
    EXPECT_EQ(shown.back().title, QStringLiteral("Delete Project"));
    EXPECT_TRUE(QFileInfo::exists(m_projects + QStringLiteral("Open")));

    // The reply has to be queued before the call, because DeleteProject asks and carries on within
    // it.
    m_ui.ui.answers = {vbNo};
    d->DeleteProject(row(*d, QStringLiteral("Keep")));
    EXPECT_EQ(shown.back().prompt, QStringLiteral("Are you sure you want to permanently delete the project 'Keep'."));
    EXPECT_TRUE(QFileInfo::exists(m_projects + QStringLiteral("Keep")));
    EXPECT_NE(row(*d, QStringLiteral("Keep")), nullptr);

    m_ui.ui.answers = {vbYes};
    const size_t before = shown.size();
    d->DeleteProject(row(*d, QStringLiteral("Gone")));
    // One box only, the question itself; a successful deletion reports nothing further.
    EXPECT_EQ(shown.size(), before + 1);
    EXPECT_FALSE(QFileInfo::exists(m_projects + QStringLiteral("Gone")));
    EXPECT_EQ(row(*d, QStringLiteral("Gone")), nullptr);

    // A listed folder replaced by a link to a folder elsewhere: the link goes, its target stays.
    ASSERT_TRUE(QDir(m_projects + QStringLiteral("Linked")).removeRecursively());
    // The row was listed while this was still a real folder, so the deletion meets the link only
    // when it acts.
    ASSERT_EQ(::symlink(QFile::encodeName(outside.path()).constData(),
                        QFile::encodeName(m_projects + QStringLiteral("Linked")).constData()),
              0);
    m_ui.ui.answers = {vbYes};
    d->DeleteProject(row(*d, QStringLiteral("Linked")));
    EXPECT_FALSE(QFileInfo(m_projects + QStringLiteral("Linked")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/precious")));

    // Rows that do not name a folder of the projects folder are refused after the question.
    for (const QString& tag : {outside.path() + QStringLiteral("/"), m_projects, m_projects + QStringLiteral("../")}) {
        // The refusal leaves the row in place, so it can be fetched again for each path.
        QTreeWidgetItem* r = row(*d, QStringLiteral("Keep"));
        // Only the stored path changes, while the row still reads Keep. The three paths are a
        // folder elsewhere, the projects folder itself, and its parent reached through "..".
        r->setData(0, Qt::UserRole, tag);
        // The question comes before the path is checked, so a Yes is needed to reach the refusal.
        m_ui.ui.answers = {vbYes};
        d->DeleteProject(r);
        EXPECT_TRUE(shown.back().prompt.startsWith(QStringLiteral("Error Deleting Project\n\n"))) << tag.toStdString();
        EXPECT_EQ(shown.back().title, QStringLiteral("Delete Project"));
        EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/precious")));
        EXPECT_TRUE(QFileInfo::exists(m_projects + QStringLiteral("Keep")));
    }
}

TEST_F(ProjectDialogTest, ContextMenuDeletesOnlyAtARow)
{
    folder(QStringLiteral("One"));
    auto d = chooser();
    d->PrepareForMode(5, kTitle);
    d->show();
    int menus = 0;
    bool choose = false;
    // Called with the menu in place of a user: the returned value says whether the item is chosen,
    // so false acts like dismissing the menu.
    d->menuHook = [&](QMenu* m) {
        ++menus;
        EXPECT_EQ(m->actions().first()->text(), QStringLiteral("Delete: One"));
        return choose;
    };
    // Clicks go to the viewport, because visualItemRect gives its positions in the viewport's
    // coordinates.
    QWidget* vp = d->ListView1->viewport();
    // Three pixels above the lower edge lies below the only row, so the click hits no item: no
    // menu opens and nothing is selected.
    QTest::mouseClick(vp, Qt::RightButton, {}, QPoint(vp->width() / 2, vp->height() - 3));
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(d->ListView1->selectedItems().isEmpty());
    // Worked out once while the row exists, and used for both clicks.
    const QPoint at = d->ListView1->visualItemRect(row(*d, QStringLiteral("One"))).center();
    QTest::mouseClick(vp, Qt::RightButton, {}, at);
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(QFileInfo::exists(m_projects + QStringLiteral("One")));
    EXPECT_FALSE(d->mnuEditOpts0->isChecked());
    // The second round chooses the item and answers Yes, which goes through the same question as
    // DeleteProject.
    choose = true;
    m_ui.ui.answers = {vbYes};
    QTest::mouseClick(vp, Qt::RightButton, {}, at);
    EXPECT_FALSE(QFileInfo::exists(m_projects + QStringLiteral("One")));
    EXPECT_EQ(d->ListView1->topLevelItemCount(), 0);
    // The chooser has no Delete button, so this pointer is null and the menu is its way to delete.
    EXPECT_EQ(d->cmdDelete, nullptr);
}

TEST_F(ProjectDialogTest, ColumnClicksAlternateTheOrder)
{
    for (const char* n : {"b", "a", "c"})
        folder(QString::fromLatin1(n));
    auto d = chooser();
    d->PrepareForMode(5, kTitle);
    const QStringList asc{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const QStringList desc{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")};
    // Columns count from 1 here, while item texts count from 0. The list already stands in
    // ascending order by name, so the first click on that column turns it round.
    d->ColumnClick(1);
    EXPECT_EQ(names(*d), desc);
    d->ColumnClick(1);
    EXPECT_EQ(names(*d), asc);
    d->ColumnClick(1);
    EXPECT_EQ(names(*d), desc);
    // Dates: day-first texts that would sort wrongly as text.
    const QLocale loc;
    // In time order 10 Feb 2021, 3 Nov 2021, 1 Jan 2022. Sorted as day-first text they would run
    // 01, 03, 10, which puts the latest date first.
    const QDateTime t1(QDate(2021, 2, 10), QTime(9, 0)), t2(QDate(2021, 11, 3), QTime(9, 0)),
        t3(QDate(2022, 1, 1), QTime(9, 0));
    // The dates are written straight into the rows, because folders made by the test all have
    // nearly the same time. The text must follow the locale's short format for the sort to read it
    // back.
    row(*d, QStringLiteral("a"))
        ->setText(1, loc.toString(t2.date(), QLocale::ShortFormat) + QStringLiteral(" 9:00 AM"));
    row(*d, QStringLiteral("b"))
        ->setText(1, loc.toString(t3.date(), QLocale::ShortFormat) + QStringLiteral(" 9:00 AM"));
    row(*d, QStringLiteral("c"))
        ->setText(1, loc.toString(t1.date(), QLocale::ShortFormat) + QStringLiteral(" 9:00 AM"));
    // Changing to another column starts ascending, although the name column was left descending;
    // by date that gives c, a, b.
    d->ColumnClick(2);
    EXPECT_EQ(names(*d), (QStringList{QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b")}));
    d->ColumnClick(2);
    EXPECT_EQ(names(*d), (QStringList{QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}));
}

TEST_F(ProjectDialogTest, FileViewSwitchesTheView)
{
    folder(QStringLiteral("x"));
    auto d = chooser();
    d->PrepareForMode(5, kTitle);
    d->show();
    // Without the file view the list is a plain column of names, with no header.
    EXPECT_TRUE(d->ListView1->isHeaderHidden());
    QTest::mouseClick(d->chkView, Qt::LeftButton);
    EXPECT_TRUE(d->chkView->isChecked());
    EXPECT_FALSE(d->ListView1->isHeaderHidden());
    EXPECT_FALSE(d->ListView1->isColumnHidden(1));
}

TEST_F(ProjectDialogTest, SettingsWrittenAtUnloadPerVariant)
{
    // Holds what differs between the variants: two setting names and the default text to append.
    struct Case {
        ProjectDialogVariant variant;
        QString skip, unique, appendText;
    };
    const Case cases[] = {
        {MainProjectDialogVariant(), QStringLiteral("SkpIntro"), QStringLiteral("MkeUniq"), QStringLiteral("_R")},
        {DiscWriterProjectDialogVariant(), QStringLiteral("SkipIntro"), QStringLiteral("MakeUnique"),
         QStringLiteral("_Recovered")},
    };
    for (const Case& c : cases) {
        // Clears what the previous variant saved; otherwise the second round would load those
        // values and not its own defaults.
        QFile::remove(platform::SettingsStore({}, m_app).FileName());
        frmProjectDialog d(c.variant);
        d.setProjectsFolder(m_projects);
        d.PrepareForMode(4, m_app);
        d.SaveDialogSettings();
        const platform::SettingPairs dlg = platform::GetAllSettings(m_app, QStringLiteral("ProjectDialog"));
        // Booleans are stored as the words True and False, so the comparison is between texts.
        const platform::SettingPairs expected{
            {QStringLiteral("ShowProperties"), QStringLiteral("False")},
            {c.skip, QStringLiteral("False")},
            {c.unique, QStringLiteral("True")},
            {QStringLiteral("Append"), QStringLiteral("True")},
            {QStringLiteral("AppendType"), QStringLiteral("Suffix")},
            {QStringLiteral("AppendText"), c.appendText},
            {QStringLiteral("ListView"), QStringLiteral("False")},
        };
        for (const auto& kv : expected) {
            // Found by name, as the order of the stored pairs does not matter.
            const auto it = std::find_if(dlg.begin(), dlg.end(), [&](const auto& p) { return p.first == kv.first; });
            ASSERT_NE(it, dlg.end()) << kv.first.toStdString();
            EXPECT_EQ(it->second, kv.second) << kv.first.toStdString();
        }
        // Together with the lookups above, this shows that no further setting is written to the
        // section.
        EXPECT_EQ(dlg.size(), expected.size());
        // This default is kept in a section of its own, outside ProjectDialog.
        EXPECT_EQ(platform::GetSetting(m_app, QStringLiteral("MiscOptions"), QStringLiteral("UseProjectNameByDefault")),
                  QStringLiteral("False"));
    }
}

TEST_F(ProjectDialogTest, ChooserSettingsReachTheMainDialog)
{
    auto d = chooser();
    d->PrepareForMode(5, m_app);
    d->chkShowProperties->click();
    d->chkView->click();
    d->SaveDialogSettings();
    // A different variant under the same application name: it finds the values because both
    // variants use the same names for these two settings.
    frmProjectDialog main(MainProjectDialogVariant());
    main.setProjectsFolder(m_projects);
    main.PrepareForMode(4, m_app);
    EXPECT_TRUE(main.chkShowProperties->isChecked());
    EXPECT_TRUE(main.chkView->isChecked());
    // Having read ShowProperties as true, the dialog already opens at the width that includes the
    // properties.
    EXPECT_EQ(main.width(), frmProjectDialog::Tw(10785));
}

TEST_F(ProjectDialogTest, ChooserEndToEnd)
{
    const QString unread = m_projects + QStringLiteral("Broken/Broken.qxz");
    {
        folder(QStringLiteral("Broken"));
        QFile f(unread);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("xx");
    }
    const QString unbuilt = writeProject(QStringLiteral("Raw"), QStringLiteral("Raw.qxz"));
    auto& shown = m_ui.ui.shown;

    { // Select with nothing chosen, then an unreadable file: the dialog stays.
        auto d = chooser();
        bool closedOk = false;
        // ShowForm does not return until the dialog closes, so the steps are queued first and run
        // inside its event loop. The dialog is the timer's context, so the call is dropped should
        // the dialog be destroyed first.
        QTimer::singleShot(0, d.get(), [&] {
            d->cmdOpen->click();
            EXPECT_EQ(shown.back().prompt, QStringLiteral("Please select a project."));
            EXPECT_EQ(shown.back().title, QStringLiteral("Select Project"));
            QTest::mouseClick(d->ListView1->viewport(), Qt::LeftButton, {},
                              d->ListView1->visualItemRect(row(*d, QStringLiteral("Broken"))).center());
            // A file that cannot be read still becomes the chosen file; it is Select that refuses
            // it.
            EXPECT_EQ(d->ChosenFile(), unread);
            d->cmdOpen->click();
            EXPECT_TRUE(d->isVisible());
            // An unbuilt project: No keeps the dialog with the same project, Yes hands it back.
            QTest::mouseClick(d->ListView1->viewport(), Qt::LeftButton, {},
                              d->ListView1->visualItemRect(row(*d, QStringLiteral("Raw"))).center());
            m_ui.ui.answers = {vbNo};
            d->cmdOpen->click();
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(shown.back().title, QStringLiteral("UnBuilt Project"));
            // Answering No keeps the choice, so the user can press Select again without picking
            // the project anew.
            EXPECT_EQ(d->ChosenFile(), unbuilt);
            m_ui.ui.answers = {vbYes};
            d->cmdOpen->click();
            // Shows that the steps ran to their end, so that ShowForm's result comes from this
            // sequence.
            closedOk = true;
        });
        EXPECT_TRUE(d->ShowForm(nullptr, 5, kTitle));
        EXPECT_TRUE(closedOk);
        EXPECT_EQ(d->ProjectFullPath(), unbuilt);
    }
    { // A double click acts as Select.
        build(QStringLiteral("Raw"));
        auto d = chooser();
        QTimer::singleShot(0, d.get(), [&] {
            const QPoint at = d->ListView1->visualItemRect(row(*d, QStringLiteral("Raw"))).center();
            // The single click selects the row and loads its project; the double click then acts
            // on that choice.
            QTest::mouseClick(d->ListView1->viewport(), Qt::LeftButton, {}, at);
            m_ui.ui.answers = {vbYes};
            QTest::mouseDClick(d->ListView1->viewport(), Qt::LeftButton, {}, at);
        });
        EXPECT_TRUE(d->ShowForm(nullptr, 5, kTitle));
        EXPECT_EQ(d->ProjectFullPath(), unbuilt);
    }
    { // The close box cancels and leaves ProjectFullPath.
        // Starts with a path already set, to show that cancelling does not clear or replace it.
        auto d = chooser(QStringLiteral("/x/y.qxz"));
        QTimer::singleShot(0, d.get(), [&] { d->close(); });
        EXPECT_FALSE(d->ShowForm(nullptr, 5, kTitle));
        EXPECT_TRUE(d->Cancel());
        EXPECT_EQ(d->ProjectFullPath(), QStringLiteral("/x/y.qxz"));
    }
    { // Escape cancels too.
        auto d = chooser();
        QTimer::singleShot(0, d.get(), [&] { QTest::keyClick(d.get(), Qt::Key_Escape); });
        EXPECT_FALSE(d->ShowForm(nullptr, 5, kTitle));
        EXPECT_TRUE(d->Cancel());
    }
    { // A missing projects folder: one message and False.
        auto d = chooser();
        // Replaces the folder set by chooser(). No timer is queued, because ShowForm must fail
        // while loading and return without waiting for a user.
        d->setProjectsFolder(m_projects + QStringLiteral("nowhere"));
        const size_t before = shown.size();
        EXPECT_FALSE(d->ShowForm(nullptr, 5, kTitle));
        EXPECT_EQ(shown.size(), before + 1);
        // LoadFailure keeps the error number of the failed load; after a good load it is 0, as the
        // list test checks.
        EXPECT_EQ(d->LoadFailure(), 76);
    }
    { // A blank title uses the program's own application name.
        auto d = chooser();
        // A title made of spaces alone counts as blank.
        d->PrepareForMode(5, QStringLiteral("  "));
        EXPECT_EQ(d->SettingsAppName(), QCoreApplication::applicationName());
    }
}

TEST_F(ProjectDialogTest, LockedBoxesOnlyCopy)
{
    writeProject(QStringLiteral("P"), QStringLiteral("P.qxz"), QStringLiteral("Title text"));
    auto d = chooser();
    d->PrepareForMode(5, m_app);
    // Opens the properties part, so that the title box is visible and can be given the focus.
    d->chkShowProperties->click();
    d->show();
    d->LoadProjectInfo(QStringLiteral("P"));
    QLineEdit* t = d->txtProjectTitle;
    // "Use Project Name" is clear here, so the title box can take the focus.
    t->setFocus();
    t->selectAll();
    // Differs from the title, so a paste that got through would change the box, and the copy below
    // can be seen to replace it.
    QApplication::clipboard()->setText(QStringLiteral("pasted"));
    // With all the text selected, a cut that got through would leave the box empty.
    QTest::keyClick(t, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(t->text(), QStringLiteral("Title text"));
    QTest::keyClick(t, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(t, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(t->text(), QStringLiteral("Title text"));
    t->selectAll();
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Title text"));
    // Typing into a locked box changes nothing and is answered with a beep.
    QTest::keyClicks(d->txtPreparedBy, QStringLiteral("a!"));
    EXPECT_EQ(d->txtPreparedBy->text(), QStringLiteral("Ann"));
    EXPECT_GE(m_ui.ui.beeps, 1);
}

TEST_F(ProjectDialogTest, HelpOpensTopic3002)
{
    // The pages lie in a folder named help next to the place helpFile names; the .chm file itself
    // is not created.
    QDir().mkpath(m_tmp.path() + QStringLiteral("/help"));
    for (const char* page : {"index.html", "3002.html"}) {
        QFile f(m_tmp.path() + QStringLiteral("/help/") + QString::fromLatin1(page));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<html></html>");
    }
    CountingLauncher launcher;
    // The launcher is a setting of the whole program that points to a local object. It is reset
    // right after the click, before the first ASSERT could leave the test and destroy the object.
    filetool::SetShellLauncher(&launcher);
    auto d = chooser();
    d->helpFile = m_tmp.path() + QStringLiteral("/Tessaly.chm");
    d->PrepareForMode(5, m_app);
    d->cmdHelp->click();
    filetool::SetShellLauncher(nullptr);
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(launcher.opened.first().contains(QStringLiteral("3002.html")));
}

TEST_F(ProjectDialogTest, CreatedShowsTheBirthTime)
{
    const QString f = folder(QStringLiteral("Old"));
    // The entries are the access and the modification time. utimensat cannot set the birth time,
    // so that one stays at the moment the folder was made.
    const struct timespec times[2] = {{946684800, 0}, {946684800, 0}}; // 2000-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(f).constData(), times, 0), 0);
    struct statx sx {};
    // Asks the file system whether it records birth times at all; the mask in the result decides
    // which expectation applies.
    ASSERT_EQ(::statx(AT_FDCWD, QFile::encodeName(f).constData(), 0, STATX_BTIME, &sx), 0);
    auto d = chooser();
    d->PrepareForMode(5, m_app);
    const QString shown = row(*d, QStringLiteral("Old"))->text(1);
    const QLocale loc;
    const QDateTime old = QDateTime::fromSecsSinceEpoch(946684800);
    // Builds the text the dialog would show for the year 2000 time, in the same format and in
    // local time.
    const QString oldText = loc.toString(old.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                            loc.toString(old.time(), QStringLiteral("h:mm AP"));
    // With a birth time the column must show today's creation and not the old date; without one it
    // falls back to the modification time.
    if (sx.stx_mask & STATX_BTIME)
        EXPECT_NE(shown, oldText);
    else
        EXPECT_EQ(shown, oldText);
}

TEST_F(ProjectDialogTest, LayoutPerMode)
{
    folder(QStringLiteral("x"));
    { // Open: the read-only name box and Open stand in the places of the name box and OK.
        auto d = chooser();
        d->PrepareForMode(5, m_app);
        d->show();
        EXPECT_FALSE(d->txtProjectName->isVisible());
        EXPECT_TRUE(d->txtDisplayProjectName->isVisible());
        // The hidden boxes keep their positions, so the swap can be checked by comparing the two.
        EXPECT_EQ(d->txtDisplayProjectName->pos(), d->txtProjectName->pos());
        EXPECT_FALSE(d->cmdOk->isVisible());
        EXPECT_TRUE(d->cmdOpen->isVisible());
        EXPECT_EQ(d->cmdOpen->pos(), d->cmdOk->pos());
        // Select stands in OK's place, just before Cancel on the row of buttons.
        EXPECT_EQ(d->cmdOpen->y(), d->cmdCancel->y());
        EXPECT_LT(d->cmdOpen->geometry().right(), d->cmdCancel->x());
        // The width switch keeps the dialog centred and its top.
        d->move(d->x(), 40);
        // Read back after the move and not taken to be 40, since the window system may place the
        // window elsewhere.
        const int top = d->y();
        const int screenW = d->screen()->geometry().width();
        d->chkShowProperties->click();
        EXPECT_EQ(d->width(), frmProjectDialog::Tw(10785));
        // Centred means the screen's left edge plus half the space left over: a 600 wide dialog on
        // an 800 wide screen at 0 stands at 100. The division must round as the dialog's own does.
        EXPECT_EQ(d->x(), d->screen()->geometry().x() + (screenW - d->width()) / 2);
        EXPECT_EQ(d->y(), top);
        d->chkShowProperties->click();
        EXPECT_EQ(d->width(), frmProjectDialog::Tw(6885));
        EXPECT_EQ(d->x(), d->screen()->geometry().x() + (screenW - d->width()) / 2);
        EXPECT_EQ(d->y(), top);
    }
}

TEST_F(ProjectDialogTest, MainProgramOpenMode)
{
    const QString file = writeProject(QStringLiteral("Trip"), QStringLiteral("Trip.qxz"));
    auto d = CreateMainProjectDialog();
    d->setProjectsFolder(m_projects);
    auto& shown = m_ui.ui.shown;
    QTimer::singleShot(0, d.get(), [&] {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Open Project"));
        EXPECT_EQ(d->cmdOpen->text(), QStringLiteral("&Open"));
        ASSERT_NE(d->cmdDelete, nullptr);
        EXPECT_TRUE(d->cmdDelete->isVisible());
        EXPECT_EQ(d->ListView1->headerItem()->text(1), QStringLiteral("Modified"));
        // Nothing is selected yet, so both Delete and Open only ask for a selection, each in its
        // own words.
        d->cmdDelete->click();
        EXPECT_EQ(shown.back().prompt, QStringLiteral("Please select a project to delete."));
        d->cmdOpen->click();
        EXPECT_EQ(shown.back().prompt, QStringLiteral("Please select a project to open."));
        EXPECT_EQ(shown.back().title, QStringLiteral("Open Project"));
        QTest::mouseClick(d->ListView1->viewport(), Qt::LeftButton, {},
                          d->ListView1->visualItemRect(row(*d, QStringLiteral("Trip"))).center());
        EXPECT_EQ(d->txtDisplayProjectName->text(), QStringLiteral("Trip"));
        // Alt+O opens; Open does not ask about the build.
        QTest::keyClick(d.get(), Qt::Key_O, Qt::AltModifier);
    });
    // Alt+O in the queued steps ends the dialog; no answer is queued, because this variant asks
    // nothing before it opens a project.
    EXPECT_TRUE(d->ShowForm(nullptr, pdmOpen, m_app));
    EXPECT_EQ(d->ProjectFullPath(), file);
}

// The three buttons carry their access keys.
TEST_F(ProjectDialogTest, TheButtonsCarryTheirAccessKeys)
{
    auto d = CreateMainProjectDialog();
    d->PrepareForMode(pdmOpen, m_app);
    const std::pair<QPushButton*, const char*> buttons[] = {
        {d->cmdOk, "&OK"}, {d->cmdOpen, "&Open"}, {d->cmdCancel, "&Cancel"}};
    for (const auto& [button, caption] : buttons) {
        EXPECT_EQ(button->text(), QLatin1String(caption));
        // Qt derives the shortcut from the letter after the ampersand, which is caption[1]:
        // "&Open" gives Alt+O.
        EXPECT_EQ(QKeySequence::mnemonic(button->text()),
                  QKeySequence(Qt::ALT | Qt::Key(QChar(QLatin1Char(caption[1])).toUpper().unicode())));
    }
}

// The Options button's menu item switches the default on and off, as the user chooses it.
TEST_F(ProjectDialogTest, OptionsMenuSwitchesTheProjectNameDefault)
{
    auto d = CreateMainProjectDialog();
    d->setProjectsFolder(m_projects);
    d->PrepareForMode(pdmOpen, m_app);
    d->show();
    ASSERT_NE(d->tglOptions, nullptr);
    QAction* item = d->mnuOptionsUseProjectNameByDefault;
    const bool before = item->isChecked();
    // Two rounds, there and back, so the test holds whichever state the item starts in and leaves
    // it as it was.
    for (const bool expected : {!before, before}) {
        // Must be set up before the click, which may not return while the menu is open. The helper
        // looks for the menu every 10 ms and reports a failure after about three seconds.
        OnPopupMenu([item](QMenu* m) { ClickMenuItem(m, item); });
        QTest::mouseClick(d->tglOptions, Qt::LeftButton);
        EXPECT_EQ(item->isChecked(), expected);
    }
}

} // namespace
