/*
 * Supplies what the settings pages share: building fields, sizing them to the font, ordering Tab,
 * checking numbers and reporting edits. User edits in the fields set up here run into Changed,
 * which refreshes the enabling, marks the page, saves if asked to and informs the hub; m_loading
 * silences that path while code fills the controls. The setup helpers also record their controls
 * in lists that FitFields and eventFilter work through later. The hub is optional, so calls to it
 * are guarded. Number checks share two counters across all pages, so that overlapping checks do
 * not stack messages.
 */
#include "app/views/ctlSettingViewBase.h"

#include "app/controls/BuddyBox.h"
#include "app/project/modColorCode.h"
#include "app/shellforms/modControlHelpers.h"
#include "app/shellforms/modViewFields.h"
#include "controls/misc/ToggleButton.h"
#include "model/clsSelImageSize.h"
#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "platform/widgets/ControlSupport.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// The number-box checks of every page: how many ran, and whether one is running
// (its message may be up, with its own event loop).
int g_numberChecks = 0;
bool g_numberMessageUp = false;
} // namespace

ctlSettingViewBase::ctlSettingViewBase(QWidget* parent) : QWidget(parent)
{
    m_picFocus = new QWidget(this);
    m_picFocus->setObjectName(QStringLiteral("picFocus"));
    // Takes the focus from the page's code and clicks, never by Tab: the keyboard never lands on nothing.
    m_picFocus->setFocusPolicy(Qt::ClickFocus);
    // A single pixel outside any layout is enough, but the widget must stay visible, since a
    // hidden one cannot hold the focus.
    m_picFocus->setGeometry(0, 0, 1, 1);
}

void ctlSettingViewBase::setConnection(std::shared_ptr<clsConnection> hub)
{
    m_hub = std::move(hub);
}

void ctlSettingViewBase::setViewType(int32_t eViewType)
{
    m_viewType = eViewType;
    if (m_setTitle)
        Step([&] { m_setTitle(TitleText()); });
}

// Sets the mark itself because Changed does nothing while the page is loading; otherwise the edit
// takes the full path through Changed.
void ctlSettingViewBase::SetIsDirty()
{
    m_isDirty = true;
    Changed();
}

void ctlSettingViewBase::UpdateView()
{
    Step([&] { RefreshView(); });
    if (m_setTitle)
        Step([&] { m_setTitle(TitleText() + (m_isDirty ? QStringLiteral("*") : QString())); });
}

// The common end of every edit, and the order counts. Enabling is settled first; the mark is set
// before SaveData, because a page's SaveTo may store it with the data as ctlProjectIndex does; the
// title is redrawn last, when the mark it shows is final. While loading nothing happens, so
// filling a field from the model does not mark the page.
void ctlSettingViewBase::Changed()
{
    if (m_loading)
        return;
    Step([&] { UpdateControlStates(); });
    m_isDirty = true;
    if (m_directSave)
        Step([&] { SaveData(); });
    if (m_hub)
        m_hub->ViewChanged(m_viewType);
    Step([&] { UpdateView(); });
}

// An exception that is no NumberedError is shown with the number 0, as in "text -- (0)".
void ctlSettingViewBase::showDefaultsError(const std::exception& e)
{
    const auto* ne = dynamic_cast<const NumberedError*>(&e);
    const QString desc = ne ? ne->Description() : QString::fromUtf8(e.what());
    Ui().MsgBox(desc + QStringLiteral(" -- (") + QString::number(ne ? ne->Number() : 0) + QStringLiteral(")"),
                vbExclamation, QStringLiteral("Defaults"));
}

