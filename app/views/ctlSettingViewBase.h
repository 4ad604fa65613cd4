#pragma once
// What every settings page shares: the loading guard, the changed routine, the
// title with its changed mark, the defaults menu, the go-to of a failed field, and
// the set-up of its kinds of field (yes/no boxes, number boxes, colour boxes).
// SettingViewOf<Model> adds the typed model object of one kind of page.
#include "app/views/SettingView.h"
#include "app/views/clsConnection.h"
#include "model/clsStartUp.h"

#include <QPointer>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>
#include <variant>

class BuddyBox;
class QAbstractButton;
class QAbstractScrollArea;
class QCheckBox;
class QComboBox;
class QLabel;
class QGridLayout;
class QKeyEvent;
class QLineEdit;
class clsSelImageSize;
class ToggleButton;

class ctlSettingViewBase : public QWidget, public SettingView {
    Q_OBJECT
public:
    explicit ctlSettingViewBase(QWidget* parent);

    bool DirectSaveMode() const override { return m_directSave; }
    void setDirectSaveMode(bool bDirect) override { m_directSave = bDirect; }
    void setConnection(std::shared_ptr<clsConnection> hub) override;
    int32_t ViewType() const override { return m_viewType; }
    void setViewType(int32_t eViewType) override;
    void SetIsDirty() override;
    void UpdateView() override;
    QWidget* Widget() override { return this; }
    void setCommonDialog(QWidget* dialog) override { m_commonDialog = dialog; }

    // The title as the page shows it, with "*" when changed.
    virtual QString TitleText() const = 0;
    // The title of the view's message boxes ("Output Images", "Slide Show", ...).
    virtual QString ViewCaption() const = 0;
    bool IsDirtyFlag() const { return m_isDirty; }
    bool Loading() const { return m_loading; }
    clsConnection* Connection() const { return m_hub.get(); }
    // The focus sink: moving the focus here makes the field being edited check itself.
    QWidget* picFocus() const { return m_picFocus; }

    // The field texts as the yes/no boxes show them.
    static bool YesNoValue(const BuddyBox* box);
    static void SetYesNoValue(BuddyBox* box, bool bYes);
    static void SetColorValue(BuddyBox* box, int32_t lColor);

protected:
    // A numeric text box's name, range and unit, as its range message gives them.
    struct NumberField {
        const char* name;
        float min, max;
        const char* unit;
    };
    // Checks one numeric box against its range ("##,##0"), with the message under the
    // view's caption; hub, when given, moves to the box first.
    static bool ValidateNumberBox(QLineEdit* box, const NumberField& f, const QString& sCaption, clsConnection* hub);
    // Checks boxes[first..last] (or only boxes[index] unless bAll); with bAll each box
    // becomes the goto target before its check.
    bool ValidateNumberBoxes(const NumberField* fields, QLineEdit* const* boxes, int first, int last, int index,
                             bool bAll, const QString& sCaption);

    // Sets the loading flag for a scope, and clears it again on every way out.
    class LoadingScope {
    public:
        explicit LoadingScope(ctlSettingViewBase& v) : m_v(v), m_was(v.m_loading) { v.m_loading = true; }
        ~LoadingScope() { m_v.m_loading = m_was; }

    private:
        ctlSettingViewBase& m_v;
        bool m_was;
    };

    // The changed routine: enabling rules, the changed flag, direct save, the hub's
    // ViewChanged, the title.
    void Changed();
    virtual void UpdateControlStates() {}
    // What UpdateView refreshes before the title (such as computed list texts).
    virtual void RefreshView() {}
    // Where the title goes (a label, or the on/off check box of the page).
    void setTitleSetter(std::function<void(const QString&)> f) { m_setTitle = std::move(f); }
    void setDirtyFlag(bool b) { m_isDirty = b; }

    // The defaults button: pops the dialog's defaults menu through the hub and acts
    // on the choice. sCaption titles the questions; sName is quoted in them.
    void RunDefaultsMenu(ToggleButton* btn, const QString& sCaption, const QString& sName);
    virtual void SaveAsUserDefaults() = 0;
    virtual void ResetToDefaults(bool bUser) = 0;
    virtual bool HasModel() const = 0;

    // Go-to of a failed field: clear the target, name the view, name the field.
    void GotoClear();
    void GotoTarget(QWidget* ctl);
    void GotoNow();
    void GotoRestore();

