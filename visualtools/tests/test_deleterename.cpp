/*
 * Checks deleting, renaming, default folders, unique names and the choice of a program, mostly on
 * files in temporary folders. Messages go to a scripted UI, whose record the tests read to compare
 * texts, titles and styles; real dialogs are clicked by an armed helper. The program-choice test
 * also replaces the process-wide launcher, application folders and starter, so that nothing is
 * really started, and must put all three back. Several tests reuse one folder string that the tool
 * normalises by reference.
 */
#include "fixture_dialogs.h"

#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/filetool_shell.h"
#include "visualtools/clsMsgBoxEx.h"
#include "visualtools/clsOrviFileTool.h"
#include "visualtools/frmOpenWith.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
clsOrviFileTool& OT = clsOrviFileTool::instance();

// With no permissions given the file keeps the defaults. Others are set after closing, since a
// read-only file could not be written.
void Touch(const QString& path, QFile::Permissions perms = {})
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
    f.close();
    if (perms)
        f.setPermissions(perms);
}
} // namespace

TEST(DeleteItemEx, FilesAndFolders)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    Touch(d.filePath("plain.txt"));
    QString parent = d.path();
    // The parent comes back with a closing slash, and the calls below reuse it in that form.
    EXPECT_EQ(OT.DeleteItemEx("plain.txt", parent, true), Yeswv);
    EXPECT_EQ(parent, d.path() + "/");
    EXPECT_FALSE(QFile::exists(d.filePath("plain.txt")));
    EXPECT_TRUE(ui.ui.shown.empty());

    // Gone already: the out-of-date text for the bare name, or quietly 6.
    EXPECT_EQ(OT.DeleteItemEx("plain.txt", parent, true), Cancelwv);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, OT.GetDirOutOfDateMsg("plain.txt", true));
    EXPECT_EQ(ui.ui.shown[0].title, "File Delete");
    // 16 is vbCritical with just an OK button.
    EXPECT_EQ(ui.ui.shown[0].style, 16);
    // With the last flag off, a file that is already gone counts as deleted and adds no message,
    // so the record stays at one.
    EXPECT_EQ(OT.DeleteItemEx("plain.txt", parent, true, false, 1, false, false), Yeswv);
    EXPECT_EQ(ui.ui.shown.size(), 1u);

    // A folder that still holds files is not emptied.
    QDir().mkpath(d.filePath("full"));
    Touch(d.filePath("full/inside.txt"));
    // Without the third argument the item is taken as a folder.
    EXPECT_EQ(OT.DeleteItemEx("full", parent), Cancelwv);
    EXPECT_EQ(ui.ui.shown.back().prompt, "Can't delete 'full'.\r\n\r\nThe folder is not empty.");
    EXPECT_EQ(ui.ui.shown.back().title, "Folder Delete");
    EXPECT_TRUE(QFile::exists(d.filePath("full/inside.txt")));
    QDir().mkpath(d.filePath("empty"));
    EXPECT_EQ(OT.DeleteItemEx("empty", parent), Yeswv);
    EXPECT_FALSE(QFileInfo::exists(d.filePath("empty")));

    // A link to a folder is removed itself; its target stays.
    ASSERT_TRUE(QFile::link(d.filePath("full"), d.filePath("link")));
    // The folder form is used for a link as well. Its target still holds a file, so treating the
    // link as that folder would end in the "not empty" answer.
    EXPECT_EQ(OT.DeleteItemEx("link", parent), Yeswv);
    EXPECT_FALSE(QFileInfo(d.filePath("link")).isSymLink());
    EXPECT_TRUE(QFile::exists(d.filePath("full/inside.txt")));

    // The error is raised again on request.
    try {
        // The last argument asks for the error itself. FAIL is reached only when the call returns
        // without raising it.
        OT.DeleteItemEx("full", parent, false, false, 1, false, true, true);
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Source(), "Hastrel.DeleteItemEx");
    }
}

