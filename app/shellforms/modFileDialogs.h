#pragma once
// The open-file and save-file dialogs of the shell (Qt's own dialog widgets).
// Filters come as "Description|*.A;*.B|Description|*.C"; extensions match without
// regard to case. Cancel is told apart from a choice.
#include <QString>
#include <QStringList>

class QWidget;

// True when an existing file was chosen: sFileName receives it, trimmed. Cancel
// leaves sFileName as it was.
bool ShowOpenFileDialog(QString& sFileName, const QString& sTitle, const QString& sFilter, const QString& sInitFolder,
                        QWidget* parent = nullptr);
bool ShowOpenFileDialogEx(QString& sFileName, const QString& sTitle, const QString& sFilter, const QString& sInitFolder,
                          QWidget* parent = nullptr);
// The chosen path, trimmed, with the default extension appended when it has none;
// an existing file is replaced only after the user agreed. Empty on Cancel.
QString ShowSaveFileDialog(const QString& sFileName, const QString& sTitle, const QString& sFilter,
                           const QString& sDefExt, QWidget* parent = nullptr);

// The filter in Qt's form ("Description (*.A *.B)"), one entry per pair.
QStringList FileDialogNameFilters(const QString& sFilter);
// A pattern that matches without regard to case ("*.jpg" -> "*.[jJ][pP][gG]").
QString CaseFreePattern(const QString& sPattern);
