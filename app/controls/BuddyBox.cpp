/*
 * Implements an edit box with an optional button at its right edge and an optional colour swatch
 * at its left. The box paints its border, swatch, text and button itself and places two children,
 * a line edit and an up-down control, in Layout. Keys typed in the line edit go through the box's
 * signals, key filter and stepping before the edit acts on them; input elsewhere reaches the box's
 * own handlers. SetText, the up-down handling and the text observers share m_raiseChange and
 * m_setByCode, which decide whether Change is raised and whether it is reported as made by code.
 */
#include "app/controls/BuddyBox.h"

#include "app/controls/InputSupport.h"
#include "app/controls/UpDownControl.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"
#include "platform/core/UiServices.h"
#include "tools/clsUtilityTool.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <qdrawutil.h>

#include <algorithm>

namespace {
constexpr ctl::OleColor kGrayText = 0x80000011u;
constexpr int kSwatchTextLeft = 18;
constexpr int kSwatchRight = 14;
constexpr double kMinHeightTwips = 154;

enum EMouseKind { mkDown, mkMove, mkUp };

// All four edges count as inside. A rectangle from 84 to 100 takes in both x = 84 and x = 100, and
// an all-zero rectangle still contains the point 0, 0; HitTest has to allow for both.
bool InRect(const RECT& r, int x, int y)
{
    return r.Left <= x && x <= r.Right && r.Top <= y && y <= r.Bottom;
}
} // namespace

// The constituent text box: reports its keys, mouse and focus to the control and lets
// the control's key filter decide which character it receives.
class BuddyTextBox : public QLineEdit {
public:
    explicit BuddyTextBox(BuddyBox* owner) : QLineEdit(owner), m_owner(owner)
    {
        setFrame(false);
        // Without tracking, Qt sends moves only while a button is held, and plain hovering would
        // raise no MouseMove.
        setMouseTracking(true);
        setObjectName(QStringLiteral("Text1"));
    }

protected:
    // A key passes up to three stages: the KeyDown handlers, which may change its code, then
    // StepByKey, then the character filter. A key that carries no character skips the filter and
    // ends in PassKeyDown with both the original and the possibly changed code.
    void keyPressEvent(QKeyEvent* e) override
    {
        // A handler may delete this text box, so the guard is checked after each call that raises
        // a signal and before a member is touched again.
        QPointer<BuddyTextBox> guard(this);
        const int16_t original = inputctl::VbKeyCode(e);
        int16_t code = original;
        int16_t shift = ctl::ShiftOf(e->modifiers());
        bool fromTextBox = true;
        emit m_owner->KeyDown(code, shift, fromTextBox);
        if (!guard)
            return;
        // Stepping is tried only if the handlers left the code as it was, so a handler that
        // changes the code of an arrow key also stops the step.
        if (code == original && m_owner->StepByKey(e->key())) {
            e->accept();
            return;
        }
        const int16_t ascii = inputctl::VbKeyAscii(e);
        if (ascii != 0) {
            const int16_t got = m_owner->Text1KeyPress(ascii);
            if (!guard)
                return;
            // Zero means the key was refused, or that the filter has already edited the text
            // itself. Accepting the event keeps it from travelling on to the box.
            if (got == 0) {
                e->accept();
            } else if (got == ascii) {
                // The original event is passed on with its modifiers, so that shortcuts such as
                // copy and paste still work as in a plain line edit.
                QLineEdit::keyPressEvent(e);
            } else {
                deliverCharacter(got);
                e->accept();
            }
            return;
        }
        inputctl::PassKeyDown(e, original, code, shift, [this](QKeyEvent* k) { QLineEdit::keyPressEvent(k); });
    }

    void keyReleaseEvent(QKeyEvent* e) override
    {
        int16_t code = inputctl::VbKeyCode(e);
        int16_t shift = ctl::ShiftOf(e->modifiers());
        bool fromTextBox = true;
        emit m_owner->KeyUp(code, shift, fromTextBox);
        QLineEdit::keyReleaseEvent(e);
    }

