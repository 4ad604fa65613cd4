/*
 * Builds the gallery settings page and moves values between its controls and a clsGallery. The
 * constructor creates the controls first and lays them out in a separate block, so control numbers
 * and row order are independent. LoadFrom and SaveTo mirror each other and must pair every model
 * property with the same control. Check1[1], the page's heading, switches the whole gallery on or
 * off, and UpdateControlStates handles the finer dependencies only while it is ticked.
 * ValidateFields checks the plain number boxes, one at a time or all together.
 */
#include "app/views/ctlGallery.h"

#include "app/controls/BuddyBox.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsGalleries.h"
#include "model/clsSelImageSize.h"
#include "platform/core/UiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString kCaption = QStringLiteral("Thumbnail Gallery");

// Leaves out untouched when the text is no whole number: " 12 " gives 12, while an empty text or
// "12px" returns false. SaveTo depends on the result to decide whether to write a field at all.
bool toLong(const QString& s, int32_t& out)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (ok)
        out = v;
    return ok;
}

} // namespace

ctlGallery::ctlGallery(QWidget* parent) : SettingViewOf<clsGallery>(parent)
{
    LoadingScope guard(*this);
    auto* grid = NewPageGrid();

    // The empty first entry keeps the list in step with Check1, which is used from 1. Captions
    // repeat on purpose: 8 and 9 scale the index page image, 10 and 11 the picture page image.
    const QStringList checks = {QString(),
                                QStringLiteral("Medium Res. Gallery:*"),
                                QStringLiteral("Show Title:"),
                                QStringLiteral("Show Description:"),
                                QStringLiteral("ALL Lines"),
                                QStringLiteral("Show Filename:"),
                                QStringLiteral("Full Width"),
                                QStringLiteral("Single Page"),
                                QStringLiteral("Scale Width:"),
                                QStringLiteral("Scale Height:"),
                                QStringLiteral("Scale Width:"),
                                QStringLiteral("Scale Height:")};
    for (int i = 1; i <= 11; ++i) {
        Check1[i] = NewCheckBox(checks[i], QStringLiteral("Check1_%1").arg(i), i == 1);
    }
    MakeBold(Check1[1]);
    // The page has no separate heading label; the title text becomes the caption of the check box
    // that enables the gallery.
    setTitleSetter([this](const QString& s) { Check1[1]->setText(s); });
    ToggleButton1 = NewDefaultsButton();

    const QStringList yn = {QString(),
                            QStringLiteral("Bold Title:"),
                            QStringLiteral("Underline Title:"),
                            QStringLiteral("Colon After Title:"),
                            QStringLiteral("Preserve Title Space:"),
                            QStringLiteral("Bold Description:"),
                            QStringLiteral("Preserve Desc Space:")};
    for (int i = 1; i <= 6; ++i) {
        YNBuddy1[i] = new BuddyBox(this, QStringLiteral("YNBuddy1_%1").arg(i));
        YNBuddyLabel[i] = new QLabel(yn[i], this);
        SetupYesNoBox(YNBuddy1[i]);
    }
    const QStringList combos = {QString(), QStringLiteral("Text Alignment:"), QStringLiteral("Index Page Image:"),
                                QStringLiteral("Picture Page Image:")};
    for (int i = 1; i <= 3; ++i) {
        Combo1[i] = NewListField(QStringLiteral("Combo1_%1").arg(i), combos[i], ComboBoxLabel[i]);
    }
    FillImageSizeCombo(Combo1[2], 4);
    FillImageSizeCombo(Combo1[3], 2);
    // The numbers 1 to 3 are the item data that SaveTo stores as the title alignment and LoadFrom
    // looks up again. Changing them changes the meaning of stored values, whereas the captions can
    // be reworded freely.
    Combo1[1]->addItem(QStringLiteral("Align Left"), 1);
    Combo1[1]->addItem(QStringLiteral("Align Center"), 2);
    Combo1[1]->addItem(QStringLiteral("Align Right"), 3);
    Combo1[1]->setCurrentIndex(0);

    const QStringList ud = {QString(), QStringLiteral("Max Desc Lines:"), QStringLiteral("Rows per Page:"),
                            QStringLiteral("Number of Columns:")};
    for (int i = 1; i <= 3; ++i) {
        bubUpDown1[i] = new BuddyBox(this, QStringLiteral("bubUpDown1_%1").arg(i));
        bubUpDownLabel[i] = new QLabel(ud[i], this);
        // The number of columns (slot 3) is set up with 75, description lines and rows per page
        // with 500. These three boxes are not covered by ValidateFields, which looks at Text1
        // only.
        SetupNumberBuddy(bubUpDown1[i], 1, i == 3 ? 75 : 500);
        FocusSinkOnClick(bubUpDownLabel[i]);
    }
    bubColor1[1] = new BuddyBox(this, QStringLiteral("bubColor1_1"));
    bubColorLabel[1] = new QLabel(QStringLiteral("Filename Color:"), this);
    cmdEditHexColor[1] = new QToolButton(this);
    cmdEditHexColor[1]->setText(QStringLiteral("#"));
    SetupColorBox(bubColor1[1], cmdEditHexColor[1]);
    FocusSinkOnClick(bubColorLabel[1]);

    const QStringList hidden = {QString(),
                                QStringLiteral("Hidden IndexPageScaleWidth"),
                                QStringLiteral("Hidden IndexPageScaleHeight"),
                                QStringLiteral("Hidden IndexPageScaleWidth"),
                                QStringLiteral("Hidden IndexPageScaleHeight"),
                                QStringLiteral("First Back Link Row:")};
    for (int i = 1; i <= 5; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        TextBoxLabel[i] = new QLabel(hidden[i], this);
        // Labels 1 to 4 are never placed in the grid, because the scale check boxes 8 to 11
        // caption those boxes. The labels must still exist, since UpdateControlStates enables and
        // disables them along with their boxes. Only label 5 is seen.
        if (i <= 4)
            TextBoxLabel[i]->hide();
        // i is captured by value, so each box later validates its own slot; a reference would
        // point to a loop variable that is gone.
        SetupNumberBox(Text1[i], i <= 4 ? 5 : 0, [this, i](QLineEdit*) { return ValidateFields(i, false); });
    }
    Label1 = new QLabel(QStringLiteral("Index Page Layout:"), this);
    Label3 = new QLabel(QStringLiteral("Picture Page Layout:"), this);
    for (int i = 0; i <= 1; ++i) {
        Command1[i] = new QToolButton(this);
        Command1[i]->setText(QStringLiteral("<>"));
        Command1[i]->setToolTip(
            i == 0
                ? QStringLiteral("Copy the current preview size for the Index Page Scale Width and Scale Height.")
                : QStringLiteral("Copy the current preview size for the Picture Page Scale Width and Scale Height."));
        // Button 0 fills Text1[1] and Text1[2], the index page size; button 1 fills Text1[3] and
        // Text1[4], the picture page size.
        connect(Command1[i], &QToolButton::clicked, this,
                [this, i] { CopyPreviewSize(Text1[1 + 2 * i], Text1[2 + 2 * i], kCaption); });
    }

    int row = 0;
    // row is captured by reference and shared by all the calls, so the order of the calls below is
    // the order on the page. A null widget leaves its place in the row empty.
    auto addRow = [&](QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) { AddGridRow(grid, row, a, b, c); };
    addRow(Check1[1], nullptr, ToggleButton1);
    addRow(Check1[2]);
    for (int i = 1; i <= 4; ++i)
        addRow(YNBuddyLabel[i], YNBuddy1[i]);
    addRow(ComboBoxLabel[1], Combo1[1]);
    addRow(Check1[3]);
    addRow(YNBuddyLabel[5], YNBuddy1[5]);
    addRow(YNBuddyLabel[6], YNBuddy1[6]);
    addRow(bubUpDownLabel[1], bubUpDown1[1], Check1[4]);
    addRow(Check1[5]);
    addRow(bubColorLabel[1], bubColor1[1], cmdEditHexColor[1]);
    addRow(Label1);
    addRow(bubUpDownLabel[3], bubUpDown1[3]);
    addRow(bubUpDownLabel[2], bubUpDown1[2], Check1[7]);
    addRow(Check1[6]);
    addRow(TextBoxLabel[5], Text1[5]);
    addRow(ComboBoxLabel[2], Combo1[2]);
    addRow(Check1[8], Text1[1], Command1[0]);
    addRow(Check1[9], Text1[2]);
    addRow(Label3);
    addRow(ComboBoxLabel[3], Combo1[3]);
    addRow(Check1[10], Text1[3], Command1[1]);
    addRow(Check1[11], Text1[4]);
    // The last row takes the spare height, which keeps the fields together at the top when the
    // page is taller than its contents.
    grid->setRowStretch(row, 1);

    connect(ToggleButton1, &ToggleButton::Click, this,
            [this] { RunDefaultsMenu(ToggleButton1, kCaption, GalleryName()); });
    setViewType(0);
}

