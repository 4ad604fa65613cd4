/*
 * Hosts ten settings pages inside one child widget, picView, and shows one at a time, scrolling by
 * moving picView up by the scroll bar's value. A page's number, 1 to 10, is its slot in m_views,
 * its view type and its row in the table that picks its model object out of a clsProject. Loading
 * and defaults hand those objects to the pages as a ViewModel; saving and reading the current
 * settings ask the pages to write their fields back. SelectView swaps the shown page and Layout
 * sizes and scrolls it, while GotoCtl uses both to bring one field into view with a passing
 * highlight.
 */
#include "app/views/ctlSettingViews.h"

#include "app/controls/BuddyBox.h"
#include "app/views/ctlGallery.h"
#include "app/views/ctlHomePage.h"
#include "app/views/ctlOutputImages.h"
#include "app/views/ctlProjectIndex.h"
#include "app/views/ctlSlideShow.h"
#include "app/views/ctlTripReport.h"
#include "model/clsCatalog.h"
#include "model/clsGalleries.h"
#include "model/clsHomePage.h"
#include "model/clsImageSizes.h"
#include "model/clsProject.h"
#include "model/clsSlideShow.h"
#include "model/clsTripReport.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>

namespace {

// Which model object of the project each view edits.
struct ViewSource {
    // Page number from 1 to 10; the row must stand at position idx - 1, because SetDefaults and
    // GetCurrentSettings look rows up that way.
    int32_t idx;
    std::function<ViewModel(clsProject&)> select;
};

// Without an image size list the result is an empty ViewModel. A page built on SettingViewOf acts
// only on a non-null object of its own model type, so it passes over such a value.
ViewModel imageSize(clsProject& p, int32_t item)
{
    return p.clsImageSizes() ? ViewModel(p.clsImageSizes()->Item(item)) : ViewModel();
}

ViewModel gallery(clsProject& p, int32_t item)
{
    return p.clsGalleries() ? ViewModel(p.clsGalleries()->Item(item)) : ViewModel();
}

const std::array<ViewSource, 10>& viewSources()
{
    // Pages 1, 2 and 3 take image sizes 4, 3 and 2, in falling order, while pages 6, 7 and 8 take
    // galleries 1, 2 and 3.
    static const std::array<ViewSource, 10> sources = {{
        {1, [](clsProject& p) { return imageSize(p, 4); }},
        {2, [](clsProject& p) { return imageSize(p, 3); }},
        {3, [](clsProject& p) { return imageSize(p, 2); }},
        {4, [](clsProject& p) { return ViewModel(p.clsSlideShow()); }},
        {5, [](clsProject& p) { return ViewModel(p.clsTripReport()); }},
        {6, [](clsProject& p) { return gallery(p, 1); }},
        {7, [](clsProject& p) { return gallery(p, 2); }},
        {8, [](clsProject& p) { return gallery(p, 3); }},
        {9, [](clsProject& p) { return ViewModel(p.clsCatalog()); }},
        {10, [](clsProject& p) { return ViewModel(p.clsHomePage()); }},
    }};
    return sources;
}

// Defaults and current settings go to the outputs first, then to the image sizes.
constexpr std::array<int32_t, 10> kDefaultsOrder = {4, 5, 6, 7, 8, 9, 10, 1, 2, 3};

// Keeps one failing page from stopping the work on the others. Only exceptions derived from
// std::exception are swallowed; anything else still reaches the caller.
template <class F>
void ignoreErrors(F f)
{
    try {
        f();
    } catch (const std::exception&) {}
}

// GotoCtl asks this before saving a field's colours and EndHighlight before restoring them. Both
// must get the same answer, or a field would be given a palette that was never saved from it.
bool isColouredKind(QWidget* w)
{
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<BuddyBox*>(w) ||
           qobject_cast<QAbstractItemView*>(w);
}

} // namespace