// The hub's menu answers through choice: 1 saves the current values as user defaults, 2 resets to
// those and 3 to the original ones, each after a confirmation. Without a button or a hub choice
// stays 0 and nothing happens.
void ctlSettingViewBase::RunDefaultsMenu(ToggleButton* btn, const QString& sCaption, const QString& sName)
{
    try {
        int32_t choice = 0;
        if (btn) {
            // The button's lower right corner, in whole pixels, on the screen.
            const int x = int(std::lround((ctl::Left(*btn) + ctl::Width(*btn)) / double(ctl::kTwipsPerPixel)));
            const int y = int(std::lround((ctl::Top(*btn) + ctl::Height(*btn)) / double(ctl::kTwipsPerPixel)));
            QWidget* container = btn->parentWidget() ? btn->parentWidget() : this;
            const QPoint screen = container->mapToGlobal(QPoint(x, y));
            if (m_hub)
                m_hub->ShowDefaultsMenu(screen.x(), screen.y(), choice);
            // Released as soon as the menu has answered and before the model test, so the button
            // does not stay pressed when the method returns early.
            btn->setValue(false);
        }
        if (!HasModel())
            return;
        switch (choice) {
        case 1:
            if (Ui().MsgBox(QStringLiteral("Are you sure you want to save the current ") + sName +
                                QStringLiteral(" as [User] Defaults?"),
                            vbYesNo + vbExclamation, sCaption) == vbYes)
                SaveAsUserDefaults();
            break;
        case 2:
        case 3: {
            QString q = QStringLiteral("Are you sure you want to reset the % to @ Defaults?");
            // The name goes in last, so an "@" inside it would not be replaced. Choice 2 with
            // 'Project Index Format' asks "Are you sure you want to reset the 'Project Index
            // Format' to [User] Defaults?"
            q.replace(QLatin1Char('@'), choice == 2 ? QStringLiteral("[User]") : QStringLiteral("Original"));
            q.replace(QLatin1Char('%'), sName);
            if (Ui().MsgBox(q, vbYesNo + vbExclamation, sCaption) == vbYes)
                ResetToDefaults(choice == 2);
            break;
        }
        default: break;
        }
    } catch (const std::exception& e) {
        showDefaultsError(e);
    }
}

void ctlSettingViewBase::GotoClear()
{
    if (m_hub)
        m_hub->ClearGotoCtl();
}

// Only records the page and control; GotoNow does the move. The view type must be set by then,
// since it tells the hub which page to show.
void ctlSettingViewBase::GotoTarget(QWidget* ctl)
{
    if (!m_hub)
        return;
    m_hub->GotoViewIdx = m_viewType;
    m_hub->GotoControl = ctl;
}

void ctlSettingViewBase::GotoNow()
{
    if (m_hub)
        m_hub->GotoCtl();
}

void ctlSettingViewBase::GotoRestore()
{
    if (m_hub)
        m_hub->RestoreGotoCtlColor();
}

bool ctlSettingViewBase::YesNoValue(const BuddyBox* box)
{
    return box && box->Text() == QStringLiteral("Yes");
}

void ctlSettingViewBase::SetYesNoValue(BuddyBox* box, bool bYes)
{
    if (box)
        box->SetText(bYes ? QStringLiteral("Yes") : QStringLiteral("No"), false);
}

void ctlSettingViewBase::SetColorValue(BuddyBox* box, int32_t lColor)
{
    if (!box)
        return;
    box->SetSelColor(uint32_t(lColor));
    box->SetText(ColorToHexCode(lColor), false);
}

// Works through everything registered so far, so it can run again at any time: after each
// registration and whenever the font or style changes.
void ctlSettingViewBase::FitFields()
{
    // A box is as high as a text box of the page's font and as wide as its widest text
    // with its button (and colour swatch) beside it; a button as large as a push button
    // with its caption, never smaller than its design size.
    QLineEdit edit(QStringLiteral("0"));
    edit.setFont(font());
    const int lineHeight = edit.sizeHint().height();
    for (const auto& [box, widest] : m_fitBoxes) {
        const QFontMetrics fm(box->Font());
        const int inset = box->BorderInset();
        const int text = fm.horizontalAdvance(widest) + 2 * fm.averageCharWidth();
        const int swatch = box->ShowSelColor() ? lineHeight : 0;
        box->setMinimumSize(swatch + text + box->ButtonWidth() + 2 * inset + 4,
                            std::max(lineHeight, fm.height() + 2 * inset + 4));
    }
    for (const auto& [box, lines, designHeight] : m_fitLines) {
        const QFontMetrics fm(box->font());
        int text = lines * fm.lineSpacing();
        // Rows with check boxes can be higher than a line of text, so a filled list is measured by
        // its first row. An empty list has no row to ask and falls back to the font.
        if (auto* list = qobject_cast<QListWidget*>(box); list && list->count() > 0)
            text = lines * list->sizeHintForRow(0);
        else if (auto* edit = qobject_cast<QPlainTextEdit*>(box))
            text += 2 * int(edit->document()->documentMargin());
        // The design height is a lower limit. Five lines of 14 pixels in a frame 1 pixel wide need
        // 72, so a design height of 80 wins; at 20 pixels a line the box grows to 102.
        box->setFixedHeight(std::max(designHeight, text + 2 * box->frameWidth()));
    }
    for (ToggleButton* b : m_fitButtons) {
        QPushButton push(b->Caption());
        push.setFont(b->font());
        const QSize need = push.sizeHint();
        b->setFixedSize(std::max(80, need.width()), std::max({22, need.height(), lineHeight}));
    }
}

