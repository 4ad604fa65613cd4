/*
 * Shows one picture in a modal window that fills the work area, at actual size, fitted whole or
 * filling the window. The caller sets the picture or file name, caption and help data, then calls
 * Load and then exec, because Load reads what the setters stored. ZoomImage gathers the window and
 * picture sizes, has the free function ZoomLayout work out place, zoom and offset, and applies the
 * result to the viewer. The offsets kept for two of the modes and the first-layout flag carry over
 * from one call to the next. The default zoom is read from the settings in Load and written back
 * in done.
 */
#include "frmPreview.h"

#include "controls/misc/ToggleButton.h"
#include "dialogs/modFormHelpers.h"
#include "platform/core/Rounding.h"
#include "platform/core/Settings.h"
#include "platform/core/Twips.h"
#include "platform/core/UiServices.h"
#include "platform/imaging/PictureView.h"
#include "tools/clsFileTool.h"
#include "tools/modFormat.h"
#include "visualtools/FormMetrics.h"

#include <QAction>
#include <QActionGroup>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <cmath>

namespace {

// Load reads and done writes the default zoom under these same three names, so changing one drops
// the choice users have stored.
const QString kApp = QStringLiteral("Quorrin");
const QString kSection = QStringLiteral("TNPreviewDialog");
const QString kKey = QStringLiteral("PreviewZoom");
constexpr int kTpp = platform::kTwipsPerPixel;

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int32_t R(double v)
{
    return int32_t(platform::BankersRound(v));
}
// Left unrounded, so that a longer calculation is rounded once, at its end.
double ToPx(double twips)
{
    return twips / kTpp;
}

// The viewer as the panning sees it: the view offset in image pixels.
class ViewerTarget : public PanTarget {
public:
    // Holds a reference, so it must not outlive the viewer; eventFilter makes a new one for each
    // mouse move.
    explicit ViewerTarget(imaging::PictureView& v) : m_v(v) {}
    float CropX() const override { return m_v.CropX(); }
    float CropY() const override { return m_v.CropY(); }
    void SetCrop(float x, float y) override { m_v.SetCrop(x, y); }
    float ZoomF() const override { return float(zoom()); }
    float IWidth() const override { return float(m_v.IWidth()); }
    float IHeight() const override { return float(m_v.IHeight()); }
    float WidthTw() const override { return float(m_v.WidthTw()); }
    float HeightTw() const override { return float(m_v.HeightTw()); }

private:
    // The floor keeps the zoom above zero, so a division by it stays finite.
    double zoom() const { return std::max(1e-6, m_v.ZoomFactor()); }
    imaging::PictureView& m_v;
};

// The magnifier of the Default Zoom button, drawn in one colour and moved by
// `shift` pixels (the pressed picture sits lower right).
QPixmap ZoomPicture(const QColor& colour, int shift)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // With a shift of 1 the handle ends at 14.5 and its round cap of radius 1.5 reaches 16, the
    // edge of the pixmap; a larger shift would cut it off.
    p.translate(shift, shift);
    p.setPen(QPen(colour, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 10), QPointF(13.5, 13.5));
    return pm;
}

} // namespace

// Takes a factor, not a percentage: 0.5 becomes "50% ", with the trailing space included.
QString ZoomPercentText(double factor)
{
    return FormatNumber(factor * 100.0, QStringLiteral("0")) + QStringLiteral("% ");
}

// Turns the stored setting into an index from 0 to 3 that fits the four menu entries. Text that is
// not a number gives 3 (Shrink to Fit); numbers outside the range go to the nearer end, so "7"
// gives 3 and "-1" gives 0.
int32_t PreviewZoomFromText(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        return 3;
    return std::clamp(R(v), 0, 3);
}

