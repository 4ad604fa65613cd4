/*
 * Builds the settings page of a catalog's project index and moves its values between the
 * clsCatalog model and the controls. LoadFrom fills the fields and the three column lists, and
 * SaveTo writes them back. An edit ends in the base class's Changed, which calls
 * UpdateControlStates to show the list of the ticked format and grey the fields its ticked columns
 * do not call for. Until SaveTo runs, the lists are the working copy of the column layouts, so
 * enabling and validation read the rows and not the model. Arrays of checks, boxes and combos are
 * used from index 1; slot 0 stays null.
 */
#include "app/views/ctlProjectIndex.h"

#include "app/controls/BuddyBox.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsColumn.h"
#include "model/clsColumns.h"
#include "model/clsSelImageSize.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QToolButton>

namespace {

const QString kCaption = QStringLiteral("Project Index");
constexpr int kTypeRole = Qt::UserRole;
constexpr int kPositionRole = Qt::UserRole + 1;

} // namespace

// An empty result means more than a blank caption: FillColumnList skips such a column and
// WriteColumns leaves its place alone, so both must keep using this same test. A type added here
// becomes editable, and ColumnDependentsOf must then know which fields it needs.
QString ctlProjectIndex::ColumnTypeText(int32_t lType)
{
    switch (lType) {
    case 1: return QStringLiteral("Title & Description");
    case 2: return QStringLiteral("Filename");
    case 3: return QStringLiteral("File Date");
    case 4: return QStringLiteral("Thumbnail");
    case 5: return QStringLiteral("Title, Desc, Filename & File Date");
    case 6: return QStringLiteral("Filename & File Date");
    default: return {};
    }
}

// Types 5 and 6 are combinations, so one row can switch several groups. A single ticked row of
// type 5 with lTitleDescOpts 0 sets title, titleFields, fileName and date, while descFields stays
// false because option 0 is the title alone. Option 1 is the description alone and drops
// titleFields instead; 2 and 3 keep both.
ctlProjectIndex::ColumnDependents ctlProjectIndex::ColumnDependentsOf(const std::vector<std::pair<int32_t, bool>>& rows,
                                                                      int32_t lTitleDescOpts)
{
    ColumnDependents d;
    for (const auto& [type, ticked] : rows) {
        if (type == 1 || type == 5) {
            d.title = ticked;
            d.titleFields = ticked && lTitleDescOpts != 1;
            d.descFields = ticked && lTitleDescOpts != 0;
        }
        if (type == 2 || type == 6 || type == 5)
            d.fileName = ticked;
        if (type == 3 || type == 6 || type == 5)
            d.date = ticked;
        if (type == 4)
            d.thumbnail = ticked;
    }
    return d;
}

