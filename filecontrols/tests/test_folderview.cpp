/*
 * Drives a FolderView through simulated mouse and keyboard input and through direct calls, then
 * checks the rows, the files on disk and the order of events. The fixture writes signals and
 * message boxes into one log, so a test can tell whether a box came before or after a signal. A
 * typical test fills a temporary folder, calls open on it, queues the answers its action will need
 * and then acts. Rows are found again by their text after each change, since sorting, renaming and
 * deleting move them.
 */
#include "filecontrols/FolderListing.h"
#include "filecontrols/FolderView.h"
#include "folderfixture.h"
#include "tools/gclZqkToolErrors.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace pellorytest;

namespace {

// A shown report-style list on a folder, every signal written to one log.
class FolderViewTest : public ::testing::Test {
protected:
    // Call it once per test: a second call would connect the lambdas again and log each signal
    // twice. Signals are connected after the folder is loaded and the log is cleared after show,
    // so a test sees what its own actions cause.
    void open(const QString& folder, int32_t style = SingleSelectWv)
    {
        scripted.ui.log = &log;
        fv.setView(3);
        fv.resize(600, 300);
        fv.setInitSelectionStyle(style);
        QString f = folder;
        fv.InitFileAndFolder(f);
        QObject::connect(&fv, &FolderView::FolderChange, [this](bool root, bool err) {
            log << QStringLiteral("FolderChange(%1,%2)").arg(root).arg(err);
        });
        QObject::connect(&fv, &FolderView::ItemSelected, [this](const QString& d, const QString& f, bool ch, bool err) {
            // Just the last part of the folder is logged, because the temporary folder's name
            // changes from run to run. A path ending in "/" has an empty last part, hence expected
            // entries such as ItemSelected(,a.jpg,1,1). Booleans are written as 1 and 0.
            log << QStringLiteral("ItemSelected(%1,%2,%3,%4)").arg(QFileInfo(d).fileName(), f).arg(ch).arg(err);
        });
        QObject::connect(&fv, &FolderView::Click, [this](bool hit) { log << QStringLiteral("Click(%1)").arg(hit); });
        QObject::connect(&fv, &FolderView::DblClick,
                         [this](bool f, bool hit) { log << QStringLiteral("DblClick(%1,%2)").arg(f).arg(hit); });
        QObject::connect(&fv, &FolderView::ItemOutOfDate, [this] { log << QStringLiteral("ItemOutOfDate"); });
        QObject::connect(&fv, &FolderView::ListSorted,
                         [this](int32_t c, bool a) { log << QStringLiteral("ListSorted(%1,%2)").arg(c).arg(a); });
        fv.show();
        log.clear();
    }
    // Matches the exact row text, so folders need their leading blank, as in " Photos". Returns -1
    // when no row matches.
    int row(const QString& text) const
    {
        for (int i = 0; i < fv.itemCount(); ++i)
            if (fv.itemText(i) == text)
                return i;
        return -1;
    }
    // The point is in viewport coordinates, so mouse events have to go to the viewport and not to
    // the tree. The row must exist, because topLevelItem gives null for an index out of range.
    QPoint center(int r) const
    {
        QTreeWidget* t = fv.reportView();
        return t->visualItemRect(t->topLevelItem(r)).center();
    }
    void click(const QString& text, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        const int r = row(text);
        // A failed ASSERT leaves just this helper; the calling test is marked as failed but goes
        // on with its next line.
        ASSERT_GE(r, 0) << text.toStdString();
        QTest::mouseClick(fv.reportView()->viewport(), b, m, center(r));
    }
    QStringList names() const
    {
        QStringList out;
        for (int i = 0; i < fv.itemCount(); ++i)
            out << fv.itemText(i);
        return out;
    }

