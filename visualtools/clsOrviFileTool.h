#pragma once
// File and folder operations that talk to the user: creating output folders,
// finding a usable default folder and drive, deleting and renaming with
// confirmations, opening a document with its program or a chosen one, finding a
// free name, and checking a device before use.
#include <QString>
#include <cstdint>

enum EOverWriteFolderOptions : int32_t {
    DoNotRemoveFolderOrContents = 0,
    RemoveFolderAndAllContents = 1,
    OnlyRemoveContainedFiles = 2,
    OnlyRemoveContainedFilesAndSubFolders = 3,
};

enum EExcludeFolderTypes : int32_t {
    ExPersonal = 1,
    ExDeskTop = 2,
    ExCurDir = 4,
    ExAppPath = 8,
    EXMyPictures = 16,
};

enum EExcludeDriveTypes : int32_t {
    ExFixed = 1,
    ExRemote = 2,
    ExRemovable = 4,
    ExReadOnly = 8,
};

class clsOrviFileTool {
public:
    static clsOrviFileTool& instance();

    void OpenWithDialog(const QString& FileName);
    QString GetUniqueNameOrvi(const QString& sName, const QString& sPath, bool bIsFileName = false,
                              QString* sCaption = nullptr, bool bQuietMode = false);
    void SHOpenFileEx(const QString& sFilename, int32_t hWnd = 1, const QString& sTitle = {});
    void SHExecuteOnNameEx(QString sFilename, int32_t hWnd, int32_t nOperation = 3, int32_t nShowCmd = 1,
                           QString sParameters = QStringLiteral("1"), QString sDefDirectory = QStringLiteral("1"),
                           const QString& sTitle = {});
    QString GetValidDefaultFolder(const QString& InitialFolder = {}, bool bPromptUser = false,
                                  const QString& sCaption = {}, int32_t ExFolderTypes = 0, int32_t ExDriveTypes = 0);
    QString GetFirstValidDrive(QString* strTitle = nullptr, bool bPromptUser = false, int32_t ExDriveTypes = 0);
    QString GetDirOutOfDateMsg(const QString& sPath, bool bIsFile) const;
    int32_t DeleteItemEx(const QString& sName, QString& sParentFolder, bool bIsFile = false,
                         bool bMultiSelected = false, int32_t ItemNo = 1, bool bOkToDelSystem = false,
                         bool bDirOutOfDateMsg = true, bool bRaiseErr = false);
    bool Rename(const QString& sParentFolder, const QString& sOldName, const QString& sNewName, bool bIsFile = false,
                bool bValidate = true);
    bool ShowDeviceErrors(QString& sPath, const QString& sCaption = {}, bool bQuietMode = false,
                          bool bTestWrite = false, int32_t* MousePtr = nullptr);
    // sOwnedTree (the last argument of the three): the folder tree the caller owns,
    // such as a project's output folder. A folder is deleted or emptied only inside it
    // (when it is given) and never when it is the root, a mount point, the home
    // folder or one of the user's standard folders.
    bool CreateFolderEx(const QString& sFolderName, const QString& sFolderName_UniquePart = {}, int32_t hParentWnd = 0,
                        bool bOverWrite = false, bool bOverWritePrompt = true, bool bCreationPrompt = false,
                        bool bQuietMode = false, const QString& sCaption = {}, const QString& sOwnedTree = {});
    QString CreateFolderExx(const QString& sFolderName, const QString& sFolderName_UniquePart = {},
                            int32_t hParentWnd = 0, bool bOverWrite = false, bool bOverWritePrompt = true,
                            bool bCreationPrompt = false, bool bQuietMode = false, const QString& sCaption = {},
                            const QString& sOwnedTree = {});
    bool CreateFolderExxx(const QString& sFolderName, const QString& sFolderName_UniquePart = {},
                          int32_t hParentWnd = 0, int32_t enuOverWriteOpt = DoNotRemoveFolderOrContents,
                          bool bOverWritePrompt = true, bool bCreationPrompt = false, bool bQuietMode = false,
                          const QString& sCaption = {}, const QString& sOwnedTree = {});

private:
    clsOrviFileTool() = default;
    QString CreateFolderEngine(const QString& sFolderName, const QString& sUniquePart, int32_t hParentWnd,
                               int32_t option, bool bOverWritePrompt, bool bCreationPrompt, bool bQuietMode,
                               const QString& sCaption, const QString& sOwnedTree);
    QString ScanDrives(const QStringList& drives, int32_t driveType) const;
    QString DriveListText(const QStringList& drives) const;
    void MoveItem(const QString& from, const QString& to);
};
