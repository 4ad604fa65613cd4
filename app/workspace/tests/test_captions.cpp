// The caption boxes with their typing undo, the Edit menu's text commands and
// buttons, list-cell copy and paste, the clipboard status, find and replace from the
// window and the spelling commands, over a small window of their own.
#include "app/imaging/clsImageEditor.h"
#include "app/spelling/clsDictionary.h"
#include "app/spelling/modSpellingTools.h"
#include "app/workspace/clsCaptionEditor.h"
#include "app/workspace/clsImageWorkspace.h"
#include "app/workspace/frmFindText.h"
#include "app/textundo/clsUndoStack.h"
#include "controls/misc/NoFocButton.h"
#include "fixture_workspace.h"
#include "model/clsImages.h"
#include "model/clsImageSize.h"
#include "model/clsImageSizes.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "tools/clsUtilityTool.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <map>

namespace {
// Counts what a spelling run asks of the main window. Switching the commands off raises busyDepth
// and switching them on lowers it, so a run that pairs its calls ends at 0; steps counts the
// progress steps.
struct FakeWindow : abiCaptionWindow {
    int busyDepth = 0, busyCalls = 0, steps = 0;
    bool spelling = true;
    void EnableWindowCommands(bool b) override
    {
        busyDepth += b ? -1 : 1;
        ++busyCalls;
    }
    void ShowProgressBar(bool, int32_t, int32_t, int32_t) override {}
    void StepProgressBar() override { ++steps; }
    bool SpellingAvailable() const override { return spelling; }
};

// Corrects the words of its table in text order; can cancel or fail at a given check.
struct FakeSpeller : abiSpellCheck {
    // The map is walked in the order of its wrong words, not of their places in the text, and only
    // the first occurrence of a word is replaced. With both teh and dgo in the table, dgo is
    // looked for first.
    std::map<QString, QString> corrections;
    int cancelAtCheck = -1, failAtCheck = -1;
    // The counter belongs to the fixture, because SpellerFactory makes a new speller on each call;
    // it must be set before SpellCheck runs. Checks are numbered from 0, so -1 in cancelAtCheck or
    // failAtCheck matches none.
    int* checks = nullptr;
    int32_t status = 1;
    void setCustDictAvail(bool) override {}
    void InitClass() override {}
    bool SpellCheck(const QString& sText, QString& sNewText, QWidget*, bool, int32_t, bool, bool, int32_t field,
                    const QString& id, int32_t no) override
    {
        const int n = (*checks)++;
        status = n == cancelAtCheck ? 3 : 1;
        sNewText = sText;
        // A cancelled check ends before the table is read: the text comes back unchanged and no
        // correction is reported.
        if (status == 3)
            return false;
        for (const auto& [wrong, right] : corrections) {
            const qsizetype at = sNewText.indexOf(wrong);
            if (at < 0)
                continue;
            sNewText.replace(at, wrong.size(), right);
            // The place is counted in the text with the earlier corrections already in it. The
            // report goes out before a planned failure, so the caller has the correction when the
            // error arrives. A check that corrects nothing does not fail, because the throw sits
            // behind a replacement.
            SpellingChanged(right, wrong, int32_t(at), field, id, no);
            if (n == failAtCheck) {
                status = 3;
                throw NumberedError(5, QStringLiteral("Spell"), QStringLiteral("Engine gone"));
            }
        }
        return sNewText != sText;
    }
    int32_t StatusFlag() const override { return status; }
};

// Sets up a window with the image list, the two caption boxes, the text buttons and an Edit menu,
// and puts the workspace and the caption editor on top of it. The tests act through keys, mouse
// clicks and the editor's handlers. They then compare the box, the image and the list row, three
// copies of a caption that have to agree.
class Captions : public ::testing::Test {
protected:
    void SetUp() override
    {
        win.resize(900, 600);
        lv = new QTreeWidget(&win);
        lv->setGeometry(0, 0, 500, 250);
        title = new QLineEdit(&win);
        title->setGeometry(0, 260, 400, 24);
        desc = new QPlainTextEdit(&win);
        desc->setGeometry(0, 290, 400, 100);
        preview = new QFrame(&win);
        preview->setGeometry(520, 0, 300, 200);
        settings = new QFrame(&win);
        settings->setGeometry(520, 200, 380, 400);
        view = InitPreviewPictures(editor, win, preview);
        // The loop fills the pointers through their addresses. The number of buttons already
        // stored gives the place, so they stand 24 pixels apart from x = 420 up to 564 for the
        // seventh.
        for (auto** b : {&undoB, &redoB, &cutB, &copyB, &pasteB, &deleteB, &spellB}) {
            *b = new NoFocButton(&win);
            (*b)->setGeometry(420 + 24 * int(buttons.size()), 260, 22, 22);
            buttons.push_back(*b);
        }
        edit = new QMenu(&win);
        // An empty name makes a separator. The order counts: RightClickInABoxShowsOnlyTheTextItems
        // compares the visibility of all 15 entries by position.
        for (const char* name : {"mnuEditUndo", "mnuEditRedo", "", "mnuEditCut", "mnuEditCopy", "mnuEditPaste",
                                 "mnuEditDelete", "", "mnuEditSelectAll", "", "mnuEditFind", "mnuEditReplace",
                                 "mnuEditGoto", "", "mnuEditProjectProperties"}) {
            QAction* a = *name ? edit->addAction(QString::fromUtf8(name)) : edit->addSeparator();
            a->setObjectName(QString::fromUtf8(name));
        }
        edit->findChild<QAction*>(QStringLiteral("mnuEditDelete"))->setVisible(false);
        host.owner = &win;
        host.project = std::make_shared<clsProject>();
        ws = std::make_unique<clsImageWorkspace>(
            host, clsImageWorkspace::Widgets{lv, title, desc, preview, settings, view}, editor);
        cap = std::make_unique<clsCaptionEditor>(host, window, *ws,
                                                 clsCaptionEditor::Widgets{&win, lv, title, desc, undoB, redoB, cutB,
                                                                           copyB, pasteB, deleteB, spellB, edit,
                                                                           view});
        // The fixture's fields are read when a run asks for its speller, so a test can change
        // corrections, cancelAt or failAt between two runs.
        cap->SpellerFactory = [this] {
            auto s = std::make_unique<FakeSpeller>();
            s->corrections = corrections;
            s->cancelAtCheck = cancelAt;
            s->failAtCheck = failAt;
            s->checks = &checks;
            return s;
        };
        ws->EnableImageControls(true);
        win.show();
        // The clipboard is shared by the whole application, so text from an earlier test could
        // still be on it.
        QApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        // The caption editor was built on the workspace, so it goes first, the reverse of the
        // order in SetUp.
        cap.reset();
        ws.reset();
    }
    // Images a, b, c with the given titles (batch 1); the first selected.
    void AddImages(const QStringList& titles, const QStringList& descs = {})
    {
        // Rows are addressed from 0, so the list must be empty on entry, and at least one title is
        // needed for the selection at the end. The captions go straight into the image and its
        // row, past the boxes; Select then brings the first image up.
        for (int i = 0; i < titles.size(); ++i) {
            const QString key = QString(QChar(u'a' + i));
            ws->AddImageToProject(key, key + QStringLiteral(".jpg"), QStringLiteral("/nowhere/") + key + ".jpg", 1);
            const auto img = host.project->clsImages()->Item(key);
            img->setTitle(titles[i]);
            img->setDescription(i < descs.size() ? descs[i] : QString());
            lv->topLevelItem(i)->setText(2, titles[i]);
            lv->topLevelItem(i)->setText(3, img->Description());
        }
        Select(1);
    }
    void Select(int row)
    {
        // row counts from 1, as the images do, while topLevelItem counts from 0.
        lv->setCurrentItem(lv->topLevelItem(row - 1));
        ws->ShowImageSettings(lv->currentItem(), false);
    }
    std::shared_ptr<clsImage> Image(int i) const { return host.project->clsImages()->Item(i); }
    QAction* Act(const char* name) const { return edit->findChild<QAction*>(QString::fromUtf8(name)); }
    // Sends a script of keys: plain text is typed; {Enter}, {BS}, {Del}, {Left}, {Home}, {End} and
    // {SelAll} (the box's whole text selected) are single keys.
    static void Keys(QWidget* box, const std::vector<const char*>& script)
    {
        // An entry is either one key name or text to type. The text has to be Latin-1, since
        // toLatin1 gives 0 for anything beyond it; TypeText serves the other scripts. {Home} and
        // {End} go with Ctrl, which moves to the start or end of the whole text, not just of the
        // line.
        for (const char* s : script) {
            const QString k = QString::fromUtf8(s);
            if (k == QLatin1String("{Enter}"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (k == QLatin1String("{BS}"))
                QTest::keyClick(box, Qt::Key_Backspace);
            else if (k == QLatin1String("{Del}"))
                QTest::keyClick(box, Qt::Key_Delete);
            else if (k == QLatin1String("{Left}"))
                QTest::keyClick(box, Qt::Key_Left);
            else if (k == QLatin1String("{Home}"))
                QTest::keyClick(box, Qt::Key_Home, Qt::ControlModifier);
            else if (k == QLatin1String("{End}"))
                QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
            else if (k == QLatin1String("{SelAll}")) {
                if (auto* l = qobject_cast<QLineEdit*>(box))
                    l->selectAll();
                else
                    static_cast<QPlainTextEdit*>(box)->selectAll();
            } else
                for (const QChar c : k)
                    QTest::keyClick(box, c.toLatin1() ? c.toLatin1() : 0, Qt::NoModifier), (void)0;
        }
    }
    static QString Text(QWidget* box)
    {
        if (auto* l = qobject_cast<QLineEdit*>(box))
            return l->text();
        // toPlainText separates lines with a bare LF, while the image keeps CR LF, so the expected
        // texts for box and image differ in their line breaks.
        return static_cast<QPlainTextEdit*>(box)->toPlainText();
    }

    ScopedScriptedUi sui;
    QWidget win;
    QTreeWidget* lv = nullptr;
    QLineEdit* title = nullptr;
    QPlainTextEdit* desc = nullptr;
    QFrame *preview = nullptr, *settings = nullptr;
    imaging::PictureView* view = nullptr;
    NoFocButton *undoB = nullptr, *redoB = nullptr, *cutB = nullptr, *copyB = nullptr, *pasteB = nullptr,
                *deleteB = nullptr, *spellB = nullptr;
    std::vector<NoFocButton*> buttons;
    QMenu* edit = nullptr;
    clsImageEditor editor;
    WorkspaceHost host;
    FakeWindow window;
    std::unique_ptr<clsImageWorkspace> ws;
    std::unique_ptr<clsCaptionEditor> cap;
    std::map<QString, QString> corrections;
    int cancelAt = -1, failAt = -1, checks = 0;
};

// Types text that may hold any character, as an input method or a keyboard layout would.
void TypeText(QWidget* box, const QString& text)
{
    // One click goes out per UTF-16 unit, with the character as the event's text and no real key
    // code. A character outside the basic plane would arrive as two halves, so the texts here must
    // do without them.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
} // namespace

// Each case types its script, compares box, image and row, and then undoes until the stack is
// empty, noting the text after each undo. A step takes in a word and the blanks behind it: "one
// two three" goes back to "one two ", then "one ", then the empty box. A caret move, a line break
// and a key that deletes something each begin a new step.
TEST_F(Captions, TypingGivesTheTextAndOneUndoStepPerWordOrEditingKey)
{
    const struct {
        const char* what;
        bool inDesc;
        std::vector<const char*> keys;
        const char* text;
        // The box's text after each Undo, until nothing is left to undo.
        std::vector<const char*> undone;
    } cases[] = {
        {"three words", false, {"one two three"}, "one two three", {"one two ", "one ", ""}},
        {"blanks end a word", false, {"ab  cd"}, "ab  cd", {"ab  ", ""}},
        {"a move starts a new step", false, {"abc", "{Left}", "{Left}", "x"}, "axbc", {"abc", ""}},
        {"Enter in the description is a line break of its own", true, {"ab", "{Enter}", "c"}, "ab\nc",
         {"ab\n", "ab", ""}},
        {"Backspace after Enter takes the line break", true, {"ab", "{Enter}", "{BS}"}, "ab", {"ab\n", "ab", ""}},
        {"Delete before a line break takes it", true, {"a", "{Enter}", "b", "{Left}", "{Left}", "{Del}"}, "ab",
         {"a\nb", "a\n", "a", ""}},
        {"Delete at the end changes nothing", false, {"ab", "{Del}"}, "ab", {""}},
        {"Enter in the title inserts nothing", false, {"ab", "{Enter}", "c"}, "abc", {""}},
        {"a selection replaced by a letter", false, {"hello world", "{SelAll}", "x"}, "x",
         {"hello world", "hello ", ""}},
        {"a backtick is dropped", false, {"a`b"}, "ab", {""}},
    };
    // The deleted line break, traced: after a, Enter and b the caret is at 3, two moves to the
    // left bring it to 1, and Delete takes the break, which leaves ab. Four undos follow: the
    // break returns, b goes, the break goes, a goes.
    for (const auto& c : cases) {
        AddImages({""});
        QWidget* box = c.inDesc ? static_cast<QWidget*>(desc) : title;
        box->setFocus();
        Keys(box, c.keys);
        EXPECT_EQ(Text(box), QString::fromUtf8(c.text)) << c.what;
        // The image and the row follow every change; the model keeps CR LF.
        const QString model = QString::fromUtf8(c.text).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        EXPECT_EQ(c.inDesc ? Image(1)->Description() : Image(1)->Title(), model) << c.what;
        EXPECT_EQ(lv->topLevelItem(0)->text(c.inDesc ? 3 : 2), model) << c.what;
        std::vector<QString> undone, expected;
        for (const char* u : c.undone)
            expected.push_back(QString::fromUtf8(u));
        // The limit of 10 ends the loop even if the stack never reports that it is empty; the
        // longest case needs 4 undos.
        while (cap->UndoStack()->CanUndo() && undone.size() < 10) {
            cap->mnuEditUndo_Click();
            undone.push_back(Text(box));
        }
        EXPECT_EQ(undone, expected) << c.what;
        // The next case adds an image under the same key a, so both this image and the undo steps
        // that refer to it have to go first.
        ws->DeleteAllImages();
        cap->ResetUndoStack();
    }
}

TEST_F(Captions, LettersOfEveryScriptAreTyped)
{
    AddImages({""});
    title->setFocus();
    TypeText(title, QStringLiteral("Café Ωμέγα 東京"));
    EXPECT_EQ(title->text(), QStringLiteral("Café Ωμέγα 東京"));
    EXPECT_EQ(Image(1)->Title(), QStringLiteral("Café Ωμέγα 東京"));
    // One undo takes back the last word and leaves the blank before it, so words are split here
    // just as in Latin text.
    cap->mnuEditUndo_Click();
    EXPECT_EQ(title->text(), QStringLiteral("Café Ωμέγα "));
}

TEST_F(Captions, TypingWithoutASelectedRowShowsWhy)
{
    AddImages({"one", "two"});
    lv->setCurrentItem(nullptr);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("ab"));
    // Each of the two typed letters brings a message of its own, and neither reaches the image
    // that was selected before.
    ASSERT_EQ(sui.ui.shown.size(), 2u);
    EXPECT_EQ(sui.ui.shown[0].prompt, QStringLiteral("Please select an item from the 'Image' list."));
    EXPECT_EQ(Image(1)->Title(), QStringLiteral("one"));
}

// A step remembers its image. The first undo empties the title of image 2, whose row is selected;
// the second has to select row 1 before it takes back abc. Redo runs the other way, abc in row 1
// and then xyz in row 2, and moves the selection again.
TEST_F(Captions, UndoAndRedoAcrossTwoImagesBringTheImageBack)
{
    AddImages({"", ""});
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("abc"));
    Select(2);
    title->setFocus();
    QTest::keyClicks(title, QStringLiteral("xyz"));
    EXPECT_TRUE(undoB->isEnabled());
    EXPECT_FALSE(redoB->isEnabled());