    void mousePressEvent(QMouseEvent* e) override
    {
        // The line edit acts first, so the caret and selection are already up to date when the
        // MouseDown handlers run.
        QLineEdit::mousePressEvent(e);
        m_afterDblClick = false;
        int32_t hit = BuddyBox::haTextBox;
        m_owner->RaiseMouse(mkDown, e, e->position(), hit);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QLineEdit::mouseMoveEvent(e);
        int32_t hit = BuddyBox::haTextBox;
        m_owner->RaiseMouse(mkMove, e, e->position(), hit);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QPointer<BuddyTextBox> guard(this);
        QLineEdit::mouseReleaseEvent(e);
        int32_t hit = BuddyBox::haTextBox;
        m_owner->RaiseMouse(mkUp, e, e->position(), hit);
        // Click needs a left release inside the text box. The guard is tested first because a
        // MouseUp handler may have deleted this object, and the release that ends a double click
        // is left out because DblClick was already raised for it.
        if (guard && e->button() == Qt::LeftButton && !m_afterDblClick && rect().contains(e->position().toPoint())) {
            int32_t clickHit = BuddyBox::haTextBox;
            emit m_owner->Click(clickHit);
        }
        if (guard)
            m_afterDblClick = false;
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QLineEdit::mouseDoubleClickEvent(e);
        // Qt sends press, release, double click, release. This flag marks the last release as part
        // of the double click, and the next press or release clears it.
        m_afterDblClick = true;
        if (e->button() == Qt::LeftButton) {
            int32_t hit = BuddyBox::haTextBox;
            emit m_owner->DblClick(hit);
        }
    }
    void focusInEvent(QFocusEvent* e) override
    {
        QLineEdit::focusInEvent(e);
        // Focus that comes back with the window or after a popup menu is no fresh entry, so the
        // caret and selection stay as the user left them.
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            m_owner->OnText1EnterFocus();
    }
    void focusOutEvent(QFocusEvent* e) override
    {
        QLineEdit::focusOutEvent(e);
        // Switching windows or opening a popup menu does not count as leaving, so a half-typed
        // number is not yet checked against the range.
        if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            m_owner->OnText1LeaveFocus();
    }

private:
    // Builds a key event for a character that a handler put in place of the typed one. It calls
    // the line edit's handler directly, so the new character is not filtered again and raises no
    // second KeyDown.
    void deliverCharacter(int16_t ascii)
    {
        const char16_t c = char16_t(uint16_t(ascii));
        // The line edit treats Backspace and Return as keys and not as text, so these two need
        // their own key codes; other characters travel as the event's text.
        if (c == 8) {
            QKeyEvent k(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QLineEdit::keyPressEvent(&k);
        } else if (c == 13) {
            QKeyEvent k(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QLineEdit::keyPressEvent(&k);
        } else {
            const QString text = QString(QChar(c));
            QKeyEvent k(QEvent::KeyPress, int(QChar(c).toUpper().unicode()), Qt::NoModifier, text);
            QLineEdit::keyPressEvent(&k);
        }
    }

    BuddyBox* m_owner;
    bool m_afterDblClick = false;
};

namespace {
// The font a box has unless it is given its own: its container's.
QFont AmbientFont(const QWidget* w)
{
    return w->parentWidget() ? w->parentWidget()->font() : QApplication::font();
}
} // namespace

BuddyBox::BuddyBox(QWidget* parent, const QString& name) : QWidget(parent)
{
    // The name has to be set before InitProperties runs, because the object name is the default
    // text.
    setObjectName(name);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_text1 = new BuddyTextBox(this);
    m_upDown = new UpDownControl(this);
    m_upDown->setObjectName(QStringLiteral("UpDown1"));
    m_upDown->hide();
    // Focus given to the box lands in the text box. SetStyle takes the proxy away when the text
    // box is hidden, so that the box can hold the focus itself.
    setFocusProxy(m_text1);
    m_backColor = 0;
    m_foreColor = 0;

    // Assigning text by code emits textChanged alone, while the user's editing emits textEdited as
    // well. Both slots look at m_raiseChange, one raising Change when it is set and the other when
    // it is not, so an edit is reported once.
    connect(m_text1, &QLineEdit::textChanged, this, [this] { OnText1Change(); });
    connect(m_text1, &QLineEdit::textEdited, this, [this] { OnText1Typed(); });
    connect(m_upDown, &UpDownControl::Change, this, [this] { InsertAtEndOfText(); });
    connect(m_upDown, &UpDownControl::MouseDown, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint pos) {
        m_raiseChange = false;
        int16_t button = ctl::MouseButtonsOf(b), shift = ctl::ShiftOf(m);
        float x = float(pos.x()), y = float(pos.y());
        int32_t hit = haUpDown;
        emit MouseDown(button, shift, x, y, hit);
    });
    connect(m_upDown, &UpDownControl::MouseMove, this, [this](Qt::MouseButtons b, Qt::KeyboardModifiers m, QPoint pos) {
        int16_t button = ctl::MouseButtonsOf(b), shift = ctl::ShiftOf(m);
        float x = float(pos.x()), y = float(pos.y());
        int32_t hit = haUpDown;
        emit MouseMove(button, shift, x, y, hit);
    });
    connect(m_upDown, &UpDownControl::MouseUp, this, [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint pos) {
        // Handlers of either signal below may delete the box, so the guard is checked before its
        // members are used again.
        QPointer<BuddyBox> guard(this);
        emit UpDownChangeByMouse(m_upDown->Value());
        if (!guard)
            return;
        int16_t button = ctl::MouseButtonsOf(b), shift = ctl::ShiftOf(m);
        float x = float(pos.x()), y = float(pos.y());
        int32_t hit = haUpDown;
        emit MouseUp(button, shift, x, y, hit);
        // The flag stays set after the release until SetText or the next press on the up-down
        // clears it. Typing in the meantime is reported by OnText1Change, and OnText1Typed then
        // keeps silent.
        if (guard)
            m_raiseChange = true;
    });

    InitProperties();
}

BuddyBox::~BuddyBox() = default;

QLineEdit* BuddyBox::Text1() const
{
    return m_text1;
}
QWidget* BuddyBox::hWnd_TextBox() const
{
    return m_text1;
}

// ---------------------------------------------------------------------------
// Members

void BuddyBox::SelectAllText()
{
    clsUtilityTool::instance().SelectText(m_text1);
}

void BuddyBox::InsertAtEndOfText()
{
    m_text1->setCursorPosition(int(m_text1->text().size()));
}

QString BuddyBox::Text() const
{
    return m_text1->text();
}

// Sets both flags for the length of the call, so that OnText1Change knows whether to raise Change
// and reports it as made by code. Both are cleared at the end; PropertyChanged is raised even when
// the text stays the same.
void BuddyBox::SetText(const QString& text, bool bRaiseChangeEvent)
{
    try {
        const QString old = m_text1->text();
        m_setByCode = true;
        m_raiseChange = bRaiseChangeEvent;
        if (old == text)
            OnText1Change(); // the text box reports every assignment, also of the same text
        else
            m_text1->setText(text);
        if (m_autoSelect)
            SelectAllText();
        // The up-down must follow a text set by code, or its next step would start from the old
        // number.
        if (m_buttonStyle == bsUpDown)
            m_upDown->SetValue(Variant(text).ToLong());
        if (m_style == 1 && old.compare(m_text1->text(), Qt::CaseInsensitive) != 0)
            update();
        emit PropertyChanged(QStringLiteral("Text"));
    } catch (...) {
        // If a step throws, the flags are cleared before the exception goes on. Otherwise the
        // user's later typing would be reported as made by code. The text may already be changed
        // at this point, and PropertyChanged is not raised.
        m_raiseChange = false;
        m_setByCode = false;
        throw;
    }
    m_raiseChange = false;
    m_setByCode = false;
}

void BuddyBox::SetStyle(int32_t v)
{
    if (v == m_style)
        return;
    // Values other than 0 and 1 fall back to 0, the style with a visible text box. In style 1 the
    // text box is hidden but still holds the text, which Paint draws from m_shownText.
    m_style = (v == 0 || v == 1) ? v : 0;
    m_text1->setVisible(m_style == 0);
    setFocusProxy(m_style == 0 ? m_text1 : nullptr);
    update();
    emit PropertyChanged(QStringLiteral("Style"));
}

void BuddyBox::SetButtonStyle(int32_t v)
{
    if (v == m_buttonStyle)
        return;
    const int32_t old = m_buttonStyle;
    m_buttonStyle = v;
    // The up-down is unhooked from the text box as soon as its style is left, so that it no longer
    // writes into the text while hidden.
    if (old == bsUpDown) {
        m_upDown->hide();
        m_upDown->SetBuddyControl(nullptr);
        m_upDown->SetSyncBuddy(false);
    }
    // The low byte of m_frameState holds the arrow direction that Paint reads back: 0 up, 1 down,
    // 2 left, 3 right. Assigning it here also drops the pushed and inactive bits; Paint sets the
    // inactive bit again. An unlisted style becomes a down arrow.
    if (v != bsThreeDots && v != bsPicture) {
        m_frameType = 3;
        switch (v) {
        case bsArrowRight: m_frameState = 3; break;
        case bsArrowUp: m_frameState = 0; break;
        case bsArrowLeft: m_frameState = 2; break;
        case bsNone:
        case bsUpDown: break;
        default: m_frameState = 1; break;
        }
        // The up-down works on the text box, so this style forces style 0 to make sure the text
        // box is visible.
        if (v == bsUpDown) {
            m_upDown->show();
            m_upDown->SetBuddyControl(m_text1);
            m_upDown->SetSyncBuddy(true);
            SetStyle(0);
        }
    }
    // The other button styles take up the same space, so a change among them needs a repaint but
    // no new layout.
    if (old == bsNone || old == bsUpDown || v == bsNone || v == bsUpDown)
        Layout();
    update();
    emit PropertyChanged(QStringLiteral("ButtonStyle"));
}

void BuddyBox::SetShowSelColor(bool v)
{
    if (v == m_showSelColor)
        return;
    m_showSelColor = v;
    Layout();
    update();
    emit PropertyChanged(QStringLiteral("ShowSelColor"));
}

void BuddyBox::SetSelColor(uint32_t v)
{
    if (v == m_selColor)
        return;
    m_selColor = v;
    update();
    emit PropertyChanged(QStringLiteral("SelColor"));
}

void BuddyBox::SetButtonAction(int32_t v)
{
    // The button has to be released before the new action is stored, because SetToggledDown
    // ignores calls unless the action is still 1.
    if (v == 0 && m_buttonAction == 1)
        SetToggledDown(false);
    m_buttonAction = v;
    emit PropertyChanged(QStringLiteral("ButtonAction"));
}

void BuddyBox::SetToggledDown(bool v)
{
    // Applies to toggle buttons only, that is to action 1. It changes the look without raising
    // Toggle, which is left to the user's clicks.
    if (v == ToggledDown() || m_buttonAction != 1)
        return;
    if (v) {
        m_frameState |= fsPushed;
        m_edge = edgeSunken;
    } else {
        m_frameState &= ~fsPushed;
        m_edge = edgeRaised;
    }
    update();
}

void BuddyBox::Refresh()
{
    update();
}

bool BuddyBox::LockText() const
{
    return m_text1->isReadOnly();
}

void BuddyBox::SetLockText(bool v)
{
    m_text1->setReadOnly(v);
    emit PropertyChanged(QStringLiteral("LockText"));
}

void BuddyBox::SetPicture(const QPixmap& v)
{
    m_picture = v;
    update();
    emit PropertyChanged(QStringLiteral("Picture"));
}

void BuddyBox::SetButtonSize(int32_t v)
{
    m_buttonSize = v;
    // Size 1 gives a button 22 pixels wide, and any other value gives 16. Layout must follow, as
    // the text area shrinks or grows by the difference.
    m_buttonWidth = v == 1 ? 22 : 16;
    Layout();
    update();
    emit PropertyChanged(QStringLiteral("ButtonSize"));
}

void BuddyBox::SetEnabled(bool v)
{
    const bool old = Enabled();
    setEnabled(v);
    // In Qt a child disabled by its own call stays disabled when its parent is enabled again, so
    // the children are switched together with the box in both directions.
    m_text1->setEnabled(v);
    m_upDown->setEnabled(v);
    if (old != Enabled())
        update();
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void BuddyBox::ApplyColors()
{
    QPalette own = palette();
    own.setColor(QPalette::Window, ctl::ToQColor(m_backColor));
    own.setColor(QPalette::Base, ctl::ToQColor(m_backColor));
    own.setColor(QPalette::WindowText, ctl::ToQColor(m_foreColor));
    // The text colour is set for the active and inactive groups but not for the disabled one, so a
    // disabled text box keeps the palette's own disabled text colour.
    own.setColor(QPalette::Active, QPalette::Text, ctl::ToQColor(m_foreColor));
    own.setColor(QPalette::Inactive, QPalette::Text, ctl::ToQColor(m_foreColor));
    setPalette(own);
    m_text1->setPalette(own);
}

void BuddyBox::SetBackColor(uint32_t v)
{
    if (v == m_backColor)
        return;
    m_backColor = v;
    ApplyColors();
    update();
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void BuddyBox::SetForeColor(uint32_t v)
{
    if (v == m_foreColor)
        return;
    m_foreColor = v;
    ApplyColors();
    update();
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void BuddyBox::SetAutoSelectNewText(bool v)
{
    m_autoSelect = v;
    emit PropertyChanged(QStringLiteral("AutoSelectNewText"));
}

void BuddyBox::SetFont(const QFont& v)
{
    // m_font and m_ownFont are stored before setFont, because that call sends a FontChange event
    // at once and changeEvent reads both.
    m_font = v;
    // The container's font is followed when it changes (the desktop's font); any other
    // font is the box's own.
    m_ownFont = v != AmbientFont(this);
    // An empty QFont clears the box's own setting, so it inherits from its container again. The
    // text box gets an empty one in either case and so inherits from the box.
    setFont(m_ownFont ? v : QFont());
    m_text1->setFont(QFont());
    Layout();
    update();
    emit PropertyChanged(QStringLiteral("Font"));
}

void BuddyBox::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // A box with its own font ignores changes from outside. The comparison with m_font also stops
    // a second layout when SetFont has already stored the new font.
    if (e->type() == QEvent::FontChange && !m_ownFont && m_font != font()) {
        m_font = font();
        Layout();
        update();
    }
}

void BuddyBox::SetBorderStyle(int32_t v)
{
    m_borderStyle = v;
    // A sunken client edge for 1, a thin static edge for 2, none otherwise; the drawing
    // inside keeps a one-pixel inset whenever there is an edge.
    const int frame = v == 1 ? 2 : v == 2 ? 1 : 0;
    m_borderInset = (v == 1 || v == 2) ? 1 : 0;
    setContentsMargins(frame, frame, frame, frame);
    Layout();
    update();
    emit PropertyChanged(QStringLiteral("BorderStyle"));
}

void BuddyBox::SetCenterTextBox(bool v)
{
    m_centerTextBox = v;
    Layout();
    emit PropertyChanged(QStringLiteral("CenterTextBox"));
}

void BuddyBox::SetDataValue(const QVariant& v)
{
    m_dataValue = v;
    emit PropertyChanged(QStringLiteral("DataValue"));
}

int32_t BuddyBox::UpDown_Max() const
{
    return m_upDown->Max();
}
void BuddyBox::SetUpDown_Max(int32_t v)
{
    m_upDown->SetMax(v);
    emit PropertyChanged(QStringLiteral("UpDown_Max"));
}
int32_t BuddyBox::UpDown_Min() const
{
    return m_upDown->Min();
}
void BuddyBox::SetUpDown_Min(int32_t v)
{
    m_upDown->SetMin(v);
    emit PropertyChanged(QStringLiteral("UpDown_Min"));
}
bool BuddyBox::UpDown_Wrap() const
{
    return m_upDown->Wrap();
}
void BuddyBox::SetUpDown_Wrap(bool v)
{
    m_upDown->SetWrap(v);
    emit PropertyChanged(QStringLiteral("UpDown_Wrap"));
}

void BuddyBox::SetFilterStyle(int32_t v)
{
    m_filterStyle = v;
    emit PropertyChanged(QStringLiteral("FilterStyle"));
}

QString BuddyBox::ToolTipText2() const
{
    return m_text1->toolTip();
}
void BuddyBox::SetToolTipText2(const QString& v)
{
    m_text1->setToolTip(v);
}

// ---------------------------------------------------------------------------
// Saved properties

namespace {
using inputctl::Step;
} // namespace

// Most values go through the setters, so layout, palette and child controls are brought into line
// as well. The defaults here must agree with those in ReadProperties and WriteProperties, or a box
// would load with other values than a new one has.
void BuddyBox::InitProperties()
{
    Step([&] { SetFilterStyle(0); });
    Step([&] { SetBorderStyle(1); });
    Step([&] { SetButtonAction(1); });
    Step([&] { SetText(objectName(), true); });
    Step([&] { SetStyle(0); });
    Step([&] { SetButtonStyle(0); });
    Step([&] { SetShowSelColor(false); });
    Step([&] { SetSelColor(0xFFFFFF); });
    Step([&] { SetLockText(false); });
    Step([&] { SetPicture(QPixmap()); });
    Step([&] { SetButtonSize(0); });
    Step([&] { SetEnabled(true); });
    Step([&] { SetBackColor(ctl::vbWindowBackground); });
    Step([&] { SetForeColor(ctl::vbWindowText); });
    m_autoSelect = true;
    Step([&] { SetFont(AmbientFont(this)); });
    Step([&] { SetCenterTextBox(false); });
    m_dataValue = QVariant();
    Step([&] { SetUpDown_Min(0); });
    Step([&] { SetUpDown_Max(10); });
    Step([&] { SetUpDown_Wrap(false); });
}

// Loads through the setters, so each value has its full effect and raises its signals. A box
// without a stored text takes its object name, which therefore has to be set before loading.
void BuddyBox::ReadProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    Step([&] { SetFilterStyle(ReadProperty<int32_t>(bag, "FilterStyle", 0)); });
    Step([&] { SetBorderStyle(ReadProperty<int32_t>(bag, "BorderStyle", 1)); });
    Step([&] { SetButtonAction(ReadProperty<int32_t>(bag, "ButtonAction", 1)); });
    Step([&] { SetText(ReadProperty<QString>(bag, "Text", objectName()), true); });
    Step([&] { SetDataValue(bag.value("DataValue")); });
    Step([&] { SetStyle(ReadProperty<int32_t>(bag, "Style", 0)); });
    Step([&] { SetButtonStyle(ReadProperty<int32_t>(bag, "ButtonStyle", 0)); });
    Step([&] { SetShowSelColor(ReadProperty<bool>(bag, "ShowSelColor", false)); });
    Step([&] { SetSelColor(ReadProperty<uint32_t>(bag, "SelColor", 0xFFFFFFu)); });
    Step([&] { SetLockText(ReadProperty<bool>(bag, "LockText", false)); });
    Step([&] { SetPicture(ReadProperty<QPixmap>(bag, "Picture", QPixmap())); });
    Step([&] { SetButtonSize(ReadProperty<int32_t>(bag, "ButtonSize", 0)); });
    Step([&] { SetEnabled(ReadProperty<bool>(bag, "Enabled", true)); });
    Step([&] { SetBackColor(ReadProperty<uint32_t>(bag, "BackColor", ctl::vbWindowBackground)); });
    Step([&] { SetForeColor(ReadProperty<uint32_t>(bag, "ForeColor", ctl::vbWindowText)); });
    Step([&] { SetAutoSelectNewText(ReadProperty<bool>(bag, "AutoSelectNewText", true)); });
    Step([&] { SetFont(ReadProperty<QFont>(bag, "Font", AmbientFont(this))); });
    Step([&] { SetCenterTextBox(ReadProperty<bool>(bag, "CenterTextBox", false)); });
    Step([&] { SetUpDown_Min(ReadProperty<int32_t>(bag, "UpDown_Min", 0)); });
    Step([&] { SetUpDown_Max(ReadProperty<int32_t>(bag, "UpDown_Max", 10)); });
    Step([&] { SetUpDown_Wrap(ReadProperty<bool>(bag, "UpDown_Wrap", false)); });
}

// Each value is written along with its default, which must be the same as the one ReadProperties
// falls back on. If only one side is changed, a stored box comes back different.
void BuddyBox::WriteProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    Step([&] { WriteProperty<int32_t>(bag, "FilterStyle", m_filterStyle, 0); });
    Step([&] { WriteProperty<int32_t>(bag, "BorderStyle", m_borderStyle, 1); });
    Step([&] { WriteProperty<int32_t>(bag, "ButtonAction", m_buttonAction, 1); });
    Step([&] { WriteProperty<QString>(bag, "Text", Text(), objectName()); });
    Step([&] {
        // A held value of any type; the empty value is not stored.
        if (m_dataValue.isValid())
            bag.insert("DataValue", m_dataValue);
        else
            bag.remove("DataValue");
    });
    Step([&] { WriteProperty<int32_t>(bag, "Style", m_style, 0); });
    Step([&] { WriteProperty<int32_t>(bag, "ButtonStyle", m_buttonStyle, 0); });
    Step([&] { WriteProperty<bool>(bag, "ShowSelColor", m_showSelColor, false); });
    Step([&] { WriteProperty<uint32_t>(bag, "SelColor", m_selColor, 0xFFFFFFu); });
    Step([&] { WriteProperty<bool>(bag, "LockText", LockText(), false); });
    Step([&] { ctl::WritePicture(bag, "Picture", m_picture); });
    Step([&] { WriteProperty<int32_t>(bag, "ButtonSize", m_buttonSize, 0); });
    Step([&] { WriteProperty<bool>(bag, "Enabled", Enabled(), true); });
    Step([&] { WriteProperty<uint32_t>(bag, "BackColor", m_backColor, ctl::vbWindowBackground); });
    Step([&] { WriteProperty<uint32_t>(bag, "ForeColor", m_foreColor, ctl::vbWindowText); });
    Step([&] { WriteProperty<bool>(bag, "AutoSelectNewText", m_autoSelect, true); });
    Step([&] { WriteProperty<QFont>(bag, "Font", m_font, AmbientFont(this)); });
    Step([&] { WriteProperty<bool>(bag, "CenterTextBox", m_centerTextBox, false); });
    Step([&] { WriteProperty<int32_t>(bag, "UpDown_Min", UpDown_Min(), 0); });
    Step([&] { WriteProperty<int32_t>(bag, "UpDown_Max", UpDown_Max(), 10); });
    Step([&] { WriteProperty<bool>(bag, "UpDown_Wrap", UpDown_Wrap(), false); });
}

// ---------------------------------------------------------------------------
// Layout, painting and hit test

QPoint BuddyBox::InnerOrigin() const
{
    // The button, text and swatch rectangles are all measured from this point, inside the border.
    // Child geometry adds it, and mouse positions have it subtracted before HitTest.
    return contentsRect().topLeft();
}
QSize BuddyBox::InnerSize() const
{
    return contentsRect().size();
}

void BuddyBox::Layout()
{
    // The resize below can send a resize event that calls Layout again. The flag makes that inner
    // call return, and the outer one goes on with the new size.
    if (m_inLayout)
        return;
    m_inLayout = true;
    Step([&] {
        // The minimum width depends on which parts are shown. At 15 twips to the pixel, a small
        // button without swatch needs 420 / 15 = 28 pixels, and with swatch 690 / 15 = 46.
        double minTwips;
        if (m_buttonStyle == bsNone)
            minTwips = m_showSelColor ? 345 : 210;
        else if (m_buttonSize == 1)
            minTwips = m_showSelColor ? 885 : 510;
        else
            minTwips = m_showSelColor ? 690 : 420;
        const int minW = int16_t(platform::RoundToInt32(ctl::TwipsToPixels(minTwips)));
        const int minH = int16_t(platform::RoundToInt32(ctl::TwipsToPixels(kMinHeightTwips)));
        // The minimum applies to the whole widget, border included, and each side grows only if it
        // is too small. The inner size is read after this, so it already reflects the growth.
        if (width() < minW || height() < minH)
            resize(std::max(width(), minW), std::max(height(), minH));
    });
    const int W = InnerSize().width();
    const int H = InnerSize().height();
    const int bw = m_buttonWidth;
    const QPoint o = InnerOrigin();
    Step([&] {
        // The button is flush with the right inner edge: with W = 100 and a 16 pixel button it
        // runs from 84 to 100.
        m_buttonRect.Left = W - bw;
        m_buttonRect.Top = 0;
        m_buttonRect.Right = m_buttonRect.Left + bw;
        m_buttonRect.Bottom = H;
    });
    Step([&] {
        if (m_buttonStyle == bsUpDown) {
            m_upDown->setGeometry(o.x() + m_buttonRect.Left, o.y(), bw, H);
            m_upDown->raise();
        }
    });
    int h = H - 1;
    int top = 0;
    Step([&] {
        if (m_centerTextBox) {
            // The centred box is as high as one line of the font and sits one pixel above the
            // middle: with H = 30 and a 16 pixel font, top is 14 / 2 - 1 = 6.
            h = platform::RoundToInt32(QFontMetricsF(m_font).height());
            top = platform::RoundToInt32((H - h) / 2.0) - 1;
        } else {
            h = H - 1;
            top = 0;
        }
    });
    Step([&] {
        // With W = 100, a 16 pixel button and an inset of 1, the text runs from 1 to 84. With the
        // swatch it starts at 18 and is 66 wide.
        const int left = m_showSelColor ? kSwatchTextLeft : m_borderInset;
        const int w = m_buttonStyle == bsNone ? W - left : W - bw - left;
        m_textRect = {left, top, left + w, top + h};
        // The stored rectangle may come out negative in a very small box, but the widget's size is
        // held at zero or more.
        m_text1->setGeometry(o.x() + left, o.y() + top, std::max(w, 0), std::max(h, 0));
    });
    m_inLayout = false;
}

QRect BuddyBox::PictureRect() const
{
    if (m_picture.isNull())
        return {};
    const double bw = m_buttonRect.Right - m_buttonRect.Left;
    const double bh = m_buttonRect.Bottom - m_buttonRect.Top;
    const QSizeF ps = m_picture.deviceIndependentSize();
    if (ps.width() <= 0 || ps.height() <= 0)
        return {};
    // The picture keeps its proportions, leaves three pixels of the button free and is not
    // enlarged. On a 16 by 20 button a 32 by 32 picture shrinks by 13 / 32 to 13 by 13, while an 8
    // by 8 one keeps its size.
    const double s = std::min({(bw - 3) / ps.width(), (bh - 3) / ps.height(), 1.0});
    const int dw = platform::RoundToInt32(s * ps.width());
    const int dh = platform::RoundToInt32(s * ps.height());
    const int x = platform::RoundToInt32((bw - dw) / 2 + m_buttonRect.Left);
    const int y = platform::RoundToInt32((bh - dh) / 2 + m_buttonRect.Top);
    return QRect(x, y, dw, dh);
}

void BuddyBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The border around the inner area.
    if (m_borderStyle == 1)
        qDrawWinPanel(&p, rect(), palette(), true);
    else if (m_borderStyle == 2)
        qDrawShadeRect(&p, rect(), palette(), true, 1, 0);
    // The widths of the borders drawn above match the margins set in SetBorderStyle. From here on
    // Paint works in inner coordinates, and the clip keeps it off the border.
    p.translate(InnerOrigin());
    p.setClipRect(QRect(QPoint(0, 0), InnerSize()));
    Paint(p);
}

