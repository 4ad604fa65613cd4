// Caption editing in the real main window: the Edit menu's shortcuts reach the
// caption boxes' undo, the text buttons and the right-click menu work on the shown
// image, and Find opens the find dialog at the caret's word.
#include "app/mainwindow/frmSlideShow.h"
#include "app/project/clsOptions.h"
#include "app/shell/modProgramFolders.h"
#include "app/spelling/clsSpell.h"
#include "app/workspace/frmFindText.h"
#include "controls/misc/NoFocButton.h"
#include "fixture_lifecycle.h"
#include "model/clsImage.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
class MainWindowCaptions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetAppSettings();
        SetAppPathOverride(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin"));
        clsOptions::instance().setOpenMRUOnStartup(false);
        clsOptions::instance().setMaximizeOnStartUp(false);
    }
    void TearDown() override { SetAppPathOverride(QString()); }
    NoFocButton* Button(frmSlideShow& w, const char* name)
    {
        return w.fraImageTitle->findChild<NoFocButton*>(QString::fromUtf8(name));
    }
    ScopedScriptedUi scripted;
    FakeClock clock;
};
} // namespace

TEST_F(MainWindowCaptions, ShortcutsButtonsAndFindWorkOnTheCaptions)
{
    const QString project = WriteTestProject(QStringLiteral("Captions"), 2);
    frmSlideShow w(nullptr, &clock);
    w.Form_Load();
    ASSERT_TRUE(w.OpenProject().OpenProjectByPath(project, true));
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
    w.txtImageTitle->setFocus();
    w.txtImageTitle->end(false);
    QTest::keyClicks(w.txtImageTitle, QStringLiteral(" big"));
    const auto img = w.OpenProject().Project()->clsImages()->Item(1);
    EXPECT_EQ(img->Title(), QStringLiteral("Photo 1 big"));

    // Ctrl+Z and Ctrl+Y through the Edit menu's items: the word goes, its blank stays.
    QTest::keyClick(w.txtImageTitle, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(img->Title(), QStringLiteral("Photo 1 "));
    EXPECT_EQ(w.ListView1->topLevelItem(0)->text(2), QStringLiteral("Photo 1 "));
    QTest::keyClick(w.txtImageTitle, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(img->Title(), QStringLiteral("Photo 1 big"));

    // Ctrl+A, then the Cut button; the Undo button brings the text back.
    QTest::keyClick(w.txtImageTitle, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(w.txtImageTitle->selectedText(), QStringLiteral("Photo 1 big"));
    NoFocButton* cut = Button(w, "cmdCutText");
    ASSERT_NE(cut, nullptr);
    cut->setEnabled(true);
    QTest::mouseClick(cut, Qt::LeftButton);
    EXPECT_EQ(img->Title(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Photo 1 big"));
    QTest::mouseClick(Button(w, "cmdUndoText"), Qt::LeftButton);
    EXPECT_EQ(img->Title(), QStringLiteral("Photo 1 big"));
    EXPECT_TRUE(w.OpenProject().GetDirty());

    // The right-click menu is the Edit menu without its list items.
    bool findShown = true;
    QTimer::singleShot(0, [&] {
        findShown = w.Captions().EditAction(QStringLiteral("mnuEditFind"))->isVisible();
        w.Menu(QStringLiteral("mnuEdit"))->close();
    });
    QTest::mouseClick(w.txtImageTitle, Qt::RightButton);
    EXPECT_FALSE(findShown);
    EXPECT_TRUE(w.Captions().EditAction(QStringLiteral("mnuEditFind"))->isVisible());

    // Find from the toolbar: the caret's word is proposed, the next match is shown.
    w.txtImageTitle->setCursorPosition(2);
    ASSERT_TRUE(w.ToolButton(QStringLiteral("Find"))->isEnabled());
    w.ToolButton(QStringLiteral("Find"))->trigger();
    frmFindText* f = w.Captions().FindDialog();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->cmbSearch->currentText(), QStringLiteral("Photo"));
    QTest::mouseClick(f->cmdSearch[1], Qt::LeftButton);
    EXPECT_EQ(w.ListView1->currentItem(), w.ListView1->topLevelItem(1));
    EXPECT_EQ(w.txtImageTitle->selectedText(), QStringLiteral("Photo"));
    // Closing the project closes the dialog.
    w.OpenProject().SetDirty(false);
    w.Action(QStringLiteral("mnuFileCloseProject"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(w.Captions().FindDialog(), nullptr);
}

namespace {
// Answers every unknown word with Replace by the word it is given.
class ReplacingDialog : public abiSpellingDialog {
public:
    explicit ReplacingDialog(QString word) : m_word(std::move(word)) {}
    void setWordApplication(std::shared_ptr<platform::WordApplication>) override {}
    void setCustDictWordObj(std::shared_ptr<platform::WordDictionary> d) override { m_dict = std::move(d); }
    std::shared_ptr<platform::WordDictionary> CustDictWordObj() const override { return m_dict; }
    void setNotInDictionaryTheWord(const QString&) override {}
    void setNotInDictionaryText(const QString&) override {}
    void setAddEnabled(bool) override {}
    void setSelStart(int32_t) override {}
    void setSelLength(int32_t) override {}
    void setSuggestions(const QStringList&) override {}
    void ShowModal(QWidget*) override {}
    int32_t ReturnValue() const override { return clsSpell::rvReplace; }
    QString ReplacementWord() const override { return m_word; }

private:
    QString m_word;
    std::shared_ptr<platform::WordDictionary> m_dict;
};
} // namespace

TEST_F(MainWindowCaptions, SpellCheckCorrectsEveryImageAndUndoesWordByWord)
{
    const QString project = WriteTestProject(QStringLiteral("Spelling"), 2);
    frmSlideShow w(nullptr, &clock);
    w.Form_Load();
    ASSERT_TRUE(w.SpellingAvailable());
    ASSERT_TRUE(w.OpenProject().OpenProjectByPath(project, true));
    w.show();
    const auto images = w.OpenProject().Project()->clsImages();
    images->Item(2)->setTitle(QStringLiteral("Photo xqzv"));
    w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
    SetSpellingDialogFactory([] { return std::make_unique<ReplacingDialog>(QStringLiteral("two")); });
    w.Action(QStringLiteral("mnuToolOpts0"))->trigger();
    SetSpellingDialogFactory({});
    EXPECT_FALSE(w.Busy());
    EXPECT_EQ(images->Item(2)->Title(), QStringLiteral("Photo two"));
    EXPECT_EQ(w.ListView1->topLevelItem(1)->text(2), QStringLiteral("Photo two"));
    EXPECT_TRUE(w.OpenProject().GetDirty());
    // Undo brings the second image into view and puts the word back.
    w.Captions().mnuEditUndo_Click();
    EXPECT_EQ(w.ListView1->currentItem(), w.ListView1->topLevelItem(1));
    EXPECT_EQ(w.txtImageTitle->text(), QStringLiteral("Photo xqzv"));
    EXPECT_EQ(images->Item(2)->Title(), QStringLiteral("Photo xqzv"));
    w.OpenProject().SetDirty(false);
}

TEST_F(MainWindowCaptions, ReplaceAfterTheListChangedEditsOnlyTheShownMatch)
{
    // The image that moves up under the shown match holds other text, or the very
    // text of the match at its place: either way it is not the shown image.
    for (const QString& third : {QStringLiteral("hello world"), QStringLiteral("zz foo")}) {
        SCOPED_TRACE(third.toStdString());
        const QString project = WriteTestProject(QStringLiteral("Replacing %1").arg(third.size()), 3);
        frmSlideShow w(nullptr, &clock);
        w.Form_Load();
        ASSERT_TRUE(w.OpenProject().OpenProjectByPath(project, true));
        w.show();
        const auto images = w.OpenProject().Project()->clsImages();
        const QStringList titles = {QStringLiteral("x"), QStringLiteral("zz foo"), third};
        for (int i = 0; i < 3; ++i) {
            w.ListView1->setCurrentItem(w.ListView1->topLevelItem(i));
            w.txtImageTitle->setFocus();
            w.txtImageTitle->selectAll();
            QTest::keyClicks(w.txtImageTitle, titles[i]);
        }
        w.ListView1->setCurrentItem(w.ListView1->topLevelItem(0));
        w.ListView1->setFocus();
        w.Action(QStringLiteral("mnuEditReplace"))->trigger();
        frmFindText* f = w.Captions().FindDialog();
        ASSERT_NE(f, nullptr);
        f->cmbSearch->setEditText(QStringLiteral("foo"));
        f->cmbReplace->setEditText(QStringLiteral("bar"));
        QTest::mouseClick(f->cmdSearch[2], Qt::LeftButton);
        ASSERT_EQ(w.txtImageTitle->selectedText(), QStringLiteral("foo"));
        const QString shownKey = images->Item(2)->Key;

        // Up to the first image and Delete: the rows below move up under the shown match.
        QTest::keyClick(w.ListView1, Qt::Key_Up);
        ASSERT_EQ(w.ListView1->currentItem(), w.ListView1->topLevelItem(0));
        QTest::keyClick(w.ListView1, Qt::Key_Delete);
        ASSERT_EQ(images->Count(), 2);
        ASSERT_EQ(images->Item(1)->Key, shownKey);

        // The first Replace changes nothing and shows the match again, the second replaces it.
        QTest::mouseClick(f->cmdSearch[2], Qt::LeftButton);
        EXPECT_EQ(images->Item(1)->Title(), QStringLiteral("zz foo"));
        EXPECT_EQ(images->Item(2)->Title(), third);
        QTest::mouseClick(f->cmdSearch[2], Qt::LeftButton);
        EXPECT_EQ(images->Item(1)->Title(), QStringLiteral("zz bar"));
        EXPECT_EQ(images->Item(2)->Title(), third);
        w.OpenProject().SetDirty(false);
    }
}
