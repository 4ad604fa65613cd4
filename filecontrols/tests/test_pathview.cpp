/*
 * Drives PathView and ToggleButton2 as real widgets and checks what they show and signal. The
 * PathView tests share a fixture that fakes the volumes over real temporary folders and records
 * PathChange and DriveChange in one log, so the order across both signals can be checked. A
 * typical test sets a path, shows the view, picks entries through the combo box, then compares the
 * entry list, the current path and the log. The button tests call grab() before they read painted
 * state.
 */
#include "filecontrols/PathView.h"
#include "filecontrols/ToggleButton2.h"
#include "folderfixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace pellorytest;

namespace {

// Volumes "/", a card under the temporary folder and a network share; the shortcut
// entries follow them.
class PathViewTest : public ::testing::Test {
protected:
    // pv is already built when the volumes are added here, so the tests rely on it listing them
    // later than its construction. They are added as share, root, card, while the expected lists
    // run root, card, share.
    PathViewTest()
    {
        card = tmp.path() + "/media/CARD";
        QDir().mkpath(card + "/DCIM/100");
        QDir().mkpath(tmp.path() + "/net/share");
        volumes.fake.add(tmp.path() + "/net/share", filetool::EDriveKind::Network);
        volumes.fake.add("/", filetool::EDriveKind::Fixed);
        volumes.fake.add(card, filetool::EDriveKind::Removable);
        // arg(bool) writes 0 or 1. The flag is 1 for "/" but 0 for the top folder of the card.
        QObject::connect(&pv, &PathView::PathChange,
                         [this](bool root) { log << QStringLiteral("PathChange(%1)").arg(root); });
        QObject::connect(&pv, &PathView::DriveChange, [this](const QString& d) { log << "DriveChange(" + d + ")"; });
    }
    // Volumes and folders only, with one dash per indent step: a folder two levels below its
    // volume reads "--100". Shortcuts are left out so that the expected lists hold with or without
    // them.
    QStringList entries() const
    {
        QStringList out;
        for (int i = 0; i < pv.entryCount(); ++i)
            if (!pv.entryText(i).startsWith("Goto -> "))
                out << QString(pv.entryIndent(i), '-') + pv.entryText(i);
        return out;
    }
    // Exact match on the whole label, brackets included; the first hit wins and -1 means absent.
    // The index counts shortcuts too, so it does not fit the list from entries().
    int find(const QString& text) const
    {
        for (int i = 0; i < pv.entryCount(); ++i)
            if (pv.entryText(i) == text)
                return i;
        return -1;
    }
    void choose(const QString& text)
    {
        const int i = find(text);
        // A failed ASSERT returns from this helper only; the calling test runs on.
        ASSERT_GE(i, 0);
        pv.combo()->setCurrentIndex(i);
        // setCurrentIndex() does not emit activated(), which Qt keeps for choices by the user, so
        // the signal is sent by hand.
        emit pv.combo()->activated(i);
    }