// Depends on the view type, not on the loaded model, so it works before a gallery is loaded. Types
// other than 6 to 8 give an empty title.
QString ctlGallery::TitleText() const
{
    switch (ViewType()) {
    case 6: return QStringLiteral("High Res. Gallery Enabled:");
    case 7: return QStringLiteral("Medium Res. Gallery Enabled:");
    case 8: return QStringLiteral("Low Res. Gallery Enabled:");
    default: return {};
    }
}

// Goes by the model's own gallery type, 1 to 3, rather than the view type, 6 to 8; the two
// numberings must not be mixed. Without a model the name is empty.
QString ctlGallery::GalleryName() const
{
    if (!m_model)
        return {};
    switch (m_model->GalleryType()) {
    case 1: return QStringLiteral("'High Res. Gallery Format'");
    case 2: return QStringLiteral("'Medium Res. Gallery Format'");
    case 3: return QStringLiteral("'Low Res. Gallery Format'");
    default: return {};
    }
}

// Fills the controls from the model, the two image sizes first through their own helper. The
// on/off state comes near the end, after the fields it governs have their values.
void ctlGallery::LoadFrom(clsGallery& m)
{
    LoadSelImageSize(m.ThumbPageImage().get(), {Combo1[2], Text1[1], Text1[2], Check1[8], Check1[9]});
    LoadSelImageSize(m.PicPageImage().get(), {Combo1[3], Text1[3], Text1[4], Check1[10], Check1[11]});
    Step([&] { Check1[2]->setChecked(m.Title()); });
    Step([&] { SetYesNoValue(YNBuddy1[1], m.TitleBold()); });
    Step([&] { SetYesNoValue(YNBuddy1[2], m.TitleUnderline()); });
    Step([&] { SetYesNoValue(YNBuddy1[3], m.ColonAfterTitle()); });
    Step([&] { SetYesNoValue(YNBuddy1[4], m.TitlePreserveSpace()); });
    Step([&] { Check1[3]->setChecked(m.Desc()); });
    Step([&] { Check1[4]->setChecked(m.DescAllLines()); });
    Step([&] { bubUpDown1[1]->SetText(QString::number(m.DescLines()), false); });
    Step([&] { SetYesNoValue(YNBuddy1[5], m.DescBold()); });
    Step([&] { SetYesNoValue(YNBuddy1[6], m.DescPreserveSpace()); });
    Step([&] { Check1[5]->setChecked(m.Filename()); });
    Step([&] { SetColorValue(bubColor1[1], m.FilenameColor()); });
    Step([&] { Check1[6]->setChecked(m.UseFullWidth()); });
    Step([&] { Check1[7]->setChecked(m.SinglePage()); });
    Step([&] { SetComboByItemData(Combo1[1], m.TitleAlignment(), true); });
    Step([&] { bubUpDown1[2]->SetText(QString::number(m.RowsPerPage()), false); });
    Step([&] { bubUpDown1[3]->SetText(QString::number(m.ImagesPerRow()), false); });
    Step([&] { Text1[5]->setText(QString::number(m.FirstBackLinkRow())); });
    Step([&] { Check1[1]->setChecked(m.UseTemplate()); });
    Step([&] { SetViewEnabled(m.UseTemplate()); });
    // Listeners hear the state on every load, not just when the user changes it. The hub is
    // optional, and without one the page loads all the same.
    if (auto* hub = Connection())
        hub->ViewEnabled(ViewType(), m.UseTemplate());
    // Set last, so the page ends up with the model's own dirty state whatever filling the controls
    // did to the flag.
    setDirtyFlag(m.ImageIsDirty());
}

