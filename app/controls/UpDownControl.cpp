/*
 * Steps a whole number with two stacked arrow buttons and mirrors it into a bound text box. A
 * press or auto-repeat of an arrow goes through StepBy, which picks the start, moves, settles the
 * ends and writes the text before it emits Change. The event filter sees the mouse before the
 * buttons do, so MouseDown goes out before the step of the same press. SetMin, SetMax and SetValue
 * change the number without a signal and leave the text alone.
 */
#include "app/controls/UpDownControl.h"

#include "app/controls/InputSupport.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <algorithm>

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent)
{
    m_up = new QToolButton(this);
    m_down = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("UpButton"));
    m_down->setObjectName(QStringLiteral("DownButton"));
    for (QToolButton* b : {m_up, m_down}) {
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMouseTracking(true);
        b->installEventFilter(this);
    }
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    connect(m_up, &QToolButton::pressed, this, [this] { StepBy(1); });
    connect(m_down, &QToolButton::pressed, this, [this] { StepBy(-1); });
}

void UpDownControl::SetMin(int32_t v)
{
    m_min = v;
    clampValue();
}

void UpDownControl::SetMax(int32_t v)
{
    m_max = v;
    clampValue();
}

void UpDownControl::clampValue()
{
    // The range may run backwards (Min 10, Max 0), while std::clamp needs the lower bound first.
    const int32_t lo = std::min(m_min, m_max);
    const int32_t hi = std::max(m_min, m_max);
    m_value = std::clamp(m_value, lo, hi);
}

void UpDownControl::SetValue(int32_t v)
{
    if (v < std::min(m_min, m_max) || v > std::max(m_min, m_max))
        inputctl::RaiseInvalidPropertyValue(QStringLiteral("UpDown"));
    m_value = v;
}

void UpDownControl::StepBy(int steps)
{
    // 64 bits keep a step at the edge of the 32-bit range from overflowing before the ends are
    // checked.
    const int64_t lo = std::min(m_min, m_max);
    const int64_t hi = std::max(m_min, m_max);
    int64_t current = m_value;
    if (m_buddy && m_syncBuddy) {
        // A number the user typed into the text box is where the step starts.
        bool ok = false;
        const int64_t typed = m_buddy->text().trimmed().toLongLong(&ok);
        if (ok && typed >= lo && typed <= hi)
            current = typed;
    }
    // A backwards range turns the direction: with Min 10 and Max 0, a step up from 5 gives 4. Zero
    // steps count as one up.
    const int64_t delta = (steps == 0 ? 1 : steps) * (m_max >= m_min ? 1 : -1);
    int64_t next = current + delta;
    // Wrapping lands on the far end whatever the overshoot: in 0 to 10, 9 plus 5 gives 0, not 3.
    if (next > hi)
        next = m_wrap ? lo : hi;
    else if (next < lo)
        next = m_wrap ? hi : lo;
    // Compared with the stored value, not the typed start: stored 9, typed 8, one step up gives 9
    // and no Change.
    const bool changed = int32_t(next) != m_value;
    m_value = int32_t(next);
    if (m_buddy && m_syncBuddy)
        m_buddy->setText(QString::number(m_value));
    if (changed)
        emit Change();
}

void UpDownControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    m_down->setGeometry(0, half, width(), height() - half);
}

bool UpDownControl::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_up || watched == m_down) {
        auto* w = static_cast<QWidget*>(watched);
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            auto* me = static_cast<QMouseEvent*>(e);
            emit MouseDown(me->button(), me->modifiers(), w->mapTo(this, me->position().toPoint()));
            break;
        }
        case QEvent::MouseMove: {
            auto* me = static_cast<QMouseEvent*>(e);
            emit MouseMove(me->buttons(), me->modifiers(), w->mapTo(this, me->position().toPoint()));
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* me = static_cast<QMouseEvent*>(e);
            emit MouseUp(me->button(), me->modifiers(), w->mapTo(this, me->position().toPoint()));
            break;
        }
        default: break;
        }
    }
    return QWidget::eventFilter(watched, e);
}
