// The disc writer's reading of project files and its summary panel: the front end
// of OpenProject2New on small generated files, the summary of a built project, the
// proposed volume label and the label box's key filter.
#include "app/controls/BuddyBox.h"
#include "app/shell/ProjectFileCore.h"
#include "app/shell/modValueFile.h"
#include "discwriter/frmOmbrell.h"
#include "discwriter/modOmbrell.h"
#include "discwriter/tests/fixture_project.h"
#include "model/clsHomePage.h"
#include "model/clsProject.h"
#include "model/clsStartUp.h"
#include "model/modPropertyRecords.h"
#include "platform/burning/FakeBurning.h"
#include "platform/core/UiServices.h"
#include "tools/gclZqkToolErrors.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("Tessaly");

// Encodes one property with the model's own record writer, so the generated files follow the same
// byte format as real ones.
QByteArray rec(const char* key, const Variant& v)
{
    QByteArray out;
    modPropertyRecords::AppendRecord(out, QLatin1String(key), v);
    return out;
}

// The header of a file of that version, with no properties.
QByteArray header(int16_t version, bool withImageCount = true)
{
    // The order of the records matters: version, creating program, property count, image count.
    // Version 1 has neither the program's name nor an image count, which is why the v1 row below
    // expects -1 images.
    QByteArray d = rec("VersionNo", Variant(version));
    if (version >= 2)
        d += rec("AppVersionNo", Variant(QStringLiteral("Tessaly version 9.9.9")));
    d += rec("PropertyCnt", Variant(int32_t(0)));
    if (version >= 2 && withImageCount)
        d += rec("ImageCnt", Variant(int32_t(3)));
    return d;
}

// Gives each test a fresh window over a temporary folder, scripted message boxes and a fake
// burning service. Messages land in ui.ui.shown, where the tests read them back.
class OmbrellProject : public ::testing::Test {
protected:
    // The locale and the date are pinned before anything is shown: US English gives dates such as
    // 5/3/04, and the fixed day gives the label DEC_19_2026 whenever the test runs.
    void SetUp() override
    {
        App().setHostAppTitle(kTitle);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        w = std::make_unique<frmOmbrell>();
        w->setToday([] { return QDate(2026, 12, 19); });
    }
    // The default locale belongs to the whole process, so it is put back for the tests that
    // follow.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    QString builtProject(const QString& name, qint64 bytes, int32_t flags)
    {
        return ombrelltest::WriteBuiltProject(dir.path(), name, bytes, flags);
    }

    // Members are destroyed in reverse order, so the window goes first, while the fake service,
    // the scripted messages and the folder still stand. Keep w last.
    QTemporaryDir dir;
    ScopedScriptedUi ui;
    burning::ScopedFakeBurning burn;
    std::unique_ptr<frmOmbrell> w;
};

} // namespace

