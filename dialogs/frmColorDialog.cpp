/*
 * Offers fixed colours as clickable cells in a modal dialog and hands the chosen one to the
 * caller. Both blocks of cells sit in one list, and a cell's index there is what its mouse and key
 * handlers pass to the form. Every way of marking goes through cellClick, which keeps the mark,
 * the current colour and the Tab stop together. The form draws the frames around the marked cell
 * itself. OK and reject record the outcome in a cancel flag, which ColorDialog reads before it
 * takes over the colour.
 */
#include "frmColorDialog.h"

#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace quorrin {

// One colour cell: painted in its colour; a click marks it, a double click takes it. With
// the focus, the arrow keys mark the cell beside, above or below.
class ColorCell : public QWidget {
public:
    ColorCell(frmColorDialog* form, int index, int32_t color)
        : QWidget(form), m_form(form), m_index(index), m_color(color)
    {
        // Clicking gives focus, but Tab skips the cell until SetTabCell makes it the one stop.
        setFocusPolicy(Qt::ClickFocus);
    }
    int32_t color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), ctl::ToQColor(ctl::OleColor(m_color)));
        ctl::DrawThinEdge(p, rect(), palette(), true);
        if (hasFocus()) {
            QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
            p.setPen(pen);
            // A one-pixel pen draws one pixel past the rectangle's width and height, so 3 off the
            // right and bottom leaves the same 2-pixel margin as at the left and top.
            p.drawRect(rect().adjusted(2, 2, -3, -3));
        }
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QWidget::focusInEvent(e);
        update();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QWidget::focusOutEvent(e);
        update();
    }
    void keyPressEvent(QKeyEvent* e) override
    {
        // Arrow keys may carry the keypad modifier, so it is let through. Other keys go to the
        // base class, which ignores them, so Enter and Escape still reach the dialog.
        if (e->modifiers() & ~Qt::KeypadModifier || !m_form->cellKey(m_index, e->key()))
            QWidget::keyPressEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_form->cellClick(m_index);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (e->button() == Qt::LeftButton)
            m_form->cellDblClick(m_index);
    }

private:
    frmColorDialog* m_form;
    int m_index;
    int32_t m_color;
};

} // namespace quorrin

using quorrin::ColorCell;

namespace {

constexpr int32_t Rgb(int r, int g, int b)
{
    return int32_t(ctl::RGB(r, g, b));
}

// Row by row, eight to a row; the position here is the cell's index.
const int32_t kBasic[frmColorDialog::kBasicCount] = {
    Rgb(255, 255, 255), Rgb(255, 192, 192), Rgb(255, 224, 192), Rgb(255, 255, 192), Rgb(192, 255, 192),
    Rgb(192, 255, 255), Rgb(192, 192, 255), Rgb(255, 192, 255), Rgb(224, 224, 224), Rgb(255, 128, 128),
    Rgb(255, 192, 128), Rgb(255, 255, 128), Rgb(128, 255, 128), Rgb(128, 255, 255), Rgb(128, 128, 255),
    Rgb(255, 128, 255), Rgb(192, 192, 192), Rgb(255, 0, 0),     Rgb(255, 128, 0),   Rgb(255, 255, 0),
    Rgb(0, 255, 0),     Rgb(0, 255, 255),   Rgb(0, 0, 255),     Rgb(255, 0, 255),   Rgb(143, 143, 143),
    Rgb(192, 0, 0),     Rgb(192, 64, 0),    Rgb(192, 192, 0),   Rgb(0, 192, 0),     Rgb(0, 192, 192),
    Rgb(0, 0, 192),     Rgb(192, 0, 192),   Rgb(64, 64, 64),    Rgb(128, 0, 0),     Rgb(128, 64, 0),
    Rgb(128, 128, 0),   Rgb(0, 128, 0),     Rgb(0, 192, 192),   Rgb(0, 0, 128),     Rgb(128, 0, 128),
    Rgb(0, 0, 0),       Rgb(64, 0, 0),      Rgb(128, 64, 64),   Rgb(64, 64, 0),     Rgb(0, 64, 0),
    Rgb(0, 64, 64),     Rgb(0, 0, 64),      Rgb(64, 0, 64)};
const int32_t kMore[frmColorDialog::kMoreCount] = {Rgb(240, 240, 240), Rgb(255, 250, 205), Rgb(0, 191, 255),
                                                   Rgb(30, 144, 255),  Rgb(100, 149, 237), Rgb(58, 110, 165),
                                                   Rgb(95, 158, 160),  Rgb(0, 128, 128)};
constexpr int kCellWidth = 300;
constexpr int kCellHeight = 255;

} // namespace

