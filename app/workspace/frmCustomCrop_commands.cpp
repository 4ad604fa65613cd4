// The crop window's face: toolbar, picture area, status bar and the three pop-up
// menus; the commands behind them and their keys; the status texts; the crop
// options kept in the user-defaults file; help.
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modIniFiles.h"
#include "app/workspace/frmCropOptions.h"
#include "app/workspace/frmCustomCrop.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "tools/clsUtilityTool.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {
// The helpers below and Write share this section name. A key must be spelled the same in Read and
// in Write, otherwise a stored option comes back as its default.
const QString kSection = QStringLiteral("CropDialog");

// The overlay on which the selection is painted; the mouse passes through it.
class SelectionOverlay : public QWidget {
public:
    // The overlay is a child of the picture area and borrows the form without owning it.
    // eventFilter keeps its geometry equal to the picture area's rectangle, so PaintSelection can
    // draw in picture-area coordinates without an offset.
    SelectionOverlay(frmCustomCrop* form, QWidget* parent) : QWidget(parent), m_form(form)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The overlay fills no background of its own, so the picture below stays visible wherever
        // PaintSelection draws nothing.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_form->PaintSelection(p);
    }

private:
    frmCustomCrop* m_form;
};

// The toolbar's pictures, drawn at 16 x 16.
QIcon DrawnIcon(const QString& sKey)
{
    QPixmap pm(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before anything is drawn on it.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 60, 120);
    p.setPen(QPen(ink, 1.6));
    if (sKey == QLatin1String("Crop")) {
        p.drawLine(4, 1, 4, 12);
        p.drawLine(4, 12, 15, 12);
        p.drawLine(1, 4, 12, 4);
        p.drawLine(12, 4, 12, 15);
    } else if (sKey == QLatin1String("Undo") || sKey == QLatin1String("Redo")) {
        QPainterPath path;
        path.moveTo(3, 8);
        path.cubicTo(5, 2, 13, 2, 13, 9);
        path.lineTo(13, 13);
        QPolygonF head({QPointF(0.5, 5), QPointF(3, 10), QPointF(7, 7)});
        if (sKey == QLatin1String("Redo")) {
            // Redo is Undo mirrored: the two transforms map x to 16 - x, so the arrow tip at 0.5
            // lands at 15.5. They act only on what is drawn after them and so must come before
            // drawPath.
            p.translate(16, 0);
            p.scale(-1, 1);
        }
        p.drawPath(path);
        p.setBrush(ink);
        p.drawPolygon(head);
    } else if (sKey == QLatin1String("Help")) {
        QFont f = p.font();
        f.setBold(true);
        f.setPixelSize(14);
        p.setFont(f);
        p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    } else if (sKey == QLatin1String("Select")) {
        p.setPen(QPen(ink, 1.2, Qt::DashLine));
        p.drawRect(QRectF(2, 3, 11, 9));
    } else { // the option buttons' drop-down mark
        p.setBrush(ink);
        p.drawPolygon(QPolygonF({QPointF(4, 6), QPointF(12, 6), QPointF(8, 11)}));
    }
    return QIcon(pm);
}

// Reads a whole number by way of a double, so text such as "12.5" is accepted and rounded. Under
// the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t ReadLong(const QString& sKey, int32_t lDefault)
{
    bool ok = false;
    const double v = ReadUserIniValue(kSection, sKey, QString::number(lDefault)).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0)
        return lDefault;
    return int32_t(std::nearbyint(v));
}

// Accepts True and False in any letter case, then any number, where nonzero means true: "-1" gives
// true and "0" gives false. Other text, such as "yes", gives the default.
bool ReadBool(const QString& sKey, bool bDefault)
{
    const QString s =
        ReadUserIniValue(kSection, sKey, bDefault ? QStringLiteral("True") : QStringLiteral("False")).trimmed();
    if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok ? v != 0 : bDefault;
}

QString BoolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace

// ---- the options ----

