/*
 * Derives an item's marks from lstat and its name, and lifts the read-only mark for a while:
 * ClearReadOnly adds the owner's write bit and returns the old mode, which RestoreMode takes to
 * put it back.
 */
#include "visualtools/ItemAttributes.h"

#include "tools/gclZqkToolErrors.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace itemattr {

int32_t Read(const QString& path)
{
    struct stat st {};
    QString p = path;
    // With a trailing slash lstat would follow a link to a folder, and fileName() would be empty.
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    if (::lstat(QFile::encodeName(p).constData(), &st) != 0)
        modErrors::RaiseErrno(errno, p);
    int32_t a = 0;
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))
        a |= kReadOnly;
    if (QFileInfo(p).fileName().startsWith(QLatin1Char('.')))
        a |= kHidden;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode) && !S_ISLNK(st.st_mode))
        a |= kSystem;
    return a;
}

int32_t ClearReadOnly(const QString& path)
{
    struct stat st {};
    const QByteArray n = QFile::encodeName(path);
    if (::lstat(n.constData(), &st) != 0)
        modErrors::RaiseErrno(errno, path);
    if (S_ISLNK(st.st_mode) || (st.st_mode & S_IWUSR))
        return -1;
    // Mode 0444 becomes 0644 here, and 0444 is returned.
    if (::chmod(n.constData(), (st.st_mode & 07777) | S_IWUSR) != 0)
        modErrors::RaiseErrno(errno, path);
    return int32_t(st.st_mode & 07777);
}

void RestoreMode(const QString& path, int32_t mode)
{
    if (mode < 0)
        return;
    struct stat st {};
    const QByteArray n = QFile::encodeName(path);
    // chmod follows links, so a link is left alone.
    if (::lstat(n.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return;
    (void)::chmod(n.constData(), mode_t(mode));
}

} // namespace itemattr