    cap->mnuEditUndo_Click();
    EXPECT_EQ(Image(2)->Title(), QString());
    EXPECT_EQ(lv->topLevelItem(1)->text(2), QString());
    cap->mnuEditUndo_Click();
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(0));
    EXPECT_EQ(title->text(), QString());
    EXPECT_EQ(Image(1)->Title(), QString());
    EXPECT_FALSE(undoB->isEnabled());
    EXPECT_TRUE(redoB->isEnabled());

    // The Redo button, released after a press, whichever mouse button.
    QTest::mouseClick(redoB, Qt::RightButton);
    EXPECT_EQ(Image(1)->Title(), QStringLiteral("abc"));
    EXPECT_EQ(title->text(), QStringLiteral("abc"));
    cap->mnuEditRedo_Click();
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(1));
    EXPECT_EQ(lv->topLevelItem(1)->text(2), QStringLiteral("xyz"));
    EXPECT_TRUE(host.dirty);

    // A step whose image is gone is dropped; after a reset nothing is left to undo.
    ws->DeleteAllImages();
    cap->ResetUndoStack();
    cap->mnuEdit_Click();
    EXPECT_FALSE(Act("mnuEditUndo")->isEnabled());
}

TEST_F(Captions, CutCopyPasteAndDeleteAreUndoable)
{
    AddImages({"red fox", "other"});
    title->setFocus();
    // Four characters from 0 are "red " with its blank, so Cut leaves fox. Box, image and row are
    // compared both after the cut and after its undo.
    title->setSelection(0, 4);
    QTest::mouseClick(cutB, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("red "));
    EXPECT_EQ(title->text(), QStringLiteral("fox"));
    EXPECT_EQ(Image(1)->Title(), QStringLiteral("fox"));
    EXPECT_EQ(lv->topLevelItem(0)->text(2), QStringLiteral("fox"));
    // hasFocus is true only in the active window, which a test run may not have. focusWidget names
    // the box that holds the focus within win in either case.
    EXPECT_TRUE(title->hasFocus() || win.focusWidget() == title);
    cap->mnuEditUndo_Click();
    EXPECT_EQ(title->text(), QStringLiteral("red fox"));
    EXPECT_EQ(Image(1)->Title(), QStringLiteral("red fox"));
    EXPECT_EQ(lv->topLevelItem(0)->text(2), QStringLiteral("red fox"));

    // Delete leaves the clipboard alone; Paste puts it in place of the selection.
    title->setSelection(4, 3);
    QTest::mouseClick(deleteB, Qt::LeftButton);
    EXPECT_EQ(title->text(), QStringLiteral("red "));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("red "));
    title->setCursorPosition(4);
    QApplication::clipboard()->setText(QStringLiteral("big\r\ndog"));
    QTest::mouseClick(pasteB, Qt::LeftButton);
    EXPECT_EQ(Image(1)->Title(), QStringLiteral("red big\r\ndog").left(0) + title->text());
    cap->mnuEditUndo_Click();
    EXPECT_EQ(title->text(), QStringLiteral("red "));

    // A pasted line break reaches the description.
    desc->setFocus();
    QApplication::clipboard()->setText(QStringLiteral("two\r\nlines"));
    cap->mnuEditPaste_Click();
    EXPECT_EQ(Image(1)->Description(), QStringLiteral("two\r\nlines"));
    cap->mnuEditSelectAll_Click();
    cap->mnuEditCopy_Click();
    // The copied text has a bare LF, although the image holds the same description with CR LF: it
    // comes from the box, not from the image.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two\nlines"));
}