// Writes every control back, whether or not it was changed. Number fields are stored only if their
// text parses: with "abc" in the rows box, RowsPerPage keeps its former value. No range is checked
// here; IsValid does that for the Text1 boxes.
void ctlGallery::SaveTo(clsGallery& m)
{
    SaveSelImageSize(m.ThumbPageImage().get(), {Combo1[2], Text1[1], Text1[2], Check1[8], Check1[9]});
    SaveSelImageSize(m.PicPageImage().get(), {Combo1[3], Text1[3], Text1[4], Check1[10], Check1[11]});
    int32_t v = 0;
    Step([&] { m.setTitle(Check1[2]->isChecked()); });
    Step([&] { m.setTitleBold(YesNoValue(YNBuddy1[1])); });
    Step([&] { m.setTitleUnderline(YesNoValue(YNBuddy1[2])); });
    Step([&] { m.setColonAfterTitle(YesNoValue(YNBuddy1[3])); });
    Step([&] { m.setTitlePreserveSpace(YesNoValue(YNBuddy1[4])); });
    Step([&] { m.setDesc(Check1[3]->isChecked()); });
    Step([&] { m.setDescAllLines(Check1[4]->isChecked()); });
    if (toLong(bubUpDown1[1]->Text(), v))
        m.setDescLines(v);
    Step([&] { m.setDescBold(YesNoValue(YNBuddy1[5])); });
    Step([&] { m.setDescPreserveSpace(YesNoValue(YNBuddy1[6])); });
    Step([&] { m.setFilename(Check1[5]->isChecked()); });
    Step([&] { m.setFilenameColor(int32_t(bubColor1[1]->SelColor())); });
    Step([&] { m.setUseFullWidth(Check1[6]->isChecked()); });
    Step([&] { m.setSinglePage(Check1[7]->isChecked()); });
    Step([&] { m.setTitleAlignment(GetComboItemData(Combo1[1])); });
    if (toLong(bubUpDown1[2]->Text(), v))
        m.setRowsPerPage(v);
    // The model takes the column count as 16 bits, so the parsed 32-bit value is narrowed; values
    // up to 32767 come through unchanged.
    if (toLong(bubUpDown1[3]->Text(), v))
        m.setImagesPerRow(int16_t(v));
    if (toLong(Text1[5]->text(), v))
        m.setFirstBackLinkRow(v);
    Step([&] { m.setUseTemplate(Check1[1]->isChecked()); });
    m.setImageIsDirty(IsDirtyFlag());
}