    // Declared before pv, so the folders and the fake volumes are still there while the view is
    // destroyed.
    QTemporaryDir tmp;
    QString card;
    ScopedVolumes volumes;
    PathView pv;
    QStringList log;
};

TEST_F(PathViewTest, ChainBelowItsVolume)
{
    pv.setCurrPath(card + "/DCIM/100");
    EXPECT_TRUE(log.isEmpty()); // only stored before the first show
    pv.show();
    EXPECT_EQ(entries(), (QStringList{"(/)", "(CARD)", "-DCIM", "--100", "(share)"}));
    EXPECT_EQ(pv.currentEntry(), find("100"));
    EXPECT_EQ(pv.combo()->currentIndex(), find("100"));
    EXPECT_EQ(pv.entryTag(find("(CARD)")), card);
    EXPECT_EQ(pv.entryImage(find("(CARD)")), PathView::kRemovable);
    EXPECT_EQ(pv.entryImage(find("(share)")), PathView::kNetwork);
    EXPECT_EQ(pv.entryImage(find("DCIM")), PathView::kOpenFolder);
    // The first show reports the drive, with a trailing slash that the entry's tag lacks, and
    // sends no PathChange.
    EXPECT_EQ(log, QStringList{"DriveChange(" + card + "/)"});
}

TEST_F(PathViewTest, ChoosingEntries)
{
    pv.setCurrPath(card + "/DCIM/100/");
    pv.show();
    log.clear();
    choose("DCIM");
    EXPECT_EQ(pv.CurrPath(), card + "/DCIM/");
    choose("(CARD)");
    EXPECT_EQ(pv.CurrPath(), card + "/");
    // Choosing the volume itself drops the folder chain that was open below it.
    EXPECT_EQ(entries(), (QStringList{"(/)", "(CARD)", "(share)"}));
    choose("(/)");
    EXPECT_EQ(pv.CurrPath(), "/");
    // DCIM and CARD lie on the same drive, so each gives PathChange alone. Going to "/" changes
    // the drive, and DriveChange must come before PathChange.
    EXPECT_EQ(log, (QStringList{"PathChange(0)", "PathChange(0)", "DriveChange(/)", "PathChange(1)"}));
    log.clear();
    choose("(/)"); // the current entry again
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PathViewTest, CurrPathIgnoresRelativeAndSamePaths)
{
    pv.show();
    // The starting folder is not fixed by the test, so it is read back instead of being spelled
    // out.
    const QString before = pv.CurrPath();
    pv.setCurrPath("relative/folder");
    pv.setCurrPath("//server/share");
    EXPECT_EQ(pv.CurrPath(), before);
    pv.setCurrPath(card);
    EXPECT_EQ(pv.CurrPath(), card + "/");
}

TEST_F(PathViewTest, ShortcutsAndListHeight)
{
    pv.setMostRecentIsVisible(true);
    pv.setMyFolderIsVisible(true);
    pv.setMyFolder(card + "/DCIM/");
    pv.setMyFolderCaption("Card");
    pv.setCurrPath("/");
    pv.show();
    const int recent = find("Goto -> Most Recent");
    ASSERT_GE(recent, 0);
    EXPECT_EQ(pv.entryImage(recent), PathView::kRecent);
    const int mine = find("Goto -> Card");
    ASSERT_GE(mine, 0);
    // The folder was set with a trailing slash; the tag drops it, while CurrPath() has it again
    // after the choice.
    EXPECT_EQ(pv.entryTag(mine), card + "/DCIM");
    choose("Goto -> Card");
    EXPECT_EQ(pv.CurrPath(), card + "/DCIM/");
    EXPECT_EQ(entries(), (QStringList{"(/)", "(CARD)", "-DCIM", "(share)"}));
    // Rows of the open list: the entries and one more, at most the greatest height.
    EXPECT_EQ(pv.visibleRows(), std::min(pv.entryCount() + 1, 8));
    pv.setListHeightMax(1500);
    EXPECT_EQ(pv.ListHeightMax(), 1500);
    // The height is in twips: 1500 at 15 per pixel is 100 pixels, which holds 6 whole rows of 16
    // pixels.
    EXPECT_LE(pv.visibleRows(), 100 / 16);
}

TEST_F(PathViewTest, KeysAreSwallowed)
{
    pv.setCurrPath(card + "/DCIM/");
    pv.show();
    const int at = pv.combo()->currentIndex();
    QTest::keyClick(pv.combo(), Qt::Key_Down);
    QTest::keyClick(pv.combo(), Qt::Key_Up);
    EXPECT_EQ(pv.combo()->currentIndex(), at);
    // Down followed by Up would end on the same index even if both had moved the selection, so the
    // log is checked as well.
    EXPECT_TRUE(log.size() == 1); // the first show's DriveChange only
}

TEST(ToggleButton2, ClickedShowsPressedThenRaised)
{
    ToggleButton2 b;
    b.resize(100, 24);
    b.setButtonStyle(ClickOnAndOff_tgl2);
    b.setCaption("View");
    b.show();
    QSignalSpy down(&b, &ToggleButton2::MouseDown);
    QSignalSpy click(&b, &ToggleButton2::Click);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_TRUE(b.Value());
    // grab() paints at once, so PaintedPressed() reflects the value just set and not an earlier
    // paint.
    b.grab();
    EXPECT_TRUE(b.PaintedPressed());
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_FALSE(b.Value());
    b.grab();
    EXPECT_FALSE(b.PaintedPressed());
    EXPECT_EQ(down.count(), 2);
    EXPECT_EQ(click.count(), 2);
    b.setButtonStyle(ClickOnOnly_tgl2);
    // Two clicks, because a button that still toggled would be off again after the second.
    QTest::mouseClick(&b, Qt::LeftButton);
    QTest::mouseClick(&b, Qt::LeftButton);
    EXPECT_TRUE(b.Value());
}

TEST(ToggleButton2, IconAndCaptionPlaces)
{
    ToggleButton2 b;
    b.resize(100, 24);    // 1500 twips wide
    QPixmap icon(32, 16); // 480 twips
    icon.fill(Qt::red);
    b.setIconUp(icon);
    b.setCaption("x");
    b.show();
    b.grab();
    // 960 + 480 = 1440, which leaves 60 twips between the icon and the right edge.
    EXPECT_DOUBLE_EQ(b.IconPosition().x(), 960);
    EXPECT_DOUBLE_EQ(b.IconPosition().y(), 30);
    // Right, centred and left for a caption 600 wide: 1500 - 600 - 70 = 830, (1500 - 600) / 2 =
    // 450, and the bare margin of 70.
    EXPECT_DOUBLE_EQ(ToggleButton2::CaptionLeft(1, 1500, 600), 830);
    EXPECT_DOUBLE_EQ(ToggleButton2::CaptionLeft(2, 1500, 600), 450);
    EXPECT_DOUBLE_EQ(ToggleButton2::CaptionLeft(0, 1500, 600), 70);
    b.setEnabledState(false);
    b.grab();
    EXPECT_EQ(b.PaintedCaptionColor(), QColor(0x80, 0x80, 0x80));
    EXPECT_FALSE(b.PaintedPressed());
    ctl::PropertyBag bag;
    b.setIconUp(QPixmap());
    b.writeProperties(bag);
    // The button is disabled by now, yet only the caption is expected in the bag.
    EXPECT_EQ(bag.keys(), QStringList{"Caption"});
}

} // namespace