void BuddyBox::Paint(QPainter& p)
{
    const QPalette& pal = palette();
    const int W = InnerSize().width();
    const int H = InnerSize().height();
    const int b = m_borderInset;
    const bool enabled = isEnabled();
    const QColor buttonFace = ctl::ToQColor(ctl::vbButtonFace);
    const QColor grayText = ctl::ToQColor(kGrayText);
    int textX = b;

    Step([&] { p.fillRect(QRect(0, 0, W, H), ctl::ToQColor(m_backColor)); });
    Step([&] {
        if (m_showSelColor) {
            p.save();
            if (enabled) {
                p.setPen(QColor(Qt::black));
                p.setBrush(ctl::ToQColor(m_selColor));
            } else {
                p.setPen(grayText);
                p.setBrush(QBrush(grayText, Qt::FDiagPattern));
            }
            // The swatch rectangle is stored while painting and not in Layout, so HitTest knows a
            // newly shown swatch only after the next paint. With an inset of 1 it runs from 1 to
            // 15 across.
            m_swatchRect = {b, b, b + kSwatchRight, b + H - 2};
            p.drawRect(QRect(b, b, kSwatchRight - b, H - 2 - b));
            p.restore();
            textX = kSwatchTextLeft;
        } else {
            m_swatchRect = {};
            textX = b;
        }
    });
    Step([&] {
        const QFontMetricsF fm(m_font);
        const double y = (H - fm.height()) / 2;
        p.save();
        p.setFont(m_font);
        p.setPen(enabled ? ctl::ToQColor(ctl::vbButtonText) : grayText);
        // drawText expects the baseline, so the ascent is added to the top of the centred line.
        // The text is drawn in both styles; in style 0 the text box lies over it.
        p.drawText(QPointF(textX, y + fm.ascent()), m_shownText);
        p.restore();
    });
    if (enabled)
        m_frameState &= ~fsInactive;
    else
        m_frameState |= fsInactive;

    const QRect br(m_buttonRect.Left, m_buttonRect.Top, m_buttonRect.Right - m_buttonRect.Left,
                   m_buttonRect.Bottom - m_buttonRect.Top);
    const QRect rightStrip(m_buttonRect.Right - 1, m_buttonRect.Top, 1, br.height());
    Step([&] {
        switch (m_buttonStyle) {
        case bsNone:
        case bsUpDown: break;
        case bsThreeDots:
        case bsPicture: {
            p.fillRect(br, buttonFace);
            if (m_buttonStyle == bsPicture && !m_picture.isNull())
                p.drawPixmap(PictureRect(), m_picture);
            qDrawWinPanel(&p, br, pal, m_edge == edgeSunken, nullptr);
            if (m_buttonStyle == bsThreeDots) {
                p.save();
                // Centres three dots, three pixels apart: a 16 pixel button gives an offset of 4
                // and dots at 4, 7 and 10, a 22 pixel button gives 7, 10 and 13.
                const int o = (m_buttonWidth - 6) / 2 - 1;
                const int passes = enabled ? 1 : 2;
                for (int k = 0; k < passes; ++k) {
                    // A disabled button draws the dots twice, first in grey and then in white one
                    // pixel further right and down, which gives an engraved look.
                    const QColor c = enabled ? QColor(Qt::black) : (k == 0 ? grayText : QColor(Qt::white));
                    p.setPen(c);
                    p.setBrush(c);
                    for (int j = 0; j < 3; ++j) {
                        const double cx = m_buttonRect.Left + o + k + 3 * j;
                        const double cy = m_buttonRect.Top + br.height() / 2.0 + k - 1;
                        p.drawEllipse(QPointF(cx, cy), 1.0, 1.0);
                    }
                }
                p.restore();
            }
            if (m_edge == edgeSunken)
                p.fillRect(rightStrip, buttonFace);
            break;
        }
        default: {
            const bool pushed = (m_frameState & fsPushed) != 0;
            QBrush face(buttonFace);
            qDrawWinButton(&p, br, pal, pushed, &face);
            QStyleOption opt;
            opt.initFrom(this);
            // The arrow moves one pixel right and down while the button is pushed, in step with
            // the sunken frame.
            opt.rect = br.adjusted(3, 3, -3, -3).translated(pushed ? 1 : 0, pushed ? 1 : 0);
            opt.state = (m_frameState & fsInactive) ? QStyle::State_None : QStyle::State_Enabled;
            QStyle::PrimitiveElement arrow = QStyle::PE_IndicatorArrowDown;
            switch (m_frameState & 0xFF) {
            case 0: arrow = QStyle::PE_IndicatorArrowUp; break;
            case 2: arrow = QStyle::PE_IndicatorArrowLeft; break;
            case 3: arrow = QStyle::PE_IndicatorArrowRight; break;
            default: break;
            }
            style()->drawPrimitive(arrow, &opt, &p, this);
            if (pushed)
                p.fillRect(rightStrip, buttonFace);
            break;
        }
        }
    });
    // The text box is drawn over this after it, in the same pass: asking it to draw again from
    // here would draw this once more, without end.
}

