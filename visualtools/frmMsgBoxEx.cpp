/*
 * Shows a modal question with four fixed buttons and returns the chosen one as a result code.
 * ShowMsg stores the prompt and style, then blocks in exec(). The first show event runs
 * Form_Activate, which measures the prompt and buttons, has ComputeLayout work out positions in
 * twips and applies them in pixels. Button_Click records the answer before it ends the dialog,
 * while other ways of closing leave Cancel as the answer.
 */
#include "visualtools/frmMsgBoxEx.h"

#include "controls/misc/MsgLabelEx.h"
#include "platform/core/UiServices.h"
#include "visualtools/FormMetrics.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

using formmetrics::HeightTwips;
using formmetrics::PlaceTwips;
using formmetrics::RoundEven;
using formmetrics::WidthTwips;

namespace {
constexpr int32_t kButtonWidth = 1095;
constexpr int32_t kButtonHeight = 375;
// Indexed by button number, so the order must match the captions and positions in the constructor.
constexpr int32_t kResults[4] = {Yeswv, YesToAllwv, Nowv, Cancelwv};

} // namespace

frmMsgBoxEx::frmMsgBoxEx(QWidget* parent) : QDialog(parent)
{
    m_prompt = formmetrics::SetUpMessageForm(this, QStringLiteral("frmMsgBoxEx"), 916, 165);

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    PlaceTwips(m_image, 240, 175, 495, 495);

    const char* captions[4] = {"&Yes", "Yes To &All", "&No", "Cancel"};
    // The step of 1200 is the button width of 1095 plus the gap of 105 that ComputeLayout also
    // uses.
    const int32_t lefts[4] = {960, 2160, 3360, 4560};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("Button%1").arg(i));
        PlaceTwips(b, lefts[i], 1440, kButtonWidth, kButtonHeight);
        connect(b, &QPushButton::clicked, this, [this, i] { Button_Click(i); });
        m_buttons[size_t(i)] = b;
    }
    m_buttons[0]->setDefault(true);
    for (int i = 0; i < 3; ++i)
        setTabOrder(m_buttons[size_t(i)], m_buttons[size_t(i) + 1]);
}

frmMsgBoxEx::~frmMsgBoxEx() = default;

// Resets the answer and both flags on each call, so one dialog object can be shown repeatedly.
// Clearing m_laidOut makes the next show event lay the box out again for the new prompt.
int32_t frmMsgBoxEx::ShowMsg(const QString& Prompt, int32_t Buttons, const QString& Title, const QString&, int32_t)
{
    Ui().SetMousePointer(vbDefault);
    m_sPrompt = Prompt;
    m_style = Buttons;
    m_result = Cancelwv;
    m_byButton = false;
    m_laidOut = false;
    setWindowTitle(Title);
    exec();
    return m_result;
}

// With an icon, a label 6025 wide and buttons 1095 wide, tw is 6200 and rw 4800. The form is 6200
// + 960 + 175 = 7335 wide and x0 is 700, so the first button stands at 1660. A label 3000 wide
// gives tw 3175, the button row sets the width, and the buttons start at labelLeft.
MsgBoxExLayout frmMsgBoxEx::ComputeLayout(int32_t style, double labelWidth, double labelHeight, double buttonWidth,
                                          double buttonHeight, int32_t nonClientHeight)
{
    MsgBoxExLayout L;
    L.labelLeft = 960;
    // 48 contains the bit of 16, so it must be tested first; otherwise an exclamation style would
    // show the critical icon.
    if ((style & 48) == 48) {
        L.icon = MsgBoxExLayout::Exclamation;
    } else if ((style & 16) == 16) {
        L.icon = MsgBoxExLayout::Critical;
    } else {
        L.icon = MsgBoxExLayout::NoIcon;
        L.labelLeft = 175;
    }
    const int32_t tw = RoundEven(labelWidth + 175);
    const int32_t rw = RoundEven((buttonWidth + 105) * 4);
    L.formWidth = std::max(tw, rw) + L.labelLeft + 175;
    L.formHeight = RoundEven(std::max(labelHeight + 375 + 320 + 725, 2150.0));
    const int32_t x0 = tw > rw ? RoundEven(double(L.formWidth - L.labelLeft - 175 - rw) / 2) : 0;
    // The form height is that of the outer window, but buttons are placed in the client area,
    // hence the subtraction.
    const int32_t y = RoundEven(double(L.formHeight - nonClientHeight) - buttonHeight - 140);
    double left = L.labelLeft + x0;
    for (size_t i = 0; i < 4; ++i) {
        L.buttons[i] = QPoint(int(left), y);
        left += buttonWidth + 105;
    }
    return L;
}