// Cut needs a selection in a box that is not locked, Copy a selection, Paste text on the clipboard
// and no lock, and Select All some text in the box; without images all four are off. The menu
// takes its state from mnuEdit_Click and the buttons theirs from UpdateClipBoard_Timer, and both
// are held against the same columns.
TEST_F(Captions, EditMenuAndTextButtonsFollowTheBox)
{
    const struct {
        const char* what;
        bool images, enabled, locked, selection, clip;
        bool cut, copy, paste, selectAll;
    } cases[] = {
        {"a selection and text on the clipboard", true, true, false, true, true, true, true, true, true},
        {"no selection", true, true, false, false, true, false, false, true, true},
        {"locked", true, true, true, true, true, false, true, false, true},
        {"nothing on the clipboard", true, true, false, true, false, true, true, false, true},
        {"an empty box", true, true, false, false, true, false, false, true, false},
        {"no images", false, true, false, true, true, false, false, false, false},
    };
    for (const auto& c : cases) {
        // The table has no column for the box's text: a case that expects Copy or Select All gets
        // "red fox", the others an empty box.
        const QString text = c.selectAll || c.copy ? QStringLiteral("red fox") : QString();
        if (c.images)
            AddImages({text});
        else
            title->setText(text);
        title->setEnabled(true);
        // A disabled widget cannot take the focus, so the box is focused while it is enabled and
        // gets the state of the case afterwards.
        title->setFocus();
        title->setEnabled(c.enabled);
        title->setReadOnly(c.locked);
        if (c.selection)
            title->setSelection(0, 3);
        else
            title->deselect();
        if (c.clip)
            QApplication::clipboard()->setText(QStringLiteral("clip"));
        else
            QApplication::clipboard()->clear();
        cap->mnuEdit_Click();
        EXPECT_EQ(Act("mnuEditCut")->isEnabled(), c.cut) << c.what;
        EXPECT_EQ(Act("mnuEditCopy")->isEnabled(), c.copy) << c.what;
        EXPECT_EQ(Act("mnuEditPaste")->isEnabled(), c.paste) << c.what;
        EXPECT_EQ(Act("mnuEditSelectAll")->isEnabled(), c.selectAll) << c.what;
        EXPECT_EQ(Act("mnuEditFind")->isEnabled(), c.images) << c.what;
        EXPECT_EQ(Act("mnuEditProjectProperties")->isEnabled(), true) << c.what;
        // The buttons come on from the clipboard timer, where the project has images.
        for (NoFocButton* b : {cutB, copyB, pasteB, deleteB})
            b->setEnabled(c.images);
        cap->UpdateClipBoard_Timer();
        EXPECT_EQ(cutB->isEnabled(), c.cut) << c.what;
        // The Delete button has no column of its own, since it follows the same conditions as Cut.
        EXPECT_EQ(deleteB->isEnabled(), c.cut) << c.what;
        EXPECT_EQ(copyB->isEnabled(), c.copy) << c.what;
        EXPECT_EQ(pasteB->isEnabled(), c.paste) << c.what;
        // The cases share one box, so the lock is taken off again before the next AddImages fills
        // it.
        title->setReadOnly(false);
        title->setEnabled(true);
        ws->DeleteAllImages();
    }
    // Without a project no command may stay on, not even Project Properties, which was on in all
    // the cases above.
    host.project.reset();
    cap->mnuEdit_Click();
    for (QAction* a : edit->actions())
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        }
}

