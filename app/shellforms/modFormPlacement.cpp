/*
 * Computes and applies window places, and passes folders on to the file tools. FrameInArea and
 * FitFrameInArea are pure geometry; SetFramePlace turns a frame rectangle into the resize and move
 * of a form. PlaceFormInWorkArea chains these before the form is shown, using whatever frame
 * margins are known by then. FitFrameOnceShown covers the rest: it installs a FrameFitter, which
 * corrects the place once the real frame exists. Layout arithmetic runs in twips, Qt calls in
 * pixels.
 */
#include "app/shellforms/modFormPlacement.h"

#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "visualtools/FormMetrics.h"
#include "visualtools/clsOrviFileTool.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int kTpp = formmetrics::kTwipsPerPixel;

QRect screenRect(bool available)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen a fixed 800 by 600 area stands in, so callers get a usable
    // rectangle.
    if (!s)
        return QRect(0, 0, 800, 600);
    return available ? s->availableGeometry() : s->geometry();
}

bool isResizable(const QWidget* form)
{
    // Equal minimum and maximum sizes mean a fixed size, as does the dialog hint flag.
    return form->minimumSize() != form->maximumSize() && !(form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
}

// Fits the frame of its form into the work area the first time the shown form has
// one (then it goes); a maximised or full-screen form is left to the desktop.
class FrameFitter : public QObject {
public:
    // The form is the parent, so the filter is deleted with it even if the form is never shown.
    explicit FrameFitter(QWidget* form) : QObject(form), m_form(form) { form->installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        // Three event types are watched because the frame may not be known yet at the Show event;
        // a later Move or Resize gives another chance.
        if (watched == m_form && (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize) &&
            m_form->isVisible() && !(m_form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            const QMargins margins = FrameMargins(m_form);
            // Null margins mean there is no frame yet, so the filter stays installed and waits.
            if (!margins.isNull()) {
                const QRect area = WorkAreaRect();
                const QRect frame = m_form->frameGeometry();
                // A frame wholly outside the work area is left where it is, but the filter still
                // counts its work as done.
                if (area.intersects(frame)) {
                    const QRect fitted = FitFrameInArea(frame, area);
                    if (fitted != frame)
                        SetFramePlace(m_form, fitted, margins);
                }
                // Removed at once because deleteLater only acts when control returns to the event
                // loop; events until then would fit the form again.
                m_form->removeEventFilter(this);
                deleteLater();
            }
        }
        return false;
    }

private:
    QWidget* m_form;
};

void applyState(QWidget* form, int32_t lWindowState)
{
    switch (lWindowState) {
    case 1: form->setWindowState(Qt::WindowMinimized); break;
    case 2: form->setWindowState(Qt::WindowMaximized); break;
    default: form->setWindowState(Qt::WindowNoState); break;
    }
}

} // namespace

void GetWorkArea(int32_t& lLeft, int32_t& lTop, int32_t& lWidth, int32_t& lHeight)
{
    const QRect r = screenRect(true);
    lLeft = r.left() * kTpp;
    lTop = r.top() * kTpp;
    // Built from left plus width, since QRect::right() is one pixel short of the real edge.
    lWidth = (r.left() + r.width()) * kTpp - lLeft;
    lHeight = (r.top() + r.height()) * kTpp - lTop;
}

QRect WorkAreaRect()
{
    return screenRect(true);
}

QMargins FrameMargins(const QWidget* form)
{
    return formmetrics::FrameMargins(form);
}

QRect FrameInArea(const QSize& client, const QMargins& frame, const QRect& area, bool bTopLeft, bool bFit)
{
    // In twips, as the forms are laid out.
    const int32_t areaLeft = area.left() * kTpp, areaTop = area.top() * kTpp;
    // Example: an area 1920 pixels wide is 28800 twips; a client of 798 with borders of 1 on both
    // sides gives 12000. Centred, left is (28800 - 12000) / 2 = 8400 twips, or 560 pixels.
    const int32_t areaWidth = area.width() * kTpp, areaHeight = area.height() * kTpp;
    int32_t width = (client.width() + frame.left() + frame.right()) * kTpp;
    int32_t height = (client.height() + frame.top() + frame.bottom()) * kTpp;
    if (bFit) {
        width = std::min(width, areaWidth);
        height = std::min(height, areaHeight);
    }
    int32_t left = areaLeft, top = areaTop;
    if (!bTopLeft) {
        left = formmetrics::RoundEven(areaLeft + (areaWidth - width) / 2.0);
        // Without bFit a frame can be larger than the area: 30000 twips in 28800 starting at 0
        // gives -600, which goes back to the area's left edge. Top and left are tested separately.
        top = formmetrics::RoundEven(areaTop + (areaHeight - height) / 2.0);
        if (left < 0)
            left = areaLeft;
        if (top < 0)
            top = areaTop;
    }
    return QRect(formmetrics::TwipsToPixels(left), formmetrics::TwipsToPixels(top), formmetrics::TwipsToPixels(width),
                 formmetrics::TwipsToPixels(height));
}

QRect FitFrameInArea(const QRect& frame, const QRect& area)
{
    // The size is bounded first: std::clamp needs its lower limit not above its upper one, which
    // holds only when the frame is no larger than the area. In an area from 0 to 1920, a frame 800
    // wide at 1500 moves to 1120.
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    fitted.moveLeft(std::clamp(fitted.left(), area.left(), area.left() + area.width() - fitted.width()));
    fitted.moveTop(std::clamp(fitted.top(), area.top(), area.top() + area.height() - fitted.height()));
    return fitted;
}

void SetFramePlace(QWidget* form, const QRect& frame, const QMargins& margins)
{
    if (!form)
        return;
    // The margins come off because resize sets the client area while move places the frame. A
    // frame smaller than its margins gives size 0 instead of a negative one.
    form->resize(frame.size().shrunkBy(margins).expandedTo(QSize(0, 0)));
    form->move(frame.topLeft());
}

void PlaceFormInWorkArea(QWidget* form, bool bTopLeft, bool bFit, int32_t lWindowState)
{
    if (!form)
        return;
    const QMargins margins = FrameMargins(form);
    // A fixed-size form keeps its size even when bFit is set.
    SetFramePlace(form, FrameInArea(form->size(), margins, WorkAreaRect(), bTopLeft, bFit && isResizable(form)),
                  margins);
    applyState(form, lWindowState);
}

void FitFrameOnceShown(QWidget* form)
{
    // No pointer is kept: the fitter belongs to the form and deletes itself when done.
    if (form && isResizable(form))
        new FrameFitter(form);
}

void CenterFormOnScreen(QWidget* form)
{
    if (!form)
        return;
    const QRect s = screenRect(false);
    // A form larger than the screen starts at 0, which keeps its top left corner reachable.
    form->move(std::max(0, (s.width() - form->width()) / 2), std::max(0, (s.height() - form->height()) / 2));
}

void OpenFolder(const QString& sFolder, int32_t hWnd, bool bPosition)
{
    const clsFileTool& ft = clsFileTool::instance();
    if (sFolder.isEmpty() || !ft.DirExists(sFolder))
        return;
    try {
        if (bPosition) {
            const QRect s = screenRect(false);
            // These must be variables because the call writes the converted values back; they
            // aren't used afterwards.
            int32_t left = 0, top = 0, width = s.width() * kTpp, height = s.height() * kTpp;
            OpenExplorerFolderWindow(hWnd, sFolder, left, top, width, height, QString(), false);
        } else {
            clsOrviFileTool::instance().SHOpenFileEx(ft.UnPreparePath(sFolder), hWnd, QStringLiteral("Open Folder"));
        }
    } catch (const NumberedError& e) {
        // In practice this reports failures of the branch without bPosition, as
        // OpenExplorerFolderWindow catches NumberedError itself.
        Ui().MsgBox(e.Description() + QStringLiteral("\r\n\r\n") + sFolder, vbExclamation,
                    QStringLiteral("OpenFolder"));
    }
}

void OpenExplorerFolderWindow(int32_t hWnd, const QString& sFolder, int32_t& lLeft, int32_t& lTop, int32_t& lWidth,
                              int32_t& lHeight, const QString& sTitle, bool bClientCoords)
{
    try {
        clsFileTool::instance().SHOpenFile(sFolder, hWnd);
    } catch (const NumberedError&) {
        // On failure the four values stay in twips; the conversion below runs only after the
        // folder was opened.
        return;
    }
    (void)sTitle;
    (void)bClientCoords;
    lLeft = formmetrics::TwipsToPixels(lLeft);
    lTop = formmetrics::TwipsToPixels(lTop);
    lWidth = formmetrics::TwipsToPixels(lWidth);
    lHeight = formmetrics::TwipsToPixels(lHeight);
}

int32_t FindExplorerWindow(const QStringList&, const QString&)
{
    return 0;
}
