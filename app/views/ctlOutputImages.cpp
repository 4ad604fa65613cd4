/*
 * Fills a settings page from one image size object and writes the user's edits back to it.
 * LoadFrom copies the object into the controls, SaveTo copies them back, and a changed control
 * reports through Changed() unless a load is under way. The check boxes decide which other
 * controls are enabled, which UpdateControlStates works out from the controls alone. RefreshView
 * puts the current aspect ratios into the crop list. IsValid tests the two target sizes, and
 * ReadyToGenerate refuses when cropping is on but its ratio is not known.
 */
#include "app/views/ctlOutputImages.h"

#include "app/controls/BuddyBox.h"
#include "app/controls/PopSlider.h"
#include "app/shell/modProgramFolders.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsImageSizes.h"
#include "platform/core/UiServices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <cmath>

namespace {

const QString kCaption = QStringLiteral("Output Images");

QString formatRatio(double r)
{
    // "###0.0##": at least one decimal, at most three.
    QString s = QString::number(r, 'f', 3);
    // Zeros go until one decimal is left: 1.5 comes in as "1.500" and leaves as "1.5", while 2
    // stops at "2.0". QString::number writes a point whatever the locale, so the test for ".0"
    // holds.
    while (s.endsWith(QLatin1Char('0')) && !s.endsWith(QStringLiteral(".0")))
        s.chop(1);
    return s;
}

} // namespace