// Pure calculation without widgets. Sizes come in and go out in twips, offsets in image pixels. An
// empty picture returns early with the stored offsets unchanged and no place set, which is why
// ZoomImage checks the picture size before it uses the result.
ZoomResult ZoomLayout(const ZoomInput& in)
{
    ZoomResult r;
    r.actualOffset = in.actualOffset;
    r.fullOffset = in.fullOffset;
    // The picture's extent at one image pixel per pixel of the screen, in the window's twips;
    // offsets are image pixels, dpr of them to each of the window's pixels at that zoom.
    const double dpr = in.dpr > 0 ? in.dpr : 1.0;
    // At dpr 2 a picture 2000 pixels wide takes up 1000 window pixels at actual size.
    const double W = R(double(in.imageW) * kTpp / dpr);
    const double H = R(double(in.imageH) * kTpp / dpr);
    const double clientW = in.clientW;
    const double availH = R(in.innerH - in.barH);
    if (W <= 0 || H <= 0)
        return r;
    // The first layout centres both scrollable modes. At dpr 1, a picture 1000 wide in a client
    // 600 wide starts at (1000 - 600) / 2 = 200 in Actual Size.
    if (in.first) {
        r.actualOffset =
            QPoint(R(std::max(0.0, ToPx((W - clientW) / 2)) * dpr), R(std::max(0.0, ToPx((H - availH) / 2)) * dpr));
        // Full Fit offset: the overflow is halved in window pixels, then divided by the scale to
        // get image pixels. For a 1000 x 500 picture in 600 x 600 the scale is 1.2, the width
        // becomes 1200, half the overflow is 300, and 300 / 1.2 = 250 image pixels are hidden on
        // the left; the height has no overflow and gives 0.
        const double s2 = std::max(clientW / W, availH / H);
        r.fullOffset = QPoint(R(std::max(0.0, ToPx(W * s2 - clientW) / 2 / s2) * dpr),
                              R(std::max(0.0, ToPx(H * s2 - availH) / 2 / s2) * dpr));
    } else if (in.currentMode == 0) {
        // When a scrollable mode is laid out again or left, the place the user panned to is stored
        // for it, so that coming back shows the same part. Best Fit shows the whole picture from
        // 0, 0 and has nothing to store.
        r.actualOffset = in.viewOffset;
    } else if (in.currentMode == 2) {
        r.fullOffset = in.viewOffset;
    }
    // Shrink to Fit is not a mode of its own: it becomes Best Fit when the picture is larger than
    // the room in either direction, otherwise Actual Size. The mode returned is therefore 0 to 2
    // and can index the three toolbar buttons.
    int32_t opt = in.zoomOpt;
    if (opt == 3)
        opt = (clientW < W || H > availH) ? 1 : 0;
    float s = 1;
    switch (opt) {
    case 0:
        r.mode = 0;
        r.offset = r.actualOffset;
        s = 1;
        break;
    case 1:
        r.mode = 1;
        r.offset = QPoint(0, 0);
        // The smaller ratio lets both sides fit; the larger one, used for Full Fit, covers the
        // room and lets one side overflow.
        s = float(std::min(clientW / W, availH / H));
        break;
    default:
        r.mode = 2;
        r.offset = r.fullOffset;
        s = float(std::max(clientW / W, availH / H));
        break;
    }
    int32_t left, width, top, height;
    const double zw = W * s;
    // A side that covers the room gets all of it; a shorter side is centred. Best Fit of 1000 x
    // 500 in 600 x 600 has scale 0.6, so the width fills 600 and the height is 300, placed 150
    // below the toolbar.
    if (zw >= clientW) {
        left = 0;
        width = R(clientW);
    } else {
        width = R(zw);
        left = R((clientW - zw) / 2);
    }
    const double zh = H * s;
    if (zh >= availH) {
        top = in.toolbarH;
        height = int32_t(availH);
    } else {
        height = R(zh);
        top = R((availH - zh) / 2 + in.toolbarH);
    }
    r.viewer = QRect(left, top, width, height);
    // The scale counts window pixels at actual size; dividing by dpr gives window pixels for one
    // image pixel, so Actual Size at dpr 2 is 0.5.
    r.factor = float(s / dpr);
    // Named after the resolved choice, so Shrink to Fit appears as the mode it turned into.
    r.modeName = opt == 0   ? QStringLiteral("Actual Size")
                 : opt == 1 ? QStringLiteral("Best Fit")
                            : QStringLiteral("Full Fit");
    return r;
}

