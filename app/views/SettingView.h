#pragma once
// SettingView: what every settings page of the build dialog offers, so the view
// host can load, save, check and reset all ten without knowing their kinds.
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>

class QWidget;
class clsCatalog;
class clsConnection;
class clsGallery;
class clsHomePage;
class clsImageSize;
class clsProject;
class clsSlideShow;
class clsTripReport;

// View indexes: 1 to 3 the small, medium and large image size, 4 the slide show,
// 5 the trip report, 6 to 8 the high-, medium- and low-resolution gallery, 9 the
// project index, 10 the home page.
enum eSettingViews : int32_t {
    svSmallSize = 1,
    svMediumSize = 2,
    svLargeSize = 3,
    svSlideShow = 4,
    svTripReport = 5,
    svHighResGallery = 6,
    svMediumResGallery = 7,
    svLowResGallery = 8,
    svProjectIndex = 9,
    svHomePage = 10,
};

// The model object a view edits, by its kind (the project's own object, shared).
using ViewModel = std::variant<std::monostate, std::shared_ptr<clsImageSize>, std::shared_ptr<clsSlideShow>,
                               std::shared_ptr<clsTripReport>, std::shared_ptr<clsGallery>, std::shared_ptr<clsCatalog>,
                               std::shared_ptr<clsHomePage>>;

class SettingView {
public:
    virtual ~SettingView() = default;
    virtual bool DirectSaveMode() const = 0;
    virtual void setDirectSaveMode(bool bDirect) = 0;
    virtual void setConnection(std::shared_ptr<clsConnection> hub) = 0;
    virtual int32_t ViewType() const = 0;
    virtual void setViewType(int32_t eViewType) = 0;
    virtual bool ReadyToGenerate() = 0;
    virtual bool IsValid() = 0;
    virtual void SaveData() = 0;
    virtual void GetCurrentSettings(const ViewModel& model) = 0;
    virtual void SetDefaults(const ViewModel& model) = 0;
    virtual void LoadData(const ViewModel& model) = 0;
    virtual void SetIsDirty() = 0;
    virtual void UpdateView() = 0;

    // The page's widget, for placement in the host.
    virtual QWidget* Widget() = 0;
    // The build dialog's parent for colour and file pickers (views 1 to 3, 6 to 8 and 10).
    virtual void setCommonDialog(QWidget* /*dialog*/) {}
    // The whole project, handed to the trip report before it loads.
    virtual void setclsProject(std::shared_ptr<clsProject> /*project*/) {}
};
