#pragma once
// ctlSettingViews: the view host of the build dialog's settings page. It stacks the
// ten settings pages in one scrolled area, shows one at a time, passes load, save,
// check and defaults requests to all ten, and shows a field that failed a check:
// selected, scrolled into sight, coloured for five seconds and focused.
#include "app/views/SettingView.h"
#include "app/views/clsConnection.h"

#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <array>
#include <memory>

class QScrollBar;
class QTimer;
class clsProject;

class ctlSettingViews : public QWidget, private abiConnectionListener {
    Q_OBJECT
public:
    static constexpr int32_t kLeftInset = 145;
    static constexpr int32_t kMargin = 100;
    static constexpr int kHighlightMs = 5000;
    static constexpr uint32_t kGotoColor = 0xC0C0FF;

    explicit ctlSettingViews(QWidget* parent = nullptr);
    ~ctlSettingViews() override;

    void UpdateCurrentView();
    int32_t GetCurrentViewIdx() const { return m_current; }
    bool DirectSaveMode() const { return m_directSave; }
    void setDirectSaveMode(bool b);
    void setConnection(std::shared_ptr<clsConnection> hub);
    std::shared_ptr<clsConnection> Connection() const { return m_hub; }
    void setHideScrollBar(bool b) { m_hideScrollBar = b; }
    bool HideScrollBar() const { return m_hideScrollBar; }
    void setCommonDialog(QWidget* dialog);
    void SelectView(int32_t& ViewIndex, bool bSynchViewLinks = false);
    void LoadSettingViews(const std::shared_ptr<clsProject>& project);
    void SetDefaults(clsProject& project);
    void GetCurrentSettings(clsProject& project);
    void SaveSettingViews();
    bool ReadyToGenerate(int32_t& ViewIndex);
    bool SettingViewsAreValid();

    // The page of a view index (1 to 10), none for any other.
    SettingView* GetView(int32_t idx) const;
    // Puts a page in the place of a view index; the host takes it over (the old page goes).
    void setView(int32_t idx, SettingView* view);

    // The go-to highlight's end (the timer's tick, and RestoreGotoCtlColor).
    void EndHighlight();
    QWidget* HighlightedControl() const { return m_gotoControl.data(); }

    QWidget* picView = nullptr;
    QScrollBar* vsbViewLinks = nullptr;
    QTimer* tmrBackColor = nullptr;

signals:
    void ViewSelectedBySettingViews(int32_t& ViewIndex);
    void GotoSettingsTab();

public:
    // As wide as the shown page's fields need; the page scrolls in a lower host.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void GotoCtl(int32_t eViewType, QWidget* ctlTarget) override;
    void RestoreGotoCtlColor() override { EndHighlight(); }
    void Layout();
    // The width a page takes of the width at hand, and the height it needs at a width.
    static int PageWidth(QWidget* page, int available);
    static int PageHeight(QWidget* page, int width);
    void placeView(int32_t idx, SettingView* view);

    std::shared_ptr<clsConnection> m_hub;
    clsConnection::Subscription m_subscription;
    std::array<SettingView*, 11> m_views{};
    int32_t m_current = -1;
    bool m_busy = false;
    bool m_directSave = false;
    bool m_hideScrollBar = false;
    QPointer<QWidget> m_commonDialog;
    QPointer<QWidget> m_gotoControl;
    QPalette m_savedPalette;
    uint32_t m_savedBuddyColor = 0;
};