// The order of the tests matters because neighbouring rectangles share an edge. With the text
// ending at 84 and the button starting there, x = 84 counts as the button.
int32_t BuddyBox::HitTest(int x, int y) const
{
    if (InRect(m_buttonRect, x, y))
        return haButton;
    if (InRect(m_textRect, x, y))
        return haText;
    // A hidden swatch has an all-zero rectangle, which would still match the point 0, 0, so it is
    // ruled out explicitly.
    if (InRect(m_swatchRect, x, y) && m_swatchRect != RECT{})
        return haSwatch;
    return haElsewhere;
}

void BuddyBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

// ---------------------------------------------------------------------------
// Input

void BuddyBox::SetLook(bool pressed)
{
    // Arrow buttons are painted from the pushed bit, dots and picture buttons from m_edge, so the
    // two must change together.
    if (pressed) {
        m_frameState |= fsPushed;
        m_edge = edgeSunken;
    } else {
        m_frameState &= ~fsPushed;
        m_edge = edgeRaised;
    }
}

void BuddyBox::RaiseMouse(int kind, const QMouseEvent* e, QPointF pos, int32_t& hitArea)
{
    // During a move Qt names no single button, so the held ones are reported. For a press or
    // release it is the button that caused the event, which after a release is no longer among the
    // held ones.
    int16_t button = ctl::MouseButtonsOf(kind == mkMove ? e->buttons() : Qt::MouseButtons(e->button()));
    int16_t shift = ctl::ShiftOf(e->modifiers());
    float x = float(pos.x());
    float y = float(pos.y());
    if (kind == mkDown)
        emit MouseDown(button, shift, x, y, hitArea);
    else if (kind == mkMove)
        emit MouseMove(button, shift, x, y, hitArea);
    else
        emit MouseUp(button, shift, x, y, hitArea);
}

