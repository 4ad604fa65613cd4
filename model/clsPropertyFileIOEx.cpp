#include "model/clsPropertyFileIOEx.h"

#include "model/modPropertyRecords.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/RegularFile.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "tools/gclZqkToolErrors.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QFile>

#include <cerrno>
#include <functional>

clsPropertyFileIOEx::clsPropertyFileIOEx() : m_set(std::make_shared<clsPropertiesEx>())
{}

void clsPropertyFileIOEx::setSection(const QString& value)
{
    m_section = value.trimmed();
}
QString clsPropertyFileIOEx::Section() const
{
    return m_section;
}

Variant clsPropertyFileIOEx::ReadProperty(const QString& Name, const Variant& Default, int32_t*)
{
    const QString key = m_section + Name;
    if (!m_set->Exists(key))
        return Default;
    return m_set->Item(key)->Value();
}

void clsPropertyFileIOEx::WriteProperty(const QString& Name, const Variant& Value, const Variant&)
{
    m_set->Add(m_section + Name, Value);
}

std::shared_ptr<abiPropertyIO> clsPropertyFileIOEx::NewLevel(const QString& Name)
{
    auto store = std::make_shared<clsPropertyFileIOEx>();
    store->SetProperties(m_set);
    store->setSection(m_section + Name);
    return store;
}

QString clsPropertyFileIOEx::ClassName() const
{
    return QStringLiteral("clsPropertyFileIOEx");
}

std::shared_ptr<clsPropertiesEx> clsPropertyFileIOEx::clsProperties() const
{
    return m_set;
}

void clsPropertyFileIOEx::SetProperties(std::shared_ptr<clsPropertiesEx> set)
{
    m_set = std::move(set);
}

namespace {

// A write-protected medium, a device I/O error, a device that is not there,
// permission denied, a drive that is not ready: the user may put it right and retry.
bool isDeviceError(int32_t number)
{
    return number == modErrors::ApiError(19) || number == enuvbeDeviceIOError || number == enuvbeDeviceUnavailable ||
           number == enuvbePermissionDenied || number == enuvbeDiskNotReady;
}

// Runs `step` with the busy pointer; the error handler the record file
// operations share (see the header).
bool runFileOperation(const QString& sFilename, const QString& sCaption, bool bQuiet, bool reading,
                      const std::function<void()>& step)
{
    const int32_t savedPointer = Ui().MousePointer();
    Ui().SetMousePointer(vbHourglass);
    for (;;) {
        try {
            step();
            Ui().SetMousePointer(savedPointer);
            return true;
        } catch (const NumberedError& e) {
            if (bQuiet) {
                Ui().SetMousePointer(savedPointer);
                return false;
            }
            Ui().SetMousePointer(vbDefault);
            const TPath_Spec spec = clsFileTool::instance().parsePath(sFilename);
            if (isDeviceError(e.Number())) {
                if (gclZqkOrviToolErrors::instance().DirErrors(e, spec.Dir, spec.FName, sCaption, RetryCancel_zqk) ==
                    Resume_fop) {
                    Ui().SetMousePointer(vbHourglass);
                    continue;
                }
            } else if (reading && e.Number() == enuvbeFileNotFound) {
                gclZqkOrviToolErrors::instance().DirErrors(e, spec.Dir, spec.FName, sCaption, OkOnly_zqk);
            }
            Ui().SetMousePointer(savedPointer);
            throw;
        }
    }
}

} // namespace

bool clsPropertyFileIOEx::WritePropertyFile(const QString& sFilename, const QString& sCaption, bool bQuiet)
{
    return runFileOperation(sFilename, sCaption, bQuiet, false, [&] {
        const TPath_Spec spec = clsFileTool::instance().parsePath(sFilename);
        clsFileTool::instance().TestDriveReadiness2(spec.Dir);
        // Every record is encoded before the disc is touched: a value that cannot
        // be saved leaves the old file as it was.
        platform::WriteFileAtomically(sFilename, modPropertyRecords::EncodeRecords(*m_set), platform::KeepMode);
    });
}

bool clsPropertyFileIOEx::ReadPropertyFile(const QString& sFilename, const QString& sCaption, bool bQuiet)
{
    return runFileOperation(sFilename, sCaption, bQuiet, true, [&] {
        clsFileTool::instance().TestDriveReadiness2(sFilename);
        if (!clsFileTool::instance().FileExists(sFilename))
            RaiseError(enuvbeFileNotFound);
        // Never waits on a FIFO of the file's name, nor reads a device without end.
        m_set = modPropertyRecords::DecodeRecords(platform::ReadRegularFile(sFilename));
    });
}
