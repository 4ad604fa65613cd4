/*
 * Shows a modal message box with a check box under the prompt and returns which button ended it.
 * ShowMsg stores the request and runs exec; the first show event then calls Form_Activate, which
 * fills in the texts, creates the buttons, and places them from the figures ComputeLayout works
 * out. Button_Click and reject set the result, and both end in done, which reads the check box
 * before exec returns. Layout figures are twips and become pixels only when applied to widgets.
 */
#include "visualtools/frmCheckedMsgBox.h"

#include "controls/misc/MsgLabelEx.h"
#include "platform/core/UiServices.h"
#include "visualtools/FormMetrics.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <algorithm>

using formmetrics::PlaceTwips;
using formmetrics::RoundEven;
using formmetrics::TwipsToPixels;

namespace {
constexpr int32_t kButtonWidth = 1095;
constexpr int32_t kButtonHeight = 375;

bool YesNoStyle(int32_t style)
{
    // Bits 0 and 1 together, or bit 2, select a Yes button: 3 and 36 (32 + 4) qualify, 1 does not.
    return (style & 3) == 3 || (style & 4) == 4;
}
} // namespace

frmCheckedMsgBox::frmCheckedMsgBox(QWidget* parent) : QDialog(parent)
{
    m_prompt = formmetrics::SetUpMessageForm(this, QStringLiteral("frmCheckedMsgBox"), 750, 15);
    m_prompt->resize(TwipsToPixels(3450), TwipsToPixels(615));

    m_check = new QCheckBox(QStringLiteral("CheckBox Caption"), this);
    m_check->setObjectName(QStringLiteral("chkCheckBox"));
    PlaceTwips(m_check, 950, 675, 1650, 255);

    // Never shown; it only supplies the font with which Form_Activate measures the check box
    // caption.
    m_measure = new QLabel(QStringLiteral("CheckBoxCaption"), this);
    m_measure->setObjectName(QStringLiteral("lblCheckBoxCaption"));
    PlaceTwips(m_measure, 2655, 705, 1275, 195);
    m_measure->hide();

    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("Image1"));
    PlaceTwips(m_image, 180, 180, 480, 480);
    const int iconPx = TwipsToPixels(480);
    m_image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(iconPx, iconPx));

    auto* b0 = new QPushButton(QStringLiteral("Ok"), this);
    b0->setObjectName(QStringLiteral("Button0"));
    PlaceTwips(b0, 950, 1110, kButtonWidth, kButtonHeight);
    connect(b0, &QPushButton::clicked, this, [this] { Button_Click(0); });
    m_buttons.push_back(b0);
}

frmCheckedMsgBox::~frmCheckedMsgBox() = default;

int32_t frmCheckedMsgBox::ShowMsg(const QString& Prompt, int32_t Buttons, bool* bChecked,
                                  const QString& CheckBoxCaption, const QString& Title, const QString&, int32_t)
{
    const int32_t pointer = Ui().MousePointer();
    Ui().SetMousePointer(vbDefault);
    m_sPrompt = Prompt;
    m_style = Buttons;
    // A null bChecked starts the box unticked, and its final state is then not reported.
    m_checked = bChecked ? *bChecked : false;
    m_checkCaption = CheckBoxCaption;
    m_title = Title;
    // Needs m_style from above, since ClosingAnswer reads it.
    m_result = ClosingAnswer();
    m_answered = false;
    // Lets the next show event lay the form out again for this request.
    m_laidOut = false;
    exec();
    if (bChecked)
        *bChecked = m_checked;
    Ui().SetMousePointer(pointer);
    return m_result;
}

int frmCheckedMsgBox::ButtonCount(int32_t style)
{
    // Tested before bit 2, so a style of 7 gives three buttons and not two.
    if ((style & 3) == 3)
        return 3;
    if ((style & 4) == 4)
        return 2;
    return 1;
}

