/*
 * Checks the making, emptying and replacing of folders against real temporary trees. Each test
 * builds its own tree, scripts the answers to the messages, calls the folder tool and then reads
 * the disc to see what went and what stayed. Besides the plain cases it covers the guard around
 * important folders, links, the retry loop and quiet mode. The UI is installed process-wide, so
 * the scoped objects put it in place before the first call and take it out at the end.
 */
#include "platform/core/UiServices.h"
#include "tools/tests/test_filetool_support.h"
#include "visualtools/clsOrviFileTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
clsOrviFileTool& OT = clsOrviFileTool::instance();

void Touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("x");
}

// Hidden entries count as well, so a leftover dot file is noticed. Sorting by name lets the
// results be compared with fixed lists.
QStringList Entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// A tree to work on: out/ with a.txt, b.txt and sub/c.txt.
struct Tree {
    // Must stay above out, whose initial value is built from the path of this folder; members are
    // initialised in the order they are declared.
    QTemporaryDir d;
    QString out = d.path() + "/out/";
    Tree()
    {
        QDir().mkpath(out + "sub");
        Touch(out + "a.txt");
        Touch(out + "b.txt");
        Touch(out + "sub/c.txt");
    }
};

// Scripted answers, and something to do while a message is shown.
struct CallbackUi : ScriptedUiServices {
    // Runs before the scripted answer is returned, so a test can change the disc between a failure
    // and the retry that follows it.
    std::function<void()> onShow;
    int32_t MsgBox(const QString& prompt, int32_t style, const QString& title, const QString& helpFile = {},
                   int32_t helpContext = 0) override
    {
        if (onShow)
            onShow();
        return ScriptedUiServices::MsgBox(prompt, style, title, helpFile, helpContext);
    }
};
struct ScopedCallbackUi {
    CallbackUi ui;
    ScopedCallbackUi() { SetUi(&ui); }
    // The destructor body runs before ui is destroyed, so the global pointer is cleared while its
    // target still exists.
    ~ScopedCallbackUi() { SetUi(nullptr); }
};
} // namespace

TEST(CreateFolder, KeepsOrMakesFoldersWithTheirParents)
{
    ScopedScriptedUi ui;
    Tree t;
    // An existing folder without a unique part is handed back as it is, with its contents
    // untouched.
    EXPECT_EQ(OT.CreateFolderExx(t.out), t.out);
    EXPECT_EQ(Entries(t.out), QStringList({"a.txt", "b.txt", "sub"}));
    // Three levels are missing here, and one call makes them all.
    const QString deep = t.d.path() + "/new/deeper/deepest";
    EXPECT_TRUE(OT.CreateFolderExxx(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    // A unique part that exists already gets a number.
    QDir().mkpath(t.out + "Album");
    EXPECT_EQ(OT.CreateFolderExx(t.out, "Album"), t.out + "Album (2)/");
    EXPECT_TRUE(QFileInfo(t.out + "Album (2)").isDir());
    // The older form ignores the unique part.
    EXPECT_TRUE(OT.CreateFolderEx(t.out, "Other"));
    EXPECT_FALSE(QFileInfo(t.out + "Other").exists());
    EXPECT_TRUE(ui.ui.shown.empty());
    // A file where a parent should be: a message, and no folder.
    Touch(t.d.path() + "/file");
    EXPECT_FALSE(OT.CreateFolderExxx(t.d.path() + "/file/x"));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].title, "Create Folder");
    // Only the end of the text is compared, and the whole text is printed if the check fails.
    EXPECT_TRUE(ui.ui.shown[0].prompt.endsWith("Path not found.")) << ui.ui.shown[0].prompt.toStdString();
}