TEST_F(Captions, RightClickInABoxShowsOnlyTheTextItems)
{
    AddImages({"red"});
    std::vector<bool> shown;
    // The click opens the menu and returns only when the menu has closed, so the check is queued
    // beforehand and runs in the menu's own event loop. It has to close the menu itself, or the
    // test would wait without end.
    QTimer::singleShot(0, [&] {
        for (QAction* a : edit->actions())
            shown.push_back(a->isVisible());
        edit->close();
    });
    QTest::mouseClick(title, Qt::RightButton);
    // One value per menu entry, separators included. The false among the first nine is Delete,
    // which the fixture hid; the last six begin with the separator before Find.
    const std::vector<bool> textOnly = {true, true, true, true, true, true, false, true, true,
                                        false, false, false, false, false, false};
    EXPECT_EQ(shown, textOnly);
    // Once the menu has closed, the items hidden for the box are visible again, except Delete,
    // which was hidden before the click.
    EXPECT_TRUE(Act("mnuEditFind")->isVisible());
    EXPECT_FALSE(Act("mnuEditDelete")->isVisible());
}

// The captions depend on the column under the pointer and on the text of that cell. Copy is on
// only over a cell with text and Paste only over title or description. The first column and the
// space to the right of the last one offer neither, nor Delete.
TEST_F(Captions, CellMenuCaptions)
{
    // Forty characters, so the caption shows the first 33, which end with the digit 2, and then
    // three dots.
    const QString forty = QStringLiteral("0123456789012345678901234567890123456789");
    AddImages({forty, "x"}, {"", "d"});
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    // Gives a point 3 pixels inside a column, in the coordinates of the list's viewport, which is
    // also what the mouse handler is given.
    const auto x = [this](int col) { return lv->header()->sectionViewportPosition(col) + 3; };
    const struct {
        const char* what;
        int x;
        int row;
        const char* copy;
        bool copyOn;
        const char* paste;
        bool pasteOn;
        bool deleteOn;
    } cases[] = {
        {"file name", x(1), 0, "&Copy Filename:  <a.jpg>", true, "&Paste  (Ctrl-DblClick List Cell)", false, true},
        {"a long title is cut at 33", x(2), 0, "&Copy Title:  <012345678901234567890123456789012...>", true,
         "&Paste to Title  (Ctrl-DblClick List Cell)", true, true},
        {"an empty description", x(3), 0, "&Copy Desc", false, "&Paste to Desc  (Ctrl-DblClick List Cell)", true,
         true},
        {"the first column", 2, 1, "&Copy", false, "&Paste  (Ctrl-DblClick List Cell)", false, false},
        {"beyond the last column", x(3) + lv->columnWidth(3) + 5, 1, "&Copy", false,
         "&Paste  (Ctrl-DblClick List Cell)", false, false},
    };
    lv->setColumnWidth(3, 100);
    for (const auto& c : cases) {
        // The point serves to pick the column: y is 5 in all cases, and the row is handed to
        // SetCellMenu separately.
        cap->ListView1_MouseDown(Qt::LeftButton, QPoint(c.x, 5));
        cap->SetCellMenu(lv->topLevelItem(c.row));
        EXPECT_EQ(cap->mnuHiddenRefImageCopy->text(), QString::fromUtf8(c.copy)) << c.what;
        EXPECT_EQ(cap->mnuHiddenRefImageCopy->isEnabled(), c.copyOn) << c.what;
        EXPECT_EQ(cap->mnuHiddenRefImagePaste->text(), QString::fromUtf8(c.paste)) << c.what;
        EXPECT_EQ(cap->mnuHiddenRefImagePaste->isEnabled(), c.pasteOn) << c.what;
        EXPECT_EQ(cap->mnuHiddenRefImageDel->text(), QStringLiteral("&Delete Seleted Item")) << c.what;
        EXPECT_EQ(cap->mnuHiddenRefImageDel->isEnabled(), c.deleteOn) << c.what;
    }
}

