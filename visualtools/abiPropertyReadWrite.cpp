#include "visualtools/abiPropertyReadWrite.h"
#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"
#include "platform/core/RegularFile.h"
#include "platform/core/Settings.h"
#include "platform/core/TextCodec.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "visualtools/RetrySteps.h"
#include "visualtools/gclZqkOrviToolErrors.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <optional>

using retrysteps::Aborted;
using retrysteps::Next;
using retrysteps::RunStep;

namespace {

clsFileTool& FT()
{
    return clsFileTool::instance();
}

QString Qualifier(const QString& s)
{
    const QString t = s.trimmed();
    return t.isEmpty() ? QString() : t + QLatin1Char('.');
}

// The failure handling of the file operations: a drive that is not ready offers
// Retry through the file-error message (unless messages are off); any other failure
// ends the operation, and the caller may have it raised again.
struct FileFailure {
    QString folder;
    QString file;
    QString title;
    bool noMessages = false;
    std::optional<NumberedError> error;

    Next operator()(const NumberedError& e)
    {
        Ui().SetMousePointer(vbDefault);
        if (!noMessages && e.Number() == enuvbeDiskNotReady &&
            gclZqkOrviToolErrors::instance().DirErrors(e, folder, file, title, AllChoices_zqk) == Resume_fop)
            return Next::Retry;
        error = e;
        return Next::Abort;
    }

    bool Fail(bool bRaiseErr) const
    {
        Ui().SetMousePointer(vbDefault);
        if (bRaiseErr && error)
            RaiseError(error->Number(), {}, error->Description());
        return false;
    }
};

// The folder's drive must be ready and the folder open to us; with bWrite a test
// file must be writable there too.
void CheckFolder(const QString& folder, bool bWrite, FileFailure& fail)
{
    RunStep(
        [&] {
            QString dir = folder;
            FT().TestDeviceAndPermission(dir, true);
        },
        fail);
    if (bWrite)
        RunStep(
            [&] {
                QString dir = folder;
                FT().TestWrite(dir, QString(), true, true);
            },
            fail);
}

// Writes bytes to a new temporary file in the target's folder and puts it in the
// target's place in one step, keeping the replaced file's mode and times; the temporary
// file goes again when anything fails. The file is written, and given its owner, through
// the descriptor that made it: nothing put at a name meanwhile (a link the folder's user
// swaps in) is opened.
void ReplaceWith(const QString& target, const QByteArray& bytes, FileFailure& fail)
{
    RunStep(
        [&] {
            if (const int err = platform::WriteFileAtomic(target, bytes, platform::KeepMode | platform::KeepTimes))
                modErrors::RaiseErrno(err, target);
        },
        fail);
}

} // namespace

// ---------------------------------------------------------------- text store

void clsPropertyFileIO::setPropNameQualifier(const QString& s)
{
    m_qualifier = Qualifier(s);
}

std::shared_ptr<clsProperty> clsPropertyFileIO::AddProperty(const QString& name, const QString& value)
{
    auto p = std::make_shared<clsProperty>();
    p->setPropertyName(name);
    p->setPropertyValue(value);
    m_props.Add(p, name);
    return p;
}

QString clsPropertyFileIO::ReadProperty(const QString&, const QString&, const QString& sPropertyName, QString sDefValue)
{
    try {
        const QString key = m_qualifier + sPropertyName;
        if (!m_props.Exists(key))
            return sDefValue;
        return m_props.Item(key)->PropertyValue();
    } catch (...) {
        return sDefValue;
    }
}

void clsPropertyFileIO::WriteProperty(const QString&, const QString&, const QString& sPropertyName, QString sValue,
                                      QString sDefValue)
{
    // A value equal to its default is not stored; one that differs only in letter case is.
    if (sValue == sDefValue)
        return;
    AddProperty(m_qualifier + sPropertyName, sValue);
}

bool clsPropertyFileIO::ReadPropertyFile(const QString& sFilename, bool bRaiseErr, bool bNoErrorMsgs)
{
    const TPath_Spec p = FT().parsePath(sFilename);
    FileFailure fail{p.Dir, p.FName, QStringLiteral("PropertyFileIO"), bNoErrorMsgs, {}};
    try {
        CheckFolder(p.Dir, false, fail);
        if (!FT().FileExists(sFilename))
            return false;
        QByteArray bytes;
        RunStep([&] { bytes = platform::ReadRegularFile(sFilename); }, fail);
        m_props.Clear();
        RunStep(
            [&] {
                for (QString line : platform::DecodeText(bytes).split(QLatin1Char('\n'))) {
                    if (line.endsWith(QLatin1Char('\r')))
                        line.chop(1);
                    // Leading equals signs are skipped; the name ends at the next one and
                    // the value is everything after it.
                    qsizetype start = 0;
                    while (start < line.size() && line.at(start) == QLatin1Char('='))
                        ++start;
                    const qsizetype eq = line.indexOf(QLatin1Char('='), start);
                    const QString name = eq < 0 ? line.mid(start) : line.mid(start, eq - start);
                    if (name.isEmpty())
                        continue;
                    AddProperty(name, eq < 0 ? QString() : line.mid(eq + 1));
                }
            },
            fail);
        return true;
    } catch (const Aborted&) {
        return fail.Fail(bRaiseErr);
    }
}

