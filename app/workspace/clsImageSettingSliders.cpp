/*
 * Turns the mouse, key and wheel events of seven sliders into calls of one callback that carries a
 * setting code. The event filter notes what is driving a slider, and the valueChanged handler
 * reads those notes to decide whether to refresh the label, apply the value at once or wait. With
 * the after-scrolling option off, a drag or the wheel applies as it goes and a key applies on
 * release; with it on, Change applies once the slider takes its value. The quiet flag is shared
 * with the window, so values put in by code do not come back as user changes.
 */
#include "app/workspace/clsImageSettingSliders.h"

#include "app/shellforms/modControlHelpers.h"
#include "app/workspace/clsImageWorkspace.h"
#include "tools/clsUtilityTool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>

// The quiet flag is held by reference, so the window's flag has to outlive this object. Null
// entries in the controls are skipped here, and a Reset button is wired only where its slider
// exists.
clsImageSettingSliders::clsImageSettingSliders(const Controls& controls, bool& bQuiet,
                                               std::function<void(int)> settingChange, QObject* parent)
    : QObject(parent), m_c(controls), mbQuiet(bQuiet), m_settingChange(std::move(settingChange))
{
    for (int i = 0; i < SliderCount; ++i) {
        QSlider* s = m_c.sliders[i];
        if (!s)
            continue;
        s->installEventFilter(this);
        // The thumb dragged with the option "after scrolling": the value is not taken yet.
        connect(s, &QSlider::sliderMoved, this, [this, i](int pos) {
            if (!m_c.sliders[i]->hasTracking() && mbAfterScrolling)
                Show(i, pos);
        });
        // While the mouse is down Scroll decides; a held key refreshes the label and leaves the
        // apply to the key release; the wheel applies at once. Change runs last in every case, but
        // it acts only with after-scrolling on, so one step is not applied twice.
        connect(s, &QSlider::valueChanged, this, [this, i] {
            if (mbMouseDown || m_c.sliders[i]->isSliderDown())
                Scroll(i);
            else if (miKeyDown == i && !mbAfterScrolling)
                Show(i, m_c.sliders[i]->value());
            else if (miWheel == i && !mbAfterScrolling && !mbQuiet)
                Apply(i);
            Change(i);
        });
        if (QAbstractButton* r = m_c.resets[i])
            connect(r, &QAbstractButton::clicked, this, [this, i] { Reset(i); });
    }
    // A change of the box by mouse or keyboard reaches the model with the slider's level.
    const std::pair<QCheckBox*, int> boxes[] = {{m_c.chkGamma, 9}, {m_c.chkSharpen, 8}};
    for (const auto& [box, code] : boxes) {
        if (!box)
            continue;
        box->installEventFilter(this);
        // Qt emits clicked for user action and not for setChecked, so a tick set by code that way
        // does not start a second setting change.
        connect(box, &QCheckBox::clicked, this, [this, code = code] {
            if (!mbQuiet)
                m_settingChange(code);
        });
    }
}

void clsImageSettingSliders::setAfterScrolling(bool bAfter)
{
    mbAfterScrolling = bAfter;
    // After scrolling the thumb moves alone and the value follows once it is let go.
    for (QSlider* s : m_c.sliders)
        if (s)
            s->setTracking(!bAfter);
}

int clsImageSettingSliders::SettingCode(int iSlider)
{
    // The three colour levels share code 7, so the receiver cannot tell from the code which of
    // them moved. An index outside the sliders gives -1.
    static const int codes[SliderCount] = {5, 6, 7, 7, 7, 9, 8};
    return iSlider >= 0 && iSlider < SliderCount ? codes[iSlider] : -1;
}

int clsImageSettingSliders::DefaultValue(int iSlider)
{
    return iSlider == sGamma ? 100 : (iSlider == sSharpen ? 1 : 0);
}

int clsImageSettingSliders::IndexOf(const QObject* o) const
{
    for (int i = 0; i < SliderCount; ++i)
        if (m_c.sliders[i] == o)
            return i;
    return -1;
}

void clsImageSettingSliders::Show(int iSlider, int iValue)
{
    if (QLabel* l = m_c.labels[iSlider])
        clsImageWorkspace::ShowSliderValue(l, iValue);
}

void clsImageSettingSliders::Scroll(int iSlider)
{
    if (mbAfterScrolling)
        Show(iSlider, m_c.sliders[iSlider]->value());
    else if (mbMouseDown || m_c.sliders[iSlider]->isSliderDown())
        Apply(iSlider);
}

void clsImageSettingSliders::Change(int iSlider)
{
    // With after-scrolling on, tracking is off, so a drag brings valueChanged here once, at
    // release. A value set under the quiet flag stops here.
    if (!mbQuiet && mbAfterScrolling)
        Apply(iSlider);
}

void clsImageSettingSliders::ApplyBrightness()
{
    Show(sBrightness, m_c.sliders[sBrightness]->value());
    m_settingChange(5);
}

void clsImageSettingSliders::ApplyContrast()
{
    Show(sContrast, m_c.sliders[sContrast]->value());
    m_settingChange(6);
}

void clsImageSettingSliders::ApplyColorLevel(int16_t iIndex)
{
    // The index counts from red: 0 red, 1 green, 2 blue. It is clamped, so 5 would act as blue.
    const int i = sRed + std::clamp<int>(iIndex, 0, 2);
    Show(i, m_c.sliders[i]->value());
    m_settingChange(7);
}