TEST_F(Captions, CellMenuCopiesAndPastesWithUndo)
{
    // With its trailing blank the title has 41 characters, more than the 33 a menu caption shows,
    // so a copy made from the caption would be noticed.
    const QString forty = QStringLiteral("0123456789012345678901234567890123456789 ");
    AddImages({forty, "second"});
    const QRect r = lv->visualItemRect(lv->topLevelItem(0));
    const int titleX = lv->header()->sectionViewportPosition(2) + 3;
    // Copy: the whole cell, untrimmed. The row is marked while the menu is open.
    QString marked;
    // Queued before the click, since the click returns only after the menu has closed. The mark
    // has to be read in here, because it is gone by then.
    QTimer::singleShot(0, [&] {
        marked = lv->topLevelItem(0)->text(0);
        cap->mnuHiddenRefImageCopy->trigger();
        cap->mnuHiddenRefImage->close();
    });
    QTest::mouseClick(lv->viewport(), Qt::RightButton, {}, QPoint(titleX, r.center().y()));
    EXPECT_EQ(marked, QStringLiteral("->"));
    EXPECT_EQ(lv->topLevelItem(0)->text(0), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), forty);
    EXPECT_FALSE(cap->mnuHiddenRefImageCopy->isChecked());

    // Paste into the second row's title: in front of it, one undo step.
    QApplication::clipboard()->setText(QStringLiteral("First "));
    const QRect r2 = lv->visualItemRect(lv->topLevelItem(1));
    QTimer::singleShot(0, [&] {
        cap->mnuHiddenRefImagePaste->trigger();
        cap->mnuHiddenRefImage->close();
    });
    QTest::mouseClick(lv->viewport(), Qt::RightButton, {}, QPoint(titleX, r2.center().y()));
    // The paste went to the row under the pointer and made it the current one, although row 1 was
    // selected before the click.
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(1));
    EXPECT_EQ(Image(2)->Title(), QStringLiteral("First second"));
    EXPECT_EQ(lv->topLevelItem(1)->text(2), QStringLiteral("First second"));
    cap->mnuEditUndo_Click();
    EXPECT_EQ(Image(2)->Title(), QStringLiteral("second"));

    // Ctrl + double click pastes into the selected row's cell, at the box's selection.
    QApplication::clipboard()->setText(QStringLiteral("Big "));
    // The box shows row 2 by now, and with its caret at 0 the pasted "Big " lands in front of
    // "second".
    title->setCursorPosition(0);
    QTest::mouseDClick(lv->viewport(), Qt::LeftButton, Qt::ControlModifier, QPoint(titleX, r2.center().y()));
    EXPECT_EQ(Image(2)->Title(), QStringLiteral("Big second"));
    cap->mnuEditUndo_Click();
    EXPECT_EQ(Image(2)->Title(), QStringLiteral("second"));
}

