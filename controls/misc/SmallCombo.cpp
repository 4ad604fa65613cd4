/*
 * Builds a small drop-down from two children: a face showing the chosen text and an arrow, and a
 * list box below it that stays hidden until the face is pressed. The face forwards painting and
 * mouse events to SmallCombo, which grows to make room for the list and shrinks when it closes. A
 * row change or item click leads to chooseItem, which copies the text, closes the list and emits
 * Click; losing the focus closes it without choosing. Methods that alter the list block its
 * signals, so that program changes do not pass for user choices. The current help file is shared
 * by all instances.
 */
#include "controls/misc/SmallCombo.h"

#include "platform/core/NumberedError.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOption>
#include <cmath>

namespace {
constexpr int kListHeight = 95; // pixels, as the list box was designed
constexpr int32_t kInvalidProcedureCall = 5;
constexpr int32_t kInvalidPropertyValue = 380;
constexpr int32_t kInvalidPropertyArrayIndex = 381;
const char* const kWhatsThisId = "WhatsThisHelpID";
const char* const kHelpContextId = "HelpContextID";

// A single string for the whole program, created on first use; a help change in one combo is seen
// through HelpFile by the others.
QString& libraryHelpFile()
{
    static QString file;
    return file;
}

// The root is tested separately because isAncestorOf is false for the widget itself. A null
// widget, as when the focus leaves the application, counts as outside.
bool inside(const QWidget* root, const QWidget* w)
{
    return w && (w == root || root->isAncestorOf(w));
}
} // namespace

void SmallComboList::focusInEvent(QFocusEvent* e)
{
    // On receiving the focus without a current item, the base class makes one current. Unblocked,
    // that would reach chooseItem and close the list before the user had picked anything.
    const QSignalBlocker block(this);
    QListWidget::focusInEvent(e);
}

SmallComboFace::SmallComboFace(SmallCombo* owner) : QWidget(owner), m_owner(owner)
{
    // Taking the focus on a click lets the focus watch notice later when the user goes elsewhere.
    setFocusPolicy(Qt::StrongFocus);
}

void SmallComboFace::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    m_owner->paintFace(p);
}

void SmallComboFace::mousePressEvent(QMouseEvent* e)
{
    m_owner->facePressed(e);
}

void SmallComboFace::mouseReleaseEvent(QMouseEvent*)
{
    m_owner->faceReleased();
}

SmallCombo::SmallCombo(QWidget* parent) : QWidget(parent)
{
    m_face = new SmallComboFace(this);
    m_list = new SmallComboList(this);
    m_list->resize(m_list->width(), kListHeight);
    m_list->hide();
    // Tag keeps the What's This id as text, so it survives while that help is switched off.
    m_list->setProperty("Tag", QStringLiteral("0"));
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) { chooseItem(); });
    // Clicking the item already chosen changes no row; it still chooses it.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem*) {
        // Pressing on another row has already run chooseItem and hidden the list, so this test
        // prevents a second Click for the same choice.
        if (m_list->isVisible())
            chooseItem();
    });
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // Moving between the face and the list stays inside and keeps the list open.
        if (inside(this, old) && !inside(this, now))
            closeList();
    });
    // Both children must exist by now, since the colour setters write the list's palette and
    // update the face.
    setForeColor(ctl::vbButtonText);
    setBackColor(ctl::vbWindowBackground);
    resize(100, kFaceHeight);
}

SmallCombo::~SmallCombo()
{
    // Qt would drop this connection only in the QObject destructor. A focus change while QWidget
    // is torn down before that would call closeList on a SmallCombo already destroyed.
    disconnect(m_focusWatch);
}

QString SmallCombo::List(int16_t Index) const
{
    // The lines after such checks count on RaiseError not returning, because item() gives null for
    // a row out of range.
    if (Index < 0 || Index >= m_list->count())
        RaiseError(kInvalidPropertyArrayIndex, QStringLiteral("SmallCombo"));
    return m_list->item(Index)->text();
}

void SmallCombo::setList(int16_t Index, const QString& s)
{
    if (Index < 0 || Index >= m_list->count())
        RaiseError(kInvalidPropertyArrayIndex, QStringLiteral("SmallCombo"));
    // The face holds its own copy of the text and shows the new one only when the item is chosen
    // again.
    m_list->item(Index)->setText(s);
}

