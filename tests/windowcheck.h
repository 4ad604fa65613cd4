#pragma once
// Checks a shown window as its user meets it: the keyboard's Tab order reaches every
// control and comes back, stopping only where the user sees the focus, and (see FitFaults)
// the controls show their whole text.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QRect>
#include <QRegularExpression>
#include <QSizeGrip>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace windowcheck {

// Lets the work a change leaves posted (layout requests, font and style changes, a
// window's new size, zero timers) run until the window and every control in it keep
// their place and size over a few rounds: however slow the machine, the window is then
// as its user would see it. Gives up after timeoutMs, leaving the faults to show.
inline void Settle(QWidget* window, int timeoutMs = 10000)
{
    const auto places = [window] {
        std::vector<QRect> out{window->geometry()};
        for (QWidget* w : window->findChildren<QWidget*>())
            out.push_back(w->isVisibleTo(window) ? w->geometry() : QRect());
        return out;
    };
    const QDeadlineTimer deadline(timeoutMs);
    std::vector<QRect> before = places();
    for (int still = 0; still < 3 && !deadline.hasExpired();) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<QRect> now = places();
        still = now == before ? still + 1 : 0;
        before = std::move(now);
    }
}

// How a control is named in a fault: its object name, else its class and text.
inline QString Describe(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    const QString name =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    return text.isEmpty() ? name : name + QStringLiteral(" \"") + text.left(30) + QLatin1Char('"');
}

// A radio button Tab passes by: one that is off in a group whose chosen button is on
// (the arrow keys move within the group).
inline QList<QAbstractButton*> RadioGroup(const QRadioButton* radio)
{
    QList<QAbstractButton*> group;
    if (radio->group())
        group = radio->group()->buttons();
    else if (radio->autoExclusive() && radio->parentWidget())
        for (QRadioButton* r : radio->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
            group << r;
    return group;
}

inline bool PassedRadio(const QWidget* w)
{
    auto* radio = qobject_cast<const QRadioButton*>(w);
    if (!radio || radio->isChecked())
        return false;
    for (QAbstractButton* b : RadioGroup(radio))
        if (b->isChecked())
            return true;
    return false;
}

// The controls Tab can stop at: shown, enabled, taking the focus by Tab and not handing
// it on to another control.
inline std::vector<QWidget*> TabStops(QWidget* window)
{
    std::vector<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (w->window() != window || !w->isVisibleTo(window) || !w->isEnabled() || w->focusProxy() || PassedRadio(w))
            continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            out.push_back(w);
    }
    return out;
}

// Reports a Tab stop the user could not see: one smaller than 2x2 pixels, or one that lies
// wholly outside its parent (Tab would move the focus to nowhere on the screen).
inline QStringList TabStopFaults(QWidget* window)
{
    QStringList faults;
    for (QWidget* w : TabStops(window)) {
        if (w->width() < 2 || w->height() < 2)
            faults << QStringLiteral("Tab stops at %1, %2x%3 pixels").arg(Describe(w)).arg(w->width()).arg(w->height());
        else if (w != window && w->parentWidget() && !w->parentWidget()->rect().intersects(w->geometry()))
            faults << QStringLiteral("Tab stops at %1, outside its parent").arg(Describe(w));
    }
    return faults;
}