void BuddyBox::mousePressEvent(QMouseEvent* e)
{
    QPointer<BuddyBox> guard(this);
    const QPointF pos = e->position() - QPointF(InnerOrigin());
    m_hitArea = HitTest(int(pos.x()), int(pos.y()));
    m_pressedHere = true;
    m_afterDblClick = false;
    if (e->button() == Qt::LeftButton) {
        Step([&] { raise(); });
        if (m_buttonStyle == bsNone || m_buttonStyle == bsUpDown) {
            SetLook(false);
            repaint();
            Ui().DoEvents();
        } else {
            // Handlers of PreToggle may change which areas work the button. The hit areas are bit
            // flags, so adding haText lets a click on the text toggle it as well.
            int32_t toggleAreas = haButton;
            emit PreToggle(toggleAreas);
            if (!guard)
                return;
            if (m_hitArea & toggleAreas) {
                // Each press flips the look. With action 0 the release puts it back up, while with
                // action 1 it stays until the next press.
                const bool nowDown = !(m_frameState & fsPushed);
                SetLook(nowDown);
                repaint();
                // The new look is shown before the Toggle handlers run. Processing events can run
                // other code that deletes the box, hence the guard check after it.
                Ui().DoEvents();
                if (!guard)
                    return;
                if (m_buttonAction == 1) {
                    bool isDown = nowDown;
                    emit Toggle(isDown);
                    if (!guard)
                        return;
                }
            }
        }
    }
    RaiseMouse(mkDown, e, pos, m_hitArea);
}