// Follows one read-only file through both answers: No keeps it, Yes lifts the protection and
// deletes it. The pipe after it is refused although the last scripted answer was Yes.
TEST(DeleteItemEx, ReadOnlyAnsweredAndSystemRefused)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    QString parent = d.path();
    Touch(d.filePath("ro.txt"), QFile::ReadOwner);
    ui.ui.answers = {vbNo};
    EXPECT_EQ(OT.DeleteItemEx("ro.txt", parent, true), Nowv);
    EXPECT_TRUE(QFile::exists(d.filePath("ro.txt")));
    ui.ui.answers = {vbYes};
    EXPECT_EQ(OT.DeleteItemEx("ro.txt", parent, true), Yeswv);
    EXPECT_FALSE(QFile::exists(d.filePath("ro.txt")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("fifo")).constData(), 0644), 0);
    EXPECT_EQ(OT.DeleteItemEx("fifo", parent, true), Nowv);
    EXPECT_TRUE(QFileInfo(d.filePath("fifo")).exists());
    EXPECT_EQ(ui.ui.shown.back().title, "System file");
}

TEST(DeleteItemEx, FailedDeleteGivesTheProtectionBack)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    // The child keeps the folder from being deleted, so the failure comes after the protection has
    // been lifted.
    QDir().mkpath(d.filePath("ro-folder/child"));
    QFile::setPermissions(d.filePath("ro-folder"), QFile::ReadOwner | QFile::ExeOwner);
    QString parent = d.path();
    // Yes allows the read-only folder to be changed. The delete then fails, and the write
    // permission must be gone again afterwards.
    ui.ui.answers = {vbYes};
    EXPECT_EQ(OT.DeleteItemEx("ro-folder", parent), Cancelwv); // not empty
    EXPECT_FALSE(QFile::permissions(d.filePath("ro-folder")) & QFile::WriteOwner);
    // Makes the folder writable again, as the temporary folder could not otherwise clear out the
    // child at the end.
    QFile::setPermissions(d.filePath("ro-folder"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(Rename, TableOfOutcomes)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    const QString P = d.path() + "/";
    Touch(P + "photo.jpg");
    Touch(P + "a.txt");
    Touch(P + "b.txt");

    // Changing the extension from jpg to png needs a confirmation; No leaves the old name.
    ui.ui.answers = {vbNo};
    EXPECT_FALSE(OT.Rename(P, "photo.jpg", "photo.png", true));
    EXPECT_EQ(ui.ui.shown.back().title, "Rename");
    EXPECT_TRUE(QFile::exists(P + "photo.jpg"));
    ui.ui.answers = {vbYes};
    EXPECT_TRUE(OT.Rename(P, "photo.jpg", "photo.png", true));
    EXPECT_TRUE(QFile::exists(P + "photo.png"));

    // Counted beforehand so that the next check proves exactly one new message, whatever came
    // earlier.
    const size_t before = ui.ui.shown.size();
    EXPECT_FALSE(OT.Rename(P, "a.txt", "b.txt", true));
    ASSERT_EQ(ui.ui.shown.size(), before + 1);
    EXPECT_EQ(ui.ui.shown.back().prompt,
              "Cannot rename 'a.txt' to 'b.txt', the name already exists.\r\nSpecify a different name.");
    EXPECT_EQ(ui.ui.shown.back().title, "File Rename Error");
    // Without validation the move itself never replaces an existing file.
    EXPECT_FALSE(OT.Rename(P, "a.txt", "b.txt", true, false));
    // The source is still there, so the refused move lost nothing.
    EXPECT_TRUE(QFile::exists(P + "a.txt"));

    // A change of letter case is a real rename here.
    EXPECT_TRUE(OT.Rename(P, "a.txt", "A.TXT", true));
    // Both names are checked, because on a file system that ignores case the old name would still
    // be found.
    EXPECT_TRUE(QFileInfo(P + "A.TXT").exists());
    EXPECT_FALSE(QFileInfo(P + "a.txt").exists());

    // A name longer than the file system takes: the message gives the real limit.
    const QString longName = QString(300, 'n') + ".txt";
    EXPECT_FALSE(OT.Rename(P, "b.txt", longName, true));
    EXPECT_EQ(ui.ui.shown.back().prompt,
              longName + "\r\n\r\nThe new path is too long (Max: " + QString::number(PATH_MAX) + ")");
    EXPECT_TRUE(QFile::exists(P + "b.txt"));

    EXPECT_FALSE(OT.Rename(P, "gone.txt", "new.txt", true));
    EXPECT_EQ(ui.ui.shown.back().prompt, OT.GetDirOutOfDateMsg("gone.txt", true));

    QDir().mkpath(P + "Album");
    // Without the fourth argument the item is a folder, and no answer needs to be scripted for it.
    EXPECT_TRUE(OT.Rename(P, "Album", "Album 2006"));
    EXPECT_TRUE(QFileInfo(P + "Album 2006").isDir());
    EXPECT_EQ(ui.ui.MousePointer(), vbDefault);
}

TEST(DefaultFolder, ChainAndDrives)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    QString initial = d.path();
    EXPECT_EQ(OT.GetValidDefaultFolder(initial), d.path() + "/");
    // Only the result gets the closing slash; the caller's string stays as it was.
    EXPECT_EQ(initial, d.path());
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QDir().mkpath(pictures);
    // When the wanted folder is missing, the pictures folder is next in line, so it has to exist
    // before this call.
    EXPECT_EQ(OT.GetValidDefaultFolder(d.path() + "/missing"), pictures + "/");
    // Which drive is found depends on the machine, so just the slashes at both ends are checked.
    const QString drive = OT.GetValidDefaultFolder(d.path() + "/missing", false, {}, 31);
    EXPECT_TRUE(drive.startsWith("/") && drive.endsWith("/")) << drive.toStdString();

    // A title of blanks counts as none: the default is written back through the pointer and heads
    // the message.
    QString title = "  ";
    ui.ui.answers = {vbCancel};
    // Cancel ends the search with an empty string instead of another round.
    EXPECT_EQ(OT.GetFirstValidDrive(&title, true, 15), "");
    EXPECT_EQ(title, "Drive Error");
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(
        ui.ui.shown[0].prompt.startsWith("The following drives where found, but were not accessible.\r\n\r\n/"));
    EXPECT_EQ(ui.ui.shown[0].style, 21);
    // With the default arguments some drive must be found on the machine that runs the test.
    EXPECT_FALSE(OT.GetFirstValidDrive(&title).isEmpty());

    EXPECT_EQ(OT.GetDirOutOfDateMsg("/a.txt", false),
              "'/a.txt' is not accessible.\r\n\r\nThis Folder was moved, removed or renamed, but the\r\n"
              "file-system directory has not yet been updated.");
}