// Presses Tab (or Shift+Tab) from the first stop until the focus comes back to it, and
// reports a stop it cannot leave, a stop it never reaches and a way back that differs.
inline QStringList TabRingFaults(QWidget* window)
{
    QStringList faults;
    const std::vector<QWidget*> stops = TabStops(window);
    if (stops.size() < 2)
        return faults;
    window->raise();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window, 1000)) {
        // A dialog opened while another window was being activated waits for a second request.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return {QStringLiteral("the window does not become active")};
    }
    const auto ring = [&](QWidget* start, Qt::Key key, std::vector<QWidget*>& seen) {
        start->setFocus(Qt::TabFocusReason);
        QWidget* at = QApplication::focusWidget();
        seen = {at};
        for (size_t i = 0; i <= 2 * stops.size() + 2; ++i) {
            // A date box's Tab first walks its day, month and year: a few presses may stay in it.
            QWidget* next = at;
            for (int press = 0; press < 4 && next == at; ++press) {
                QTest::keyClick(at, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                next = QApplication::focusWidget();
            }
            if (next == at) {
                faults << QStringLiteral("%1 keeps the focus on %2")
                              .arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab", Describe(at));
                return false;
            }
            at = next;
            if (at == seen.front())
                return true;
            seen.push_back(at);
        }
        faults << QStringLiteral("%1 never comes back to %2")
                      .arg(key == Qt::Key_Tab ? "Tab" : "Shift+Tab", Describe(seen.front()));
        return false;
    };
    std::vector<QWidget*> forward, backward;
    if (!ring(stops.front(), Qt::Key_Tab, forward))
        return faults;
    const auto reached = [&](QWidget* w) { return std::find(forward.begin(), forward.end(), w) != forward.end(); };
    for (QWidget* w : stops) {
        if (reached(w))
            continue;
        // Tab enters a group of radio buttons at one of them; the arrows reach the others.
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            const QList<QAbstractButton*> group = RadioGroup(radio);
            if (std::any_of(group.begin(), group.end(), [&](QAbstractButton* b) { return reached(b); }))
                continue;
        }
        faults << QStringLiteral("Tab never reaches %1").arg(Describe(w));
    }
    if (!ring(forward.front(), Qt::Key_Backtab, backward))
        return faults;
    std::reverse(backward.begin() + 1, backward.end());
    if (backward != forward)
        faults << QStringLiteral("Shift+Tab does not go back the way Tab came");
    return faults;
}

// Reports a shown label, check box, radio button, button or drop-down list smaller than
// its size hint (a word-wrapped label: lower than its text at its width), and two shown
// sibling controls that overlap (children listed later are drawn over earlier ones).
// A label in shortening shortens its text to its width on purpose: only its height counts.
inline QStringList FitFaults(QWidget* window, const QList<const QLabel*>& shortening = {})
{
    QStringList faults;
    // Within the window's own area: a panel may be checked on its own too.
    const auto shown = [window](const QWidget* w) { return window->isAncestorOf(w) && w->isVisibleTo(window); };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!shown(w))
            continue;
        auto* label = qobject_cast<QLabel*>(w);
        if (!label && !qobject_cast<QAbstractButton*>(w) && !qobject_cast<QComboBox*>(w))
            continue;
        // An arrow without text (a spin box's steps) is drawn to fit its button: nothing to cut.
        if (auto* tool = qobject_cast<QToolButton*>(w);
            tool && tool->arrowType() != Qt::NoArrow && tool->text().isEmpty() && tool->icon().isNull())
            continue;
        // An ampersand before a blank marks no access key: it shows as a line under the blank.
        if (auto* b = qobject_cast<QAbstractButton*>(w);
            b && QString(b->text()).replace(QStringLiteral("&&"), QString()).contains(QStringLiteral("& ")))
            faults << QStringLiteral("%1 shows its ampersand as an access key").arg(Describe(w));
        // A label shows its ampersand as it stands unless it hands its access key to a control:
        // one before a letter was meant to mark that key.
        if (label && !label->buddy() && label->textFormat() != Qt::RichText &&
            !(label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())) &&
            QString(label->text())
                .replace(QStringLiteral("&&"), QString())
                .contains(QRegularExpression(QStringLiteral("&[^\\s]"))))
            faults << QStringLiteral("%1 shows its ampersand").arg(Describe(w));
        QSize need = w->sizeHint();
        if (label && label->wordWrap())
            need = QSize(0, label->heightForWidth(label->contentsRect().width()) + w->height() -
                                label->contentsRect().height());
        else if (label && shortening.contains(label))
            need.setWidth(0);
        if (w->width() < need.width() || w->height() < need.height())
            faults << QStringLiteral("%1 is %2x%3, its text needs %4x%5")
                          .arg(Describe(w))
                          .arg(w->width())
                          .arg(w->height())
                          .arg(need.width())
                          .arg(need.height());
    }
    QList<QWidget*> parents = window->findChildren<QWidget*>();
    parents << window;
    for (QWidget* parent : parents) {
        if (!shown(parent) && parent != window)
            continue;
        std::vector<QWidget*> kids;
        for (QObject* o : parent->children())
            if (auto* k = qobject_cast<QWidget*>(o);
                k && !k->isWindow() && k->isVisibleTo(window) && !qobject_cast<QSizeGrip*>(k))
                kids.push_back(k);
        for (size_t i = 0; i < kids.size(); ++i)
            for (size_t j = i + 1; j < kids.size(); ++j)
                // A decoration that takes no mouse (a border, a title's shadow) may lie under a control,
                // and a picture under what the window draws on it (a selection, its overlay).
                if (kids[i]->geometry().intersects(kids[j]->geometry()) &&
                    !kids[i]->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                    !kids[i]->inherits("imaging::PictureView"))
                    faults << QStringLiteral("%1 overlaps %2").arg(Describe(kids[i]), Describe(kids[j]));
    }
    return faults;
}

