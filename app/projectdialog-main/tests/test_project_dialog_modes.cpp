// The main program's modes of the project dialog on real widgets offscreen: New,
// Save As with the copy of the source folders, the checks behind OK, the recovery
// wizard and the recovery from a built output.
#include "app/controls/BuddyBox.h"
#include "app/projectdialog-main/ProjectDialogMainPart.h"
#include "app/projectdialog/frmProjectDialog.h"
#include "app/shell/modIniFiles.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modProjectFile.h"
#include "app/shell/modValueFile.h"
#include "common/frmExecLog.h"
#include "common/modExecLog.h"
#include "common/modSiteLock.h"
#include "modal_window.h"
#include "model/clsHomePage.h"
#include "model/clsImage.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsStartUp.h"
#include "platform/core/Settings.h"
#include "platform/core/UiServices.h"
#include "testenv.h"
#include "write_bound.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

void WriteFile(const QString& path, const QByteArray& data)
{
    // Opening a file for writing does not create its folders, so they are made first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // ASSERT leaves only this helper, not the test that called it; the test goes on, marked as
    // failed. The data reaches the disk when f is destroyed at the end.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

void SetMTime(const QString& path, time_t t)
{
    // Sets the access and the modification time alike, in whole seconds. The tests therefore
    // compare seconds since the epoch and lose nothing to rounding.
    struct utimbuf times {
        t, t
    };
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &times), 0);
}

// Builds projects and built outputs on disk and opens main-program dialogs on them. dialog() gives
// a prepared dialog that is not shown, for calling its methods directly; tests that run the whole
// modal course create the dialog themselves and call ShowForm.
class ProjectDialogModes : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallProjectDialogMainPart();
        m_app = QStringLiteral("PdModes%1_%2").arg(QCoreApplication::applicationPid()).arg(++s_n);
        m_projects = CreateProjectsFolder(0, true);
        // Each test starts with an empty projects folder. Removing deletes the folder itself too,
        // so it is created a second time.
        QDir(m_projects).removeRecursively();
        m_projects = CreateProjectsFolder(0, true);
        // The log is shared by the whole process, so entries of an earlier test would spoil the
        // checks for an empty log or for certain lines.
        ClearExecLog();
    }
    void TearDown() override { QFile::remove(platform::SettingsStore({}, m_app).FileName()); }

    std::unique_ptr<frmProjectDialog> dialog(int16_t mode, std::shared_ptr<clsProject> project = {},
                                             const QString& open = {})
    {
        auto d = CreateMainProjectDialog();
        d->setProjectsFolder(m_projects);
        // The path of the project that is open in the program; empty means that none is. New
        // Project and Save As refuse names that would overwrite it.
        d->setProjectFullPath(open);
        d->setSpellingAvail(false);
        // Without a project the setter is not called at all, and the dialog keeps what it sets up
        // by itself.
        if (project)
            d->setProject(std::move(project));
        d->PrepareForMode(mode, m_app);
        return d;
    }

    // A project written into its folder of the projects folder, with images a, b, c.
    QString writeProject(const QString& name, const QString& folder = {})
    {
        // A folder passed in must end with a slash, because the file name is put straight after
        // it: "…/Outer/Inner/" and "Inner" give …/Outer/Inner/Inner.qxz.
        const QString dir = folder.isEmpty() ? m_projects + name + QLatin1Char('/') : folder;
        QDir().mkpath(dir);
        clsProject p;
        p.setProjectName(name);
        p.setProjectTitle(QStringLiteral("Title of ") + name);
        p.setPreparedBy(QStringLiteral("Ann"));
        p.InitOutFolders(dir);
        // The second image has no title, and the third has one that the recovery log shows beside
        // the file name.
        const char* titles[] = {"First", "", "Third"};
        for (int i = 0; i < 3; ++i) {
            // Gives a.jpg, b.jpg and c.jpg with sources under /photos and the keys K0 to K2.
            // Item() counts from 1, so a.jpg is Item(1) and c.jpg Item(3).
            const QString file = QString(QChar('a' + i)) + QStringLiteral(".jpg");
            p.clsImages()->Add(file, QStringLiteral("/photos/") + file, QString::fromLatin1(titles[i]), QString(),
                               QStringLiteral("K%1").arg(i));
        }
        // The first and third image are given edits because recovery treats them differently:
        // a.jpg is in the built output and c.jpg is not.
        p.clsImages()->Item(1)->setBrightness(true);
        p.clsImages()->Item(1)->setBrightnessLevel(20);
        p.clsImages()->Item(3)->setBrightness(true);
        p.clsImages()->Item(3)->setBrightnessLevel(30);
        const QString path = dir + name + QStringLiteral(".qxz");
        EXPECT_EQ(WriteProjectFile(p, path, false), 0);
        return path;
    }

    // The built output of the project: two of its three full-size images, a copy of
    // the project file and the recovery word in ProjectFiles, a custom home page.
    QString buildOutput(const QString& projectFile, int32_t recoveryWord = 1, bool homePage = true)
    {
        const QString root = QFileInfo(projectFile).absolutePath() + QStringLiteral("/WebRoot/");
        // c.jpg is left out on purpose, so that the recovery has an image to report as missing.
        WriteFile(root + QStringLiteral("Images/FullSize/a.jpg"), "AAAA");
        WriteFile(root + QStringLiteral("Images/FullSize/b.jpg"), "BBBB");
        // An old time, by which the wizard test can see that the recovered copy keeps the time of
        // the file.
        SetMTime(root + QStringLiteral("Images/FullSize/a.jpg"), 1000000000);
        // QFile::copy does not create the folder it copies into.
        QDir().mkpath(root + QStringLiteral("ProjectFiles"));
        QFile::copy(projectFile, root + QStringLiteral("ProjectFiles/") + QFileInfo(projectFile).fileName());
        // With 1 the recovery looks for a custom home page, with 0 it does not; the recovery tests
        // switch between the two.
        WriteValueFile(root + QStringLiteral("ProjectFiles/ProjectRecovery.dat"), recoveryWord);
        if (homePage) {
            WriteFile(root + QStringLiteral("index.html"), "<html>custom</html>");
            WriteFile(root + QStringLiteral("WebSite/style.css"), "body{}");
        }
        return root;
    }

    // The texts of the messages so far, in the order shown, for comparing whole lists and for
    // explaining a failed check.
    QStringList prompts() const
    {
        QStringList out;
        for (const auto& s : m_ui.ui.shown)
            out << s.prompt;
        return out;
    }

    // Counts the tests of this fixture in the process, so each has a settings file of its own.
    static inline int s_n = 0;
    QString m_projects;
    QString m_app;
    ScopedScriptedUi m_ui;
};

