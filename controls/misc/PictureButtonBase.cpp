/*
 * Holds the state that picture buttons share and announces its changes, leaving painting and
 * presses to the derived class. Setters store first and emit propertyChanged afterwards, so a
 * handler reads the new value; they do not compare with the old one, so assigning an equal value
 * notifies again. Derived classes ask pictureFor what to draw, end a mouse release with
 * raiseRelease, and call readShared and writeShared from their own property methods.
 */
#include "controls/misc/PictureButtonBase.h"

PictureButtonBase::PictureButtonBase(QWidget* parent) : QWidget(parent)
{}

void PictureButtonBase::setValue(bool b)
{
    m_value = b;
    emit propertyChanged(QStringLiteral("Value"));
    update();
}

void PictureButtonBase::setToolTipText(const QString& s)
{
    m_toolTipText = s;
    // No repaint follows, because this text is not drawn.
    emit propertyChanged(QStringLiteral("ToolTipText"));
}

// Keeps a picture and its twip width in step; the three icon setters pass through here, so
// painting need not measure again.
void PictureButtonBase::assignPicture(QPixmap& slot, float& width, const QPixmap& pic, const QString& name)
{
    slot = pic;
    width = float(ctl::PictureWidth(pic));
    emit propertyChanged(name);
    update();
}

void PictureButtonBase::setIconUp(const QPixmap& pic)
{
    assignPicture(m_iconUp, m_upWidth, pic, QStringLiteral("IconUp"));
}
void PictureButtonBase::setIconDn(const QPixmap& pic)
{
    assignPicture(m_iconDn, m_dnWidth, pic, QStringLiteral("IconDn"));
}
void PictureButtonBase::setIconDisabled(const QPixmap& pic)
{
    assignPicture(m_iconDisabled, m_disabledWidth, pic, QStringLiteral("IconDisabled"));
}

void PictureButtonBase::setCaption(const QString& s)
{
    m_caption = s;
    emit propertyChanged(QStringLiteral("Caption"));
    update();
}

void PictureButtonBase::setAlignment(int32_t a)
{
    m_alignment = a;
    emit propertyChanged(QStringLiteral("Alignment"));
    update();
}

// Disabled wins over Value, and the width is chosen by the same test as the picture, so the two
// belong together. The reference is to the member itself and shows later assignments.
const QPixmap& PictureButtonBase::pictureFor(bool enabled, float* width) const
{
    if (width)
        *width = !enabled ? m_disabledWidth : (m_value ? m_dnWidth : m_upWidth);
    return !enabled ? m_iconDisabled : (m_value ? m_iconDn : m_iconUp);
}

void PictureButtonBase::raiseRelease(QMouseEvent* e)
{
    const auto a = ctl::MouseArgsOf(*e);
    emit MouseUp(a.Button, a.Shift, a.x, a.y);
    // A release outside the button raises MouseUp alone. The position is rounded first: on a
    // button 100 pixels wide, x 99.4 counts as inside and 99.6 as outside.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        emit Click();
}

void PictureButtonBase::changeEvent(QEvent* e)
{
    // The enabled state selects another picture, so a change of it needs a repaint.
    if (e->type() == QEvent::EnabledChange)
        update();
    QWidget::changeEvent(e);
}

void PictureButtonBase::readShared(const ctl::PropertyBag& bag, bool picturesThroughProperties)
{
    using ctl::ReadProperty;
    // Value, caption, alignment and tool tip are stored without a signal, before the pictures.
    // Handlers called by the picture setters below therefore already see them loaded.
    m_value = ReadProperty<bool>(bag, QStringLiteral("Value"), false);
    m_caption = ReadProperty<QString>(bag, QStringLiteral("Caption"), QString());
    m_alignment = ReadProperty<int32_t>(bag, QStringLiteral("Alignment"), 0);
    m_toolTipText = ReadProperty<QString>(bag, QStringLiteral("ToolTipText"), QString());
    const QPixmap up = ReadProperty<QPixmap>(bag, QStringLiteral("IconUp"), QPixmap());
    const QPixmap dn = ReadProperty<QPixmap>(bag, QStringLiteral("IconDn"), QPixmap());
    const QPixmap disabled = ReadProperty<QPixmap>(bag, QStringLiteral("IconDisabled"), QPixmap());
    if (picturesThroughProperties) {
        setIconUp(up);
        setIconDn(dn);
        setIconDisabled(disabled);
    } else {
        m_iconUp = up;
        m_iconDn = dn;
        m_iconDisabled = disabled;
        // The setters are bypassed here, so the widths must be worked out by hand or pictureFor
        // would report old ones.
        m_upWidth = float(ctl::PictureWidth(up));
        m_dnWidth = float(ctl::PictureWidth(dn));
        m_disabledWidth = float(ctl::PictureWidth(disabled));
    }
}

void PictureButtonBase::writeShared(ctl::PropertyBag& bag) const
{
    using ctl::WriteProperty;
    // Names and defaults must match those in readShared.
    WriteProperty<bool>(bag, QStringLiteral("Value"), m_value, false);
    WriteProperty<QString>(bag, QStringLiteral("Caption"), m_caption, QString());
    WriteProperty<int32_t>(bag, QStringLiteral("Alignment"), m_alignment, 0);
    WriteProperty<QString>(bag, QStringLiteral("ToolTipText"), m_toolTipText, QString());
    ctl::WritePicture(bag, QStringLiteral("IconUp"), m_iconUp);
    ctl::WritePicture(bag, QStringLiteral("IconDn"), m_iconDn);
    ctl::WritePicture(bag, QStringLiteral("IconDisabled"), m_iconDisabled);
}