ctlSettingViews::ctlSettingViews(QWidget* parent) : QWidget(parent)
{
    tmrBackColor = new QTimer(this);
    tmrBackColor->setSingleShot(true);
    connect(tmrBackColor, &QTimer::timeout, this, [this] { EndHighlight(); });
    picView = new QWidget(this);
    picView->setObjectName(QStringLiteral("picView"));
    vsbViewLinks = new QScrollBar(Qt::Vertical, this);
    vsbViewLinks->setFocusPolicy(Qt::NoFocus);
    // A value of 40 puts picView at y = -40. The signal comes only when the value changes, so
    // Layout also moves picView itself.
    connect(vsbViewLinks, &QScrollBar::valueChanged, this, [this](int v) { picView->move(picView->x(), -v); });

    // The hub must exist before the pages, since placeView hands m_hub to each of them.
    setConnection(clsConnection::Create());
    for (int32_t i = 1; i <= 10; ++i) {
        SettingView* v = nullptr;
        if (i <= 3)
            v = new ctlOutputImages(picView);
        else if (i >= 6 && i <= 8)
            v = new ctlGallery(picView);
        else if (i == 4)
            v = new ctlSlideShow(picView);
        else if (i == 5)
            v = new ctlTripReport(picView);
        else if (i == 9)
            v = new ctlProjectIndex(picView);
        else
            v = new ctlHomePage(picView);
        placeView(i, v);
    }
    // -1 matches no page, so SelectView does not take page 1 for the one already shown and return
    // early.
    m_current = -1;
    int32_t first = 1;
    SelectView(first, false);
}

ctlSettingViews::~ctlSettingViews()
{
    // Dropped first, while the host that was given to the hub as subscriber is still whole.
    m_subscription.reset();
}

// Makes the page a child of picView, which then owns it, and passes on the state the host
// remembers. Each setter is guarded by itself, so a page that fails one still gets the others. No
// model object is passed here.
void ctlSettingViews::placeView(int32_t idx, SettingView* view)
{
    m_views[idx] = view;
    QWidget* w = view->Widget();
    w->setParent(picView);
    ignoreErrors([&] { view->setViewType(idx); });
    ignoreErrors([&] { view->setConnection(m_hub); });
    ignoreErrors([&] { view->setDirectSaveMode(m_directSave); });
    // The same pages as in setCommonDialog; the two lists must stay in step. Pages 4, 5 and 9 get
    // no dialog.
    if (m_commonDialog && (idx <= 3 || (idx >= 6 && idx <= 8) || idx == 10))
        view->setCommonDialog(m_commonDialog);
    w->move(0, 0);
    // Lets eventFilter see the page's layout requests.
    w->installEventFilter(this);
    w->setVisible(idx == m_current);
}

// Replaces a page and takes ownership of the new one. An index outside 1 to 10 or a null view
// changes nothing.
void ctlSettingViews::setView(int32_t idx, SettingView* view)
{
    if (idx < 1 || idx > 10 || !view)
        return;
    SettingView* old = m_views[idx];
    placeView(idx, view);
    // m_views already points to the new page here. The old one is deleted at once, so pointers to
    // it are dead after the call; placing the same view again must not delete it.
    if (old && old != view)
        delete old->Widget();
    if (idx == m_current) {
        view->Widget()->show();
        Layout();
        updateGeometry();
    }
}

// Gives null outside 1 to 10, so callers may pass m_current even while it is -1.
SettingView* ctlSettingViews::GetView(int32_t idx) const
{
    return idx >= 1 && idx <= 10 ? m_views[idx] : nullptr;
}

void ctlSettingViews::UpdateCurrentView()
{
    if (auto* v = GetView(m_current))
        ignoreErrors([&] { v->UpdateView(); });
}

void ctlSettingViews::setDirectSaveMode(bool b)
{
    // Remembered as well as passed on, so that a page placed later gets it from placeView.
    m_directSave = b;
    for (int32_t i = 1; i <= 10; ++i)
        if (m_views[i])
            m_views[i]->setDirectSaveMode(b);
}

void ctlSettingViews::setConnection(std::shared_ptr<clsConnection> hub)
{
    // The old subscription ends before m_hub lets go of the hub it belongs to.
    m_subscription.reset();
    m_hub = std::move(hub);
    if (m_hub)
        m_subscription = m_hub->Subscribe(this);
    for (int32_t i = 1; i <= 10; ++i)
        if (m_views[i])
            m_views[i]->setConnection(m_hub);
}

