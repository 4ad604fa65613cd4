#pragma once
// File, folder, path, drive and shell operations of the general tools library.
//
// Paths use "/" as separator; a prepared folder path ends with "/". A drive is a
// mounted volume, named by its mount point; the current drive and folder are the
// library's own (see filetool_volumes.h), never the process's working directory.
#include "platform/core/Collection.h"
#include "tools/gclZqkToolErrors.h"

#include <QString>
#include <QStringList>
#include <climits>
#include <cstdint>

// The parts of a path.
struct TPath_Spec {
    QString Dir;        // up to and including the last "/" (or empty)
    QString FName;      // the part after Dir
    QString FExt;       // extension of FName without its point
    QString FNameNoExt; // FName without point and extension
    QString FullPath;   // Dir followed by FName
};

// Attribute bits that take a file out of a list (combined by addition).
enum EAttrExclusionMaskConstants : int32_t {
    Hiddenwv = 2, // names that begin with a point
    Systemwv = 4, // entries that are neither files nor folders (devices, sockets, pipes)
};

// The unit sizes of DiskSpaceStr.
enum CommonByteSizes : int64_t {
    conBytesPerK = 1024,
    conBytesPerM = 1048576,
    conBytesPerG = 1073741824,
};

// The shell's special-folder identifiers that GetSpecialFolder knows.
enum ESpecialFolderIds : int32_t {
    CSIDL_DESKTOP = 0x00,
    CSIDL_PERSONAL = 0x05,
    CSIDL_MYMUSIC = 0x0D,
    CSIDL_MYVIDEO = 0x0E,
    CSIDL_DESKTOPDIRECTORY = 0x10,
    CSIDL_FONTS = 0x14,
    CSIDL_APPDATA = 0x1A,
    CSIDL_LOCAL_APPDATA = 0x1C,
    CSIDL_INTERNET_CACHE = 0x20,
    CSIDL_MYPICTURES = 0x27,
    CSIDL_PROFILE = 0x28,
};

// Help commands a caller may pass to Html_Help.
enum EHelpCommands_zqk : int32_t {
    HH_DISPLAY_TOPIC = 0,
    HH_SET_WIN_TYPE = 4,
    HH_GET_WIN_TYPE = 5,
    HH_GET_WIN_HANDLE = 6,
    HH_DISPLAY_TEXT_POPUP = 14,
    HH_HELP_CONTEXT = 15,
    HH_TP_HELP_CONTEXTMENU = 16,
    HH_TP_HELP_WM_HELP = 17,
    HH_CLOSE_ALL = 18,
};

// The verbs of SHExecuteOnName; any other value opens.
enum eSHExecuteOperationConstants : int32_t {
    lcSHEdit = 0,
    lcSHExplore = 1,
    lcSHFind = 2,
    lcSHOpen = 3,
    lcSHPrint = 4,
    lcSHProperties = 5,
};

// Which time FileDateTimeEx reads.
enum eFileTimeType : int32_t {
    eCreationTime = 1,
    eLastAccessTime = 2,
    eLastWriteTime = 3,
    eCreationTimeOrLastWriteTime = 4, // the later of the two
};

class clsFileTool {
public:
    static clsFileTool& instance();

    // The longest path (in bytes, its terminating NUL included) and the longest
    // single name that the file system takes.
    static constexpr int32_t kMaxPathLength = PATH_MAX;
    static constexpr int32_t kMaxNameLength = NAME_MAX;