TEST(CreateFolder, OverwriteOptions)
{
    ScopedScriptedUi ui;
    {
        Tree t;
        // A No leaves all three entries in place. The given title "Build" heads the question.
        ui.ui.answers = {vbNo};
        EXPECT_FALSE(OT.CreateFolderExxx(t.out, {}, 0, RemoveFolderAndAllContents, true, false, false, "Build"));
        EXPECT_EQ(Entries(t.out).size(), 3);
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_EQ(ui.ui.shown[0].prompt,
                  "The folder '" + t.out + " already exists.\r\n\r\nDo you want to over-write it?");
        EXPECT_EQ(ui.ui.shown[0].title, "Build");
        EXPECT_EQ(ui.ui.shown[0].style, 52);
        ui.ui.answers = {vbYes};
        // The folder is there again afterwards but empty, so the content of the old one is gone
        // and the path remains usable.
        EXPECT_TRUE(OT.CreateFolderExxx(t.out, {}, 0, RemoveFolderAndAllContents));
        EXPECT_TRUE(QFileInfo(t.out).isDir());
        EXPECT_TRUE(Entries(t.out).isEmpty());
    }
    {
        Tree t;
        // This option takes just the files directly inside: a.txt and b.txt go, while sub/ and its
        // c.txt stay.
        EXPECT_TRUE(OT.CreateFolderExxx(t.out, {}, 0, OnlyRemoveContainedFiles, false));
        EXPECT_EQ(Entries(t.out), QStringList({"sub"}));
        EXPECT_EQ(Entries(t.out + "sub"), QStringList({"c.txt"}));
    }
    {
        Tree t;
        EXPECT_TRUE(OT.CreateFolderExxx(t.out, {}, 0, OnlyRemoveContainedFilesAndSubFolders, false));
        EXPECT_TRUE(QFileInfo(t.out).isDir());
        EXPECT_TRUE(Entries(t.out).isEmpty());
        // Emptying an empty folder succeeds.
        EXPECT_TRUE(OT.CreateFolderExxx(t.out, {}, 0, OnlyRemoveContainedFilesAndSubFolders, false));
    }
    {
        Tree t;
        ui.ui.answers = {vbYes};
        const QString missing = t.d.path() + "/asked";
        // The second true asks before a missing folder is made. The path is given without a
        // closing slash, and the question shows it with one.
        EXPECT_TRUE(OT.CreateFolderExxx(missing, {}, 0, 0, true, true));
        EXPECT_EQ(ui.ui.shown.back().prompt,
                  "The directory '" + missing + "/' does not exist.\r\n\r\nDo you want to created it?");
        ui.ui.answers = {vbNo};
        EXPECT_FALSE(OT.CreateFolderExxx(t.d.path() + "/declined", {}, 0, 0, true, true));
        EXPECT_FALSE(QFileInfo(t.d.path() + "/declined").exists());
    }
    // The pointer shape must be back to normal after finished and declined calls alike.
    EXPECT_EQ(ui.ui.MousePointer(), vbDefault);
}

TEST(CreateFolder, GuardRefusesDangerousFolders)
{
    ScopedScriptedUi ui;
    Tree t;
    const QString home = QDir::homePath();
    // This file and photo.jpg are markers: they are looked up after the loop to show that no
    // refused call removed anything.
    Touch(home + "/keep.me");
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    QDir().mkpath(pictures);
    Touch(pictures + "/photo.jpg");
    // Each row is a folder the guard must refuse. A non-empty owned path limits the work to that
    // tree: out/ is not inside elsewhere/, and "out/sub/../" means out/ again, which lies outside
    // the owned out/sub although its text starts with it.
    struct Case {
        QString folder;
        int32_t option;
        QString owned;
    } cases[] = {
        {"/", RemoveFolderAndAllContents, {}},
        {home, OnlyRemoveContainedFiles, {}},
        {home + "/", OnlyRemoveContainedFilesAndSubFolders, {}},
        {pictures, RemoveFolderAndAllContents, {}},
        {QFileInfo(pictures).path(), OnlyRemoveContainedFiles, {}}, // holds a standard folder
        {t.out, OnlyRemoveContainedFiles, t.d.path() + "/elsewhere"},
        {t.out + "sub/../", RemoveFolderAndAllContents, t.out + "sub"},
    };
    // Created so that this row is refused for where the folder lies, not because the owned folder
    // does not exist.
    QDir().mkpath(t.d.path() + "/elsewhere");
    // Each row runs twice. The quiet call must fail without a message; the second call shows
    // exactly one, and Cancel ends it.
    for (const Case& c : cases) {
        ui.ui.shown.clear();
        EXPECT_FALSE(OT.CreateFolderExxx(c.folder, {}, 0, c.option, false, false, true, {}, c.owned))
            << c.folder.toStdString();
        EXPECT_TRUE(ui.ui.shown.empty());
        ui.ui.answers = {vbCancel};
        EXPECT_FALSE(OT.CreateFolderExxx(c.folder, {}, 0, c.option, false, false, false, {}, c.owned))
            << c.folder.toStdString();
        ASSERT_EQ(ui.ui.shown.size(), 1u);
        EXPECT_TRUE(ui.ui.shown[0].prompt.contains("Permission Denied.")) << ui.ui.shown[0].prompt.toStdString();
        // 21 is vbRetryCancel (5) plus vbCritical (16), so the user may try again.
        EXPECT_EQ(ui.ui.shown[0].style, 21);
    }
    EXPECT_TRUE(QFile::exists(home + "/keep.me"));
    EXPECT_TRUE(QFile::exists(pictures + "/photo.jpg"));
    EXPECT_EQ(Entries(t.out).size(), 3);
    // Inside the owned tree the work is done.
    EXPECT_TRUE(OT.CreateFolderExxx(t.out + "sub", {}, 0, OnlyRemoveContainedFiles, false, false, true, {}, t.out));
    EXPECT_TRUE(Entries(t.out + "sub").isEmpty());
}

