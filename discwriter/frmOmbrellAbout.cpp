#include "discwriter/frmOmbrellAbout.h"

#include "TessalyVersion.h"
#include "common/modAboutBox.h"
#include "common/modSysInfo.h"
#include "discwriter/modOmbrell.h"
#include "platform/core/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace {
QLabel* MakeLabel(QWidget* parent, int left, int top, int width, int height)
{
    auto* l = new QLabel(parent);
    l->setGeometry(platform::TwipsToPixelsRounded(left), platform::TwipsToPixelsRounded(top),
                   platform::TwipsToPixelsRounded(width), platform::TwipsToPixelsRounded(height));
    return l;
}
} // namespace

frmOmbrellAbout::frmOmbrellAbout(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    const QString title = kOmbrellProductName + QLatin1Char(' ') + kOmbrellTitle;
    setWindowTitle(QStringLiteral("About ") + title);

    lblTitle[1] = MakeLabel(this, 240, 180, 4200, 600);
    lblTitle[0] = MakeLabel(this, 240 + 25, 180 + 25, 4200, 600);
    SetupAboutTitle(lblTitle[0], lblTitle[1], title);

    lblVersion = MakeLabel(this, 240, 840, 2400, 300);
    lblVersion->setText(AboutVersionText());
    lblCopyright = MakeLabel(this, 240, 1200, 4800, 300);
    lblCopyright->setText(QString::fromUtf8(tessalyversion::kCopyright));
    lblMaker = MakeLabel(this, 240, 1500, 4800, 540);
    lblMaker->setWordWrap(true);
    lblMaker->setText(QStringLiteral("Writes a built Tessaly site to a recordable CD, DVD or BD."));

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdOK->setDefault(true);
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, [] { StartSysInfo(); });

    shpBorder = new QFrame(this);
    shpBorder->setFrameShape(QFrame::Box);
    shpBorder->setAttribute(Qt::WA_TransparentForMouseEvents);
    shpBorder->lower();

    // The design places at the standard font; where a text needs more room at the
    // desktop's font, its control grows and what lies right of or below it moves on.
    const int gap = platform::TwipsToPixelsRounded(120);
    int bottom = 0, textRight = 0;
    for (QLabel* l : {lblTitle[1], lblVersion, lblCopyright, lblMaker}) {
        if (l != lblTitle[1])
            l->move(l->x(), std::max(l->y(), bottom + (l == lblMaker ? 0 : gap / 2)));
        const int width = std::max(l->width(), l->wordWrap() ? textRight - l->x() : l->sizeHint().width());
        const int height = std::max(l->height(), l->wordWrap() ? l->heightForWidth(width) : l->sizeHint().height());
        l->resize(width, height);
        bottom = l->geometry().bottom() + 1;
        textRight = std::max(textRight, l->geometry().right() + 1);
    }
    lblTitle[0]->setGeometry(lblTitle[1]->geometry().translated(lblTitle[0]->pos() - lblTitle[1]->pos()));
    const int buttonLeft = std::max(platform::TwipsToPixelsRounded(5280), textRight + gap);
    int buttonWidth = platform::TwipsToPixelsRounded(1500), buttonHeight = platform::TwipsToPixelsRounded(375);
    for (QPushButton* b : {cmdOK, cmdSysInfo}) {
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
        buttonHeight = std::max(buttonHeight, b->sizeHint().height());
    }
    cmdOK->setGeometry(buttonLeft, platform::TwipsToPixelsRounded(240), buttonWidth, buttonHeight);
    cmdSysInfo->setGeometry(buttonLeft,
                            std::max(platform::TwipsToPixelsRounded(1680), cmdOK->geometry().bottom() + 1 + gap),
                            buttonWidth, buttonHeight);
    setFixedSize(
        std::max(platform::TwipsToPixelsRounded(7020), buttonLeft + buttonWidth + gap),
        std::max({platform::TwipsToPixelsRounded(2340), bottom + gap, cmdSysInfo->geometry().bottom() + 1 + gap}));
}

void frmOmbrellAbout::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    shpBorder->setGeometry(rect());
}