CropOptions CropOptions::Read()
{
    // The new object already holds the defaults from the struct, and each member is passed as its
    // own fallback. A default is therefore changed in the header alone.
    CropOptions o;
    o.PercentSize = ReadLong(QStringLiteral("PercentSize"), o.PercentSize);
    o.TargetScreenW = ReadLong(QStringLiteral("TargetScreenW"), o.TargetScreenW);
    o.TargetScreenH = ReadLong(QStringLiteral("TargetScreenH"), o.TargetScreenH);
    o.bAddPercent = ReadBool(QStringLiteral("bAddPercent"), o.bAddPercent);
    o.AddPercent = ReadLong(QStringLiteral("AddPercent"), o.AddPercent);
    o.TargetW = ReadLong(QStringLiteral("TargetW"), o.TargetW);
    o.TargetH = ReadLong(QStringLiteral("TargetH"), o.TargetH);
    o.HideErrMsgOnSelTooLarge = ReadBool(QStringLiteral("HideErrMsgOnSelTooLarge"), o.HideErrMsgOnSelTooLarge);
    o.InitialSelection = ReadLong(QStringLiteral("InitialSelection"), o.InitialSelection);
    return o;
}

// Numbers go out in decimal and switches as True or False, both forms that ReadLong and ReadBool
// take back unchanged.
void CropOptions::Write() const
{
    WriteUserIniValue(kSection, QStringLiteral("PercentSize"), QString::number(PercentSize));
    WriteUserIniValue(kSection, QStringLiteral("TargetScreenW"), QString::number(TargetScreenW));
    WriteUserIniValue(kSection, QStringLiteral("TargetScreenH"), QString::number(TargetScreenH));
    WriteUserIniValue(kSection, QStringLiteral("bAddPercent"), BoolText(bAddPercent));
    WriteUserIniValue(kSection, QStringLiteral("AddPercent"), QString::number(AddPercent));
    WriteUserIniValue(kSection, QStringLiteral("TargetW"), QString::number(TargetW));
    WriteUserIniValue(kSection, QStringLiteral("TargetH"), QString::number(TargetH));
    WriteUserIniValue(kSection, QStringLiteral("HideErrMsgOnSelTooLarge"), BoolText(HideErrMsgOnSelTooLarge));
    WriteUserIniValue(kSection, QStringLiteral("InitialSelection"), QString::number(InitialSelection));
}

// ---- controls ----