TEST_F(ProjectDialogModes, RecoveryWizardLayout)
{
    QDir().mkpath(m_projects + QStringLiteral("x"));
    { // The recovery wizard: the first pages cover the client area, the third the button row.
        auto dlg = dialog(pdmRecover);
        frmProjectDialog& d = *dlg;
        EXPECT_EQ(d.fraTabs[0]->geometry(), d.rect());
        EXPECT_EQ(d.fraTabs[1]->geometry(), d.rect());
        // The third page is a strip from under the list down to the dialog's bottom.
        const QRect strip = d.fraTabs[2]->geometry();
        EXPECT_GT(strip.top(), d.ListView1->geometry().bottom());
        EXPECT_EQ(strip.left(), 0);
        EXPECT_EQ(strip.width(), d.width());
        // The bottom of a QRect is its top plus its height less one, so a strip that reaches the
        // dialog's edge ends at height - 1.
        EXPECT_EQ(strip.bottom(), d.height() - 1);
        EXPECT_EQ(d.chkView->parentWidget(), d.fraTabs[2]);
        // The buttons of every page stand on that row, each where it stands on the others.
        const auto at = [&d](const QWidget* w) { return QRect(w->mapTo(&d, QPoint(0, 0)), w->size()); };
        // isHidden tells of the button's own state. The dialog is not shown here, so isVisible
        // would be false for all of its widgets.
        EXPECT_TRUE(d.cmdPrior[0]->isHidden()); // the first page has no way back
        // Pages 0 and 1 are measured against page 2. The first page's hidden back button is left
        // out of the comparison.
        for (int i = 0; i < 2; ++i) {
            if (i > 0) {
                EXPECT_EQ(at(d.cmdPrior[i]), at(d.cmdPrior[2])) << i;
            }
            EXPECT_EQ(at(d.cmdForward[i]), at(d.cmdForward[2])) << i;
            EXPECT_EQ(at(d.cmdCancelWiz[i]), at(d.cmdCancelWiz[2])) << i;
            EXPECT_EQ(at(d.cmdHelpWiz[i]), at(d.cmdHelpWiz[2])) << i;
        }
        EXPECT_EQ(at(d.cmdForward[2]).top(), strip.top());
        EXPECT_FALSE(d.chkShowProperties->isChecked());
        // The progress strip lies over the button row.
        d.ShowProgress(0, 10, 1, true);
        EXPECT_EQ(d.fraProgress->geometry(), strip);
        EXPECT_EQ(d.pgbProgress->x(), frmProjectDialog::Tw(60));
    }
    { // The banner of the first two pages: the white band, the picture, the title beside
        // it and the footer line under the list.
        auto dlg = dialog(pdmRecover);
        frmProjectDialog& d = *dlg;
        auto Tw = frmProjectDialog::Tw;
        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            // Ends the test before the pointer is used if the band was not created.
            ASSERT_NE(d.shpMastHead[i], nullptr);
            EXPECT_EQ(d.shpMastHead[i]->geometry(), QRect(-Tw(15), 0, d.width() + Tw(30), Tw(1160)));
            EXPECT_EQ(d.shpMastHead[i]->palette().color(QPalette::Window), QColor(Qt::white));
            ASSERT_FALSE(d.picIcon[i]->pixmap().isNull());
            EXPECT_EQ(d.picIcon[i]->x(), Tw(285));
            EXPECT_EQ(d.picIcon[i]->y(), (Tw(1160) - d.picIcon[i]->height()) / 2 - Tw(45));
            EXPECT_EQ(d.lblMastHead[i]->pos(),
                      QPoint(d.picIcon[i]->x() + d.picIcon[i]->width() + Tw(300), d.picIcon[i]->y()));
            // The line's geometry is relative to its page, so the page's position is added to
            // compare it with the list, which is placed in the dialog.
            const QRect foot = d.linFoot[i]->geometry().translated(d.fraTabs[i]->pos());
            // One pixel of play allows for rounding in the centre of the line.
            EXPECT_NEAR(foot.center().y(), d.ListView1->geometry().bottom(), 1);
            EXPECT_GE(foot.width(), d.width());
        }
    }
}

} // namespace

// The name becomes both a folder and a file name, so it is refused if it is empty, holds a
// separator, wildcard or control character, or ends in a dot or a blank. Dots and blanks inside
// it, and letters of other scripts, are fine.
TEST(ProjectNames, OnlyOneFolderNameIsAProjectName)
{
    for (const char* ok : {"Trip", "Trip 2024", "a.b", "Ünïcødé", "Путешествие", "x_R"})
        EXPECT_TRUE(ProjectNameProblem(QString::fromUtf8(ok)).isEmpty()) << ok;
    // The last name is written as two literals because a hex escape takes in all hex digits that
    // follow: \x01b in one literal would be the single character 0x1B and not \x01 and a b.
    for (const char* bad :
         {"", ".", "..", "a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a|b", "Trip.", "Trip ", "a\tb",
          "a\x01"
          "b"})
        EXPECT_FALSE(ProjectNameProblem(QString::fromUtf8(bad)).isEmpty()) << bad;
}

