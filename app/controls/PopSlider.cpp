/*
 * Shows a slider as a pop-up beside another widget, its buddy, and carries the value between the
 * two. BuddyCtl binds the buddy and can take a first value from it; ShowPopCtl binds, shows and
 * focuses, and OnFocusChanged hides again. A value change runs through OnSliderScroll during a
 * drag and OnSliderChange otherwise; both lead to UpdateBuddy, which writes the label, calls the
 * buddy through a SliderBuddy adapter and emits Scroll or Change. While m_suppress is set that
 * path is cut off, and while m_loading is set the property setters skip their own layout. Layout
 * reckons in twips and turns the results into pixels for Qt.
 */
#include "app/controls/PopSlider.h"

#include "app/controls/BuddyBox.h"
#include "app/controls/InputSupport.h"
#include "platform/core/NumberedError.h"
#include "platform/core/Rounding.h"
#include "platform/core/UiServices.h"
#include "tools/clsUtilityTool.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <algorithm>
#include <qdrawutil.h>

namespace {
// These sizes are in twips, as is the margin they are added to; Px turns the sums into pixels.
constexpr double kResetSide = 120;
constexpr double kResetGap = 30;
constexpr double kLabelGap = 60;
constexpr double kTrackLeast = 30;
constexpr double kTrackMost = 630;
// The floor that SetPadding puts under the margin, in twips.
constexpr int16_t kLeastMargin = 45;

using inputctl::Step;

// Rounds to whole pixels, so a length taken through Px and back through Tw can differ slightly
// from the one it began as.
int Px(double twips)
{
    return platform::RoundToInt32(twips / ctl::kTwipsPerPixel);
}
double Tw(int pixels)
{
    return double(pixels) * ctl::kTwipsPerPixel;
}

// Twips in one unit of a scale code.
double TwipsPerUnit(int32_t scale, bool horizontal)
{
    switch (scale) {
    case 2: return 20.0;
    case 3: return ctl::kTwipsPerPixel;
    case 4: return horizontal ? 120.0 : 240.0;
    case 5: return 1440.0;
    case 6: return 1440.0 / 25.4;
    case 7: return 1440.0 / 2.54;
    default: return 1.0; // own scale and twips
    }
}

// Codes without a case of their own get the arrow. That includes 99 when ApplyMousePointer has no
// icon to show for it.
Qt::CursorShape CursorOf(int32_t pointer)
{
    switch (pointer) {
    case 2: return Qt::CrossCursor;
    case 3: return Qt::IBeamCursor;
    case 5:
    case 15: return Qt::SizeAllCursor;
    case 6: return Qt::SizeBDiagCursor;
    case 7: return Qt::SizeVerCursor;
    case 8: return Qt::SizeFDiagCursor;
    case 9: return Qt::SizeHorCursor;
    case 10: return Qt::UpArrowCursor;
    case 11: return Qt::WaitCursor;
    case 12: return Qt::ForbiddenCursor;
    case 13: return Qt::BusyCursor;
    case 14: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
    }
}
} // namespace

// ---------------------------------------------------------------------------
// The buddy as the slider reaches it: by the members a bound object has. Members a
// buddy lacks fail with the runtime's error for a missing member.

class SliderBuddy {
public:
    // The adapter does not own the widget. It may outlive it, which is why each use goes through
    // Widget().
    explicit SliderBuddy(QWidget* w) : m_widget(w) {}
    virtual ~SliderBuddy() = default;
    virtual QString TypeName() const { return QString::fromLatin1(Widget()->metaObject()->className()); }
    // The default member.
    virtual Variant Value() const { Missing(); }
    // The base versions of these members all end in Missing, so a subclass overrides just what its
    // widget can do.
    virtual void SetValue(const Variant&) { Missing(); }
    virtual void SetDataValue(const QVariant&) { Missing(); }
    // Text with its named argument bRaiseChangeEvent.
    virtual void SetText(const QString&, bool) { Missing(); }
    virtual void SetToggledDown(bool) { Missing(); }

    QWidget* Widget() const
    {
        // QPointer turns null when Qt destroys the widget, so a buddy deleted elsewhere gives an
        // error here and not a dangling pointer.
        if (!m_widget)
            RaiseError(424); // the buddy is gone
        return m_widget;
    }

protected:
    // Being noreturn, it lets Value() above have a body without a return statement. TypeName is
    // virtual, so the error carries the name the subclass gives itself.
    [[noreturn]] void Missing() const { inputctl::RaiseMemberMissing(TypeName()); }
    QPointer<QWidget> m_widget;
};

namespace {
// Of the adapters here, this one alone overrides every member, including the data value and the
// toggled state.
class BuddyBoxBuddy : public SliderBuddy {
public:
    explicit BuddyBoxBuddy(BuddyBox* b) : SliderBuddy(b) {}
    QString TypeName() const override { return QStringLiteral("BuddyBox"); }
    Variant Value() const override { return Variant(box()->Text()); }
    void SetValue(const Variant& v) override { box()->SetText(v.ToString()); }
    void SetDataValue(const QVariant& v) override { box()->SetDataValue(v); }
    void SetText(const QString& t, bool raise) override { box()->SetText(t, raise); }
    void SetToggledDown(bool v) override { box()->SetToggledDown(v); }

private:
    // The static_cast holds because the constructor takes nothing but a BuddyBox, and Widget() has
    // already raised an error if the box is gone.
    BuddyBox* box() const { return static_cast<BuddyBox*>(Widget()); }
};

class TextBoxBuddy : public SliderBuddy {
public:
    explicit TextBoxBuddy(QLineEdit* t) : SliderBuddy(t) {}
    QString TypeName() const override { return QStringLiteral("TextBox"); }
    Variant Value() const override { return Variant(edit()->text()); }
    void SetValue(const Variant& v) override { edit()->setText(v.ToString()); }
    // A text box has Text, but without the named argument.
    void SetText(const QString&, bool) override { inputctl::RaiseNamedArgumentMissing(TypeName()); }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(Widget()); }
};