frmPreview::frmPreview(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Preview"));
    setSizeGripEnabled(true);
    m_toolbar = new QToolBar(this);
    m_zoomGroup = new QActionGroup(this);
    m_zoomGroup->setExclusive(true);
    const char* keys[3] = {"Actual Size", "Best Fit", "Full Fit"};
    const char* icons[3] = {"zoom-original", "zoom-fit-best", "zoom-fit-page"};
    // The position of a button is also the mode number that ZoomImage takes and ZoomLayout
    // returns, so the order of both arrays must stay.
    for (int i = 0; i < 3; ++i) {
        m_zoomButtons[i] =
            m_toolbar->addAction(QIcon::fromTheme(QLatin1String(icons[i])), QString::fromLatin1(keys[i]));
        m_zoomButtons[i]->setToolTip(QString::fromLatin1(keys[i]));
        m_zoomButtons[i]->setCheckable(true);
        m_zoomGroup->addAction(m_zoomButtons[i]);
        connect(m_zoomButtons[i], &QAction::triggered, this, [this, i] { ZoomImage(i); });
    }
    m_toolbar->addSeparator();
    m_tglDefZoom = new ToggleButton(m_toolbar);
    m_tglDefZoom->setCaption(QStringLiteral("Default Zoom"));
    m_tglDefZoom->setButtonStyle(ClickOnAndOff_tgl);
    m_tglDefZoom->setButtonStyle2(TextLeftOFIcon_tgl);
    // Room for the caption at the font, its picture at the right end and the edges.
    const QFontMetrics fm = m_tglDefZoom->fontMetrics();
    m_tglDefZoom->setFixedSize(std::max(ctl::TwipsToPixelsRounded(1305),
                                        fm.horizontalAdvance(m_tglDefZoom->Caption()) + 16 + 3 * fm.averageCharWidth()),
                               std::max(24, fm.height() + 8));
    m_tglDefZoom->setIconUp(ZoomPicture(QColor(40, 90, 170), 0));
    m_tglDefZoom->setIconDn(ZoomPicture(QColor(20, 50, 110), 1));
    m_tglDefZoom->setIconDisabled(ZoomPicture(QColor(150, 150, 150), 0));
    m_defZoomPlace = m_toolbar->addWidget(m_tglDefZoom);
    m_toolbar->addSeparator();
    m_helpButton = m_toolbar->addAction(QIcon::fromTheme(QStringLiteral("help-contents")), QStringLiteral("Help"));
    connect(m_helpButton, &QAction::triggered, this, &frmPreview::ShowHelp);

    m_mnuZoom = new QMenu(QStringLiteral("Zoom"), this);
    // A group separate from the toolbar's: the checked entry here is the default to be stored,
    // while the checked toolbar button is the mode now shown. A toolbar click therefore leaves the
    // default alone, and a menu choice both zooms at once and becomes the new default.
    auto* optGroup = new QActionGroup(this);
    const char* opts[4] = {"Actual Size", "Best Fit", "Full Fit", "Shrink to Fit"};
    for (int i = 0; i < 4; ++i) {
        m_zoomOpt[i] = m_mnuZoom->addAction(QString::fromLatin1(opts[i]));
        m_zoomOpt[i]->setCheckable(true);
        optGroup->addAction(m_zoomOpt[i]);
        connect(m_zoomOpt[i], &QAction::triggered, this, [this, i] {
            m_zoomOpt[i]->setChecked(true);
            ZoomImage(i);
        });
    }
    m_zoomOpt[0]->setChecked(true);
    connect(m_tglDefZoom, &PictureButtonBase::MouseUp, this, [this](int16_t iButton, int16_t, float, float) {
        if (iButton != 1) // the left button only
            return;
        // popup returns without waiting for a choice, so the button is released while the menu is
        // still open.
        m_mnuZoom->popup(m_tglDefZoom->mapToGlobal(QPoint(0, m_tglDefZoom->height() + 1)));
        m_tglDefZoom->setValue(false);
    });

    m_viewer = new imaging::PictureView(this);
    m_viewer->installEventFilter(this);
    // Moves then arrive without a button held too, so the pointer shape can follow the mouse.
    m_viewer->setMouseTracking(true);
    m_status = new QStatusBar(this);
    m_status->setSizeGripEnabled(false);
    // Placeholder texts; Load replaces the first three and ZoomImage the last.
    const char* design[4] = {"JPEG ", "1k", "1 x 1 Pixel", "Zoom=100% "};
    const char* tips[4] = {"Image Format", "File Size", "Image Size", "Zoom Factor"};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(QString::fromLatin1(design[i]), m_status);
        m_panels[i]->setToolTip(QString::fromLatin1(tips[i]));
        m_status->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }
    QPalette pal = palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    setPalette(pal);
    setAutoFillBackground(true);
    installEventFilter(this);
}

