#include "app/shellforms/modFormPlacement.h"

#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "visualtools/FormMetrics.h"
#include "visualtools/clsOrviFileTool.h"

#include <QGuiApplication>
#include <QScreen>
#include <QThread>
#include <QWidget>

namespace {

constexpr int kTpp = formmetrics::kTwipsPerPixel;

QRect screenRect(bool available)
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return QRect(0, 0, 800, 600);
    return available ? s->availableGeometry() : s->geometry();
}

bool isResizable(const QWidget* form)
{
    return form->minimumSize() != form->maximumSize() && !(form->windowFlags() & Qt::MSWindowsFixedSizeDialogHint);
}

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
    lWidth = (r.left() + r.width()) * kTpp - lLeft;
    lHeight = (r.top() + r.height()) * kTpp - lTop;
}

void PlaceFormInWorkArea(QWidget* form, bool bTopLeft, bool bFit, int32_t lWindowState)
{
    if (!form)
        return;
    int32_t areaLeft = 0, areaTop = 0, areaWidth = 0, areaHeight = 0;
    GetWorkArea(areaLeft, areaTop, areaWidth, areaHeight);
    int32_t width = form->width() * kTpp;
    int32_t height = form->height() * kTpp;
    if (bFit && isResizable(form)) {
        width = std::min(width, areaWidth);
        height = std::min(height, areaHeight);
    }
    int32_t left = areaLeft, top = areaTop;
    if (!bTopLeft) {
        left = formmetrics::RoundEven(areaLeft + (areaWidth - width) / 2.0);
        top = formmetrics::RoundEven(areaTop + (areaHeight - height) / 2.0);
        if (left < 0)
            left = areaLeft;
        if (top < 0)
            top = areaTop;
    }
    form->resize(formmetrics::TwipsToPixels(width), formmetrics::TwipsToPixels(height));
    form->move(formmetrics::TwipsToPixels(left), formmetrics::TwipsToPixels(top));
    applyState(form, lWindowState);
}

void CenterFormOnScreen(QWidget* form)
{
    if (!form)
        return;
    const QRect s = screenRect(false);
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
            int32_t left = 0, top = 0, width = s.width() * kTpp, height = s.height() * kTpp;
            OpenExplorerFolderWindow(hWnd, sFolder, left, top, width, height, QString(), false);
        } else {
            clsOrviFileTool::instance().SHOpenFileEx(ft.UnPreparePath(sFolder), hWnd, QStringLiteral("Open Folder"));
        }
    } catch (const NumberedError& e) {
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
