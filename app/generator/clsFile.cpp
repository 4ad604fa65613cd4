/*
 * Holds at most one open QFile, in the mode chosen by OpenFile, and turns its failures into
 * numbered errors. WriteFile and ReadAll refuse a closed file or the wrong mode with error 52.
 * Each failure either raises through Fail or, with bRaiseErr False, ends the call quietly. The
 * file is closed on request, before another is opened and on destruction.
 */
#include "app/generator/clsFile.h"

#include "platform/core/NumberedError.h"
#include "platform/core/TextCodec.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The runtime's file-error number for a failed open.
int32_t OpenErrorNumber(const QFile& f, const QString& path, bool bOutput)
{
    // The order matters: a missing folder also means a missing file, so it is tested first to give
    // 76 and not 53.
    const QFileInfo info(path);
    if (!info.dir().exists())
        return 76; // Path not found
    if (!bOutput && !info.exists())
        return 53; // File not found
    if (info.isDir())
        return 75; // Path/File access error
    if (f.error() == QFileDevice::ResourceError)
        return 61; // Disk full
    return 70;     // Permission denied
}

} // namespace

clsFile::~clsFile()
{
    CloseFile();
}

void clsFile::Fail(int32_t number, const QString& description) const
{
    const QString desc = (description.isEmpty() ? StandardErrorText(number) : description);
    RaiseError(number, QStringLiteral("clsFile"), desc + QStringLiteral("\r\n\r\n") + msFilePath);
}

bool clsFile::OpenFile(const QString& sFilePath, bool bOutput, bool bRaiseErr)
{
    CloseFile();
    mbOutput = bOutput;
    msFilePath = sFilePath;
    auto f = std::make_unique<QFile>(sFilePath);
    const bool ok = bOutput ? f->open(QIODevice::WriteOnly | QIODevice::Truncate)
                            : (QFileInfo(sFilePath).isFile() && f->open(QIODevice::ReadOnly));
    if (!ok) {
        if (bRaiseErr)
            Fail(OpenErrorNumber(*f, sFilePath, bOutput), {});
        return false;
    }
    // The handle is kept only after a successful open, so a failed one leaves the object closed.
    miFileNo = std::move(f);
    return true;
}

void clsFile::WriteFile(const QString& sText, bool bRaiseErr)
{
    if (!miFileNo || !mbOutput) {
        if (bRaiseErr)
            Fail(52, {}); // Bad file name or number
        return;
    }
    const QByteArray bytes = sText.toUtf8() + QByteArrayLiteral("\r\n");
    // Flushing after each text brings a full disk to light here, since CloseFile reports nothing.
    if (miFileNo->write(bytes) != bytes.size() || !miFileNo->flush()) {
        if (bRaiseErr)
            Fail(miFileNo->error() == QFileDevice::ResourceError ? 61 : 57, {}); // Disk full / Device I/O error
    }
}

QString clsFile::ReadAll(bool bRaiseErr)
{
    if (!miFileNo || mbOutput) {
        if (bRaiseErr)
            Fail(52, {});
        return {};
    }
    // Going back to the start lets a repeated call return the whole content again.
    miFileNo->seek(0);
    const QByteArray bytes = miFileNo->readAll();
    if (miFileNo->error() != QFileDevice::NoError) {
        if (bRaiseErr)
            Fail(57, {});
        return {};
    }
    return platform::DecodeText(bytes);
}

void clsFile::CloseFile()
{
    if (miFileNo) {
        miFileNo->close();
        miFileNo.reset();
    }
}