// The text is not added when the name already has it at that end, whatever the case: "Trip_r"
// stays as it is with "_R". The result holds at most 32 characters, and the name gives way: of 32
// characters the first 30 stay, and the two of "_R" follow or those of "R_" go before.
TEST(ProjectNames, AppendTextAtEitherEnd)
{
    struct Case {
        const char* name;
        const char* text;
        // True puts the text after the name, false before it.
        bool atEnd;
        const char* expected;
    } cases[] = {
        {"Trip", "_R", true, "Trip_R"},
        {"Trip_r", "_R", true, "Trip_r"},
        {"old_Trip", "Old_", false, "old_Trip"},
        {"Trip", "Old_", false, "Old_Trip"},
        {"Trip", "", true, "Trip"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "_R", true, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123_R"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", "R_", false, "R_ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyAppendText(QString::fromLatin1(c.name), QString::fromLatin1(c.text), c.atEnd),
                  QString::fromLatin1(c.expected))
            << c.name << " " << c.text;
}

TEST_F(ProjectDialogModes, RecoveredNamesAreMadeUniqueWithinTheNameLimit)
{
    // Exactly 32 characters, 26 letters and 6 digits, so that any number added to it has to push a
    // character out.
    const QString long32 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345");
    // The names already taken. They make the search for a free one go on: Trip_R and Trip_R1 are
    // there, so "Trip" ends as Trip_R2. The long name and its variant ending in 1 are there too,
    // so 31 characters and a 2 come out.
    for (const QString& taken : {QStringLiteral("Trip_R"), QStringLiteral("Trip_R1"), long32,
                                 long32.left(31) + QLatin1Char('1'), QStringLiteral("R_Trip")})
        QDir().mkpath(m_projects + taken);
    auto d = dialog(pdmRecover);
    struct Case {
        QString name;
        // append adds the text, unique looks for a free name, and atEnd chooses the side. Without
        // unique a taken name is returned as it is, as with Trip_R.
        bool append, unique, atEnd;
        QString expected;
    } cases[] = {
        {QStringLiteral("Trip"), true, true, true, QStringLiteral("Trip_R2")},
        {QStringLiteral("Trip_R"), true, true, true, QStringLiteral("Trip_R2")},
        {QStringLiteral("Trip"), true, false, true, QStringLiteral("Trip_R")},
        {QStringLiteral("Trip"), true, true, false, QStringLiteral("R_Trip1")},
        {QStringLiteral("Trip"), false, true, true, QStringLiteral("Trip")},
        {long32, false, true, true, long32.left(31) + QLatin1Char('2')},
        {long32, false, false, true, long32},
    };
    for (const Case& c : cases) {
        d->chkAppend->setChecked(c.append);
        d->chkMkeUniq->setChecked(c.unique);
        d->txtAppendText->setText(c.atEnd ? QStringLiteral("_R") : QStringLiteral("R_"));
        // The dialog is shared by the rows and the toggle just flips the side, so it is called
        // only when the side differs from the one the row wants.
        if (d->AppendAtEnd() != c.atEnd)
            d->AppendTypeToggle();
        const QString got = d->GetRecoveredProjectName(c.name);
        EXPECT_EQ(got, c.expected) << c.name.toStdString();
        EXPECT_LE(got.size(), 32);
    }
}

TEST_F(ProjectDialogModes, EachModeHasItsTitleHelpAndControls)
{
    auto project = std::make_shared<clsProject>();
    project->setProjectName(QStringLiteral("Old"));
    struct Case {
        // The last row passes a plain 5: it has the help topic of pdmOpen but a title of its own.
        int16_t mode;
        QString title;
        int32_t topic;
        bool okShown, textButtons;
    } cases[] = {
        {pdmCreateNew, QStringLiteral("Create New Project"), 2007, true, true},
        {pdmSaveAs, QStringLiteral("Save Project As"), 2015, true, true},
        {pdmRecover, WizardTexts().pageTitle[0], 3015, false, false},
        {pdmOpen, QStringLiteral("Open Project"), 2023, false, false},
        {5, QStringLiteral("Select Project"), 2023, false, false},
    };
    for (const Case& c : cases) {
        // Save As is given a project to save; the other modes start without one.
        auto d = dialog(c.mode, c.mode == pdmSaveAs ? project : nullptr);
        ASSERT_EQ(d->LoadFailure(), 0) << c.mode;
        // isVisible is true only for widgets of a shown window, so the dialog is shown before the
        // OK button is looked at.
        d->show();
        EXPECT_EQ(d->windowTitle(), c.title) << c.mode;
        EXPECT_EQ(d->HelpTopic(), c.topic) << c.mode;
        EXPECT_EQ(d->cmdOk->isVisible(), c.okShown) << c.mode;
        EXPECT_EQ(d->TextButtonsShown(), c.textButtons) << c.mode;
        EXPECT_EQ(d->ShortProjectsFolder(), ShortFolderDisplay(m_projects));
    }
    // The name box shows where the project goes.
    auto d = dialog(pdmCreateNew);
    d->show();
    // The box may start with a suggested name, and the typed one is to stand alone.
    d->txtProjectName->clear();
    QTest::keyClicks(d->txtProjectName, QStringLiteral("Trip"));
    EXPECT_EQ(d->txtProjectFolderDisplay->text(), ShortFolderDisplay(m_projects) + QStringLiteral("Trip/Trip.qxz"));
}

TEST_F(ProjectDialogModes, SettingsHaveDefaultsAndLiveUnderTheGivenName)
{
    {
        // The block ends the life of this dialog before the second one loads, so what the second
        // shows has come through the stored settings.
        auto d = dialog(pdmRecover);
        EXPECT_TRUE(d->chkMkeUniq->isChecked());
        EXPECT_TRUE(d->chkAppend->isChecked());
        EXPECT_FALSE(d->chkSkpIntro->isChecked());
        EXPECT_EQ(d->txtAppendText->text(), QStringLiteral("_R"));
        EXPECT_EQ(d->bubAppendType->Text(), WizardTexts().appendTypeWord[0]);
        EXPECT_EQ(d->WizardPage(), 0);
        EXPECT_FALSE(d->OptionsChanged());
        d->chkSkpIntro->setChecked(true);
        // A real click, so that the handler runs which disables the text box and marks the options
        // as changed.
        d->chkAppend->click();
        EXPECT_FALSE(d->txtAppendText->isEnabled());
        EXPECT_TRUE(d->OptionsChanged());
        d->SaveDialogSettings();
    }
    EXPECT_EQ(platform::GetSetting(m_app, QStringLiteral("ProjectDialog"), QStringLiteral("SkpIntro"), {}),
              QStringLiteral("True"));
    // Loads what the first dialog saved: the intro is skipped, so the wizard starts on page 1 with
    // that page's title, and the append box is still off.
    auto d = dialog(pdmRecover);
    EXPECT_EQ(d->WizardPage(), 1);
    EXPECT_EQ(d->windowTitle(), WizardTexts().pageTitle[1]);
    EXPECT_FALSE(d->chkAppend->isChecked());
    EXPECT_FALSE(d->txtAppendText->isEnabled());
}

TEST_F(ProjectDialogModes, LoadingKeepsTheChoiceOfDefaultsAndALoadErrorIsOneMessage)
{
    // The choice of defaults is one flag for the whole program. It is tried with both values,
    // because a loader that always left the same one behind would pass with a single value.
    for (bool original : {true, false}) {
        clsStartUp().setUseOriginalDefaults(original);
        auto d = dialog(pdmCreateNew);
        EXPECT_EQ(clsStartUp().UseOriginalDefaults(), original);
        ASSERT_TRUE(d->Project());

        // This dialog is pointed at a folder that is never created, so loading fails.
        auto broken = CreateMainProjectDialog();
        broken->setProjectsFolder(m_projects + QStringLiteral("missing/"));
        m_ui.ui.shown.clear();
        // A failed load has to come back as a cancelled dialog with one message, and the flag must
        // have its old value on this path as well.
        EXPECT_FALSE(broken->ShowForm(nullptr, pdmCreateNew, m_app));
        EXPECT_TRUE(broken->Cancel());
        EXPECT_EQ(m_ui.ui.shown.size(), 1u);
        EXPECT_EQ(clsStartUp().UseOriginalDefaults(), original);
    }
    // The flag outlives the test, so it is put back to false for those that follow.
    clsStartUp().setUseOriginalDefaults(false);
}

TEST_F(ProjectDialogModes, OkChecksTheNameAndPreparesTheFolder)
{
    const QString openFile = writeProject(QStringLiteral("Open"));
    // A project of that name, and a folder of photos that holds no project.
    WriteFile(m_projects + QStringLiteral("Exists/Exists.qxz"), "old project");
    WriteFile(m_projects + QStringLiteral("Exists/WebRoot/old.txt"), "x");
    // Not part of any project. Replacing must stop at this file even when the user has answered
    // Yes.
    WriteFile(m_projects + QStringLiteral("Photos/beach.jpg"), "the user's photo");
    struct Case {
        QString name, preparedBy;
        // 0 means that no answer is queued, because the row is refused or accepted without a
        // question.
        int32_t answer;  // to the replace question
        QString message; // the start of the last message, empty: none
        // The expected result. The rows build on one another: Exists is first kept with No and
        // then replaced with Yes, so the replacing row has to come later.
        bool ok;
    } cases[] = {
        {QStringLiteral("   "), QStringLiteral("Ann"), 0, QStringLiteral("ProjectName is a required field."), false},
        {QStringLiteral("New"), QStringLiteral("  "), 0, QStringLiteral("PreparedBy is a required field."), false},
        {QStringLiteral("."), QStringLiteral("Ann"), 0, QStringLiteral("The project name is also"), false},
        {QStringLiteral(".."), QStringLiteral("Ann"), 0, QStringLiteral("The project name is also"), false},
        {QStringLiteral("a:b"), QStringLiteral("Ann"), 0, QStringLiteral("The project name is also"), false},
        {QStringLiteral("Trip."), QStringLiteral("Ann"), 0, QStringLiteral("The project name is also"), false},
        {QStringLiteral("a\x01"
                        "b"),
         QStringLiteral("Ann"), 0, QStringLiteral("The project name is also"), false},
        {QStringLiteral("Open"), QStringLiteral("Ann"), 0, QStringLiteral("You cannot replace the currently open"),
         false},
        {QStringLiteral("Photos"), QStringLiteral("Ann"), vbYes,
         QStringLiteral("The folder '") + m_projects + QStringLiteral("Photos/' holds files that are not part"), false},
        {QStringLiteral("Exists"), QStringLiteral("Ann"), vbNo, QStringLiteral("The Project 'Exists' Already"), false},
        {QStringLiteral("Exists"), QStringLiteral("Ann"), vbYes, QStringLiteral("The Project 'Exists' Already"), true},
        {QStringLiteral("  New  "), QStringLiteral(" Bob "), 0, QString(), true},
    };
    for (const Case& c : cases) {
        // A new dialog for each row, with the project Open as the one in use, which makes the row
        // of that name a refusal.
        auto d = dialog(pdmCreateNew, nullptr, openFile);
        d->txtProjectName->setText(c.name);
        d->txtPreparedBy->setText(c.preparedBy);
        m_ui.ui.shown.clear();
        // An answer that a row did not use up must not be taken by the next.
        m_ui.ui.answers.clear();
        if (c.answer)
            m_ui.ui.answers.push_back(c.answer);
        EXPECT_EQ(d->ApplyDialogFields(), c.ok) << c.name.toStdString();
        if (c.message.isEmpty())
            EXPECT_TRUE(m_ui.ui.shown.empty()) << prompts().join(QLatin1Char('|')).toStdString();
        else
            EXPECT_TRUE(!m_ui.ui.shown.empty() && m_ui.ui.shown.front().prompt.startsWith(c.message))
                << c.name.toStdString() << ": " << prompts().join(QLatin1Char('|')).toStdString();
        if (c.ok) {
            // Blanks around the name are cut off: "  New  " gives New/New.qxz, and " Bob " is
            // stored as "Bob".
            const QString name = c.name.trimmed();
            const QString folder = m_projects + name + QLatin1Char('/');
            EXPECT_EQ(d->ProjectFullPath(), folder + name + QStringLiteral(".qxz"));
            EXPECT_EQ(d->Project()->ProjectName(), name);
            EXPECT_EQ(d->Project()->PreparedBy(), c.preparedBy.trimmed());
            EXPECT_TRUE(QFileInfo(folder + QStringLiteral("WebRoot/Images/FullSize")).isDir());
            // The replaced project's old output has to be gone, not mixed with the new folders.
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("WebRoot/old.txt")));
            // The default asked for is "0", so a missing entry cannot pass for the "1" that the
            // dialog has to write.
            EXPECT_EQ(ReadIniValue(QStringLiteral("Location"), QStringLiteral("FolderType"), GetProjectIniPath(folder),
                                   QStringLiteral("0")),
                      QStringLiteral("1"));
            EXPECT_EQ(platform::GetSetting(m_app, QStringLiteral("ProjectDialog"), QStringLiteral("MRUPreparedBy"), {}),
                      c.preparedBy.trimmed());
        }
    }
    EXPECT_TRUE(QFileInfo::exists(openFile));
    // Read back after all rows, including the one that answered Yes for the Photos folder.
    QFile photo(m_projects + QStringLiteral("Photos/beach.jpg"));
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), QByteArray("the user's photo"));
}