    // Members are destroyed in reverse order, so fv goes first, while the log, the scripted
    // message boxes and the pinned locale that it may still use exist.
    PinnedLocale locale;
    ScopedLoggingUi scripted;
    QStringList log;
    FolderView fv;
};

TEST_F(FolderViewTest, ClickingAFileDeletedBehindTheListReportsItOnce)
{
    ListingFolder dir;
    open(dir.path);
    // The list isn't refreshed, so the row stays and the click is what finds the file gone.
    // ItemSelected then carries 1 as its error flag, and the box comes after Click and before
    // ItemOutOfDate.
    QFile::remove(dir.path + "a.jpg");
    click("a.jpg");
    EXPECT_EQ(log.mid(0, 4),
              (QStringList{"ItemSelected(,a.jpg,1,1)", "Click(1)", "MsgBox(File Select)", "ItemOutOfDate"}));
    EXPECT_TRUE(fv.reportView()->selectedItems().isEmpty());
    log.clear();
    // The row of the missing file is still in the list, but a double click on it raises no
    // DblClick and leaves the folder as it was.
    QTest::mouseDClick(fv.reportView()->viewport(), Qt::LeftButton, {}, center(row("a.jpg")));
    EXPECT_FALSE(log.join(' ').contains("DblClick"));
    EXPECT_EQ(fv.CurrFolder(), dir.path);
}

TEST_F(FolderViewTest, DoubleClickOnAFolderOpensItBeforeTheEvent)
{
    ListingFolder dir;
    open(dir.path);
    click(" Photos");
    // Drops the entries of the selecting click, so that the first entry below belongs to the
    // double click.
    log.clear();
    QTest::mouseDClick(fv.reportView()->viewport(), Qt::LeftButton, {}, center(row(" Photos")));
    EXPECT_EQ(fv.CurrFolder(), dir.path + "Photos/");
    // FolderChange comes first and DblClick last, so a DblClick handler that asks for CurrFolder
    // already gets the new folder.
    EXPECT_EQ(log.first(), "FolderChange(0,0)");
    EXPECT_EQ(log.last(), "DblClick(0,1)");
}

TEST_F(FolderViewTest, FailingFolderChangeReportsAndKeepsTheFolder)
{
    ListingFolder dir;
    open(dir.path);
    // Caught by hand and not with EXPECT_THROW, because the error number is checked too.
    try {
        fv.setCurrFolder(dir.path + "missing");
        FAIL() << "no error";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), modErrors::ObjError(enuobeCantUpdateCurrFolder));
    }
    // The user is told and FolderChange is raised with its error flag set before the exception
    // reaches the caller. The old list stays as well: two folders and three files make the five
    // rows.
    EXPECT_EQ(log, (QStringList{"MsgBox(Error Current Folder)", "FolderChange(0,1)"}));
    EXPECT_TRUE(scripted.ui.shown.back().prompt.contains("was moved, removed or renamed"));
    EXPECT_EQ(fv.CurrFolder(), dir.path);
    EXPECT_EQ(fv.itemCount(), 5);
}

TEST_F(FolderViewTest, SameFolderInOtherFormIsNoChangeButPreparesTheText)
{
    ListingFolder dir;
    open(dir.path);
    // A named variable is passed because the call rewrites it: Photos/.. comes back as the folder
    // itself, with its trailing "/". As that is the current folder, no FolderChange is logged.
    QString v = dir.path + "Photos/..";
    fv.setCurrFolder(v);
    EXPECT_EQ(v, dir.path);
    EXPECT_TRUE(log.isEmpty());
    // The exact name counts: another letter case is another folder.
    QString upper = dir.path + "PHOTOS";
    EXPECT_THROW(fv.setCurrFolder(upper), NumberedError);
}