ctlOutputImages::ctlOutputImages(QWidget* parent) : SettingViewOf<clsImageSize>(parent)
{
    // Held to the end of the constructor, so that handlers testing Loading() do not take the
    // values set here for user changes.
    LoadingScope guard(*this);
    auto* grid = NewPageGrid();
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    MakeBold(lblTitle);
    ToggleButton1 = NewDefaultsButton();
    grid->addWidget(lblTitle, 0, 0, 1, 2);
    grid->addWidget(ToggleButton1, 0, 2, Qt::AlignRight);
    setTitleSetter([this](const QString& s) { lblTitle->setText(s); });

    const QStringList checks = {QString(),
                                QStringLiteral("Re-Size to Target:"),
                                QStringLiteral("Target Width:"),
                                QStringLiteral("Target Height:"),
                                QStringLiteral("Auto Crop:"),
                                QStringLiteral("Compression:"),
                                QStringLiteral("Add Border:"),
                                QStringLiteral("Add Shadow:")};
    for (int i = 1; i <= 7; ++i) {
        Check1[i] = new QCheckBox(checks[i], this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
    }
    for (int i = 1; i <= 2; ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        TextBoxLabel[i] =
            new QLabel(i == 1 ? QStringLiteral("Hidden TargetWidth") : QStringLiteral("Hidden TargetHeight"), this);
        TextBoxLabel[i]->hide();
        // Passing false keeps ValidateBox from calling GotoTarget; IsValid runs the same test with
        // true.
        SetupNumberBox(Text1[i], 5, [this, i](QLineEdit*) { return ValidateBox(i, false); });
    }
    Command1 = new QToolButton(this);
    Command1->setText(QStringLiteral("<>"));
    Command1->setToolTip(QStringLiteral("Copy the current preview size for the Target Width and Target Height."));
    ListLabel = new QLabel(QStringLiteral("Crop AspectRatio:"), this);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    // The number stored with an entry is its crop option and runs against the row order: row 0
    // holds 2. LoadFrom, SaveTo and RefreshView go by this number, so a new row order is harmless
    // but a new number is not. RefreshView replaces the bracketed text.
    const std::array<std::pair<const char*, int>, 3> entries = {
        {{"Suggested-:", 2}, {"Reference-:", 1}, {"Target------:", 0}}};
    for (const auto& [label, data] : entries) {
        auto* item = new QListWidgetItem(QString::fromLatin1(label) + QStringLiteral(" [Undefine]"), List1);
        item->setData(Qt::UserRole, data);
    }
    List1->setCurrentRow(0);
    FitLines(List1, 3, 54);

    bubWPopSlider1 = new BuddyBox(this, QStringLiteral("bubWPopSlider1"));
    SetupBuddyBox(bubWPopSlider1, 3, kCompressionMin, kCompressionMax);
    PopSlider1 = new PopSlider(this);
    PopSlider1->SetShowResetButton(true);
    PopSlider1->SetBuddyAlignment(2);
    PopSlider1->SetHideOnLostFocus(true);
    PopSlider1->SetOrientation(0);
    PopSlider1->SetShowValueLabel(false);
    PopSlider1->SetSmallChange(1);
    PopSlider1->SetLargeChange(5);
    PopSlider1->SetBuddySpacer(0);
    PopSlider1->SetScrollExecutionDelay(0);
    PopSlider1->hide();

    // Label, lowest and highest value by index. Entries 1 and 2 belong to the border and 3 to 6 to
    // the shadow, a split that UpdateControlStates relies on.
    const std::array<std::tuple<const char*, int16_t, int16_t>, 7> numbers = {{{"", 0, 0},
                                                                               {"Border Width:", 0, 50},
                                                                               {"Line Width:", 0, 10},
                                                                               {"Shadow X-Offset:", -50, 50},
                                                                               {"Shadow Y-Offset:", -50, 50},
                                                                               {"Shadow Opacity:", 0, 100},
                                                                               {"Shadow Blur:", 0, 10}}};
    for (int i = 1; i <= 6; ++i) {
        bubUpDown1[i] = new BuddyBox(this, QStringLiteral("bubUpDown1_%1").arg(i));
        bubUpDownLabel[i] = new QLabel(QString::fromLatin1(std::get<0>(numbers[i])), this);
        SetupNumberBuddy(bubUpDown1[i], std::get<1>(numbers[i]), std::get<2>(numbers[i]));
    }
    const QStringList colors = {QString(), QStringLiteral("Border Color:"), QStringLiteral("Line Color:"),
                                QStringLiteral("Shadow Color:"), QStringLiteral("Background Color:")};
    for (int i = 1; i <= 4; ++i) {
        bubColor1[i] = new BuddyBox(this, QStringLiteral("bubColor1_%1").arg(i));
        bubColorLabel[i] = new QLabel(colors[i], this);
        cmdEditHexColor[i] = new QToolButton(this);
        cmdEditHexColor[i]->setText(QStringLiteral("#"));
        SetupColorBox(bubColor1[i], cmdEditHexColor[i]);
    }

    // The page, top to bottom.
    int row = 1;
    auto addRow = [&](QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr) { AddGridRow(grid, row, a, b, c); };
    addRow(Check1[1]);
    addRow(Check1[2], Text1[1], Command1);
    addRow(Check1[3], Text1[2]);
    addRow(Check1[4]);
    addRow(ListLabel, List1);
    addRow(Check1[5], bubWPopSlider1);
    addRow(Check1[6]);
    addRow(bubUpDownLabel[1], bubUpDown1[1]);
    addRow(bubUpDownLabel[2], bubUpDown1[2]);
    addRow(bubColorLabel[1], bubColor1[1], cmdEditHexColor[1]);
    addRow(bubColorLabel[2], bubColor1[2], cmdEditHexColor[2]);
    addRow(Check1[7]);
    for (int i = 3; i <= 6; ++i)
        addRow(bubUpDownLabel[i], bubUpDown1[i]);
    addRow(bubColorLabel[3], bubColor1[3], cmdEditHexColor[3]);
    addRow(bubColorLabel[4], bubColor1[4], cmdEditHexColor[4]);
    grid->setRowStretch(row, 1);

    // Change handlers.
    for (int i = 1; i <= 7; ++i) {
        // The clicked signal comes from the user and not from setChecked(), so loading a model
        // does not run this.
        connect(Check1[i], &QCheckBox::clicked, this, [this, i](bool checked) {
            if (Loading())
                return;
            if (i == 2 || i == 3) {
                // One of the two target sides stays on.
                LoadingScope keep(*this);
                // Both are ticked, then the clicked one gets its new state back. Unticking the
                // width while the height is off thus ends with width off and height on. The scope
                // closes before Changed(), so the change itself is not taken for loading.
                Check1[2]->setChecked(true);
                Check1[3]->setChecked(true);
                Check1[i]->setChecked(checked);
            }
            Changed();
        });
    }
    connect(List1, &QListWidget::itemClicked, this, [this] {
        if (!Loading())
            Changed();
    });
    connect(Command1, &QToolButton::clicked, this, [this] { CopyPreviewSize(Text1[1], Text1[2], kCaption); });
    connect(ToggleButton1, &ToggleButton::Click, this,
            [this] { RunDefaultsMenu(ToggleButton1, kCaption, SizeName()); });
    connect(bubWPopSlider1, &BuddyBox::Click, this, [this](int32_t& area) {
        if (!Loading() && area == 4)
            ShowSlider();
    });
    // The slider writes its value into the box: that is a change like any other.
    connect(bubWPopSlider1, &BuddyBox::Change, this, [this](const QString&, bool) {
        if (!Loading())
            Changed();
    });
    for (QWidget* l : {static_cast<QWidget*>(ListLabel), static_cast<QWidget*>(lblTitle)})
        FocusSinkOnClick(l);
    for (int i = 1; i <= 6; ++i)
        FocusSinkOnClick(bubUpDownLabel[i]);
    for (int i = 1; i <= 4; ++i)
        FocusSinkOnClick(bubColorLabel[i]);
    setViewType(0);
}

QString ctlOutputImages::Caption() const
{
    switch (ViewType()) {
    case 1: return QStringLiteral("Small Image [TN] Settings:");
    case 2: return QStringLiteral("Medium Image Settings:");
    case 3: return QStringLiteral("Large Image Settings:");
    default: return {};
    }
}

// Goes by the model's size index, which runs the other way from the view type in Caption: the
// small image is view 1 but index 4, the large one view 3 but index 2. Without a model, or for
// another index, the result is empty.
QString ctlOutputImages::SizeName() const
{
    if (!m_model)
        return {};
    switch (m_model->ImageSizeIdx()) {
    case 2: return QStringLiteral("'Large Image Size'");
    case 3: return QStringLiteral("'Medium Image Size'");
    case 4: return QStringLiteral("'Small Image Size'");
    default: return {};
    }
}

QString ctlOutputImages::AspectRatioText(double r)
{
    if (r == 0)
        return QStringLiteral(" [Undefined]");
    // The kind is chosen from the exact ratio while the number is shown rounded, so 1.0004 reads "
    // [1.0 Landscape]".
    const QString kind = r > 1    ? QStringLiteral(" Landscape]")
                         : r == 1 ? QStringLiteral(" Square]")
                                  : QStringLiteral(" Portrait]");
    return QStringLiteral(" [") + formatRatio(r) + kind;
}

// Range, reset value and width are set before the slider pops up, so that it opens matching the
// box. Without a model the reset value falls back to 7. The slider's value comes back through the
// box's Change signal.
void ctlOutputImages::ShowSlider()
{
    bubWPopSlider1->SetToggledDown(true);
    Step([&] { PopSlider1->SetMin(bubWPopSlider1->UpDown_Min()); });
    Step([&] { PopSlider1->SetMax(bubWPopSlider1->UpDown_Max()); });
    PopSlider1->SetResetValue(m_model ? m_model->CompressionIdxDef() : 7);
    PopSlider1->setFixedWidth(bubWPopSlider1->width());
    Step([&] { PopSlider1->ShowPopCtl(bubWPopSlider1); });
}

void ctlOutputImages::LoadFrom(clsImageSize& m)
{
    Step([&] { Check1[1]->setChecked(m.ResizeToContainer()); });
    Step([&] { Check1[2]->setChecked(m.ContainerWChecked_Display()); });
    Step([&] { Check1[3]->setChecked(m.ContainerHChecked_Display()); });
    Step([&] { Text1[1]->setText(m.ContainerW_Display()); });
    Step([&] { Text1[2]->setText(m.ContainerH_Display()); });
    Step([&] { Check1[4]->setChecked(m.CropToAspectRatio()); });
    Step([&] { SetComboByItemData(List1, m.CropOptions(), true); });
    // An index of 0 means compression is off; the number in the box comes from
    // CompressionIdx_Display, so it stays visible while the tick is out.
    Step([&] { Check1[5]->setChecked(m.CompressionIdx() >= 1); });
    Step([&] { bubWPopSlider1->SetText(QString::number(m.CompressionIdx_Display()), false); });
    Step([&] { Check1[6]->setChecked(m.Border()); });
    Step([&] { bubUpDown1[1]->SetText(QString::number(m.BorderWidth()), false); });
    Step([&] { bubUpDown1[2]->SetText(QString::number(m.LineWidth()), false); });
    Step([&] { SetColorValue(bubColor1[1], m.BorderColor()); });
    Step([&] { SetColorValue(bubColor1[2], m.LineColor()); });
    Step([&] { Check1[7]->setChecked(m.Shadow()); });
    Step([&] { bubUpDown1[3]->SetText(QString::number(m.ShadowHOffset()), false); });
    Step([&] { bubUpDown1[4]->SetText(QString::number(m.ShadowVOffset()), false); });
    Step([&] { bubUpDown1[5]->SetText(QString::number(m.ShadowOpacity()), false); });
    Step([&] { bubUpDown1[6]->SetText(QString::number(m.ShadowBlur()), false); });
    Step([&] { SetColorValue(bubColor1[3], m.ShadowColor()); });
    Step([&] { SetColorValue(bubColor1[4], m.BackColor()); });
    setDirtyFlag(m.ImageIsDirty());
    // Comes last because it reads the check boxes set above; run earlier, it would enable controls
    // by the ticks of the values shown before.
    Step([&] { UpdateControlStates(); });
}

// Writes the controls back to the model, while mark gathers whether the resize, target or crop
// settings differ from it. A comparison has to come before the setter that overwrites the old
// value. Compression, border and shadow do not raise the mark.
void ctlOutputImages::SaveTo(clsImageSize& m)
{
    bool mark = false;
    // Leaves out untouched when the text is not a whole number, so such an entry keeps the model's
    // old value.
    auto toInt = [](const QString& s, auto& out) {
        bool ok = false;
        const int v = s.trimmed().toInt(&ok);
        if (ok)
            out = v;
        return ok;
    };
    Step([&] {
        if (Check1[1]->isChecked() != m.ResizeToContainer())
            mark = true;
        m.setResizeToContainer(Check1[1]->isChecked());
    });
    Step([&] {
        // ResizeToContainer() already holds the new state from the step above, so edits to the
        // target count only while resizing is on. The sizes are compared as text: "0800" counts as
        // a change from "800".
        if (m.ResizeToContainer() &&
            (Check1[2]->isChecked() != m.ContainerWChecked_Display() ||
             Check1[3]->isChecked() != m.ContainerHChecked_Display() || Text1[1]->text() != m.ContainerW_Display() ||
             Text1[2]->text() != m.ContainerH_Display()))
            mark = true;
    });
    Step([&] { m.setContainerWChecked_Display(Check1[2]->isChecked()); });
    Step([&] { m.setContainerHChecked_Display(Check1[3]->isChecked()); });
    Step([&] { m.setContainerW_Display(Text1[1]->text()); });
    Step([&] { m.setContainerH_Display(Text1[2]->text()); });
    Step([&] {
        if (Check1[4]->isChecked() != m.CropToAspectRatio())
            mark = true;
        m.setCropToAspectRatio(Check1[4]->isChecked());
        // The crop option is saved even with cropping off, but it counts as a size change only
        // with cropping on.
        const int32_t opt = GetComboItemData(List1);
        if (m.CropToAspectRatio() && opt != m.CropOptions())
            mark = true;
        m.setCropOptions(opt);
    });
    Step([&] {
        int v = 0;
        if (toInt(bubWPopSlider1->Text(), v)) {
            // Unticked with 40 in the box, this saves index 0 and keeps 40 for display. When the
            // box holds no number, the branch below can still turn compression off.
            m.setCompressionIdx(int16_t(Check1[5]->isChecked() ? v : 0));
            m.setCompressionIdx_Display(int16_t(v));
        } else if (!Check1[5]->isChecked()) {
            m.setCompressionIdx(0);
        }
    });
    Step([&] { m.setBorder(Check1[6]->isChecked()); });
    // The setter comes in as a member pointer, so the six number boxes share one parse; text that
    // is not a number skips the call.
    auto num16 = [&](BuddyBox* b, auto setter) {
        int v = 0;
        if (toInt(b->Text(), v))
            (m.*setter)(int16_t(v));
    };
    Step([&] { num16(bubUpDown1[1], &clsImageSize::setBorderWidth); });
    Step([&] { num16(bubUpDown1[2], &clsImageSize::setLineWidth); });
    Step([&] { m.setLineColor(int32_t(bubColor1[2]->SelColor())); });
    Step([&] { m.setBorderColor(int32_t(bubColor1[1]->SelColor())); });
    Step([&] { m.setShadow(Check1[7]->isChecked()); });
    Step([&] { num16(bubUpDown1[3], &clsImageSize::setShadowHOffset); });
    Step([&] { num16(bubUpDown1[4], &clsImageSize::setShadowVOffset); });
    Step([&] { num16(bubUpDown1[5], &clsImageSize::setShadowOpacity); });
    Step([&] { num16(bubUpDown1[6], &clsImageSize::setShadowBlur); });
    Step([&] { m.setShadowColor(int32_t(bubColor1[3]->SelColor())); });
    Step([&] { m.setBackColor(int32_t(bubColor1[4]->SelColor())); });
    // Raised but not cleared here, so a later save without size changes does not take back an
    // earlier mark.
    if (mark)
        m.setImageSizeChange(true);
    m.setImageIsDirty(IsDirtyFlag());
}

// Looks up the same size index in a newly built collection, leaving the page's own model as it is.
// The shared pointer keeps the item alive after the local collection is gone.
std::shared_ptr<clsImageSize> ctlOutputImages::FreshModel()
{
    if (!m_model)
        return nullptr;
    clsImageSizes sizes;
    return sizes.Item(m_model->ImageSizeIdx());
}

void ctlOutputImages::UpdateControlStates()
{
    const bool resize = Check1[1]->isChecked();
    Check1[2]->setEnabled(resize);
    Check1[3]->setEnabled(resize);
    // A target box needs the resize tick and its own: with resize and width on but height off,
    // Text1[1] is enabled and Text1[2] is not.
    EnableControl(Text1[1], resize && Check1[2]->isChecked());
    EnableControl(Text1[2], resize && Check1[3]->isChecked());
    TextBoxLabel[1]->setEnabled(Text1[1]->isEnabled());
    TextBoxLabel[2]->setEnabled(Text1[2]->isEnabled());
    EnableControl(List1, Check1[4]->isChecked());
    ListLabel->setEnabled(Check1[4]->isChecked());
    EnableControl(bubWPopSlider1, Check1[5]->isChecked());
    const bool border = Check1[6]->isChecked();
    const bool shadow = Check1[7]->isChecked();
    for (int i = 1; i <= 6; ++i) {
        const bool on = i <= 2 ? border : shadow;
        EnableControl(bubUpDown1[i], on);
        bubUpDownLabel[i]->setEnabled(on);
    }
    for (int i = 1; i <= 4; ++i) {
        const bool on = i <= 2 ? border : shadow;
        EnableControl(bubColor1[i], on);
        bubColorLabel[i]->setEnabled(on);
        cmdEditHexColor[i]->setEnabled(on);
    }
}

void ctlOutputImages::RefreshView()
{
    const double suggested = m_model ? m_model->RecommendedAR() : 0;
    const double reference = m_model ? m_model->ReferenceAR() : 0;
    double target = 0;
    // In direct save mode the model supplies the target ratio; otherwise it is worked out from
    // what the boxes hold now, saved or not.
    if (DirectSaveMode() && m_model) {
        target = m_model->ContainerAR();
    } else if (Check1[1]->isChecked() && Check1[2]->isChecked() && Check1[3]->isChecked()) {
        bool okW = false, okH = false;
        const double w = Text1[1]->text().trimmed().toDouble(&okW);
        const double h = Text1[2]->text().trimmed().toDouble(&okH);
        // 800 by 600 gives 1.333 and the text " [1.333 Landscape]". A missing tick, text that is
        // no number or a size of zero leaves target at 0, shown as " [Undefined]".
        if (okW && okH && w > 0 && h > 0)
            target = w / h;
    }
    for (int i = 0; i < List1->count(); ++i) {
        auto* item = List1->item(i);
        switch (item->data(Qt::UserRole).toInt()) {
        case 2: item->setText(QStringLiteral("Suggested-:") + AspectRatioText(suggested)); break;
        case 1: item->setText(QStringLiteral("Reference-:") + AspectRatioText(reference)); break;
        default: item->setText(QStringLiteral("Target------:") + AspectRatioText(target)); break;
        }
    }
}

// With bGoto the box becomes the goto target before the test, and the page's connection is handed
// on instead of null. The limits are 75 and 10000 pixels for both boxes.
bool ctlOutputImages::ValidateBox(int i, bool bGoto)
{
    if (bGoto)
        GotoTarget(Text1[i]);
    const NumberField field{i == 1 ? "Target Width" : "Target Height", 75, 10000, "pixels"};
    return ValidateNumberBox(Text1[i], field, kCaption, bGoto ? Connection() : nullptr);
}

// Stops at the first box that fails, so the goto target stays on it and the second box is not
// tested.
bool ctlOutputImages::IsValid()
{
    GotoClear();
    for (int i = 1; i <= 2; ++i)
        if (!ValidateBox(i, true))
            return false;
    return true;
}

bool ctlOutputImages::ReadyToGenerate()
{
    // No model, no cropping or a known ratio lets the work go on. The null test has to stay first,
    // since the others use the model.
    if (!m_model || !m_model->CropToAspectRatio() || m_model->AspectRatio() != 0)
        return true;
    GotoClear();
    GotoTarget(List1);
    GotoNow();
    // The page is repainted and pending events are handled before the message box opens, so that
    // the move to the list can be seen behind it.
    repaint();
    Ui().DoEvents();
    const int32_t opt = m_model->CropOptions();
    // An option is tested against its own ratio: with the reference option chosen, a suggested
    // ratio of 0 does not matter. A missing suggested or reference ratio is put down to absent
    // input images; what remains asks for another crop choice.
    if ((opt == CropToRecommendedAR && m_model->RecommendedAR() == 0) ||
        (opt == CropToReferenceAR && m_model->ReferenceAR() == 0)) {
        Ui().MsgBox(
            QStringLiteral("The ") +
                (opt == CropToReferenceAR ? QStringLiteral("Reference") : QStringLiteral("Suggested")) +
                QStringLiteral(" Aspect Ratio is [Undefined]. This happens when input\r\nimages are missing.\r\n\r\n"
                               "Click the Help button for more information."),
            vbOKOnly + vbExclamation + vbMsgBoxHelpButton, kCaption, GetHelpFilePath(), 5012);
    } else {
        Ui().MsgBox(QStringLiteral(
                        "The Target Aspect Ratio is [Undefined].\r\n\r\nPlease select a different Crop Aspect Ratio."),
                    vbOKOnly + vbExclamation, kCaption);
    }
    GotoRestore();
    return false;
}

// The same for the three views, unlike Caption(), and also the title of the page's message boxes.
QString ctlOutputImages::ViewCaption() const
{
    return kCaption;
}