CheckedMsgBoxLayout frmCheckedMsgBox::ComputeLayout(int32_t style, double labelWidth, double labelHeight,
                                                    int16_t offset, double captionWidth, double checkHeight,
                                                    bool hasBox, double buttonWidth, double buttonHeight)
{
    CheckedMsgBoxLayout L;
    // The extra 300 twips leave room for the tick square beside the caption.
    L.checkWidth = hasBox ? RoundEven(captionWidth + 300) : 0;
    L.checkHeight = hasBox ? RoundEven(checkHeight) : 0;
    L.labelLeft = 750;
    L.checkBox = QPoint(L.labelLeft + offset, RoundEven(labelHeight));
    const int n = ButtonCount(style);
    // The window takes the wider of text and button row. With a 3025 twip label, no box, zero
    // offset and two 1095 twip buttons, fw is 3950 and rw is 2750, so x0 is 600 and the buttons
    // start at 775 and 1975.
    const int32_t fw = RoundEven(std::max(labelWidth, double(L.checkWidth + offset)) + L.labelLeft + 175);
    const int32_t rw = RoundEven((buttonWidth + 105) * n + 350);
    L.windowWidth = std::max(rw, fw);
    // With a label of 615, a box of 255 and buttons of 375 twips, the window is 1955 high and the
    // buttons sit at y = 1065. Both window lengths include the frame, which Form_Activate
    // subtracts.
    L.windowHeight = RoundEven(labelHeight + 390 + L.checkHeight + 180 + buttonHeight + 140);
    const int32_t x0 = RoundEven(double(L.windowWidth - rw) / 2);
    const int32_t y = RoundEven(labelHeight + 15 + L.checkHeight + 180);
    // Kept as a double and rounded per button, so rounding errors do not add up along the row.
    double left = x0 + 175;
    for (int i = 0; i < n; ++i) {
        L.buttons.push_back(QPoint(RoundEven(left), y));
        left += buttonWidth + 105;
    }
    return L;
}