TEST_F(OmbrellProject, OpenProject2NewFrontEnd)
{
    ombrelltest::WriteFile(path(QStringLiteral("caps.QXZ")), header(4));
    ombrelltest::WriteFile(path(QStringLiteral("x.qxz.bak")), header(4));
    ombrelltest::WriteFile(path(QStringLiteral("noext")), header(4));
    ombrelltest::WriteFile(path(QStringLiteral("v1.qxz")), header(1));
    ombrelltest::WriteFile(path(QStringLiteral("v5.qxz")), header(5));
    ombrelltest::WriteFile(path(QStringLiteral("empty.qxz")), QByteArray());
    // Announces two properties but holds only one, so the reader runs out of data after the
    // version and program records were read. The message can therefore say 1 of 2 settings, and
    // the version text is still filled in.
    ombrelltest::WriteFile(path(QStringLiteral("cut.qxz")),
                           rec("VersionNo", Variant(int16_t(4))) + rec("AppVersionNo", Variant(QStringLiteral("T 4"))) +
                               rec("PropertyCnt", Variant(int32_t(2))) + rec("A", Variant(int16_t(1))));
    const QString notProject = QStringLiteral("The selected file is not a Tessaly (*.qxz) project file.\r\n\r\n");
    const QString cannot = QStringLiteral("Cannot read the project file: '");
    struct Row {
        QString name;
        bool read;
        int32_t err;
        QString message; // the last message, empty: none
        int32_t images;
        QString version;
    };
    // A wrong extension leaves the error number at 0, so a null project with err 0 means the file
    // was refused by its name. The v5 file is refused as too new, yet its version text comes back,
    // as the message quotes it. For v1 the program name in the version text cannot come from the
    // file, which holds none.
    const Row rows[] = {
        {QStringLiteral("caps.QXZ"), true, 0, QString(), 3,
         QStringLiteral("File version 4, created with Tessaly version 9.9.9.")},
        {QStringLiteral("x.qxz.bak"), false, 0, notProject + QStringLiteral("x.qxz.bak"), -1, QString()},
        {QStringLiteral("noext"), false, 0, notProject + QStringLiteral("noext"), -1, QString()},
        {QStringLiteral("v1.qxz"), true, 0, QString(), -1,
         QStringLiteral("File version 1, created with Tessaly 3.0.0.")},
        {QStringLiteral("v5.qxz"), false, int32_t(0x80040000 + 7002),
         cannot + QStringLiteral("v5.qxz'. The project was created with a newer version of Tessaly. You will need to "
                                 "upgrade to open this project.\r\n\r\nFile version 5, created with Tessaly version "
                                 "9.9.9."),
         -1, QStringLiteral("File version 5, created with Tessaly version 9.9.9.")},
        {QStringLiteral("empty.qxz"), false, modErrors::ObjError(7000),
         cannot + QStringLiteral("empty.qxz'. The file format is invalid or corrupted. (2)"), -1, QString()},
        {QStringLiteral("cut.qxz"), false, modErrors::ObjError(7000),
         cannot + QStringLiteral("cut.qxz'. The file format is invalid or corrupted. (5)\r\n\r\nThe project file is "
                                 "damaged: 1 of 2 settings read.\r\n\r\nThe file is left as it is. A built project "
                                 "can be rebuilt from its site with File, Project Recovery."),
         -1, QStringLiteral("File version 4, created with T 4.")},
    };
    // Quiet mode must change nothing but the messages: result, error number, image count and
    // version text are compared with the same row in both passes.
    for (bool quiet : {false, true})
        for (const Row& r : rows) {
            SCOPED_TRACE(r.name.toStdString() + (quiet ? " quiet" : ""));
            ui.ui.shown.clear();
            clsStartUp().setUseOriginalDefaults(false);
            // The three output arguments start with values no row expects, so a path that forgets
            // to set one of them fails the test.
            int32_t err = -5;
            QString version = QStringLiteral("?");
            int32_t images = 99;
            const auto project = w->OpenProject2New(path(r.name), quiet, false, err, version, images);
            EXPECT_EQ(project != nullptr, r.read);
            EXPECT_EQ(err, r.err);
            EXPECT_EQ(images, r.images);
            EXPECT_EQ(version, r.version);
            EXPECT_FALSE(clsStartUp().UseOriginalDefaults());
            // In quiet mode, and for a file that was read, not one message may appear; otherwise
            // exactly one does.
            if (quiet || r.message.isEmpty()) {
                EXPECT_TRUE(ui.ui.shown.empty());
            } else {
                ASSERT_EQ(ui.ui.shown.size(), 1u);
                EXPECT_EQ(ui.ui.shown[0].prompt, r.message);
                EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Select Project"));
                EXPECT_EQ(ui.ui.shown[0].style, vbOKOnly + vbExclamation);
            }
            // The wait pointer must be gone after failures as well as after a successful read.
            EXPECT_EQ(ui.ui.MousePointer(), vbDefault);
        }
}

