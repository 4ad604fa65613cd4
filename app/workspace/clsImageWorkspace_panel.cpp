// The settings panel, the live preview, the crop alignment, the zoom window and
// the copy of the preview.
#include "app/workspace/clsImageWorkspace.h"

#include "app/workspace/clsImageSettingSliders.h"

#include "app/imaging/ProjectImageSettings.h"
#include "app/imaging/clsImageEditor.h"
#include "dialogs/frmOpenDialog.h"
#include "dialogs/frmPreview.h"
#include "model/clsImageSizes.h"
#include "model/clsImages.h"
#include "model/clsProject.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "tools/clsUtilityTool.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>

namespace {
// The line break in stored descriptions; FillImageControls turns it into a plain newline for the
// caption box.
const QString kCrLf = QStringLiteral("\r\n");

// Hands the widget back with its own type, so creating and naming it fit into one expression.
template <class W>
W* Named(W* w, const char* name)
{
    w->setObjectName(QString::fromUtf8(name));
    return w;
}

// The scroll area the preview's message lies in (the label's viewport's owner).
QWidget* WarningArea(QLabel* message)
{
    // setWidget puts the label into the scroll area's viewport, so the area is the label's
    // grandparent. This holds once CreatePanel has called setWidget.
    return message->parentWidget()->parentWidget();
}
} // namespace