frmPreview::~frmPreview() = default;

// Places the bars by hand from the same size hints that Load turns into m_toolbarH and m_barH; the
// two must agree, or the picture would overlap a bar or leave a gap.
void frmPreview::layoutBars()
{
    m_toolbar->setGeometry(0, 0, width(), m_toolbar->sizeHint().height());
    const int sh = m_status->sizeHint().height();
    m_status->setGeometry(0, height() - sh, width(), sh);
}

void frmPreview::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    layoutBars(); // the picture keeps its place until the next zoom command
}

void frmPreview::Load()
{
    // Makes the next ZoomImage centre the offsets, and keeps the FillWorkArea callback below quiet
    // until that layout is done.
    m_first = true;
    // A negative help id means no help topic: the button goes, though F1 still reaches ShowHelp,
    // which then passes 0.
    if (m_helpId < 0)
        m_helpButton->setVisible(false);
    else
        setProperty("HelpContextID", m_helpId);
    m_viewer->SetScrollBars(false);
    m_viewer->SetHostPictureOn(false);
    m_viewer->SetDisplayMode(imaging::kitDisplayNormal);
    m_toolbarH = R(m_toolbar->sizeHint().height() * kTpp);
    // Both bars together, so that inner height minus this is the height left for the picture.
    m_barH = R(m_toolbarH + m_status->sizeHint().height() * kTpp);
    qint64 bytes = 0;
    QSize photo;
    // A picture handed over wins over a file name; its byte count is then that of the picture in
    // memory.
    if (!m_dib.isNull()) {
        m_viewer->SetDib(m_dib);
        bytes = m_dib.sizeInBytes();
        photo = m_imageSize;
    } else if (!m_fileName.isEmpty()) {
        // Only regular files are read: a pipe or device would block the program's one thread.
        m_viewer->LoadFile(m_fileName);
        bytes = m_viewer->FileSize();
        photo = m_viewer->Pic().PhotoSize();
    }
    // The size held by the viewer, which can be smaller than the photo's own size. It also stands
    // in when no photo size is known.
    const QSize picture(m_viewer->Pic().Width(), m_viewer->Pic().Height());
    if (photo.isEmpty())
        photo = picture;
    // A photo too large to hold whole is shown reduced: its zoom is told against its own
    // size, it opens in Best Fit, and Actual Size, which it cannot show, is off.
    m_photoScale = photo.width() > 0 && !picture.isEmpty() ? double(picture.width()) / photo.width() : 1.0;
    m_reduced = picture.width() < photo.width() || picture.height() < photo.height();
    m_zoomButtons[0]->setEnabled(!m_reduced);
    m_zoomButtons[0]->setToolTip(m_reduced ? QStringLiteral("Actual Size (not available: the photo is too large to "
                                                            "hold whole, a reduced picture is shown)")
                                           : QStringLiteral("Actual Size"));
    const int32_t opt = PreviewZoomFromText(platform::GetSetting(kApp, kSection, kKey, QStringLiteral("3")));
    m_zoomOpt[opt]->setChecked(true);
    m_panels[0]->setText(' ' + m_imageFormat.toUpper());
    // Rounded to whole k, halves to even: 1536 bytes show as 2, and 500 bytes as 0.
    m_panels[1]->setText(QStringLiteral("File Size: ") +
                         FormatNumber(platform::BankersRound(double(bytes) / 1024.0), QStringLiteral("###,###,##0")) +
                         QStringLiteral(" k "));
    m_panels[2]->setText(QStringLiteral("Image Size: ") + QString::number(photo.width()) + QStringLiteral("w x ") +
                         QString::number(photo.height()) + QStringLiteral("h pixels "));
    Ui().DoEvents();
    // Never narrower than its bars' text.
    int statusW = 0;
    for (QLabel* panel : m_panels)
        statusW += panel->sizeHint().width() + 2 * m_status->fontMetrics().averageCharWidth();
    setMinimumWidth(std::max(m_toolbar->sizeHint().width(), statusW));
    // The window with its frame fills the work area; given another frame once shown, the
    // picture is laid out again in the room left.
    formmetrics::FillWorkArea(this, [this] {
        // Before the first layout there is no mode to repeat, and a call here would use up the
        // centring meant for the ZoomImage call below.
        if (!m_first)
            ZoomImage(m_currentMode);
    });
    // A window not yet on screen can get its resize event late, so the bars are placed here
    // without waiting for it.
    layoutBars();
    ZoomImage(opt);
    Ui().SetMousePointer(vbDefault);
}