// Saves the window's picture where the test run keeps its pictures (TESSALY_TEST_ARTIFACTS,
// else "window-pictures" in the working folder), for a person to look at.
inline void SavePicture(QWidget* window, const QString& name)
{
    QString dir = qEnvironmentVariable("TESSALY_TEST_ARTIFACTS");
    if (dir.isEmpty())
        dir = QDir::currentPath() + QStringLiteral("/window-pictures");
    QDir().mkpath(dir);
    window->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The application's font at a scale for the life of the scope.
class ScopedFontScale {
public:
    explicit ScopedFontScale(double scale) : m_old(QApplication::font())
    {
        QFont f = m_old;
        f.setPointSizeF(m_old.pointSizeF() * scale);
        QApplication::setFont(f);
    }
    ~ScopedFontScale() { QApplication::setFont(m_old); }
    ScopedFontScale(const ScopedFontScale&) = delete;
    ScopedFontScale& operator=(const ScopedFontScale&) = delete;

private:
    QFont m_old;
};

// Every fault of a shown window (its fit, its Tab stops and its Tab ring), its picture saved under the name;
// the labels in shortening are checked as FitFaults says.
inline QStringList Faults(QWidget* w, const QString& picture, const QList<const QLabel*>& shortening = {})
{
    Settle(w); // as the window is before the user sees it
    SavePicture(w, picture);
    QStringList faults = FitFaults(w, shortening);
    faults << TabStopFaults(w);
    faults << TabRingFaults(w);
    return faults;
}

// Runs open (which shows a modal window and waits in it), checks that window and closes it.
inline QStringList CheckModal(const std::function<void()>& open, const QString& picture)
{
    QStringList faults;
    bool seen = false;
    auto* poll = new QTimer(qApp);
    poll->setInterval(10);
    auto tries = std::make_shared<int>(0);
    // Opened from within another modal window, the check waits for the new one (a menu
    // of the first may be open meanwhile).
    QWidget* const before = QApplication::activeModalWidget();
    QObject::connect(poll, &QTimer::timeout, [&, poll, tries, before] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == before || QApplication::activePopupWidget())
            modal = nullptr;
        if (!modal && ++*tries < 200)
            return;
        poll->stop();
        poll->deleteLater();
        if (!modal)
            return;
        seen = true;
        faults = Faults(modal, picture);
        if (auto* d = qobject_cast<QDialog*>(modal))
            d->reject();
        else
            modal->close();
    });
    poll->start();
    const QPointer<QTimer> watching(poll);
    open();
    QApplication::processEvents();
    // The poll must not outlive the faults it writes to.
    if (watching) {
        watching->stop();
        watching->deleteLater();
    }
    if (!seen)
        faults << QStringLiteral("no window opened");
    return faults;
}

} // namespace windowcheck