TEST_F(FolderViewTest, VolumeThatStopsBeingReadyOffersRetry)
{
    ListingFolder dir;
    // Installed before open, so that the view finds the temporary folder on a removable volume of
    // its own. Clearing ready then affects that volume alone, as the fake keeps "/" ready.
    ScopedVolumes volumes;
    volumes.fake.add("/", filetool::EDriveKind::Fixed);
    volumes.fake.add(dir.tmp.path(), filetool::EDriveKind::Removable);
    open(dir.path);
    volumes.fake.ready = false;
    // Retry finds the volume still not ready and brings up a second box; Cancel there ends in the
    // exception. That makes the two boxes expected below.
    scripted.ui.answers = {vbRetry, vbCancel};
    EXPECT_THROW(fv.setCurrFolder(dir.path + "Photos"), NumberedError);
    ASSERT_EQ(scripted.ui.shown.size(), 2u);
    // The low three bits of a message-box style choose the buttons; the mask drops icon and
    // default-button bits.
    for (const auto& s : scripted.ui.shown)
        EXPECT_EQ(s.style & 7, vbRetryCancel);
    EXPECT_EQ(fv.CurrFolder(), dir.path);
}

TEST_F(FolderViewTest, HeaderClicksToggleTheSort)
{
    ListingFolder dir;
    open(dir.path);
    QHeaderView* h = fv.reportView()->header();
    // Aims five pixels inside the section's left edge and halfway down the header, with the
    // position read from the header so that it follows the column widths.
    auto clickHeader = [&](int section) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 5, h->height() / 2));
    };
    // The list opens sorted by name upwards, so the first click on that column reverses it. The
    // whole order turns round, which puts files before folders.
    clickHeader(0);
    EXPECT_EQ(names(), (QStringList{"c.gif", "b.txt", "a.jpg", " Photos", " linkdir"}));
    clickHeader(0);
    EXPECT_EQ(names().first(), " linkdir");
    EXPECT_EQ(names().last(), "c.gif");
    // A column that wasn't the sorted one starts upwards. The files hold 0, 1536 and 3000 bytes,
    // so c.gif, a.jpg and b.txt follow the two folders that mid(2) skips.
    clickHeader(1);
    EXPECT_EQ(names().mid(2), (QStringList{"c.gif", "a.jpg", "b.txt"}));
    clickHeader(1);
    EXPECT_EQ(names().mid(0, 3), (QStringList{"b.txt", "a.jpg", "c.gif"}));
    EXPECT_EQ(log, (QStringList{"ListSorted(0,0)", "ListSorted(0,1)", "ListSorted(1,1)", "ListSorted(1,0)"}));
}

TEST_F(FolderViewTest, DatesSortByValue)
{
    QTemporaryDir tmp;
    const QString p = tmp.path() + '/';
    const QStringList files{"new.jpg", "old.jpg", "mid.jpg"};
    // Chosen so that the texts sort differently from the times: 1/2/10, 11/1/09, 12/1/03 is the
    // order as text and gives new, mid, old, the reverse of the order by time.
    const QDateTime times[] = {QDateTime(QDate(2010, 1, 2), QTime(9, 0)), QDateTime(QDate(2003, 12, 1), QTime(23, 0)),
                               QDateTime(QDate(2009, 11, 1), QTime(1, 0))};
    for (int i = 0; i < 3; ++i) {
        WriteFile(p + files[i], 10);
        QFile f(p + files[i]);
        f.open(QIODevice::ReadWrite);
        // Set after the content is written, because writing would renew the time. ReadWrite opens
        // the file without emptying it.
        f.setFileTime(times[i], QFileDevice::FileModificationTime);
    }
    open(p);
    fv.SortFilesEx(eFileDateWv, true);
    EXPECT_EQ(names(), (QStringList{"old.jpg", "mid.jpg", "new.jpg"}));
    // Names no direction, so sorting again by the same column flips it from ascending to
    // descending.
    fv.SortFiles(eFileDateWv);
    EXPECT_EQ(names(), (QStringList{"new.jpg", "mid.jpg", "old.jpg"}));
    EXPECT_EQ(fv.SortColumn(), eFileDateWv);
    EXPECT_FALSE(fv.SortAscending());
}

