/*
 * Builds the labels and buttons at twip positions, then lets the measured texts decide the final
 * layout. The constructor creates the controls first and ends in setHelpFile, which stores the
 * path, writes the link's address and runs FitToTexts, so a new help file lays the box out again.
 * The stored path then serves the Support and Attributions buttons, the F1 key and a click on the
 * link. The link is a plain label, so its hover and click reach the dialog through eventFilter.
 */
#include "app/projectforms/frmAbout.h"

#include "TessalyVersion.h"
#include "app/shell/modHelpAndKeys.h"
#include "app/shell/modProgramFolders.h"
#include "app/shell/modSlideShow.h"
#include "common/modAboutBox.h"
#include "common/modSysInfo.h"
#include "platform/core/NumberedError.h"
#include "platform/widgets/ControlSupport.h"
#include "tools/clsFileTool.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <algorithm>

namespace {
constexpr int32_t kHelpTopic = 3038;
constexpr int32_t kAttributionsTopic = 2016;

// The page a click on the link opens: the help index beside the help file.
QString HelpIndexPath(const QString& helpFile)
{
    // For a help file at /opt/app/Tessaly.chm this gives /opt/app/help/index.html.
    return QFileInfo(helpFile).absolutePath() + QStringLiteral("/help/index.html");
}

QLabel* MakeLabel(QWidget* parent, int left, int top, int width, int height)
{
    auto* l = new QLabel(parent);
    ctl::Move(*l, left, top, width, height);
    return l;
}
} // namespace

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    setAutoFillBackground(true);
    const QString title = ShellAppTitle();
    setWindowTitle(QStringLiteral("About ") + title);

    picIcon = MakeLabel(this, 240, 240, 480, 480);
    picIcon->setPixmap(QApplication::windowIcon().pixmap(32, 32));

    // Index 0 is the light shadow, 30 twips right and 45 lower, behind index 1.
    lblTitle[0] = MakeLabel(this, 960 + 30, 180 + 45, 3600, 600);
    // Sibling widgets stack in the order they are made, so this label must be created after index
    // 0 to be painted over it.
    lblTitle[1] = MakeLabel(this, 960, 180, 3600, 600);
    SetupAboutTitle(lblTitle[0], lblTitle[1], title);

    lblVersion = MakeLabel(this, 4080, 420, 1200, 300);
    lblVersion->setText(AboutVersionText());
    QPalette grey = lblVersion->palette();
    grey.setColor(QPalette::WindowText, QColor(64, 64, 64));
    lblVersion->setPalette(grey);

    lblCopyright = MakeLabel(this, 240, 1080, 4800, 300);
    lblCopyright->setText(QString::fromUtf8(tessalyversion::kCopyright));
    Label2 = MakeLabel(this, 240, 1380, 4800, 540);
    Label2->setWordWrap(true);
    Label2->setText(QStringLiteral("Free software built on free components; see Attributions for their licences."));

    lblWebSiteUrl = MakeLabel(this, 240, 2040, 4800, 300);
    QFont link(QStringLiteral("Arial"));
    link.setPointSizeF(9.75);
    link.setUnderline(true);
    lblWebSiteUrl->setFont(link);
    QPalette blue = lblWebSiteUrl->palette();
    blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
    lblWebSiteUrl->setPalette(blue);
    lblWebSiteUrl->setCursor(Qt::PointingHandCursor);
    // QLabel has no clicked signal, so the dialog watches the label's events itself.
    lblWebSiteUrl->installEventFilter(this);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdContactInfo = new QPushButton(QStringLiteral("&Support"), this);
    cmdAttributions = new QPushButton(QStringLiteral("Attributions"), this);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    ctl::Move(*cmdOK, 5280, 240, 1500, 375);
    ctl::Move(*cmdContactInfo, 5280, 1320, 1500, 375);
    ctl::Move(*cmdAttributions, 5280, 1800, 1500, 375);
    ctl::Move(*cmdSysInfo, 5280, 2280, 1500, 375);
    cmdOK->setDefault(true);
    // Buttons in a QDialog are auto-default; left so, a focused one would take Enter away from OK.
    for (QPushButton* b : {cmdContactInfo, cmdAttributions, cmdSysInfo})
        b->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdContactInfo, &QPushButton::clicked, this, [this] { ShowHelpTopic(0, msHelpFile, kHelpTopic); });
    connect(cmdAttributions, &QPushButton::clicked, this, [this] { ShowHelpTopic(0, msHelpFile, kAttributionsTopic); });
    connect(cmdSysInfo, &QPushButton::clicked, this, [] { ::StartSysInfo(); });

    Shape2 = new QFrame(this);
    Shape2->setFrameShape(QFrame::Box);
    // The frame spans the whole dialog, so without this it could take clicks meant for the
    // controls.
    Shape2->setAttribute(Qt::WA_TransparentForMouseEvents);
    Shape2->lower();

    // Has to stay last: it runs FitToTexts, which uses the labels and buttons made above.
    setHelpFile(GetHelpFilePath());
}