int16_t SmallCombo::ListIndex() const
{
    return static_cast<int16_t>(m_list->currentRow());
}

void SmallCombo::setListIndex(int16_t Index)
{
    // An index of -1 is allowed: it clears the selection and the face text, and still emits Click.
    if (Index < -1 || Index >= m_list->count())
        RaiseError(kInvalidPropertyValue, QStringLiteral("SmallCombo"));
    // The list box reports a click whenever its index is set.
    const QSignalBlocker block(m_list);
    m_list->setCurrentRow(Index);
    // Called directly, so Click comes exactly once even if the index is unchanged.
    chooseItem();
}

void SmallCombo::RemoveItem(int16_t Index)
{
    if (Index < 0 || Index >= m_list->count())
        RaiseError(kInvalidProcedureCall, QStringLiteral("SmallCombo"));
    // Removing the current row makes another one current, which must not count as a choice.
    const QSignalBlocker block(m_list);
    // takeItem hands ownership to the caller, hence the delete.
    delete m_list->takeItem(Index);
    m_newIndex = -1;
}

void SmallCombo::Refresh()
{
    update();
    m_face->update();
}

int16_t SmallCombo::ListCount() const
{
    return static_cast<int16_t>(m_list->count());
}

void SmallCombo::AddItem(const QString& Item, const QVariant& Index)
{
    int row = m_list->count();
    // Without an index the item goes to the end. An index equal to the count does the same: with 3
    // items, 0 to 3 are accepted.
    if (Index.isValid()) {
        bool ok = false;
        row = Index.toInt(&ok);
        if (!ok || row < 0 || row > m_list->count())
            RaiseError(kInvalidProcedureCall, QStringLiteral("SmallCombo"));
    }
    const QSignalBlocker block(m_list);
    m_list->insertItem(row, Item);
    m_newIndex = static_cast<int16_t>(row);
}

void SmallCombo::Clear()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    m_newIndex = -1;
}

void SmallCombo::setBackColor(ctl::OleColor c)
{
    m_backColor = c;
    QPalette pal = m_list->palette();
    pal.setColor(QPalette::Base, ctl::ToQColor(c));
    m_list->setPalette(pal);
    m_face->update();
    emit propertyChanged(QStringLiteral("BackColor"));
}

void SmallCombo::setForeColor(ctl::OleColor c)
{
    m_foreColor = c;
    QPalette pal = m_list->palette();
    pal.setColor(QPalette::Text, ctl::ToQColor(c));
    m_list->setPalette(pal);
    m_face->update();
    emit propertyChanged(QStringLiteral("ForeColor"));
}

QString SmallCombo::HelpFile()
{
    return libraryHelpFile();
}

void SmallCombo::setHelpIds(const char* property, int32_t id)
{
    // The id is set on the face, the list and the combo itself, so each part carries the same one.
    m_list->setProperty(property, id);
    m_face->setProperty(property, id);
    setProperty(property, id);
}

void SmallCombo::WhatsThisHelp(const QString& sWhatsThisHelpFile, int32_t lWhatsThisHelpId)
{
    m_whatsThisFile = sWhatsThisHelpFile;
    if (m_whatsThisOn)
        libraryHelpFile() = sWhatsThisHelpFile;
    setHelpIds(kWhatsThisId, lWhatsThisHelpId);
    // After an id of 42, switching What's This help off sets the property to 0, and switching it
    // on again restores 42 from Tag.
    m_list->setProperty("Tag", QString::number(lWhatsThisHelpId));
}

void SmallCombo::StdHelp(const QString& sStdHelpFile, int32_t lHelpContextId)
{
    m_stdHelpFile = sStdHelpFile;
    // The shared file follows this one only while What's This help is off; otherwise it waits in
    // m_stdHelpFile for setbWhatsThisHelp(false).
    if (!m_whatsThisOn)
        libraryHelpFile() = sStdHelpFile;
    setHelpIds(kHelpContextId, lHelpContextId);
}

void SmallCombo::setbWhatsThisHelp(bool b)
{
    m_whatsThisOn = b;
    if (b) {
        setHelpIds(kWhatsThisId, m_list->property("Tag").toString().toInt());
        libraryHelpFile() = m_whatsThisFile;
    } else {
        setHelpIds(kWhatsThisId, 0);
        libraryHelpFile() = m_stdHelpFile;
    }
}

