#pragma once
// Utility code of the project model, one instance per program.
#include <QString>

class clsUtilityCode {
public:
    static clsUtilityCode& instance();

    // The text before the last "." of sFile (the whole text is searched); sFile
    // unchanged when it holds no ".".
    QString GetFileNoExt(const QString& sFile) const;
    // The one rule for paths relative to the project folder: a path that starts
    // with "./" or ".\" is read below sProjectPath; any other path is unchanged.
    QString IfAppendProjectPath(const QString& sPath, const QString& sProjectPath) const;
};