void ctlSettingViewBase::FitLines(QAbstractScrollArea* box, int lines, int designHeight)
{
    m_fitLines.push_back({box, lines, designHeight});
    FitFields();
}

void ctlSettingViewBase::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        FitFields();
}

// Done once, at the first showing, when the derived page's constructor has finished its layout.
void ctlSettingViewBase::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_tabsOrdered) {
        m_tabsOrdered = true;
        OrderTabsAsShown();
    }
}

namespace {

void AddLayoutTabStops(QLayout* layout, std::vector<QWidget*>& stops);

// The controls Tab stops at inside w, w included: each takes the focus by Tab itself,
// not through another, and is no part of another such control.
void AddTabStops(QWidget* w, std::vector<QWidget*>& stops)
{
    // A control that hands the focus to a part of its own (a box's text) is one stop.
    if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && (!w->focusProxy() || w->isAncestorOf(w->focusProxy()))) {
        stops.push_back(w);
        return;
    }
    if (w->layout()) {
        AddLayoutTabStops(w->layout(), stops);
        return;
    }
    // Without a layout there is no shown order to follow, so the children are taken in their own
    // order; separate windows such as dialogs are left out.
    for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow())
            AddTabStops(child, stops);
}

// A layout's controls in the order they are shown: a grid's by row and column, any
// other's in its own order.
void AddLayoutTabStops(QLayout* layout, std::vector<QWidget*>& stops)
{
    struct Cell {
        int row, column;
        QLayoutItem* item;
    };
    std::vector<Cell> cells;
    auto* grid = qobject_cast<QGridLayout*>(layout);
    for (int i = 0; i < layout->count(); ++i) {
        // Outside a grid the item's index serves as its row, so the sort below keeps the layout's
        // own order.
        int row = i, column = 0, rowSpan = 1, columnSpan = 1;
        if (grid)
            grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        cells.push_back({row, column, layout->itemAt(i)});
    }
    // The sort must be stable because several items can share a cell. The project index puts its
    // up and down buttons both in row 1, column 3, and they keep the order in which they were
    // added.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return a.row != b.row ? a.row < b.row : a.column < b.column; });
    for (const Cell& c : cells) {
        if (QWidget* w = c.item->widget())
            AddTabStops(w, stops);
        else if (QLayout* inner = c.item->layout())
            AddLayoutTabStops(inner, stops);
    }
}

} // namespace

void ctlSettingViewBase::OrderTabsAsShown()
{
    if (!layout())
        return;
    std::vector<QWidget*> stops;
    AddLayoutTabStops(layout(), stops);
    // The page's fields follow one another right after the page, so Tab enters the page
    // at its first field and leaves it after its last.
    QWidget* prev = this;
    for (QWidget* w : stops) {
        setTabOrder(prev, w);
        prev = w;
    }
}

void ctlSettingViewBase::SetupYesNoBox(BuddyBox* box)
{
    SetupYesBuddyBox(box);
    m_fitBoxes.emplace_back(box, QStringLiteral("Yes"));
    FitFields();
    connect(box, &BuddyBox::MouseUp, this, [this, box](int16_t&, int16_t&, float&, float&, int32_t&) {
        if (m_loading)
            return;
        SetYesNoValue(box, !YesNoValue(box));
        Changed();
    });
}

// The widest text is made of zeros, one for each digit of the larger limit and one more for a
// minus sign. Limits of -5 and 120 give three digits plus the sign, so the box is sized for
// "0000".
void ctlSettingViewBase::SetupNumberBuddy(BuddyBox* box, int16_t iMin, int16_t iMax)
{
    SetupBuddyBox(box, 1, iMin, iMax);
    m_fitBoxes.emplace_back(
        box, QString(QString::number(std::max(std::abs(iMin), std::abs(iMax))).size() + (iMin < 0 ? 1 : 0),
                     QLatin1Char('0')));
    FitFields();
    connect(box, &BuddyBox::UpDownChangeByMouse, this, [this](int32_t) { Changed(); });
    // Typing and the arrow keys change the number as the up-down's arrows do.
    connect(box, &BuddyBox::Change, this, [this](const QString&, bool bySetByCode) {
        if (!bySetByCode)
            Changed();
    });
}