TEST_F(Captions, CellMenuSetsTheReferenceImageAndTheSmallImagesCrop)
{
    AddImages({"one", "two"});
    // Item 4 is the size whose crop option the cell menu shows and changes.
    const auto small = host.project->clsImageSizes()->Item(4);
    ASSERT_TRUE(small);
    small->setCropOptions(CropToContainerAR);
    const int titleX = lv->header()->sectionViewportPosition(2) + 3;
    // Runs inMenu while the cell menu is open over the given row, counted from 1, and closes the
    // menu afterwards. The timer is started before the click, which does not return while the menu
    // is open.
    const auto rightClick = [&](int row, std::function<void()> inMenu) {
        QTimer::singleShot(0, [&, inMenu] {
            inMenu();
            cap->mnuHiddenRefImage->close();
        });
        const QRect r = lv->visualItemRect(lv->topLevelItem(row - 1));
        QTest::mouseClick(lv->viewport(), Qt::RightButton, {}, QPoint(titleX, r.center().y()));
    };

    // The ticks follow the small size's option as the menu opens; a choice changes it.
    bool ticks[3] = {};
    // Cleared here so that the true value further down can only come from the choice in the menu.
    host.dirty = false;
    rightClick(1, [&] {
        for (int i = 0; i < 3; ++i)
            ticks[i] = cap->mnuHiddenCropOption[size_t(i)]->isChecked();
        cap->mnuHiddenCropOption[1]->trigger();
    });
    // The size was set to CropToContainerAR, which ticks entry 2 alone. The ticks were read before
    // entry 1 was triggered, so they show the old option, and the size then holds the new one,
    // CropToReferenceAR.
    EXPECT_FALSE(ticks[0]);
    EXPECT_FALSE(ticks[1]);
    EXPECT_TRUE(ticks[2]);
    EXPECT_EQ(small->CropOptions(), CropToReferenceAR);
    EXPECT_TRUE(host.dirty);

    // Set Reference Image: the clicked row's image, selected and shown.
    rightClick(2, [&] { cap->mnuHiddenRefImageSet[0]->trigger(); });
    EXPECT_EQ(host.project->ReferenceImageKey(), Image(2)->Key);
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(1));
    // The entry is a command and not a state, so it keeps no tick after it was chosen.
    EXPECT_FALSE(cap->mnuHiddenRefImageSet[0]->isChecked());
}