void SmallCombo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    m_face->setGeometry(0, 0, width(), kFaceHeight);
    m_list->setGeometry(m_face->x(), m_face->y() + kFaceHeight, m_face->width(), m_list->height());
    const int left = m_face->width() - 21;
    // QRect built from two points includes both: at width 100 the arrow spans x 79 to 96 and y 0
    // to 13, so 18 by 14 pixels.
    m_arrowRect = QRect(QPoint(left, 0), QPoint(left + 17, int(std::lround(13.333))));
}

void SmallCombo::paintFace(QPainter& p)
{
    p.fillRect(m_face->rect(), ctl::ToQColor(m_backColor));
    p.setPen(ctl::ToQColor(m_foreColor));
    p.setFont(m_face->font());
    // drawText takes the baseline, so the ascent puts the top of the text at 0. The arrow is drawn
    // later and covers text that runs beneath it.
    p.drawText(QPointF(1.3, QFontMetricsF(m_face->font()).ascent()), m_text);

    // The scroll-down frame control: a button face with a down arrow.
    const QRect r(m_arrowRect.left(), m_arrowRect.top(), m_arrowRect.width(), m_arrowRect.height());
    ctl::DrawButtonFrame(p, m_face, r, m_arrowPressed);
    QStyleOption opt;
    opt.initFrom(m_face);
    opt.rect = m_arrowPressed ? r.translated(1, 1) : r;
    m_face->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &opt, &p, m_face);
}

void SmallCombo::facePressed(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Brings the combo above its siblings, which the opened list may overlap.
    raise();
    m_list->setVisible(m_list->isHidden());
    if (!m_list->isHidden()) {
        m_list->setGeometry(m_face->x(), m_face->y() + kFaceHeight, m_face->width(), m_list->height());
        // A child is clipped to its parent, so the combo must grow for the list to be seen.
        resize(width(), kFaceHeight + m_list->height());
        const QPoint at = e->position().toPoint();
        // QRect's right() and bottom() are the last pixels inside; the test accepts one more
        // column and row. At width 100 that is x 79 to 97 and y 0 to 14.
        if (at.x() >= m_arrowRect.left() && at.x() <= m_arrowRect.right() + 1 && at.y() >= m_arrowRect.top() &&
            at.y() <= m_arrowRect.bottom() + 1)
            m_arrowPressed = true;
    } else {
        resize(width(), kFaceHeight);
    }
    m_face->update();
}

void SmallCombo::faceReleased()
{
    // Qt sends the release to the widget that was pressed even if the mouse has left it, so the
    // arrow does not stay down.
    m_arrowPressed = false;
    m_face->update();
}

void SmallCombo::chooseItem()
{
    const QListWidgetItem* item = m_list->currentItem();
    // Without a current item the face becomes blank.
    m_text = item ? item->text() : QString();
    m_list->hide();
    m_face->update();
    resize(width(), kFaceHeight);
    // Emitted last, so handlers find the new text in place and the list closed.
    emit Click();
}

void SmallCombo::closeList()
{
    // The text and current row stay as they are and no Click is sent.
    m_list->hide();
    resize(width(), kFaceHeight);
}

void SmallCombo::readProperties(const ctl::PropertyBag& bag)
{
    // The setters bring both the list's palette and the face up to date, and they emit
    // propertyChanged while loading.
    setForeColor(ctl::ReadProperty<ctl::OleColor>(bag, QStringLiteral("ForeColor"), ctl::vbButtonText));
    setBackColor(ctl::ReadProperty<ctl::OleColor>(bag, QStringLiteral("BackColor"), ctl::vbWindowBackground));
    m_list->setProperty("Tag", QStringLiteral("0"));
}

void SmallCombo::writeProperties(ctl::PropertyBag& bag) const
{
    // Only the two colours are saved, with the defaults readProperties uses; items and help
    // settings are not.
    ctl::WriteProperty<ctl::OleColor>(bag, QStringLiteral("ForeColor"), m_foreColor, ctl::vbButtonText);
    ctl::WriteProperty<ctl::OleColor>(bag, QStringLiteral("BackColor"), m_backColor, ctl::vbWindowBackground);
}