void frmMsgBoxEx::Form_Activate()
{
    // The caption must be set before the label is measured, because ComputeLayout needs its final
    // size.
    m_prompt->setCaption(m_sPrompt);
    m_sPrompt.clear();
    // The buttons keep their designed size unless a caption needs more at the font.
    QSize button(formmetrics::TwipsToPixels(kButtonWidth), formmetrics::TwipsToPixels(kButtonHeight));
    for (const QPushButton* b : m_buttons)
        button = button.expandedTo(b->sizeHint());
    for (QPushButton* b : m_buttons)
        b->resize(button);
    // All buttons now share one size, so button 0 can stand for the row.
    const QPushButton* b0 = m_buttons[0];
    m_layout = ComputeLayout(m_style, WidthTwips(m_prompt), HeightTwips(m_prompt), WidthTwips(b0), HeightTwips(b0),
                             formmetrics::kNonClientHeight);
    m_labelLeft = int16_t(m_layout.labelLeft);

    const int iconPx = formmetrics::TwipsToPixels(480);
    switch (m_layout.icon) {
    case MsgBoxExLayout::Exclamation:
        m_image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconPx, iconPx));
        m_image->show();
        break;
    case MsgBoxExLayout::Critical:
        m_image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(iconPx, iconPx));
        m_image->show();
        break;
    case MsgBoxExLayout::NoIcon:
        m_image->hide();
        m_image->clear();
        break;
    }
    m_prompt->move(formmetrics::TwipsToPixels(m_layout.labelLeft), m_prompt->y());
    setFixedSize(formmetrics::TwipsToPixels(m_layout.formWidth - formmetrics::kNonClientWidth),
                 formmetrics::TwipsToPixels(m_layout.formHeight - formmetrics::kNonClientHeight));
    for (size_t i = 0; i < 4; ++i)
        m_buttons[i]->move(formmetrics::TwipsToPixels(m_layout.buttons[i].x()),
                           formmetrics::TwipsToPixels(m_layout.buttons[i].y()));
}

void frmMsgBoxEx::showEvent(QShowEvent* e)
{
    // Form_Activate empties m_sPrompt, so a second run within one ShowMsg call would blank the
    // prompt.
    if (!m_laidOut) {
        m_laidOut = true;
        Form_Activate();
    }
    QDialog::showEvent(e);
    m_buttons[0]->setFocus();
}

void frmMsgBoxEx::Button_Click(int index)
{
    m_result = kResults[index];
    m_byButton = true;
    // m_byButton is set before done(), so a reject or close event that follows cannot replace the
    // stored answer.
    done(m_result == Cancelwv ? QDialog::Rejected : QDialog::Accepted);
}

void frmMsgBoxEx::reject()
{
    // Escape presses Cancel; a close from the window frame answers Cancel as well.
    if (!m_byButton)
        m_result = Cancelwv;
    QDialog::reject();
}

void frmMsgBoxEx::closeEvent(QCloseEvent* e)
{
    if (!m_byButton)
        m_result = Cancelwv;
    QDialog::closeEvent(e);
}
