#pragma once
// Sizes the build dialog's pages give the controls that have no size of their own: as
// the style draws a push button with the caption, and as high as a one-line text box,
// at the control's font.
#include <QFontMetrics>
#include <QLineEdit>
#include <QSize>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace buildlayout {

// A push button's size with the caption at w's font.
inline QSize CaptionButtonSize(const QWidget& w, const QString& caption)
{
    QStyleOptionButton opt;
    opt.initFrom(&w);
    opt.text = caption;
    const QFontMetrics fm = w.fontMetrics();
    const QSize text(fm.horizontalAdvance(caption), fm.height());
    return w.style()->sizeFromContents(QStyle::CT_PushButton, &opt, text, &w);
}

// The height of a one-line text box at w's font.
inline int FieldHeight(const QWidget& w)
{
    QLineEdit probe;
    probe.setFont(w.font());
    return probe.sizeHint().height();
}

} // namespace buildlayout