void frmCustomCrop::CreateControls()
{
    // Toolbar, picture area and status bar are stacked in this layout in the order they are added.
    // The controls get this dialog or one of its children as parent, so Qt deletes them and the
    // raw pointers need no delete.
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    v->addWidget(Toolbar1);

    cmdOk = new QPushButton(QStringLiteral("Save"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    optSaveOptions = new QToolButton(this);
    optSaveOptions->setObjectName(QStringLiteral("optSaveOptions"));
    optSaveOptions->setIcon(DrawnIcon(QStringLiteral("Options")));
    optSaveOptions->setToolTip(QStringLiteral("Save Options"));
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    optSelection = new QToolButton(this);
    optSelection->setObjectName(QStringLiteral("optSelection"));
    optSelection->setIcon(DrawnIcon(QStringLiteral("Select")));
    optSelection->setToolTip(QStringLiteral("Select Menu"));
    chkPreserveAR = new QCheckBox(QStringLiteral("Preserve Aspect Ratio"), this);
    chkPreserveAR->setObjectName(QStringLiteral("chkPreserveAR"));
    for (QPushButton* b : {cmdOk, cmdCancel}) {
        // Push buttons inside a QDialog are auto-default unless told otherwise. With that off and
        // with no focus, neither Enter nor the space bar can press Save or Cancel, and the keys
        // stay with the window's own commands.
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{optSaveOptions, optSelection, chkPreserveAR})
        w->setFocusPolicy(Qt::NoFocus);

    // The key serves as icon name, object name, index in m_buttons and argument of
    // Toolbar1_ButtonClick, so a new button needs a branch there and in DrawnIcon. The lambda
    // copies sKey because it outlives this call.
    const auto addButton = [this](const QString& sKey, const QString& sTip) {
        QAction* a = Toolbar1->addAction(DrawnIcon(sKey), sTip);
        a->setObjectName(sKey);
        a->setToolTip(sTip);
        m_buttons[sKey] = a;
        connect(a, &QAction::triggered, this, [this, sKey] { Toolbar1_ButtonClick(sKey); });
        return a;
    };
    Toolbar1->addWidget(cmdOk);
    Toolbar1->addWidget(optSaveOptions);
    Toolbar1->addWidget(cmdCancel);
    Toolbar1->addSeparator();
    addButton(QStringLiteral("Crop"), QStringLiteral("Crop Selection"));
    Toolbar1->addWidget(optSelection)->setToolTip(QStringLiteral("Selection Options"));
    // Undo and Redo start disabled; mclsCropUndo_StateChanged enables them once there is something
    // to step to.
    addButton(QStringLiteral("Undo"), QStringLiteral("Undo"))->setEnabled(false);
    addButton(QStringLiteral("Redo"), QStringLiteral("Redo"))->setEnabled(false);
    addButton(QStringLiteral("Help"), QStringLiteral("Help"));
    Toolbar1->addSeparator();
    Toolbar1->addWidget(chkPreserveAR);

    picDocument = new QWidget(this);
    picDocument->setObjectName(QStringLiteral("picDocument"));
    // The grey set in the palette shows only because the widget fills its own background.
    picDocument->setAutoFillBackground(true);
    QPalette pal = picDocument->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    picDocument->setPalette(pal);
    // The picture area takes the keyboard focus. As a plain QWidget it ignores key events, so they
    // pass up to the dialog's keyPressEvent and keyReleaseEvent.
    picDocument->setFocusPolicy(Qt::StrongFocus);
    picDocument->setMouseTracking(true);
    picDocument->installEventFilter(this);
    // Only the picture area has a stretch factor, so it takes the height gained or lost when the
    // window is resized.
    v->addWidget(picDocument, 1);
    imxPrimaryImage = new imaging::PictureView(picDocument);
    imxPrimaryImage->setObjectName(QStringLiteral("imxPrimaryImage"));
    imxPrimaryImage->SetScrollBars(false);
    imxPrimaryImage->SetHostPictureOn(false);
    // With tracking on, move events reach PictureMouse also while no button is held; without it
    // they would come only during a drag.
    imxPrimaryImage->setMouseTracking(true);
    imxPrimaryImage->installEventFilter(this);
    // The overlay must exist before the picture area receives its first Resize event, because
    // eventFilter sets its geometry without a null test. It is raised so that the picture, its
    // sibling, can't cover the selection.
    m_overlay = new SelectionOverlay(this, picDocument);
    m_overlay->raise();
    SelectionRect1 = new SelectionRect(picDocument);
    SelectionRect1->setObjectName(QStringLiteral("SelectionRect1"));
    connect(SelectionRect1, &SelectionRect::Draw, this, &frmCustomCrop::SelectionRect1_Draw);
    connect(SelectionRect1, &SelectionRect::DrawBorder, this, &frmCustomCrop::SelectionRect1_DrawBorder);
    connect(SelectionRect1, &SelectionRect::SelectedArea, this, &frmCustomCrop::SelectionRect1_SelectedArea);
    connect(SelectionRect1, &SelectionRect::SetCursor, this, &frmCustomCrop::SelectionRect1_SetCursor);
    connect(SelectionRect1, &SelectionRect::MouseDown, this, [this](int16_t b, int16_t, float, float) {
        if (b == ctl::vbLeftButton) {
            mbLeftButtonDown = true;
            // A left press may begin a change by hand, so the exact pixel rectangle kept in
            // m_placed stops counting from here on.
            mbPlacedValid = false;
        } else if (b == ctl::vbRightButton) {
            ShowContextMenu(QCursor::pos());
        }
    });
    // The pointer's place also while it lies over the selection.
    connect(SelectionRect1, &SelectionRect::MouseMove, this, [this](int16_t b, int16_t, float x, float y) {
        // The panel is left alone during a drag: both the button in the event and the flag set by
        // MouseDown must say that none is under way.
        if (b == 0 && !mbLeftButtonDown)
            ShowPointerPosition(x, y);
    });
    connect(SelectionRect1, &SelectionRect::MouseUp, this, [this](int16_t b, int16_t, float, float) {
        if (b == ctl::vbLeftButton)
            mbLeftButtonDown = false;
    });

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // The texts stand only until real values are set. UpdateImageStatus looks panels up by these
    // keys and uses the pointer unchecked, so a renamed key must be changed there as well.
    const std::pair<const char*, const char*> panels[] = {{"ImageSize", "ImageSize: 1000w x 1000h pixels  "},
                                                          {"AspectRatio", "AspectRatio: 1.999  "},
                                                          {"Filename", "MyImage.jpg"},
                                                          {"PercentSize", "PercentSize: 00%"},
                                                          {"Zoom", "Zoom: 000%  "},
                                                          {"Position", "0, 0  "}};
    for (const auto& [key, text] : panels) {
        auto* l = new QLabel(QString::fromLatin1(text), StatusBar1);
        l->setObjectName(QString::fromLatin1(key));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Filename alone has a stretch factor and so takes the spare width of the bar.
        StatusBar1->addWidget(l, QLatin1String(key) == QLatin1String("Filename") ? 1 : 0);
        m_panels[QString::fromLatin1(key)] = l;
    }
    v->addWidget(StatusBar1);

    // Separators are stored in the vector too, so an action's index equals its place in the list:
    // "PercentSize" is mnuSelectOpt[3] because the separator before it holds 2. The click handlers
    // and the enabling code use these fixed numbers, so inserting an item means renumbering them.
    // Text after a tab is only displayed in the shortcut column; the keys themselves are handled
    // in keyReleaseEvent.
    const auto makeMenu = [this](const QString& sName, const QString& sTitle, const QStringList& items,
                                 std::vector<QAction*>& actions) {
        auto* m = new QMenu(sTitle, this);
        m->setObjectName(sName);
        for (const QString& s : items) {
            QAction* a = s == QLatin1String("-") ? m->addSeparator() : m->addAction(s);
            actions.push_back(a);
        }
        return m;
    };
    mnuSelect =
        makeMenu(QStringLiteral("mnuSelect"), QStringLiteral("Select"),
                 {QStringLiteral("Select All\tCtrl+A"), QStringLiteral("Deselect  [Esc]"), QStringLiteral("-"),
                  QStringLiteral("PercentSize\tCtrl+P"), QStringLiteral("Screen Size\tCtrl+S"),
                  QStringLiteral("Target Size\tCtrl+T"), QStringLiteral("-"), QStringLiteral("Crop Options\tF2")},
                 mnuSelectOpt);
    mnuContext =
        makeMenu(QStringLiteral("mnuContext"), QStringLiteral("Context"),
                 {QStringLiteral("Crop Selection\tCtrl+K"), QStringLiteral("Copy Selection (as Bitmap)\tCtrl+C"),
                  QStringLiteral("-"), QStringLiteral("Select All  [Ctrl-A]"), QStringLiteral("Deselect   [Esc]"),
                  QStringLiteral("-"), QStringLiteral("Undo\tCtrl+Z"), QStringLiteral("Redo\tCtrl+Y")},
                 mnuContextOpts);
    mnuSave =
        makeMenu(QStringLiteral("mnuSave"), QStringLiteral("Save"),
                 {QStringLiteral("Save Cropped Image"), QStringLiteral("Save Cropped Image As New Image in Project")},
                 mnuSaveOpts);

    // By default the menu runs modally: exec returns when it closes, with the chosen action or
    // nullptr. No action is connected to a slot here, so the callers turn the result into an index
    // and run the command.
    PopupMenu = [](QMenu* menu, const QPoint& pos) { return menu->exec(pos); };

    connect(cmdOk, &QPushButton::clicked, this, &frmCustomCrop::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCustomCrop::cmdCancel_Click);
    // A press hands the focus to the picture area, except while loading, when the release is
    // ignored as well.
    connect(optSaveOptions, &QToolButton::pressed, this, [this] {
        if (!mbLoading)
            picDocument->setFocus();
    });
    connect(optSaveOptions, &QToolButton::released, this, &frmCustomCrop::optSaveOptions_Released);
    connect(optSelection, &QToolButton::pressed, this, [this] { picDocument->setFocus(); });
    connect(optSelection, &QToolButton::released, this, &frmCustomCrop::optSelection_Released);
    // The signal clicked comes from the user's clicks and not from setChecked, so ticking the box
    // in code, as PlaceControls does, does not pass the value on to SelectionRect1.
    connect(chkPreserveAR, &QCheckBox::clicked, this, [this](bool b) { SelectionRect1->setPreserveAspectRatio(b); });
}

// The controls sit on the toolbar already; the check box starts ticked.
void frmCustomCrop::PlaceControls()
{
    chkPreserveAR->setChecked(true);
}

// An unknown key gives nullptr and adds no entry, which operator[] on the map would do. ToolButton
// works the same way.
QLabel* frmCustomCrop::Panel(const QString& sKey) const
{
    const auto it = m_panels.find(sKey);
    return it == m_panels.end() ? nullptr : it->second;
}

QAction* frmCustomCrop::ToolButton(const QString& sKey) const
{
    const auto it = m_buttons.find(sKey);
    return it == m_buttons.end() ? nullptr : it->second;
}

// ---- size and events ----

void frmCustomCrop::resizeEvent(QResizeEvent* e)
{
    // Nothing is refitted here. That happens in eventFilter on the picture area's own Resize
    // event, when the layout has given it its new size.
    QDialog::resizeEvent(e);
}

// Sees the events of the picture and the picture area before they do. Returning true keeps an
// event from its widget, so PictureMouse and DocumentMouse decide whether a mouse event goes any
// further.
bool frmCustomCrop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == imxPrimaryImage) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: return PictureMouse(event);
        default: break;
        }
    } else if (watched == picDocument) {
        switch (event->type()) {
        case QEvent::Resize: {
            // The overlay is resized before the test below, so it fits the area even while
            // loading, when the picture is not yet refitted.
            m_overlay->setGeometry(picDocument->rect());
            if (mbFirstActivation || mbLoading)
                break;
            // The picture is fitted again and the selection follows it.
            clsCoordinates sel;
            bool keep = false;
            try {
                // The selection is read before FitImage changes the scale. It is held in picture
                // pixels, which do not depend on the fit, so the same rectangle can be placed
                // again afterwards. If reading throws, keep stays false and nothing is placed.
                keep = SelectionHeld() && GetValidSelection(sel, false);
            } catch (...) {}
            FitImage();
            if (keep) {
                // Resizing the window is not an edit, so the dirty flag is put back to what it
                // was, whatever SelectArea does to it.
                const bool dirty = mbCropIsDirty;
                SelectArea(sel, false, false);
                mbCropIsDirty = dirty;
            }
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: return DocumentMouse(event);
        default: break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool frmCustomCrop::CtrlHeld(const QKeyEvent* e)
{
    // The keyboard's live state, or the key's own, which an event handled after Ctrl has
    // already come up still carries.
    return (clsUtilityTool::instance().GetShiftStates() & 2) != 0 || (e->modifiers() & Qt::ControlModifier) != 0;
}

// The base class is not called, so QDialog's own handling, where Escape rejects the dialog and
// Enter clicks the default button, does not run. Escape deselects instead, in keyReleaseEvent.
void frmCustomCrop::keyPressEvent(QKeyEvent* e)
{
    // Escape, Enter and the command keys act on release.
    e->accept();
    m_pressTakenByMenu = false;
    // Repeats are skipped so that the state from the first press stands, even if Ctrl is let go
    // while the key is still held.
    if (!e->isAutoRepeat())
        m_ctrlAtPress[e->key()] = CtrlHeld(e);
}

void frmCustomCrop::keyReleaseEvent(QKeyEvent* e)
{
    e->accept();
    // A held key can send repeated press and release pairs; only the real release counts, so a
    // command runs once. The test precedes the menu flag so that a repeat can't use that flag up.
    if (e->isAutoRepeat())
        return;
    // The Escape that closed a drop-down comes up here; it closed the menu only.
    if (std::exchange(m_pressTakenByMenu, false))
        return;
    // The Ctrl held as the key went down counts, so that a chord works whichever key
    // comes up first. A key whose press went elsewhere reads Ctrl as it comes up.
    const auto pressed = m_ctrlAtPress.find(e->key());
    // For Ctrl down, A down, Ctrl up, A up, the press of A stored true, so Select All still runs
    // although Ctrl is already up.
    const bool ctrl = pressed != m_ctrlAtPress.end() ? pressed->second : CtrlHeld(e);
    // The entry is removed before the command runs, since a command may open a dialog and handle
    // further keys before it returns.
    if (pressed != m_ctrlAtPress.end())
        m_ctrlAtPress.erase(pressed);
    // F2 and Escape act with or without Ctrl; the letters do nothing without it.
    switch (e->key()) {
    case Qt::Key_F2: ShowCropOptions(); break;
    case Qt::Key_Escape: SelectNone(); break;
    case Qt::Key_A:
        if (ctrl)
            SelectAll();
        break;
    case Qt::Key_P:
        if (ctrl)
            SelectPercentSize();
        break;
    case Qt::Key_S:
        if (ctrl)
            SelectScreenSize();
        break;
    case Qt::Key_T:
        if (ctrl)
            SelectTargetSize();
        break;
    case Qt::Key_K:
        if (ctrl)
            CropImage();
        break;
    case Qt::Key_C:
        if (ctrl)
            CopyImage();
        break;
    case Qt::Key_Z:
        if (ctrl)
            UndoCrop();
        break;
    case Qt::Key_Y:
        if (ctrl)
            RedoCrop();
        break;
    default: break;
    }
}

// ---- buttons and menus ----

QAction* frmCustomCrop::Popup(QMenu* menu, QWidget* below)
{
    // The menu opens two pixels below the control's lower left corner.
    return PopupAt(menu, below->mapToGlobal(QPoint(0, below->height() + 2)));
}

QAction* frmCustomCrop::PopupAt(QMenu* menu, const QPoint& global)
{
    QAction* chosen = PopupMenu ? PopupMenu(menu, global) : nullptr;
    // Set whatever closed the menu. If Escape did, its release arrives in this window and is
    // swallowed once. If the mouse did, the next key press clears the flag before its release, so
    // that key's command still runs.
    m_pressTakenByMenu = true;
    return chosen;
}

void frmCustomCrop::optSaveOptions_Released()
{
    if (mbLoading)
        return;
    // The menu hangs below the Save button, not below the arrow that opens it.
    QAction* chosen = Popup(mnuSave, cmdOk);
    optSaveOptions->setDown(false);
    Ui().DoEvents();
    // No choice gives -1, and an action not in the list gives the vector's size, 2; the test below
    // turns both away.
    const int index =
        chosen ? int(std::find(mnuSaveOpts.begin(), mnuSaveOpts.end(), chosen) - mnuSaveOpts.begin()) : -1;
    if (index != 0 && index != 1)
        return;
    // The index becomes the save mode: 0 gives 1, the crop saved into the image, and 1 gives 2, a
    // new image. When SaveImage returns false the window stays open. mbCancelled is cleared first
    // so that Unload already runs with it false.
    if (SaveImage(index + 1)) {
        mbCancelled = false;
        Unload();
    }
}

void frmCustomCrop::optSelection_Released()
{
    // The captions and enabling are refreshed by this call just before the menu opens; nothing is
    // connected to the menu's own opening signal.
    mnuSelect_Click();
    QAction* chosen = Popup(mnuSelect, optSelection);
    optSelection->setDown(false);
    Ui().DoEvents();
    if (chosen)
        mnuSelectOpt_Click(int(std::find(mnuSelectOpt.begin(), mnuSelectOpt.end(), chosen) - mnuSelectOpt.begin()));
}

void frmCustomCrop::Toolbar1_ButtonClick(const QString& sKey)
{
    if (sKey == QLatin1String("Crop"))
        CropImage();
    else if (sKey == QLatin1String("Undo"))
        UndoCrop();
    else if (sKey == QLatin1String("Redo"))
        RedoCrop();
    else if (sKey == QLatin1String("Help"))
        ShowHelp();
}

void frmCustomCrop::mnuSelect_Click()
{
    mnuSelectOpt[1]->setEnabled(SelectionHeld());
    const CropOptions& o = m_opt;
    // PseudoZoom is the reciprocal of the size: 80 percent shows 10000 / 80 = 125.0. A size of
    // zero leaves the figure blank instead of dividing by it.
    mnuSelectOpt[3]->setText(QStringLiteral("PercentSize: ") + QString::number(double(o.PercentSize), 'f', 1) +
                             QStringLiteral("%  (PseudoZoom: ") +
                             (o.PercentSize ? QString::number(10000.0 / o.PercentSize, 'f', 1) : QString()) +
                             QStringLiteral("%)\tCtrl+P"));
    // With the default 1600 x 1200 the aspect reads 1.333; a height of zero leaves it blank. The
    // added percentage reads +0% while bAddPercent is off, whatever AddPercent holds.
    mnuSelectOpt[4]->setText(
        QStringLiteral("Screen Size: %1w x %2h pixels  (Aspect: %3)  +%4%\tCtrl+S")
            .arg(o.TargetScreenW)
            .arg(o.TargetScreenH)
            .arg(o.TargetScreenH ? QString::number(double(o.TargetScreenW) / o.TargetScreenH, 'f', 3) : QString())
            .arg(o.bAddPercent ? o.AddPercent : 0));
    mnuSelectOpt[5]->setText(QStringLiteral("Target Size: %1w x %2h pixels  (Aspect: %3)\tCtrl+T")
                                 .arg(o.TargetW)
                                 .arg(o.TargetH)
                                 .arg(o.TargetH ? QString::number(double(o.TargetW) / o.TargetH, 'f', 3) : QString()));
}

void frmCustomCrop::mnuSelectOpt_Click(int iIndex)
{
    // Places 2 and 6 are separators. The vector's size, which the search in optSelection_Released
    // gives for an action not in the list, falls to the default case and does nothing.
    switch (iIndex) {
    case 0: SelectAll(); break;
    case 1: SelectNone(); break;
    case 3: SelectPercentSize(); break;
    case 4: SelectScreenSize(); break;
    case 5: SelectTargetSize(); break;
    case 7: ShowCropOptions(); break;
    default: break;
    }
}

void frmCustomCrop::mnuContext_Click()
{
    // Crop, copy and deselect need a selection. Undo goes by CanUndoCrop, so it is also offered
    // when only a cleared selection can be brought back. Select All is left as it is.
    const bool held = SelectionHeld();
    mnuContextOpts[0]->setEnabled(held);
    mnuContextOpts[1]->setEnabled(held);
    mnuContextOpts[4]->setEnabled(held);
    mnuContextOpts[6]->setEnabled(CanUndoCrop());
    mnuContextOpts[7]->setEnabled(m_undo && m_undo->CanRedo());
}

void frmCustomCrop::mnuContextOpts_Click(int iIndex)
{
    switch (iIndex) {
    case 0: CropImage(); break;
    case 1: CopyImage(); break;
    case 3: SelectAll(); break;
    case 4: SelectNone(); break;
    case 6: UndoCrop(); break;
    case 7: RedoCrop(); break;
    default: break;
    }
}

void frmCustomCrop::mclsCropUndo_StateChanged(bool bCanUndo, bool bCanRedo)
{
    // A selection cleared by Deselect keeps Undo enabled even when the crop stack has nothing to
    // undo, in step with CanUndoCrop.
    ToolButton(QStringLiteral("Undo"))->setEnabled(bCanUndo || m_cleared);
    ToolButton(QStringLiteral("Redo"))->setEnabled(bCanRedo);
}

void frmCustomCrop::UpdateUndoButtons()
{
    // Derives both states afresh, with no undo object counting as nothing to undo or redo. A
    // change to m_cleared is not part of the two values the stack reports, so the buttons need
    // this call after one.
    mclsCropUndo_StateChanged(m_undo && m_undo->CanUndo(), m_undo && m_undo->CanRedo());
}

// ---- status, options and help ----

void frmCustomCrop::UpdateImageStatus()
{
    const int32_t w = imxPrimaryImage->Pic().Width(), h = imxPrimaryImage->Pic().Height();
    // The result is a fraction: 0.8 shows as PercentSize 80.0% and, through 100 / p, as PseudoZoom
    // 125.0%. A fraction of zero or less leaves the zoom blank, and a height of zero leaves the
    // aspect ratio blank.
    const double p = GetPercentSize(w, h, vbPixels, vbPixels);
    Panel(QStringLiteral("ImageSize"))->setText(QStringLiteral("ImageSize: %1w x %2h  pixels  ").arg(w).arg(h));
    Panel(QStringLiteral("AspectRatio"))
        ->setText(QStringLiteral("AspectRatio: ") + (h ? QString::number(double(w) / h, 'f', 4) : QString()) +
                  QStringLiteral("  "));
    Panel(QStringLiteral("PercentSize"))
        ->setText(QStringLiteral("PercentSize: ") + QString::number(p * 100, 'f', 1) + QStringLiteral("%  "));
    Panel(QStringLiteral("Zoom"))
        ->setText(QStringLiteral("PseudoZoom: ") + (p > 0 ? QString::number(100 / p, 'f', 1) : QString()) +
                  QStringLiteral("%  "));
}

void frmCustomCrop::ShowCropOptions()
{
    try {
        // The dialog works on copies of the options. m_opt changes only after ShowForm answers
        // true, so a cancelled dialog leaves it untouched. New values count from the next preset
        // selection; the present one is not moved here.
        frmCropOptions dlg(this);
        dlg.setPercentSize(m_opt.PercentSize);
        dlg.setTargetScreenW(m_opt.TargetScreenW);
        dlg.setTargetScreenH(m_opt.TargetScreenH);
        dlg.setbAddPercent(m_opt.bAddPercent);
        dlg.setAddPercent(m_opt.AddPercent);
        dlg.setTargetW(m_opt.TargetW);
        dlg.setTargetH(m_opt.TargetH);
        dlg.setHideErrMsgOnSelTooLarge(m_opt.HideErrMsgOnSelTooLarge);
        dlg.setInitialSelection(m_opt.InitialSelection);
        dlg.setHelpFile(msHelpFile);
        if (!dlg.ShowForm(this))
            return;
        m_opt.PercentSize = dlg.PercentSize();
        m_opt.TargetScreenW = dlg.TargetScreenW();
        m_opt.TargetScreenH = dlg.TargetScreenH();
        m_opt.bAddPercent = dlg.bAddPercent();
        m_opt.AddPercent = dlg.AddPercent();
        m_opt.TargetW = dlg.TargetW();
        m_opt.TargetH = dlg.TargetH();
        m_opt.HideErrMsgOnSelTooLarge = dlg.HideErrMsgOnSelTooLarge();
        m_opt.InitialSelection = dlg.InitialSelection();
    } catch (...) {}
}

void frmCustomCrop::ShowHelp()
{
    try {
        // An exception while opening help is swallowed, so the crop window carries on without a
        // message from here.
        ShowHelpTopic(0, msHelpFile, kHelpContextId);
    } catch (...) {}
}
