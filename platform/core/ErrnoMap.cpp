/*
 * Turns a failed system call's errno into a raised numbered error in two steps: errno to Windows
 * code, then Windows code to error number. The middle code stays available to callers that branch
 * on it, while the raising functions run the whole chain and do not return. A disk-full ENOSPC,
 * for example, becomes 112 and is raised as 61. Codes with no classic number are offset into a
 * high range and carry a message from a fixed table.
 */
#include "ErrnoMap.h"

#include "platform/core/NumberedError.h"

#include <QFileInfo>
#include <QHash>
#include <cerrno>

namespace platform {

namespace {
// Windows codes are raised above 0x80040000 + 35000, below the end of the object errors.
constexpr int32_t kApiErrorBase = static_cast<int32_t>(0x800488B8u);
// As int32_t both bounds are negative and keep their order, so a signed comparison finds the range
// between them. Codes 0 to 30535 land inside it.
constexpr int32_t kObjErrorTop = static_cast<int32_t>(0x8004FFFFu);
} // namespace

// For ENOENT and EEXIST the file system is looked at again after the failure, so the answer
// reflects what is at the path now.
int32_t WinErrorFromErrno(int err, const QString& path)
{
    switch (err) {
    case 0: return 0;
    case ENOENT: {
        if (path.isEmpty())
            return 2;
        // The parent comes from the absolute form, so a bare relative name is judged by the
        // current directory. A parent that exists but is no folder also gives 3.
        const QFileInfo fi(path);
        const QFileInfo parent(fi.absolutePath());
        return (parent.exists() && parent.isDir()) ? 2 : 3;
    }
    case ENOTDIR: return 3; // ERROR_PATH_NOT_FOUND
    case EACCES:
    case EPERM:
    case EISDIR: return 5; // ERROR_ACCESS_DENIED
    case EROFS: return 19; // ERROR_WRITE_PROTECT
    case ENODEV:
    case ENXIO: return 15; // ERROR_INVALID_DRIVE
    case ENOMEDIUM:
    case ESTALE:               // a network mount whose server went away
    case EHOSTDOWN: return 21; // ERROR_NOT_READY
    case EBUSY:
    case ETXTBSY: return 32; // ERROR_SHARING_VIOLATION
    case EEXIST:             // a folder: ERROR_ALREADY_EXISTS, else ERROR_FILE_EXISTS
        // isDir() follows symbolic links, so a link to a folder gives 183. Both codes are raised
        // as 58; only callers reading the Windows code see a difference.
        return (!path.isEmpty() && QFileInfo(path).isDir()) ? 183 : 80;
    case EILSEQ: return 123;    // ERROR_INVALID_NAME
    case EFBIG: return 223;     // ERROR_FILE_TOO_LARGE
    case ENOTSUP: return 50;    // ERROR_NOT_SUPPORTED
    case ENOTEMPTY: return 145; // ERROR_DIR_NOT_EMPTY
    case ENOSPC:
    case EDQUOT: return 112;       // ERROR_DISK_FULL
    case ENAMETOOLONG: return 206; // ERROR_FILENAME_EXCED_RANGE
    case EINVAL: return 87;        // ERROR_INVALID_PARAMETER
    case EXDEV: return 17;         // ERROR_NOT_SAME_DEVICE
    case EMFILE:
    case ENFILE: return 4;       // ERROR_TOO_MANY_OPEN_FILES
    case ENOMEM: return 8;       // ERROR_NOT_ENOUGH_MEMORY
    case EIO: return 1117;       // ERROR_IO_DEVICE
    case ELOOP: return 1921;     // ERROR_CANT_RESOLVE_FILENAME
    case ECANCELED: return 1223; // ERROR_CANCELLED
    // EINTR, for one, ends here as 31, which has no classic number and so is raised with its
    // system message.
    default: return 31;          // ERROR_GEN_FAILURE
    }
}

QString WinErrorMessage(int32_t code)
{
    // Built once, on the first call. It also covers codes the errno mapping never yields, such as
    // 39 and 161, for callers that pass a Windows code directly.
    static const QHash<int32_t, QString> texts = {
        {0, QStringLiteral("The operation completed successfully.")},
        {1, QStringLiteral("Incorrect function.")},
        {2, QStringLiteral("The system cannot find the file specified.")},
        {3, QStringLiteral("The system cannot find the path specified.")},
        {4, QStringLiteral("The system cannot open the file.")},
        {5, QStringLiteral("Access is denied.")},
        {8, QStringLiteral("Not enough memory resources are available to process this command.")},
        {15, QStringLiteral("The system cannot find the drive specified.")},
        {17, QStringLiteral("The system cannot move the file to a different disk drive.")},
        {19, QStringLiteral("The media is write protected.")},
        {21, QStringLiteral("The device is not ready.")},
        {31, QStringLiteral("A device attached to the system is not functioning.")},
        {32, QStringLiteral("The process cannot access the file because it is being used by another process.")},
        {39, QStringLiteral("The disk is full.")},
        {50, QStringLiteral("The request is not supported.")},
        {80, QStringLiteral("The file exists.")},
        {87, QStringLiteral("The parameter is incorrect.")},
        {112, QStringLiteral("There is not enough space on the disk.")},
        {123, QStringLiteral("The filename, directory name, or volume label syntax is incorrect.")},
        {145, QStringLiteral("The directory is not empty.")},
        {161, QStringLiteral("The specified path is invalid.")},
        {183, QStringLiteral("Cannot create a file when that file already exists.")},
        {223, QStringLiteral("The file size exceeds the limit allowed and cannot be saved.")},
        {206, QStringLiteral("The filename or extension is too long.")},
        {1117, QStringLiteral("The request could not be performed because of an I/O device error.")},
        {1223, QStringLiteral("The operation was canceled by the user.")},
        {1921, QStringLiteral("The name of the file cannot be resolved by the system.")},
    };
    return texts.value(code);
}

int32_t NumberedErrorOfWinError(int32_t code)
{
    // Several codes share a number (39 and 112 give 61, 123 and 161 give 52), so the Windows code
    // cannot be recovered from the result.
    switch (code) {
    case 2: return 53;
    case 3: return 76;
    case 5: return 70;
    case 15: return 68;
    case 21: return 71;
    case 39: return 61;
    case 80: return 58;
    case 112: return 61;
    case 123: return 52;
    case 161: return 52;
    case 183: return 58;
    case 1117: return 57;
    default: break;
    }
    // Added in 64 bits because the base is negative: a code below -297144 would pass INT32_MIN,
    // and signed overflow is undefined. Code 32 gives 0x800488D8.
    const int64_t sum = int64_t(code) + int64_t(kApiErrorBase);
    if (sum < INT32_MIN || sum > INT32_MAX)
        RaiseError(6);
    return static_cast<int32_t>(sum);
}

void RaiseWinError(int32_t code, const QString& source)
{
    // Classic numbers are positive, so they fail the upper bound below and are raised without a
    // description.
    const int32_t e = NumberedErrorOfWinError(code);
    // No classic number: the system message says what happened.
    if (e >= kApiErrorBase && e <= kObjErrorTop)
        RaiseError(e, source, WinErrorMessage(code));
    RaiseError(e, source);
}

void RaiseErrno(int err, const QString& path, const QString& source)
{
    // The errno arrives by value, so file lookups made during the mapping cannot disturb it.
    RaiseWinError(WinErrorFromErrno(err, path), source);
}

} // namespace platform
