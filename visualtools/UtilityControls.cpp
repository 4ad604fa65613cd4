/*
 * Lets the utility tool drive Qt list boxes, combo boxes, check boxes and the desktop through its
 * abstract interfaces. The list adapter holds one of two guarded pointers and picks its branch by
 * whichever is set; numbered errors report a vanished widget or a bad index. Positions are read in
 * twips, while MoveWindow and SetDroppedWidth take pixels. A static initialiser hands g_desktop to
 * clsUtilityTool at load time.
 */
#include "visualtools/UtilityControls.h"

#include "platform/core/NumberedError.h"
#include "platform/core/Twips.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>

namespace {
using platform::kTwipsPerPixel;

// Defined ahead of g_installed, since objects in one source file are initialised in order and the
// pointer handed over must refer to a constructed object.
QtUtilityDesktop g_desktop;

// Installs the desktop services as soon as the library is loaded.
const bool g_installed = [] {
    clsUtilityTool::SetDesktop(&g_desktop);
    return true;
}();

[[noreturn]] void NoControl()
{
    RaiseError(91); // object variable not set
}
} // namespace

QtListControl::QtListControl(QComboBox* combo) : m_combo(combo)
{}
QtListControl::QtListControl(QListWidget* list) : m_list(list)
{}

QWidget* QtListControl::widget() const
{
    // QPointer turns null once its widget is destroyed, so a dead control ends in error 91 rather
    // than a stale access.
    if (m_combo)
        return m_combo;
    if (m_list)
        return m_list;
    NoControl();
}

int32_t QtListControl::ListIndex() const
{
    if (m_combo)
        return m_combo->currentIndex();
    if (m_list)
        return m_list->currentRow();
    NoControl();
}

void QtListControl::SetListIndex(int32_t i)
{
    // -1 passes the check and means no current row.
    if (i < -1 || i >= ListCount())
        RaiseError(380); // invalid property value
    if (m_combo)
        m_combo->setCurrentIndex(i);
    else if (m_list)
        m_list->setCurrentRow(i);
}

int32_t QtListControl::ListCount() const
{
    if (m_combo)
        return m_combo->count();
    if (m_list)
        return m_list->count();
    NoControl();
}

int32_t QtListControl::ItemData(int32_t i) const
{
    if (i < 0 || i >= ListCount())
        RaiseError(381); // invalid property array index
    // toInt() gives 0 for a row that carries no number.
    const QVariant v = m_combo ? m_combo->itemData(i) : m_list->item(i)->data(Qt::UserRole);
    return v.toInt();
}

int32_t QtListControl::Left() const
{
    return widget()->x() * kTwipsPerPixel;
}

int32_t QtListControl::Top() const
{
    return widget()->y() * kTwipsPerPixel;
}

int32_t QtListControl::Width() const
{
    return widget()->width() * kTwipsPerPixel;
}

void QtListControl::MoveWindow(int32_t x, int32_t y, int32_t cx, int32_t cy, bool bRepaint)
{
    QWidget* w = widget();
    if (m_combo) {
        // The closed box keeps its own height; the rest is the height of the list it opens.
        const int boxHeight = w->height() > 0 ? w->height() : w->sizeHint().height();
        w->setGeometry(x, y, cx, boxHeight);
        // sizeHintForRow gives -1 for an empty list; the lower bound of 1 keeps the division below
        // valid. With cy 200, a box of 24 and rows of 16, the list shows (200 - 24) / 16 = 11
        // rows.
        const int row = qMax(1, m_combo->view()->sizeHintForRow(0));
        m_combo->setMaxVisibleItems(qMax(1, (cy - boxHeight) / row));
    } else {
        w->setGeometry(x, y, cx, cy);
    }
    if (bRepaint)
        w->update();
}

void QtListControl::SetDroppedWidth(int32_t cx)
{
    if (!m_combo)
        return;
    m_combo->view()->setMinimumWidth(cx);
}

int16_t QtCheckControl::Value() const
{
    if (!m_chk)
        NoControl();
    switch (m_chk->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void QtCheckControl::SetValue(int16_t v)
{
    if (!m_chk)
        NoControl();
    if (v == 2) {
        m_chk->setTristate(true);
        m_chk->setCheckState(Qt::PartiallyChecked);
    } else if (v == 0 || v == 1) {
        m_chk->setCheckState(v == 1 ? Qt::Checked : Qt::Unchecked);
    } else {
        RaiseError(380);
    }
}

bool QtUtilityDesktop::CursorPosIn(const QObject* container, QPoint& pos)
{
    const QWidget* w = qobject_cast<const QWidget*>(container);
    if (!w)
        return false;
    pos = w->mapFromGlobal(QCursor::pos());
    return true;
}

int32_t QtUtilityDesktop::KeyModifiers()
{
    const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
    // A bit sum: Shift and Alt held together give 1 + 4 = 5.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

bool QtUtilityDesktop::SetClipboardFiles(const QStringList& files, int32_t dropEffect)
{
    QClipboard* cb = QGuiApplication::clipboard();
    if (!cb)
        return false;
    QList<QUrl> urls;
    // Effect 2 cuts, other values copy. The action word is the first line of the GNOME text, with
    // one encoded URL on each line after it; KDE reads the same choice from a separate flag.
    QByteArray copied = dropEffect == 2 ? QByteArrayLiteral("cut") : QByteArrayLiteral("copy");
    for (const QString& f : files) {
        const QUrl u = QUrl::fromLocalFile(f);
        urls.append(u);
        copied += '\n' + u.toEncoded();
    }
    auto* mime = new QMimeData;
    mime->setUrls(urls);
    mime->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    mime->setData(QStringLiteral("application/x-kde-cutselection"), dropEffect == 2 ? "1" : "0");
    // The clipboard takes ownership of mime, so it is not deleted here.
    cb->setMimeData(mime);
    return true;
}

bool QtUtilityDesktop::SetTopMost(QObject* window, bool bTopMost)
{
    QWidget* w = qobject_cast<QWidget*>(window);
    if (!w)
        return false;
    // Stay-on-top applies to top-level windows, so a child widget passes the request to the window
    // it sits in.
    w = w->window();
    const bool visible = w->isVisible();
    w->setWindowFlag(Qt::WindowStaysOnTopHint, bTopMost);
    if (visible)
        w->show(); // changing the flags hides a window
    return true;
}