// Builds the panel inside the host's frame and connects its controls, most of them to
// SettingChange through a numeric code. The other methods use these pointers without a null test,
// so this has to run before them.
void clsImageWorkspace::CreatePanel()
{
    QFrame* fra = m_w.fraImageSettings;
    auto* grid = new QGridLayout(fra);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(1);

    // The colour group: one row a slider, its value and its reset button.
    auto* picColorCtls = Named(new QWidget(fra), "picColorCtls");
    auto* colour = new QGridLayout(picColorCtls);
    colour->setContentsMargins(0, 0, 0, 0);
    colour->setVerticalSpacing(0);
    int r = 0;
    std::vector<QAbstractButton*> resets;
    // Adds one grid row and derives the other names from the slider's: "sldGammaLevel" gives
    // "lblGammaLevel" and "cmdResetGammaLevel". A lead widget, such as the Gamma check box, takes
    // the caption's place. Each call also moves r on and appends to resets, so the order of the
    // calls matters.
    auto addSlider = [&](const QString& caption, const char* name, int lo, int hi, QLabel*& value, QWidget* lead) {
        auto* s = Named(new QSlider(Qt::Horizontal, picColorCtls), name);
        s->setRange(lo, hi);
        value = new QLabel(picColorCtls);
        value->setObjectName(QString::fromUtf8(name).replace(QStringLiteral("sld"), QStringLiteral("lbl")));
        value->setMinimumWidth(34);
        auto* reset = new QToolButton(picColorCtls);
        reset->setText(QStringLiteral("Reset"));
        reset->setObjectName(QString::fromUtf8(name).replace(QStringLiteral("sld"), QStringLiteral("cmdReset")));
        colour->addWidget(lead ? lead : new QLabel(caption, picColorCtls), r, 0);
        colour->addWidget(s, r, 1);
        colour->addWidget(value, r, 2);
        colour->addWidget(reset, r, 3);
        ++r;
        resets.push_back(reset);
        return s;
    };
    sldBrightnessLevel =
        addSlider(QStringLiteral("Brightness"), "sldBrightnessLevel", -100, 100, lblBrightnessLevel, nullptr);
    sldContrastLevel = addSlider(QStringLiteral("Contrast"), "sldContrastLevel", -100, 100, lblContrastLevel, nullptr);
    const char* colours[] = {"Red", "Green", "Blue"};
    for (int i = 0; i < 3; ++i) {
        // The array lives to the end of the loop pass, so the pointer given to addSlider stays
        // valid while the names are copied from it.
        const QByteArray name = "sldColorLevel" + QByteArray::number(i);
        sldColorLevel[i] =
            addSlider(QString::fromUtf8(colours[i]), name.constData(), -100, 100, lblColorLevel[i], nullptr);
    }
    chkGamma = Named(new QCheckBox(QStringLiteral("Gamma"), picColorCtls), "chkGamma");
    // The slider counts hundredths, because a QSlider holds whole numbers: 10 to 1000 stands for
    // gamma 0.10 to 10.00.
    sldGammaLevel = addSlider(QString(), "sldGammaLevel", 10, 1000, lblGammaLevel, chkGamma);
    chkSharpen = Named(new QCheckBox(QStringLiteral("Sharpen"), picColorCtls), "chkSharpen");
    sldSharpenLevel = addSlider(QString(), "sldSharpenLevel", 1, 10, lblSharpenLevel, chkSharpen);
    clsImageSettingSliders::Controls sc;
    sc.sliders = {sldBrightnessLevel, sldContrastLevel, sldColorLevel[0], sldColorLevel[1],
                  sldColorLevel[2],   sldGammaLevel,    sldSharpenLevel};
    sc.labels = {lblBrightnessLevel, lblContrastLevel, lblColorLevel[0], lblColorLevel[1],
                 lblColorLevel[2],   lblGammaLevel,    lblSharpenLevel};
    // The reset buttons were collected in the order of the addSlider calls: brightness, contrast,
    // three colours, gamma, sharpen. sliders and labels above list the same order, and a new
    // slider must take the same place in all three.
    std::copy(resets.begin(), resets.end(), sc.resets.begin());
    sc.chkGamma = chkGamma;
    sc.chkSharpen = chkSharpen;
    sc.picColorCtls = picColorCtls;
    Sliders = new clsImageSettingSliders(
        sc, mbQuietUpdate, [this](int iCode) { SettingChange(iCode); }, this);
    chkPeekWithOutColorAdj = Named(new QToolButton(picColorCtls), "chkPeekWithOutColorAdj");
    chkPeekWithOutColorAdj->setText(QStringLiteral("Peek"));
    chkPeekWithOutColorAdj->setToolTip(QStringLiteral("Peek"));
    chkPeekWithOutColorAdj->setCheckable(true);
    colour->addWidget(chkPeekWithOutColorAdj, r, 0);
    // Peek uses pressed and released instead of clicked, so the picture without colour adjustment
    // shows just while the button is held down.
    connect(chkPeekWithOutColorAdj, &QToolButton::pressed, this, [this] {
        if (const auto img = SelectedImage()) {
            Ui().SetMousePointer(vbHourglass);
            m_editor.PeekWithOutColorAdj(ProjectImageSettings(*img), true);
            Ui().SetMousePointer(vbDefault);
        }
    });
    connect(chkPeekWithOutColorAdj, &QToolButton::released, this, [this, picColorCtls] {
        clsUtilityTool::instance().SetFoc(picColorCtls);
        // The button is checkable and a release inside it has already toggled it on when this
        // signal comes; unchecking makes it pop up again.
        chkPeekWithOutColorAdj->setChecked(false);
        if (const auto img = SelectedImage()) {
            Ui().SetMousePointer(vbHourglass);
            m_editor.PeekWithOutColorAdj(ProjectImageSettings(*img), false);
            Ui().SetMousePointer(vbDefault);
        }
    });
    grid->addWidget(picColorCtls, 0, 0, 1, 2);

    // The crop, switches, rotation and list buttons.
    auto* fraImageListButtons = Named(new QWidget(fra), "fraImageListButtons");
    auto* lb = new QGridLayout(fraImageListButtons);
    lb->setContentsMargins(0, 0, 0, 0);
    lb->setVerticalSpacing(1);
    auto* picCropImage = Named(new QWidget(fraImageListButtons), "picCropImage");
    auto* crop = new QHBoxLayout(picCropImage);
    crop->setContentsMargins(0, 0, 0, 0);
    nfoManualCrop = Named(new QToolButton(picCropImage), "nfoManualCrop");
    nfoManualCrop->setText(QStringLiteral("Crop..."));
    nfoManualCrop->setFocusPolicy(Qt::NoFocus);
    chkCrop = Named(new QCheckBox(QStringLiteral("Manual Crop"), picCropImage), "chkCrop");
    lblCropSelection = Named(new QLabel(picCropImage), "lblCropSelection");
    crop->addWidget(nfoManualCrop);
    crop->addWidget(chkCrop);
    crop->addWidget(lblCropSelection, 1);
    lb->addWidget(picCropImage, 0, 0, 1, 4);
    connect(nfoManualCrop, &QToolButton::clicked, this, [this] {
        if (!m_w.ListView1->currentItem()) {
            Ui().MsgBox(QStringLiteral("Please select an item to crop."), vbOKOnly, QStringLiteral("Tessaly"));
            return;
        }
        // A selected row is not enough: its picture may have failed to load, and then there is
        // nothing to crop and no request goes out.
        if (!m_w.ImagXpress1->Pic().Handle().isNull())
            emit ManualCropRequested();
    });

    chkMirrorHoriz = Named(new QCheckBox(QStringLiteral("Mirror"), fraImageListButtons), "chkMirrorHoriz");
    chkFlipVert = Named(new QCheckBox(QStringLiteral("Vertical Flip"), fraImageListButtons), "chkFlipVert");
    chkNegative = Named(new QCheckBox(QStringLiteral("Negative"), fraImageListButtons), "chkNegative");
    // In a caption a single ampersand marks the shortcut key, so two are needed to show one.
    chkBlackAndWhite = Named(new QCheckBox(QStringLiteral("B && W"), fraImageListButtons), "chkBlackAndWhite");
    lb->addWidget(chkMirrorHoriz, 1, 0);
    lb->addWidget(chkFlipVert, 1, 1);
    lb->addWidget(chkNegative, 1, 2);
    lb->addWidget(chkBlackAndWhite, 1, 3);
    // The numbers are the case labels of SettingChange; both places must change together.
    const std::pair<QCheckBox*, int> switches[] = {
        {chkCrop, 0}, {chkMirrorHoriz, 2}, {chkFlipVert, 3}, {chkNegative, 10}, {chkBlackAndWhite, 11}};
    for (const auto& [box, code] : switches) {
        // clicked comes from the user's action and not from setChecked, so filling the panel does
        // not start it. The init captures copy the structured bindings, which a lambda could not
        // capture by name before C++20.
        connect(box, &QCheckBox::clicked, this, [this, box = box, code = code, picCropImage] {
            if (mbQuietUpdate)
                return;
            clsUtilityTool::instance().SetFoc(picCropImage);
            SettingChange(code);
            // The crop switch needs more than the other switches: SettingChange has stored the new
            // flag, then the reference ratio is worked out again, the image sizes are marked as
            // changed and the frame is redrawn.
            if (box == chkCrop && !NoImageSelected(true)) {
                UpdateReferenceImage();
                MarkImageSizesChanged(false);
                ShowCropFrame();
            }
        });
    }

    cmbCropAlignmentOpts = Named(new QComboBox(fraImageListButtons), "cmbCropAlignmentOpts");
    cmbCropAlignmentOpts->addItems({QStringLiteral("Auto Crop - TopLeft"), QStringLiteral("Auto Crop - Center"),
                                    QStringLiteral("Auto Crop - BottomRight")});
    lb->addWidget(cmbCropAlignmentOpts, 2, 0, 1, 2);
    // activated is sent for a choice by the user, not for setCurrentIndex, so showing another
    // image does not write its alignment back.
    connect(cmbCropAlignmentOpts, &QComboBox::activated, this, [this] { cmbCropAlignmentOpts_Click(); });

    auto* picRotate = Named(new QWidget(fraImageListButtons), "picRotate");
    auto* rot = new QHBoxLayout(picRotate);
    rot->setContentsMargins(0, 0, 0, 0);
    grpRotate = new QButtonGroup(this);
    const char* angles[] = {"0", "90", "180", "270"};
    for (int i = 0; i < 4; ++i) {
        optRotate[i] = new QRadioButton(QString::fromUtf8(angles[i]), picRotate);
        optRotate[i]->setObjectName(QStringLiteral("optRotate%1").arg(i));
        // The button id is the stored angle code: 0, 1, 2 and 3 for 0, 90, 180 and 270 degrees.
        // SettingChange reads it back with checkedId.
        grpRotate->addButton(optRotate[i], i);
        rot->addWidget(optRotate[i]);
    }
    connect(grpRotate, &QButtonGroup::idClicked, this, [this] { SettingChange(4); });
    lb->addWidget(picRotate, 2, 2, 1, 2);

    const char* captions[] = {"Add Images", "Up 1", "Down 1", "Del", "Del All"};
    const char* tips[] = {"Add Images to project.", "Move image up in list.", "Move image down in list.",
                          "Remove selected image from project.", "Remove all images from project."};
    auto* buttons = new QHBoxLayout();
    for (int i = 0; i < 5; ++i) {
        cmdListButtons[i] = new QPushButton(QString::fromUtf8(captions[i]), fraImageListButtons);
        cmdListButtons[i]->setObjectName(QStringLiteral("cmdListButtons%1").arg(i));
        cmdListButtons[i]->setToolTip(QString::fromUtf8(tips[i]));
        buttons->addWidget(cmdListButtons[i]);
        connect(cmdListButtons[i], &QPushButton::clicked, this, [this, i] { cmdListButtons_Click(i); });
    }
    lb->addLayout(buttons, 3, 0, 1, 4);

    auto* nav = new QHBoxLayout();
    const char* navTips[] = {"First", "Prior", "Next", "Last"};
    const char* navText[] = {"|<", "<", ">", ">|"};
    // Two sets of the same four buttons, so i % 4 is both the label's index and the code for
    // NavigateList: button 6 gives 2, which is Next.
    for (int i = 0; i < 8; ++i) {
        cmdNav[i] = new QToolButton(fraImageListButtons);
        cmdNav[i]->setObjectName(QStringLiteral("cmdNav%1").arg(i));
        cmdNav[i]->setToolTip(QString::fromUtf8(navTips[i % 4]));
        cmdNav[i]->setText(QString::fromUtf8(navText[i % 4]));
        cmdNav[i]->setFocusPolicy(Qt::NoFocus);
        nav->addWidget(cmdNav[i]);
        connect(cmdNav[i], &QToolButton::clicked, this, [this, i] {
            // Fetched before NavigateList runs, which may move the focus. The buttons take no
            // focus themselves, so a user typing in a caption box stays there.
            QWidget* back = GetReturnFocusControl(m_w.ListView1);
            NavigateList(int16_t(i % 4));
            clsUtilityTool::instance().SetFoc(back);
        });
    }
    imgTNZoom = Named(new QToolButton(fraImageListButtons), "imgTNZoom");
    imgTNZoom->setText(QStringLiteral("Zoom"));
    imgTNZoom->setToolTip(QStringLiteral("Preview Dialog"));
    imgTNZoom->hide();
    nav->addWidget(imgTNZoom);
    connect(imgTNZoom, &QToolButton::clicked, this, [this] { ShowZoomPreview(); });
    lb->addLayout(nav, 4, 0, 1, 4);
    grid->addWidget(fraImageListButtons, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);

    // The preview's message, centred in the preview; where the preview is too small for it,
    // it scrolls there instead of being cut off.
    auto* warningArea = new QScrollArea(m_w.picPreview);
    warningArea->setObjectName(QStringLiteral("scrWarningMsg"));
    warningArea->setFrameShape(QFrame::NoFrame);
    warningArea->setFocusPolicy(Qt::NoFocus);
    warningArea->setAlignment(Qt::AlignCenter);
    warningArea->viewport()->setAutoFillBackground(false);
    // Created without a parent because setWidget below makes the scroll area its owner.
    lblWarningMsg = Named(new QLabel, "lblWarningMsg");
    warningArea->setWidget(lblWarningMsg);
    warningArea->hide();
    lblWarningMsg->hide();
    // The two filters feed eventFilter: a double-click on the message can open the help, and a
    // resize of the preview refits the message area.
    lblWarningMsg->installEventFilter(this);
    m_w.picPreview->installEventFilter(this);

    mnuHiddenCopy = new QMenu(m_w.ImagXpress1);
    mnuHiddenCopy->setObjectName(QStringLiteral("mnuHiddenCopy"));
    connect(mnuHiddenCopy->addAction(QStringLiteral("&Copy Image as Bitmap")), &QAction::triggered, this,
            [this] { CopyPreview(); });
    mnuHiddenCopy->addSeparator();
    connect(mnuHiddenCopy->addAction(QStringLiteral("Preview Dialog (Zoom Image)...")), &QAction::triggered, this,
            [this] { ShowZoomPreview(); });

    // The value labels as a new panel shows them.
    ShowSliderValue(lblBrightnessLevel, 0);
    ShowSliderValue(lblContrastLevel, 0);
    for (QLabel* l : lblColorLevel)
        ShowSliderValue(l, 0);
    ShowSliderValue(lblGammaLevel, 100);
    ShowSliderValue(lblSharpenLevel, 1);
    // Blocked until the method ends, so these starting values send no change. setRange had already
    // moved the gamma slider from 0 to its minimum 10, hence the explicit 100, which is gamma 1.0.
    const QSignalBlocker g(sldGammaLevel), s(sldSharpenLevel);
    sldGammaLevel->setValue(100);
    sldSharpenLevel->setValue(1);
}

