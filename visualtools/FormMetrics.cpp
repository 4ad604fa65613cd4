#include "visualtools/FormMetrics.h"

#include "controls/misc/MsgLabelEx.h"

#include <QDialog>

namespace formmetrics {

void PlaceTwips(QWidget* w, double left, double top, double width, double height)
{
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

double WidthTwips(const QWidget* w)
{
    return double(w->width()) * kTwipsPerPixel;
}

double HeightTwips(const QWidget* w)
{
    return double(w->height()) * kTwipsPerPixel;
}

MsgLabelEx* SetUpMessageForm(QDialog* form, const QString& name, double promptLeft, double promptTop)
{
    form->setObjectName(name);
    form->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint);
    form->setModal(true);
    auto* prompt = new MsgLabelEx(form, QStringLiteral("mlbPrompt"));
    prompt->setObjectName(QStringLiteral("mlbPrompt"));
    prompt->setBorder(false);
    prompt->setBackColor(ctl::vbButtonFace);
    prompt->move(TwipsToPixels(promptLeft), TwipsToPixels(promptTop));
    return prompt;
}

} // namespace formmetrics