// The name goes into the path as folder and as file. With a folder of 200 characters, 27 give 200
// + 27 + 1 + 27 + 4 = 259 and pass, while 28 give 261 and are one too many. The message counts
// characters of the name and not of the path: 32 is 5 over 27, though the path is 10 longer.
TEST_F(ProjectDialogModes, PathLengthCountsTheNameTwice)
{
    // A projects folder whose path leaves room for names of about 30 characters.
    const QString base = m_projects + QStringLiteral("deep/");
    QString folder = base;
    // Fills the path up to 199 characters; with the slash added below it has 200, however long the
    // projects folder's own path is.
    while (folder.size() < 200 - 1)
        folder += QLatin1Char('d');
    folder = folder.left(199) + QLatin1Char('/');
    // The lengths in the rows hold for 200 exactly, so another length ends the test.
    ASSERT_EQ(folder.size(), 200);
    QDir().mkpath(folder);
    struct Case {
        int nameLen;
        QString message; // empty: no length message
    } cases[] = {
        {28, QStringLiteral("The project name is too long by 1 characters.\r\n\r\nPlease enter a shorter Name.")},
        {27, QString()},
        {32, QStringLiteral("The project name is too long by 5 characters.\r\n\r\nPlease enter a shorter Name.")},
    };
    for (const Case& c : cases) {
        auto d = CreateMainProjectDialog();
        d->setProjectsFolder(folder);
        d->PrepareForMode(pdmCreateNew, m_app);
        d->txtProjectName->setText(QString(c.nameLen, QLatin1Char('n')));
        d->txtPreparedBy->setText(QStringLiteral("Ann"));
        m_ui.ui.shown.clear();
        // The row without a message must also succeed in full, with the real folders created.
        EXPECT_EQ(d->ApplyDialogFields(), c.message.isEmpty()) << c.nameLen;
        const bool shown = prompts().contains(c.message);
        EXPECT_EQ(shown, !c.message.isEmpty()) << c.nameLen << prompts().join(QLatin1Char('|')).toStdString();
        if (c.message.isEmpty()) {
            // The exact text was looked for above. This also rules out the length message with any
            // other number in it.
            for (const QString& p : prompts())
                EXPECT_FALSE(p.startsWith(QStringLiteral("The project name is too long"))) << p.toStdString();
        }
    }
}

TEST_F(ProjectDialogModes, SaveAsRefusesItselfAndRestoresTheProjectWhenTheFolderFails)
{
    const QString oldFile = writeProject(QStringLiteral("Old"));
    // Reads the project from disk anew on each call, so the attempts below do not share an object
    // that one of them has changed.
    auto load = [&] {
        int32_t err = 0;
        QString v;
        int32_t n = -1;
        auto p = OpenProject2New(oldFile, true, true, err, v, n);
        p->InitOutFolders(QFileInfo(oldFile).absolutePath());
        return p;
    };
    const QString itself =
        QStringLiteral("A project cannot be Saved-As to itself. Please select a different name to save to.");
    // A project kept in a folder of a folder: that outer folder is refused as well.
    const QString nested = writeProject(QStringLiteral("Inner"), m_projects + QStringLiteral("Outer/Inner/"));
    {
        int32_t err = 0;
        QString v;
        int32_t n = -1;
        // The open project lies in Outer/Inner/. Saving as "Outer" would replace the folder around
        // it, and the source with it.
        auto d = dialog(pdmSaveAs, OpenProject2New(nested, true, true, err, v, n), nested);
        d->txtProjectName->setText(QStringLiteral("Outer"));
        m_ui.ui.shown.clear();
        EXPECT_FALSE(d->ApplyDialogFields());
        // Comparing the whole list shows that this was the one message, with no question about
        // replacing before it.
        EXPECT_EQ(prompts(), QStringList{itself});
        EXPECT_TRUE(QFileInfo::exists(nested));
    }
    auto d = dialog(pdmSaveAs, load(), oldFile);
    d->txtProjectName->setText(QStringLiteral("Old"));
    m_ui.ui.shown.clear();
    EXPECT_FALSE(d->ApplyDialogFields());
    // The old name and path are kept even after a refusal, as the way back for a failed Save As.
    EXPECT_EQ(d->ProjectNameOld(), QStringLiteral("Old"));
    EXPECT_EQ(d->ProjectFullPathOld(), oldFile);
    EXPECT_EQ(prompts(), QStringList{itself});

    // The folder step fails: name and folders go back to the old ones.
    ProjectDialogVariant v = MainProjectDialogVariant();
    // One step of the main program's variant is exchanged for one that reports failure; all the
    // others stay as they are.
    v.createProjectOutFolder = [](clsProject&) { return false; };
    frmProjectDialog failing(v);
    // The test keeps its own pointer to the project, to look at the same object after the dialog
    // has failed.
    auto project = load();
    failing.setProjectsFolder(m_projects);
    failing.setProjectFullPath(oldFile);
    failing.setProject(project);
    failing.PrepareForMode(pdmSaveAs, m_app);
    failing.txtProjectName->setText(QStringLiteral("Other"));
    EXPECT_FALSE(failing.ApplyDialogFields());
    // The name and output folder had to be changed to try the new folder, so both are checked for
    // the old values.
    EXPECT_EQ(project->ProjectName(), QStringLiteral("Old"));
    EXPECT_EQ(project->OutFolder(), m_projects + QStringLiteral("Old/"));
}