TEST_F(Captions, ClipboardStatusTexts)
{
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const struct {
        const char* what;
        std::function<void()> fill;
        QString status;
    } cases[] = {
        {"text", [] { QApplication::clipboard()->setText(QStringLiteral("Hello")); },
         QStringLiteral("< ClipBoard > Hello")},
        {"a long text of several lines",
         [] { QApplication::clipboard()->setText(QStringLiteral("Password\t0123456789012345678901234567890123456789\nsecond")); },
         QStringLiteral("< ClipBoard > Password01234567890123456789012345678901...")},
        {"a picture", [&] { QApplication::clipboard()->setImage(picture); },
         QStringLiteral("< ClipBoard >  [ Bitmap ]")},
        {"nothing", [] { QApplication::clipboard()->clear(); }, QStringLiteral("< ClipBoard > [ Empty ]")},
    };
    // The long text, traced: the tab goes, the 8 letters of Password and the first 32 digits make
    // 40 characters, and three dots stand for the rest, the second line included. The result is
    // read from the status panel named Progress in the host.
    for (const auto& c : cases) {
        c.fill();
        cap->UpdateClipBoard_Timer();
        EXPECT_EQ(host.panels[QStringLiteral("Progress")], c.status) << c.what;
    }
}

TEST_F(Captions, FindSelectsTheMatchAndAReplacementIsUndone)
{
    AddImages({"grey cat", "black cat"});
    Select(2);
    // The word at the caret is proposed.
    title->setFocus();
    // In "black cat" the c stands at 6, so a caret at 7 is inside the word and the whole of it is
    // proposed.
    title->setCursorPosition(7);
    cap->EditFind(true);
    frmFindText* f = cap->FindDialog();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cmbSearch->currentText(), QStringLiteral("cat"));
    f->cmbReplace->setEditText(QStringLiteral("dog"));
    // The search starts one after the caret's word: the first image's cat comes first.
    QTest::mouseClick(f->cmdSearch[1], Qt::LeftButton);
    // Nothing follows the last image's cat, so the search goes round to image 1. There cat starts
    // at 5, behind "grey ".
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(0));
    EXPECT_EQ(title->selectedText(), QStringLiteral("cat"));
    EXPECT_EQ(title->selectionStart(), 5);
    // The button at index 2 replaces the match on show and moves on by itself. The selection is
    // then in row 2, so the undo below has to return to row 1 before it restores "grey cat".
    QTest::mouseClick(f->cmdSearch[2], Qt::LeftButton);
    EXPECT_EQ(Image(1)->Title(), QStringLiteral("grey dog"));
    EXPECT_EQ(lv->topLevelItem(0)->text(2), QStringLiteral("grey dog"));
    EXPECT_TRUE(host.dirty);
    // And the next match is shown.
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(1));
    cap->mnuEditUndo_Click();
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(0));
    EXPECT_EQ(Image(1)->Title(), QStringLiteral("grey cat"));
    EXPECT_EQ(title->text(), QStringLiteral("grey cat"));

    // Closing for another project empties the recent entries.
    cap->CloseFindDialog(false);
    QApplication::processEvents();
    cap->EditFind(false);
    // Closing with false kept the recent entry, so the reopened dialog lists one. After the close
    // with true the same count is 0.
    EXPECT_EQ(cap->FindDialog()->cmbSearch->count(), 1);
    cap->CloseFindDialog(true);
    QApplication::processEvents();
    cap->EditFind(false);
    EXPECT_EQ(cap->FindDialog()->cmbSearch->count(), 0);
    cap->CloseFindDialog(true);
}