// A label offers its default member and nothing more; setting text, data value or toggled state
// falls through to Missing.
class LabelBuddy : public SliderBuddy {
public:
    explicit LabelBuddy(QLabel* l) : SliderBuddy(l) {}
    QString TypeName() const override { return QStringLiteral("Label"); }
    Variant Value() const override { return Variant(label()->text()); }
    void SetValue(const Variant& v) override { label()->setText(v.ToString()); }

private:
    QLabel* label() const { return static_cast<QLabel*>(Widget()); }
};

// Picks the adapter by the widget's real class. qobject_cast also accepts derived classes, so a
// subclass of QLineEdit is treated as a TextBox. The name the adapter reports then decides in
// BuddyCtl whether the buddy is accepted.
std::unique_ptr<SliderBuddy> MakeBuddy(QWidget* w)
{
    if (auto* b = qobject_cast<BuddyBox*>(w))
        return std::make_unique<BuddyBoxBuddy>(b);
    if (auto* t = qobject_cast<QLineEdit*>(w))
        return std::make_unique<TextBoxBuddy>(t);
    if (auto* l = qobject_cast<QLabel*>(w))
        return std::make_unique<LabelBuddy>(l);
    // Any other control (a SmallCombo among them) is known by its class name alone.
    return std::make_unique<SliderBuddy>(w);
}
} // namespace

// ---------------------------------------------------------------------------
// The slider: reports its keys, mouse and clicks to the control.

class PopSliderTrack : public QSlider {
public:
    explicit PopSliderTrack(PopSlider* owner) : QSlider(Qt::Horizontal, owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("Slider1"));
        // With tracking on, MouseMove is reported even while no button is held.
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }

    // The groove of the thumb, in the slider's own pixels.
    QRect ChannelRect() const
    {
        // The option is filled from the slider's present state, so the result depends on its size,
        // orientation and ticks. Layout therefore asks for it after setting the slider's geometry.
        QStyleOptionSlider opt;
        initStyleOption(&opt);
        return style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    }

    // True once the value has moved while the thumb is held. The release then reports one Change;
    // pressing and letting go without moving reports none.
    bool scrolledInDrag = false;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        // Handlers of the signals below may destroy the slider. The guard turns null in that case,
        // and nothing of this object may be touched afterwards.
        QPointer<PopSliderTrack> guard(this);
        // The original code is kept beside the one handed to KeyDown, so that a code altered by a
        // handler can be told from the key really pressed.
        const int16_t original = inputctl::VbKeyCode(e);
        int16_t code = original;
        int16_t shift = ctl::ShiftOf(e->modifiers());
        emit m_owner->KeyDown(code, shift);
        if (!guard)
            return;
        int16_t ascii = inputctl::VbKeyAscii(e);
        if (ascii != 0) {
            emit m_owner->KeyPress(ascii);
            if (!guard)
                return;
        }
        // Tested after the handlers have run: a changed key code or a changed character keeps
        // Enter and Escape from leaving the pop-up. If there is no visible buddy to return to, the
        // key goes on to the slider as usual.
        if (code == original && (ascii == 13 || ascii == 27) && m_owner->ReturnToBuddy()) {
            e->accept();
            return;
        }
        inputctl::PassKeyDown(e, original, code, shift, [this](QKeyEvent* k) { QSlider::keyPressEvent(k); });
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        int16_t code = inputctl::VbKeyCode(e);
        int16_t shift = ctl::ShiftOf(e->modifiers());
        emit m_owner->KeyUp(code, shift);
        QSlider::keyReleaseEvent(e);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        QPointer<PopSliderTrack> guard(this);
        // The slider handles the press first, so a step caused by clicking the groove is reported
        // as Change before MouseDown is emitted.
        QSlider::mousePressEvent(e);
        if (!guard)
            return;
        ctl::MouseArgs a = ctl::MouseArgsOf(*e);
        emit m_owner->MouseDown(a.Button, a.Shift, a.x, a.y);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        QPointer<PopSliderTrack> guard(this);
        QSlider::mouseMoveEvent(e);
        if (!guard)
            return;
        ctl::MouseArgs a = ctl::MouseArgsOf(*e);
        emit m_owner->MouseMove(a.Button, a.Shift, a.x, a.y);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QPointer<PopSliderTrack> guard(this);
        // Ending a drag emits sliderReleased inside this call, so the order seen outside is
        // Change, MouseUp, Click.
        QSlider::mouseReleaseEvent(e);
        if (!guard)
            return;
        ctl::MouseArgs a = ctl::MouseArgsOf(*e);
        emit m_owner->MouseUp(a.Button, a.Shift, a.x, a.y);
        // The guard is tested again because a MouseUp handler may have destroyed the slider. A
        // click needs the left button, let go inside the slider.
        if (guard && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            emit m_owner->Click();
    }

private:
    PopSlider* m_owner;
};

// ---------------------------------------------------------------------------

SliderTimer::SliderTimer(QObject* parent) : QObject(parent), m_timer(new QTimer(this))
{
    // An interval of zero means off here, as SetEnabled refuses to start with it.
    m_timer->setInterval(0);
    connect(m_timer, &QTimer::timeout, this, &SliderTimer::Timer);
}