// Covers errors that come from reading the file itself rather than from its content: a missing
// file first, then a device error that the user may retry.
TEST_F(OmbrellProject, MissingFileAndRetry)
{
    int32_t err = 0;
    QString version;
    int32_t images = 0;
    // A missing file gives two messages: the first is checked by its title alone, the second is
    // the plain error text.
    EXPECT_EQ(w->OpenProject2New(path(QStringLiteral("gone.qxz")), false, false, err, version, images), nullptr);
    EXPECT_EQ(err, 53);
    ASSERT_EQ(ui.ui.shown.size(), 2u);
    EXPECT_EQ(ui.ui.shown[0].title, QStringLiteral("Select Project"));
    EXPECT_EQ(ui.ui.shown[1].prompt, QStringLiteral("File not found"));
    EXPECT_EQ(ui.ui.shown[1].title, QStringLiteral("Select Project"));

    // A device error answered Retry, then Cancel: the read runs twice.
    int reads = 0;
    // Recorded inside the reader, because the flag is true only while the read runs; before and
    // after the call it is false.
    bool originalsDuringRead = false;
    // Replaces the real file reader, so a device error can be produced at will. The lambda also
    // checks the policy it is given: only the qxz extension, and no folder settings written.
    w->setProjectFileReader([&](const QString&, const ProjectFilePolicy& policy, bool) {
        ++reads;
        originalsDuringRead = clsStartUp().UseOriginalDefaults();
        EXPECT_EQ(policy.extensions, QStringList{QStringLiteral("qxz")});
        EXPECT_FALSE(policy.writeFolderIni);
        projectfile::ReadResult r;
        r.errNumber = 57;
        r.description = QStringLiteral("Device I/O error");
        return r;
    });
    ombrelltest::WriteFile(path(QStringLiteral("dev.qxz")), header(4));
    ui.ui.shown.clear();
    // The answers are used in order. The first read fails and is answered Retry, the second fails
    // and is answered Cancel, and then the error text is shown: two reads, three messages.
    ui.ui.answers = {vbRetry, vbCancel};
    clsStartUp().setUseOriginalDefaults(false);
    EXPECT_EQ(w->OpenProject2New(path(QStringLiteral("dev.qxz")), false, false, err, version, images), nullptr);
    EXPECT_EQ(reads, 2);
    EXPECT_TRUE(originalsDuringRead);
    EXPECT_FALSE(clsStartUp().UseOriginalDefaults());
    EXPECT_EQ(err, 57);
    ASSERT_EQ(ui.ui.shown.size(), 3u);
    for (const auto& s : ui.ui.shown)
        EXPECT_EQ(s.title, QStringLiteral("Select Project"));
    EXPECT_EQ(ui.ui.shown.back().prompt, QStringLiteral("Device I/O error"));
}

