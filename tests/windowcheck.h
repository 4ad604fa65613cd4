#pragma once
// Checks a shown window as its user meets it: the keyboard's Tab order reaches every
// control and comes back, stopping only where the user sees the focus, and (see FitFaults)
// the controls show their whole text.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRadioButton>
#include <QRect>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSizeGrip>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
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

// Reports a shown control that reaches out of its parent, where the parent cuts it off (a
// button past the end of its strip). A parent with a shown scroll bar of its own scrolls
// its other controls along the bar, and a scroll area's contents move in its viewport:
// only what lies across the bar counts there.
inline QStringList ClipFaults(QWidget* window)
{
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QWidget* parent = w->parentWidget();
        // A focus taker of a pixel or two, placed out of sight on purpose, shows nothing to cut.
        if (!parent || w->isWindow() || !w->isVisibleTo(window) || qobject_cast<QScrollBar*>(w) ||
            (w->width() <= 2 && w->height() <= 2))
            continue;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent->parentWidget()); area && area->viewport() == parent)
            continue;
        bool alongX = true, alongY = true;
        for (QScrollBar* bar : parent->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
            if (bar->isVisibleTo(window))
                (bar->orientation() == Qt::Vertical ? alongY : alongX) = false;
        // A border laid a pixel or two past the edge, to hide its own edge there, is no cut.
        const QRect g = w->geometry();
        const QRect room = parent->rect().adjusted(-2, -2, 2, 2);
        if ((alongX && (g.left() < room.left() || g.right() > room.right())) ||
            (alongY && (g.top() < room.top() || g.bottom() > room.bottom())))
            faults << QStringLiteral("%1 at %2,%3 %4x%5 lies outside %6 (%7x%8)")
                          .arg(Describe(w))
                          .arg(g.x())
                          .arg(g.y())
                          .arg(g.width())
                          .arg(g.height())
                          .arg(Describe(parent))
                          .arg(parent->width())
                          .arg(parent->height());
    }
    return faults;
}

// Reports a shown read-only box narrower than its value: the user cannot scroll to the part
// it cuts off, and a box that shows the end of its value hides its start.
inline QStringList ReadOnlyBoxFaults(QWidget* window)
{
    QStringList faults;
    for (QLineEdit* box : window->findChildren<QLineEdit*>()) {
        if (!box->isReadOnly() || !box->isVisibleTo(window) || box->text().isEmpty() ||
            box->echoMode() != QLineEdit::Normal)
            continue;
        QStyleOptionFrame opt;
        opt.initFrom(box);
        opt.rect = box->rect();
        opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
        opt.midLineWidth = 0;
        opt.state |= QStyle::State_Sunken | QStyle::State_ReadOnly;
        const QRect text = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box) - box->textMargins();
        // The box keeps two pixels free at each side of its text.
        const int room = text.width() - 4;
        const int need = box->fontMetrics().horizontalAdvance(box->text());
        if (need > room)
            faults << QStringLiteral("%1 shows %2 px of its text \"%3\", which needs %4")
                          .arg(Describe(box))
                          .arg(room)
                          .arg(box->text())
                          .arg(need);
    }
    return faults;
}

