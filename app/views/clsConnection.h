#pragma once
// clsConnection: the hub that joins the build dialog, its two build pages, the view
// host and the settings views. Each method raises its event at once to every
// listener; answers come back as out-parameters or return values. A listener is
// subscribed through a token: when the token goes, so does the subscription.
#include "app/shellforms/modViewFields.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

// What a holder of the hub can listen to; every event does nothing unless overridden.
class abiConnectionListener {
public:
    virtual ~abiConnectionListener() = default;
    virtual void GotoCtl(int32_t /*eViewType*/, QWidget* /*ctlTarget*/) {}
    virtual void RestoreGotoCtlColor() {}
    virtual void ViewEnabled(int32_t /*eViewType*/, bool /*bEnabled*/) {}
    virtual void PreviewSize(int32_t& /*lWidth*/, int32_t& /*lHeight*/, bool& /*bSuccess*/) {}
    virtual void SpellCheck(QString& /*sTargetText*/, bool& /*bCancel*/) {}
    virtual void ViewChanged(int32_t /*ViewIndex*/) {}
    virtual void DataChanged() {}
    virtual void DirtyHomePage() {}
    virtual void Generate() {}
    virtual void ShowDefaultsMenu(int32_t /*X*/, int32_t /*Y*/, int32_t& /*SelectedMenu*/) {}
    virtual void TransitionsDlgClosed() {}
};

class clsConnection : public abiGotoCtlHub, public std::enable_shared_from_this<clsConnection> {
public:
    // A subscription; it ends when the token is destroyed or reset.
    class Subscription {
    public:
        Subscription() = default;
        Subscription(std::weak_ptr<clsConnection> hub, abiConnectionListener* listener);
        ~Subscription();
        Subscription(Subscription&& o) noexcept;
        Subscription& operator=(Subscription&& o) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        void reset();

    private:
        std::weak_ptr<clsConnection> m_hub;
        abiConnectionListener* m_listener = nullptr;
    };

    static std::shared_ptr<clsConnection> Create();
    [[nodiscard]] Subscription Subscribe(abiConnectionListener* listener);

    // The pending go-to target.
    int32_t GotoViewIdx = 0;
    QPointer<QWidget> GotoControl;

    void TransitionsDlgClosed();
    void ShowDefaultsMenu(int32_t X, int32_t Y, int32_t& SelectedMenu);
    void DirtyHomePage();
    void RestoreGotoCtlColor();
    void GotoCtl() override;
    bool GotoCtlIsReady() const override;
    void ClearGotoCtl();
    void ViewEnabled(int32_t eViewType, bool bEnabled);
    bool GetPreviewSize(int32_t& lWidth, int32_t& lHeight);
    bool SpellCheck(QString& sText);
    void ViewChanged(int32_t ViewIndex);
    void DataChanged();
    void Generate();

    int ListenerCount() const { return int(m_listeners.size()); }

private:
    clsConnection() = default;
    void Unsubscribe(abiConnectionListener* listener);
    template <class F>
    void Raise(F f);

    std::vector<abiConnectionListener*> m_listeners;
};