void BuddyBox::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position() - QPointF(InnerOrigin());
    m_hitArea = HitTest(int(pos.x()), int(pos.y()));
    RaiseMouse(mkMove, e, pos, m_hitArea);
}

void BuddyBox::mouseReleaseEvent(QMouseEvent* e)
{
    QPointer<BuddyBox> guard(this);
    // A plain push button comes up on release wherever the mouse is; a toggle button keeps its
    // state.
    if (m_buttonAction == 0) {
        SetLook(false);
        update();
    }
    const QPointF pos = e->position() - QPointF(InnerOrigin());
    m_hitArea = HitTest(int(pos.x()), int(pos.y()));
    RaiseMouse(mkUp, e, pos, m_hitArea);
    if (!guard)
        return;
    const bool click =
        e->button() == Qt::LeftButton && m_pressedHere && !m_afterDblClick && rect().contains(e->position().toPoint());
    // The flags are cleared before Click is raised, so no member is touched after a handler that
    // may delete the box.
    m_pressedHere = false;
    m_afterDblClick = false;
    if (click)
        emit Click(m_hitArea);
}

void BuddyBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The second press of a double click raises DblClick in place of MouseDown.
    m_pressedHere = true;
    m_afterDblClick = true;
    // The area is the one found by the last press, move or release, since this handler runs no hit
    // test of its own.
    if (e->button() == Qt::LeftButton)
        emit DblClick(m_hitArea);
}

