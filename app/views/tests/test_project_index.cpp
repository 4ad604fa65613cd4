// The project-index page and its column layout editor.
#include "app/controls/BuddyBox.h"
#include "app/views/ctlProjectIndex.h"
#include "controls/misc/ToggleButton.h"
#include "fixture_views.h"
#include "model/clsColumn.h"
#include "model/clsColumns.h"
#include "model/clsSelImageSize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Drives the project-index page through its real widgets and checks what it shows, what it writes
// to the catalog and which calls it sends through the connection. The fixture loads an in-memory
// catalog as view 9, and a recording listener keeps each call as text such as "ViewChanged(9)".
// Tests click or edit, then read the rows, the enabled states and the recorded calls. Members are
// destroyed in reverse order, so the page goes first and the subscription ends before the listener
// it points to.
struct IndexPage {
    std::shared_ptr<clsConnection> hub = clsConnection::Create();
    RecordingListener l;
    clsConnection::Subscription sub = hub->Subscribe(&l);
    std::shared_ptr<clsCatalog> catalog = std::make_shared<clsCatalog>();
    ctlProjectIndex page;
    IndexPage()
    {
        page.setConnection(hub);
        page.setViewType(9);
        page.LoadData(ViewModel(catalog));
        // Loading the page may itself notify the listener, so the record starts empty for each
        // test.
        l.calls.clear();
    }
};

// Writes each row as its text plus "+" when checked and "-" otherwise, so one comparison covers
// order, text and tick.
QStringList rows(const QListWidget* l)
{
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text() + (l->item(i)->checkState() == Qt::Checked ? "+" : "-");
    return out;
}

} // namespace

TEST(ProjectIndexView, LoadsTheBuiltInDefaults)
{
    DefaultsSandbox sandbox;
    IndexPage p;
    auto& v = p.page;
    EXPECT_EQ(v.Check1[1]->text(), QStringLiteral("Project Index Enabled:"));
    EXPECT_TRUE(v.optColumnOpts[2]->isChecked());
    // Lists 0 and 2 are both filled on load, though format 2 is the one ticked.
    EXPECT_EQ(rows(v.ListView[0]), (QStringList{"Thumbnail+", "Title, Desc, Filename & File Date+"}));
    EXPECT_EQ(rows(v.ListView[2]), (QStringList{"Thumbnail+", "Title & Description+", "Filename+", "File Date+"}));
    EXPECT_EQ(v.Combo1[1]->currentText(), QStringLiteral("Desc Line Below Title"));
    EXPECT_EQ(v.Text1[1]->text(), QStringLiteral("30"));
    EXPECT_EQ(v.Text1[2]->text(), QStringLiteral("250"));
    EXPECT_EQ(v.Text1[3]->text(), QStringLiteral("50"));
    EXPECT_EQ(v.Text1[4]->text(), QStringLiteral("150"));
    EXPECT_EQ(v.Text1[6]->text(), QStringLiteral("980"));
    EXPECT_EQ(v.Combo1[2]->currentText(), QStringLiteral("No Sort"));
    EXPECT_EQ(v.Combo1[3]->currentText(), QStringLiteral("PopUP - Scroll to Pan"));
    EXPECT_EQ(v.Combo1[5]->currentText(), QStringLiteral("Full Size"));
    auto copy = std::make_shared<clsCatalog>();
    // A width of 1 differs from the page's 150, so the check below proves that
    // GetCurrentSettings() wrote the value.
    copy->setThumbnailWd(1);
    v.GetCurrentSettings(ViewModel(copy));
    EXPECT_EQ(copy->ThumbnailWd(), 150);
    EXPECT_EQ(copy->SelColumnFmt(), 2);
}