// Reports a shown list or table that shows fewer than three whole rows (all of them, when
// it holds fewer), and a horizontal scroll bar over rows that are no wider than the list,
// or over a list of single lines its rows are wider than: the user sees its text cut.
inline QStringList ListRowFaults(QWidget* window)
{
    QStringList faults;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisibleTo(window) || !view->model())
            continue;
        auto* list = qobject_cast<QListView*>(view);
        if (list && (list->viewMode() == QListView::IconMode || list->isWrapping()))
            continue;
        const QModelIndex root = view->rootIndex();
        const int rows = std::min(3, view->model()->rowCount(root));
        int need = 0;
        for (int r = 0; r < rows; ++r)
            need += std::max(view->sizeHintForRow(r), view->visualRect(view->model()->index(r, 0, root)).height());
        if (rows > 0 && view->viewport()->height() < need)
            faults << QStringLiteral("%1 shows %2 px of rows, its first %3 need %4")
                          .arg(Describe(view))
                          .arg(view->viewport()->height())
                          .arg(rows)
                          .arg(need);
        QScrollBar* bar = view->horizontalScrollBar();
        if (!bar->isVisibleTo(window) || bar->maximum() <= bar->minimum())
            continue;
        const int items = bar->maximum() - bar->minimum() + bar->pageStep();
        const int inside = view->width() - 2 * view->frameWidth();
        if (items <= inside)
            faults << QStringLiteral("%1 shows a horizontal scroll bar over rows of %2 px in its %3 px")
                          .arg(Describe(view))
                          .arg(items)
                          .arg(inside);
        else if (list)
            faults << QStringLiteral("%1 is %2 px wide inside, its rows need %3")
                          .arg(Describe(view))
                          .arg(inside)
                          .arg(items);
    }
    return faults;
}

// Reports a shown, disabled button of a picture without text that draws nothing inside its
// frame: the user sees a blank square where a greyed picture should be.
inline QStringList DisabledIconFaults(QWidget* window)
{
    QStringList faults;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isEnabled() || w->width() < 8 || w->height() < 8)
            continue;
        auto* button = qobject_cast<QAbstractButton*>(w);
        if (button ? button->icon().isNull() || !button->text().isEmpty() : !w->inherits("PictureButtonBase"))
            continue;
        if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->arrowType() != Qt::NoArrow)
            continue;
        const QImage seen = w->grab().toImage();
        // Inside the frame, a quarter of the button in from each side: a face shaded from top
        // to bottom keeps each row one colour, a picture does not.
        const QRect inner = QRect(QPoint(0, 0), seen.size())
                                .adjusted(seen.width() / 4, seen.height() / 4, -seen.width() / 4, -seen.height() / 4);
        bool drawn = false;
        for (int y = inner.top(); y <= inner.bottom() && !drawn; ++y)
            for (int x = inner.left() + 1; x <= inner.right() && !drawn; ++x)
                drawn = seen.pixel(x, y) != seen.pixel(inner.left(), y);
        if (!drawn)
            faults << QStringLiteral("%1 draws nothing while disabled").arg(Describe(w));
    }
    return faults;
}

// A window that passes its screen's available area (the work area without the desktop's
// panels): its frame reaching past an edge, and the parts of it out of sight.
inline QStringList ScreenFaults(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame))
        return {};
    return {QStringLiteral("the frame %1,%2 %3x%4 passes the screen's available %5,%6 %7x%8")
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(area.x())
                .arg(area.y())
                .arg(area.width())
                .arg(area.height())};
}

// Reports two shown scroll bars of one direction side by side, along the same stretch of the
// window (a page that scrolls inside a scrolling page): the user meets two bars for one view.
inline QStringList DoubleBarFaults(QWidget* window)
{
    QStringList faults;
    std::vector<std::pair<QScrollBar*, QRect>> bars;
    for (QScrollBar* bar : window->findChildren<QScrollBar*>())
        if (bar->isVisibleTo(window) && bar->window() == window && bar->width() > 0 && bar->height() > 0)
            bars.emplace_back(bar, QRect(bar->mapTo(window, QPoint(0, 0)), bar->size()));
    for (size_t i = 0; i < bars.size(); ++i)
        for (size_t j = i + 1; j < bars.size(); ++j) {
            const auto& [a, ra] = bars[i];
            const auto& [b, rb] = bars[j];
            if (a->orientation() != b->orientation())
                continue;
            const bool vertical = a->orientation() == Qt::Vertical;
            const int thick = vertical ? std::max(ra.width(), rb.width()) : std::max(ra.height(), rb.height());
            // How far apart across the bars, and how much of the shorter one the other runs beside.
            const int gap = vertical ? std::max(ra.left(), rb.left()) - std::min(ra.right(), rb.right())
                                     : std::max(ra.top(), rb.top()) - std::min(ra.bottom(), rb.bottom());
            const int along = vertical ? std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top())
                                       : std::min(ra.right(), rb.right()) - std::max(ra.left(), rb.left());
            const int shorter = vertical ? std::min(ra.height(), rb.height()) : std::min(ra.width(), rb.width());
            if (gap <= thick && along >= shorter / 2)
                faults << QStringLiteral("two %1 scroll bars side by side: %2 and %3")
                              .arg(vertical ? "vertical" : "horizontal",
                                   Describe(a->parentWidget() ? a->parentWidget()->parentWidget() : a),
                                   Describe(b->parentWidget() ? b->parentWidget()->parentWidget() : b));
        }
    return faults;
}