void clsImageWorkspace::SetSliderMode(bool bWhileScrolling)
{
    // The two flags have opposite meanings: updating while scrolling is the same as not waiting
    // until the scrolling ends.
    Sliders->setAfterScrolling(!bWhileScrolling);
}

// Returns the value unchanged, so FillImageControls can set the label and feed the slider in one
// expression. The blank before 0 and positive numbers takes the place of the minus sign: " 5" and
// "-5".
int32_t clsImageWorkspace::ShowSliderValue(QLabel* label, int32_t lValue)
{
    label->setText((lValue >= 0 ? QStringLiteral(" ") : QString()) + QString::number(lValue));
    // Draws at once instead of waiting for the event loop, which may be held up by the preview
    // work that follows.
    label->repaint();
    return lValue;
}

// True means that there is nothing to act on. Without a project or with an empty list it returns
// true silently, even when bQuiet is false; the message is for a filled list without a current
// row.
bool clsImageWorkspace::NoImageSelected(bool bQuiet)
{
    if (!Project() || m_w.ListView1->topLevelItemCount() == 0)
        return true;
    if (!m_w.ListView1->currentItem()) {
        if (!bQuiet)
            Ui().MsgBox(QStringLiteral("Please select an image in the list."), vbOKOnly, QStringLiteral("Tessaly"));
        return true;
    }
    return false;
}