int SliderTimer::Interval() const
{
    return m_timer->interval();
}
void SliderTimer::SetInterval(int ms)
{
    m_timer->setInterval(ms);
}
bool SliderTimer::Enabled() const
{
    return m_timer->isActive();
}
void SliderTimer::SetEnabled(bool on)
{
    // A QTimer with interval zero would fire on every pass of the event loop, so asking to enable
    // it then stops it instead. The interval has to be set before the timer is enabled.
    if (on && m_timer->interval() > 0)
        m_timer->start();
    else
        m_timer->stop();
}

// ---------------------------------------------------------------------------

PopSlider::PopSlider(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PopSlider1"));
    m_slider = new PopSliderTrack(this);
    m_slider->setRange(0, 10);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(5);
    m_slider->setTickInterval(1);
    m_label = new QLabel(QStringLiteral("0"), this);
    m_label->setObjectName(QStringLiteral("lblSliderValue"));
    m_label->resize(m_label->sizeHint());
    m_reset = new QPushButton(this);
    m_reset->setObjectName(QStringLiteral("cmdReset"));
    m_reset->setToolTip(QStringLiteral("Reset"));
    m_reset->setFocusPolicy(Qt::NoFocus);
    m_reset->setGeometry(0, 0, Px(kResetSide), Px(kResetSide));
    SetTimer1(new SliderTimer(this));
    // Focus given to the control itself lands on the slider, so keys reach PopSliderTrack.
    setFocusProxy(m_slider);

    // While the thumb is held, each new value is a scroll step; otherwise a change.
    connect(m_slider, &QSlider::valueChanged, this, [this] {
        // Arrow keys, the wheel and calls to setValue change the value without the thumb being
        // held, and so take the second branch.
        if (m_slider->isSliderDown()) {
            m_slider->scrolledInDrag = true;
            OnSliderScroll();
        } else {
            OnSliderChange();
        }
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] {
        // The end of a drag reports the change.
        if (m_slider->scrolledInDrag) {
            // Cleared before the report, because Change handlers run inside OnSliderChange.
            m_slider->scrolledInDrag = false;
            OnSliderChange();
        }
    });
    connect(m_reset, &QPushButton::clicked, this, [this] { OnReset(); });
    // This signal comes for every focus move in the application; OnFocusChanged sorts out the ones
    // that leave this control.
    connect(qApp, &QApplication::focusChanged, this, &PopSlider::OnFocusChanged);

    // Runs last, since the setters it calls use the slider, the label and the button made above.
    InitProperties();
}

// Defined here, where SliderBuddy is a complete type, because deleting the adapter needs its
// definition.
PopSlider::~PopSlider() = default;

// Takes ownership of the timer by making itself the parent, and gives up the earlier one. The
// timer must not be null, as it is used at once.
void PopSlider::SetTimer1(SliderTimer* timer)
{
    if (m_timer && m_timer != timer)
        m_timer->deleteLater();
    m_timer = timer;
    m_timer->setParent(this);
    connect(m_timer, &SliderTimer::Timer, this, &PopSlider::OnTimer);
}

QSlider* PopSlider::Slider1() const
{
    return m_slider;
}
QWidget* PopSlider::hWnd_Slider() const
{
    return m_slider;
}

QString PopSlider::BuddyTypeName() const
{
    if (!m_buddy)
        return {};
    QString name;
    Step([&] { name = m_buddy->TypeName(); });
    return name;
}

// ---------------------------------------------------------------------------
// Members