QPoint frmPreview::ViewOffset() const
{
    return QPoint(int(std::lround(m_viewer->CropX())), int(std::lround(m_viewer->CropY())));
}

void frmPreview::SetViewOffset(QPoint p)
{
    m_viewer->SetCrop(float(p.x()), float(p.y()));
}

// Takes 0 to 3 as in the menu. The current offset is read before the viewer is moved or zoomed,
// since ZoomLayout stores it for the mode being left.
void frmPreview::ZoomImage(int32_t ZoomOpt)
{
    Ui().SetMousePointer(vbHourglass);
    Ui().DoEvents();
    // Hidden while place and zoom change, so no half-finished state is drawn. With an empty
    // picture it stays hidden.
    m_viewer->hide();
    ZoomInput in;
    in.imageW = m_viewer->Pic().Width();
    in.imageH = m_viewer->Pic().Height();
    in.clientW = width() * kTpp;
    in.innerH = height() * kTpp;
    in.toolbarH = m_toolbarH;
    in.barH = m_barH;
    // Shrink to Fit is redirected as well, because it could resolve to Actual Size, which a
    // reduced picture cannot show.
    in.zoomOpt = m_reduced && (ZoomOpt == 0 || ZoomOpt == 3) ? 1 : ZoomOpt;
    in.first = m_first;
    in.currentMode = m_currentMode;
    in.viewOffset = ViewOffset();
    in.actualOffset = m_actualOffset;
    in.fullOffset = m_fullOffset;
    in.dpr = devicePixelRatioF();
    const ZoomResult r = ZoomLayout(in);
    m_actualOffset = r.actualOffset;
    m_fullOffset = r.fullOffset;
    if (in.imageW > 0 && in.imageH > 0) {
        m_currentMode = r.mode;
        Ui().DoEvents();
        if (m_first) {
            // The first layout waits a moment for the window to settle.
            QEventLoop loop;
            QTimer::singleShot(200, &loop, &QEventLoop::quit);
            loop.exec();
        }
        m_viewer->MoveTw(r.viewer.left(), r.viewer.top(), r.viewer.width(), r.viewer.height());
        m_viewer->SetZoom(r.factor);
        // The offset was worked out for the new place and zoom, so it follows both.
        SetViewOffset(r.offset);
        m_viewer->show();
        // The viewer's zoom refers to the picture it holds. If a photo 20000 wide is held at 5000,
        // the scale is 0.25, and a drawn zoom of 0.2 is reported as 5%.
        const QString percent = ZoomPercentText(m_viewer->DrawnZoom() * m_photoScale);
        setWindowTitle(m_captionText + (m_captionText.isEmpty() ? QString() : QStringLiteral("  -  ")) + r.modeName +
                       QStringLiteral("  -  Zoom=") + percent);
        m_panels[3]->setText(QStringLiteral("Zoom=") + percent);
        // Checking an action from code does not emit triggered, so this does not call ZoomImage
        // again.
        m_zoomButtons[r.mode]->setChecked(true);
    }
    // Cleared at the end, so a new layout requested during the wait above is ignored.
    m_first = false;
    Ui().SetMousePointer(vbDefault);
}