TEST_F(ProjectDialogModes, SaveAsCopiesTheProjectsSourceFolders)
{
    const QString oldFile = writeProject(QStringLiteral("Old"));
    const QString old = m_projects + QStringLiteral("Old/");
    WriteFile(old + QStringLiteral("CachedSourceImages/c1.jpg"), "c1");
    // Made read-only on the next line. Its copy must be writable all the same, which is checked
    // further down.
    WriteFile(old + QStringLiteral("CachedSourceImages/c2.jpg"), "c2");
    ::chmod(QFile::encodeName(old + QStringLiteral("CachedSourceImages/c2.jpg")).constData(), 0444);
    // An old time that the copy has to carry over.
    SetMTime(old + QStringLiteral("CachedSourceImages/c1.jpg"), 1200000000);
    // A subfolder of the cached images, which is not copied. The WebSite folder of the recovered
    // home page below is.
    WriteFile(old + QStringLiteral("CachedSourceImages/inner/x.jpg"), "x");
    WriteFile(old + QStringLiteral("RecoveredSourceImages/r.jpg"), "r");
    WriteFile(old + QStringLiteral("RecoveredHomePage/index.html"), "home");
    WriteFile(old + QStringLiteral("RecoveredHomePage/WebSite/s.css"), "css");
    // A file that cannot be read: the copy fails and is logged.
    QDir().mkpath(old + QStringLiteral("CroppedSourceImages"));
    // Reading this link fails at its start even for a user whom file permissions do not hold back,
    // so the copy fails under any account.
    QFile::link(QStringLiteral("/proc/self/mem"), old + QStringLiteral("CroppedSourceImages/bad.jpg"));
    const testenv::WriteBound bound; // a copy of the process's memory would never end

    int32_t err = 0;
    QString ver;
    int32_t n = -1;
    auto project = OpenProject2New(oldFile, true, true, err, ver, n);
    project->InitOutFolders(old);
    auto d = dialog(pdmSaveAs, project, oldFile);
    d->txtProjectName->setText(QStringLiteral("New"));
    m_ui.ui.shown.clear();
    m_ui.ui.answers = {vbNo}; // the log is not viewed
    // Save As succeeds although one source file could not be copied; the failure is told and
    // logged but does not undo the new project.
    EXPECT_TRUE(d->ApplyDialogFields());
    const QString now = m_projects + QStringLiteral("New/");
    for (const char* f : {"CachedSourceImages/c1.jpg", "CachedSourceImages/c2.jpg", "RecoveredSourceImages/r.jpg",
                          "RecoveredHomePage/index.html", "RecoveredHomePage/WebSite/s.css"})
        EXPECT_TRUE(QFileInfo::exists(now + QString::fromLatin1(f))) << f;
    // Skipping the subfolder is no error, so the log must not mention it either.
    EXPECT_FALSE(QFileInfo::exists(now + QStringLiteral("CachedSourceImages/inner")));
    EXPECT_EQ(QFileInfo(now + QStringLiteral("CachedSourceImages/c1.jpg")).lastModified().toSecsSinceEpoch(),
              1200000000);
    EXPECT_TRUE(QFileInfo(now + QStringLiteral("CachedSourceImages/c2.jpg")).isWritable());
    const QString log = ExecLogText();
    EXPECT_TRUE(log.contains(QStringLiteral("Could not copy the the project's cropped source image ") + old +
                             QStringLiteral("CroppedSourceImages/bad.jpg")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("inner")));
    ASSERT_FALSE(m_ui.ui.shown.empty());
    // The notice about files that were not copied comes last, after whatever the copying has
    // shown.
    EXPECT_EQ(m_ui.ui.shown.back().title, QStringLiteral("CopyCachedAndRecoveredFiles"));
    EXPECT_TRUE(m_ui.ui.shown.back().prompt.startsWith(
        QStringLiteral("Not all of the project's cached source files could be copied.")));
    EXPECT_EQ(d->ProjectFullPath(), now + QStringLiteral("New.qxz"));
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Save Project As"));
}

// The counterpart to the test above: with no source folders there is nothing to copy, so neither a
// message nor a log entry may appear.
TEST_F(ProjectDialogModes, SaveAsWithoutSourceFoldersShowsNothing)
{
    const QString oldFile = writeProject(QStringLiteral("Plain"));
    int32_t err = 0;
    QString ver;
    int32_t n = -1;
    auto d = dialog(pdmSaveAs, OpenProject2New(oldFile, true, true, err, ver, n), oldFile);
    d->txtProjectName->setText(QStringLiteral("Plain2"));
    m_ui.ui.shown.clear();
    EXPECT_TRUE(d->ApplyDialogFields());
    EXPECT_TRUE(m_ui.ui.shown.empty());
    EXPECT_TRUE(ExecLogIsEmpty());
}

// A build or a burn that was killed leaves the site's lock beside the project, and a
// save on a file system without named streams the settings engine's lock: neither
// keeps New Project or Save As from replacing that project. A lock that is held
// still does, naming who holds it; a file of the user's under such a name is no lock.
TEST_F(ProjectDialogModes, LeftoverLockFilesAreNoObstacleToReplacingAProject)
{
    const QString plainFile = writeProject(QStringLiteral("Plain"));
    const QString left = m_projects + QStringLiteral("Left/");
    // The user's file stands outside the project Left. Some rows link to it from inside, and its
    // contents are compared after each row.
    const QString notes = m_projects + QStringLiteral("notes.txt");
    const QString site = left + kSiteLockFileName;
    const QString ini = left + QStringLiteral(".tessalyproject.ini.lock");
    const QString refusedAsNotPart =
        QStringLiteral("The folder '") + left + QStringLiteral("' holds files that are not part");
    struct Row {
        const char* name;
        // Puts the row's files in place. It runs after the project has been written anew, because
        // the files go into its folder.
        std::function<void()> plant;
        QString refused; // the start of the refusal; empty: replaced
    };
    // Declared outside the rows so that the lock outlives the call that takes it and is still held
    // when the dialog tries to replace the project.
    std::unique_ptr<clsSiteLock> holder;
    int heldFd = -1;
    const Row rows[] = {
        {"the site's lock of a killed build", [&] { WriteFile(site, "Tessaly (building the site)\n999999999\n"); }, {}},
        {"the site's lock of a burn killed before it wrote", [&] { WriteFile(site, ""); }, {}},
        {"the settings engine's lock", [&] { WriteFile(ini, ""); }, {}},
        {"both",
         [&] {
             // Both locks are left at once, so finding one must not end the search for the other.
             WriteFile(ini, "");
             WriteFile(site, "Ombrell (writing the site to a disc)\n999999999\n");
         },
         {}},
        {"the site's lock held by a burn",
         [&] {
             holder = std::make_unique<clsSiteLock>();
             QString heldBy;
             ASSERT_TRUE(holder->Acquire(left, QStringLiteral("Ombrell (writing the site to a disc)"), heldBy));
             ASSERT_TRUE(holder->IsHeld());
         },
         QStringLiteral("The project 'Left' cannot be replaced now: it is in use by Ombrell (writing the site to a "
                        "disc).")},
        {"the settings engine's lock held",
         [&] {
             WriteFile(ini, "");
             // flock belongs to the opened file and not to the process. A second open in this same
             // process therefore meets the lock just as another program would.
             heldFd = ::open(QFile::encodeName(ini).constData(), O_RDONLY | O_CLOEXEC);
             ASSERT_EQ(::flock(heldFd, LOCK_EX | LOCK_NB), 0);
         },
         QStringLiteral("The project 'Left' cannot be replaced now: it is in use by another program.")},
        {"a hard link of the user's file under the site lock's name",
         [&] { ASSERT_EQ(::link(QFile::encodeName(notes).constData(), QFile::encodeName(site).constData()), 0); },
         refusedAsNotPart},
        {"the user's own file under the settings lock's name", [&] { WriteFile(ini, "my notes"); }, refusedAsNotPart},
        {"a link under the site lock's name", [&] { ASSERT_TRUE(QFile::link(notes, site)); }, refusedAsNotPart},
    };
    // Each row runs for New Project and for Save As, since both may replace an existing project.
    for (const bool saveAs : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(saveAs ? "Save As: " : "New Project: ") + r.name);
            // Removes the last row's locks and links along with the project before the notes are
            // written again.
            QDir(left).removeRecursively();
            WriteFile(notes, "my notes");
            writeProject(QStringLiteral("Left"));
            r.plant();
            std::unique_ptr<frmProjectDialog> d;
            if (saveAs) {
                int32_t err = 0;
                QString ver;
                int32_t n = -1;
                auto project = OpenProject2New(plainFile, true, true, err, ver, n);
                project->InitOutFolders(QFileInfo(plainFile).absolutePath());
                d = dialog(pdmSaveAs, project, plainFile);
            } else {
                d = dialog(pdmCreateNew);
                // New Project needs the field filled, while Save As has it from the project it
                // loads.
                d->txtPreparedBy->setText(QStringLiteral("Ann"));
            }
            d->txtProjectName->setText(QStringLiteral("Left"));
            m_ui.ui.shown.clear();
            // Yes is queued for all rows, so a refusal comes from the locks and files and not from
            // the user.
            m_ui.ui.answers = {vbYes}; // to the replace question
            const bool replaced = d->ApplyDialogFields();
            EXPECT_EQ(replaced, r.refused.isEmpty());
            if (r.refused.isEmpty()) {
                EXPECT_TRUE(!m_ui.ui.shown.empty() &&
                            m_ui.ui.shown.front().prompt.startsWith(QStringLiteral("The Project 'Left' Already")))
                    << prompts().join(QLatin1Char('|')).toStdString();
                EXPECT_TRUE(QFileInfo(left + QStringLiteral("WebRoot/Images/FullSize")).isDir());
            } else {
                EXPECT_TRUE(!m_ui.ui.shown.empty() && m_ui.ui.shown.front().prompt.startsWith(r.refused))
                    << prompts().join(QLatin1Char('|')).toStdString();
                // After a refusal the old project file has to be there still; nothing may be
                // deleted before the check is done.
                EXPECT_TRUE(QFileInfo::exists(left + QStringLiteral("Left.qxz")));
            }
            // A link leads to the user's own file, so writing or emptying it under the lock's name
            // would change the notes.
            QFile f(notes);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("my notes"));
            // Both kinds of lock are released after each row. Resetting the descriptor to -1 keeps
            // the next row from closing a number that is no longer its own.
            holder.reset();
            if (heldFd >= 0)
                ::close(heldFd);
            heldFd = -1;
        }
    }
}