void BuddyBox::keyPressEvent(QKeyEvent* e)
{
    // A key Text1 left alone (Enter, Escape) goes on to the window.
    if (m_text1->isVisible() && m_text1->hasFocus()) {
        // The text box has already raised KeyDown for this key, so handling it here would report
        // it twice.
        e->ignore();
        return;
    }
    QPointer<BuddyBox> guard(this);
    int16_t code = inputctl::VbKeyCode(e);
    int16_t shift = ctl::ShiftOf(e->modifiers());
    bool fromTextBox = false;
    emit KeyDown(code, shift, fromTextBox);
    if (!guard)
        return;
    // The character is passed to the KeyPress handlers before it is checked below, so a handler
    // that sets it to zero also keeps Enter or Escape from the window.
    int16_t ascii = inputctl::VbKeyAscii(e);
    if (ascii != 0) {
        bool from = false;
        emit KeyPress(ascii, from);
    }
    // Enter and Escape belong to the window (its default and cancel buttons).
    if (ascii == 13 || ascii == 27)
        e->ignore();
    else
        e->accept();
}

void BuddyBox::keyReleaseEvent(QKeyEvent* e)
{
    if (m_text1->isVisible() && m_text1->hasFocus()) {
        e->ignore();
        return;
    }
    int16_t code = inputctl::VbKeyCode(e);
    int16_t shift = ctl::ShiftOf(e->modifiers());
    bool fromTextBox = false;
    emit KeyUp(code, shift, fromTextBox);
    e->accept();
}

