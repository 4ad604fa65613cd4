/*
 * Checks how a delete is confirmed: the wording of the questions, the handling of read-only and
 * system items, and the answers handed back. Single-item questions go to a scripted UI that
 * supplies answers in order and records each message. The several-items question is a real modal
 * dialog, so a helper that clicks one of its buttons is armed before the call. The tests share one
 * process-wide object that remembers "Yes to all" and cleared attributes between calls, which
 * makes the order of calls matter.
 */
#include "fixture_dialogs.h"

#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "visualtools/clsMsgBoxEx.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
clsMsgBoxEx& MB = clsMsgBoxEx::instance();

QString MakeFile(const QTemporaryDir& d, const QString& name, bool readOnly)
{
    QFile f(d.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write("x");
    f.close();
    // The protection comes last, because a read-only file could not be opened for writing.
    if (readOnly)
        f.setPermissions(QFile::ReadOwner);
    return f.fileName();
}

// Looks at the owner's permission bit instead of trying to write, so the answer is the same for a
// user who may write anyway.
bool IsWritable(const QString& path)
{
    return QFile::permissions(path) & QFile::WriteOwner;
}
} // namespace

TEST(ConfirmDelete, QuestionsAndTitles)
{
    ScopedScriptedUi ui;
    ui.ui.answers = {vbYes, vbNo, vbYes};
    EXPECT_TRUE(MB.ConfirmDelete("  photo.jpg ", true, false));
    EXPECT_FALSE(MB.ConfirmDelete("Album", false, false));
    // With the last flag set the question speaks of the selected items and leaves out the name
    // "x".
    EXPECT_TRUE(MB.ConfirmDelete("x", true, true));
    ASSERT_EQ(ui.ui.shown.size(), 3u);
    EXPECT_EQ(ui.ui.shown[0].prompt, "Are you sure you want to permanently delete the file 'photo.jpg'?");
    EXPECT_EQ(ui.ui.shown[0].title, "Confirm file Delete");
    // 52 is vbYesNo (4) plus vbExclamation (48).
    EXPECT_EQ(ui.ui.shown[0].style, 52);
    EXPECT_EQ(ui.ui.shown[1].title, "Confirm folder Delete");
    EXPECT_EQ(ui.ui.shown[2].prompt, "Are you sure you want to permanently delete the selected items?");
    EXPECT_EQ(ui.ui.shown[2].title, "Confirm Multiple File Delete");
}

TEST(ConfirmDeleteAttr, PlainAndProtectedSingleItems)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    MakeFile(d, "plain.txt", false);
    QString folder = d.path();
    EXPECT_EQ(MB.ConfirmDeleteAttr("plain.txt", folder, true, false), Yeswv);
    // The folder is passed by reference and comes back with a closing slash; the later calls go on
    // with that form.
    EXPECT_EQ(folder, d.path() + "/");
    EXPECT_TRUE(ui.ui.shown.empty());

    const QString ro = MakeFile(d, "ro.txt", true);
    ui.ui.answers = {vbNo};
    EXPECT_EQ(MB.ConfirmDeleteAttr("ro.txt", folder, true, false), Nowv);
    EXPECT_FALSE(IsWritable(ro));
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt, "The file 'ro.txt' is read-only.\r\n\r\nAre you sure you want to delete it?");
    EXPECT_EQ(ui.ui.shown[0].title, "Confirm file Delete");
    ui.ui.answers = {vbYes};
    EXPECT_EQ(MB.ConfirmDeleteAttr("ro.txt", folder, true, false), Yeswv);
    // Yes lifts the read-only protection so that a delete can follow, and the restore call puts it
    // back when the file is still there.
    EXPECT_TRUE(IsWritable(ro));
    MB.RestoreClearedAttributes();
    EXPECT_FALSE(IsWritable(ro));

    // A fresh copy, as the call may change its folder argument. An item that is not there raises
    // an error instead of asking.
    QString missing = d.path();
    EXPECT_THROW(MB.ConfirmDeleteAttr("gone.txt", missing, true, false), NumberedError);
}

TEST(ConfirmDeleteAttr, YesToAllCarriesUntilItemOne)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    const QString a = MakeFile(d, ".hidden-ro", true);
    const QString b = MakeFile(d, "b-ro", true);
    const QString c = MakeFile(d, "c-ro", true);
    QString folder = d.path();
    QString prompt;
    // Armed first, because the next call does not return until its dialog is closed.
    fixture::WhenModal([&](QWidget* w) {
        prompt = w->windowTitle();
        fixture::ClickButton(w, "Button1");
    });
    EXPECT_EQ(MB.ConfirmDeleteAttr(".hidden-ro", folder, true, true, 1), Yeswv);
    EXPECT_EQ(prompt, "Confirm Multiple File Delete");
    EXPECT_TRUE(IsWritable(a));
    EXPECT_EQ(MB.ConfirmDeleteAttr("b-ro", folder, true, true, 2), Yeswv); // no question
    EXPECT_TRUE(IsWritable(b));
    // Item 1 starts a new delete: the question comes again; Cancel stops.
    fixture::WhenModal([](QWidget* w) { fixture::ClickButton(w, "Button3"); });
    EXPECT_EQ(MB.ConfirmDeleteAttr("c-ro", folder, true, true, 1), Cancelwv);
    EXPECT_FALSE(IsWritable(c));
    // Item 2 is asked about here, since no "Yes to all" is in force after the cancel.
    fixture::WhenModal([](QWidget* w) { fixture::ClickButton(w, "Button2"); });
    EXPECT_EQ(MB.ConfirmDeleteAttr("c-ro", folder, true, true, 2), Nowv);
    EXPECT_FALSE(IsWritable(c));
    // The dialog for several items does not pass through the scripted message box.
    EXPECT_TRUE(ui.ui.shown.empty());
}

TEST(ConfirmDeleteAttr, SystemItemsAreRefusedUnlessAllowed)
{
    ScopedScriptedUi ui;
    QTemporaryDir d;
    // A named pipe stands for a system item: it is neither a regular file nor a folder.
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("pipe")).constData(), 0644), 0);
    QString folder = d.path();
    EXPECT_EQ(MB.ConfirmDeleteAttr("pipe", folder, true, false), Nowv);
    ASSERT_EQ(ui.ui.shown.size(), 1u);
    EXPECT_EQ(ui.ui.shown[0].prompt,
              "The file 'pipe' is a system file.\r\n\r\nYou can not delete it with this application.");
    EXPECT_EQ(ui.ui.shown[0].title, "System file");
    EXPECT_EQ(ui.ui.shown[0].style, 48);
    ui.ui.answers = {vbYes};
    // The last argument allows system items, which turns the refusal into a question.
    EXPECT_EQ(MB.ConfirmDeleteAttr("pipe", folder, true, false, 1, true), Yeswv);
    EXPECT_EQ(ui.ui.shown[1].prompt, "The file 'pipe' is system.\r\n\r\nAre you sure you want to delete it?");
}