// Sets both the dirty flag and the size-change flag, while MarkImageSizesDirty sets just the
// first. With bCropToAspectOnly, sizes that do not crop to an aspect ratio are left alone.
void clsImageWorkspace::MarkImageSizesChanged(bool bCropToAspectOnly)
{
    const auto p = Project();
    if (!p)
        return;
    for (const auto& size : *p->clsImageSizes()) {
        if (bCropToAspectOnly && !size->CropToAspectRatio())
            continue;
        size->setImageIsDirty(true);
        size->setImageSizeChange(true);
    }
}

void clsImageWorkspace::MarkImageSizesDirty()
{
    if (const auto p = Project())
        for (const auto& size : *p->clsImageSizes())
            size->setImageIsDirty(true);
}

void clsImageWorkspace::ClearCaptionBoxes()
{
    // The old value is put back instead of false, so a caller that is already quiet stays quiet.
    const bool saved = mbQuietUpdate;
    mbQuietUpdate = true;
    {
        const QSignalBlocker a(m_w.txtImageTitle), b(m_w.txtImageDesc);
        m_w.txtImageTitle->clear();
        m_w.txtImageDesc->clear();
    }
    mbQuietUpdate = saved;
}

// Carries one control's change through to the selected image, then the preview, then the dirty
// marks. The image is written first because the editor is called with settings made from that
// image. iCode picks the control, and an unknown code changes no image field but still marks the
// project.
void clsImageWorkspace::SettingChange(int iCode)
{
    if (mbQuietUpdate)
        return;
    if (NoImageSelected(false))
        return;
    Ui().SetMousePointer(vbHourglass);
    try {
        const auto img = SelectedImage();
        // Thrown into the catch below, so the hourglass is taken back and the user sees the text.
        if (!img)
            throw std::runtime_error("Selected image not found in image collection. (5)");
        const ProjectImageSettings ed(*img);
        bool reload = true;
        switch (iCode) {
        case 0:
            img->setCrop(chkCrop->isChecked());
            // The picture is loaded again when a crop area of at least 1 x 1 exists; otherwise the
            // switch is just stored.
            if (img->CropW() >= 1 && img->CropH() >= 1)
                m_editor.LoadImage(ed, reload);
            break;
        case 2:
            img->setMirrorHoriz(chkMirrorHoriz->isChecked());
            m_editor.MirrorPreview(ed);
            break;
        case 3:
            img->setFlipVert(chkFlipVert->isChecked());
            m_editor.FlipPreview(ed);
            break;
        case 4:
            // checkedId is -1 when no button is checked, which max turns into code 0, no rotation.
            img->setRotateSelAngle(int16_t(std::max(0, grpRotate->checkedId())));
            img->setRotate(img->RotateSelAngle() != 0);
            // Has to follow the two setters, since measuring the reference image swaps its sides
            // by them. If this image is the reference, turning 4000 x 3000 by 90 degrees takes its
            // ratio from 1.333 to 0.75.
            UpdateReferenceImage();
            m_editor.RotateMirrorFlip(ed);
            MarkImageSizesChanged(false);
            break;
        case 5:
            img->setBrightnessLevel(int16_t(sldBrightnessLevel->value()));
            // The switch follows from the level: 0 means off. Contrast works the same way, and the
            // colour is on when at least one of its three levels is not 0.
            img->setBrightness(img->BrightnessLevel() != 0);
            m_editor.AdjBrightnessContrastAndColor(ed);
            break;
        case 6:
            img->setContrastLevel(int16_t(sldContrastLevel->value()));
            img->setContrast(img->ContrastLevel() != 0);
            m_editor.AdjBrightnessContrastAndColor(ed);
            break;
        case 7:
            // The three colour sliders share this code, so all three levels are read whichever one
            // moved.
            img->setColorRedLevel(int16_t(sldColorLevel[0]->value()));
            img->setColorGreenLevel(int16_t(sldColorLevel[1]->value()));
            img->setColorBlueLevel(int16_t(sldColorLevel[2]->value()));
            img->setColor(img->ColorRedLevel() != 0 || img->ColorGreenLevel() != 0 || img->ColorBlueLevel() != 0);
            m_editor.AdjBrightnessContrastAndColor(ed);
            break;
        case 8:
            img->setSharpenLevel(int16_t(sldSharpenLevel->value()));
            // Sharpen and gamma take their switch from a check box, not from the level, so the
            // chosen level is kept while the effect is off.
            img->setSharpen(chkSharpen->isChecked());
            m_editor.SharpenPreview(ed);
            break;
        case 9:
            // Hundredths back to the real value: slider 250 is stored as gamma 2.5.
            img->setGammaLevel(float(sldGammaLevel->value()) / 100.0f);
            img->setGamma(chkGamma->isChecked());
            m_editor.GammaPreview(ed);
            break;
        case 10:
            img->setNegative(chkNegative->isChecked());
            m_editor.LoadImage(ed, reload);
            break;
        case 11:
            img->setBlackAndWhite(chkBlackAndWhite->isChecked());
            m_editor.LoadImage(ed, reload);
            break;
        default: break;
        }
        m_host.SetDirty(true);
        MarkImageSizesDirty();
        Ui().SetMousePointer(vbDefault);
    } catch (const std::exception& e) {
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(QString::fromUtf8(e.what()), vbExclamation, QStringLiteral("SettingChange"));
    }
}