// ---- recovery from a built output ----

TEST_F(ProjectDialogModes, ReadingTheBuiltOutputTellsWhatIsMissing)
{
    const QString file = writeProject(QStringLiteral("Trip"));
    const QString root = buildOutput(file);
    // This project has no WebRoot at all, while the next one gets the full-size folder with
    // nothing in it; the two have different messages.
    const QString noOutput = writeProject(QStringLiteral("NoOut"));
    const QString noImages = writeProject(QStringLiteral("NoImg"));
    QDir().mkpath(m_projects + QStringLiteral("NoImg/WebRoot/Images/FullSize"));
    struct Case {
        QString file;
        // Decides whether the log window is awaited and which of its buttons is pressed. c.jpg is
        // missing from the output, so the window comes up whenever the output can be read.
        int continueAnswer; // 0: no log window expected; 1 Continue; 2 Cancel
        bool project;
        QString message; // start of the message box text
    } cases[] = {
        {file, 1, true, {}},
        {root + QStringLiteral("ProjectFiles/Trip.qxz"), 1, true, {}},
        {file, 2, false, {}},
        {QString(), 0, false, WizardTexts().noFileChosen},
        {m_projects + QStringLiteral("Trip/notes.txt"), 0, false, QStringLiteral("Invalid project file type 'txt'")},
        {m_projects + QStringLiteral("Trip/Trip"), 0, false, QStringLiteral("Invalid project file type ''")},
        {noOutput, 0, false, QStringLiteral("Cannot find the selected project's full size output images folder.")},
        {noImages, 0, false, QStringLiteral("Cannot find the selected project's full size output images.")},
    };
    for (const Case& c : cases) {
        auto d = dialog(pdmRecover);
        d->setChosenFile(c.file);
        m_ui.ui.shown.clear();
        QString logShown;
        // The handler is set up only where a window is due, and before GetRDObj, which does not
        // return while the window is open.
        if (c.continueAnswer)
            OnModal<frmExecLog>([&logShown, c](frmExecLog* log) {
                // The log is read while its window is open, so it is the text that the user would
                // see.
                logShown = ExecLogText();
                QTest::mouseClick(c.continueAnswer == 1 ? log->cmdContinue : log->cmdCancel, Qt::LeftButton);
            });
        const auto project = d->GetRDObj();
        if (c.continueAnswer)
            QTest::qWait(20);
        EXPECT_EQ(bool(project), c.project) << c.file.toStdString();
        // A file counts as read only after Continue. Cancel and errors leave the remembered path
        // empty.
        EXPECT_EQ(d->LastReadFile(), c.project ? c.file : QString());
        if (!c.message.isEmpty()) {
            ASSERT_EQ(m_ui.ui.shown.size(), 1u) << c.file.toStdString();
            EXPECT_TRUE(m_ui.ui.shown[0].prompt.startsWith(c.message)) << m_ui.ui.shown[0].prompt.toStdString();
            EXPECT_EQ(m_ui.ui.shown[0].title, WizardTexts().dialogTitle);
        }
        if (c.continueAnswer) {
            // The project file and its copy in ProjectFiles have to lead to the same output root,
            // although they lie in different folders.
            EXPECT_EQ(d->OutputRoot(), root);
            EXPECT_EQ(d->FullSizeFolder(), root + QStringLiteral("Images/FullSize/"));
            EXPECT_TRUE(logShown.contains(QStringLiteral("\r\nThe following source images could not be found:\r\n> "
                                                         "c.jpg - Third\r\n")))
                << logShown.toStdString();
        }
        if (project) {
            // The recovery word is 1 and index.html exists, so the page counts as custom.
            EXPECT_TRUE(project->clsHomePage()->HomePageIsCustom());
            EXPECT_TRUE(project->clsSlideShow()->Generate());
            EXPECT_TRUE(project->clsImageSizes()->Item(1)->ImageIsDirty());
        }
    }
}

TEST_F(ProjectDialogModes, TheRecoveryWordAndAMissingHomePage)
{
    const QString file = writeProject(QStringLiteral("Trip"));
    // Word 0 and no home page: nothing is missed, and the project comes back without a custom
    // page.
    const QString root = buildOutput(file, 0, false);
    {
        auto d = dialog(pdmRecover);
        d->setChosenFile(file);
        OnModal<frmExecLog>([](frmExecLog* log) { QTest::mouseClick(log->cmdContinue, Qt::LeftButton); });
        const auto p = d->GetRDObj();
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->clsHomePage()->HomePageIsCustom());
    }
    // Now the word calls for a custom home page that is not in the output. The recovery still
    // gives a project but adds a section of its own to the log.
    WriteValueFile(root + QStringLiteral("ProjectFiles/ProjectRecovery.dat"), 1);
    auto d = dialog(pdmRecover);
    d->setChosenFile(file);
    QString logShown;
    OnModal<frmExecLog>([&logShown](frmExecLog* log) {
        logShown = ExecLogText();
        QTest::mouseClick(log->cmdContinue, Qt::LeftButton);
    });
    ASSERT_TRUE(d->GetRDObj());
    EXPECT_TRUE(logShown.contains(QStringLiteral("\r\n==========\r\nAdditional errors occurred ") +
                                  WizardTexts().homePageWord +
                                  QStringLiteral(" the custom home page:\r\n> Could not find the custom home page "
                                                 "file: ") +
                                  root + QStringLiteral("index.html")))
        << logShown.toStdString();
}

