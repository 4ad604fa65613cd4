/*
 * Builds the whole dialog in its constructor: labels and buttons first get fixed positions in
 * twips, then the shared about-box helpers stack them and fit the window round the result. The
 * shadow's offset is read between those two stages, before the stacking moves the title. After
 * that only resizeEvent does any layout, keeping the border round the whole client area.
 */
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
// Takes its position and size in twips. The parent owns the label, so the members hold plain
// pointers and nothing here deletes them.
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
    const auto place = [](QWidget* w, int left, int top) {
        w->setGeometry(platform::TwipsToPixelsRounded(left), platform::TwipsToPixelsRounded(top),
                       platform::TwipsToPixelsRounded(1500), platform::TwipsToPixelsRounded(375));
    };
    place(cmdOK, 5280, 240);
    place(cmdSysInfo, 5280, 1680);
    cmdOK->setDefault(true);
    // Without this the button would become the default one on getting the focus, and Enter would
    // no longer mean OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, [] { StartSysInfo(); });

    shpBorder = new QFrame(this);
    shpBorder->setFrameShape(QFrame::Box);
    // The frame spans the whole client area, so it must neither take clicks nor cover the other
    // widgets.
    shpBorder->setAttribute(Qt::WA_TransparentForMouseEvents);
    shpBorder->lower();

    // Measured in whole pixels: at 15 twips to a pixel, 240 and 265 give 16 and 18, an offset of
    // 2.
    const QPoint shadow = lblTitle[0]->pos() - lblTitle[1]->pos();
    const QRect text = StackAboutLabels({lblTitle[1], lblVersion, lblCopyright, lblMaker});
    lblTitle[0]->setGeometry(lblTitle[1]->geometry().translated(shadow));
    const int gap = platform::TwipsToPixelsRounded(120);
    const QRect buttons = StackAboutButtons({cmdOK, cmdSysInfo}, text.right() + 1 + gap, gap);
    FitAboutBox(this, QSize(platform::TwipsToPixelsRounded(7020), platform::TwipsToPixelsRounded(2340)), text | buttons,
                gap);
}

void frmOmbrellAbout::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The constructor makes shpBorder before FitAboutBox sizes the window, so the pointer is set
    // by then.
    shpBorder->setGeometry(rect());
}