// The swatch and the optional button lead to two different editors, and either marks the page only
// when its editor returns true.
void ctlSettingViewBase::SetupColorBox(BuddyBox* box, QWidget* editButton)
{
    SetupBuddyBox(box, 0, 0, 0);
    m_fitBoxes.emplace_back(box, QStringLiteral("#DDDDDD"));
    FitFields();
    connect(box, &BuddyBox::Click, this, [this, box](int32_t& area) {
        if (m_loading || (area != 4 && area != 8))
            return;
        if (PickColorBuddyBox(box, m_commonDialog ? m_commonDialog.data() : this, QString()))
            Changed();
    });
    if (auto* b = qobject_cast<QAbstractButton*>(editButton)) {
        b->setToolTip(QStringLiteral("Edit Hex Color Code."));
        connect(b, &QAbstractButton::clicked, this, [this, box] {
            m_picFocus->setFocus();
            if (EditHexColorBuddyBox(box))
                Changed();
        });
    }
}

// The check is not run while typing but after the focus has left the box; a failed one brings the
// focus back. A length of 0 or less leaves the box's own limit in place.
void ctlSettingViewBase::SetupNumberBox(QLineEdit* box, int iMaxLen, std::function<bool(QLineEdit*)> check)
{
    if (iMaxLen > 0)
        box->setMaxLength(iMaxLen);
    box->installEventFilter(this);
    m_checks.emplace_back(box, std::move(check));
    connect(box, &QLineEdit::textChanged, this, [this](const QString& text) {
        // An empty box is a step on the way to a new number. Clearing 12 and typing 34 reports a
        // change at 3 and at 34, but not at the empty text between.
        if (m_loading || text.trimmed().isEmpty())
            return;
        Changed();
    });
}

void ctlSettingViewBase::FocusSinkOnClick(QWidget* w)
{
    if (!w)
        return;
    w->installEventFilter(this);
    m_sinkClicks.push_back(w);
}

// Returns true when the key has been used up. The result never goes below 0, so Page Down on 5
// gives 0, and text that is no number also becomes 0.
bool ctlSettingViewBase::StepNumberBox(QLineEdit* box, const QKeyEvent* k)
{
    // Up and Down step the number by one, Page Up and Page Down by ten, as in a spin box;
    // the range is checked when the focus leaves the box, as for a typed number.
    int steps = 0;
    switch (k->key()) {
    case Qt::Key_Up: steps = 1; break;
    case Qt::Key_Down: steps = -1; break;
    case Qt::Key_PageUp: steps = 10; break;
    case Qt::Key_PageDown: steps = -10; break;
    default: return false;
    }
    if (box->isReadOnly())
        return false;
    bool ok = false;
    const int64_t value = box->text().trimmed().toLongLong(&ok);
    const QString next = QString::number(std::max<int64_t>(0, ok ? value + steps : 0));
    // With a limit of 4 characters, Up on 9999 would need 5. The box keeps its text, and the key
    // still counts as handled.
    if (box->maxLength() < next.size()) {
        Ui().Beep();
        return true;
    }
    box->setText(next);
    return true;
}