// Walks the summary panel through a built project, the same project without its web folder, and no
// project at all, in one window, so values left over from the state before would show.
TEST_F(OmbrellProject, SummaryOfABuiltProject)
{
    // The flag decides whether the project has a custom home page; all other expectations are the
    // same for both values.
    for (int32_t flags : {1, 0}) {
        SCOPED_TRACE(flags);
        const QString file = builtProject(QStringLiteral("Rome") + QString::number(flags), 1536LL * 1024 * 1024, flags);
        // Source 1 takes the label from the project title. Cut to 15 characters, "Our Trip to
        // Rome, 2004" becomes OUR_TRIP_TO_ROM.
        w->CheckMenuOption(w->mnuOptionsOpts, 1);
        const auto project = w->ShowProjectSummary(file);
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(w->m.mbCustomHomePage, flags == 1);
        EXPECT_EQ(w->bubSelectedProject->Text(), project->ProjectName());
        EXPECT_EQ(w->txtProjectName->text(), project->ProjectName());
        EXPECT_EQ(w->txtProjectTitle->text(), QStringLiteral("Our Trip to Rome, 2004"));
        EXPECT_EQ(w->txtPreparedBy->text(), QStringLiteral("Ana Müller"));
        EXPECT_EQ(w->txtProjectDate->text(), QStringLiteral("5/3/04"));
        EXPECT_EQ(w->txtDatePrepared->text(), QStringLiteral("6/1/04"));
        EXPECT_EQ(w->txtProjectDesc->toPlainText(), QStringLiteral("Ten days in Rome."));
        EXPECT_EQ(w->lblImageCnt->text(), QStringLiteral("[Image Count: 0]"));
        // Sizes count in steps of 1024: 1536 * 1024 * 1024 bytes are 1,536.0 MB, and 1536 / 1024
        // gives 1.500 GB.
        EXPECT_EQ(w->txtProjectOutputSize->text(), QStringLiteral("1,536.0MB (1.500GB) "));
        EXPECT_DOUBLE_EQ(w->m.mdProjectSizeMB, 1536.0);
        EXPECT_EQ(w->m.mlFileCount, 4);   // with ProjectRecovery.dat
        EXPECT_EQ(w->m.mlFolderCount, 3); // WebRoot, Images, ProjectFiles
        EXPECT_TRUE(w->cmdDisplayHomePage->isEnabled());
        EXPECT_TRUE(w->cmdOpenWebRoot->isEnabled());
        EXPECT_EQ(w->txtVolumeName->text(), QStringLiteral("OUR_TRIP_TO_ROM"));
        EXPECT_TRUE(ui.ui.shown.empty());
    }

    // An unbuilt project: both buttons stay disabled, the size is zero.
    QDir(path(QStringLiteral("Rome0/WebRoot"))).removeRecursively();
    // Rome0 was made by the second pass of the loop above, so this step depends on flag 0 having
    // been run. The size must fall from 1536 to zero.
    ASSERT_NE(w->ShowProjectSummary(path(QStringLiteral("Rome0/Rome0.qxz"))), nullptr);
    EXPECT_FALSE(w->cmdDisplayHomePage->isEnabled());
    EXPECT_FALSE(w->cmdOpenWebRoot->isEnabled());
    EXPECT_EQ(w->m.mdProjectSizeMB, 0.0);
    EXPECT_FALSE(w->m.mbCustomHomePage);

    // An empty path clears everything; with "Current Date" the label is today.
    for (int source : {5, 0}) {
        w->CheckMenuOption(w->mnuOptionsOpts, source);
        // A path of blanks counts as empty. Source 5 needs no project and still proposes a label;
        // source 0 has no project name to use and leaves the box empty.
        EXPECT_EQ(w->ShowProjectSummary(QStringLiteral("  ")), nullptr);
        for (QLineEdit* t : {w->txtProjectName, w->txtProjectTitle, w->txtPreparedBy, w->txtProjectOutputSize,
                             w->txtProjectDate, w->txtDatePrepared})
            EXPECT_TRUE(t->text().isEmpty());
        EXPECT_TRUE(w->txtProjectDesc->toPlainText().isEmpty());
        EXPECT_TRUE(w->lblImageCnt->text().isEmpty());
        EXPECT_TRUE(w->bubSelectedProject->Text().isEmpty());
        EXPECT_EQ(w->txtVolumeName->text(), source == 5 ? QStringLiteral("DEC_19_2026") : QString());
        EXPECT_FALSE(w->cmdOpenWebRoot->isEnabled());
    }
}

// Each source number picks another property of the project: 0 the name, 1 the title, 2 the
// preparer, 3 the project date, 4 the date prepared, 5 today. Other numbers, such as -99 and 7,
// give an empty label.
TEST_F(OmbrellProject, DefaultVolumeLabelBySource)
{
    clsProject p;
    p.setProjectName(QStringLiteral("Our Trip to Rome, 2004"));
    p.setProjectTitle(QStringLiteral("Été à Paris"));
    p.setPreparedBy(QStringLiteral("my trip-2"));
    p.setProjectDate(QDateTime(QDate(2004, 3, 7), QTime(10, 0)));
    p.setDatePrepared(QDateTime(QDate(2005, 11, 30), QTime(0, 0)));
    // Blanks and hyphens become underscores, and accented letters are dropped. "Été à Paris" keeps
    // only its t from the first word, loses the à between two blanks, and so becomes T__PARIS with
    // two underscores.
    const std::pair<int, const char*> rows[] = {
        {0, "OUR_TRIP_TO_ROM"}, {1, "T__PARIS"},    {2, "MY_TRIP_2"}, {3, "MAR_07_2004"},
        {4, "NOV_30_2005"},     {5, "DEC_19_2026"}, {-99, ""},        {7, ""}};
    for (const auto& [source, label] : rows) {
        w->CheckMenuOption(w->mnuOptionsOpts, source);
        EXPECT_EQ(w->DefaultVolumeLabel(p), QString::fromUtf8(label)) << source;
    }
}

