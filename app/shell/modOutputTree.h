#pragma once
// The one rule of the output tree, for the build and the disc writer alike: the
// tree is a real folder (not a link) strictly inside the folder that holds it, and
// what is written into it or taken from it stays there.
#include <QString>

// The path cleaned, without a "/" at its end (but "/" itself).
QString UnslashedPath(const QString& sPath);
// True when the path names a folder itself, not a link to one.
bool IsRealFolder(const QString& sPath);
// A name read from a project file that may be used as one name inside a folder:
// not empty, not "." or "..", and without "/", "\" or a NUL character.
bool IsPlainFileName(const QString& sName);
// The canonical path of the output root sFolder (an absolute path), or an empty
// text when it is missing or no real folder lying strictly inside the folder that
// holds it (a link to the home folder, say).
QString OutputTreeRoot(const QString& sFolder);
// True when sFolder is a real folder lying strictly inside the canonical folder
// sRoot, judged where it stands: a link, or a folder reached through a link that
// leads out of sRoot, is refused.
bool IsRealFolderInside(const QString& sFolder, const QString& sRoot);
// What stands in the way of making the output folder sFolder (an absolute path)
// below the output root sRoot: the first entry from sRoot down that exists and is
// no real folder (a link, a file), or sFolder itself when it does not lie in sRoot;
// empty when the folder can be made, or is there, without leaving the tree.
QString OutputFolderObstacle(const QString& sFolder, const QString& sRoot);