// Two guards work together here: the blocked signals keep Qt's handlers from running, and
// mbQuietUpdate makes SettingChange return at once if it is reached another way. The blockers go
// out of scope before the flag is put back.
void clsImageWorkspace::FillImageControls(const clsImage& image)
{
    // Through the quiet setters: filling the panel changes no image.
    const bool saved = mbQuietUpdate;
    mbQuietUpdate = true;
    {
        std::vector<std::unique_ptr<QSignalBlocker>> quiet;
        for (QObject* o : std::initializer_list<QObject*>{
                 m_w.txtImageTitle, m_w.txtImageDesc, chkMirrorHoriz, chkNegative, chkBlackAndWhite, chkFlipVert,
                 cmbCropAlignmentOpts, grpRotate, sldBrightnessLevel, sldContrastLevel, sldColorLevel[0],
                 sldColorLevel[1], sldColorLevel[2], chkGamma, sldGammaLevel, chkSharpen, sldSharpenLevel, chkCrop})
            quiet.push_back(std::make_unique<QSignalBlocker>(o));
        m_w.txtImageDesc->setPlainText(QString(image.Description()).replace(kCrLf, QStringLiteral("\n")));
        m_w.txtImageTitle->setText(image.Title());
        // A reloaded caption box has its caret at the start.
        m_w.txtImageTitle->setCursorPosition(0);
        chkMirrorHoriz->setChecked(image.MirrorHoriz());
        chkNegative->setChecked(image.Negative());
        chkBlackAndWhite->setChecked(image.BlackAndWhite());
        chkFlipVert->setChecked(image.FlipVert());
        // Values outside the three entries are pulled to the nearest one, so a stored 5 shows
        // entry 2. The rotation below is held to 0 to 3 in the same way, which keeps the array
        // index valid.
        if (cmbCropAlignmentOpts->count() > 0)
            cmbCropAlignmentOpts->setCurrentIndex(std::clamp(int(image.CropAlignment()), 0, 2));
        optRotate[std::clamp(int(image.RotateSelAngle()), 0, 3)]->setChecked(true);
        sldBrightnessLevel->setValue(ShowSliderValue(lblBrightnessLevel, image.BrightnessLevel()));
        sldContrastLevel->setValue(ShowSliderValue(lblContrastLevel, image.ContrastLevel()));
        sldColorLevel[0]->setValue(ShowSliderValue(lblColorLevel[0], image.ColorRedLevel()));
        sldColorLevel[1]->setValue(ShowSliderValue(lblColorLevel[1], image.ColorGreenLevel()));
        sldColorLevel[2]->setValue(ShowSliderValue(lblColorLevel[2], image.ColorBlueLevel()));
        chkGamma->setChecked(image.Gamma());
        // Rounded because a float seldom holds a decimal fraction exactly: 0.7 times 100 gives
        // 69.9999988, which a plain cast would show as 69 instead of 70.
        sldGammaLevel->setValue(ShowSliderValue(lblGammaLevel, int32_t(std::lround(image.GammaLevel() * 100.0))));
        chkSharpen->setChecked(image.Sharpen());
        sldSharpenLevel->setValue(ShowSliderValue(lblSharpenLevel, image.SharpenLevel()));
        chkCrop->setChecked(image.Crop());
    }
    mbQuietUpdate = saved;
}