bool PopSlider::Enabled() const
{
    // Reads the slider's own disabled mark and not isEnabled(), which is also false when merely a
    // parent is disabled. WriteProperties thus does not save a parent's state as this control's.
    return !m_slider->testAttribute(Qt::WA_ForceDisabled);
}
void PopSlider::SetEnabled(bool v)
{
    m_slider->setEnabled(v);
    m_reset->setEnabled(v);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void PopSlider::Refresh()
{
    update();
    m_reset->update();
    m_slider->update();
}

int32_t PopSlider::Max() const
{
    return m_slider->maximum();
}
void PopSlider::SetMax(int32_t v)
{
    // Qt keeps the range valid: a maximum below the minimum pulls the minimum down with it, and a
    // value outside the new range is clamped, which reports a change like any other. The layout
    // follows because the width kept for the label is measured from Max.
    m_slider->setMaximum(v);
    if (!m_loading)
        Layout();
    emit PropertyChanged(QStringLiteral("Max"));
}

int32_t PopSlider::Min() const
{
    return m_slider->minimum();
}
void PopSlider::SetMin(int32_t v)
{
    m_slider->setMinimum(v);
    emit PropertyChanged(QStringLiteral("Min"));
}

// Code 0 gives the cursor back to whatever the slider inherits, and 99 stands for the caller's
// icon. The code is stored here too, so the calls made while scrolling replace the stored one.
void PopSlider::ApplyMousePointer(int32_t v)
{
    m_mousePointer = v;
    if (v == 0)
        m_slider->unsetCursor();
    else if (v == 99 && !m_mouseIcon.isNull())
        m_slider->setCursor(QCursor(m_mouseIcon));
    else
        m_slider->setCursor(CursorOf(v));
}

void PopSlider::SetMousePointer(int32_t v)
{
    ApplyMousePointer(v);
    emit PropertyChanged(QStringLiteral("MousePointer"));
}

void PopSlider::SetMouseIcon(const QPixmap& v)
{
    m_mouseIcon = v;
    // ReadProperties sets the pointer before the icon, so a saved 99 first shows the arrow and
    // takes on its icon here.
    if (m_mousePointer == 99)
        ApplyMousePointer(99);
    emit PropertyChanged(QStringLiteral("MouseIcon"));
}

int32_t PopSlider::Orientation() const
{
    return m_slider->orientation() == Qt::Horizontal ? 0 : 1;
}
void PopSlider::SetOrientation(int32_t v)
{
    Step([&] {
        const Qt::Orientation o = v == 0 ? Qt::Horizontal : Qt::Vertical;
        if (o != m_slider->orientation()) {
            // The slider turns with its extent.
            m_slider->setOrientation(o);
            // Width and height change places: a slider of 200 by 30 pixels becomes 30 by 200.
            // SelfSize then fits the control around it.
            m_slider->resize(m_slider->height(), m_slider->width());
        }
        if (!m_loading)
            SelfSize();
    });
    emit PropertyChanged(QStringLiteral("Orientation"));
}

int32_t PopSlider::SmallChange() const
{
    return m_slider->singleStep();
}
void PopSlider::SetSmallChange(int32_t v)
{
    m_slider->setSingleStep(v);
    emit PropertyChanged(QStringLiteral("SmallChange"));
}

int32_t PopSlider::TickFrequency() const
{
    return m_slider->tickInterval();
}
void PopSlider::SetTickFrequency(int32_t v)
{
    m_slider->setTickInterval(v);
    emit PropertyChanged(QStringLiteral("TickFrequency"));
}

void PopSlider::SetTickStyle(int32_t v)
{
    // The code is stored as well as applied, since GetNumTicks and WriteProperties work from it
    // and not from Qt's tick position.
    m_tickStyle = v;
    switch (v) {
    case 0: m_slider->setTickPosition(QSlider::TicksBelow); break;
    case 1: m_slider->setTickPosition(QSlider::TicksAbove); break;
    case 2: m_slider->setTickPosition(QSlider::TicksBothSides); break;
    default: m_slider->setTickPosition(QSlider::NoTicks); break;
    }
    emit PropertyChanged(QStringLiteral("TickStyle"));
}

QString PopSlider::ToolTipText() const
{
    return m_slider->toolTip();
}
void PopSlider::SetToolTipText(const QString& v)
{
    m_slider->setToolTip(v);
    emit PropertyChanged(QStringLiteral("ToolTipText"));
}

int32_t PopSlider::Value() const
{
    return m_slider->value();
}
void PopSlider::SetValue(int32_t v)
{
    // The slider emits valueChanged inside setValue, so the flag is up while Change goes out and
    // tells its receivers that code made the change. Both ways out, normal and by exception, must
    // lower it again.
    m_changedByCode = true;
    try {
        // QSlider would quietly clamp such a value; here it is an error and the slider stays as it
        // was.
        if (v < Min() || v > Max())
            inputctl::RaiseInvalidPropertyValue(QStringLiteral("Slider"));
        m_slider->setValue(v);
        // Written here as well because an unchanged value emits no valueChanged, and while
        // m_suppress is set UpdateBuddy does not run.
        SetValueLabel(QString::number(m_slider->value()));
        emit PropertyChanged(QStringLiteral("Value"));
    } catch (...) {
        m_changedByCode = false;
        throw;
    }
    m_changedByCode = false;
}

int32_t PopSlider::GetNumTicks() const
{
    if (m_tickStyle == 3)
        return 0;
    // A frequency of 0 counts as 1, which avoids dividing by zero. The division drops the
    // remainder: 0 to 10 at a frequency of 3 gives 10 / 3 + 1 = 4 ticks, at 0, 3, 6 and 9.
    const int freq = std::max(1, m_slider->tickInterval());
    return (Max() - Min()) / freq + 1;
}

float PopSlider::ScaleX(int32_t Width, int32_t FromScale, int32_t ToScale) const
{
    return float(double(Width) * TwipsPerUnit(FromScale, true) / TwipsPerUnit(ToScale, true));
}

float PopSlider::ScaleY(float Height, int32_t FromScale, int32_t ToScale) const
{
    return float(double(Height) * TwipsPerUnit(FromScale, false) / TwipsPerUnit(ToScale, false));
}

// Binds the buddy and sets the first value. A valid vValue wins over the sync option, and a null
// buddy just removes the binding. If a later step raises an error the flags are lowered, but the
// new buddy stays bound.
void PopSlider::BuddyCtl(QWidget* buddy, int32_t eSyncOption, const QVariant& vValue)
{
    m_changedByCode = true;
    m_buddyWidget = buddy;
    m_buddy = buddy ? MakeBuddy(buddy) : nullptr;
    if (!m_buddy) {
        m_buddyAccepted = false;
        m_changedByCode = false;
        return;
    }
    try {
        // Without this, a value taken from the buddy would be written straight back to it and
        // reported as a change.
        m_suppress = true;
        const QString type = m_buddy->TypeName();
        // Buddies of other types are still used for placing the control, but no value is read from
        // them or written to them.
        m_buddyAccepted = type == QLatin1String("TextBox") || type == QLatin1String("Label") ||
                          type == QLatin1String("SmallCombo") || type == QLatin1String("BuddyBox");
        if (vValue.isValid()) {
            const Variant v = inputctl::ToVariant(vValue);
            if (v.ToDouble() < Min() || v.ToDouble() > Max())
                inputctl::RaiseInvalidPropertyValue(QStringLiteral("PopSlider"));
            SetValue(v.ToLong());
        } else if (m_buddyAccepted) {
            switch (eSyncOption) {
            case SliderToBuddy:
                m_buddy->SetDataValue(Value());
                m_buddy->SetValue(Variant(Value()));
                break;
            // Takes the buddy's value as it is: with a range of 0 to 10, a buddy holding 12 raises
            // an error and the slider does not move.
            case BuddyToSlider: {
                const Variant v = m_buddy->Value();
                if (v.ToDouble() < Min() || v.ToDouble() > Max())
                    inputctl::RaiseInvalidPropertyValue(QStringLiteral("PopSlider"));
                SetValue(v.ToLong());
                break;
            }
            // Corrects the buddy first and then reads it back, so both end on the same number.
            // With a range of 5 to 10, a BuddyBox holding "abc" is set to 0, found below Min and
            // set to 5, and the slider takes 5; one holding 12 is set to 10.
            case BuddyToSliderClamped: {
                if (!m_buddy->Value().IsNumeric()) {
                    m_buddy->SetDataValue(0);
                    m_buddy->SetValue(Variant(int32_t(0)));
                }
                if (m_buddy->Value().ToDouble() < Min()) {
                    m_buddy->SetDataValue(Min());
                    m_buddy->SetValue(Variant(Min()));
                }
                if (m_buddy->Value().ToDouble() > Max()) {
                    m_buddy->SetDataValue(Max());
                    m_buddy->SetValue(Variant(Max()));
                }
                SetValue(m_buddy->Value().ToLong());
                break;
            }
            default: break;
            }
        }
        // Brings the label up to date in the cases where no SetValue was made above.
        SetValueLabel(QString::number(Value()));
        SetBuddyAlignment(m_alignment);
        emit PropertyChanged(QStringLiteral("BuddyCtl"));
    } catch (...) {
        m_suppress = false;
        m_changedByCode = false;
        throw;
    }
    m_suppress = false;
    m_changedByCode = false;
}

// Places the control by a code: 0 to 2 lie below the buddy, 3 to 5 above, 6 to 8 to its left and 9
// to 11 to its right, and each group runs from the left or top edge through the middle to the
// right or bottom edge. 12 is the container's corner, 13 leaves the control where it is, and
// unknown codes act like 0. Without a buddy the code is just stored.
void PopSlider::SetBuddyAlignment(int32_t v)
{
    m_alignment = v;
    QWidget* buddy = nullptr;
    if (m_buddy)
        Step([&] { buddy = m_buddy->Widget(); });
    if (!buddy)
        return;
    Step([&] {
        // x() and y() count from the parent, so both widgets need the same parent for the sums
        // below to hold. The container then also owns this control and deletes it with itself.
        QWidget* container = buddy->parentWidget();
        if (container && parentWidget() != container) {
            // setParent hides a widget, so the state is noted before and put back after.
            const bool shown = !isHidden();
            setParent(container);
            setVisible(shown);
        }
    });
    Step([&] { raise(); });
    Step([&] {
        // These are pixels throughout, the spacer included, while the margin is in twips. For a
        // buddy at 100,50 of size 80 by 20, a control of 200 by 40 and a spacer of 5, code 2 gives
        // left 100 + 80 - 200 = -20 and top 50 + 20 + 5 = 75, with the right edges in line.
        const double bl = buddy->x(), bt = buddy->y(), bw = buddy->width(), bh = buddy->height();
        const double pw = width(), ph = height(), s = m_spacer;
        double left = bl;
        double top = bt + bh + s;
        switch (v) {
        case 1: left = bl + bw / 2 - pw / 2; break;
        case 2: left = bl + bw - pw; break;
        case 3: top = bt - ph - s; break;
        case 4:
            left = bl + bw / 2 - pw / 2;
            top = bt - ph - s;
            break;
        case 5:
            left = bl + bw - pw;
            top = bt - ph - s;
            break;
        case 6:
            left = bl - pw - s;
            top = bt;
            break;
        // With the same numbers, left is 100 - 200 - 5 = -105 and top is 50 + 10 - 20 = 40, so the
        // two middles are level.
        case 7:
            left = bl - pw - s;
            top = bt + bh / 2 - ph / 2;
            break;
        case 8:
            left = bl - pw - s;
            top = bt + bh - ph;
            break;
        case 9:
            left = bl + bw + s;
            top = bt;
            break;
        case 10:
            left = bl + bw + s;
            top = bt + bh / 2 - ph / 2;
            break;
        case 11:
            left = bl + bw + s;
            top = bt + bh - ph;
            break;
        case 12:
            left = 0;
            top = 0;
            break;
        default: break;
        }
        const int x = platform::RoundToInt32(left);
        const int y = platform::RoundToInt32(top);
        if (v != 13)
            move(x, y);
    });
    emit PropertyChanged(QStringLiteral("BuddyAlignment"));
}

void PopSlider::SetPadding(int16_t v)
{
    // In twips; 10 becomes 45, while 60 stays 60.
    m_margin = std::max(v, kLeastMargin);
    if (!m_loading)
        Layout();
    emit PropertyChanged(QStringLiteral("Padding"));
}

void PopSlider::SetBuddySpacer(int16_t v)
{
    // The spacer has no effect until the position is worked out again, so the stored alignment is
    // applied once more.
    m_spacer = v;
    if (!m_loading)
        SetBuddyAlignment(m_alignment);
    emit PropertyChanged(QStringLiteral("BuddySpacer"));
}

int32_t PopSlider::LargeChange() const
{
    return m_slider->pageStep();
}
void PopSlider::SetLargeChange(int32_t v)
{
    m_slider->setPageStep(v);
    emit PropertyChanged(QStringLiteral("LargeChange"));
}

void PopSlider::SetShowValueLabel(bool v)
{
    m_showValueLabel = v;
    if (!m_loading)
        Layout();
    emit PropertyChanged(QStringLiteral("ShowValueLabel"));
}

void PopSlider::ShowPopCtl(QWidget* ctlBuddyCtl, const QVariant& Value, int32_t eSyncOption)
{
    // With a null buddy the earlier binding stays, and the value and sync option are ignored.
    if (ctlBuddyCtl)
        BuddyCtl(ctlBuddyCtl, eSyncOption, Value);
    Ui().DoEvents();
    show();
    raise();
    // Comes after show(), and matters for closing: OnFocusChanged hides the control just when
    // focus leaves from inside it.
    clsUtilityTool::instance().SetFoc(m_slider);
}

void PopSlider::SetHideOnLostFocus(bool v)
{
    m_hideOnLostFocus = v;
    emit PropertyChanged(QStringLiteral("HideOnLostFocus"));
}

void PopSlider::SetScrollExecutionDelay(int16_t v)
{
    // In milliseconds; anything below 1 means no delay. It is read at the next scroll step.
    m_delay = v;
    emit PropertyChanged(QStringLiteral("ScrollExecutionDelay"));
}

void PopSlider::SetShowScrollCursor(bool v)
{
    m_showScrollCursor = v;
    emit PropertyChanged(QStringLiteral("ShowScrollCursor"));
}

void PopSlider::SetResetValue(int32_t v)
{
    m_resetValue = v;
    emit PropertyChanged(QStringLiteral("ResetValue"));
}

void PopSlider::SetShowResetButton(bool v)
{
    m_showResetButton = v;
    if (!m_loading)
        Layout();
    emit PropertyChanged(QStringLiteral("ShowResetButton"));
}

// ---------------------------------------------------------------------------
// Value flow

void PopSlider::SetValueLabel(const QString& caption)
{
    m_label->setText(caption);
    m_label->resize(m_label->sizeHint());
}

void PopSlider::UpdateBuddy(bool scrollReport, bool afterDelay)
{
    // Writing to the buddy and emitting signals run code from outside, which may destroy this
    // control.
    QPointer<PopSlider> guard(this);
    const int32_t v = Value();
    Step([&] { SetValueLabel(QString::number(v)); });
    if (m_buddyAccepted && m_buddy) {
        Step([&] { m_buddy->SetDataValue(v); });
        // False asks the buddy not to raise its own change event for text that came from the
        // slider.
        Step([&] { m_buddy->SetText(QString::number(v), false); });
    }
    if (!guard)
        return;
    // Value() is read again and not taken from v, as the calls to the buddy may have moved the
    // slider in the meantime.
    if (scrollReport)
        emit Scroll(Value(), afterDelay);
    else
        emit Change(Value(), m_changedByCode);
}

// With a delay, each step is reported at once with afterDelay false and restarts the timer; the
// pause after the last step brings one more report with true. At a delay of 300, quick steps to 4,
// 5 and 6 give Scroll(4, false), Scroll(5, false), Scroll(6, false) and, 300 ms later, Scroll(6,
// true). Without a delay each step is sent once, with true.
void PopSlider::OnSliderScroll()
{
    if (m_suppress)
        return;
    if (m_delay < 1) {
        UpdateBuddy(true, true);
        return;
    }
    QPointer<PopSlider> guard(this);
    Step([&] { m_timer->SetEnabled(false); });
    if (m_showScrollCursor)
        ApplyMousePointer(13);
    // The event loop runs inside this call, so the slider may move again or be destroyed before it
    // returns. The timer is stopped above so that an old pause does not end meanwhile.
    Ui().DoEvents();
    if (!guard)
        return;
    Step([&] {
        m_timer->SetInterval(m_delay);
        m_timer->SetEnabled(true);
    });
    UpdateBuddy(true, false);
}

void PopSlider::OnTimer()
{
    // The QTimer underneath repeats, so it is stopped here to give a single report for each pause.
    Step([&] { m_timer->SetEnabled(false); });
    ApplyMousePointer(0);
    UpdateBuddy(true, true);
}

void PopSlider::OnSliderChange()
{
    if (m_suppress)
        return;
    ApplyMousePointer(0);
    // Letting go before the pause is over cancels the pending Scroll; the Change below takes its
    // place.
    if (m_delay > 0)
        Step([&] { m_timer->SetEnabled(false); });
    UpdateBuddy(false, false);
}

void PopSlider::OnReset()
{
    // Sets the slider directly and not through SetValue, so Change reports the move as not made by
    // code, and a reset value outside the range is clamped and raises no error. If the slider is
    // already there, nothing is reported.
    m_slider->setValue(m_resetValue);
    clsUtilityTool::instance().SetFoc(m_slider);
}

// True tells keyPressEvent that the key is used up. Moving the focus is enough to close the
// pop-up, because OnFocusChanged does the hiding if HideOnLostFocus is set.
bool PopSlider::ReturnToBuddy()
{
    // Enter and Escape close the pop-up as the focus leaving it does; the value stays.
    if (!isVisible() || !m_buddyWidget || !m_buddyWidget->isVisible())
        return false;
    m_buddyWidget->setFocus(Qt::OtherFocusReason);
    return true;
}

void PopSlider::OnFocusChanged(QWidget* old, QWidget* now)
{
    const auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
    // Stays open while focus moves between its own children, when no widget has focus (as when the
    // user switches to another application) and when focus goes to another window such as a
    // dialog.
    if (!inside(old) || !now || inside(now) || now->window() != window())
        return;
    if (!m_hideOnLostFocus)
        return;
    Step([&] { hide(); });
    // A BuddyBox has a toggled state that shows the pop-up as open, so it is released once the
    // control is hidden.
    if (m_buddy)
        Step([&] {
            if (m_buddy->TypeName() == QLatin1String("BuddyBox"))
                m_buddy->SetToggledDown(false);
        });
}

// ---------------------------------------------------------------------------
// Layout and painting

void PopSlider::Layout()
{
    // The resize calls below can come back here through resizeEvent; the flag ends that loop.
    if (m_inLayout)
        return;
    m_inLayout = true;
    const double innerW = Tw(width());
    const double innerH = Tw(height());
    const double margin = m_margin;
    if (m_slider->orientation() == Qt::Horizontal) {
        double labelGap = 0;
        double labelWidth = 0;
        Step([&] {
            if (m_showValueLabel) {
                m_label->hide();
                // The label is measured with Max and one more digit, so for a Max of 10 it is
                // measured as "108". The slider's width then stays the same while the value
                // changes, with no new layout for each step.
                SetValueLabel(QString::number(Max()) + QLatin1Char('8'));
                labelGap = kLabelGap;
                labelWidth = Tw(m_label->width()) + labelGap;
                SetValueLabel(QString::number(Value()));
            }
        });
        Step([&] { m_label->setVisible(m_showValueLabel); });
        double track = kTrackLeast;
        // Keeps the thickness between 30 and 630 twips. With a margin of 45, a height of 600 gives
        // 510, a height of 900 gives 810 cut to 630, and a height of 100 gives 10 raised to 30.
        Step([&] { track = platform::RoundToInt32(std::max(std::min(innerH - 2 * margin, kTrackMost), kTrackLeast)); });
        // With the button shown and a margin of 45 this is 45 + 30 + 120 + 30 = 225 twips.
        const double sliderLeft = m_showResetButton ? margin + kResetGap + kResetSide + kResetGap : margin;
        Step([&] {
            m_slider->setGeometry(Px(sliderLeft), Px(margin),
                                  std::max(0, Px(innerW - sliderLeft - margin - labelWidth)), Px(track));
        });
        // The middle of the track is the starting value; the step below replaces it with the
        // middle of the groove, which ticks on one side can push off centre.
        double centre = Tw(m_slider->y()) + track / 2;
        Step([&] {
            const QRect ch = m_slider->ChannelRect();
            const double chTop = Tw(ch.top());
            // Added up by hand because QRect::bottom() is one pixel less than top plus height.
            const double chBottom = Tw(ch.top() + ch.height());
            centre = Tw(m_slider->y()) + chTop + (chBottom - chTop) / 2;
        });
        Step([&] {
            const double left = Tw(m_slider->x() + m_slider->width()) + labelGap;
            m_label->move(Px(left), Px(centre - Tw(m_label->height()) / 2));
        });
        Step([&] {
            if (m_showResetButton)
                m_reset->setGeometry(Px(margin + kResetGap), Px(centre - kResetSide / 2), Px(kResetSide),
                                     Px(kResetSide));
        });
        Step([&] { m_reset->setVisible(m_showResetButton); });
        Step([&] {
            // Shrinks a control that is higher than its track can fill: 900 twips with a track of
            // 630 and margins of 45 becomes 720. One that is too low is left as it is.
            if (innerH > track + 2 * margin)
                resize(width(), Px(track + 2 * margin));
        });
    } else {
        // Standing upright, the control shows neither label nor button, whatever their properties
        // say.
        Step([&] {
            m_label->hide();
            m_reset->hide();
        });
        double track = kTrackLeast;
        Step([&] { track = platform::RoundToInt32(std::max(std::min(innerW - 2 * margin, kTrackMost), kTrackLeast)); });
        // The length must not go below zero when the control is shorter than its two margins.
        Step([&] { m_slider->setGeometry(Px(margin), Px(margin), Px(track), std::max(0, Px(innerH - 2 * margin))); });
        Step([&] {
            if (innerW > track + 2 * margin)
                resize(Px(track + 2 * margin), height());
        });
    }
    m_inLayout = false;
}

// Works the opposite way to Layout: it fits the control around the slider. The resize then leads
// to Layout through resizeEvent, which Qt holds back until a hidden control is shown.
void PopSlider::SelfSize()
{
    const double m = m_margin;
    resize(Px(Tw(m_slider->width()) + 2 * m), Px(Tw(m_slider->height()) + 2 * m));
}

void PopSlider::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

void PopSlider::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Step([&] {
        p.fillRect(rect(), palette().color(QPalette::Window));
        // The last argument asks for a raised panel. The fill comes first, since it covers the
        // whole area.
        qDrawWinPanel(&p, rect(), palette(), false);
    });
}