// Colours in the tables are never negative, so -1 can only mean an index out of range.
int32_t frmColorDialog::BasicColor(int i)
{
    return i >= 0 && i < kBasicCount ? kBasic[i] : -1;
}
int32_t frmColorDialog::MoreColor(int i)
{
    return i >= 0 && i < kMoreCount ? kMore[i] : -1;
}

// Cell 10, for example, is column 2 of row 1: x = 120 + 750 = 870, y = 405 + 333 = 738.
QRect frmColorDialog::BasicCellRect(int i)
{
    return QRect(120 + 375 * (i % 8), 405 + 333 * (i / 8), kCellWidth, kCellHeight);
}

QRect frmColorDialog::MoreCellRect(int i)
{
    return QRect(120 + 375 * i, 2895, kCellWidth, kCellHeight);
}

frmColorDialog::frmColorDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Color"));
    const auto px = [](int twips) { return ctl::TwipsToPixelsRounded(twips); };
    // The twip sizes are the least each part takes; the captions and buttons grow with the font.
    m_label1 = new QLabel(QStringLiteral("&Basic Colors"), this);
    QLabel* label1 = m_label1;
    label1->setMinimumHeight(px(255));
    auto* label2 = new QLabel(QStringLiteral("Custom Colors:"), this);
    label2->setMinimumHeight(px(255));
    auto* basic = new QGridLayout;
    basic->setHorizontalSpacing(px(375 - kCellWidth));
    // The gap is the row pitch less the cell height, 333 - 255 = 78 twips, matching BasicCellRect.
    basic->setVerticalSpacing(px(333 - kCellHeight));
    for (int i = 0; i < kBasicCount; ++i) {
        auto* c = new ColorCell(this, i, kBasic[i]);
        c->setFixedSize(px(kCellWidth), px(kCellHeight));
        basic->addWidget(c, i / 8, i % 8);
        m_cells << c;
    }
    // Room to spare goes to the right of both blocks, which keeps their columns in line.
    basic->setColumnStretch(8, 1);
    auto* more = new QHBoxLayout;
    more->setSpacing(px(375 - kCellWidth));
    for (int i = 0; i < kMoreCount; ++i) {
        // The further cells continue the numbering at 48, so they must be appended after all the
        // basic ones.
        auto* c = new ColorCell(this, kBasicCount + i, kMore[i]);
        c->setFixedSize(px(kCellWidth), px(kCellHeight));
        more->addWidget(c);
        m_cells << c;
    }
    more->addStretch();
    m_cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    m_cmdOk->setDefault(true);
    m_cmdOk->setMinimumSize(px(855), px(375));
    m_cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    // Otherwise Cancel would become the default button while it has the focus, and Enter would
    // press it.
    m_cmdCancel->setAutoDefault(false);
    m_cmdCancel->setMinimumSize(px(855), px(375));
    // The cells are one stop of the Tab order, the marked cell (the first while none is), to
    // which the heading's access key leads.
    SetTabCell(0);
    connect(m_cmdOk, &QPushButton::clicked, this, &frmColorDialog::onOk);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmColorDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(px(2280 - 2175));
    buttons->addStretch();
    buttons->addWidget(m_cmdOk);
    buttons->addWidget(m_cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(120), px(120), px(3240 - 3045), px(3900 - 3735));
    // No general spacing, so that only the explicit gaps below separate the parts.
    layout->setSpacing(0);
    layout->addWidget(label1);
    // Each gap is the top of the next part less the bottom of the one before, in twips. The
    // heading ends at 120 + 255 = 375 and the basic cells run from 405 to 405 + 5 * 333 + 255 =
    // 2325.
    layout->addSpacing(px(405 - 375));
    layout->addLayout(basic);
    layout->addSpacing(px(2610 - 2325));
    layout->addWidget(label2);
    layout->addSpacing(px(2895 - 2865));
    layout->addLayout(more);
    layout->addSpacing(px(3360 - 3150));
    layout->addLayout(buttons);
    // As large as its content, no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* frmColorDialog::basicCell(int i) const
{
    return i >= 0 && i < kBasicCount ? m_cells[i] : nullptr;
}
QWidget* frmColorDialog::moreCell(int i) const
{
    return i >= 0 && i < kMoreCount ? m_cells[kBasicCount + i] : nullptr;
}

// The first cell with exactly this colour is marked. If there is none, m_color stays as it was and
// nothing is marked, so OK asks for a choice.
void frmColorDialog::MarkStartColor()
{
    m_marked = -1;
    for (int i = 0; i < m_cells.size(); ++i)
        if (m_cells[i]->color() == m_color) {
            cellClick(i);
            return;
        }
}

