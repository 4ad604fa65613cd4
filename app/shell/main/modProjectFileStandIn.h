#pragma once
// Interim reader and writer of the open project's file, until the shell's project
// file lands: the project's properties and its image list in one record file.
#include <QString>
#include <cstdint>
#include <memory>

class clsProject;

// 0 written, 1 not written, 2 not written and the user chose to go on without saving.
int32_t WriteProjectFile(clsProject& cProject, const QString& sPath, bool bBackup);
// A new project read from the file, or none when the file is refused; the reason
// is shown unless bQuiet.
std::shared_ptr<clsProject> OpenProject2New(const QString& sPath, bool bQuiet, bool bLoadImages);