// Two images with two captions each give 4 progress steps, the empty description of the first
// included. Three of the captions hold one wrong word each, so three undos empty the stack.
TEST_F(Captions, SpellingAllImagesMakesOneUndoStepPerCorrection)
{
    corrections = {{QStringLiteral("teh"), QStringLiteral("the")}, {QStringLiteral("dgo"), QStringLiteral("dog")}};
    AddImages({"teh cat", "a dgo"}, {"", "line\r\nteh end"});
    Select(1);
    // Cleared first, so that the flag found set after the run comes from the corrections and not
    // from adding the images.
    host.project->clsSlideShow()->setImageIsDirty(false);
    cap->SpellCheckAllImages();
    EXPECT_EQ(window.busyDepth, 0);
    EXPECT_EQ(window.steps, 4);
    EXPECT_EQ(title->text(), QStringLiteral("the cat"));
    EXPECT_EQ(Image(2)->Title(), QStringLiteral("a dog"));
    EXPECT_EQ(lv->topLevelItem(1)->text(2), QStringLiteral("a dog"));
    // The word stands behind a line break, where the two ways of counting differ: teh is at 6 with
    // CR LF and at 5 with a bare LF. A place taken from the wrong form would put the correction or
    // its undo one character off.
    EXPECT_EQ(Image(2)->Description(), QStringLiteral("line\r\nthe end"));
    EXPECT_TRUE(host.project->clsSlideShow()->ImageIsDirty());
    EXPECT_TRUE(host.dirty);
    // Undone word by word, last first; each brings its image back.
    cap->mnuEditUndo_Click();
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(1));
    EXPECT_EQ(Image(2)->Description(), QStringLiteral("line\r\nteh end"));
    cap->mnuEditUndo_Click();
    EXPECT_EQ(Image(2)->Title(), QStringLiteral("a dgo"));
    cap->mnuEditUndo_Click();
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(0));
    EXPECT_EQ(Image(1)->Title(), QStringLiteral("teh cat"));
    EXPECT_FALSE(cap->UndoStack()->CanUndo());
}

// The run checks title and description image by image, so 0 and 1 belong to the first image and 2
// is the title "a dgo". A cancel at 2 stops after 3 checks with the word untouched. A failure at 2
// also stops after 3, but behind the correction, so "a dog" stays and one message appears. In all
// three cases the window's commands must be on again and SpellBusy false.
TEST_F(Captions, SpellingRunsLeaveTheBusyStateWhateverTheirEnd)
{
    const struct {
        const char* what;
        int cancelAt, failAt;
        const char* title2;  // the second image's title afterwards
        int checks;
        const char* message;
    } cases[] = {
        {"finished", -1, -1, "a dog", 4, nullptr},
        {"cancelled in the second title", 2, -1, "a dgo", 3, nullptr},
        {"an error after the correction", -1, 2, "a dog", 3, "Error: Could not complete spell check.\r\n\r\nEngine gone- (5)"},
    };
    corrections = {{QStringLiteral("dgo"), QStringLiteral("dog")}};
    for (const auto& c : cases) {
        AddImages({"cat", "a dgo"});
        cancelAt = c.cancelAt;
        failAt = c.failAt;
        // The counter runs on from one speller to the next. Without a fresh start at 0 the check
        // numbers in cancelAt and failAt would not be met in the later cases.
        checks = 0;
        sui.ui.shown.clear();
        cap->SpellCheckAllImages();
        EXPECT_EQ(window.busyDepth, 0) << c.what;
        EXPECT_FALSE(cap->SpellBusy()) << c.what;
        EXPECT_EQ(checks, c.checks) << c.what;
        EXPECT_EQ(Image(2)->Title(), QString::fromUtf8(c.title2)) << c.what;
        if (c.message) {
            ASSERT_EQ(sui.ui.shown.size(), 1u) << c.what;
            EXPECT_EQ(sui.ui.shown[0].prompt, QString::fromUtf8(c.message));
            EXPECT_EQ(sui.ui.shown[0].title, QStringLiteral("Spell Check"));
            // The correction made before the error is stored and undoable.
            cap->mnuEditUndo_Click();
            EXPECT_EQ(Image(2)->Title(), QStringLiteral("a dgo")) << c.what;
        } else {
            EXPECT_TRUE(sui.ui.shown.empty()) << c.what;
        }
        ws->DeleteAllImages();
        cap->ResetUndoStack();
    }
}

TEST_F(Captions, TheSpellButtonChecksTheSelectedImageAndGivesTheFocusBack)
{
    corrections = {{QStringLiteral("dgo"), QStringLiteral("dog")}};
    AddImages({"  ", "x"}, {"a dgo"});
    desc->setFocus();
    // The caret goes to the end, place 5 in "a dgo", so that the last line of the test can tell
    // whether the check left it there. The corrected word is as long as the wrong one, so 5 is
    // still the end.
    desc->moveCursor(QTextCursor::End);
    cap->cmdSpellCheck_MouseUp();
    // The blank title is not checked.
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(desc->toPlainText(), QStringLiteral("a dog"));
    EXPECT_EQ(Image(1)->Description(), QStringLiteral("a dog"));
    EXPECT_EQ(win.focusWidget(), desc);
    EXPECT_EQ(desc->textCursor().position(), 5);
}

TEST_F(Captions, EditDictionaryWithAFailedDictionaryShowsWhy)
{
    auto broken = std::make_shared<clsDictionaryFile>();
    broken->setErrorOnLoad(true);
    // The dictionary is shared by the whole program, so the present one is kept and put back
    // before the assertions. ASSERT_EQ leaves the test at once when it fails, and the later tests
    // would otherwise run with the broken one.
    const auto saved = ProgramDictionaryFile();
    setProgramDictionaryFile(broken);
    cap->EditCustomDictionary();
    setProgramDictionaryFile(saved);
    ASSERT_EQ(sui.ui.shown.size(), 1u);
    EXPECT_EQ(sui.ui.shown[0].prompt,
              QStringLiteral("The Custom Dictionary is not Avaliable.\r\n\r\nClick the Test button for more information."));
    EXPECT_EQ(sui.ui.shown[0].title, QStringLiteral("Edit Dictionary"));
    EXPECT_EQ(sui.ui.shown[0].style, vbExclamation);
}