bool clsPropertyFileIO::SavePropertyFile(const QString& sFilename, bool bRaiseErr, bool bNoErrorMsgs)
{
    const TPath_Spec p = FT().parsePath(sFilename);
    FileFailure fail{p.Dir, p.FName, QStringLiteral("PropertyFileIO"), bNoErrorMsgs, {}};
    try {
        CheckFolder(p.Dir, true, fail);
        QByteArray bytes;
        for (const auto& prop : m_props)
            bytes +=
                (prop->PropertyName() + QLatin1Char('=') + prop->PropertyValue() + QStringLiteral("\r\n")).toUtf8();
        ReplaceWith(sFilename, bytes, fail);
        return true;
    } catch (const Aborted&) {
        return fail.Fail(bRaiseErr);
    }
}

// ---------------------------------------------------------------- bag store

namespace {
constexpr quint32 kBagMagic = 0x54514247; // "TQBG"
constexpr quint32 kBagVersion = 1;
} // namespace

void clsPropertyBagIO::setPropNameQualifier(const QString& s)
{
    m_qualifier = Qualifier(s);
}

QString clsPropertyBagIO::ReadProperty(const QString&, const QString&, const QString& sPropertyName, QString sDefValue)
{
    const auto it = m_bag.constFind((m_qualifier + sPropertyName).toCaseFolded());
    return it == m_bag.constEnd() ? sDefValue : it->second;
}

void clsPropertyBagIO::WriteProperty(const QString&, const QString&, const QString& sPropertyName, QString sValue,
                                     QString sDefValue)
{
    // The bag keeps no value that equals its default.
    const QString name = m_qualifier + sPropertyName;
    if (sValue == sDefValue)
        m_bag.remove(name.toCaseFolded());
    else
        m_bag.insert(name.toCaseFolded(), {name, sValue});
}

QByteArray clsPropertyBagIO::Contents() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << kBagMagic << kBagVersion << qint32(m_bag.size());
    for (const auto& [name, value] : m_bag)
        out << name << value;
    return bytes;
}

void clsPropertyBagIO::SetContents(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    qint32 count = 0;
    in >> magic >> version >> count;
    if (magic != kBagMagic || version != kBagVersion || count < 0)
        RaiseError(enuvbeInvalidFileFormat);
    QMap<QString, std::pair<QString, QString>> bag;
    for (qint32 i = 0; i < count; ++i) {
        QString name, value;
        in >> name >> value;
        if (in.status() != QDataStream::Ok)
            RaiseError(enuvbeInvalidFileFormat);
        bag.insert(name.toCaseFolded(), {name, value});
    }
    if (in.status() != QDataStream::Ok || !in.atEnd())
        RaiseError(enuvbeInvalidFileFormat);
    m_bag = bag;
}

bool clsPropertyBagIO::ReadPropertyFile(QString sFilename, bool bRaiseErr, bool bNoErrorMsgs)
{
    Ui().SetMousePointer(vbHourglass);
    const TPath_Spec p = FT().parsePath(sFilename);
    FileFailure fail{p.Dir, p.FName, QStringLiteral("Open Project"), bNoErrorMsgs, {}};
    try {
        CheckFolder(p.Dir, false, fail);
        RunStep(
            [&] {
                if (!FT().FileExists(sFilename))
                    RaiseError(enuvbeFileNotFound);
            },
            fail);
        RunStep(
            [&] {
                const QByteArray bytes = platform::ReadRegularFile(sFilename);
                // A damaged file leaves the bag as it was.
                if (bytes.isEmpty())
                    m_bag.clear();
                else
                    SetContents(bytes);
            },
            fail);
        Ui().SetMousePointer(vbDefault);
        return true;
    } catch (const Aborted&) {
        return fail.Fail(bRaiseErr);
    }
}

bool clsPropertyBagIO::SavePropertyFile(QString sFilename, bool bRaiseErr, bool bNoErrorMsgs)
{
    Ui().SetMousePointer(vbHourglass);
    const TPath_Spec p = FT().parsePath(sFilename);
    FileFailure fail{p.Dir, p.FName, QStringLiteral("Save Project"), bNoErrorMsgs, {}};
    try {
        CheckFolder(p.Dir, true, fail);
        ReplaceWith(sFilename, Contents(), fail);
        Ui().SetMousePointer(vbDefault);
        return true;
    } catch (const Aborted&) {
        return fail.Fail(bRaiseErr);
    }
}

// ---------------------------------------------------------------- settings store

QString clsPropertyRegIO::ReadProperty(const QString& sAppName, const QString& sSection, const QString& sPropertyName,
                                       QString sDefValue)
{
    try {
        return platform::GetSetting(sAppName, sSection, sPropertyName, sDefValue);
    } catch (...) {
        return sDefValue;
    }
}

void clsPropertyRegIO::WriteProperty(const QString& sAppName, const QString& sSection, const QString& sPropertyName,
                                     QString sValue, QString)
{
    platform::SaveSetting(sAppName, sSection, sPropertyName, sValue);
}