// Works from the top down, with text growing into the rectangle of all labels placed so far; the
// buttons then go right of it. The shadow's offset is measured before the title is resized, so the
// pair keeps its distance afterwards.
void frmAbout::FitToTexts()
{
    // The title and the version beside it, the texts under them, the buttons right of both.
    const QPoint shadow = lblTitle[0]->pos() - lblTitle[1]->pos();
    QRect text = StackAboutLabels({lblTitle[1]});
    lblTitle[0]->setGeometry(lblTitle[1]->geometry().translated(shadow));
    const int gap = ctl::TwipsToPixelsRounded(120);
    // QRect::right() is the last pixel inside, hence the + 1. The max lets the version move right
    // for a long title but never left of its place.
    lblVersion->move(std::max(lblVersion->x(), text.right() + 1 + gap), lblVersion->y());
    text |= StackAboutLabels({lblVersion});
    // The link is drawn bold under the mouse: as wide as its bold text.
    QFont bold = lblWebSiteUrl->font();
    bold.setBold(true);
    lblWebSiteUrl->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(lblWebSiteUrl->text()) + 2);
    lblCopyright->move(lblCopyright->x(), std::max(lblCopyright->y(), text.bottom() + 1));
    text |= StackAboutLabels({lblCopyright, Label2, lblWebSiteUrl});
    const QRect buttons =
        StackAboutButtons({cmdOK, cmdContactInfo, cmdAttributions, cmdSysInfo}, text.right() + 1 + gap, gap);
    // At 96 dpi a pixel is 15 twips, so 7020 by 2940 twips is 468 by 196 pixels.
    FitAboutBox(this, QSize(ctl::TwipsToPixelsRounded(7020), ctl::TwipsToPixelsRounded(2940)), text | buttons, gap);
}

void frmAbout::setHelpFile(const QString& sHelpFile)
{
    msHelpFile = sHelpFile;
    lblWebSiteUrl->setText(QUrl::fromLocalFile(HelpIndexPath(sHelpFile)).toString());
    FitToTexts();
}

// The leading :: selects the global function; without it the method would call itself without end.
void frmAbout::StartSysInfo()
{
    ::StartSysInfo();
}

bool frmAbout::GetKeyValue(int32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    return ::GetKeyValue(KeyRoot, KeyName, SubKeyRef, KeyVal);
}

// Switched by eventFilter as the mouse enters and leaves; FitToTexts has already reserved the bold
// width, so the text is not cut off.
void frmAbout::SetLinkBold(bool bBold)
{
    QFont f = lblWebSiteUrl->font();
    f.setBold(bBold);
    lblWebSiteUrl->setFont(f);
}

void frmAbout::OpenHelpIndex()
{
    // Only the local help index is ever opened; a failure gives no message.
    try {
        int32_t data = 0;
        clsFileTool::instance().Html_Help(0, msHelpFile, HH_DISPLAY_TOPIC, data);
    } catch (const NumberedError&) {}
}

bool frmAbout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lblWebSiteUrl) {
        switch (event->type()) {
        case QEvent::Enter: SetLinkBold(true); break;
        case QEvent::Leave: SetLinkBold(false); break;
        case QEvent::MouseButtonRelease:
            // A release counts only inside the label, so pressing on the link and dragging off it
            // before letting go opens nothing.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
                lblWebSiteUrl->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
                OpenHelpIndex();
            break;
        default: break;
        }
    }
    // The link's events are passed on as well, so the label still gets its own handling of them.
    return QDialog::eventFilter(watched, event);
}

void frmAbout::keyPressEvent(QKeyEvent* event)
{
    // Same topic as the Support button. Other keys go to QDialog, which needs them for Escape and
    // Enter.
    if (event->key() == Qt::Key_F1) {
        ShowHelpTopic(0, msHelpFile, kHelpTopic);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmAbout::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    Shape2->setGeometry(rect());
}