// The open list shows at most its greatest height in rows (eight of them), however many
// entries it has, and scrolls to the rest: under the default style too, whose own pop-up
// would show every entry that fits on the screen.
TEST_F(PathViewTest, TheOpenListIsAtMostEightRowsTall)
{
    // Twelve more volumes make the list longer than eight rows whatever else it contains.
    for (int i = 0; i < 12; ++i) {
        const QString stick = tmp.path() + QStringLiteral("/media/STICK%1").arg(i);
        QDir().mkpath(stick);
        volumes.fake.add(stick, filetool::EDriveKind::Removable);
    }
    pv.setCurrPath(card + "/DCIM/100/");
    pv.show();
    ASSERT_GT(pv.entryCount(), 12);
    QComboBox* combo = pv.combo();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    // The viewport has its real height only once the pop-up window is on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    const int row = list->sizeHintForRow(0);
    // sizeHintForRow() gives -1 when it has no such row, and the height is divided by this value
    // next.
    ASSERT_GT(row, 0);
    const int shown = list->viewport()->height() / row;
    EXPECT_EQ(shown, 8) << list->viewport()->height() << " / " << row;
    EXPECT_GT(list->verticalScrollBar()->maximum(), 0) << "the rest of the list is scrolled to";
    combo->hidePopup();
}
