#pragma once
// ctlGenerate: the "Build" page of the build dialog. "Build Project" asks the dialog
// (through the hub) to apply everything and build; one check box per output marks
// what the next build makes, with "*" behind outputs changed since their last build;
// below them the commands that open the built output and start the disc writer.
#include "app/views/clsConnection.h"

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QToolButton;
class clsProject;

class ctlGenerate : public QWidget, private abiConnectionListener {
    Q_OBJECT
public:
    explicit ctlGenerate(QWidget* parent = nullptr);
    ~ctlGenerate() override;

    // The block of output buttons, in twips of the page (to the bottom of the shown one of
    // "Burn Output Disc" and "Other Project Output", which take the same place).
    int32_t ButtonBoxTop() const;
    int32_t ButtonBoxLeft() const;
    int32_t ButtonBoxWidth() const;
    int32_t ButtonBoxHeight() const;

    bool DirectSaveMode() const { return m_directSave; }
    void setDirectSaveMode(bool b) { m_directSave = b; }
    void setConnection(std::shared_ptr<clsConnection> hub);
    int32_t ViewType() const { return m_viewType; }
    void setViewType(int32_t l) { m_viewType = l; }
    bool ReadyToGenerate() const { return true; }
    bool IsValid() const { return true; }
    void SaveData();
    void SetDefaults(std::shared_ptr<clsProject>& project);
    void LoadData(std::shared_ptr<clsProject>& project);
    void UpdateView();
    bool OmbrellButtonIsVisible() const;
    void setOmbrellButtonIsVisible(bool b);
    void setProjectFullPath(const QString& s) { m_projectFullPath = s; }
    QString ProjectFullPath() const { return m_projectFullPath; }

    // The mark and the caption of a check box as shown (1 to 11).
    bool CheckValue(int iCheck) const;
    QString CheckCaption(int iCheck) const;

    // Starts the disc writer with a project path (LaunchOmbrell unless replaced).
    void setOmbrellLauncher(std::function<void(const QString&)> f) { m_launchOmbrell = std::move(f); }
    // Runs right after the output menu is filled and before it shows (tests close it).
    void setMenuShownHook(std::function<void(QMenu*)> f) { m_menuShown = std::move(f); }

    QPushButton* Command1 = nullptr; // "Build Project"
    QGroupBox* fraGenBox = nullptr;
    std::array<QCheckBox*, 12> Check1{}; // 1 to 11
    QPushButton* cmdDisplayHomePage = nullptr;
    QPushButton* cmdOpenWebRootFolder = nullptr;
    QToolButton* optDropMenus = nullptr;
    QPushButton* cmdOpenOmbrell = nullptr;
    QPushButton* cmdDisplayOtherFormats = nullptr;
    QWidget* picFocus = nullptr;
    QMenu* mnuHiddenDisplay = nullptr;
    QAction* mnuHiddenDisplaySlideShow = nullptr;
    QAction* mnuHiddenDisplayTripReport = nullptr;
    QAction* mnuHiddenDisplayHRGallery = nullptr;
    QAction* mnuHiddenDisplayMRGallery = nullptr;
    QAction* mnuHiddenDisplayLRGallery = nullptr;
    QAction* mnuHiddenDisplayProjectIndex = nullptr;
    std::array<QAction*, 4> mnuOpenImagesFolderItem{};

private:
    void ViewEnabled(int32_t eViewType, bool bEnabled) override;
    void ViewChanged(int32_t ViewIndex) override;
    void LoadFromProject(clsProject& project);
    void SelectionChanged();
    void UpdateOutputButtons();
    void Build();
    void ShowOutputMenu(QWidget* ctl);
    void UpdateMenuItems();
    void OpenOmbrell();
    void Focus();

    std::shared_ptr<clsConnection> m_hub;
    clsConnection::Subscription m_subscription;
    std::shared_ptr<clsProject> m_project;
    QString m_projectFullPath;
    std::array<bool, 12> m_changed{};
    std::array<bool, 12> m_enabled{};
    bool m_busy = false;
    bool m_building = false;
    bool m_directSave = false;
    int32_t m_viewType = 0;
    std::function<void(const QString&)> m_launchOmbrell;
    std::function<void(QMenu*)> m_menuShown;
};