void clsImageSettingSliders::ApplyGamma(int16_t iCheck)
{
    // The box is set before the callback runs, so the callback finds box and level in agreement.
    // Apply passes 1, which means moving the slider also ticks the box; Reset passes 0 and unticks
    // it.
    SetCheckValue(m_c.chkGamma, iCheck == 1);
    Show(sGamma, m_c.sliders[sGamma]->value());
    m_settingChange(9);
}

void clsImageSettingSliders::ApplySharpen(int16_t iCheck)
{
    SetCheckValue(m_c.chkSharpen, iCheck == 1);
    Show(sSharpen, m_c.sliders[sSharpen]->value());
    m_settingChange(8);
}

void clsImageSettingSliders::Apply(int iSlider)
{
    switch (iSlider) {
    case sBrightness: ApplyBrightness(); break;
    case sContrast: ApplyContrast(); break;
    case sRed:
    case sGreen:
    case sBlue: ApplyColorLevel(int16_t(iSlider - sRed)); break;
    case sGamma: ApplyGamma(1); break;
    case sSharpen: ApplySharpen(1); break;
    default: break;
    }
}

void clsImageSettingSliders::Reset(int iSlider)
{
    if (iSlider < 0 || iSlider >= SliderCount)
        return;
    // The quiet set keeps Change from applying, and the call below then applies exactly once. It
    // does so even when the slider already stood at its default and valueChanged would not fire.
    SetValueQuiet(m_c.sliders[iSlider], DefaultValue(iSlider));
    if (iSlider == sGamma)
        ApplyGamma(0);
    else if (iSlider == sSharpen)
        ApplySharpen(0);
    else
        Apply(iSlider);
}

bool clsImageSettingSliders::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == m_c.chkGamma || watched == m_c.chkSharpen) {
        // The focus moves on once the box has taken the click.
        if (type == QEvent::MouseButtonRelease)
            QMetaObject::invokeMethod(
                this, [this] { clsUtilityTool::instance().SetFoc(m_c.picColorCtls); }, Qt::QueuedConnection);
        return false;
    }
    const int i = IndexOf(watched);
    if (i < 0)
        return false;
    switch (type) {
    case QEvent::KeyPress: miKeyDown = i; return false;
    case QEvent::KeyRelease:
        // A held key sends auto-repeat releases; skipping them makes a long press apply once, when
        // the key is really let go.
        if (static_cast<QKeyEvent*>(event)->isAutoRepeat())
            return false;
        miKeyDown = -1;
        if (!mbAfterScrolling)
            Apply(i);
        return false;
    case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(event);
        // The right press is swallowed even when no menu is set, so the slider does not react to
        // it and mbMouseDown stays as it was.
        if (m->button() == Qt::RightButton) {
            if (m_scrollMenu)
                m_scrollMenu->popup(m->globalPosition().toPoint());
            return true;
        }
        mbMouseDown = true;
        return false;
    }
    case QEvent::MouseButtonRelease: mbMouseDown = false; return false;
    case QEvent::Wheel: {
        miWheel = i;
        // Calling event() directly bypasses the event filters, so this does not recurse. The value
        // changes inside the call, which is why miWheel is set just around it.
        const bool handled = static_cast<QObject*>(m_c.sliders[i])->event(event);
        miWheel = -1;
        return handled;
    }
    default: return false;
    }
}

void clsImageSettingSliders::Quietly(const std::function<void()>& assign)
{
    const bool saved = mbQuiet;
    mbQuiet = true;
    assign();
    mbQuiet = saved;
}

void clsImageSettingSliders::SetTextQuiet(QWidget* control, const QString& sText)
{
    // The first matching control type wins; a null pointer or another kind of widget is left
    // alone.
    Quietly([&] {
        if (auto* l = qobject_cast<QLineEdit*>(control))
            l->setText(sText);
        else if (auto* p = qobject_cast<QPlainTextEdit*>(control))
            p->setPlainText(sText);
        else if (auto* c = qobject_cast<QComboBox*>(control))
            c->setEditText(sText);
        else if (auto* lb = qobject_cast<QLabel*>(control))
            lb->setText(sText);
    });
}

void clsImageSettingSliders::SetListIndexQuiet(QComboBox* control, int16_t iIndex)
{
    Quietly([&] {
        // An empty list is not touched; in a filled one, -1 clears the selection.
        if (control && control->count() > 0)
            control->setCurrentIndex(iIndex);
    });
}

void clsImageSettingSliders::SetCheckQuiet(QAbstractButton* control, bool bValue)
{
    Quietly([&] { SetCheckValue(control, bValue); });
}

void clsImageSettingSliders::SetOptionQuiet(const std::array<QRadioButton*, 4>& options, int32_t lIndex)
{
    Quietly([&] {
        // An index outside the four options, or one with no button, leaves the present choice
        // standing.
        if (lIndex >= 0 && lIndex < int32_t(options.size()) && options[lIndex])
            options[lIndex]->setChecked(true);
    });
}

void clsImageSettingSliders::SetValueQuiet(QAbstractSlider* control, int32_t lValue)
{
    Quietly([&] {
        if (control)
            control->setValue(lValue);
    });
}