// Every column sorts by its value, both ways: sizes as numbers (1,100 KB after 9 KB),
// dates as times, types by their text.
TEST_F(FolderViewTest, EveryColumnSortsByValueBothWays)
{
    QTemporaryDir tmp;
    const QString p = tmp.path() + '/';
    struct File {
        const char* name;
        qint64 kb;
        QDateTime time;
    };
    // Name, size and date give three different orders, and their reversals differ too, so sorting
    // by the wrong column can't pass by chance.
    const File files[] = {{"a.gif", 100, QDateTime(QDate(2005, 3, 1), QTime(8, 0))},
                          {"b.png", 9, QDateTime(QDate(2021, 7, 9), QTime(12, 0))},
                          {"c.txt", 1100, QDateTime(QDate(2011, 1, 1), QTime(0, 30))},
                          {"d.jpg", 20, QDateTime(QDate(1999, 12, 31), QTime(23, 0))}};
    for (const File& f : files) {
        WriteFile(p + f.name, f.kb * 1024);
        QFile file(p + f.name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(f.time, QFileDevice::FileModificationTime);
    }
    open(p);
    const QStringList byName{"a.gif", "b.png", "c.txt", "d.jpg"};
    const QStringList bySize{"b.png", "d.jpg", "a.gif", "c.txt"};
    const QStringList byDate{"d.jpg", "a.gif", "c.txt", "b.png"};
    const auto reversed = [](QStringList l) {
        std::reverse(l.begin(), l.end());
        return l;
    };
    const auto column = [&](int c) {
        QStringList out;
        for (int i = 0; i < fv.itemCount(); ++i)
            out << fv.reportView()->topLevelItem(i)->text(c);
        return out;
    };
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        fv.SortFilesEx(eFilenameWv, ascending);
        EXPECT_EQ(names(), ascending ? byName : reversed(byName));
        fv.SortFilesEx(eFileSizeWv, ascending);
        EXPECT_EQ(names(), ascending ? bySize : reversed(bySize));
        fv.SortFilesEx(eFileDateWv, ascending);
        EXPECT_EQ(names(), ascending ? byDate : reversed(byDate));
        fv.SortFilesEx(eFileTypeWv, ascending);
        const QStringList types = column(eFileTypeWv);
        ASSERT_EQ(types.size(), 4);
        // The three images share one type text and have no set order among themselves, so
        // neighbours are compared instead of a fixed list. At least two different texts are
        // needed, or that comparison would hold for any order.
        EXPECT_GT(QSet<QString>(types.begin(), types.end()).size(), 1) << types.join(", ").toStdString();
        for (int i = 1; i < types.size(); ++i) {
            const int order = types[i - 1].compare(types[i], Qt::CaseInsensitive);
            EXPECT_TRUE(ascending ? order <= 0 : order >= 0) << types.join(", ").toStdString();
        }
        EXPECT_EQ(fv.SortColumn(), eFileTypeWv);
        EXPECT_EQ(fv.SortAscending(), ascending);
    }
}

TEST_F(FolderViewTest, DeletingThreeFilesWhereOneIsRefused)
{
    QTemporaryDir tmp;
    const QString p = tmp.path() + '/';
    for (const char* n : {"1.jpg", "2.jpg", "3.jpg"})
        WriteFile(p + n, 10);
    ::chmod(QFile::encodeName(p + "2.jpg").constData(), 0444);
    open(p, MultiSelectWv);
    fv.AllSelect();
    // Confirm the delete; the read-only file asks again and is kept.
    scripted.ui.answers = {vbYes};
    // Set up before Delete, because the form for the read-only file opens within that call. It is
    // a window of its own, not a message box, so the single queued vbYes doesn't answer it.
    WhenModal([](QWidget* w) { ClickButton(w, "Button2"); });
    fv.Delete();
    EXPECT_EQ(names(), QStringList{"2.jpg"});
    EXPECT_TRUE(QFileInfo::exists(p + "2.jpg"));
    EXPECT_FALSE(QFileInfo::exists(p + "1.jpg"));
    // The refused file is reported as the selected one once the others are gone, with the error
    // flag at 0.
    EXPECT_TRUE(log.contains("ItemSelected(,2.jpg,1,0)")) << log.join('\n').toStdString();
}

