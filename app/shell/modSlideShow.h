#pragma once
// The output folder tree of a project and the relative links between its files.
#include <QString>
#include <cstdint>

class clsProject;

// Makes sure the project's folder exists and is empty (asking first unless quiet),
// then creates the output tree. The folder must lie strictly inside the projects
// folder and the project name must be a single folder name.
bool CreateProjectOutFolder(clsProject& cProject, int32_t hWnd, bool bQuiet);
// Creates the fixed tree of output folders below the project folder; existing
// folders keep their contents. False at the first folder that cannot be made.
bool CreateOutputFolders(clsProject& cProject, int32_t hWnd, bool bQuiet);
// The link from the folder of sBase to sTarget, with "/" between the parts; a
// target folder ends in "/". Paths compare exactly, as the file system does.
QString GetRelativeUrl(const QString& sTarget, const QString& sBase);
// The same link with the path separator of the platform.
QString GetRelativePath(const QString& sTarget, const QString& sBase);
// The position (1-based) of the n-th occurrence of sFind in sText from lStart, or 0;
// lStart holds the returned position afterwards. lCompare 0 binary, 1 text.
int32_t InStrNth(int32_t& lStart, const QString& sText, const QString& sFind, int32_t n, int32_t lCompare);
// The program's title for its message boxes.
QString ShellAppTitle();