// Picks the gallery of the same type from a newly built collection, so the result carries none of
// the current model's edits. The type is known only from the model, hence null without one.
std::shared_ptr<clsGallery> ctlGallery::FreshModel()
{
    if (!m_model)
        return nullptr;
    clsGalleries galleries;
    return galleries.Item(m_model->GalleryType());
}

void ctlGallery::SetViewEnabled(bool on)
{
    EnableWholePage(on, Check1[1], ToggleButton1);
}

void ctlGallery::UpdateControlStates()
{
    // While the gallery is off, the states set by SetViewEnabled must stand. Going on would, for
    // example, enable the title options again just because "Show Title:" is ticked.
    if (!Check1[1]->isChecked())
        return;
    auto both = [](QWidget* box, QLabel* label, bool on) {
        EnableControl(box, on);
        label->setEnabled(on);
    };
    // Works the opposite way to the other pairs: ticking "Single Page" disables the rows per page.
    both(bubUpDown1[2], bubUpDownLabel[2], !Check1[7]->isChecked());
    // Boxes 1 to 4 belong to check boxes 8 to 11: Text1[1] follows Check1[8], and Text1[4] follows
    // Check1[11].
    for (int i = 1; i <= 4; ++i)
        both(Text1[i], TextBoxLabel[i], Check1[7 + i]->isChecked());
    for (int i = 1; i <= 4; ++i)
        both(YNBuddy1[i], YNBuddyLabel[i], Check1[2]->isChecked());
    Check1[4]->setEnabled(Check1[3]->isChecked());
    // A line limit applies only when the description is shown and not shown in full. With both
    // Check1[3] and Check1[4] ticked, the box is disabled.
    both(bubUpDown1[1], bubUpDownLabel[1], Check1[3]->isChecked() && !Check1[4]->isChecked());
    for (int i = 5; i <= 6; ++i)
        both(YNBuddy1[i], YNBuddyLabel[i], Check1[3]->isChecked());
    both(bubColor1[1], bubColorLabel[1], Check1[5]->isChecked());
    cmdEditHexColor[1]->setEnabled(Check1[5]->isChecked());
}

// Checks one box when index names it and bAll is false, or the boxes 1 to 5 when bAll is true.
bool ctlGallery::ValidateFields(int index, bool bAll)
{
    // Each entry gives the name, lowest and highest value and unit for the Text1 box of the same
    // index, so the order must match; entry 0 is a filler. A scale of 74 is out of range, 75 and
    // 10000 are within it, and the back link row may be 0.
    static const std::array<NumberField, 6> fields = {{{"", 0, 0, ""},
                                                       {"Scale Width", 75, 10000, "pixels"},
                                                       {"Scale Height", 75, 10000, "pixels"},
                                                       {"Scale Width", 75, 10000, "pixels"},
                                                       {"Scale Height", 75, 10000, "pixels"},
                                                       {"First Back Link Row", 0, 32000, ""}}};
    GotoClear();
    if (bAll)
        GotoTarget(nullptr);
    return ValidateNumberBoxes(fields.data(), Text1.data(), 1, 5, index, bAll, kCaption);
}

bool ctlGallery::IsValid()
{
    // Index 0 names no real box; with bAll set, the range 1 to 5 decides what is checked.
    return ValidateFields(0, true);
}

QString ctlGallery::ViewCaption() const
{
    return kCaption;
}