// ---------------------------------------------------------------------------
// Saved properties

void PopSlider::InitProperties()
{
    // There is no Layout at the end, because Qt sends a resize event before a widget is first
    // shown, and that one does it.
    m_loading = true;
    m_suppress = true;
    Step([&] { SetShowScrollCursor(false); });
    Step([&] { SetHideOnLostFocus(true); });
    Step([&] { BuddyCtl(nullptr); });
    Step([&] { SetBuddyAlignment(2); });
    Step([&] { SetBuddySpacer(0); });
    Step([&] { SetPadding(45); });
    Step([&] { SetShowValueLabel(false); });
    Step([&] { SetOrientation(0); });
    Step([&] { SetScrollExecutionDelay(0); });
    Step([&] {
        m_tickStyle = 3;
        m_slider->setTickPosition(QSlider::NoTicks);
    });
    Step([&] { SetValue(0); });
    // Follows the range and the value, as its default is the minimum at that moment.
    Step([&] { SetResetValue(Min()); });
    Step([&] { SetShowResetButton(false); });
    m_loading = false;
    m_suppress = false;
}

// The order matters. Max and Min come before Value, because SetValue refuses what lies outside the
// range: a saved 25 in 20 to 30 would fail against the starting range of 0 to 10. ResetValue comes
// after Min, which is its default.
void PopSlider::ReadProperties(const ctl::PropertyBag& bag)
{
    using ctl::ReadProperty;
    m_loading = true;
    m_suppress = true;
    Step([&] { SetShowScrollCursor(ReadProperty<bool>(bag, "ShowScrollCursor", false)); });
    Step([&] { SetHideOnLostFocus(ReadProperty<bool>(bag, "HideOnLostFocus", true)); });
    Step([&] { BuddyCtl(qobject_cast<QWidget*>(ReadProperty<QObject*>(bag, "BuddyCtl", nullptr))); });
    Step([&] { SetBuddyAlignment(ReadProperty<int32_t>(bag, "BuddyAlignment", 2)); });
    Step([&] { SetBuddySpacer(ReadProperty<int16_t>(bag, "BuddySpacer", 0)); });
    Step([&] { SetPadding(ReadProperty<int16_t>(bag, "Padding", 45)); });
    Step([&] { SetShowValueLabel(ReadProperty<bool>(bag, "ShowValueLabel", false)); });
    Step([&] { SetScrollExecutionDelay(ReadProperty<int16_t>(bag, "ScrollExecutionDelay", 0)); });
    Step([&] { SetEnabled(ReadProperty<bool>(bag, "Enabled", true)); });
    Step([&] { SetMax(ReadProperty<int32_t>(bag, "Max", 10)); });
    Step([&] { SetMin(ReadProperty<int32_t>(bag, "Min", 0)); });
    Step([&] { SetMousePointer(ReadProperty<int32_t>(bag, "MousePointer", 0)); });
    Step([&] { SetMouseIcon(ReadProperty<QPixmap>(bag, "MouseIcon", QPixmap())); });
    Step([&] { SetOrientation(ReadProperty<int32_t>(bag, "Orientation", 0)); });
    Step([&] { SetSmallChange(ReadProperty<int32_t>(bag, "SmallChange", 1)); });
    Step([&] { SetLargeChange(ReadProperty<int32_t>(bag, "LargeChange", 5)); });
    Step([&] { SetTickFrequency(ReadProperty<int32_t>(bag, "TickFrequency", 1)); });
    Step([&] { SetTickStyle(ReadProperty<int32_t>(bag, "TickStyle", 3)); });
    Step([&] { SetToolTipText(ReadProperty<QString>(bag, "ToolTipText", QString())); });
    Step([&] { SetValue(ReadProperty<int32_t>(bag, "Value", 0)); });
    Step([&] { SetResetValue(ReadProperty<int32_t>(bag, "ResetValue", Min())); });
    Step([&] { SetShowResetButton(ReadProperty<bool>(bag, "ShowResetButton", false)); });
    m_loading = false;
    // The setters skipped their layout while loading, so it is done once here with the final
    // values.
    Layout();
    m_suppress = false;
}