TEST_F(ProjectDialogModes, TheWizardMakesANewProjectFromTheOutput)
{
    const QString file = writeProject(QStringLiteral("Trip"));
    const QString root = buildOutput(file);
    // Only the folder is set here; ShowForm is given the mode and the settings name and prepares
    // the dialog itself.
    auto d = CreateMainProjectDialog();
    d->setProjectsFolder(m_projects);
    // Takes the place of the file dialog: it fills in the path and returns true, as after a choice
    // by the user.
    d->openFileHook = [&](QString& f) {
        f = file;
        return true;
    };
    bool finished = false;
    // ShowForm runs the dialog modally and returns when it closes, so the steps are queued
    // beforehand and run inside its event loop.
    QTimer::singleShot(0, d.get(), [&] {
        EXPECT_EQ(d->WizardPage(), 0);
        QTest::mouseClick(d->cmdForward[0], Qt::LeftButton);
        EXPECT_EQ(d->WizardPage(), 1);
        // Next without a file: the warning, and the page stays.
        QTest::mouseClick(d->cmdForward[1], Qt::LeftButton);
        EXPECT_EQ(d->WizardPage(), 1);
        EXPECT_EQ(m_ui.ui.shown.back().prompt, WizardTexts().noFileChosen);
        QTest::mouseClick(d->cmdPrior[1], Qt::LeftButton);
        EXPECT_EQ(d->WizardPage(), 0);
        QTest::mouseClick(d->cmdForward[0], Qt::LeftButton);
        // The click on the box opens the file choice, which the hook answers. The box may shorten
        // the path, so the whole of it has to be in the tool tip.
        QTest::mouseClick(d->bubFileName1->Text1(), Qt::LeftButton);
        EXPECT_EQ(d->RecoveryFile(), file);
        EXPECT_EQ(d->bubFileName1->toolTip(), file);
        EXPECT_LE(d->bubFileName1->Text().size(), 40);
        // Next reads the output and opens the log window, which has to be answered before the
        // click can return.
        OnModal<frmExecLog>([](frmExecLog* log) { QTest::mouseClick(log->cmdContinue, Qt::LeftButton); });
        QTest::mouseClick(d->cmdForward[1], Qt::LeftButton);
        EXPECT_EQ(d->WizardPage(), 2);
        EXPECT_EQ(d->windowTitle(), WizardTexts().pageTitle[2]);
        // Trip with the default text _R at its end. No such folder exists yet, so no number is
        // added.
        EXPECT_EQ(d->txtProjectName->text(), QStringLiteral("Trip_R"));
        EXPECT_EQ(d->txtPreparedBy->text(), QStringLiteral("Ann"));
        // Back, a naming option changed, Next: the name is derived again, the rest stays.
        d->txtPreparedBy->setText(QStringLiteral("Bob"));
        QTest::mouseClick(d->cmdPrior[2], Qt::LeftButton);
        // Moves the added text from the end of the name to its start.
        QTest::mouseClick(d->bubAppendType, Qt::LeftButton);
        EXPECT_EQ(d->bubAppendType->Text(), WizardTexts().appendTypeWord[1]);
        d->txtAppendText->clear();
        QTest::keyClicks(d->txtAppendText, QStringLiteral("R_"));
        QTest::mouseClick(d->cmdForward[1], Qt::LeftButton);
        EXPECT_EQ(d->txtProjectName->text(), QStringLiteral("R_Trip"));
        EXPECT_EQ(d->txtPreparedBy->text(), QStringLiteral("Bob"));
        // Finish with the old project's own name would empty the output: refused.
        d->txtProjectName->setText(QStringLiteral("Trip"));
        m_ui.ui.shown.clear();
        QTest::mouseClick(d->cmdForward[2], Qt::LeftButton);
        EXPECT_EQ(d->WizardPage(), 2);
        ASSERT_FALSE(m_ui.ui.shown.empty());
        EXPECT_TRUE(m_ui.ui.shown.back().prompt.startsWith(QStringLiteral("The project is recovered from")));
        d->txtProjectName->setText(QStringLiteral("Trip_R"));
        // Set before the click because that click ends the dialog. It tells a regular finish from
        // steps that stopped at a failed ASSERT.
        finished = true;
        QTest::mouseClick(d->cmdForward[2], Qt::LeftButton);
    });
    ASSERT_TRUE(d->ShowForm(nullptr, pdmRecover, m_app));
    ASSERT_TRUE(finished);
    const QString now = m_projects + QStringLiteral("Trip_R/");
    EXPECT_EQ(d->ProjectFullPath(), now + QStringLiteral("Trip_R.qxz"));
    const auto p = d->Project();
    ASSERT_TRUE(p);
    // Item() counts from 1, so these are a.jpg, which the output holds, and c.jpg, which it lacks.
    const auto a = p->clsImages()->Item(1);
    const auto c = p->clsImages()->Item(3);
    // The stored path is relative and InFullPath resolves it against the project's folder, so the
    // project can be moved with its recovered images.
    EXPECT_EQ(a->InFullPathRaw(), QStringLiteral("./RecoveredSourceImages/a.jpg"));
    EXPECT_EQ(a->InFullPath(), now + QStringLiteral("RecoveredSourceImages/a.jpg"));
    // The output image was built with the brightness of 20 already in it. Keeping the setting
    // would apply it a second time.
    EXPECT_FALSE(a->Brightness()) << "the copy carries the edits";
    // There was no output file to recover, so the image keeps its old source and, with it, the
    // brightness of 30 that has yet to be applied.
    EXPECT_EQ(c->InFullPathRaw(), QStringLiteral("/photos/c.jpg"));
    EXPECT_TRUE(c->Brightness()) << "an image that keeps its source keeps its settings";
    // The copy keeps the time that buildOutput gave the file.
    EXPECT_EQ(QFileInfo(now + QStringLiteral("RecoveredSourceImages/a.jpg")).lastModified().toSecsSinceEpoch(),
              1000000000);
    EXPECT_TRUE(QFileInfo::exists(now + QStringLiteral("RecoveredHomePage/index.html")));
    EXPECT_TRUE(QFileInfo::exists(now + QStringLiteral("RecoveredHomePage/WebSite/style.css")));
    EXPECT_EQ(p->clsHomePage()->InFullPathStored(), QStringLiteral("./RecoveredHomePage/index.html"));
    EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("Images/FullSize/a.jpg"))) << "the output is untouched";
}

TEST_F(ProjectDialogModes, CopyingRefusesNamesAndLinksThatLeaveTheirFolders)
{
    const QString file = writeProject(QStringLiteral("Trip"));
    const QString root = buildOutput(file, 0, false);
    auto d = dialog(pdmRecover);
    d->setChosenFile(file);
    OnModal<frmExecLog>([](frmExecLog* log) { QTest::mouseClick(log->cmdContinue, Qt::LeftButton); });
    // The output is read first and changed afterwards, so the refusals below have to come from the
    // copying step itself.
    auto p = d->GetRDObj();
    ASSERT_TRUE(p);
    d->setProject(p);
    // b.jpg of the output is a link to a file elsewhere; c.jpg's name climbs out.
    QFile::remove(root + QStringLiteral("Images/FullSize/b.jpg"));
    // The target lies outside the output. Its text would show up in the new project if the link
    // were followed.
    WriteFile(m_projects + QStringLiteral("secret.jpg"), "secret");
    QFile::link(m_projects + QStringLiteral("secret.jpg"), root + QStringLiteral("Images/FullSize/b.jpg"));
    // This file exists one folder above FullSize, just where "../x.jpg" leads, so the copy is not
    // refused merely for want of a source.
    WriteFile(root + QStringLiteral("Images/x.jpg"), "x");
    p->clsImages()->Item(3)->setInFullPath(QStringLiteral("/photos/../x.jpg"));
    // From RecoveredSourceImages this name would lead to x.jpg in the project folder itself, the
    // place checked at the end.
    p->clsImages()->Item(3)->setFilename(QStringLiteral("../x.jpg"));
    d->txtProjectName->setText(QStringLiteral("Safe"));
    d->txtPreparedBy->setText(QStringLiteral("Ann"));
    // Sets the new project's name and creates its folders, which GetRDLoad then copies into.
    ASSERT_TRUE(d->ApplyDialogFields());
    m_ui.ui.answers = {vbNo};
    // A refused image does not end the recovery. It keeps its old source path and is named in the
    // log, and the others are copied.
    EXPECT_TRUE(d->GetRDLoad(WizardTexts().dialogTitle, false));
    const QString now = m_projects + QStringLiteral("Safe/");
    EXPECT_EQ(p->clsImages()->Item(1)->InFullPathRaw(), QStringLiteral("./RecoveredSourceImages/a.jpg"));
    EXPECT_EQ(p->clsImages()->Item(2)->InFullPathRaw(), QStringLiteral("/photos/b.jpg"));
    EXPECT_FALSE(QFileInfo::exists(now + QStringLiteral("RecoveredSourceImages/b.jpg")));
    EXPECT_FALSE(QFileInfo::exists(now + QStringLiteral("x.jpg")));
    EXPECT_TRUE(ExecLogText().contains(QStringLiteral("The image could not be copied ") + root +
                                       QStringLiteral("Images/FullSize/b.jpg")))
        << ExecLogText().toStdString();
}

TEST(ProjectDialogHelp, EveryModeHasItsPage)
{
    // The topic numbers that the dialog gives for its modes. Each needs a page of that number with
    // a heading and a link text to the index.
    for (int topic : {2007, 2015, 2023, 3015}) {
        QFile page(testenv::sourceDir() + QStringLiteral("/help/%1.html").arg(topic));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << topic;
        const QByteArray html = page.readAll();
        EXPECT_TRUE(html.contains("<h1>")) << topic;
        EXPECT_TRUE(html.contains("index.html")) << topic;
    }
}