TEST(UniqueNameAndDevices, MessagesUnlessQuiet)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    Touch(d.filePath("a.jpg"));
    // The number goes in front of the extension: "a.jpg" is taken, so "a(2).jpg" is offered.
    EXPECT_EQ(OT.GetUniqueNameOrvi("a.jpg", d.path(), true), "a(2).jpg");
    // The last argument is the quiet flag: a missing folder gives an empty name and no message.
    EXPECT_EQ(OT.GetUniqueNameOrvi("x.jpg", d.path() + "/none", true, nullptr, true), "");
    EXPECT_TRUE(ui.ui.shown.empty());
    QString caption;
    // The same failure without it shows one message, and the empty caption is filled with the
    // default title.
    EXPECT_EQ(OT.GetUniqueNameOrvi("x.jpg", d.path() + "/none", true, &caption), "");
    EXPECT_EQ(caption, "Hastrel");
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].title, "Hastrel");

    QString path = d.path();
    // A folder that can be reached gives true, and its path gets the closing slash.
    EXPECT_TRUE(OT.ShowDeviceErrors(path, {}, false, true));
    EXPECT_EQ(path, d.path() + "/");
}

namespace {
struct NoAppLauncher : filetool::ShellLauncher {
    // The optional holds a value, an empty string, which is not the same answer as an optional
    // with no value.
    std::optional<QString> DefaultApplication(const QString&) const override { return QString(); }
    bool Open(const QString&) override { return false; }
};

// RecordStart is a free function with no object to write to, so it leaves the command here for the
// test.
QStringList g_started;
// Notes the program with its arguments and reports success; no process is started.
bool RecordStart(const QString& program, const QStringList& args, const QString&)
{
    g_started = QStringList{program} + args;
    return true;
}

void WriteEntry(const QString& path, const QString& body)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(("[Desktop Entry]\nType=Application\n" + body).toUtf8());
}
} // namespace

