#pragma once
// frmTransitions: the modal dialog in which the user chooses and orders the slide
// show's transitions from the catalogue, keeps them as defaults and previews them
// in the web browser.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class ToggleButton;
class clsTransition;
class clsTransitions;

class frmTransitions : public QDialog {
    Q_OBJECT
public:
    static constexpr int32_t kHelpTopic = 2022;
    static constexpr int32_t kErrIniMissing = 7001;

    explicit frmTransitions(QWidget* parent = nullptr);
    ~frmTransitions() override;

    void setclsTransitions(std::shared_ptr<clsTransitions> list) { m_edited = std::move(list); }
    // Loads and shows the dialog; bResult is True when it was closed through "Ok".
    void ShowForm(bool& bResult);
    bool ProjectIsDirty() const { return m_projectIsDirty; }
    bool IsChanged() const { return m_changed; }

    // The defaults menu's choice at a point (0 save, 2 reset to user, 3 reset to
    // original, -1 none); the dialog pops a menu unless a chooser is installed.
    void setDefaultsMenuChooser(std::function<int(const QPoint&)> chooser) { m_chooser = std::move(chooser); }

    QLabel* lblAll = nullptr;
    QListWidget* lstAll = nullptr;
    QPushButton* cmdRightOne = nullptr;
    QPushButton* cmdRightAll = nullptr;
    QPushButton* cmdLeftOne = nullptr;
    QPushButton* cmdLeftAll = nullptr;
    QPushButton* cmdUp = nullptr;
    QPushButton* cmdDown = nullptr;
    QLabel* lblSelected = nullptr;
    QListWidget* lstSelected = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdPreview = nullptr;
    ToggleButton* tglDefaultOpts = nullptr;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool LoadForm();
    void FillLists(const clsTransitions& list);
    void FitLists();
    void EnableButtons();
    void SetChanged(bool b);
    void MoveRight();
    void MoveLeft();
    void MoveAllRight();
    void MoveAllLeft();
    void MoveUpDown(int delta);
    bool ApplyChanges();
    std::shared_ptr<clsTransitions> SelectedList() const;
    std::shared_ptr<clsTransition> CatalogEntry(const QString& sName) const;
    void AddSorted(const QString& sName);
    void DefaultsMenu();
    void Preview();
    bool QueryUnload();

    std::shared_ptr<clsTransitions> m_edited;
    std::shared_ptr<clsTransitions> m_catalog;
    std::function<int(const QPoint&)> m_chooser;
    QString m_iniPath;
    bool m_projectIsDirty = false;
    bool m_changed = false;
    bool m_cancelled = true;
    bool m_loadFailed = false;
    int32_t m_loadErrNumber = 0;
    QString m_loadErrDesc;
};