// Runs inside a LoadingScope, so a handler that fires during the setup does not count as an edit.
// The controls must exist before the layout block places them, and the title setter must be set
// before setViewType uses it.
ctlProjectIndex::ctlProjectIndex(QWidget* parent) : SettingViewOf<clsCatalog>(parent)
{
    LoadingScope guard(*this);
    auto* grid = NewPageGrid();
    const QStringList checks = {QString(),
                                QStringLiteral("Project Index:"),
                                QStringLiteral("Full Length"),
                                QStringLiteral("Full Length"),
                                QStringLiteral("Single Page"),
                                QStringLiteral("Scale Width:"),
                                QStringLiteral("Scale Height:")};
    for (int i = 1; i <= 6; ++i) {
        // Only Check1[1] is the output switch: its click also enables or greys the page and
        // informs the hub.
        Check1[i] = NewCheckBox(checks[i], QStringLiteral("Check1_%1").arg(i), i == 1);
    }
    MakeBold(Check1[1]);
    // The page title is this check box's text, so the "*" that UpdateView adds to a changed page
    // appears here.
    setTitleSetter([this](const QString& s) { Check1[1]->setText(s); });
    ToggleButton1 = NewDefaultsButton();

    Frame1 = new QGroupBox(QStringLiteral("Column Layout:"), this);
    auto* frameGrid = new QGridLayout(Frame1);
    const QStringList formats = {QStringLiteral("2 Columns"), QStringLiteral("3 Columns"), QStringLiteral("4 Columns")};
    for (int i = 0; i <= 2; ++i) {
        optColumnOpts[i] = new QRadioButton(formats[i], Frame1);
        frameGrid->addWidget(optColumnOpts[i], 0, i);
        ListView[i] = new QListWidget(Frame1);
        ListView[i]->setObjectName(QStringLiteral("ListView%1").arg(i + 1));
        ListView[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        FitLines(ListView[i], 5, 80);
        // The three lists share one grid area; UpdateControlStates leaves only the ticked format's
        // list visible.
        frameGrid->addWidget(ListView[i], 1, 0, 1, 3);
        connect(optColumnOpts[i], &QRadioButton::clicked, this, [this] {
            if (Loading())
                return;
            picFocus()->setFocus();
            Changed();
        });
        connect(ListView[i], &QListWidget::itemChanged, this, [this] {
            if (!Loading())
                Changed();
        });
    }
    cmdUp = new QToolButton(Frame1);
    cmdUp->setArrowType(Qt::UpArrow);
    cmdUp->setToolTip(QStringLiteral("Move Selected Item Up"));
    cmdDown = new QToolButton(Frame1);
    cmdDown->setArrowType(Qt::DownArrow);
    cmdDown->setToolTip(QStringLiteral("Move Selected Item Down"));
    frameGrid->addWidget(cmdUp, 1, 3, Qt::AlignTop);
    frameGrid->addWidget(cmdDown, 1, 3, Qt::AlignBottom);
    connect(cmdUp, &QToolButton::clicked, this, [this] { MoveRow(-1); });
    connect(cmdDown, &QToolButton::clicked, this, [this] { MoveRow(1); });

    const QStringList yn = {QString(),
                            QStringLiteral("Bold Title:"),
                            QStringLiteral("Underline Title:"),
                            QStringLiteral("Colon After Title:"),
                            QStringLiteral("Use Small Type:"),
                            QStringLiteral("Hide File Time:"),
                            QStringLiteral("Sort Ascending:")};
    for (int i = 1; i <= 6; ++i) {
        YNBuddy1[i] = new BuddyBox(this, QStringLiteral("YNBuddy1_%1").arg(i));
        YNBuddyLabel[i] = new QLabel(yn[i], this);
        SetupYesNoBox(YNBuddy1[i]);
    }
    const QStringList texts = {QString(),
                               QStringLiteral("Title Max Length:"),
                               QStringLiteral("Desc Max Length:"),
                               QStringLiteral("Images per Page:"),
                               QStringLiteral("Thumbnail Width (pixels):"),
                               QStringLiteral("First Back Link Row:"),
                               QStringLiteral("Hidden Scale Width:"),
                               QStringLiteral("Hidden Scale Height:")};
    const std::array<int, 8> maxLen = {0, 5, 5, 4, 4, 4, 5, 5};
    for (int i = 1; i <= 7; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        TextBoxLabel[i] = new QLabel(texts[i], this);
        // Boxes 6 and 7 share their rows with Check1[5] and Check1[6], which act as their
        // captions, so their own labels are hidden and never placed.
        if (i >= 6)
            TextBoxLabel[i]->hide();
        // The index is captured by value because the check runs long after this loop; it must
        // match the table in ValidateFields.
        SetupNumberBox(Text1[i], maxLen[i], [this, i](QLineEdit*) { return ValidateFields(i, false); });
    }
    const QStringList combos = {QString(),
                                QStringLiteral("Title & Desc Layout:"),
                                QStringLiteral("Sort Options:"),
                                QStringLiteral("Picture Page Style:"),
                                QStringLiteral("Index Page Image:"),
                                QStringLiteral("Picture Page Image:")};
    for (int i = 1; i <= 5; ++i) {
        Combo1[i] = NewListField(QStringLiteral("Combo1_%1").arg(i), combos[i], ComboBoxLabel[i]);
    }
    FillImageSizeCombo(Combo1[4], 4);
    FillImageSizeCombo(Combo1[5], 1);
    const std::array<std::pair<const char*, int>, 4> sorts = {
        {{"Sort by File Name", 0}, {"Sort by File Date", 1}, {"Sort by File Name & Date", 2}, {"No Sort", 3}}};
    for (const auto& [t, v] : sorts)
        Combo1[2]->addItem(QString::fromLatin1(t), v);
    Combo1[2]->setCurrentIndex(3);
    // The item data is what the catalog stores, and it differs from the list position: position 1,
    // Full Nav, holds 2. The start choice below is position 2, PopUP - Scroll to Pan, which holds
    // 1. Set and read the stored value by data, not by position.
    const std::array<std::pair<const char*, int>, 4> styles = {
        {{"Back Nav Only", 0}, {"Full Nav", 2}, {"PopUP - Scroll to Pan", 1}, {"PopUp - Drag to Pan", 3}}};
    for (const auto& [t, v] : styles)
        Combo1[3]->addItem(QString::fromLatin1(t), v);
    Combo1[3]->setCurrentIndex(2);
    const std::array<std::pair<const char*, int>, 4> layouts = {
        {{"Title Only", 0}, {"Description Only", 1}, {"Desc Line Below Title", 2}, {"Desc Same Line as Title", 3}}};
    for (const auto& [t, v] : layouts)
        Combo1[1]->addItem(QString::fromLatin1(t), v);
    Combo1[1]->setCurrentIndex(2);

    Label1 = new QLabel(QStringLiteral("Title & Description:"), this);
    lblFileNameAndDate = new QLabel(QStringLiteral("File Name & Date:"), this);
    lblPageLayout = new QLabel(QStringLiteral("Index Page Layout:"), this);
    lblPicturePage = new QLabel(QStringLiteral("Picture Page Layout:"), this);
    Command1 = new QToolButton(this);
    Command1->setText(QStringLiteral("<>"));
    Command1->setToolTip(
        QStringLiteral("Copy the current preview size for the Index Page Scale Width and Scale Height."));
    connect(Command1, &QToolButton::clicked, this, [this] { CopyPreviewSize(Text1[6], Text1[7], kCaption); });

    int row = 0;
    // AddGridRow advances row itself. The frame is added by hand and needs its own row++, or the
    // next row would land on top of it.
    auto addRow = [&](QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) { AddGridRow(grid, row, a, b, c); };
    addRow(Check1[1], nullptr, ToggleButton1);
    grid->addWidget(Frame1, row++, 0, 1, 3);
    addRow(Label1);
    addRow(ComboBoxLabel[1], Combo1[1]);
    for (int i = 1; i <= 3; ++i)
        addRow(YNBuddyLabel[i], YNBuddy1[i]);
    addRow(TextBoxLabel[1], Text1[1], Check1[2]);
    addRow(TextBoxLabel[2], Text1[2], Check1[3]);
    addRow(lblFileNameAndDate);
    addRow(YNBuddyLabel[4], YNBuddy1[4]);
    addRow(YNBuddyLabel[5], YNBuddy1[5]);
    addRow(ComboBoxLabel[2], Combo1[2]);
    addRow(YNBuddyLabel[6], YNBuddy1[6]);
    addRow(lblPageLayout);
    addRow(TextBoxLabel[3], Text1[3], Check1[4]);
    addRow(TextBoxLabel[4], Text1[4]);
    addRow(TextBoxLabel[5], Text1[5]);
    addRow(ComboBoxLabel[4], Combo1[4]);
    addRow(lblPicturePage);
    addRow(ComboBoxLabel[3], Combo1[3]);
    addRow(ComboBoxLabel[5], Combo1[5]);
    addRow(Check1[5], Text1[6], Command1);
    addRow(Check1[6], Text1[7]);
    grid->setRowStretch(row, 1);

    connect(ToggleButton1, &ToggleButton::Click, this,
            [this] { RunDefaultsMenu(ToggleButton1, kCaption, QStringLiteral("'Project Index Format'")); });
    // One format has to be ticked from the start; LoadFrom later replaces it with the catalog's
    // choice.
    optColumnOpts[2]->setChecked(true);
    setViewType(0);
}

// Falls back to 0 when no button is ticked, so the result can index ListView without a further
// test.
int ctlProjectIndex::SelectedFormat() const
{
    for (int i = 0; i <= 2; ++i)
        if (optColumnOpts[i]->isChecked())
            return i;
    return 0;
}

QListWidget* ctlProjectIndex::GetShownColumnList() const
{
    return ListView[SelectedFormat()];
}

// Call this only while loading: each item is already in the list when its data and tick are set,
// which raises itemChanged and would otherwise count as an edit.
void ctlProjectIndex::FillColumnList(QListWidget* list, const clsColumns& columns)
{
    list->clear();
    int position = 0;
    for (const auto& c : columns) {
        ++position;
        const QString text = ColumnTypeText(c->ColumnType());
        if (text.isEmpty())
            continue;
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(kTypeRole, c->ColumnType());
        item->setData(kPositionRole, position);
        item->setCheckState(c->Selected() ? Qt::Checked : Qt::Unchecked);
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
}

// A move in the list does not reorder the column objects; types and ticks are rewritten into the
// existing places. With column types 1, 9, 4 the list shows 1 and 4, and places is {1, 3}. After 4
// is moved up, place 1 gets type 4, place 3 gets type 1, and type 9 stays in place 2.
void ctlProjectIndex::WriteColumns(const QListWidget* list, clsColumns& columns)
{
    // The rows fill, in their order, the places of the columns the editor shows;
    // a column of a type it does not know keeps its place and its type.
    std::vector<int> places;
    // Places count from 1, which is how they are passed to columns.Item below.
    int position = 0;
    for (const auto& c : columns) {
        ++position;
        if (!ColumnTypeText(c->ColumnType()).isEmpty())
            places.push_back(position);
    }
    for (int r = 0; r < list->count() && r < int(places.size()); ++r) {
        const auto* item = list->item(r);
        auto column = columns.Item(places[size_t(r)]);
        column->setColumnType(item->data(kTypeRole).toInt());
        column->setSelected(item->checkState() == Qt::Checked);
    }
}

// Serves both arrow buttons. Without a selected row it shows a message; a step past either end
// returns without marking the page changed.
void ctlProjectIndex::MoveRow(int delta)
{
    picFocus()->setFocus();
    QListWidget* list = GetShownColumnList();
    const int row = list->currentItem() && list->currentItem()->isSelected() ? list->currentRow() : -1;
    if (row < 0) {
        Ui().MsgBox(QStringLiteral("No item selected."), vbExclamation,
                    delta < 0 ? QStringLiteral("UpOne") : QStringLiteral("DownOne"));
        return;
    }
    const int target = row + delta;
    if (target < 0 || target >= list->count())
        return;
    {
        // Keeps handlers from taking the half-done move for an edit. This block must end before
        // Changed is called, because Changed returns at once while loading.
        LoadingScope quiet(*this);
        // takeItem hands the item to the caller and insertItem gives it back to the list, so type
        // and tick travel with it. The selection does not, hence setCurrentRow.
        QListWidgetItem* item = list->takeItem(row);
        list->insertItem(target, item);
        list->setCurrentRow(target);
        list->scrollToItem(item);
    }
    Changed();
}

// The switch, the layout choice and the column lists must be filled before UpdateControlStates,
// which reads them. The dirty mark comes last and is taken from the catalog, where SaveTo stored
// it.
void ctlProjectIndex::LoadFrom(clsCatalog& m)
{
    // Clamped because the value indexes a three-slot array: a stored 7 ticks button 2.
    Step([&] { optColumnOpts[std::clamp(m.SelColumnFmt(), 0, 2)]->setChecked(true); });
    Step([&] {
        if (m.ThumbPageImage())
            SetComboByItemData(Combo1[4], m.ThumbPageImage()->ImageSizeIdx(), true);
    });
    LoadSelImageSize(m.PicPageImage().get(), {Combo1[5], Text1[6], Text1[7], Check1[5], Check1[6]});
    Step([&] { SetComboByItemData(Combo1[1], m.TitleDescOpts(), true); });
    Step([&] { SetYesNoValue(YNBuddy1[1], m.TitleBold()); });
    Step([&] { SetYesNoValue(YNBuddy1[2], m.TitleUnderline()); });
    Step([&] { SetYesNoValue(YNBuddy1[3], m.TitleColonAfter()); });
    Step([&] { Text1[1]->setText(QString::number(m.TitleMaxLen())); });
    Step([&] { Text1[2]->setText(QString::number(m.DescMaxLen())); });
    Step([&] { Check1[2]->setChecked(m.TitleFullLen()); });
    Step([&] { Check1[3]->setChecked(m.DescFullLen()); });
    Step([&] { SetYesNoValue(YNBuddy1[4], m.FileAndDateUseSmType()); });
    Step([&] { SetYesNoValue(YNBuddy1[5], m.HideFileTime()); });
    Step([&] { SetYesNoValue(YNBuddy1[6], m.SortAscending()); });
    Step([&] { SetComboByItemData(Combo1[2], m.SortOptions(), true); });
    Step([&] { Text1[3]->setText(QString::number(m.ImagesPerPage())); });
    Step([&] { Check1[4]->setChecked(m.SinglePage()); });
    Step([&] { Text1[5]->setText(QString::number(m.FirstBackLinkRow())); });
    Step([&] { Text1[4]->setText(QString::number(m.ThumbnailWd())); });
    Step([&] { SetComboByItemData(Combo1[3], m.PicPageNavOption(), true); });
    Step([&] { Check1[1]->setChecked(m.UseTemplate()); });
    for (int i = 0; i <= 2; ++i)
        Step([&] {
            if (auto cols = m.Columns(i))
                FillColumnList(ListView[i], *cols);
        });
    // Single fields first, then the whole page. With the index off, SetViewEnabled greys the
    // fields; with it on, it enables them all and runs UpdateControlStates again to grey the ones
    // not needed.
    Step([&] { UpdateControlStates(); });
    Step([&] { SetViewEnabled(m.UseTemplate()); });
    if (auto* hub = Connection())
        hub->ViewEnabled(ViewType(), m.UseTemplate());
    setDirtyFlag(m.ImageIsDirty());
}

// Writes all three column lists, not only the shown one, so edits made in one format survive a
// switch to another.
void ctlProjectIndex::SaveTo(clsCatalog& m)
{
    Step([&] { m.setUseTemplate(Check1[1]->isChecked()); });
    Step([&] {
        if (m.ThumbPageImage())
            m.ThumbPageImage()->setImageSizeIdx(GetComboItemData(Combo1[4]));
    });
    SaveSelImageSize(m.PicPageImage().get(), {Combo1[5], Text1[6], Text1[7], Check1[5], Check1[6]});
    Step([&] { m.setSelColumnFmt(SelectedFormat()); });
    for (int i = 0; i <= 2; ++i)
        Step([&] {
            if (auto cols = m.Columns(i))
                WriteColumns(ListView[i], *cols);
        });
    // Text that is no number, such as an empty box, leaves the catalog's value as it was instead
    // of storing 0. Ranges are not tested here; ValidateFields does that.
    auto toLong = [](const QLineEdit* box, auto setter) {
        bool ok = false;
        const int v = box->text().trimmed().toInt(&ok);
        if (ok)
            setter(v);
    };
    Step([&] { m.setTitleDescOpts(GetComboItemData(Combo1[1])); });
    Step([&] { m.setTitleBold(YesNoValue(YNBuddy1[1])); });
    Step([&] { m.setTitleUnderline(YesNoValue(YNBuddy1[2])); });
    Step([&] { m.setTitleColonAfter(YesNoValue(YNBuddy1[3])); });
    toLong(Text1[1], [&](int v) { m.setTitleMaxLen(v); });
    toLong(Text1[2], [&](int v) { m.setDescMaxLen(v); });
    Step([&] { m.setTitleFullLen(Check1[2]->isChecked()); });
    Step([&] { m.setDescFullLen(Check1[3]->isChecked()); });
    Step([&] { m.setFileAndDateUseSmType(YesNoValue(YNBuddy1[4])); });
    Step([&] { m.setHideFileTime(YesNoValue(YNBuddy1[5])); });
    Step([&] { m.setSortAscending(YesNoValue(YNBuddy1[6])); });
    Step([&] { m.setSortOptions(GetComboItemData(Combo1[2])); });
    toLong(Text1[3], [&](int v) { m.setImagesPerPage(v); });
    Step([&] { m.setSinglePage(Check1[4]->isChecked()); });
    toLong(Text1[5], [&](int v) { m.setFirstBackLinkRow(v); });
    toLong(Text1[4], [&](int v) { m.setThumbnailWd(v); });
    Step([&] { m.setPicPageNavOption(GetComboItemData(Combo1[3])); });
    m.setImageIsDirty(IsDirtyFlag());
}

// EnableWholePage works on the page's direct children, so the lists merely follow Frame1. The
// colour of their rows is set here, in the hidden lists too, since a later click may show them.
void ctlProjectIndex::SetViewEnabled(bool on)
{
    EnableWholePage(on, Check1[1], ToggleButton1);
    for (auto* list : ListView)
        for (int r = 0; r < list->count(); ++r)
            list->item(r)->setForeground(on ? ctl::SystemColor(8) : ctl::SystemColor(17));
}

// Reads the controls and not the model, which lets Changed call it before the edit is saved. While
// the index is off it stops after choosing the list, because going on would enable fields that
// EnableWholePage has greyed.
void ctlProjectIndex::UpdateControlStates()
{
    // The ticked format's column list is the one shown, also while the index is off.
    QListWidget* shown = GetShownColumnList();
    for (auto* list : ListView)
        list->setVisible(list == shown);
    shown->raise();
    if (!Check1[1]->isChecked())
        return;
    std::vector<std::pair<int32_t, bool>> rows;
    for (int r = 0; r < shown->count(); ++r)
        rows.emplace_back(shown->item(r)->data(kTypeRole).toInt(), shown->item(r)->checkState() == Qt::Checked);
    const auto d = ColumnDependentsOf(rows, GetComboItemData(Combo1[1]));
    // A null label is for a field whose caption is a check box that must stay usable.
    auto both = [](QWidget* box, QLabel* label, bool on) {
        EnableControl(box, on);
        if (label)
            label->setEnabled(on);
    };
    both(Combo1[1], ComboBoxLabel[1], d.title);
    for (int i = 1; i <= 3; ++i)
        both(YNBuddy1[i], YNBuddyLabel[i], d.titleFields);
    both(Text1[1], TextBoxLabel[1], d.titleFields);
    Check1[2]->setEnabled(d.titleFields);
    both(Text1[2], TextBoxLabel[2], d.descFields);
    Check1[3]->setEnabled(d.descFields);
    both(YNBuddy1[5], YNBuddyLabel[5], d.date);
    both(Text1[4], TextBoxLabel[4], d.thumbnail);
    lblPicturePage->setEnabled(d.thumbnail);
    both(Combo1[3], ComboBoxLabel[3], d.thumbnail);
    lblFileNameAndDate->setEnabled(d.fileAndDate());
    both(Combo1[2], ComboBoxLabel[2], d.fileAndDate());
    both(YNBuddy1[4], YNBuddyLabel[4], d.fileAndDate());
    both(YNBuddy1[6], YNBuddyLabel[6], d.fileAndDate());
    both(Text1[3], TextBoxLabel[3], d.any());
    both(Text1[5], TextBoxLabel[5], d.any());
    Check1[4]->setEnabled(d.any());
    lblPageLayout->setEnabled(d.any());
    // These three lines must follow the ones above: they read the state just given to the check
    // boxes and overrule the one given to the text boxes. With titleFields true and Full Length
    // ticked, Text1[1] is first enabled and here disabled again.
    both(Text1[1], TextBoxLabel[1], Check1[2]->isEnabled() && !Check1[2]->isChecked());
    both(Text1[2], TextBoxLabel[2], Check1[3]->isEnabled() && !Check1[3]->isChecked());
    both(Text1[3], TextBoxLabel[3], Check1[4]->isEnabled() && !Check1[4]->isChecked());
    both(Text1[6], nullptr, Check1[5]->isChecked());
    both(Text1[7], nullptr, Check1[6]->isChecked());
}

// Checks the one box that lost the focus, or all seven when bAll is set. Table rows correspond to
// Text1 indexes, so row 0 is only a filler.
bool ctlProjectIndex::ValidateFields(int index, bool bAll)
{
    static const std::array<NumberField, 8> fields = {{{"", 0, 0, ""},
                                                       {"Title Max Length", 1, 32000, "characters"},
                                                       {"Desc Max Length", 1, 32000, "characters"},
                                                       {"Images per Page", 1, 32000, ""},
                                                       {"Thumbnail Width", 10, 2000, "pixels"},
                                                       {"First Back Link Row", 0, 32000, ""},
                                                       {"Scale Width", 75, 10000, "pixels"},
                                                       {"Scale Height", 75, 10000, "pixels"}}};
    GotoClear();
    return ValidateNumberBoxes(fields.data(), Text1.data(), 1, 7, index, bAll, kCaption);
}

// Only the ticked format's list counts, and only while the index is on. A shown list without rows
// fails too, since nothing in it is ticked.
bool ctlProjectIndex::ValidateColumnLayout()
{
    QListWidget* shown = GetShownColumnList();
    int ticked = 0;
    for (int r = 0; r < shown->count(); ++r)
        if (shown->item(r)->checkState() == Qt::Checked)
            ++ticked;
    if (!Check1[1]->isChecked() || ticked > 0)
        return true;
    // The target must be set before GotoNow uses it, and the colour is restored only once the
    // message has been closed.
    GotoClear();
    GotoTarget(shown);
    if (auto* hub = Connection(); hub && hub->GotoCtlIsReady())
        GotoNow();
    Ui().DoEvents();
    Ui().MsgBox(QStringLiteral("At least one item in the column layout list must be checked."), vbExclamation,
                kCaption);
    GotoRestore();
    return false;
}

// The column check runs only after the numbers pass, so one failed field does not bring up two
// messages.
bool ctlProjectIndex::IsValid()
{
    return ValidateFields(0, true) && ValidateColumnLayout();
}

QString ctlProjectIndex::ViewCaption() const
{
    return kCaption;
}