void BuddyBox::OnText1Change()
{
    // Paint draws this copy, so it is refreshed on each change of the text, whether or not Change
    // is raised.
    m_shownText = m_text1->text();
    if (m_raiseChange)
        emit Change(m_shownText, m_setByCode);
}

void BuddyBox::OnText1EnterFocus()
{
    if (m_style != 0)
        return;
    Step([&] {
        if (m_autoSelect)
            SelectAllText();
        else
            InsertAtEndOfText();
    });
}

void BuddyBox::OnText1Typed()
{
    // The user's own editing is a change of the text like a step of the up-down.
    m_shownText = m_text1->text();
    // When the flag is set, OnText1Change reports the edit itself, and raising Change here as well
    // would report it twice.
    if (!m_raiseChange)
        emit Change(m_shownText, false);
}

bool BuddyBox::TakesNumbers() const
{
    // Only a visible, writable text box with one of the two number filters counts; stepping by key
    // and the range check both rely on this.
    return (m_filterStyle == 1 || m_filterStyle == 2) && m_style == 0 && !m_text1->isReadOnly();
}

bool BuddyBox::StepByKey(int key)
{
    if (!TakesNumbers() || m_buttonStyle != bsUpDown)
        return false;
    int steps = 0;
    switch (key) {
    case Qt::Key_Up: steps = 1; break;
    case Qt::Key_Down: steps = -1; break;
    case Qt::Key_PageUp: steps = 10; break;
    case Qt::Key_PageDown: steps = -10; break;
    default: return false;
    }
    // A step by key is the user's change, as a step by the mouse is.
    const bool raise = m_raiseChange;
    // The flag lets OnText1Change report the text that the step writes. The former value is put
    // back afterwards, so typing is reported as before.
    m_raiseChange = true;
    m_upDown->StepBy(steps);
    m_raiseChange = raise;
    // The key counts as used even if the value could not move any further, so it does not go on to
    // the line edit.
    return true;
}

void BuddyBox::OnText1LeaveFocus()
{
    if (!TakesNumbers())
        return;
    // The limits may be set in either order, and std::clamp needs the lower one first. Sixty-four
    // bits let a typed 5000000000 be recognised as too large and brought back to the upper limit.
    const int64_t lo = std::min(UpDown_Min(), UpDown_Max());
    const int64_t hi = std::max(UpDown_Min(), UpDown_Max());
    bool ok = false;
    const int64_t typed = m_text1->text().trimmed().toLongLong(&ok);
    // With a range of 0 to 10, 15 becomes 10. Empty text, or a number too long for 64 bits, does
    // not parse and gives way to the up-down's value, or to the lower limit if there is no
    // up-down.
    int64_t value = ok ? std::clamp(typed, lo, hi) : (m_buttonStyle == bsUpDown ? m_upDown->Value() : lo);
    if (!ok || value != typed) {
        // A number outside the range comes back to its nearest end, no number to the last good one.
        Ui().Beep();
        m_text1->setText(QString::number(value));
        // Assigning the text emits no textEdited, so the correction is reported by hand as the
        // user's change.
        OnText1Typed();
    }
    if (m_buttonStyle == bsUpDown)
        m_upDown->SetValue(int32_t(value));
}

// Returns the key if the line edit should act on it, or zero if it is refused or the edit has been
// made here already. Style 1 takes whole numbers with a minus sign, style 2 digits alone.
int16_t BuddyBox::FilterKey(int16_t key)
{
    // Select-all, copy and cut bring in no character: the filter lets them through,
    // so a number can still be copied out of a filtered box.
    if (key == 1 || key == 3 || key == 24)
        return key;
    // Enter and Escape belong to the window (its default and cancel buttons); undo takes
    // back the box's own typing.
    if (key == 13 || key == 27 || key == 26)
        return key;
    const QString text = m_text1->text();
    if (key == 22) {
        // A paste brings in a whole number or nothing.
        const QString pasted = QApplication::clipboard()->text().trimmed();
        const QRegularExpression number(m_filterStyle == 1 ? QStringLiteral("^-?[0-9]+$") : QStringLiteral("^[0-9]+$"));
        if (number.match(pasted).hasMatch())
            return key;
        Ui().Beep();
        return 0;
    }
    const int c = m_text1->hasSelectedText() ? m_text1->selectionStart() : m_text1->cursorPosition();
    if ((key >= '0' && key <= '9') || key == 8) {
        // One more than the position of the minus sign, or 0 without one. In -5 with the caret at
        // 0 this gives 1, so a typed 7 makes -75 instead of 7-5.
        const int m = int(text.indexOf(QLatin1Char('-'))) + 1;
        if (m <= c || key == 8)
            return key;
        // The caret stands before the minus sign: the digit goes in behind it.
        m_text1->setText(QStringLiteral("-") + QChar(char16_t(key)) + text.mid(1));
        // Assigning the text moves the caret to the end, so it is set back to just behind the new
        // digit, past the minus sign.
        m_text1->setCursorPosition(c + 2);
        OnText1Typed();
        return 0;
    }
    if (key == '-' && m_filterStyle == 1) {
        if (text.contains(QLatin1Char('-'))) {
            Ui().Beep();
            return 0;
        }
        // At the very start the line edit can insert the sign itself. Further on it is put in
        // front by code: 12 with the caret at 2 becomes -12 with the caret at 3.
        if (c < 1)
            return key;
        m_text1->setText(QStringLiteral("-") + text);
        m_text1->setCursorPosition(c + 1);
        OnText1Typed();
        return 0;
    }
    Ui().Beep();
    return 0;
}

// The filter runs before the KeyPress signal, so handlers do not hear of a key it refused or dealt
// with. They may still change the character, and the result is not filtered again.
int16_t BuddyBox::Text1KeyPress(int16_t keyAscii)
{
    if ((m_filterStyle == 1 || m_filterStyle == 2) && m_style == 0)
        keyAscii = FilterKey(keyAscii);
    if (keyAscii != 0) {
        bool fromTextBox = true;
        emit KeyPress(keyAscii, fromTextBox);
    }
    return keyAscii;
}