// Handles three things for the watched controls: clicks that should drop the focus, keys in number
// boxes, and the delayed check once a number box loses the focus.
bool ctlSettingViewBase::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress &&
        std::find(m_sinkClicks.begin(), m_sinkClicks.end(), watched) != m_sinkClicks.end())
        m_picFocus->setFocus();
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QWidget::eventFilter(watched, e);
    if (e->type() == QEvent::KeyPress) {
        if (StepNumberBox(box, static_cast<QKeyEvent*>(e)))
            return true;
        const QString t = static_cast<QKeyEvent*>(e)->text();
        // Keys without text and control characters pass, so moving, Backspace and shortcuts keep
        // working. Of the printable ones only a single digit passes; "a" or "-" beeps and is
        // swallowed.
        if (t.isEmpty() || t.at(0).unicode() < 0x20 || (t.size() == 1 && t.at(0) >= u'0' && t.at(0) <= u'9'))
            return false;
        Ui().Beep();
        return true;
    }
    if (e->type() == QEvent::FocusOut && !m_loading && !m_inFieldCheck) {
        for (const auto& [b, check] : m_checks) {
            if (b != box || !check)
                continue;
            QPointer<QLineEdit> target(box);
            auto fn = check;
            const int checksBefore = g_numberChecks;
            // Delayed by one turn of the event loop, so the focus change and the click behind it
            // finish first. The box is held by a QPointer because it may be gone by then, and the
            // count taken beforehand shows whether another check ran in the meantime.
            QTimer::singleShot(0, this, [this, target, fn, checksBefore] {
                // The button that took the focus (Close, Apply, Save, Help) may have
                // checked the fields meanwhile, or be showing its message: one check,
                // one message.
                if (!target || m_inFieldCheck || g_numberMessageUp || g_numberChecks != checksBefore)
                    return;
                m_inFieldCheck = true;
                bool ok = true;
                try {
                    ok = fn(target);
                } catch (const NumberedError& err) {
                    Ui().MsgBox(err.Description() + QStringLiteral(" - (") + QString::number(err.Number()) +
                                    QStringLiteral(")(TextValidate)"),
                                vbExclamation, ViewCaption());
                    ok = false;
                }
                // The focus goes back while m_inFieldCheck is still set, so a number box that
                // loses it through this call does not start a check of its own.
                if (!ok && target)
                    target->setFocus();
                m_inFieldCheck = false;
            });
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Both numbers are fetched and tested before either box is touched, so a refusal or failure at any
// step leaves the old size complete. A false result from the range test stops the copy.
void ctlSettingViewBase::CopyPreviewSize(QLineEdit* width, QLineEdit* height, const QString& sCaption)
{
    m_picFocus->setFocus();
    if (!ConfirmCopyPreviewImageSize(QStringLiteral("This will copy the Preview-Image Size from the main-form.")))
        return;
    int32_t w = 0, h = 0;
    if (!m_hub || !m_hub->GetPreviewSize(w, h)) {
        Ui().MsgBox(QStringLiteral("The copy could not be performed."), vbExclamation, sCaption);
        return;
    }
    if (!ShowImageSizeRangeError(w, h, sCaption))
        return;
    width->setText(QString::number(w));
    height->setText(QString::number(h));
    Changed();
}

// First gives every direct child the same state, then exempts the switch, the defaults button and
// the focus sink, without which the page could not be turned on again. UpdateControlStates must
// come last, as it greys the single fields that the blanket enabling has just opened.
void ctlSettingViewBase::EnableWholePage(bool on, QWidget* onOffSwitch, QWidget* defaultsButton)
{
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<BuddyBox*>(w) ||
            qobject_cast<QPlainTextEdit*>(w))
            EnableControl(w, on);
        else
            w->setEnabled(on);
    }
    for (QWidget* w : {onOffSwitch, defaultsButton, m_picFocus})
        if (w)
            w->setEnabled(true);
    if (on)
        Step([&] { UpdateControlStates(); });
}

void ctlSettingViewBase::ReportOutputSwitch(bool on)
{
    if (!m_hub)
        return;
    m_hub->ViewEnabled(m_viewType, on);
    m_hub->DirtyHomePage();
}

void ctlSettingViewBase::LoadSelImageSize(const clsSelImageSize* sel, const SelImageSizeFields& f)
{
    if (!sel)
        return;
    Step([&] { SetComboByItemData(f.size, sel->ImageSizeIdx(), true); });
    Step([&] { f.width->setText(sel->ContainerW_Display()); });
    Step([&] { f.height->setText(sel->ContainerH_Display()); });
    Step([&] { f.widthOn->setChecked(sel->ContainerWChecked_Display()); });
    Step([&] { f.heightOn->setChecked(sel->ContainerHChecked_Display()); });
}

// Without a model object nothing is written, just as LoadSelImageSize then leaves the fields as
// they are.
void ctlSettingViewBase::SaveSelImageSize(clsSelImageSize* sel, const SelImageSizeFields& f)
{
    if (!sel)
        return;
    Step([&] { sel->setImageSizeIdx(GetComboItemData(f.size)); });
    Step([&] { sel->setContainerW_Display(f.width->text()); });
    Step([&] { sel->setContainerH_Display(f.height->text()); });
    Step([&] { sel->setContainerWChecked_Display(f.widthOn->isChecked()); });
    Step([&] { sel->setContainerHChecked_Display(f.heightOn->isChecked()); });
}

