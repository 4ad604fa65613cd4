// The image workspace over a small window of its own: adding, moving, deleting,
// merge sorting, the settings panel and the preview texts.
#include "app/imaging/ProjectImageSettings.h"
#include "app/imaging/clsImageEditor.h"
#include "app/workspace/clsImageWorkspace.h"
#include "common/modExecLog.h"
#include "dialogs/frmPreview.h"
#include "fixture_workspace.h"
#include "modal_window.h"
#include "model/clsCatalog.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "tools/clsUtilityTool.h"
#include "windowcheck.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>

#include <cstdio>

namespace {
struct FakeDialog : abiImageFileDialog {
    bool ok = true;
    QString folder;
    QStringList names;
    ImageOpenRequest last;
    int opened = 0;
    bool ShowOpen(QWidget*, const ImageOpenRequest& r) override
    {
        ++opened;
        last = r;
        return ok;
    }
    QString ReturnFolder() const override { return folder; }
    QStringList ReturnFileNames() const override { return names; }
};

struct FakeDesktop : abiUtilityDesktop {
    int32_t keys = 0;
    bool CursorPosIn(const QObject*, QPoint&) override { return false; }
    int32_t KeyModifiers() override { return keys; }
    bool SetClipboardFiles(const QStringList&, int32_t) override { return false; }
    bool SetTopMost(QObject*, bool) override { return false; }
};

void WritePhoto(const QString& path, int w = 64, int h = 48)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(QColor(40, 120, 200));
    ASSERT_TRUE(img.save(path, "JPG")) << path.toStdString();
}

class Workspace : public ::testing::Test {
protected:
    void SetUp() override
    {
        clsUtilityTool::SetDesktop(&desktop);
        win.resize(900, 600);
        lv = new QTreeWidget(&win);
        lv->setGeometry(0, 0, 400, 300);
        title = new QLineEdit(&win);
        desc = new QPlainTextEdit(&win);
        preview = new QFrame(&win);
        preview->setGeometry(420, 0, 400, 300);
        settings = new QFrame(&win);
        settings->setGeometry(420, 300, 480, 300);
        view = InitPreviewPictures(editor, win, preview, QRect(2, 2, 396, 296));
        int32_t l = 0, t = 0, w = 5900, h = 4400;
        editor.SetPreviewArea(l, t, w, h);
        host.owner = &win;
        host.project = std::make_shared<clsProject>();
        ws = std::make_unique<clsImageWorkspace>(
            host, clsImageWorkspace::Widgets{lv, title, desc, preview, settings, view}, editor);
        auto d = std::make_unique<FakeDialog>();
        dlg = d.get();
        ws->setFileDialog(std::move(d));
        ws->EnableImageControls(true);
        win.show();
    }
    void TearDown() override
    {
        ws.reset();
        clsUtilityTool::SetDesktop(nullptr);
    }
    // Adds the named files of the photo folder, without a question afterwards.
    void Add(const QStringList& names, bool dupes = false, const QString& folder = {})
    {
        dlg->folder = folder.isEmpty() ? dir.path() + QLatin1Char('/') : folder;
        dlg->names = names;
        sui.ui.answers.push_back(vbNo);
        ws->AddImages(dupes);
        sui.ui.answers.clear();
    }
    void Photos(const QStringList& names)
    {
        for (const QString& n : names)
            WritePhoto(dir.filePath(n));
    }
    QStringList Keys() const
    {
        QStringList k;
        for (const auto& img : *host.project->clsImages())
            k << img->Key;
        return k;
    }
    // Row i is image i.
    void ExpectInStep() const
    {
        const auto images = host.project->clsImages();
        ASSERT_EQ(lv->topLevelItemCount(), images->Count());
        for (int i = 0; i < images->Count(); ++i) {
            EXPECT_EQ(lv->topLevelItem(i)->data(0, Qt::UserRole).toString(), images->Item(i + 1)->Key) << i;
            EXPECT_EQ(lv->topLevelItem(i)->text(1), images->Item(i + 1)->Filename()) << i;
        }
    }
    int Row() const { return lv->indexOfTopLevelItem(lv->currentItem()) + 1; }
    void Select(int row)
    {
        ws->ShowImageSettings((lv->setCurrentItem(lv->topLevelItem(row - 1)), lv->currentItem()), false);
    }

    ScopedScriptedUi sui;
    FakeDesktop desktop;
    QTemporaryDir dir;
    QWidget win;
    QTreeWidget* lv = nullptr;
    QLineEdit* title = nullptr;
    QPlainTextEdit* desc = nullptr;
    QFrame* preview = nullptr;
    QFrame* settings = nullptr;
    imaging::PictureView* view = nullptr;
    clsImageEditor editor;
    WorkspaceHost host;
    FakeDialog* dlg = nullptr;
    std::unique_ptr<clsImageWorkspace> ws;
};
} // namespace

