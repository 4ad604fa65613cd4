#pragma once
// Placing windows on the screen (positions and sizes in twips, 15 per pixel) and
// opening folders of the built output in the desktop's file manager. The file
// manager's window cannot be found or moved from here on Linux: the folder is
// opened and the desktop places its window.
#include <QMargins>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

class QWidget;

// The available area of the primary screen (without panels), in twips.
void GetWorkArea(int32_t& lLeft, int32_t& lTop, int32_t& lWidth, int32_t& lHeight);
// The available area of the primary screen, in pixels.
QRect WorkAreaRect();
// What a window's frame (its title bar and borders) adds around its client area: the
// frame the desktop gave it once shown, before that the one the last shown window
// had (none before the first). A window's position (move, pos) is its frame's.
QMargins FrameMargins(const QWidget* form);
// The frame's place in the area (pixels) for a client area of the size with that
// frame: at the area's top left corner, or centred (a negative place falls back to
// the corner); with bFit the frame is made no larger than the area.
QRect FrameInArea(const QSize& client, const QMargins& frame, const QRect& area, bool bTopLeft, bool bFit);
// The frame moved, and made smaller where it is larger, to lie inside the area.
QRect FitFrameInArea(const QRect& frame, const QRect& area);
// Places the form so that its frame has that place (pixels): its client area gets the
// rest of it.
void SetFramePlace(QWidget* form, const QRect& frame, const QMargins& margins);
// Gives the form its start place in the work area: its top left corner, or centred
// (a negative place falls back to the corner); with bFit a resizable form's frame is
// made no larger than the work area. lWindowState: 0 normal, 1 minimised, 2 maximised.
void PlaceFormInWorkArea(QWidget* form, bool bTopLeft, bool bFit, int32_t lWindowState);
// Keeps the frame of a resizable form inside the work area once the desktop has
// given the form its frame (a place is set before that, without it): the first time
// the shown form has one, a frame that reaches out of the area is fitted into it.
void FitFrameOnceShown(QWidget* form);
// Centres the form on the whole screen; it keeps its size.
void CenterFormOnScreen(QWidget* form);
// Opens an existing folder in the file manager (a missing one: nothing); with
// bPosition the window is asked to cover the screen.
void OpenFolder(const QString& sFolder, int32_t hWnd, bool bPosition);
// Opens the folder and converts the place to pixels (written back); the window is
// left where the desktop puts it.
void OpenExplorerFolderWindow(int32_t hWnd, const QString& sFolder, int32_t& lLeft, int32_t& lTop, int32_t& lWidth,
                              int32_t& lHeight, const QString& sTitle, bool bClientCoords);
// The file manager's window with one of the titles; always 0 here.
int32_t FindExplorerWindow(const QStringList& titles, const QString& sClassName);