TEST_F(ProjectDialogModes, TheWizardCancelsFromEveryPage)
{
    for (int page : {0, 1, 2}) {
        auto d = CreateMainProjectDialog();
        d->setProjectsFolder(m_projects);
        // The page is captured by value. Cancelling ends ShowForm below, which without this step
        // would wait for ever.
        QTimer::singleShot(0, d.get(), [&d, page] {
            // Goes to the page directly, so the third can be tried without a file having been
            // read.
            d->ShowWizardPage(page);
            QTest::mouseClick(d->cmdCancelWiz[page], Qt::LeftButton);
        });
        EXPECT_FALSE(d->ShowForm(nullptr, pdmRecover, m_app)) << page;
        // A cancelled wizard gives back no project, from the last page as well, where one would be
        // about to be made.
        EXPECT_TRUE(d->Cancel()) << page;
        EXPECT_FALSE(d->Project()) << page;
    }
    EXPECT_FALSE(QFileInfo::exists(m_projects + QStringLiteral("DummyProject")))
        << "the scratch project stays in memory";
}

// Alt+C, pressed in the active dialog on whatever has the focus, cancels it in every
// mode and on every page of the wizard.
TEST_F(ProjectDialogModes, AltCCancelsInEveryMode)
{
    const QString open = writeProject(QStringLiteral("Open"));
    const struct {
        int16_t mode;
        int page; // the wizard's page, -1 outside the wizard
    } cases[] = {{pdmCreateNew, -1}, {pdmSaveAs, -1}, {pdmOpen, -1}, {pdmRecover, 0}, {pdmRecover, 1}, {pdmRecover, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.page);
        auto d = CreateMainProjectDialog();
        d->setProjectsFolder(m_projects);
        d->setProjectFullPath(open);
        d->setProject(std::make_shared<clsProject>());
        bool pressed = false;
        // Queued before ShowForm and run in its event loop. An ASSERT that fails in here leaves
        // just this function, and the check of pressed below then reports that no key was sent.
        QTimer::singleShot(0, d.get(), [&] {
            if (c.page >= 0)
                d->ShowWizardPage(c.page);
            // The focus widget is known only while the window is active.
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
            QWidget* focus = QApplication::focusWidget();
            // The key goes to whatever has the focus, as a real one does, and to the dialog if
            // nothing has.
            QTest::keyClick(focus ? focus : d.get(), Qt::Key_C, Qt::AltModifier);
            pressed = true;
        });
        // A dialog the key did not close is closed here, as a failure.
        QTimer::singleShot(3000, d.get(), [&] {
            // Without this the modal loop would hold up the whole run. The timer is bound to the
            // dialog and dies with it, so it does not fire after a regular close.
            if (d->isVisible()) {
                ADD_FAILURE() << "Alt+C left the dialog open";
                d->reject();
            }
        });
        EXPECT_FALSE(d->ShowForm(nullptr, c.mode, m_app));
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(d->Cancel());
    }
}

// The dialog opens with the focus where the user starts: the name box, its text selected,
// when a name is to be typed, the list when a project is to be chosen; Enter there
// confirms as OK or Open does.
TEST_F(ProjectDialogModes, TheFocusStartsWhereTheUserDoesAndEnterConfirms)
{
    // The one project in the folder, so in the modes with a list there is no doubt about which
    // entry Enter confirms.
    const QString existing = writeProject(QStringLiteral("Existing"));
    const struct {
        int16_t mode;
        bool typesName;
    } cases[] = {{pdmCreateNew, true}, {pdmSaveAs, true}, {pdmOpen, false}, {5, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto d = CreateMainProjectDialog();
        d->setProjectsFolder(m_projects);
        d->setSpellingAvail(false);
        // Save As needs an open project, and its name is the text that has to be selected at the
        // start.
        if (c.mode == pdmSaveAs) {
            int32_t err = 0;
            QString version;
            int32_t count = 0;
            d->setProjectFullPath(existing);
            d->setProject(OpenProject2New(existing, true, true, err, version, count));
        }
        QString focusedOn;
        bool selectedAll = false;
        QTimer::singleShot(0, d.get(), [&] {
            d->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            focusedOn = focus->objectName();
            if (c.typesName) {
                // The selection may come a moment after the focus, so it is waited for and not
                // read at once.
                selectedAll = QTest::qWaitFor([&] {
                    return d->txtProjectName->hasSelectedText() &&
                           d->txtProjectName->selectedText() == d->txtProjectName->text();
                });
                // Typed over the selected text. If the old name were not selected, the path at the
                // end would not be Keyed/Keyed.qxz.
                QTest::keyClicks(focus, QStringLiteral("Keyed"));
            } else {
                QTest::keyClick(focus, Qt::Key_Down);
            }
            // The focus is asked for again, in case the keys before have moved it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        QTimer::singleShot(5000, d.get(), [&] {
            if (d->isVisible()) {
                ADD_FAILURE() << "Enter left the dialog open";
                d->reject();
            }
        });
        EXPECT_TRUE(d->ShowForm(nullptr, c.mode, m_app));
        if (c.typesName) {
            EXPECT_EQ(focusedOn, QStringLiteral("txtProjectName"));
            EXPECT_TRUE(selectedAll);
            EXPECT_EQ(d->ProjectFullPath(), m_projects + QStringLiteral("Keyed/Keyed.qxz"));
            // Both typing modes use this name, so the folder is removed before the next meets it
            // as an existing project, and the list modes find Existing alone.
            QDir(m_projects + QStringLiteral("Keyed")).removeRecursively();
        } else {
            EXPECT_EQ(focusedOn, QStringLiteral("ListView1"));
            EXPECT_EQ(d->ProjectFullPath(), existing);
        }
    }
}

// The wizard's file box shortens a long path's folder part for display, never the file's name:
// the last folders that fit stay whole, those before them are given as " ..", and the last
// folder always shows.
TEST_F(ProjectDialogModes, TheWizardsFileBoxShortensTheFolderNeverTheName)
{
    // Six folders deep. In a box for 40 characters, "/ ../2026/Summer in the hills/Trip.qxz" takes
    // 38; with "/Holidays" it would be 47, so the folders before 2026 are dropped.
    const QString deep = QStringLiteral("/home/someone/Pictures/Holidays/2026/Summer in the hills/");
    const struct {
        QString path;
        // The two long names go beyond 40 characters even with one folder, yet that folder and the
        // name stay whole. In the last row the long folder is in the middle: keeping it would make
        // 44, so only 2026 is shown.
        QString shown;
    } cases[] = {
        {QStringLiteral("/home/ann/Trip/Trip.qxz"), QStringLiteral("/home/ann/Trip/Trip.qxz")},
        {deep + QStringLiteral("Trip.qxz"), QStringLiteral("/ ../2026/Summer in the hills/Trip.qxz")},
        {deep + QStringLiteral("Walking along the ridge.qxz"),
         QStringLiteral("/ ../Summer in the hills/Walking along the ridge.qxz")},
        {deep + QStringLiteral("A name longer than the box itself can hold.qxz"),
         QStringLiteral("/ ../Summer in the hills/A name longer than the box itself can hold.qxz")},
        {QStringLiteral("/home/Summer Holidays in Greece/2026/Trip.qxz"), QStringLiteral("/ ../2026/Trip.qxz")},
    };
    auto d = CreateMainProjectDialog();
    d->setProjectsFolder(m_projects);
    QString chosen;
    // Reads chosen when it is called, so each row sets another path without a new hook.
    d->openFileHook = [&](QString& f) {
        f = chosen;
        return true;
    };
    QTimer::singleShot(0, d.get(), [&] {
        QTest::mouseClick(d->cmdForward[0], Qt::LeftButton);
        ASSERT_EQ(d->WizardPage(), 1);
        for (const auto& c : cases) {
            // The paths need not exist, because choosing a file only shows it; it is read at Next,
            // which is not pressed here.
            chosen = c.path;
            QTest::mouseClick(d->bubFileName1->Text1(), Qt::LeftButton);
            // Compared as std::string so that a failure prints both texts in readable form.
            EXPECT_EQ(d->bubFileName1->Text().toStdString(), c.shown.toStdString());
            EXPECT_EQ(d->bubFileName1->toolTip(), c.path);
        }
        // Ends the modal dialog, so the ShowForm below returns false.
        QTest::mouseClick(d->cmdCancelWiz[1], Qt::LeftButton);
    });
    EXPECT_FALSE(d->ShowForm(nullptr, pdmRecover, m_app));
}