void ctlSettingViews::setCommonDialog(QWidget* dialog)
{
    m_commonDialog = dialog;
    for (int32_t i : {1, 2, 3, 6, 7, 8, 10})
        if (m_views[i])
            m_views[i]->setCommonDialog(dialog);
}

void ctlSettingViews::SelectView(int32_t& ViewIndex, bool bSynchViewLinks)
{
    // UpdateView or a listener of the signal below may lead back here; such a nested call returns
    // without switching.
    if (m_busy)
        return;
    // Cleared on every way out.
    struct Busy {
        bool& b;
        explicit Busy(bool& f) : b(f) { b = true; }
        ~Busy() { b = false; }
    } busy(m_busy);
    if (ViewIndex == m_current)
        return;
    if (auto* old = GetView(m_current))
        ignoreErrors([&] { old->Widget()->hide(); });
    // An index out of range shows page 1. ViewIndex itself is left as the caller gave it.
    m_current = ViewIndex >= 1 && ViewIndex <= 10 ? ViewIndex : 1;
    if (auto* v = GetView(m_current)) {
        ignoreErrors([&] { v->UpdateView(); });
        v->Widget()->show();
        v->Widget()->raise();
    }
    Layout();
    // The page shown decides how wide the host must be.
    updateGeometry();
    if (bSynchViewLinks) {
        // The page really shown, so 1 after a request out of range.
        int32_t shown = m_current;
        emit ViewSelectedBySettingViews(shown);
    }
}

bool ctlSettingViews::eventFilter(QObject* watched, QEvent* e)
{
    // A page's fields changed what it needs (a font, a row shown or hidden): the widest
    // page sets the host's width, the shown one its place.
    if (e->type() == QEvent::LayoutRequest) {
        for (int32_t i = 1; i <= 10; ++i) {
            if (!m_views[i] || watched != m_views[i]->Widget())
                continue;
            if (i == m_current)
                Layout();
            updateGeometry();
        }
    }
    // The base filter does not consume the event, so the page still handles its own layout
    // request.
    return QWidget::eventFilter(watched, e);
}

void ctlSettingViews::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    Layout();
}

// The page may come out wider than the room offered: with 500 available and a minimum hint of 620
// it gets 620. Passing 0 asks for the page's own need. A hint of -1, from a page without a layout,
// loses to minimumWidth.
int ctlSettingViews::PageWidth(QWidget* page, int available)
{
    return std::max({available, page->minimumSizeHint().width(), page->minimumWidth()});
}

// The width must be the final one from PageWidth, because a page whose rows wrap changes height
// with it.
int ctlSettingViews::PageHeight(QWidget* page, int width)
{
    // A page of fields needs the height its layout asks at its width; a page of its own
    // fixed size keeps that.
    const int hint = page->hasHeightForWidth() ? page->heightForWidth(width) : page->sizeHint().height();
    return std::max({hint, page->minimumSizeHint().height(), page->minimumHeight()});
}

QSize ctlSettingViews::minimumSizeHint() const
{
    // As wide as the widest page's fields need beside the inset and the scroll bar, so
    // that the host keeps one width from page to page; the height scrolls.
    const int inset = ctl::TwipsToPixelsRounded(kLeftInset);
    const int bar = vsbViewLinks->width();
    int pageWidth = 0;
    for (int32_t i = 1; i <= 10; ++i)
        if (m_views[i])
            pageWidth = std::max(pageWidth, PageWidth(m_views[i]->Widget(), 0));
    return {inset + pageWidth + bar, vsbViewLinks->minimumSizeHint().height()};
}

QSize ctlSettingViews::sizeHint() const
{
    // The whole shown page without scrolling.
    const QSize least = minimumSizeHint();
    QWidget* page = m_current >= 1 && m_current <= 10 && m_views[m_current] ? m_views[m_current]->Widget() : nullptr;
    // Takes the inset and the bar off again, which leaves the widest page's width, the least the
    // shown page will be given.
    const int pageWidth = least.width() - ctl::TwipsToPixelsRounded(kLeftInset) - vsbViewLinks->width();
    const int height = page ? PageHeight(page, pageWidth) + ctl::TwipsToPixelsRounded(kMargin) : least.height();
    return {least.width(), std::max(least.height(), height)};
}