// Shows the image behind a list row: the controls first, then the picture. LoadImage reports a
// failure by a nonzero code, which becomes a message in the preview, while an exception ends in a
// message box. A null row does nothing.
void clsImageWorkspace::ShowImageSettings(QTreeWidgetItem* item, bool bForceReload)
{
    if (!item)
        return;
    Ui().SetMousePointer(vbHourglass);
    // Brings the picture view back after an earlier error; ShowPreviewError hides it again if this
    // load fails too.
    HideWarningMsg();
    try {
        const auto p = Project();
        if (!p)
            throw std::runtime_error("No project is open.");
        const auto img = p->clsImages()->Item(item->data(0, Qt::UserRole).toString());
        FillImageControls(*img);
        lblCropSelection->setText(img->CropW() >= 1 && img->CropH() >= 1 ? QStringLiteral("(Selected)") : QString());
        ShowImageCount();
        UpdateNavButtons();
        imgTNZoom->show();
        m_host.EnableZoomButton(true);
        const ProjectImageSettings ed(*img);
        // An image the editor already holds is not loaded again unless the caller forces it; then
        // just the crop frame is drawn anew.
        if (bForceReload || !m_editor.ImageIsLoaded(ed)) {
            bool reload = true;
            const int32_t result = m_editor.LoadImage(ed, reload);
            if (result != 0)
                ShowPreviewError(PreviewErrorKindOf(result), *img);
        } else {
            ShowCropFrame();
        }
        m_w.ImagXpress1->setCursor(Qt::CrossCursor);
        Ui().SetMousePointer(vbDefault);
    } catch (const std::exception& e) {
        // FillImageControls restores the flag on its normal way out, not when it throws. Left set,
        // it would make SettingChange ignore what the user does next.
        mbQuietUpdate = false;
        Ui().SetMousePointer(vbDefault);
        Ui().MsgBox(QString::fromUtf8(e.what()) + kCrLf + kCrLf +
                        QStringLiteral("(Error Displaying Image - Error No: 5)"),
                    vbExclamation, QStringLiteral("Tessaly"));
    }
}

void clsImageWorkspace::EnableImageControls(bool bEnable)
{
    mbImageControlsEnabled = bEnable;
    m_w.fraImageSettings->setEnabled(bEnable);
    m_w.txtImageTitle->setEnabled(bEnable);
    m_w.txtImageDesc->setEnabled(bEnable);
    // This loop also switches the navigation and list buttons, whatever the list holds, so
    // UpdateListButtons has to come after it to set them by the number of rows.
    for (QWidget* w : m_w.fraImageSettings->findChildren<QWidget*>())
        w->setEnabled(bEnable);
    m_host.EnableZoomButton(bEnable && !m_w.ImagXpress1->Pic().Handle().isNull());
    UpdateListButtons();
}

void clsImageWorkspace::UpdateListButtons()
{
    // Up, Down, Del and Del All, and the navigation, need an image in the list.
    const bool any = m_w.ListView1->topLevelItemCount() > 0;
    // Starts at 1 because button 0 adds images and must stay usable with an empty list.
    for (size_t i = 1; i < cmdListButtons.size(); ++i)
        cmdListButtons[i]->setEnabled(mbImageControlsEnabled && any);
    if (!mbImageControlsEnabled)
        return;
    // The navigation as UpdateNavButtons leaves it, without choosing a row here.
    QTreeWidget* lv = m_w.ListView1;
    const int n = lv->topLevelItemCount();
    // The position counts from 1. Without a current row a filled list counts as standing on row 1,
    // and an empty one gives 0.
    const int at = lv->currentItem() ? lv->indexOfTopLevelItem(lv->currentItem()) + 1 : (any ? 1 : 0);
    // The first two buttons of each set go back and the last two go forward. On row 1 of 5, First
    // and Prior are off and Next and Last are on; with a single row all of them are off.
    for (size_t b = 0; b < cmdNav.size(); ++b)
        cmdNav[b]->setEnabled(b % 4 < 2 ? at > 1 : (any && at < n));
}

// ---- the preview ----

int32_t clsImageWorkspace::PreviewErrorKindOf(int32_t lResult)
{
    // Codes not listed here become the general image error. ShowImageSettings calls this for
    // nonzero results, so a successful load does not come through here.
    switch (lResult) {
    case -17:
    case -14:
    case -11: return peUnsupportedFormat;
    case -2: return peUnknownFormat;
    case -1: return peFileNotFound;
    default: return peErrorInImage;
    }
}

// Returns three lines, with empty strings for unused ones, which ShowPreviewError skips.
QStringList clsImageWorkspace::PreviewWarningLines(int32_t lKind, const QString& sPath)
{
    switch (lKind) {
    case peUnsupportedFormat: return {QStringLiteral("Unsupported Format."), QString(), QString()};
    case peUnknownFormat: return {QStringLiteral("Unknown Format."), QString(), QString()};
    case peFileNotFound: {
        QStringList pieces;
        // The path is cut into pieces of 76 characters so that a long one does not make a very
        // wide label: 160 characters give 76, 76 and 8.
        for (int i = 0; i < sPath.size(); i += 76)
            pieces << sPath.mid(i, 76).trimmed();
        return {QStringLiteral("File Not Found -- Somebody moved or deleted the Source Image File:"),
                pieces.join(QStringLiteral("   \n   ")), QStringLiteral("<<Double Click Here for Help>>")};
    }
    default: return {QStringLiteral("Error In Image."), QString(), QString()};
    }
}

void clsImageWorkspace::ShowPreviewError(int32_t lKind, const clsImage& image)
{
    // Comes first because it hides the message area; called later, it would hide the message that
    // is being shown.
    ClearPreview();
    mePreviewError = lKind;
    const QStringList lines = PreviewWarningLines(lKind, image.InFullPath());
    QString caption;
    // The first line starts with one line break and the following ones with two, which leaves an
    // empty line between them. The blanks on both sides serve as margins.
    for (const QString& line : lines)
        if (!line.trimmed().isEmpty())
            caption += (caption.isEmpty() ? QStringLiteral("\n") : QStringLiteral("\n\n")) + QStringLiteral("   ") +
                       line + QStringLiteral("   ");
    caption += QLatin1Char('\n');
    lblWarningMsg->setText(caption);
    // The scroll area leaves its widget's size alone, so the label has to be fitted to the new
    // text here.
    lblWarningMsg->adjustSize();
    m_w.ImagXpress1->hide();
    QWidget* area = WarningArea(lblWarningMsg);
    // Two pixels stay free on each side, so a preview of 300 x 200 gives an area of 296 x 196.
    // eventFilter repeats this on a resize.
    area->setGeometry(m_w.picPreview->rect().adjusted(2, 2, -2, -2));
    lblWarningMsg->show();
    area->show();
}