// Typing is stricter than pasting: a typed blank or hyphen is swallowed, whereas in pasted text it
// turns into an underscore.
TEST_F(OmbrellProject, LabelBoxFiltersTyping)
{
    w->show();
    w->txtVolumeName->clear();
    w->txtVolumeName->setFocus();
    QTest::keyClicks(w->txtVolumeName, QStringLiteral("abc.d e"));
    EXPECT_EQ(w->txtVolumeName->text(), QStringLiteral("ABCDE"));
    // Backspace removes the E and leaves ABCD. Of the keys that follow only _, 9 and Z come
    // through, which makes ABCD_9Z.
    QTest::keyClick(w->txtVolumeName, Qt::Key_Backspace);
    QTest::keyClicks(w->txtVolumeName, QStringLiteral("_9-"));
    QTest::sendKeyEvent(QTest::Click, w->txtVolumeName, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);
    QTest::keyClicks(w->txtVolumeName, QStringLiteral("|Z"));
    EXPECT_EQ(w->txtVolumeName->text(), QStringLiteral("ABCD_9Z"));
    // Seven characters are in the box, so only the first eight of these sixteen letters fit into
    // the limit of 15.
    QTest::keyClicks(w->txtVolumeName, QStringLiteral("abcdefghijklmnop"));
    EXPECT_EQ(w->txtVolumeName->text().size(), 15);

    // A result of 0 means the key is swallowed. Backspace (8) must pass unchanged or the box could
    // not be corrected; Enter (13) and é (0xE9) are refused.
    const std::pair<int, int> keys[] = {{'a', 'A'}, {'Z', 'Z'}, {'5', '5'}, {'_', '_'}, {8, 8},
                                        {'.', 0},   {' ', 0},   {'-', 0},   {13, 0},    {0xE9, 0}};
    for (const auto& [in, out] : keys)
        EXPECT_EQ(frmOmbrell::txtVolumeName_KeyPress(int16_t(in)), out) << in;
}

// Checks that pasted text is cleaned on its way in and that undo, redo, select all and Tab still
// work as in an ordinary line edit. The steps build on each other, so their order matters.
TEST_F(OmbrellProject, LabelBoxShowsTheLabelWrittenAndKeepsEditingKeys)
{
    w->show();
    QLineEdit* box = w->txtVolumeName;
    box->clear();
    box->setFocus();
    // Pastes with the keyboard shortcut, so the text passes through the box's own key handling.
    const auto paste = [&](const QString& clip) {
        QGuiApplication::clipboard()->setText(clip);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };
    paste(QStringLiteral("my trip-2"));
    EXPECT_EQ(box->text(), QStringLiteral("MY_TRIP_2"));
    paste(QStringLiteral("ÉÈ/ÖÄ.ß")); // nothing of it can be written: nothing comes in
    EXPECT_EQ(box->text(), QStringLiteral("MY_TRIP_2"));
    // One undo must empty the box. Had the refused paste left an undo step of its own, the first
    // label would still be there.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QString());
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(box->text(), QStringLiteral("MY_TRIP_2"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(box->selectedText(), QStringLiteral("MY_TRIP_2"));
    // Everything is selected, so the first letter typed replaces the old label.
    QTest::keyClicks(box, QStringLiteral("rome"));
    EXPECT_EQ(box->text(), QStringLiteral("ROME"));

    // The box's own menu pastes the same way.
    QGuiApplication::clipboard()->setText(QStringLiteral(" 2004"));
    // Qt shows the shortcut after a tab in the action's text. Looking for that ending finds Paste
    // whatever the language of the menu.
    const QString pasteKey = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), box->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(box, &menuEvent);
    // The menu is already open when sendEvent returns, so it is the active popup; it has to be
    // closed again before the keyboard steps go on.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* pasteAction = nullptr;
    for (QAction* a : menu->actions())
        if (a->text().endsWith(pasteKey))
            pasteAction = a;
    ASSERT_NE(pasteAction, nullptr);
    pasteAction->trigger();
    menu->close();
    // The leading blank of the clipboard text becomes the underscore between the two parts.
    EXPECT_EQ(box->text(), QStringLiteral("ROME_2004"));
    box->setSelection(1, 3); // over a selection: only the pasted piece is cleaned
    paste(QStringLiteral("a.b"));
    // The selection covers OME, and a.b is cleaned to AB, so R + AB + _2004 remains.
    EXPECT_EQ(box->text(), QStringLiteral("RAB_2004"));
    // A single undo brings back the replaced letters and removes the pasted ones together.
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("ROME_2004"));

    // Tab must move the focus on; the key filter may not hold it back.
    QTest::keyClick(box, Qt::Key_Tab);
    EXPECT_FALSE(box->hasFocus());
}