// Advances row for the caller. With b missing and c given, as for a switch with its Defaults
// button, a spans columns 0 and 1 and c sits in column 2.
void ctlSettingViewBase::AddGridRow(QGridLayout* grid, int& row, QWidget* a, QWidget* b, QWidget* c)
{
    // A caption alone in its row (a heading, an on/off box over its fields) may reach
    // into the columns it leaves free, so it widens no column of captions.
    grid->addWidget(a, row, 0, 1, b ? 1 : c ? 2 : 3);
    if (b)
        grid->addWidget(b, row, 1);
    if (c)
        grid->addWidget(c, row, 2);
    ++row;
}

QGridLayout* ctlSettingViewBase::NewPageGrid()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setVerticalSpacing(1);
    return grid;
}

ToggleButton* ctlSettingViewBase::NewDefaultsButton()
{
    auto* b = new ToggleButton(this);
    b->setCaption(QStringLiteral("Defaults"));
    m_fitButtons.push_back(b);
    FitFields();
    return b;
}

void ctlSettingViewBase::MakeBold(QWidget* w)
{
    QFont bold = w->font();
    bold.setBold(true);
    w->setFont(bold);
}

// Listens to clicked, which setChecked does not raise, so setting the box from code has no side
// effects. For an output switch the page is enabled or greyed before Changed runs, so that its
// saving and redrawing see the new state.
QCheckBox* ctlSettingViewBase::NewCheckBox(const QString& sCaption, const QString& sName, bool bOutputSwitch)
{
    auto* box = new QCheckBox(sCaption, this);
    box->setObjectName(sName);
    connect(box, &QCheckBox::clicked, this, [this, bOutputSwitch](bool checked) {
        if (m_loading)
            return;
        if (bOutputSwitch) {
            SetViewEnabled(checked);
            ReportOutputSwitch(checked);
        }
        Changed();
    });
    return box;
}

// The label comes back through the reference for the caller to place. The activated signal comes
// from the user's choice only, not from setting the index in code.
QComboBox* ctlSettingViewBase::NewListField(const QString& sName, const QString& sLabel, QLabel*& label)
{
    auto* list = new QComboBox(this);
    list->setObjectName(sName);
    label = new QLabel(sLabel, this);
    connect(list, &QComboBox::activated, this, [this] {
        if (!m_loading)
            Changed();
    });
    return list;
}

// While another message is up the answer is false, so callers treat the field as not passed. The
// count is raised before the check itself, which lets a waiting focus check see that it is no
// longer needed.
bool ctlSettingViewBase::ValidateNumberBox(QLineEdit* box, const NumberField& f, const QString& sCaption,
                                           clsConnection* hub)
{
    // A check that comes up while another one's message is showing (a button clicked
    // by its shortcut as the focus left a bad field) adds no second message.
    if (g_numberMessageUp)
        return false;
    ++g_numberChecks;
    // Restores the flag on every way out, an exception included; left set, it would make all later
    // checks fail.
    const QScopedValueRollback<bool> up(g_numberMessageUp, true);
    return ValidateViewField(box, QString::fromLatin1(f.name), f.min, f.max, QString::fromLatin1(f.unit), sCaption,
                             QStringLiteral("##,##0"), nullptr, 0, hub, vbExclamation, false);
}

// With bAll set, each box becomes the goto target before its check, so at the first failure the
// hub already points to the right field. Otherwise only the box at index is checked, without the
// hub: index 3 tests boxes[3] alone, and an index outside first to last tests nothing and returns
// true.
bool ctlSettingViewBase::ValidateNumberBoxes(const NumberField* fields, QLineEdit* const* boxes, int first, int last,
                                             int index, bool bAll, const QString& sCaption)
{
    for (int i = first; i <= last; ++i) {
        if (!bAll && i != index)
            continue;
        if (bAll)
            GotoTarget(boxes[i]);
        if (!ValidateNumberBox(boxes[i], fields[i], sCaption, bAll ? Connection() : nullptr))
            return false;
    }
    return true;
}