    // Members in interface order.
    void ReplaceFile(const QString& sOld, const QString& sTmp, bool bErrIfFileNotFound = false) const;
    bool TestWrite(QString& sPath, const QString& sFile = {}, bool bRaiseError = true,
                   bool bDeleteTestFile = true) const;
    void MkDirApi(const QString& sFolder) const;
    // Help: the help file stands for the folder "help/" beside it, which holds
    // "index.html", one page per topic ("<id>.html") and optionally "map.txt" with
    // lines "id=page.html". A topic is opened in the browser; a missing topic opens the index.
    void ShowHelpForId(int32_t hWnd, const QString& HelpFile, int32_t ContextId) const;
    void Html_Help(int32_t hWnd, const QString& HelpFile, int32_t Command, int32_t& Data) const;
    double SpaceAvail(const QString& sPath, bool bRaiseErr = true) const;
    QString DiskSpaceStr(const QString& sDisk) const;
    void LockFolder(const QString& sFolder) const;
    int32_t TestDeviceAndPermission(QString& sTargetDir, bool bRaiseErr = true) const;
    int32_t SetAndTestCurrDriveAndDir(QString& sTargetDir, bool bRaiseErr = true) const;
    void TestPermission(const QString& sTestPath) const;
    bool HasPermission(const QString& sTestPath) const;
    QString GetRoot(const QString& sPath, bool bRaiseErr = true) const;
    QString FixDoubleSlashes(QString& sPath) const;
    QString PrepareUserEnteredPath(QString& sPath) const;
    QString PreparePath(const QString& sPath) const;
    QString UnPreparePath(const QString& sPath, bool bUnPrepareIfRoot = false) const;
    bool IsFullPath(const QString& sPath) const;
    bool IsPath(const QString& sPath) const;
    // sPath: the folder ("-1", the default, for the user's temporary folder); receives the prepared folder.
    QString GetUniqueTempFile(QString* sPath = nullptr, const QString& sPrefix = QStringLiteral("T"),
                              bool bPrependPath = true, const QString& sFExt = QStringLiteral("tmp"),
                              bool bCreateName = false, bool bRaiseError = true) const;
    QString GetUniqueName(QString sName, QString sPath, bool bIsFileName = false) const;
    QString GetUniqueNameEx(QString& sName, QString& sPath, bool bIsFileName = false, bool bCreateName = true,
                            bool bRaiseError = true) const;
    QString GetFileExtEx(const QString& sFile, bool bIncludeDecPt = false) const;
    QString GetFileExt(const QString& sFile) const;
    bool FileExists(const QString& Path) const;
    bool ValidFileExists(const QString& FileName) const;
    bool FileOrDirExists(const QString& sPath, bool bIsFile) const;
    bool DirExists(const QString& Path) const;
    int32_t ValidateReName(const QString& ParentPath, const QString& OldName, const QString& NewName, bool bIsFile,
                           bool bRaiseError = false) const;
    int32_t ValidateNewName(const QString& ParentPath, const QString& NewName, bool bIsFile,
                            bool bRaiseError = false) const;
    bool PathIsTooLong(const QString& sPath) const;
    bool PathNameIsValid(QString sName, bool bFileNameOnlyTest, bool bTestAsFullPath = false) const;
    void TestDevice(const QString& sPath) const;
    bool IsDeviceReady(const QString& sPath) const;
    bool IsDeviceAvailable(const QString& sDrive) const;
    bool TestDeviceAvailability2(const QString& sDrive, bool bRaiseError = true) const;
    void TestDeviceAvailability(const QString& sDrive) const;
    void TestDriveReadiness2(const QString& sPath) const;
    void TestDriveReadiness(const QString& sDrive) const;
    // The mount points of the mounted volumes, each ending with "/".
    QStringList GetDrives() const;
    QStringList GetDrives2(bool bRaiseErr = false) const;
    bool IsRootDirectory(const QString& sFolder) const;
    QString GetFullPathApi(const QString& sPath, bool bRaiseErr = false) const;
    TPath_Spec GetFullPath(QString sCurPath, QString sFileName) const;
    // FolderName (when given) receives the last part of the path.
    QString ParentFolder(const QString& Path, QString* FolderName = nullptr, bool bPathIsFile = false) const;
    TPath_Spec parsePathAlt(QString& dirPath, const QString& filePath) const;
    TPath_Spec parsePath(const QString& pathName) const;
    QString GetValidTempFolder(bool bRaiseError = false) const;
    // Folder: "-1" (the default) for the user's temporary folder; receives the prepared folder.
    QString CreateValidTempFile(const QString& TempFilePrefix, QString* Folder = nullptr,
                                bool bRaiseError = false) const;
    QString GetSpecialFolder(int32_t csidl, int32_t hWnd = 0, bool bRaiseError = false) const;
    QString StripNulls(const QString& s) const;
    void SHOpenFile(const QString& FileName, int32_t hWnd = 1) const;
    // Opens a document with the desktop's program for its type (edit, print and
    // properties open it too); explore and find open the folder that holds it.
    void SHExecuteOnName(QString sFileName, int32_t hWnd, int32_t nOperation = lcSHOpen, int32_t nShowCmd = 1,
                         QString sParameters = QStringLiteral("1"), QString sDefDirectory = QStringLiteral("1")) const;
    int16_t FileNameFilter(int16_t KeyAscii, bool IsFolderName = false) const;
    int16_t NumericFilter(int16_t KeyAscii, bool NegativeOk = true) const;
    QString GetQuotedFileList(QString sFolder, const QString& sFilter = QStringLiteral("*.*"),
                              int32_t lAttrExclusionMask = 0, int32_t lMaxFiles = 32767, bool bFullPath = true) const;
    QString GetDelimitedFileListEx(QString sFolder, const QString& sFilter = QStringLiteral("*.*"),
                                   const QString& sDelim = QStringLiteral(","), int32_t lAttrExclusionMask = 0,
                                   int32_t lMaxFiles = 32767, bool bFullPath = true, int32_t* lFileCnt = nullptr) const;
    QString GetDelimitedFileList(QString sFolder, const QString& sFilter = QStringLiteral("*.*"),
                                 const QString& sDelim = QStringLiteral(","), int32_t lAttrExclusionMask = 0,
                                 int32_t lMaxFiles = 32767, bool bFullPath = true) const;
    Collection<QString> GetFileCollection(QString sFolder, const QString& sFilter = QStringLiteral("*.*"),
                                          int32_t lAttrExclusionMask = 0, int32_t lMaxFiles = 32767,
                                          bool bFullPath = true) const;
    QString PrepareIPath(QString sPath) const;
    QString UnPrepareIPath(QString sPath, bool bUnPrepareIfRoot = false) const;
    QString GetFolderName(QString sFolder, bool bPathIsFile = false) const;
    bool FmtIsSupportedEx(const QString& sFExt, const QString& sFilterString, bool bExtIsOptional = false) const;
    // The length of a file in bytes; 0 when it cannot be read.
    int64_t GetFileLen(const QString& sFullPath) const;
    bool FilenameExists(QString sFileName) const;
    // Date-times are date serials: days since 1899-12-30, the fraction the time of day.
    QString FormatedDate_MSecs(double dDate) const;
    QString FormatedTime_MSecs(double dDate) const;
    double FileDateTimeEx(const QString& sFile, int32_t FileTimeType = eCreationTime, bool bLocalTime = true) const;
    double TimeSerialEx(int16_t iHour, int16_t iMinute, int16_t iSecond, int16_t iMillisecond = 0) const;
    int32_t Milliseconds(double dDate) const;
    int16_t Seconds(double dDate) const;
    double TimeOnly(double dDate) const;

private:
    // A folder to be used: prepared (in the caller's variable), on a ready drive, existing.
    void PrepareAndTestFolder(QString& sTargetDir) const;
    // The files of a folder that pass an extension filter and an attribute mask.
    QStringList ListFiles(const QString& sFolder, const QString& sFilter, int32_t lAttrExclusionMask, int32_t lMaxFiles,
                          bool bFullPath) const;
};