TEST(CreateFolder, LinksAreRemovedNeverFollowed)
{
    ScopedScriptedUi ui;
    Tree t;
    const QString link = t.d.path() + "/link";
    ASSERT_TRUE(QFile::link(t.out, link));
    // Emptying through a link would reach into its target: refused.
    EXPECT_FALSE(OT.CreateFolderExxx(link, {}, 0, OnlyRemoveContainedFilesAndSubFolders, false, false, true));
    // The three entries behind the link show that nothing was reached through it.
    EXPECT_EQ(Entries(t.out).size(), 3);
    // Replacing it removes the link itself and makes a real folder there.
    EXPECT_TRUE(OT.CreateFolderExxx(link, {}, 0, RemoveFolderAndAllContents, false, false, true));
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo(link).isDir());
    // Had the removal followed the link, out/ would have lost its entries.
    EXPECT_EQ(Entries(t.out).size(), 3);
}

TEST(CreateFolder, RetryRunsTheFailedStepAgain)
{
    ScopedCallbackUi ui;
    Tree t;
    const QString link = t.d.path() + "/out-link";
    ASSERT_TRUE(QFile::link(t.out, link));
    // The first try is refused; the user mends it and retries.
    ui.ui.onShow = [&] {
        // Removing the link leaves its target alone. A real folder with one file then takes the
        // same name, so the second try has something it may empty.
        QFile::remove(link);
        QDir().mkpath(link);
        Touch(link + "/old.txt");
    };
    ui.ui.answers = {vbRetry};
    EXPECT_TRUE(OT.CreateFolderExxx(link, {}, 0, OnlyRemoveContainedFiles, false));
    // One message means that the second try succeeded; another failure would have shown a second
    // one.
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_TRUE(Entries(link).isEmpty());
    EXPECT_EQ(Entries(t.out).size(), 3);
}

TEST(CreateFolder, QuietModeAnswersWhatIsOnDisc)
{
    // A sub-folder whose contents cannot be removed: quiet mode goes on past the
    // failure, and still answers failure because the folder is not empty.
    fttest::PermTree t;
    const QString out = t("out/");
    QDir().mkpath(out + "sub");
    Touch(out + "a.txt");
    Touch(out + "sub/c.txt");
    // The two sets differ only in the write permissions, for owner, group and others.
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
                     QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const auto readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(out, all);
    // Deleting an entry needs write permission on the folder that holds it. So c.txt stays and
    // keeps sub/ from being removed, while a.txt in the writable out/ can go.
    QFile::setPermissions(out + "sub", readOnly);
    // The superuser is not held back by permission bits, so the removal would succeed and the test
    // prove nothing unless it runs without that privilege.
    EXPECT_TRUE(fttest::RunUnprivileged([&] {
        ScopedScriptedUi ui;
        const bool made = OT.CreateFolderExxx(out, {}, 0, OnlyRemoveContainedFilesAndSubFolders, false, false, true);
        // All conditions are folded into one result: failure answered, no message, the protected
        // file kept and the other one removed.
        return !made && ui.ui.shown.empty() && QFile::exists(out + "sub/c.txt") && !QFile::exists(out + "a.txt");
    }));
    QFile::setPermissions(out + "sub", all);
    // Once the contents can go, the same call succeeds.
    EXPECT_TRUE(OT.CreateFolderExxx(out, {}, 0, OnlyRemoveContainedFilesAndSubFolders, false, false, true));
    EXPECT_TRUE(Entries(out).isEmpty());
}