// The defaults given here are the same as those in ReadProperties; change the two lists together,
// or a property will be read with a default other than the one it was written against.
void PopSlider::WriteProperties(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    Step([&] { WriteProperty<bool>(bag, "ShowScrollCursor", m_showScrollCursor, false); });
    Step([&] { WriteProperty<bool>(bag, "HideOnLostFocus", m_hideOnLostFocus, true); });
    Step([&] {
        QObject* buddy = nullptr;
        if (m_buddy)
            Step([&] { buddy = m_buddy->Widget(); });
        WriteProperty<QObject*>(bag, "BuddyCtl", buddy, nullptr);
    });
    Step([&] { WriteProperty<int32_t>(bag, "BuddyAlignment", m_alignment, 2); });
    Step([&] { WriteProperty<int16_t>(bag, "BuddySpacer", int16_t(m_spacer), 0); });
    Step([&] { WriteProperty<int16_t>(bag, "Padding", m_margin, 45); });
    Step([&] { WriteProperty<bool>(bag, "ShowValueLabel", m_showValueLabel, false); });
    Step([&] { WriteProperty<int16_t>(bag, "ScrollExecutionDelay", m_delay, 0); });
    Step([&] { WriteProperty<bool>(bag, "Enabled", Enabled(), true); });
    Step([&] { WriteProperty<int32_t>(bag, "Max", Max(), 10); });
    Step([&] { WriteProperty<int32_t>(bag, "Min", Min(), 0); });
    Step([&] { WriteProperty<int32_t>(bag, "MousePointer", m_mousePointer, 0); });
    Step([&] { ctl::WritePicture(bag, "MouseIcon", m_mouseIcon); });
    Step([&] { WriteProperty<int32_t>(bag, "Orientation", Orientation(), 0); });
    Step([&] { WriteProperty<int32_t>(bag, "SmallChange", SmallChange(), 1); });
    Step([&] { WriteProperty<int32_t>(bag, "LargeChange", LargeChange(), 5); });
    Step([&] { WriteProperty<int32_t>(bag, "TickFrequency", TickFrequency(), 1); });
    Step([&] { WriteProperty<int32_t>(bag, "TickStyle", m_tickStyle, 3); });
    Step([&] { WriteProperty<QString>(bag, "ToolTipText", ToolTipText(), QString()); });
    Step([&] { WriteProperty<int32_t>(bag, "Value", Value(), 0); });
    // The default is the present minimum and not a fixed number, matching the read, where Min has
    // already been restored.
    Step([&] { WriteProperty<int32_t>(bag, "ResetValue", m_resetValue, Min()); });
    Step([&] { WriteProperty<bool>(bag, "ShowResetButton", m_showResetButton, false); });
}
