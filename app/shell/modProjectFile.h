#pragma once
// The main program's two operations on project files, over the one reader and
// writer of ProjectFileCore.h: they add the messages, Retry, the hourglass, the
// project folder's times and its settings entry.
#include "app/shell/ProjectFileCore.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

class clsProject;

enum EWriteProjectFileResult : int32_t {
    enuProjectWritten = 0,
    enuProjectNotWritten = 1,
    enuProjectNotWrittenContinue = 2, // the user chose to go on without saving
};

// Writes the project to sPath (an EWriteProjectFileResult). The old file is
// replaced only by a complete new one. With bBackup (the auto-backup copy) nothing
// is shown and the folder is left untouched; otherwise a drive or device error
// offers Retry (the whole save runs again), and a save that fails asks whether to
// continue without saving.
int32_t WriteProjectFile(clsProject& project, const QString& sPath, bool bBackup);

// Reads sPath into a new project, or nothing when the file is refused or cannot
// be read (the message tells why, unless bQuiet). bLoadImages False reads only the
// header and the settings. lErrNumber: the error that stopped the reading, or 0;
// sVersionText: "File version n, created with <creator>." once known; iImageCnt:
// "ImageCnt", -1 when there is none. bBackupCopy: the file is the auto-backup
// copy, whose folder gets no settings entry.
std::shared_ptr<clsProject> OpenProject2New(const QString& sPath, bool bQuiet, bool bLoadImages, int32_t& lErrNumber,
                                            QString& sVersionText, int32_t& iImageCnt, bool bBackupCopy = false);

// What reads the file for the front end below (the one reader of ProjectFileCore.h
// unless a test puts another in its place).
using ProjectFileReader =
    std::function<projectfile::ReadResult(const QString& sPath, const ProjectFilePolicy& policy, bool bLoadImages)>;

// The front end that both programs' OpenProject2New share: the kind check, the
// hourglass, UseOriginalDefaults held for the read, and (unless bQuiet) the
// messages under sTitle, with Retry for a drive or device error (the read runs
// again) and the file-error message before the final one for a missing file.
std::shared_ptr<clsProject> ReadProjectFileWithMessages(const QString& sPath, const ProjectFilePolicy& policy,
                                                        const QString& sTitle, bool bQuiet, bool bLoadImages,
                                                        int32_t& lErrNumber, QString& sVersionText, int32_t& iImageCnt,
                                                        const ProjectFileReader& reader = {});
