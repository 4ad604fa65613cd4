/*
 * Replaces a file's content by filling a temporary file first and swapping it in only after the
 * whole write and flush succeed; an exception on the way removes the temporary file and reaches
 * the caller.
 */
#include "platform/ini/AtomicFile.h"

#include "tools/clsFileTool.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace platform {

void WriteFileAtomically(const QString& path, const QByteArray& content)
{
    const clsFileTool& ft = clsFileTool::instance();
    QString folder = QFileInfo(path).absolutePath();
    const QString temp = ft.CreateValidTempFile(QFileInfo(path).suffix(), &folder, true);
    try {
        QFile f(temp);
        errno = 0;
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            modErrors::RaiseErrno(errno ? errno : EACCES, temp);
        if (f.write(content) != content.size() || !f.flush()) {
            // Taken before close(), which may change errno; EIO stands in when errno is still 0.
            const int err = errno ? errno : EIO;
            f.close();
            modErrors::RaiseErrno(err, path);
        }
        f.close();
        ft.ReplaceFile(path, temp);
    } catch (...) {
        QFile::remove(temp);
        throw;
    }
}

}