// Gives the place back to the picture view. mePreviewError keeps its last value, which does no
// harm while the label is hidden and gets no double-click.
void clsImageWorkspace::HideWarningMsg()
{
    lblWarningMsg->hide();
    WarningArea(lblWarningMsg)->hide();
    m_w.ImagXpress1->show();
}

// Releases the picture and switches off what depends on it, both zoom buttons included. It hides
// the message but does not show the picture view again; that is left to HideWarningMsg.
void clsImageWorkspace::ClearPreview()
{
    m_editor.ResetImageControls();
    m_w.ImagXpress1->Pic().ReleaseImage();
    m_w.ImagXpress1->update();
    imgTNZoom->hide();
    m_host.EnableZoomButton(false);
    lblWarningMsg->hide();
    WarningArea(lblWarningMsg)->hide();
    // A size of -1 makes PreviewSizeText return an empty text, which clears the panel in the
    // status bar.
    ShowPreviewSize(-1, -1);
}

void clsImageWorkspace::RefreshPreviewImage()
{
    if (const auto img = SelectedImage()) {
        Ui().SetMousePointer(vbHourglass);
        m_editor.ShowImage(ProjectImageSettings(*img));
        Ui().SetMousePointer(vbDefault);
    }
}

// Trailing zeros are cut down to one decimal: 800 x 400 gives "2.000", then "2.0", while 800 x 600
// stays "1.333". A height below 1 shows ratio 0.0 instead of dividing by it.
QString clsImageWorkspace::PreviewSizeText(int32_t lWidth, int32_t lHeight)
{
    if (lWidth == -1 || lHeight == -1)
        return QString();
    const double ar = lHeight >= 1 ? double(lWidth) / double(lHeight) : 0.0;
    QString s = QString::number(ar, 'f', 3);
    while (s.endsWith(QLatin1Char('0')) && s.indexOf(QLatin1Char('.')) < s.size() - 2)
        s.chop(1);
    return QStringLiteral("Preview Size: %1w x %2h  AR: %3 ").arg(lWidth).arg(lHeight).arg(s);
}

void clsImageWorkspace::ShowPreviewSize(int32_t lWidth, int32_t lHeight)
{
    m_host.SetStatusPanelText(QStringLiteral("ImageSize"), PreviewSizeText(lWidth, lHeight));
}

// ---- crop alignment, zoom and copy ----

void clsImageWorkspace::cmbCropAlignmentOpts_Click()
{
    if (mbQuietUpdate || NoImageSelected(false))
        return;
    const auto img = SelectedImage();
    if (!img)
        return;
    img->setCropAlignment(cmbCropAlignmentOpts->currentIndex());
    m_host.SetDirty(true);
    ShowCropFrame();
    // The alignment matters where a picture is cropped to a ratio, so the other image sizes are
    // not marked.
    MarkImageSizesChanged(true);
}

void clsImageWorkspace::ShowCropFrame()
{
    const auto p = Project();
    // Also true without a project, so p can be used below without a test of its own.
    if (NoImageSelected(true))
        return;
    const auto img = SelectedImage();
    if (!img || m_w.ImagXpress1->Pic().Handle().isNull())
        return;
    try {
        // The frame has the ratio of image size 4, the one the status bar describes. If this
        // throws, the preview stays without a new frame.
        const auto small = p->clsImageSizes()->Item(4);
        m_editor.ShowCropArea(m_w.ImagXpress1, small->AspectRatio(), img->CropAlignment(), true);
    } catch (const std::exception&) {}
}

// m_granted is taken from the flag before the body sets it, so the first holder gets true and a
// second one, made while the first lives, gets false. The second raises the active modal window,
// if there is one.
OneWindowAtATime::OneWindowAtATime(bool& bOpen) : m_open(bOpen), m_granted(!bOpen)
{
    if (m_granted) {
        m_open = true;
    } else if (QWidget* w = QApplication::activeModalWidget()) {
        w->raise();
        w->activateWindow();
    }
}

OneWindowAtATime::~OneWindowAtATime()
{
    // A refused holder must leave the flag alone, or its end would let another window open beside
    // the first.
    if (m_granted)
        m_open = false;
}

void clsImageWorkspace::ShowZoomPreview()
{
    if (!m_w.ImagXpress1->Pic().HasImage())
        return;
    // A named object, so the flag stays set until the method returns, including the whole
    // ImagePreview call. A temporary would release it at once.
    const OneWindowAtATime one(m_zoomPreviewOpen);
    if (!one.Granted())
        return;
    try {
        const auto img = SelectedImage();
        QSize photo;
        // Fills photo as well, so it has to run before setImageSize below.
        const QImage picture = WholePicture(photo);
        clsImagePreview preview;
        if (img) {
            preview.setCaption(img->InFilename());
            QString ext = img->FileExt();
            // ".jpg" becomes "JPG"; an extension without a dot is just put in capitals.
            if (ext.startsWith(QLatin1Char('.')))
                ext.remove(0, 1);
            preview.setImageFormat(ext.toUpper());
        }
        preview.setHelpContextId(2014);
        preview.setHelpFile(m_host.HelpFile());
        preview.sethDib(picture);
        preview.setImageSize(photo);
        preview.ImagePreview();
    } catch (const std::exception&) {}
    Ui().SetMousePointer(vbDefault);
}