TEST(ProjectIndexView, ColumnDependentsTable)
{
    using Rows = std::vector<std::pair<int32_t, bool>>;
    // Each row is a column type with its tick; the flags are the result expected for those rows
    // under the given layout.
    struct Case {
        Rows rows;
        int32_t layout;
        bool title, titleFields, descFields, fileAndDate, date, thumbnail, any;
    };
    // With type 1 ticked, layout 1 keeps descFields and drops titleFields, while layout 0 does the
    // reverse; title stays true for both. Unticked rows add nothing, so {4, false}, {5, false}
    // gives false throughout.
    const std::vector<Case> cases = {
        {{{4, true}, {1, true}, {2, true}, {3, true}}, 2, true, true, true, true, true, true, true},
        {{{4, true}, {1, true}}, 1, true, false, true, false, false, true, true}, // Description Only
        {{{4, true}, {1, true}}, 0, true, true, false, false, false, true, true}, // Title Only
        {{{4, false}, {6, true}}, 2, false, false, false, true, true, false, true},
        {{{4, false}, {5, false}}, 2, false, false, false, false, false, false, false},
        {{{5, true}}, 3, true, true, true, true, true, false, true},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const auto d = ctlProjectIndex::ColumnDependentsOf(c.rows, c.layout);
        EXPECT_EQ(d.title, c.title) << i;
        EXPECT_EQ(d.titleFields, c.titleFields) << i;
        EXPECT_EQ(d.descFields, c.descFields) << i;
        EXPECT_EQ(d.fileAndDate(), c.fileAndDate) << i;
        EXPECT_EQ(d.date, c.date) << i;
        EXPECT_EQ(d.thumbnail, c.thumbnail) << i;
        EXPECT_EQ(d.any(), c.any) << i;
    }
}

TEST(ProjectIndexView, MovesKeepTickAndSelectionAndWriteByPlace)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    IndexPage p;
    auto& v = p.page;
    v.show();
    auto* list = v.ListView[2];
    list->item(2)->setCheckState(Qt::Unchecked); // Filename off
    // Unticking the row is a change of its own, so its calls are dropped before the move is
    // tested.
    p.l.calls.clear();
    list->setCurrentRow(2);
    // Row 2 changes places with row 1: Filename keeps its "-" and stays the current row at its new
    // place.
    v.cmdUp->click();
    EXPECT_EQ(rows(list), (QStringList{"Thumbnail+", "Filename-", "Title & Description+", "File Date+"}));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_TRUE(p.l.calls.contains(QStringLiteral("ViewChanged(9)")));
    list->setCurrentRow(0);
    p.l.calls.clear();
    v.cmdUp->click(); // at the top: nothing
    EXPECT_TRUE(p.l.calls.isEmpty());
    list->setCurrentRow(3);
    v.cmdDown->click();
    EXPECT_TRUE(p.l.calls.isEmpty());
    // Clearing the selection leaves the current row at 3, so the prompt shows that the button goes
    // by the selection, not by the current row.
    list->clearSelection();
    v.cmdDown->click();
    EXPECT_EQ(ui.ui.shown.back().prompt, QStringLiteral("No item selected."));
    EXPECT_EQ(ui.ui.shown.back().title, QStringLiteral("DownOne"));

    // A column of a type the editor does not know keeps its place.
    auto cols = p.catalog->Columns(2);
    // Items count from 1, so this is the Title & Description column. The move above was not saved,
    // so the reload starts again from the catalog's order with Filename ticked.
    cols->Item(2)->setColumnType(42);
    v.LoadData(ViewModel(p.catalog));
    EXPECT_EQ(rows(list), (QStringList{"Thumbnail+", "Filename+", "File Date+"}));
    list->setCurrentRow(2);
    // The three visible rows fill places 1, 3 and 4. File Date moves above Filename, so saving
    // writes 4, 3 and 2 there, and type 42 stays at place 2.
    v.cmdUp->click();
    v.SaveData();
    EXPECT_EQ(cols->Item(1)->ColumnType(), 4);
    EXPECT_EQ(cols->Item(2)->ColumnType(), 42);
    EXPECT_EQ(cols->Item(3)->ColumnType(), 3);
    EXPECT_EQ(cols->Item(4)->ColumnType(), 2);

    // Switching the format shows another list with its own order.
    v.optColumnOpts[0]->click();
    EXPECT_TRUE(v.ListView[0]->isVisible());
    EXPECT_FALSE(v.ListView[2]->isVisible());
}