TEST_F(FolderViewTest, SelectAllSelectsEveryFileInOneChange)
{
    // Reworking the selection once per row took minutes for a large folder.
    QTemporaryDir tmp;
    const QString p = tmp.path() + '/';
    QDir(p).mkdir("Sub1");
    QDir(p).mkdir("Sub2");
    QStringList files;
    for (int i = 0; i < 300; ++i) {
        // Padding to three digits, 000.jpg to 299.jpg, makes text order equal number order, so the
        // list can be compared with the sorted selection.
        files << QStringLiteral("%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
        WriteFile(p + files.last(), 10);
    }
    fv.setCannotCheckFolders(true);
    open(p, MultiSelectWv);
    int changes = 0;
    // Counts the selection model's own signal, one for each change applied. It is connected after
    // open, so filling the list isn't counted.
    QObject::connect(fv.reportView()->selectionModel(), &QItemSelectionModel::selectionChanged, [&] { ++changes; });
    fv.AllSelect();
    EXPECT_EQ(changes, 1);
    QStringList selected;
    for (const QTreeWidgetItem* it : fv.reportView()->selectedItems())
        selected << it->text(0);
    // selectedItems promises no particular order, so the names are sorted before the comparison.
    selected.sort();
    EXPECT_EQ(selected, files);
    // Sub1 and Sub2 are rows too but stay unselected, so the count is 300 and not 302.
    EXPECT_EQ(fv.GetSelectionCnt(), 300);
}

TEST_F(FolderViewTest, DecliningTheDeleteRaisesNothing)
{
    ListingFolder dir;
    open(dir.path);
    click("a.jpg");
    log.clear();
    scripted.ui.answers = {vbNo};
    fv.Delete();
    // The box is the only entry: after No there is no selection or folder signal.
    EXPECT_EQ(log, QStringList{"MsgBox(Confirm file Delete)"});
    EXPECT_TRUE(QFileInfo::exists(dir.path + "a.jpg"));
}

TEST_F(FolderViewTest, DeletingALinkRemovesTheLinkOnly)
{
    ListingFolder dir;
    // Lies behind the link, so it would be lost if the delete followed linkdir into Photos.
    WriteFile(dir.path + "Photos/keep.jpg", 5);
    open(dir.path);
    click(" linkdir");
    scripted.ui.answers = {vbYes};
    fv.Delete();
    // isSymLink looks at the link itself; exists follows it and would also be false for a link
    // left dangling.
    EXPECT_FALSE(QFileInfo(dir.path + "linkdir").isSymLink());
    EXPECT_TRUE(QFileInfo::exists(dir.path + "Photos/keep.jpg"));
    EXPECT_EQ(row(" linkdir"), -1);
}

TEST_F(FolderViewTest, NewFolderTakesTheNextFreeNumber)
{
    QTemporaryDir tmp;
    const QString p = tmp.path() + '/';
    QDir(p).mkdir("New Folder");
    QDir(p).mkdir("New Folder (2)");
    open(p);
    // The plain name and (2) are taken, so (3) is next. No folder has the number (1), yet it isn't
    // used: numbering starts at 2.
    fv.CreateNewFolder();
    EXPECT_TRUE(QFileInfo(p + "New Folder (3)").isDir());
    // The row text has the folder's leading blank, while SelectedFolder gives the path without it.
    const int r = row(" New Folder (3)");
    ASSERT_GE(r, 0);
    EXPECT_EQ(fv.itemText(r, 2), "Folder");
    EXPECT_EQ(fv.itemText(r, 3), pellory::DateText(QFileInfo(p + "New Folder (3)").lastModified()));
    EXPECT_EQ(fv.SelectedFolder(), p + "New Folder (3)");
    // The new row's label is being edited.
    EXPECT_NE(fv.reportView()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(FolderViewTest, RenameInPlace)
{
    ListingFolder dir;
    WriteFile(dir.path + "taken.jpg", 3);
    open(dir.path);
    // Renames as a user would: select the row, open the editor, replace its text and press Return.
    // The item is given by its row text, so folders need the leading blank.
    auto renameTo = [&](const QString& item, const QString& text) {
        click(item);
        fv.ReName();
        QLineEdit* edit = fv.reportView()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
        QApplication::processEvents(); // the delegate commits the text queued
        // The closed editor is destroyed by a deferred delete. Flushing it here keeps findChild in
        // the next rename from returning the old editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // A link is renamed itself; its target keeps its name.
    renameTo(" linkdir", "link2");
    EXPECT_TRUE(QFileInfo(dir.path + "link2").isSymLink());
    EXPECT_TRUE(QFileInfo(dir.path + "Photos").isDir());
    // A folder with blanks around the new name.
    renameTo(" Photos", "  Pics  ");
    EXPECT_TRUE(QFileInfo(dir.path + "Pics").isDir());
    // The one blank here is the folder mark; the two typed before Pics were trimmed.
    EXPECT_GE(row(" Pics"), 0);
    EXPECT_EQ(fv.SelectedFolder(), dir.path + "Pics");
    // A file onto an existing name: refused, nothing replaced.
    renameTo("a.jpg", "taken.jpg");
    EXPECT_TRUE(QFileInfo::exists(dir.path + "a.jpg"));
    // Still the 3 bytes written above; a.jpg with its 1536 bytes would have changed the size.
    EXPECT_EQ(QFileInfo(dir.path + "taken.jpg").size(), 3);
    EXPECT_GE(row("a.jpg"), 0);
    ASSERT_FALSE(scripted.ui.shown.empty());
    EXPECT_TRUE(scripted.ui.shown.back().title.endsWith(" Rename Error"));
    // A case-only change is a real rename; blanks are trimmed from a file's name too.
    renameTo("a.jpg", " A.jpg ");
    // This pair of checks needs a file system that tells a.jpg from A.jpg.
    EXPECT_TRUE(QFileInfo::exists(dir.path + "A.jpg"));
    EXPECT_FALSE(QFileInfo::exists(dir.path + "a.jpg"));
    EXPECT_GE(row("A.jpg"), 0);
    EXPECT_EQ(fv.SelectedFile(), "A.jpg");
}

TEST_F(FolderViewTest, RenameWithoutSelectionStartsNoEdit)
{
    ListingFolder dir;
    open(dir.path);
    fv.ReName();
    EXPECT_EQ(log, QStringList{"MsgBox(Rename Error)"});
    EXPECT_EQ(scripted.ui.shown.back().prompt, "No item is selected.");
    EXPECT_EQ(fv.reportView()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(FolderViewTest, PopupMenuEntriesByWhereTheClickLanded)
{
    ListingFolder dir;
    open(dir.path, MultiSelectWv);
    // Gives one digit per entry in the order New, Rename, separator, Delete, separator, Refresh.
    // The menu is hidden before returning so that it doesn't catch the next click.
    auto shown = [&] {
        QStringList v;
        for (QAction* a :
             {fv.menuNew(), fv.menuRename(), fv.menuSep(), fv.menuDelete(), fv.menuSep1(), fv.menuRefresh()})
            v << (a->isVisible() ? "1" : "0");
        fv.popupMenu()->hide();
        return v.join("");
    };
    click("a.jpg", Qt::RightButton);
    // On a single item New is missing. With two items selected Rename and its separator go as
    // well, giving 000111.
    EXPECT_EQ(shown(), "011111");
    click("a.jpg");
    click("b.txt", Qt::LeftButton, Qt::ControlModifier);
    click("b.txt", Qt::RightButton, Qt::ControlModifier);
    EXPECT_EQ(fv.MultiItemsSelected(), true);
    EXPECT_EQ(shown(), "000111");
    // A point below the five rows, on empty ground: New, the second separator and Refresh remain,
    // giving 100011.
    QTest::mouseClick(fv.reportView()->viewport(), Qt::RightButton, {}, QPoint(300, 280));
    EXPECT_EQ(shown(), "100011");
}

TEST_F(FolderViewTest, ChosenNamesInCheckBoxStyle)
{
    ListingFolder dir;
    // The name contains the character that FileNameList puts before each name. Its result there
    // reads like three names, while FileNames returns the two names whole.
    WriteFile(dir.path + "x|y.jpg", 10);
    open(dir.path, CheckBoxesWv);
    fv.setSupportedFmts(".JPG.GIF");
    EXPECT_TRUE(fv.NoneChecked());
    // setChecked counts rows from 1, whereas row counts from 0.
    fv.setChecked(int16_t(row("a.jpg") + 1), true);
    fv.setChecked(int16_t(row("x|y.jpg") + 1), true);
    // A .txt isn't among the supported formats, so b.txt counts among the 3 selected items but is
    // missing from both name lists.
    fv.setChecked(int16_t(row("b.txt") + 1), true);
    EXPECT_EQ(fv.FileNameList(), "|a.jpg|x|y.jpg");
    EXPECT_EQ(fv.FileNames(), (QStringList{"a.jpg", "x|y.jpg"}));
    EXPECT_EQ(fv.GetSelectionCnt(), 3);
    fv.AllClear(true);
    EXPECT_TRUE(fv.NoneChecked());
    // With nothing checked, FileNameList throws instead of returning an empty string.
    try {
        (void)fv.FileNameList();
        FAIL();
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.Number(), modErrors::ObjError(enuobeFilesSelectedAreNotSupported));
        EXPECT_EQ(e.Description(), "None of the items selected have supported types");
    }
    EXPECT_THROW((void)fv.Selected(100), NumberedError);
}

TEST_F(FolderViewTest, CheckingAFolderThatCannotBeChecked)
{
    ListingFolder dir;
    fv.setCannotCheckFolders(true);
    open(dir.path, CheckBoxesWv);
    QTreeWidget* t = fv.reportView();
    QTreeWidgetItem* photos = t->topLevelItem(row(" Photos"));
    photos->setCheckState(0, Qt::Checked); // as the check box's click does
    // The check is taken back, the row is selected instead and one beep is the only notice.
    EXPECT_EQ(photos->checkState(0), Qt::Unchecked);
    EXPECT_TRUE(photos->isSelected());
    EXPECT_EQ(scripted.ui.beeps, 1);
    EXPECT_EQ(fv.SelectedFolder(), dir.path + "Photos");
}

TEST_F(FolderViewTest, SavedPropertiesKeepOnlyWhatDiffers)
{
    ctl::PropertyBag bag;
    fv.writeProperties(bag);
    // A view with untouched settings writes nothing, so an empty bag stands for the defaults.
    EXPECT_TRUE(bag.isEmpty());
    fv.setView(1);
    fv.setAttrExclusionMask(0);
    fv.writeProperties(bag);
    EXPECT_EQ(bag.keys(), (QStringList{"AttrExclusionMask", "View"}));
    // Starts with the defaults, so the 1 and 0 read back must come from the bag.
    FolderView other;
    other.readProperties(bag);
    EXPECT_EQ(other.View(), 1);
    EXPECT_EQ(other.AttrExclusionMask(), 0);
}

} // namespace