void frmCheckedMsgBox::Form_Activate()
{
    setWindowTitle(m_title);
    m_prompt->setCaption(m_sPrompt);
    m_sPrompt.clear();
    m_check->setChecked(m_checked);
    // A caption of blanks alone counts as none and hides the box.
    const bool hasBox = !m_checkCaption.trimmed().isEmpty();

    m_measure->setText(m_checkCaption);
    m_check->setText(m_checkCaption);
    const double captionWidth =
        QFontMetricsF(m_measure->font()).horizontalAdvance(m_checkCaption) * formmetrics::kTwipsPerPixel;
    m_measure->clear();
    // The box as high as its caption needs at the font, its caption as wide.
    m_check->resize(m_check->width(), std::max(TwipsToPixels(255), m_check->sizeHint().height()));
    const double checkHeight = formmetrics::HeightTwips(m_check);
    m_check->setVisible(hasBox);

    // Buttons for the style, created once.
    const bool yesNo = YesNoStyle(m_style);
    m_buttons[0]->setText(yesNo ? QStringLiteral("Yes") : QStringLiteral("Ok"));
    const int n = ButtonCount(m_style);
    const char* captions[3] = {"Ok", "No", "Cancel"};
    // Button 0 comes from the constructor, so the loop starts at index 1 and the first caption is
    // not used here. The order No, Cancel must match the cases in Button_Click.
    while (int(m_buttons.size()) < n) {
        const int i = int(m_buttons.size());
        auto* b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(QStringLiteral("Button%1").arg(i));
        b->resize(m_buttons[0]->size());
        // The index is captured by value because i ends with each pass of the loop.
        connect(b, &QPushButton::clicked, this, [this, i] { Button_Click(i); });
        m_buttons.push_back(b);
    }

    // Tab order: button 0, the check box, the later buttons; the default-button flags
    // bring button 1 or 2 to the front.
    std::vector<QWidget*> order{m_buttons[0], m_check};
    for (int i = 1; i < n; ++i)
        order.push_back(m_buttons[size_t(i)]);
    auto toFront = [&order](QWidget* w) {
        order.erase(std::find(order.begin(), order.end(), w));
        order.insert(order.begin(), w);
    };
    // The count check matters: toFront erases what it finds, so the button must be in the list.
    // With both flags (768) and three buttons, button 2 moves last and ends up first.
    if ((m_style & 256) == 256 && n > 1)
        toFront(m_buttons[1]);
    if ((m_style & 512) == 512 && n > 2)
        toFront(m_buttons[2]);
    for (size_t i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The buttons keep their designed size unless a caption needs more at the font.
    QSize button(TwipsToPixels(kButtonWidth), TwipsToPixels(kButtonHeight));
    for (int i = 0; i < n; ++i)
        button = button.expandedTo(m_buttons[size_t(i)]->sizeHint());
    for (QPushButton* b : m_buttons)
        b->resize(button);
    // Takes off the 300 twips that ComputeLayout adds again, so the box is never narrower than its
    // size hint: a hint of 1950 gives 1650 here and 1950 there.
    const double boxCaption = std::max(captionWidth, m_check->sizeHint().width() * formmetrics::kTwipsPerPixel - 300.0);
    m_layout = ComputeLayout(m_style, formmetrics::WidthTwips(m_prompt), formmetrics::HeightTwips(m_prompt),
                             m_prompt->Offset(), boxCaption, checkHeight, hasBox, formmetrics::WidthTwips(m_buttons[0]),
                             formmetrics::HeightTwips(m_buttons[0]));
    m_prompt->move(TwipsToPixels(m_layout.labelLeft), 0);
    m_check->move(TwipsToPixels(m_layout.checkBox.x()), TwipsToPixels(m_layout.checkBox.y()));
    if (hasBox)
        m_check->resize(TwipsToPixels(m_layout.checkWidth), m_check->height());
    setFixedSize(TwipsToPixels(m_layout.windowWidth - formmetrics::kNonClientWidth),
                 TwipsToPixels(m_layout.windowHeight - formmetrics::kNonClientHeight));
    for (int i = 0; i < n; ++i) {
        m_buttons[size_t(i)]->move(TwipsToPixels(m_layout.buttons[size_t(i)].x()),
                                   TwipsToPixels(m_layout.buttons[size_t(i)].y()));
        // Buttons created while the dialog is already being shown stay hidden until shown
        // explicitly.
        m_buttons[size_t(i)]->show();
    }
    order.front()->setFocus();
}

void frmCheckedMsgBox::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Later show events during the same exec, such as a restore, must not reset the tick or the
    // focus.
    if (!m_laidOut) {
        m_laidOut = true;
        Form_Activate();
    }
}

int32_t frmCheckedMsgBox::ClosingAnswer() const
{
    if ((m_style & 3) == 3)
        return vbCancel;
    if ((m_style & 4) == 4)
        return vbNo;
    return vbOK;
}

void frmCheckedMsgBox::Button_Click(int index)
{
    switch (index) {
    case 0: m_result = YesNoStyle(m_style) ? vbYes : vbOK; break;
    case 1: m_result = vbNo; break;
    default: m_result = vbCancel; break;
    }
    // Marks the result as final, so that reject leaves it alone.
    m_answered = true;
    done(QDialog::Accepted);
}

void frmCheckedMsgBox::reject()
{
    // Escape and a close from the window frame give the closing answer.
    if (!m_answered)
        m_result = ClosingAnswer();
    m_answered = true;
    QDialog::reject();
}

void frmCheckedMsgBox::done(int r)
{
    // Button clicks and reject both pass through here, so the tick is kept even on Escape. A
    // hidden box still holds the value it was given, which therefore returns unchanged.
    m_checked = m_check->checkState() == Qt::Checked;
    QDialog::done(r);
}