// Whether the checks of a window look at its frame on the screen too: on the screens of the
// laptops the programs are checked on (TESSALY_CHECK_FRAMES, which their test runs set).
inline bool FramesChecked()
{
    return qEnvironmentVariableIntValue("TESSALY_CHECK_FRAMES") == 1;
}

// What the user sees cut or missing in a shown window: a control outside its parent, a
// read-only box narrower than its value, a list short of rows, a blank disabled picture,
// two scroll bars for one view.
inline QStringList SeenFaults(QWidget* window)
{
    QStringList faults = ClipFaults(window);
    faults << ReadOnlyBoxFaults(window) << ListRowFaults(window) << DisabledIconFaults(window)
           << DoubleBarFaults(window);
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

// The widest run of a colour (within a few steps of each channel) along a row of what the
// widget draws, in the screen's own pixels: how wide it draws a mark of that colour.
inline int DrawnWidth(QWidget* w, const QColor& mark)
{
    const QImage seen = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto near = [&](QRgb p) {
        return std::abs(qRed(p) - mark.red()) <= 40 && std::abs(qGreen(p) - mark.green()) <= 40 &&
               std::abs(qBlue(p) - mark.blue()) <= 40;
    };
    int widest = 0;
    for (int y = 0; y < seen.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(seen.constScanLine(y));
        for (int x = 0, run = 0; x < seen.width(); ++x) {
            run = near(row[x]) ? run + 1 : 0;
            widest = std::max(widest, run);
        }
    }
    return widest;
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

// The font scales a window check runs at: the desktop's font and one and a half and twice
// its size on a screen of the standard 96 dpi; the desktop's font alone on any other
// screen (the test run's platform may be given a screen of 144 dpi), where the fonts and
// the style's sizes grow while sizes given in pixels stay.
inline std::vector<double> FontScales()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && (std::lround(screen->logicalDotsPerInch()) != 96 || screen->devicePixelRatio() != 1.0))
        return {1.0};
    return {1.0, 1.5, 2.0};
}

// The end of a picture's name for a scale: "@1.5", "@144dpi" on a screen of 144 dpi, or
// "@x2" on a screen Qt scales by 2.
inline QString ScaleName(double scale)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const long dpi = screen ? std::lround(screen->logicalDotsPerInch()) : 96;
    if (screen && screen->devicePixelRatio() != 1.0)
        return QStringLiteral("@x%1").arg(screen->devicePixelRatio());
    return dpi != 96 ? QStringLiteral("@%1dpi").arg(dpi) : QStringLiteral("@%1").arg(scale);
}

// Every fault of a shown window (its fit, what is seen cut, its frame on the screen where FramesChecked, its Tab
// stops and its Tab ring), its picture saved under the name;
// the labels in shortening are checked as FitFaults says.
inline QStringList Faults(QWidget* w, const QString& picture, const QList<const QLabel*>& shortening = {})
{
    Settle(w); // as the window is before the user sees it
    SavePicture(w, picture);
    QStringList faults = FitFaults(w, shortening);
    faults << SeenFaults(w);
    if (FramesChecked())
        faults << ScreenFaults(w);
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