bool frmColorDialog::ShowColor()
{
    MarkStartColor();
    // Still set from the previous closing if the form is shown again.
    m_closingByCode = false;
    exec();
    return !m_cancel;
}

// Worked out from the nominal cell positions, not the layout. Cell 0 at (120, 405), 300 by 255,
// gives (90, 375), 360 by 315.
QRect frmColorDialog::InnerFrame() const
{
    if (m_marked < 0)
        return {};
    const QRect c = m_marked < kBasicCount ? BasicCellRect(m_marked) : MoreCellRect(m_marked - kBasicCount);
    return c.adjusted(-30, -30, 30, 30);
}

QRect frmColorDialog::OuterFrame() const
{
    if (m_marked < 0)
        return {};
    return InnerFrame().adjusted(-30, -30, 30, 30);
}

// The index must be valid. The colour changes at once, before OK, so a caller has to check
// Cancel() before using it.
void frmColorDialog::cellClick(int cell)
{
    m_marked = cell;
    m_color = m_cells[cell]->color();
    SetTabCell(cell);
    // The frames lie outside the cell, on the form, so the form has to repaint.
    update();
}

void frmColorDialog::SetTabCell(int cell)
{
    for (int i = 0; i < m_cells.size(); ++i)
        m_cells[i]->setFocusPolicy(i == cell ? Qt::StrongFocus : Qt::ClickFocus);
    m_label1->setBuddy(m_cells[cell]);
}

// At an edge the mark stays in its row or column and does not wrap. Down from cell 45 (row 5,
// column 5) gives 6 * 8 + 5 = 53, the further cell 5.
bool frmColorDialog::cellKey(int cell, int key)
{
    // The further colours are a seventh row under the six rows of basic colours.
    constexpr int kColumns = 8;
    constexpr int kLastRow = kBasicCount / kColumns;
    int row = cell / kColumns, column = cell % kColumns;
    switch (key) {
    case Qt::Key_Left: column = std::max(0, column - 1); break;
    case Qt::Key_Right: column = std::min(kColumns - 1, column + 1); break;
    case Qt::Key_Up: row = std::max(0, row - 1); break;
    case Qt::Key_Down: row = std::min(kLastRow, row + 1); break;
    default: return false;
    }
    // With a full last row the highest result is 55, so this limit matters only if kMoreCount
    // drops below 8.
    const int next = std::min(int(m_cells.size()) - 1, row * kColumns + column);
    cellClick(next);
    // The focus follows the mark, because the next arrow key counts from the cell that receives
    // it.
    m_cells[next]->setFocus(Qt::TabFocusReason);
    return true;
}

void frmColorDialog::cellDblClick(int cell)
{
    cellClick(cell);
    onOk();
}

void frmColorDialog::onOk()
{
    // Without a marked cell the form stays open.
    if (m_marked < 0) {
        Ui().MsgBox(QStringLiteral("Please select a color."), vbOKOnly, QStringLiteral("Color Dialog"));
        return;
    }
    m_cancel = false;
    m_closingByCode = true;
    accept();
}

// Reached from the Cancel button and from Escape.
void frmColorDialog::reject()
{
    m_cancel = true;
    m_closingByCode = true;
    QDialog::reject();
}

void frmColorDialog::closeEvent(QCloseEvent* e)
{
    // When the flag is set, onOk or reject has already decided m_cancel, and a close event must
    // not turn an accepted colour into a cancel.
    if (!m_closingByCode)
        m_cancel = true;
    QDialog::closeEvent(e);
}

void frmColorDialog::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    if (m_marked < 0)
        return;
    // The frames lie around the marked cell wherever the layout put it.
    const int gap = ctl::TwipsToPixelsRounded(30);
    const QRect inner = m_cells[m_marked]->geometry().adjusted(-gap, -gap, gap, gap);
    QPainter p(this);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    // The outer frame, one pixel wide; the -1 makes up for the extra pixel drawRect adds at the
    // right and bottom.
    p.drawRect(inner.adjusted(-gap, -gap, gap - 1, gap - 1));
    p.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // A two-pixel pen is centred on its line, so moving in by 1 keeps the stroke within inner. At
    // 96 dpi the gap is 2 pixels, and the stroke just fills the space around the cell.
    p.drawRect(inner.adjusted(1, 1, -1, -1));
}

// Each call uses a new form. After a cancel m_color keeps the start colour, although the form's
// own colour may have changed.
bool ColorDialog::ShowColor()
{
    frmColorDialog form;
    form.setColor(m_color);
    const bool result = form.ShowColor();
    m_cancel = form.Cancel();
    if (!m_cancel)
        m_color = form.Color();
    return result;
}