    // The kinds of field.
    void SetupYesNoBox(BuddyBox* box);
    void SetupNumberBuddy(BuddyBox* box, int16_t iMin, int16_t iMax);
    void SetupColorBox(BuddyBox* box, QWidget* editButton);
    // A number box: digits and Backspace only, at most iMaxLen characters, a change
    // that leaves text marks the page changed, and leaving it runs check(box).
    void SetupNumberBox(QLineEdit* box, int iMaxLen, std::function<bool(QLineEdit*)> check);
    // Switches every field of the page on or off (the boxes through EnableControl);
    // the on/off switch and the defaults button stay usable. On, the enabling rules run.
    void EnableWholePage(bool on, QWidget* onOffSwitch, QWidget* defaultsButton);
    // The page's output was switched on or off by the user: the link list and the
    // home page hear of it.
    void ReportOutputSwitch(bool on);
    // An image-size choice (size, scale box, its two ticks) into its fields and back.
    struct SelImageSizeFields {
        QWidget* size;
        QLineEdit* width;
        QLineEdit* height;
        QAbstractButton* widthOn;
        QAbstractButton* heightOn;
    };
    static void LoadSelImageSize(const clsSelImageSize* sel, const SelImageSizeFields& f);
    static void SaveSelImageSize(clsSelImageSize* sel, const SelImageSizeFields& f);
    // A check box of the page whose click runs the changed routine; the page's on/off
    // switch first switches the page (SetViewEnabled) and tells the hub.
    QCheckBox* NewCheckBox(const QString& sCaption, const QString& sName, bool bOutputSwitch = false);
    // A drop-down list field and its label; choosing an item runs the changed routine.
    QComboBox* NewListField(const QString& sName, const QString& sLabel, QLabel*& label);
    // Switches the whole page on or off (pages whose output can be switched off).
    virtual void SetViewEnabled(bool /*on*/) {}
    // The page's grid, its "Defaults" button, and a bold title widget.
    QGridLayout* NewPageGrid();
    ToggleButton* NewDefaultsButton();
    static void MakeBold(QWidget* w);
    // Adds one row of up to three widgets to the page's grid.
    static void AddGridRow(QGridLayout* grid, int& row, QWidget* a, QWidget* b = nullptr, QWidget* c = nullptr);
    // A list or text box of the page shows this many lines at the page's font, never less
    // than its design height in pixels.
    void FitLines(QAbstractScrollArea* box, int lines, int designHeight);
    // A click on the widget (a label, the title) moves the focus to the focus sink.
    void FocusSinkOnClick(QWidget* w);
    // Asks for the main window's preview size and writes it into the two boxes.
    void CopyPreviewSize(QLineEdit* width, QLineEdit* height, const QString& sCaption);

    // Runs one statement of a fill or write; a failing one is passed over.
    template <class F>
    static void Step(F f)
    {
        try {
            f();
        } catch (const std::exception&) {}
    }

    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Steps a number box for Up, Down, Page Up and Page Down; true when the key was one of them.
    static bool StepNumberBox(QLineEdit* box, const QKeyEvent* k);
    void showDefaultsError(const std::exception& e);

    QPointer<QWidget> m_commonDialog;

private:
    std::shared_ptr<clsConnection> m_hub;
    int32_t m_viewType = 0;
    bool m_directSave = false;
    bool m_isDirty = false;
    bool m_loading = false;
    bool m_inFieldCheck = false;
    QWidget* m_picFocus = nullptr;
    std::function<void(const QString&)> m_setTitle;
    std::vector<std::pair<QLineEdit*, std::function<bool(QLineEdit*)>>> m_checks;
    std::vector<QObject*> m_sinkClicks;
    // Tab goes through the page's fields as they are shown: row by row, left to right.
    void OrderTabsAsShown();
    bool m_tabsOrdered = false;
    // The page's own boxes and buttons, sized from the font: each box with the widest text it shows.
    void FitFields();
    std::vector<std::pair<BuddyBox*, QString>> m_fitBoxes;
    std::vector<ToggleButton*> m_fitButtons;
    struct FitLinesBox {
        QAbstractScrollArea* box;
        int lines, designHeight;
    };
    std::vector<FitLinesBox> m_fitLines;
};

// The typed half: the model object of the page's kind.
template <class Model>
class SettingViewOf : public ctlSettingViewBase {
public:
    using ctlSettingViewBase::ctlSettingViewBase;

    std::shared_ptr<Model> ModelObject() const { return m_model; }

    void SaveData() override
    {
        if (Loading() || !m_model)
            return;
        SaveTo(*m_model);
    }
    void GetCurrentSettings(const ViewModel& model) override
    {
        if (auto* p = std::get_if<std::shared_ptr<Model>>(&model); p && *p)
            Step([&] { SaveTo(**p); });
    }
    void SetDefaults(const ViewModel& model) override
    {
        if (auto* p = std::get_if<std::shared_ptr<Model>>(&model); p && *p) {
            Fill(**p);
            Changed();
        }
    }
    void LoadData(const ViewModel& model) override
    {
        if (auto* p = std::get_if<std::shared_ptr<Model>>(&model); p && *p) {
            m_model = *p;
            Fill(**p);
        }
    }

protected:
    // Fills the fields (the loading flag is set) and sets the changed flag from the object.
    virtual void LoadFrom(Model& m) = 0;
    // Writes the fields into the object.
    virtual void SaveTo(Model& m) = 0;
    // A fresh object of the page's kind, as the defaults in force give it.
    virtual std::shared_ptr<Model> FreshModel() = 0;
    // Stores the object as the user defaults.
    virtual void StoreUserDefaults(Model& m) { m.SaveAsDefaults(); }

    bool HasModel() const override { return bool(m_model); }

    void Fill(Model& m)
    {
        if (Loading())
            return;
        LoadingScope guard(*this);
        Step([&] { LoadFrom(m); });
        Step([&] { UpdateView(); });
    }
    void SaveAsUserDefaults() override
    {
        auto fresh = FreshModel();
        if (!fresh)
            return;
        SaveTo(*fresh);
        StoreUserDefaults(*fresh);
    }
    void ResetToDefaults(bool bUser) override
    {
        std::shared_ptr<Model> fresh;
        {
            ScopedOriginalDefaults original(!bUser);
            fresh = FreshModel();
        }
        if (fresh)
            SetDefaults(ViewModel(fresh));
    }

    std::shared_ptr<Model> m_model;
};