// W, H, viewH and the margins are in twips, while place and the scroll bar's values are in pixels.
// Without a size yet nothing is done; resizeEvent calls again.
void ctlSettingViews::Layout()
{
    const int32_t W = ctl::Width(*this);
    const int32_t H = ctl::Height(*this);
    if (W <= 0 || H <= 0)
        return;
    const int inset = ctl::TwipsToPixelsRounded(kLeftInset);
    const int barPx = vsbViewLinks->width();
    QWidget* page = m_current >= 1 && m_current <= 10 && m_views[m_current] ? m_views[m_current]->Widget() : nullptr;
    // The shown page takes the width beside the inset and the scroll bar (all of it when
    // the bar may hide and the page fits without it), and the height its fields need there.
    const auto place = [&](int available) {
        const int w = page ? PageWidth(page, available) : std::max(available, 0);
        const int h = page ? PageHeight(page, w) : picView->height();
        if (page)
            page->resize(w, h);
        // Keeps the present y, so a new layout does not lose the scroll position.
        picView->setGeometry(inset, picView->y(), w, h);
    };
    const int full = width() - inset;
    place(m_hideScrollBar ? full : full - barPx);
    // The full width was tried first; a page too high for it is placed again with room for the
    // bar, which may change its height.
    if (m_hideScrollBar && ctl::Height(*picView) + kMargin > H)
        place(full - barPx);
    const int32_t viewH = ctl::Height(*picView);
    const int32_t barW = ctl::Width(*vsbViewLinks);
    if (viewH + kMargin > H) {
        ctl::Move(*vsbViewLinks, W - barW, 0, barW, H);
        // The hidden part in pixels: a page with margin of 9000 twips in a host of 6000 leaves
        // 3000 twips to scroll, divided by kTwipsPerPixel.
        const int overflow = int(std::lround(double(viewH + kMargin - H) / ctl::kTwipsPerPixel));
        if (vsbViewLinks->value() > overflow)
            vsbViewLinks->setValue(overflow);
        vsbViewLinks->setMaximum(overflow);
        // Nine tenths of the visible height, so a page step keeps a tenth of the old view in
        // sight: 5400 of 6000 twips.
        vsbViewLinks->setPageStep(int(std::lround(H * 0.9 / ctl::kTwipsPerPixel)));
        picView->move(picView->x(), -vsbViewLinks->value());
        vsbViewLinks->show();
        vsbViewLinks->raise();
        return;
    }
    if (m_hideScrollBar) {
        vsbViewLinks->hide();
    } else {
        ctl::Move(*vsbViewLinks, W - barW, 0, barW, H);
        vsbViewLinks->setMaximum(0);
        vsbViewLinks->setPageStep(int(std::lround(double(H) / ctl::kTwipsPerPixel)));
        vsbViewLinks->show();
        vsbViewLinks->raise();
    }
    // Everything fits, so the page returns to the top. The move below is needed too, as a value
    // already 0 sends no signal.
    vsbViewLinks->setValue(0);
    picView->move(picView->x(), 0);
}

void ctlSettingViews::LoadSettingViews(const std::shared_ptr<clsProject>& project)
{
    if (!project)
        return;
    for (const auto& src : viewSources()) {
        auto* v = m_views[src.idx];
        if (!v)
            continue;
        ignoreErrors([&] {
            // The trip report page gets the whole project before its data. Both calls share one
            // guard, so if this one fails its LoadData is skipped.
            if (src.idx == svTripReport)
                v->setclsProject(project);
            v->LoadData(src.select(*project));
        });
    }
}

// Fills the pages from the given project's objects. A page built on SettingViewOf keeps the object
// it was loaded with, so a later SaveData writes there and not into this project.
void ctlSettingViews::SetDefaults(clsProject& project)
{
    for (int32_t idx : kDefaultsOrder)
        if (auto* v = m_views[idx])
            ignoreErrors([&] { v->SetDefaults(viewSources()[idx - 1].select(project)); });
}

