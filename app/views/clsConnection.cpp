/*
 * Keeps a list of raw listener pointers and calls them in the order they subscribed. Subscribe
 * returns a token with a weak reference to the hub; resetting or destroying it takes the listener
 * off the list, so the token must go before its listener does. Events run synchronously through
 * Raise, except TransitionsDlgClosed, which has its own loop. A go-to request is state on the hub:
 * callers set GotoViewIdx and GotoControl, then call GotoCtl, which consumes both.
 */
#include "app/views/clsConnection.h"

#include <algorithm>
#include <exception>

clsConnection::Subscription::Subscription(std::weak_ptr<clsConnection> hub, abiConnectionListener* listener)
    : m_hub(std::move(hub)), m_listener(listener)
{}

clsConnection::Subscription::~Subscription()
{
    reset();
}

clsConnection::Subscription::Subscription(Subscription&& o) noexcept
    : m_hub(std::move(o.m_hub)), m_listener(o.m_listener)
{
    o.m_listener = nullptr;
}

clsConnection::Subscription& clsConnection::Subscription::operator=(Subscription&& o) noexcept
{
    if (this != &o) {
        // Ends the subscription this token already holds; overwriting the members alone would
        // leave that listener on the hub's list.
        reset();
        m_hub = std::move(o.m_hub);
        m_listener = o.m_listener;
        o.m_listener = nullptr;
    }
    return *this;
}

void clsConnection::Subscription::reset()
{
    // The hub may be gone already; lock() then gives null and there is no list to leave.
    if (auto hub = m_hub.lock(); hub && m_listener)
        hub->Unsubscribe(m_listener);
    m_hub.reset();
    m_listener = nullptr;
}

std::shared_ptr<clsConnection> clsConnection::Create()
{
    // The constructor is private, so make_shared cannot reach it. Shared ownership is required
    // because Subscribe uses weak_from_this.
    return std::shared_ptr<clsConnection>(new clsConnection);
}

clsConnection::Subscription clsConnection::Subscribe(abiConnectionListener* listener)
{
    if (!listener)
        return {};
    // Duplicates are kept: a listener subscribed twice is called twice per event, and each token
    // removes one entry.
    m_listeners.push_back(listener);
    return Subscription(weak_from_this(), listener);
}

void clsConnection::Unsubscribe(abiConnectionListener* listener)
{
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it != m_listeners.end())
        m_listeners.erase(it);
}

// Delivers to a copy of the list, so a listener may subscribe or leave meanwhile;
// one that left during the delivery is not called any more.
template <class F>
void clsConnection::Raise(F f)
{
    const auto listeners = m_listeners;
    for (auto* l : listeners) {
        if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
            f(*l);
    }
}

void clsConnection::TransitionsDlgClosed()
{
    // Not done through Raise, where an exception from one listener would keep the later ones from
    // being called; here the try sits inside the loop.
    const auto listeners = m_listeners;
    for (auto* l : listeners) {
        try {
            if (std::find(m_listeners.begin(), m_listeners.end(), l) != m_listeners.end())
                l->TransitionsDlgClosed();
        } catch (const std::exception&) {
            // A listener's failure here is of no concern to the slide-show page.
        }
    }
}

void clsConnection::ShowDefaultsMenu(int32_t X, int32_t Y, int32_t& SelectedMenu)
{
    Raise([&](abiConnectionListener& l) { l.ShowDefaultsMenu(X, Y, SelectedMenu); });
}

void clsConnection::DirtyHomePage()
{
    Raise([](abiConnectionListener& l) { l.DirtyHomePage(); });
}

void clsConnection::RestoreGotoCtlColor()
{
    Raise([](abiConnectionListener& l) { l.RestoreGotoCtlColor(); });
}

void clsConnection::GotoCtl()
{
    if (GotoCtlIsReady()) {
        const int32_t idx = GotoViewIdx;
        QWidget* target = GotoControl.data();
        // Cleared before the event goes out, so a new target set by a listener during the delivery
        // is not wiped afterwards.
        ClearGotoCtl();
        Raise([&](abiConnectionListener& l) { l.GotoCtl(idx, target); });
        return;
    }
    ClearGotoCtl();
}

bool clsConnection::GotoCtlIsReady() const
{
    // The index starts at 0, which passes the first test, so it is the null QPointer that keeps a
    // new hub from being ready. The pointer also turns null when the widget is destroyed.
    return GotoViewIdx >= 0 && !GotoControl.isNull();
}

void clsConnection::ClearGotoCtl()
{
    GotoViewIdx = -99;
    GotoControl.clear();
}

void clsConnection::ViewEnabled(int32_t eViewType, bool bEnabled)
{
    Raise([&](abiConnectionListener& l) { l.ViewEnabled(eViewType, bEnabled); });
}

bool clsConnection::GetPreviewSize(int32_t& lWidth, int32_t& lHeight)
{
    bool bSuccess = false;
    Raise([&](abiConnectionListener& l) { l.PreviewSize(lWidth, lHeight, bSuccess); });
    return bSuccess;
}

bool clsConnection::SpellCheck(QString& sText)
{
    // With no listener to object, bCancel stays false and the result is true.
    bool bCancel = false;
    Raise([&](abiConnectionListener& l) { l.SpellCheck(sText, bCancel); });
    return !bCancel;
}

void clsConnection::ViewChanged(int32_t ViewIndex)
{
    Raise([&](abiConnectionListener& l) { l.ViewChanged(ViewIndex); });
}

void clsConnection::DataChanged()
{
    Raise([](abiConnectionListener& l) { l.DataChanged(); });
}

void clsConnection::Generate()
{
    Raise([](abiConnectionListener& l) { l.Generate(); });
}