QImage clsImageWorkspace::WholePicture(QSize& photo)
{
    // The photo's own pixels with the image's settings (reduced to the screen for one too
    // large to hold whole); the panel's picture, made at the panel's scale, only when the
    // photo cannot be loaded again.
    const auto img = SelectedImage();
    QImage picture = img ? m_editor.FullSizePicture(ProjectImageSettings(*img), photo) : QImage();
    if (picture.isNull()) {
        picture = m_w.ImagXpress1->Pic().CopyHandle();
        // The panel's picture may be a reduced one, so the photo's size comes from the editor: a
        // picture 400 wide of a 4000 x 3000 photo reports 4000 x 3000. If that size is empty, or
        // the picture is at least as wide, the picture's own size is used.
        photo = QSize(m_editor.InputImageWidth(), m_editor.InputImageHeight());
        if (photo.isEmpty() || picture.width() >= photo.width())
            photo = picture.size();
    }
    return picture;
}

void clsImageWorkspace::CopyPreview()
{
    if (!m_w.ImagXpress1->Pic().HasImage())
        return;
    Ui().SetMousePointer(vbHourglass);
    QSize photo;
    const QImage picture = WholePicture(photo);
    Ui().SetMousePointer(vbDefault);
    // Tested before the clipboard is cleared, so a failed copy leaves the user's earlier content
    // there.
    if (picture.isNull())
        return;
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    clip->setImage(picture);
}

// Handles the list's keys, the mouse on the preview, the preview's resize and the double-click on
// the message. Just the handled keys are swallowed; the other events go on to their widget.
bool clsImageWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_w.ListView1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool handled = true;
        // Codes 0 to 3 are those of the navigation buttons; 4 and 5, a page up and down, come from
        // the keys alone. Left and Right do nothing but count as handled, so the list does not
        // react to them.
        switch (key->key()) {
        case Qt::Key_Delete: DeleteSelectedImage(); break;
        case Qt::Key_Home: NavigateList(0); break;
        case Qt::Key_Up: NavigateList(1); break;
        case Qt::Key_Down: NavigateList(2); break;
        case Qt::Key_End: NavigateList(3); break;
        case Qt::Key_PageUp: NavigateList(4); break;
        case Qt::Key_PageDown: NavigateList(5); break;
        case Qt::Key_Left:
        case Qt::Key_Right: break;
        default: handled = false; break;
        }
        clsUtilityTool::instance().SetFoc(m_w.ListView1);
        // Returning true keeps the key from the list, which would otherwise move its current row a
        // second time.
        return handled;
    }
    if (watched == m_w.ImagXpress1) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* m = static_cast<QMouseEvent*>(event);
            // Remembered for the release: the zoom window opens when the left button was both
            // pressed and released here. A right press opens the copy menu at once and leaves 2,
            // so its release does nothing.
            miPreviewButton = m->button() == Qt::RightButton ? 2 : (m->button() == Qt::LeftButton ? 1 : 0);
            if (miPreviewButton == 2)
                mnuHiddenCopy->popup(m->globalPosition().toPoint());
        } else if (event->type() == QEvent::MouseButtonRelease) {
            if (miPreviewButton == 1 && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                ShowZoomPreview();
        }
    }
    if (watched == m_w.picPreview && event->type() == QEvent::Resize)
        WarningArea(lblWarningMsg)->setGeometry(m_w.picPreview->rect().adjusted(2, 2, -2, -2));
    // Of the warnings, just the one for a missing file offers help by double-click, so the kind is
    // tested too.
    if (watched == lblWarningMsg && event->type() == QEvent::MouseButtonDblClick && mePreviewError == peFileNotFound)
        m_host.ShowHelpTopic(9000);
    return QObject::eventFilter(watched, event);
}

// ---- the open dialog ----

namespace {
// Adapts FileDialog to the interface the workspace uses. The results are copied into members
// because the dialog object ends with ShowOpen, while the caller asks for folder and names
// afterwards.
class ImageOpenDialog : public abiImageFileDialog {
public:
    bool ShowOpen(QWidget*, const ImageOpenRequest& req) override
    {
        FileDialog dlg;
        dlg.setAllowDupes(req.AllowDupes);
        dlg.setHelpContextId(2011);
        dlg.setHelpContextIdCustomFolderButton(2012);
        dlg.setHelpContextIdBrowseForFolder(2013);
        dlg.setHelpContextIdPreviewDialog2(2014);
        dlg.setHelpFile(req.HelpFile);
        dlg.setFileDialogFlags(8);
        dlg.setMaxMultiSelect(req.MaxMultiSelect);
        dlg.setCaption(req.Caption);
        dlg.setFilterIndex(0);
        dlg.setFilter(req.Filter);
        dlg.setIncludeZeroLenFiles(false);
        dlg.setInitialFolder(req.InitialFolder);
        dlg.setAttrExclusionMask(6);
        dlg.ShowOpen();
        // Emptied before the test for Cancel, so a cancelled dialog does not leave the files of an
        // earlier call behind.
        m_folder.clear();
        m_names.clear();
        if (dlg.Cancel())
            return false;
        m_folder = dlg.ReturnFolder();
        m_names = dlg.ReturnFileNames();
        return true;
    }
    QString ReturnFolder() const override { return m_folder; }
    QStringList ReturnFileNames() const override { return m_names; }

private:
    QString m_folder;
    QStringList m_names;
};
} // namespace

// The way to get the dialog from other files, since its class is local to this one; the caller
// owns the result and sees just the interface.
std::unique_ptr<abiImageFileDialog> CreateImageOpenDialog()
{
    return std::make_unique<ImageOpenDialog>();
}