// The opposite way: SettingViewOf pages write their fields into the given project's objects
// instead of the loaded ones.
void ctlSettingViews::GetCurrentSettings(clsProject& project)
{
    for (int32_t idx : kDefaultsOrder)
        if (auto* v = m_views[idx])
            ignoreErrors([&] { v->GetCurrentSettings(viewSources()[idx - 1].select(project)); });
}

// Unguarded, unlike loading: a page that throws ends the loop, and the error reaches the caller
// with the later pages unsaved.
void ctlSettingViews::SaveSettingViews()
{
    for (int32_t i = 1; i <= 10; ++i)
        if (m_views[i])
            m_views[i]->SaveData();
}

bool ctlSettingViews::ReadyToGenerate(int32_t& ViewIndex)
{
    auto* v = GetView(ViewIndex);
    // A wrong index throws here instead of being passed over, since neither answer would be true
    // of a page that does not exist.
    if (!v)
        throw std::out_of_range("no settings view of that index");
    return v->ReadyToGenerate();
}

// Stops at the first page that is not valid; the pages after it are not asked.
bool ctlSettingViews::SettingViewsAreValid()
{
    for (int32_t i = 1; i <= 10; ++i)
        if (m_views[i] && !m_views[i]->IsValid())
            return false;
    return true;
}

void ctlSettingViews::GotoCtl(int32_t eViewType, QWidget* ctlTarget)
{
    if (eViewType < 0 || !ctlTarget)
        return;
    // A highlight still showing ends first, so its field gets its colour back.
    EndHighlight();
    // The event processing and the signals below can run code that deletes the field, so it is
    // tested again before it is used.
    QPointer<QWidget> target(ctlTarget);
    m_gotoControl = ctlTarget;
    if (isColouredKind(ctlTarget)) {
        // There is room for one saved palette only. If the last highlight had not ended, going to
        // the same field twice would save the highlight colour as its own.
        m_savedPalette = ctlTarget->palette();
        QPalette p = m_savedPalette;
        p.setColor(QPalette::Base, ctl::ToQColor(kGotoColor));
        ctlTarget->setPalette(p);
        // A BuddyBox also has a back colour of its own, saved and set beside the palette.
        if (auto* b = qobject_cast<BuddyBox*>(ctlTarget)) {
            m_savedBuddyColor = b->BackColor();
            b->SetBackColor(kGotoColor);
        }
        tmrBackColor->start(kHighlightMs);
    }
    ignoreErrors([] { Ui().DoEvents(); });
    emit GotoSettingsTab();
    int32_t idx = eViewType;
    SelectView(idx, true);
    if (!target)
        return;
    vsbViewLinks->setValue(0);
    // Measured within picView, so the scroll position does not affect it.
    const int32_t top = ctl::PixelsToTwips(target->mapTo(picView, QPoint(0, 0)).y());
    const int32_t H = ctl::Height(*this);
    if (top > H) {
        // Puts the field's lower edge kMargin above the host's: with top 9000, H 6000 and a field
        // 300 high, the scroll is 3300 twips plus the margin. For a field wholly inside picView
        // this stays within the bar's maximum.
        const int v = int(std::lround(double(top - H + ctl::Height(*target) + kMargin) / ctl::kTwipsPerPixel));
        if (v <= vsbViewLinks->maximum())
            vsbViewLinks->setValue(v);
    }
    target->setFocus();
    ignoreErrors([] { Ui().DoEvents(); });
}

void ctlSettingViews::EndHighlight()
{
    // GotoCtl also calls this directly, so a timer may still be running.
    tmrBackColor->stop();
    // Null when no field is marked or the marked one has been deleted; there is then nothing to
    // restore.
    if (!m_gotoControl)
        return;
    QWidget* w = m_gotoControl.data();
    if (isColouredKind(w)) {
        w->setPalette(m_savedPalette);
        if (auto* b = qobject_cast<BuddyBox*>(w))
            b->SetBackColor(m_savedBuddyColor);
    }
    m_gotoControl.clear();
}
