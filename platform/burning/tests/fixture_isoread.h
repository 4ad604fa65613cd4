#pragma once
// Reading a written image back with libisofs, for the tests of the disc layer and
// of the disc writer.
#include <QByteArray>
#include <QString>
#include <map>

namespace burningtest {

// The image file's files (path below the root -> bytes) as its Rock Ridge tree or,
// with rockRidge False, its Joliet tree shows them; volumeId receives its volume id.
std::map<QString, QByteArray> ReadImage(const QString& image, bool rockRidge, QString* volumeId);

} // namespace burningtest
