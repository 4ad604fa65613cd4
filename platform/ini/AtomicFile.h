#pragma once
// Replaces a file safely: the new content goes to a temporary file created
// exclusively in the target's folder, is flushed to the disc, and then takes the
// target's name in one rename. On any failure the old file is left untouched and
// the temporary file is removed.
#include <QByteArray>
#include <QString>

namespace platform {
// Raises the file error met (the numbered-error convention: 76 path not found,
// 70 permission denied, 61 disk full, ...) when the file cannot be written.
void WriteFileAtomically(const QString& path, const QByteArray& content);
}
