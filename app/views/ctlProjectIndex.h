#pragma once
// ctlProjectIndex: the settings page of the project index (view 9): captions, file
// names and dates, sorting, the index and picture page layout, and the editor of
// the three column layouts (which columns, in which order, which are shown).
#include "app/views/ctlSettingViewBase.h"
#include "model/clsCatalog.h"

#include <array>
#include <vector>

class BuddyBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QToolButton;
class ToggleButton;
class clsColumns;

class ctlProjectIndex : public SettingViewOf<clsCatalog> {
    Q_OBJECT
public:
    explicit ctlProjectIndex(QWidget* parent = nullptr);

    QString TitleText() const override { return QStringLiteral("Project Index Enabled:"); }
    QString ViewCaption() const override;
    bool ReadyToGenerate() override { return true; }
    bool IsValid() override;

    // The row text of a column type, empty for a type the editor does not know.
    static QString ColumnTypeText(int32_t lType);
    // Which fields the ticked columns of the shown layout call for.
    struct ColumnDependents {
        bool title = false;       // "Title && Desc Layout:"
        bool titleFields = false; // bold, underline, colon, title length
        bool descFields = false;  // description length
        bool fileName = false;
        bool date = false;      // and "Hide File Time:"
        bool thumbnail = false; // thumbnail width, picture page style
        bool fileAndDate() const { return fileName || date; }
        bool any() const { return title || fileName || date || thumbnail; }
    };
    // Rows in list order as (column type, ticked); lTitleDescOpts is the layout chosen.
    static ColumnDependents ColumnDependentsOf(const std::vector<std::pair<int32_t, bool>>& rows,
                                               int32_t lTitleDescOpts);
    // The list of the ticked format.
    QListWidget* GetShownColumnList() const;
    // Moves the selected row of the shown list up (-1) or down (1).
    void MoveRow(int delta);

    ToggleButton* ToggleButton1 = nullptr;
    std::array<QCheckBox*, 7> Check1{};
    std::array<BuddyBox*, 7> YNBuddy1{};
    std::array<QLabel*, 7> YNBuddyLabel{};
    std::array<QLineEdit*, 8> Text1{};
    std::array<QLabel*, 8> TextBoxLabel{};
    std::array<QComboBox*, 6> Combo1{};
    std::array<QLabel*, 6> ComboBoxLabel{};
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 3> optColumnOpts{};
    std::array<QListWidget*, 3> ListView{};
    QToolButton* cmdUp = nullptr;
    QToolButton* cmdDown = nullptr;
    QToolButton* Command1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblFileNameAndDate = nullptr;
    QLabel* lblPageLayout = nullptr;
    QLabel* lblPicturePage = nullptr;

protected:
    void LoadFrom(clsCatalog& m) override;
    void SaveTo(clsCatalog& m) override;
    std::shared_ptr<clsCatalog> FreshModel() override { return std::make_shared<clsCatalog>(); }
    void UpdateControlStates() override;

    void SetViewEnabled(bool on) override;

private:
    void FillColumnList(QListWidget* list, const clsColumns& columns);
    static void WriteColumns(const QListWidget* list, clsColumns& columns);
    bool ValidateFields(int index, bool bAll);
    bool ValidateColumnLayout();
    int SelectedFormat() const;
};