void frmPreview::ShowHelp()
{
    ShowHelpTopic(0, m_helpFile, m_helpId < 0 ? 0 : m_helpId);
}

// Watches both the dialog and the viewer. F1 opens help from either; the viewer's mouse events
// handled here are consumed and do not reach its own handlers.
bool frmPreview::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
        ShowHelp();
        return true;
    }
    if (o == m_viewer) {
        if (e->type() == QEvent::MouseButtonPress) {
            const ctl::MouseArgs a = ctl::MouseArgsOf(*static_cast<QMouseEvent*>(e));
            m_pan.MouseDown(a.Button, a.x, a.y);
            return true;
        }
        if (e->type() == QEvent::MouseMove) {
            const ctl::MouseArgs a = ctl::MouseArgsOf(*static_cast<QMouseEvent*>(e));
            ViewerTarget target(*m_viewer);
            m_viewer->SetMousePointer(m_pan.MouseMove2(target, a.Button, a.x, a.y));
            return true;
        }
        // Panning is not told of the release: each move passes on its own button state.
        if (e->type() == QEvent::MouseButtonRelease)
            return true;
        if (e->type() == QEvent::MouseButtonDblClick) {
            close();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void frmPreview::keyReleaseEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyReleaseEvent(e);
}

// Covers the room around the picture; double clicks on the picture itself are handled in
// eventFilter.
void frmPreview::mouseDoubleClickEvent(QMouseEvent*)
{
    close();
}

// Closing a visible QDialog ends in reject and so comes through here, whether by Escape, a double
// click or the close box.
void frmPreview::done(int r)
{
    // The checked default zoom is kept, however the window closes.
    int32_t checked = 3;
    // Reads the Default Zoom menu, not the toolbar, and stores the entry's index, which
    // PreviewZoomFromText reads back.
    for (int i = 0; i < 4; ++i)
        if (m_zoomOpt[i]->isChecked())
            checked = i;
    platform::SaveSetting(kApp, kSection, kKey, QString::number(checked));
    m_viewer->ReleaseDib(); // let go of the caller's picture
    QDialog::done(r);
}

// Runs one preview from start to end and returns when the window is closed. With a file name,
// caption and format come from the path; without one, the caller's own are used.
void clsImagePreview::ImagePreview()
{
    frmPreview form;
    if (m_picFileName.trimmed().isEmpty()) {
        form.setCaptionText(m_caption);
        form.setImageFormat(m_imageFormat);
    } else {
        const TPath_Spec p = clsFileTool::instance().parsePath(m_picFileName);
        form.setCaptionText(p.FName);
        form.setImageFormat(p.FExt);
    }
    form.setHelpContextId2(m_helpId);
    form.setHelpFile(m_helpFile);
    form.setFilename(m_picFileName);
    form.sethDib(m_dib);
    form.setImageSize(m_imageSize);
    // Must follow all the setters and come before exec: it loads the picture and fills the bars
    // from the values set above.
    form.Load();
    form.exec();
    Ui().DoEvents();
}
