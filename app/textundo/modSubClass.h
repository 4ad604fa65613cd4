#pragma once
// Keeps the standard edit menu of the caption and project-text boxes from opening
// (its own undo, cut, paste and delete would go past the undo stack): the right mouse
// button and the context-menu key open nothing in a hooked box. One pair a box; the
// project properties editor and the project dialog share the title and description
// pairs. Restoring a box that was not hooked does nothing.
class QWidget;

void SubclassImageTitleBox(QWidget* hWnd);
void UnsubclassImageTitleBox();
void SubclassImageDescBox(QWidget* hWnd);
void UnsubclassImageDescBox();
void SubclassProjectTitleBox(QWidget* hWnd);
void UnsubclassProjectTitleBox();
void SubclassProjectDescBox(QWidget* hWnd);
void UnsubclassProjectDescBox();
void SubclassPreparedByBox(QWidget* hWnd);
void UnsubclassPreparedByBox();

// The same for any box, and its undoing.
void SuppressContextMenu(QWidget* box);
void RestoreContextMenu(QWidget* box);