TEST(WorkspaceNames, SafeOutputNames)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {{"my photo.jpg", "my_photo.jpg"},
                 {"a\\b.jpg", "a_b.jpg"},
                 {"tab\there", "tab_here"},
                 {".", "_."},
                 {"..", "_.."},
                 {"plain", "plain"}};
    for (const auto& c : cases)
        EXPECT_EQ(SafeOutputName(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(WorkspacePreview, SizeTextsAndWarnings)
{
    EXPECT_EQ(clsImageWorkspace::PreviewSizeText(640, 480), QStringLiteral("Preview Size: 640w x 480h  AR: 1.333 "));
    EXPECT_EQ(clsImageWorkspace::PreviewSizeText(1024, 768), QStringLiteral("Preview Size: 1024w x 768h  AR: 1.333 "));
    EXPECT_EQ(clsImageWorkspace::PreviewSizeText(100, 3), QStringLiteral("Preview Size: 100w x 3h  AR: 33.333 "));
    EXPECT_EQ(clsImageWorkspace::PreviewSizeText(100, 0), QStringLiteral("Preview Size: 100w x 0h  AR: 0.0 "));
    EXPECT_EQ(clsImageWorkspace::PreviewSizeText(200, 100), QStringLiteral("Preview Size: 200w x 100h  AR: 2.0 "));
    EXPECT_EQ(clsImageWorkspace::PreviewSizeText(-1, -1), QString());

    const struct {
        int32_t result;
        int32_t kind;
        const char* line1;
    } loads[] = {{-17, peUnsupportedFormat, "Unsupported Format."},
                 {-14, peUnsupportedFormat, "Unsupported Format."},
                 {-11, peUnsupportedFormat, "Unsupported Format."},
                 {-2, peUnknownFormat, "Unknown Format."},
                 {-3, peErrorInImage, "Error In Image."},
                 {-1, peFileNotFound, "File Not Found -- Somebody moved or deleted the Source Image File:"}};
    for (const auto& l : loads) {
        EXPECT_EQ(clsImageWorkspace::PreviewErrorKindOf(l.result), l.kind) << l.result;
        EXPECT_EQ(clsImageWorkspace::PreviewWarningLines(l.kind, QString())[0], QString::fromUtf8(l.line1));
    }
    const QString path = QString(100, QLatin1Char('x'));
    const QStringList lines = clsImageWorkspace::PreviewWarningLines(peFileNotFound, path);
    EXPECT_EQ(lines[1], QString(76, QLatin1Char('x')) + QStringLiteral("   \n   ") + QString(24, QLatin1Char('x')));
    EXPECT_EQ(lines[2], QStringLiteral("<<Double Click Here for Help>>"));
}

TEST_F(Workspace, AddingGivesKeysNamesRowsAndBatches)
{
    Photos({"a.jpg", "b.jpg", "c.jpg", "my photo.jpg", "noext"});
    Add({"a.jpg", "b.jpg", "c.jpg"});
    EXPECT_EQ(Keys(), (QStringList{"a", "b", "c"}));
    ExpectInStep();
    EXPECT_EQ(Row(), 1);
    EXPECT_EQ(host.panels["ImageCount"], QStringLiteral("Image: 1 of 3  "));
    EXPECT_TRUE(host.dirty);
    EXPECT_TRUE(host.project->clsSlideShow()->ImageIsDirty());
    EXPECT_EQ(host.backupOff, 1);
    EXPECT_EQ(host.backupOn, 1);
    EXPECT_EQ(lv->topLevelItem(0)->data(2, Qt::UserRole).toInt(), 2);
    EXPECT_EQ(dlg->last.Caption, QStringLiteral("Add Images"));

    // The same file again is refused and logged under the duplicates header.
    host.dirty = false;
    Add({"a.jpg"});
    EXPECT_EQ(Keys().size(), 3);
    EXPECT_FALSE(host.dirty);
    EXPECT_TRUE(ExecLogText().contains(QStringLiteral("a.jpg")));
    ASSERT_FALSE(sui.ui.shown.empty());
    EXPECT_EQ(sui.ui.shown.back().title, QStringLiteral("Duplicate Image Warning:"));

    // Allowed twice: a(1), a(2); the second batch number follows.
    Add({"a.jpg"}, true);
    Add({"a.jpg"}, true);
    EXPECT_EQ(host.project->clsImages()->Item(QStringLiteral("a(1)"))->Filename(), QStringLiteral("a(1).jpg"));
    EXPECT_EQ(host.project->clsImages()->Item(QStringLiteral("a(2)"))->LayerNo(), 4);
    EXPECT_EQ(lv->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("a(2)"));

    Add({"my photo.jpg", "noext", "back\\slash.jpg"});
    EXPECT_EQ(host.project->clsImages()->Item(QStringLiteral("back_slash"))->Filename(),
              QStringLiteral("back_slash.jpg"));
    const auto my = host.project->clsImages()->Item(QStringLiteral("my_photo"));
    EXPECT_EQ(my->Filename(), QStringLiteral("my_photo.jpg"));
    EXPECT_EQ(my->InFullPath(), dir.filePath(QStringLiteral("my photo.jpg")));
    EXPECT_EQ(host.project->clsImages()->Item(QStringLiteral("noext"))->FileExt(), QString());
    ExpectInStep();
}

TEST_F(Workspace, SameNamesFromOtherFoldersAndDuplicatesUnderAnyKey)
{
    Photos({"img.jpg", "a.jpg"});
    QDir(dir.path()).mkdir(QStringLiteral("f2"));
    WritePhoto(dir.filePath(QStringLiteral("f2/a.jpg")));
    WritePhoto(dir.filePath(QStringLiteral("f2/IMG.JPG")));
    Add({"img.jpg", "a.jpg"});
    const QString f2 = dir.filePath(QStringLiteral("f2")) + QLatin1Char('/');
    Add({"IMG.JPG", "a.jpg"}, false, f2);
    EXPECT_EQ(Keys(), (QStringList{"img", "a", "IMG(1)", "a(1)"}));
    EXPECT_EQ(host.project->clsImages()->Item(QStringLiteral("IMG(1)"))->Filename(), QStringLiteral("IMG(1).JPG"));
    // folder2/a.jpg again, while it is in the project as a(1): refused.
    Add({"a.jpg"}, false, f2);
    EXPECT_EQ(Keys().size(), 4);
    ExpectInStep();
}

TEST_F(Workspace, CancelAndSourceCheckChangeNothing)
{
    Photos({"a.jpg"});
    dlg->ok = false;
    Add({"a.jpg"});
    EXPECT_EQ(Keys().size(), 0);
    dlg->ok = true;
    ws->setSourceFolderCheck([](QStringList&, QString&) { return false; });
    Add({"a.jpg"});
    EXPECT_EQ(Keys().size(), 0);
    EXPECT_FALSE(host.dirty);
    EXPECT_EQ(host.backupOn, 2);
}

TEST_F(Workspace, NavigationTargets)
{
    QStringList names;
    for (int i = 1; i <= 20; ++i)
        names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    Photos(names);
    Add(names);
    const int page = ws->RowsPerPage();
    ASSERT_GT(page, 2);
    const struct {
        int from;
        int16_t code;
        int to;
    } cases[] = {{5, 0, 1},
                 {5, 1, 4},
                 {1, 1, 1},
                 {5, 2, 6},
                 {20, 2, 20},
                 {5, 3, 20},
                 {20, 4, std::max(20 - (page - 1), 1)},
                 {5, 5, std::min(5 + page - 1, 20)},
                 {2, 4, 1}};
    for (const auto& c : cases) {
        Select(c.from);
        ws->NavigateList(c.code);
        EXPECT_EQ(Row(), c.to) << c.from << " code " << c.code;
    }
    // A list two rows high still pages by one row.
    lv->setFixedHeight(lv->visualItemRect(lv->topLevelItem(0)).height() * 2 + lv->header()->height());
    Select(5);
    ws->NavigateList(5);
    EXPECT_EQ(Row(), 6);
    ws->NavigateList(4);
    EXPECT_EQ(Row(), 5);
    // Keys of the list.
    lv->setFocus();
    QTest::keyClick(lv, Qt::Key_Home);
    EXPECT_EQ(Row(), 1);
    QTest::keyClick(lv, Qt::Key_End);
    EXPECT_EQ(Row(), 20);
    EXPECT_FALSE(ws->cmdNav[2]->isEnabled());
    EXPECT_TRUE(ws->cmdNav[0]->isEnabled());
}

TEST_F(Workspace, MoveStepsAndMoves)
{
    const struct {
        int32_t keys;
        int16_t step;
        const char* up;
    } steps[] = {{0, 1, "Up 1"}, {4, 1, "Up 1"}, {2, 5, "Up 5"}, {6, 10, "Up 10"}, {1, -1, "Top"}, {7, -1, "Top"}};
    for (const auto& s : steps) {
        desktop.keys = s.keys;
        EXPECT_EQ(clsImageWorkspace::GetMoveStep(), s.step) << s.keys;
        EXPECT_EQ(clsImageWorkspace::GetMoveButtonCaption(true), QString::fromUtf8(s.up));
    }
    desktop.keys = 1;
    EXPECT_EQ(clsImageWorkspace::GetMoveButtonCaption(false), QStringLiteral("Bottom"));

    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("m%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    Photos(names);
    Add(names);
    const struct {
        int32_t keys;
        int from;
        bool up;
        int to;
    } moves[] = {{0, 3, true, 2},  {2, 3, true, 1},  {2, 8, true, 3},   {6, 12, true, 2}, {1, 6, true, 1},
                 {0, 3, false, 4}, {2, 3, false, 8}, {6, 5, false, 12}, {1, 2, false, 12}};
    for (const auto& m : moves) {
        desktop.keys = m.keys;
        Select(m.from);
        const QString key = lv->currentItem()->data(0, Qt::UserRole).toString();
        host.dirty = false;
        m.up ? ws->MoveUp() : ws->DownOne();
        EXPECT_EQ(Row(), m.to) << m.from;
        EXPECT_EQ(lv->currentItem()->data(0, Qt::UserRole).toString(), key);
        EXPECT_TRUE(host.dirty);
        ExpectInStep();
    }
    desktop.keys = 0;
    Select(1);
    host.dirty = false;
    ws->MoveUp();
    EXPECT_FALSE(host.dirty);
    lv->setCurrentItem(nullptr);
    ws->MoveUp();
    EXPECT_EQ(sui.ui.shown.back().prompt, QStringLiteral("No record selected."));
    EXPECT_EQ(sui.ui.shown.back().title, QStringLiteral("MoveUp"));
}

// Up 1 clicked again and again, quicker than the double-click time: each click moves the
// image one place, also a quick second one that comes as a double click while the first is
// still being handled.
TEST_F(Workspace, EachQuickClickOfUpMovesOnePlace)
{
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("q%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    Photos(names);
    Add(names);
    Select(12);
    QPushButton* up = ws->cmdListButtons[1];
    const int quick = std::max(1, QApplication::doubleClickInterval() / 2);
    for (int i = 0; i < 8; ++i)
        QTest::mouseClick(up, Qt::LeftButton, {}, up->rect().center(), i == 0 ? -1 : quick);
    EXPECT_EQ(Row(), 4);
    // The quick second click comes while the first is still being handled (a large photo is
    // loading): it waits in the queue, as Qt has it from the window system, a double click
    // and its release, and is taken when the first is done.
    struct PumpingUi : ScriptedUiServices {
        void DoEvents() override
        {
            ScriptedUiServices::DoEvents();
            QCoreApplication::processEvents();
        }
    } pumping;
    SetUi(&pumping);
    const QPointF at = up->rect().center();
    const QPointF global = up->mapToGlobal(at);
    QCoreApplication::postEvent(
        up, new QMouseEvent(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        up, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
    QTest::mouseClick(up, Qt::LeftButton, {}, up->rect().center());
    QCoreApplication::sendPostedEvents(up);
    SetUi(&sui.ui);
    EXPECT_EQ(Row(), 2);
    EXPECT_EQ(lv->currentItem()->text(1), QStringLiteral("q12.jpg"));
    // The preview follows the moved image, not the one that took its place.
    EXPECT_TRUE(editor.ImageIsLoaded(ProjectImageSettings(*host.project->clsImages()->Item(2))));
    ExpectInStep();
}

// A quick second click on a list button, as the window system delivers it (a double click
// and its release), comes while the first is still handled: while the delete lets pending
// messages run, while Del All's question waits for its answer, while Add Images adds. On
// Del and Del All it is dropped: one image goes, none for a Del All answered No, and the
// question is asked once; on Add Images the file dialog opens once. On Down it is taken
// after the first: two places.
TEST_F(Workspace, AQuickSecondClickOnDelDelAllOrAddIsDroppedOnDownTaken)
{
    struct PumpingUi : ScriptedUiServices {
        void DoEvents() override
        {
            ScriptedUiServices::DoEvents();
            QCoreApplication::processEvents();
        }
        // The question's own event loop: what the window system sent meanwhile is delivered.
        int32_t MsgBox(const QString& prompt, int32_t style, const QString& title, const QString& helpFile,
                       int32_t helpContext) override
        {
            QCoreApplication::processEvents();
            return ScriptedUiServices::MsgBox(prompt, style, title, helpFile, helpContext);
        }
    };
    const auto doubleClick = [](QPushButton* b) {
        const QPointF at = b->rect().center();
        const QPointF global = b->mapToGlobal(at);
        QCoreApplication::postEvent(b, new QMouseEvent(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton,
                                                       Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(
            b, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QCoreApplication::sendPostedEvents(b);
    };
    const QStringList names{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
    Photos(names);
    Add(names);
    PumpingUi pumping;
    SetUi(&pumping);
    const auto restore = qScopeGuard([this] { SetUi(&sui.ui); });

    // Del with Ctrl held: no question, one image gone.
    desktop.keys = 2;
    Select(3);
    doubleClick(ws->cmdListButtons[3]);
    desktop.keys = 0;
    EXPECT_EQ(Keys(), (QStringList{"a", "b", "d", "e"}));
    EXPECT_TRUE(pumping.shown.empty());
    ExpectInStep();

    // Del All answered No: nothing gone, and no second question that a Yes would answer.
    pumping.answers = {vbNo, vbYes};
    doubleClick(ws->cmdListButtons[4]);
    EXPECT_EQ(Keys().size(), 4);
    EXPECT_EQ(pumping.shown.size(), 1u);
    pumping.answers.clear();

    // Add Images: the dialog opens once.
    Photos({"f.jpg"});
    dlg->folder = dir.path() + QLatin1Char('/');
    dlg->names = QStringList{"f.jpg"};
    dlg->opened = 0;
    pumping.answers = {vbNo, vbNo};
    doubleClick(ws->cmdListButtons[0]);
    EXPECT_EQ(dlg->opened, 1);
    EXPECT_EQ(Keys(), (QStringList{"a", "b", "d", "e", "f"}));
    pumping.answers.clear();

    // Down 1: both clicks count.
    Select(1);
    doubleClick(ws->cmdListButtons[2]);
    EXPECT_EQ(Row(), 3);
    EXPECT_EQ(Keys(), (QStringList{"b", "d", "a", "e", "f"}));
    ExpectInStep();
}

// The panel follows the project: after the last image's "B & W" was ticked, a new empty
// project shows no tick, and the commands that need an image (Up, Down, Del, Del All and the
// navigation) are off while the list is empty, on again once it has an image.
TEST_F(Workspace, AnEmptyProjectShowsNoImagesSettingsNorItsCommands)
{
    Photos({"a.jpg", "b.jpg"});
    Add({"a.jpg", "b.jpg"});
    Select(2);
    QTest::mouseClick(ws->chkBlackAndWhite, Qt::LeftButton, {}, QPoint(6, ws->chkBlackAndWhite->height() / 2));
    ASSERT_TRUE(host.project->clsImages()->Item(2)->BlackAndWhite());
    const auto commandsOn = [this] {
        QStringList on;
        for (size_t i = 1; i < ws->cmdListButtons.size(); ++i)
            if (ws->cmdListButtons[i]->isEnabled())
                on << ws->cmdListButtons[i]->text();
        for (QToolButton* b : ws->cmdNav)
            if (b->isEnabled())
                on << b->toolTip();
        return on;
    };
    // New Project: the list is emptied and the window's commands refreshed for the open project.
    host.project = std::make_shared<clsProject>();
    ws->ClearImageList();
    ws->EnableImageControls(true);
    EXPECT_FALSE(ws->chkBlackAndWhite->isChecked());
    EXPECT_EQ(commandsOn(), QStringList{});
    EXPECT_TRUE(ws->cmdListButtons[0]->isEnabled());
    Add({"a.jpg"});
    EXPECT_EQ(commandsOn(), (QStringList{"Up 1", "Down 1", "Del", "Del All"}));
    sui.ui.answers.push_back(vbYes);
    QTest::mouseClick(ws->cmdListButtons[4], Qt::LeftButton);
    EXPECT_EQ(lv->topLevelItemCount(), 0);
    EXPECT_EQ(commandsOn(), QStringList{});
}

TEST_F(Workspace, DeletingSelectsTheNextRowAndMarksOutputs)
{
    Photos({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    Add({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    host.project->clsSlideShow()->setImageIsDirty(false);
    Select(2);
    sui.ui.answers.push_back(vbNo);
    ws->DeleteSelectedImage();
    EXPECT_EQ(Keys().size(), 5);
    sui.ui.answers.push_back(vbYes);
    ws->DeleteSelectedImage();
    EXPECT_EQ(Keys(), (QStringList{"a", "c", "d", "e"}));
    EXPECT_EQ(Row(), 2);
    EXPECT_TRUE(host.project->clsSlideShow()->ImageIsDirty());
    EXPECT_TRUE(host.project->clsCatalog()->ImageIsDirty());
    // Ctrl held: no question.
    desktop.keys = 2;
    const size_t asked = sui.ui.shown.size();
    Select(4);
    lv->setFocus();
    QTest::keyClick(lv, Qt::Key_Delete);
    EXPECT_EQ(sui.ui.shown.size(), asked);
    EXPECT_EQ(Keys(), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(Row(), 3);
    ExpectInStep();
    desktop.keys = 0;
    sui.ui.answers.push_back(vbNo);
    ws->DeleteAllImages();
    EXPECT_EQ(Keys().size(), 3);
    sui.ui.answers.push_back(vbYes);
    ws->DeleteAllImages();
    EXPECT_EQ(Keys().size(), 0);
    EXPECT_EQ(lv->topLevelItemCount(), 0);
    EXPECT_EQ(host.panels["ImageCount"], QStringLiteral("Images: 0  "));
    EXPECT_GE(host.undoResets, 1);
}

TEST_F(Workspace, MergeSortStatesUndoAndFailure)
{
    QMenu merge;
    QAction undo(nullptr);
    ws->setMergeMenu(&merge, &undo);
    Photos({"c.jpg", "a.jpg", "b.jpg"});
    Add({"c.jpg", "a.jpg", "b.jpg"});
    EXPECT_TRUE(merge.isEnabled());
    EXPECT_FALSE(undo.isEnabled());
    sui.ui.answers.push_back(vbYes);
    ws->mnuEditMergeOpts_Click(1);
    EXPECT_EQ(Keys(), (QStringList{"a", "b", "c"}));
    ExpectInStep();
    EXPECT_FALSE(merge.isEnabled());
    EXPECT_TRUE(undo.isEnabled());
    sui.ui.answers.push_back(vbYes);
    ws->mnuEditUndoMerge_Click();
    EXPECT_EQ(Keys(), (QStringList{"c", "a", "b"}));
    ExpectInStep();
    EXPECT_TRUE(merge.isEnabled());

    // Descending, then a move ends the undo.
    ws->mnuEditMergeDirection_Click(1);
    sui.ui.answers.push_back(vbYes);
    ws->mnuEditMergeOpts_Click(1);
    EXPECT_TRUE(sui.ui.shown.back().prompt.contains(QStringLiteral("descending order, based on the Filename.")));
    EXPECT_EQ(Keys(), (QStringList{"c", "b", "a"}));
    Select(2);
    ws->MoveUp();
    EXPECT_TRUE(merge.isEnabled());
    EXPECT_FALSE(undo.isEnabled());

    // A sort that fails leaves both entries and keeps the list in step.
    ws->MergeSortImages = [this](int16_t, bool) {
        host.project->clsImages()->Resequence(QStringLiteral("a"), true, false);
        host.project->clsImages()->Resequence(QStringLiteral("b"), false, false);
        host.project->clsImages()->Resequence(QStringLiteral("c"), false, true);
        return false;
    };
    sui.ui.answers.push_back(vbYes);
    ws->mnuEditMergeOpts_Click(2);
    EXPECT_TRUE(merge.isEnabled());
    EXPECT_FALSE(undo.isEnabled());
    ExpectInStep();
    // A missing source file stops the date sort.
    ws->MergeSortImages = nullptr;
    ws->MergeSortImages = [](int16_t, bool) { return false; };
    sui.ui.answers.push_back(vbNo);
    ws->mnuEditMergeOpts_Click(0);
    EXPECT_TRUE(merge.isEnabled());
}

TEST_F(Workspace, SettingsWriteTheImageAndFillingWritesNothing)
{
    Photos({"a.jpg", "b.jpg"});
    Add({"a.jpg", "b.jpg"});
    Select(1);
    host.dirty = false;
    const auto img = host.project->clsImages()->Item(QStringLiteral("a"));
    auto sizesDirty = [this] {
        int n = 0;
        for (const auto& s : *host.project->clsImageSizes())
            n += s->ImageIsDirty() ? 1 : 0;
        return n;
    };
    for (const auto& s : *host.project->clsImageSizes()) {
        s->setImageIsDirty(false);
        s->setImageSizeChange(false);
    }
    QTest::mouseClick(ws->chkMirrorHoriz, Qt::LeftButton);
    EXPECT_TRUE(img->MirrorHoriz());
    EXPECT_TRUE(host.dirty);
    EXPECT_EQ(sizesDirty(), host.project->clsImageSizes()->Count());
    ws->chkFlipVert->click();
    ws->chkNegative->click();
    ws->chkBlackAndWhite->click();
    ws->optRotate[3]->click();
    EXPECT_TRUE(img->FlipVert() && img->Negative() && img->BlackAndWhite());
    EXPECT_EQ(img->RotateSelAngle(), 3);
    EXPECT_TRUE(img->Rotate());
    ws->optRotate[0]->click();
    EXPECT_FALSE(img->Rotate());
    // After scrolling (the program's default), a slider's change is applied once it is made.
    ws->SetSliderMode(false);
    ws->sldBrightnessLevel->setValue(-20);
    EXPECT_EQ(img->BrightnessLevel(), -20);
    EXPECT_TRUE(img->Brightness());
    EXPECT_EQ(ws->lblBrightnessLevel->text(), QStringLiteral("-20"));
    ws->sldContrastLevel->setValue(20);
    EXPECT_EQ(ws->lblContrastLevel->text(), QStringLiteral(" 20"));
    ws->sldColorLevel[1]->setValue(5);
    EXPECT_TRUE(img->Color());
    ws->sldColorLevel[1]->setValue(0);
    EXPECT_FALSE(img->Color());
    ws->chkGamma->click();
    ws->sldGammaLevel->setValue(250);
    EXPECT_TRUE(img->Gamma());
    EXPECT_FLOAT_EQ(img->GammaLevel(), 2.5f);
    ws->chkSharpen->click();
    ws->sldSharpenLevel->setValue(4);
    EXPECT_TRUE(img->Sharpen());
    EXPECT_EQ(img->SharpenLevel(), 4);
    ws->chkCrop->click();
    EXPECT_TRUE(img->Crop());

    // Another image fills the panel and marks nothing.
    host.dirty = false;
    Select(2);
    EXPECT_FALSE(host.dirty);
    EXPECT_FALSE(ws->chkMirrorHoriz->isChecked());
    EXPECT_EQ(ws->sldBrightnessLevel->value(), 0);
    EXPECT_EQ(ws->lblGammaLevel->text(), QStringLiteral(" 100"));
    EXPECT_FALSE(host.project->clsImages()->Item(QStringLiteral("b"))->MirrorHoriz());
    Select(1);
    EXPECT_FALSE(host.dirty);
    EXPECT_TRUE(ws->chkMirrorHoriz->isChecked());
    EXPECT_EQ(ws->sldGammaLevel->value(), 250);
    EXPECT_TRUE(ws->optRotate[0]->isChecked());

    // Crop alignment: only the sizes that crop to an aspect ratio.
    for (const auto& s : *host.project->clsImageSizes()) {
        s->setImageIsDirty(false);
        s->setImageSizeChange(false);
    }
    host.project->clsImageSizes()->Item(4)->setCropToAspectRatio(true);
    host.project->clsImageSizes()->Item(1)->setCropToAspectRatio(false);
    ws->cmbCropAlignmentOpts->setCurrentIndex(2);
    ws->cmbCropAlignmentOpts_Click();
    EXPECT_EQ(img->CropAlignment(), 2);
    EXPECT_TRUE(host.dirty);
    EXPECT_TRUE(host.project->clsImageSizes()->Item(4)->ImageSizeChange());
    EXPECT_FALSE(host.project->clsImageSizes()->Item(1)->ImageIsDirty());

    // No selection: the question, nothing written.
    lv->setCurrentItem(nullptr);
    ws->chkNegative->click();
    EXPECT_EQ(sui.ui.shown.back().prompt, QStringLiteral("Please select an image in the list."));
}

TEST_F(Workspace, PreviewShowsThePictureOrItsWarningAndCopies)
{
    Photos({"a.jpg"});
    Add({"a.jpg", "gone.jpg"});
    Select(1);
    EXPECT_FALSE(view->Pic().Handle().isNull());
    EXPECT_FALSE(ws->lblWarningMsg->isVisible());
    EXPECT_TRUE(host.panels["ImageSize"].startsWith(QStringLiteral("Preview Size: ")));
    QGuiApplication::clipboard()->clear();
    ws->CopyPreview();
    EXPECT_FALSE(QGuiApplication::clipboard()->image().isNull());
    // A format that no library here decodes is added, and the preview says so.
    QFile pcx(dir.filePath(QStringLiteral("old.pcx")));
    ASSERT_TRUE(pcx.open(QIODevice::WriteOnly));
    pcx.write(QByteArray(128, '\x0a'));
    pcx.close();
    Add({"old.pcx"});
    Select(3);
    EXPECT_TRUE(ws->lblWarningMsg->isVisible());
    EXPECT_TRUE(ws->mePreviewError == peUnsupportedFormat || ws->mePreviewError == peUnknownFormat)
        << ws->lblWarningMsg->text().toStdString();
    EXPECT_EQ(host.project->clsImages()->Count(), 3);
    Select(2);
    EXPECT_TRUE(ws->lblWarningMsg->isVisible());
    EXPECT_TRUE(ws->lblWarningMsg->text().contains(QStringLiteral("File Not Found")));
    EXPECT_EQ(ws->mePreviewError, peFileNotFound);
    EXPECT_EQ(host.panels["ImageSize"], QString());
    Select(1);
    EXPECT_FALSE(ws->lblWarningMsg->isVisible());
}

namespace {
QByteArray PhotoBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A camera-sized photo of one colour, saved as a JPEG.
bool SaveCameraPhoto(const QString& path, const QColor& colour)
{
    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(colour);
    return photo.save(path, "JPG", 92);
}
} // namespace

// The zoom window opens on the photo's own pixels with the image's settings, not on the
// panel's picture, which is made at the panel's scale; its zoom text is the scale the photo
// is drawn at.
TEST_F(Workspace, TheZoomWindowShowsThePhotosOwnPixels)
{
    // A camera-sized photo with a square mark in its middle, 1200 of its pixels wide, whose
    // drawn width tells the zoom.
    const QColor mark(255, 0, 255);
    QImage photo(6000, 4000, QImage::Format_RGB32);
    photo.fill(QColor(30, 90, 160));
    QPainter(&photo).fillRect(QRect(2400, 1400, 1200, 1200), mark);
    ASSERT_TRUE(photo.save(dir.filePath("camera.jpg"), "JPG", 92));
    Add({"camera.jpg"});
    Select(1);
    ASSERT_LT(view->Pic().Width(), 6000) << "the panel holds it at its own scale";
    host.project->clsImages()->Item(1)->setRotate(true);
    host.project->clsImages()->Item(1)->setRotateSelAngle(1);
    QSize held;
    QString zoomText;
    double drawnPercent = 0;
    modaltest::OnNextModal("frmPreview", [&](QWidget* w) {
        auto* form = static_cast<frmPreview*>(w);
        held = QSize(form->viewer()->Pic().Width(), form->viewer()->Pic().Height());
        zoomText = form->panel(3)->text();
        drawnPercent = 100.0 * windowcheck::DrawnWidth(form->viewer(), mark) / 1200.0;
        form->close();
    });
    QTest::mouseClick(ws->imgTNZoom, Qt::LeftButton);
    EXPECT_EQ(held, QSize(4000, 6000)) << "turned a quarter, as the image's setting has it";
    ASSERT_TRUE(zoomText.startsWith(QStringLiteral("Zoom="))) << zoomText.toStdString();
    EXPECT_NEAR(zoomText.mid(5).remove(QLatin1Char('%')).trimmed().toDouble(), drawnPercent, 1.0)
        << zoomText.toStdString();
}

// Copy Image as Bitmap (the preview's right-click menu) copies the picture the zoom window
// shows: the photo at its own size with the image's settings, not the panel's reduced picture.
TEST_F(Workspace, CopyImageAsBitmapCopiesThePictureAtItsOwnSize)
{
    QImage photo(5120, 2880, QImage::Format_RGB32);
    photo.fill(QColor(30, 90, 160));
    QPainter(&photo).fillRect(0, 0, 400, 300, Qt::yellow); // a corner marked, to tell the turns apart
    ASSERT_TRUE(photo.save(dir.filePath("wide.jpg"), "JPG", 92));
    Add({"wide.jpg"});
    Select(1);
    ASSERT_LT(view->Pic().Width(), 5120) << "the panel holds it at its own scale";
    for (const bool turned : {false, true}) {
        host.project->clsImages()->Item(1)->setRotate(turned);
        host.project->clsImages()->Item(1)->setRotateSelAngle(1);
        QGuiApplication::clipboard()->clear();
        QAction* copy = ws->mnuHiddenCopy->actions().value(0);
        ASSERT_TRUE(copy && copy->text() == QStringLiteral("&Copy Image as Bitmap"));
        copy->trigger();
        const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(copied.size(), turned ? QSize(2880, 5120) : QSize(5120, 2880)) << turned;
        QImage zoomed;
        modaltest::OnNextModal("frmPreview", [&](QWidget* w) {
            zoomed = static_cast<frmPreview*>(w)->viewer()->Pic().Handle().convertToFormat(QImage::Format_RGB32);
            w->close();
        });
        QTest::mouseClick(ws->imgTNZoom, Qt::LeftButton);
        EXPECT_TRUE(copied == zoomed) << "the copy is not the zoom window's picture, turned " << turned;
    }
}

// The panel's picture is decoded at the panel's scale; a panel made larger (the window
// maximised) gets it again at its new scale once the resizing stops.
TEST_F(Workspace, APanelMadeLargerGetsItsPictureAtItsNewScale)
{
    ASSERT_TRUE(SaveCameraPhoto(dir.filePath("camera.jpg"), QColor(160, 90, 30)));
    Add({"camera.jpg"});
    Select(1);
    const int small = view->Pic().Width();
    ASSERT_LE(small, 5900 / 15);
    int32_t l = 0, t = 0, w = 900 * 15, h = 600 * 15;
    editor.SetPreviewArea(l, t, w, h);
    for (int waited = 0; view->Pic().Width() == small && waited < 5000; waited += 20)
        QTest::qWait(20);
    EXPECT_EQ(QSize(view->Pic().Width(), view->Pic().Height()), QSize(900, 600));
}

TEST_F(Workspace, AFileWhoseNameIsNotValidTextIsRefusedWhenAddedNamingIt)
{
    Photos({"good.jpg"});
    // A name in another character set than the system's: a listing shows it with a
    // stand-in for the byte it cannot read.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/caf\xe9.jpg";
    // (The folder's own clean-up cannot name it.)
    const auto remove = qScopeGuard([&] { std::remove(raw.constData()); });
    {
        const QByteArray photo = PhotoBytes(dir.filePath(QStringLiteral("good.jpg")));
        FILE* out = std::fopen(raw.constData(), "wb");
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::fwrite(photo.constData(), 1, size_t(photo.size()), out), size_t(photo.size()));
        std::fclose(out);
    }
    const QString listed = QFile::decodeName(QByteArray("caf\xe9.jpg"));
    Add({listed, "good.jpg"});
    EXPECT_EQ(Keys(), QStringList{"good"});
    EXPECT_TRUE(ExecLogText().contains(listed + QStringLiteral(" -- The file name is not valid UTF-8 text")))
        << ExecLogText().toStdString();
    ASSERT_FALSE(sui.ui.shown.empty());
    EXPECT_TRUE(sui.ui.shown.back().prompt.contains(QStringLiteral("Some image(s) could not be added.")));
}