TEST(ProjectIndexView, EnablingAndChecks)
{
    DefaultsSandbox sandbox;
    ScopedScriptedUi ui;
    IndexPage p;
    auto& v = p.page;
    v.show();
    // setChecked() does not emit clicked(), so the test calls SetIsDirty() itself before it reads
    // the enabled states.
    v.Check1[2]->setChecked(false);
    v.SetIsDirty();
    EXPECT_TRUE(v.Text1[1]->isEnabled());
    v.Check1[2]->setChecked(true);
    v.SetIsDirty();
    EXPECT_FALSE(v.Text1[1]->isEnabled());
    v.Combo1[1]->setCurrentIndex(1); // Description Only
    v.SetIsDirty();
    EXPECT_FALSE(v.YNBuddy1[1]->isEnabled());
    EXPECT_FALSE(v.Check1[2]->isEnabled());
    EXPECT_TRUE(v.Check1[3]->isEnabled());
    // No SetIsDirty() call follows: the page must react to the row's tick by itself.
    v.ListView[2]->item(0)->setCheckState(Qt::Unchecked); // Thumbnail off
    EXPECT_FALSE(v.Text1[4]->isEnabled());
    EXPECT_FALSE(v.Combo1[3]->isEnabled());

    for (int r = 0; r < v.ListView[2]->count(); ++r)
        v.ListView[2]->item(r)->setCheckState(Qt::Unchecked);
    p.l.calls.clear();
    EXPECT_FALSE(v.IsValid());
    EXPECT_EQ(ui.ui.shown.back().prompt,
              QStringLiteral("At least one item in the column layout list must be checked."));
    // The 9 is the view type set in the fixture; a failed check asks the host to go to that view.
    EXPECT_TRUE(p.l.calls.contains(QStringLiteral("GotoCtl(9)")));
    v.Check1[1]->click(); // off: the rows are not checked, the boxes still are
    EXPECT_FALSE(v.ListView[2]->isEnabled());
    EXPECT_TRUE(v.ToggleButton1->isEnabled());
    EXPECT_TRUE(v.IsValid());
    // A width of 5 is refused even with the index off. Matching just the end of the prompt leaves
    // the limits in its text unchecked.
    v.Text1[4]->setText(QStringLiteral("5"));
    EXPECT_FALSE(v.IsValid());
    EXPECT_TRUE(ui.ui.shown.back().prompt.endsWith(QStringLiteral(" (pixels) for 'Thumbnail Width'.")));
}

// A project whose index is switched off still shows the column list of its own format.
TEST(ProjectIndexView, TheTickedFormatsListIsShownWhileTheIndexIsOff)
{
    DefaultsSandbox sandbox;
    IndexPage p;
    auto& v = p.page;
    v.show();
    // isHidden() tells whether the list itself was hidden, whereas isVisible() would also depend
    // on its parents being shown.
    auto shownLists = [&v] {
        QList<int> shown;
        for (int i = 0; i <= 2; ++i)
            if (!v.ListView[i]->isHidden())
                shown << i;
        return shown;
    };
    // Starting from list 2 makes the later switch to list 0 a real change.
    ASSERT_EQ(shownLists(), QList<int>{2});
    auto off = std::make_shared<clsCatalog>();
    off->setUseTemplate(false);
    off->setSelColumnFmt(0);
    v.LoadData(ViewModel(off));
    EXPECT_TRUE(v.optColumnOpts[0]->isChecked());
    EXPECT_FALSE(v.Check1[1]->isChecked());
    EXPECT_EQ(shownLists(), QList<int>{0});
}
