#pragma once
// The numbered-error convention every deliverable follows: own error numbers of a
// library raised as 0x80040000 + n, Windows error codes raised as classic file-error
// numbers or as 0x80040000 + 35000 + code.
#include "platform/core/NumberedError.h"

#include <QString>
#include <cstdint>

// Own error numbers of the general tools library (raised as ObjError of n).
enum EZqkToolErrors : int32_t {
    enuobeZqkToolErrorsLBound = 5000,
    enuobePathIsTooLong = 5001,
    enuobeCannotFindPrinter = 5002,
    enuobeChangingFileExtMayMakeFileUnusable = 5003,
    enuobeNotAccessibleBecauseMovedOrRemoved = 5004,
    enuobeNoAppAssociatedWithFileType = 5005,
    enuobeErrorLoadingHtmlHelp = 5006,
    enuobeUnExpectedError = 5999,
    enuobeZqkToolErrorsUBound = 5999,
};

enum EWvUtilityToolErrors : int32_t {
    enuobeControlArrayElementDoesNotExist = 6000,
    enuobeNoSelectionFound = 6001,
    lcErrorAlreadyHandled = 6002,
};

enum ESHFileOpErrors : int32_t {
    enuNoSouceFileSpecified = 6050,
};

enum EObjErrConstants : int32_t {
    enuObjErrAdjustment = 512,
    enuObjErrLimit = -2147155969, // 0x8004FFFF
};

enum EApiErrorConstants : int32_t {
    enuApiErrorsLBound = 35000,
};

enum EVbFileErrors_ops : int32_t {
    enuvbeErrorInLoadingDLL = 48,
    enuvbeBadFileNameOrNumber = 52,
    enuvbeFileNotFound = 53,
    enuvbeDeviceIOError = 57,
    enuvbeFileAlreadyExists = 58,
    enuvbeDiskFull = 61,
    enuvbeDeviceUnavailable = 68,
    enuvbePermissionDenied = 70,
    enuvbeDiskNotReady = 71,
    enuvbeCantRenameWithDifferentDrive = 74,
    enuvbePathFileAccessError = 75,
    enuvbePathNotFound = 76,
    enuvbeSystemDLLCouldNotBeLoaded = 298,
    enuvbeInvalidFileFormat = 321,
    enuvbeCannotCreateNecessaryTempFile = 322,
};

enum EVbErrors_ops : int32_t {
    enuvbeOutOfMemory7 = 7,
    enuvbeSubscriptOutOfRange = 9,
    enuvbePrinterError = 482,
    enuvbePrinterDoesNotSupportProperty = 483,
    enuvbeProblemGettingPrinterInfoFromSys = 484,
    enuvbeCanNotPrintFormImageToThisTypePtr = 486,
    enuvbeOutOfMemory31001 = 31001,
};

// Button sets a caller allows for a file or device error message (combined by addition).
enum EUserDirErrorChoices : int32_t {
    OkOnly_zqk = 1,
    AbortRetryIgnore_zqk = 2,
    YesNo_zqk = 4,
    RetryCancel_zqk = 8,
    OkCancel_zqk = 16,
    AllChoices_zqk = 31,
};

// What an error handler does next.
enum EErrorReturnCodes : int32_t {
    Resume_fop = 0,
    ResumeNext_fop = 1,
    UnrecoverableError_fop = 2,
    UnrecognizedError_fop = 3,
};

// The module routines behind gclZqkToolErrors, called directly by the library's own code.
namespace modErrors {
constexpr int32_t kObjErrorBase = static_cast<int32_t>(0x80040000u);
constexpr int32_t kApiErrorBase = static_cast<int32_t>(0x800488B8u);
constexpr int32_t kObjErrorTop = static_cast<int32_t>(0x8004FFFFu);
// The marker that FullSource puts before the first place an error passed.
inline const QString kSourceMarker = QStringLiteral("%^&#");

QString FullSource(const QString& OriginalSource, const QString& Module, const QString& Procedure);
int32_t GetErrorCode(int32_t ObjError);
int32_t ObjError(int32_t lUserDefinedErrorNo);
bool IsObjError(int32_t ErrNo);
[[noreturn]] void RaiseObjError(int32_t lErrNo);
[[noreturn]] void RaiseObjErrorEx(int32_t lUserDefinedErrorNo, const QString& sErrSource = {},
                                  const QString& sErrDesc = {});
int32_t ApiError(int32_t lApiErrNo);
bool IsApiError(int32_t ErrNo);
[[noreturn]] void RaiseApiError(int32_t lApiErrNo);
QString FormatMsg(int32_t ApiErrNo);
// A system message as FormatMsg gives it: empty when it does not fit 256
// characters, cut at a NUL, and without carriage returns and line feeds among its
// last two characters.
QString TrimSystemMessage(const QString& message);
// Raises the Windows code that errno (with the path concerned) maps to.
[[noreturn]] void RaiseErrno(int err, const QString& path = {});
} // namespace modErrors

class gclZqkToolErrors {
public:
    static gclZqkToolErrors& instance();

    QString FullSource(const QString& OriginalSource, const QString& Module, const QString& Procedure) const;
    int32_t GetErrorCode(int32_t ObjError) const;
    int32_t ObjError(int32_t lUserDefinedErrorNo) const;
    bool IsObjError(int32_t ErrNo) const;
    [[noreturn]] void RaiseObjError(int32_t lErrNo) const;
    [[noreturn]] void RaiseObjErrorEx(int32_t lUserDefinedErrorNo, const QString& sErrSource = {},
                                      const QString& sErrDesc = {}) const;
    int32_t ApiError(int32_t lApiErrNo) const;
    bool IsApiError(int32_t ErrNo) const;
    [[noreturn]] void RaiseApiError(int32_t lApiErrNo) const;
    QString FormatMsg(int32_t ApiErrNo) const;
};