TEST(OpenWith, DesktopEntriesForTheFileType)
{
    QTemporaryDir apps;
    WriteEntry(apps.filePath("viewer.desktop"), "Name=Viewer\nExec=viewer --open %f\nMimeType=image/jpeg;\n");
    WriteEntry(apps.filePath("editor.desktop"),
               "Name=Editor\nExec=\"/opt/my editor/ed\" %U\nMimeType=image/*;image/png;\n");
    WriteEntry(apps.filePath("hidden.desktop"), "Name=Hidden\nExec=h %f\nNoDisplay=true\nMimeType=image/jpeg;\n");
    WriteEntry(apps.filePath("text.desktop"), "Name=Text\nExec=t\nMimeType=text/plain;\n");
    WriteEntry(apps.filePath("any.desktop"), "Name=Any\nExec=any %i %c\nMimeType=application/octet-stream;\n");
    const auto list = frmOpenWith::ApplicationsFor("image/jpeg", {apps.path()});
    QStringList names;
    for (const auto& a : list)
        names << a.name;
    EXPECT_EQ(names, QStringList({"Any", "Viewer"}));

    // Shows how the codes in an Exec line are filled: %f and %F give the path, %U a file URL with
    // the blank as %20, %c the name, %% a percent sign, and %i vanishes. The third row has no code
    // for a file, so the path is added at the end.
    struct Case {
        QString exec;
        QStringList argv;
    } cases[] = {
        {"viewer --open %f", {"viewer", "--open", "/p/a b.jpg"}},
        {"\"/opt/my editor/ed\" %U", {"/opt/my editor/ed", "file:///p/a%20b.jpg"}},
        {"any %i --name=%c", {"any", "--name=App", "/p/a b.jpg"}},
        {"pct 100%% %F", {"pct", "100%", "/p/a b.jpg"}},
    };
    for (const Case& c : cases) {
        QString program;
        QStringList args;
        ASSERT_TRUE(frmOpenWith::CommandFor({"App", c.exec, "/x.desktop"}, "/p/a b.jpg", program, args));
        EXPECT_EQ(QStringList{program} + args, c.argv) << c.exec.toStdString();
    }

    // The chooser starts the picked program with the file as its own argument.
    QTemporaryDir d;
    // The quote, the semicolon and the blanks would break the name apart if it were read as a
    // command line.
    const QString file = d.filePath("it's; rm -rf x.jpg");
    Touch(file);
    frmOpenWith::SetApplicationFolders({apps.path()});
    frmOpenWith::SetStarter(&RecordStart);
    // Emptied so that the later comparison sees just what this run starts.
    g_started.clear();
    fixture::WhenModal([](QWidget* w) {
        auto* list = w->findChild<QListWidget*>("lstApps");
        // Row 1 is the second entry, Viewer, as the list holds Any and Viewer in that order.
        list->setCurrentRow(1);
        fixture::ClickButton(w, "cmdOpen");
    });
    OT.OpenWithDialog(file);
    EXPECT_EQ(g_started, QStringList({"viewer", "--open", file}));

    // No program registered: the question names the extension, Yes opens the chooser.
    ScopedScriptedUi ui;
    NoAppLauncher launcher;
    filetool::SetShellLauncher(&launcher);
    const QString odd = d.filePath("data.xyz");
    Touch(odd);
    // No keeps the chooser closed, which matters because no helper is armed to click in it.
    ui.ui.answers = {vbNo};
    OT.SHOpenFileEx(odd, 1, "Open");
    // The overrides are undone before the assertions: ASSERT_EQ leaves the test at once when it
    // fails, and the launcher is a local object that must not stay installed.
    filetool::SetShellLauncher(nullptr);
    frmOpenWith::SetApplicationFolders({});
    frmOpenWith::SetStarter(nullptr);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(ui.ui.shown[0].prompt.contains("'xyz' file extension.")) << ui.ui.shown[0].prompt.toStdString();
    EXPECT_EQ(ui.ui.shown[0].title, "Open");
}
