// The save form: what Save makes of a typed name and the chosen type, its refusals
// and questions, the Skip layouts, the thumbnail choice, and ShowSave end to end.
#include "dialogfixture.h"
#include "dialogs/FileDialog.h"
#include "dialogs/frmSaveDialog.h"
#include "filecontrols/FilterView.h"
#include "filecontrols/FolderView.h"
#include "filecontrols/PathView.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace quorrintest;

namespace {

// Two choices as text and pattern pairs: index 0 holds the Jpeg extensions, index 1 is All Files.
// The rows below lean on that order. At index 0 a bare "pic" is saved as "pic.jpg", while at index
// 1 there is no extension to add and the form asks instead.
const QString kFilter = QStringLiteral("Jpeg (*.jpg)|.JPG.JPEG.JIFF|All Files (*.*)|*.*");

// Gives each test a temporary folder of its own holding the file a.jpg and the folder Sub, so the
// replace question and the step into a folder have something real to meet. The folder goes away
// with the fixture.
class SaveDialogTest : public ::testing::Test {
protected:
    SaveDialogTest()
    {
        // Pins number formatting, so the free space text reads "1.50GB" with a point whatever the
        // locale of the machine running the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The slash at the end matters: ReturnFolder and CurrFolder are compared with root as
        // whole strings.
        root = tmp.path() + '/';
        QFile(root + "a.jpg").open(QIODevice::WriteOnly);
        QDir(root).mkdir("Sub");
        platform::SaveSetting("Quorrin", "SaveDialog", "DefInitFolderKey2", "MostRecent");
    }
    QTemporaryDir tmp;
    QString root;
};

TEST_F(SaveDialogTest, SaveOutcomes)
{
    // Linux's limit on one name: 255 bytes.
    const QString longName = QString(255 - 4, 'n') + ".jpg";
    // One typed name and what must come of it. The answers are queued for the questions the form
    // asks, and message is a piece of the first prompt shown. An empty message on a row that stays
    // open means that only the number of prompts is checked.
    struct Row {
        const char* name;
        QString typed;
        int16_t filterIndex;
        std::vector<int32_t> answers;
        bool closes;
        QString file, ext, message;
    } rows[] = {
        {"extension added", "pic", 0, {}, true, "pic.jpg", "jpg", ""},
        {"own extension kept", "pic.jpe", 0, {}, true, "pic.jpe", "jpe", ""},
        {"no extension, No", "pic", 1, {vbNo}, false, "", "", "You have not specified a file extension."},
        {"no extension, Yes", "pic", 1, {vbYes}, true, "pic", "", "You have not specified a file extension."},
        {"unsupported", "notes.txt", 0, {}, false, "", "", "notes.txt\r\n\r\nUnsupported image format."},
        {"unsupported under all files",
         "notes.txt",
         1,
         {},
         false,
         "",
         "",
         "notes.txt\r\n\r\nUnsupported image format."},
        {"replace, Yes", "a.jpg", 0, {vbYes}, true, "a.jpg", "jpg", ""},
        {"replace, No", "a.jpg", 0, {vbNo}, false, "", "", ""},
        {"not a folder", "nowhere/", 0, {}, false, "", "", ""},
        {"a folder", "Sub", 0, {}, false, "", "", ""},
        {"longest name", longName, 0, {}, true, longName, "jpg", ""},
        {"name too long", "x" + longName, 0, {}, false, "", "", "character limit."},
    };
    for (const Row& r : rows) {
        // Scripted answers and form are both new in each turn, so an unused answer or a prompt
        // already counted can't leak into the next row.
        ScopedScriptedUi ui;
        for (int32_t a : r.answers)
            ui.ui.answers.push_back(a);
        frmSaveDialog f;
        f.setCaptionText("Save Picture");
        f.setFilter(kFilter);
        f.setFilterIndex(r.filterIndex);
        f.setInitialFolder(root);
        f.Load();
        f.show();
        TypeInto(f.txtFileName(), r.typed);
        f.cmdSave()->click();
        EXPECT_EQ(!f.isVisible(), r.closes) << r.name;
        EXPECT_EQ(f.ReturnFileName(), r.file) << r.name;
        EXPECT_EQ(f.ReturnFileExt(), r.ext) << r.name;
        // A refused save leaves all three results empty, the folder included, so a caller can't
        // pick up half an answer.
        EXPECT_EQ(f.ReturnFolder(), r.closes ? root : QString()) << r.name;
        // Holds for refused rows too: a refusal keeps the form open and isn't a cancel.
        EXPECT_FALSE(f.Cancel()) << r.name;
        if (!r.message.isEmpty()) {
            ASSERT_FALSE(ui.ui.shown.empty()) << r.name;
            EXPECT_NE(ui.ui.shown[0].prompt.indexOf(r.message), -1)
                << r.name << ": " << ui.ui.shown[0].prompt.toStdString();
        } else if (!r.closes) {
            // Without a message text, "replace, No" and "nowhere/" must each have shown exactly
            // one prompt. "Sub" must have shown none, because naming a folder only opens it.
            EXPECT_EQ(ui.ui.shown.size(), r.answers.empty() && QString(r.name) == "a folder" ? 0u : 1u) << r.name;
        }
        if (QString(r.name) == "a folder") {
            EXPECT_EQ(f.folderView()->CurrFolder(), root + "Sub/");
        }
    }
}

TEST_F(SaveDialogTest, SkipLayouts)
{
    struct Row {
        int32_t flags;
        bool shown, enabled;
    } rows[] = {{ShowSkipButton_ofd, true, true}, {ShowSkipButtonDisabled_ofd, true, false}, {0, false, false}};
    for (const Row& r : rows) {
        frmSaveDialog f;
        f.setFileDialogFlags(r.flags);
        f.setInitialFolder(root);
        f.Load();
        f.show();
        EXPECT_EQ(f.cmdSkip()->isVisible(), r.shown) << r.flags;
        if (r.shown) {
            EXPECT_EQ(f.cmdSkip()->isEnabled(), r.enabled) << r.flags;
            // Cancel and Skip share the width of Save in two equal halves, so an odd width loses a
            // pixel: 75 gives 37 + 37 = 74.
            EXPECT_EQ(f.cmdCancel()->width() + f.cmdSkip()->width(), f.cmdSave()->width() / 2 * 2) << r.flags;
            // QRect's right() is the last pixel inside the rectangle, so the + 1 means the two
            // buttons touch without a gap.
            EXPECT_EQ(f.cmdSkip()->geometry().left(), f.cmdCancel()->geometry().right() + 1) << r.flags;
        } else {
            EXPECT_EQ(f.cmdCancel()->width(), f.cmdSave()->width()) << r.flags;
        }
    }
}

// Runs one FileDialog through three rounds, Skip, close and Save, to show that the results of one
// round don't stick to the next. Each action is handed to WhenModal first, because ShowSave
// returns only when the form is done.
TEST_F(SaveDialogTest, ShowSaveSkipCancelAndSave)
{
    FileDialog dlg;
    dlg.setCaption("Save Picture");
    dlg.setFilter(kFilter);
    dlg.setInitialFolder(root);
    dlg.setDefaultSaveFileName("holiday");
    dlg.setFileDialogFlags(ShowSkipButton_ofd);
    WhenModal([](QWidget* w) { qobject_cast<frmSaveDialog*>(w)->cmdSkip()->click(); });
    dlg.ShowSave();
    // Skip counts as a kind of cancel: both flags are set, and callers have to look at Skip to
    // tell them apart.
    EXPECT_TRUE(dlg.Cancel());
    EXPECT_TRUE(dlg.Skip());
    EXPECT_EQ(dlg.ReturnFileName(), QString());

    // Clears the answer of the first round, so that the false read after the plain close belongs
    // to this round.
    dlg.setSkip(false);
    WhenModal([](QWidget* w) { w->close(); });
    dlg.ShowSave();
    EXPECT_TRUE(dlg.Cancel());
    EXPECT_FALSE(dlg.Skip());

    QString proposed;
    WhenModal([&](QWidget* w) {
        auto* f = qobject_cast<frmSaveDialog*>(w);
        proposed = f->txtFileName()->text();
        EXPECT_TRUE(f->txtFileName()->hasSelectedText());
        f->cmdSave()->click();
        // If Save was refused the form is still up. Cancelling it lets ShowSave return, and the
        // test then fails on its checks instead of hanging.
        if (f->isVisible())
            f->cmdCancel()->click();
    });
    dlg.ShowSave();
    EXPECT_EQ(proposed, "holiday");
    EXPECT_FALSE(dlg.Cancel());
    EXPECT_EQ(dlg.ReturnFolder(), root);
    EXPECT_EQ(dlg.ReturnFileName(), "holiday.jpg");
    EXPECT_EQ(dlg.ReturnFileExt(), "jpg");
    EXPECT_EQ(platform::GetSetting("Quorrin", "SaveDialog", "FileListViewOpt2"), "0");
}

TEST_F(SaveDialogTest, ThumbnailChoice)
{
    // The rows cover a click that clears the box, a click that sets it, a hidden box that must
    // hand back the value it was given, and a box left alone.
    struct Row {
        bool handedIn;
        int32_t flags;
        bool click;
        bool shown, result;
    } rows[] = {{true, 0, true, true, false},
                {false, 0, true, true, true},
                {true, HideThumbNailCtls_ofd, false, false, true},
                {false, 0, false, true, false}};
    for (const Row& r : rows) {
        frmSaveDialog f;
        f.setCreateThumbNail(r.handedIn);
        f.setFileDialogFlags(r.flags);
        f.setInitialFolder(root);
        f.Load();
        f.show();
        EXPECT_EQ(f.chkCreateThumbNail()->isVisible(), r.shown);
        EXPECT_EQ(f.chkCreateThumbNail()->isChecked(), r.handedIn);
        // Clicks near the left edge at half height, where the check mark sits, as a checkbox wider
        // than its text doesn't react over its whole area.
        if (r.click)
            QTest::mouseClick(f.chkCreateThumbNail(), Qt::LeftButton, {},
                              QPoint(5, f.chkCreateThumbNail()->height() / 2));
        EXPECT_EQ(f.CreateThumbNail(), r.result);
    }
}

TEST_F(SaveDialogTest, ListSelectionAndFreeSpace)
{
    ScopedScriptedUi ui;
    ui.ui.answers.push_back(vbYes); // replace a.jpg
    frmSaveDialog f;
    f.setFilter(kFilter);
    f.setInitialFolder(root);
    f.Load();
    f.resize(700, 480);
    f.show();
    FolderView* fv = f.folderView();
    QListView* lv = fv->iconView();
    // Finds a.jpg by its text and clicks the middle of its rectangle, which relies on the folder
    // view and the list's model numbering their items alike.
    for (int i = 0; i < fv->itemCount(); ++i)
        if (fv->itemText(i) == "a.jpg")
            QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, lv->visualRect(lv->model()->index(i, 0)).center());
    EXPECT_EQ(f.txtFileName()->text(), "a.jpg");
    EXPECT_TRUE(f.FolderViewHasFocus());
    f.cmdSave()->click();
    ASSERT_EQ(ui.ui.shown.size(), 1u) << "the replace question";
    EXPECT_EQ(f.ReturnFileName(), "a.jpg");
    // The free space of the volume shown, from a fake volume with 1.5 GB free.
    ScopedVolumes volumes;
    volumes.fake.add("/", filetool::EDriveKind::Fixed);
    emit f.pathView()->DriveChange("/");
    // Save has closed the form by now, so isVisible would be false for every child. isHidden looks
    // only at the label's own state.
    EXPECT_FALSE(f.lblFreeDiskSpace()->isHidden());
    EXPECT_EQ(f.lblFreeDiskSpace()->text(), "(Free Disk Space:1.50GB)");
}


TEST_F(SaveDialogTest, HelpKeyOpensTheTopicOnce)
{
    // F1 must work with and without the Help button, which only the flag brings up. The help file
    // lies in a folder that was never created, so each press ends in a message that can be
    // counted.
    for (int32_t flags : {int32_t(UseClientHelpFile), 0}) {
        ScopedScriptedUi ui;
        frmSaveDialog f;
        f.setHelpFile(tmp.path() + "/nohelp/Tessaly.chm");
        f.setFileDialogFlags(flags);
        f.setInitialFolder(root);
        f.Load();
        f.show();
        EXPECT_EQ(f.cmdHelp()->isHidden(), flags == 0);
        QTest::keyClick(f.txtFileName(), Qt::Key_F1);
        // Exactly one message: a key press handled both by the text box and by the form would show
        // two.
        ASSERT_EQ(ui.ui.shown.size(), 1u) << flags;
        EXPECT_EQ(ui.ui.shown[0].title, "Html Help");
    }
}

} // namespace
