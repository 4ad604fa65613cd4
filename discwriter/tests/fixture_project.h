#pragma once
// Small project files and built projects for the disc writer's tests.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class frmOmbrell;

namespace ombrelltest {

// Writes the bytes, creating the folders on the way.
void WriteFile(const QString& path, const QByteArray& data);
// A project "<parent>/<name>/<name>.qxz" written by the one writer, with its
// "WebRoot" built beside it: the home page (1,024 bytes), "Images/a.jpg" (2,048)
// and a sparse "Images/big.bin" that makes the tree treeBytes in all, and
// "ProjectFiles/ProjectRecovery.dat" holding recoveryFlags. Returns the file's path.
QString WriteBuiltProject(const QString& parent, const QString& name, qint64 treeBytes, int32_t recoveryFlags);
// Ombrell's window settings forgotten, and Tessaly as the program it comes with.
void FreshWindowSettings();
// Ombrell's window showing the project, at the desktop's font and at one and a half and
// twice its size: check gets each with the "@scale" its pictures' names end in.
void AtEveryFontScale(const QString& project, const std::function<void(frmOmbrell& w, const QString& at)>& check);

} // namespace ombrelltest
