/*
 * Splits a command line into items, takes the switches out of them, and turns the remaining paths
 * into one "|"-delimited string naming files of a single folder. GetCmdLine runs the whole path:
 * Parse, then CreateFileString, which hands the items to TakeSwitches before it reads any path.
 * ParseSwitchesASM stops after the switches. Both store into the same m_switches, so the switch
 * queries answer from what earlier calls collected.
 */
#include "tools/clsCmdLine.h"

#include "platform/core/NumberedError.h"
#include "tools/clsFileTool.h"

#include <QFileInfo>

namespace {
const QString kOneFolder = QStringLiteral("Please select input files from only one directory.");

// Leading and trailing blanks removed (tabs stay).
QString TrimBlanks(const QString& s)
{
    // [b, e) is the part kept: "  a " ends with b = 2 and e = 3, and a text of blanks alone gives
    // an empty result.
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && s.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && s.at(e - 1) == QLatin1Char(' '))
        --e;
    return s.mid(b, e - b);
}

// A switch begins with one "/". Absolute paths begin with "/" too, so an item whose
// name part holds another "/", or that names an existing file or folder, is a path.
bool IsSwitch(const QString& item, const QString& name)
{
    // The name stops at the first "=", so "/out=/tmp/x" is still a switch, while "/home/me" is a
    // path.
    if (!item.startsWith(QLatin1Char('/')) || item.size() < 2 || item.startsWith(QLatin1String("//")))
        return false;
    return !name.contains(QLatin1Char('/')) && !QFileInfo::exists(item);
}
} // namespace

int32_t clsCmdLineSwitches::SwitchCount() const
{
    // The collection is created with the first stored switch, so null means none yet.
    return m_switches ? m_switches->Count() : 0;
}

bool clsCmdLineSwitches::SwitchIsSet(const QString& sKey) const
{
    // True only for a switch with a value; a bare "/v" gives false here but true from
    // SwitchIsSetEx.
    if (!m_switches || !m_switches->Exists(sKey))
        return false;
    return !TrimBlanks(m_switches->Item(sKey)).isEmpty();
}

bool clsCmdLineSwitches::SwitchIsSetEx(QString sSwitchName, QString& sSwitchValue, bool& bSwitchHasValue) const
{
    sSwitchValue.clear();
    bSwitchHasValue = false;
    if (!m_switches || !m_switches->Exists(sSwitchName))
        return false;
    sSwitchValue = TrimBlanks(m_switches->Item(sSwitchName));
    bSwitchHasValue = !sSwitchValue.isEmpty();
    return true;
}

void clsCmdLineSwitches::TakeSwitches(Collection<QString>& args)
{
    try {
        // Runs from the end so that Remove does not shift the items still to be visited.
        for (int32_t i = args.Count(); i >= 1; --i) {
            const QString item = args.Item(i);
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            // For "/out=a", eq is 4 and the name is the 3 characters after "/".
            const QString rawName = eq < 0 ? item.mid(1) : item.mid(1, eq - 1);
            if (!IsSwitch(item, rawName))
                continue;
            const QString name = TrimBlanks(rawName);
            const QString value = eq < 0 ? QString() : TrimBlanks(item.mid(eq + 1));
            args.Remove(i);
            // An item such as "/=x" is removed from the list but not stored.
            if (name.isEmpty())
                continue;
            if (!m_switches)
                m_switches = std::make_unique<Collection<QString>>();
            // The first value stored for a name stays. Within one call that is the last on the
            // line, as the loop runs backwards; a later call does not replace it.
            if (!m_switches->Exists(name))
                m_switches->Add(value, name);
        }
    } catch (...) {}
}

clsCmdLine::clsCmdLine() : m_switches(std::make_unique<clsCmdLineSwitches>())
{}

std::shared_ptr<Collection<QString>> clsCmdLine::Parse(QString& sQuoteDelimitedCmdLine) const
{
    // The caller's string itself is trimmed. Null means nothing was left, whereas a pair of empty
    // quotes gives an empty collection.
    sQuoteDelimitedCmdLine = TrimBlanks(sQuoteDelimitedCmdLine);
    if (sQuoteDelimitedCmdLine.isEmpty())
        return nullptr;
    auto out = std::make_shared<Collection<QString>>();
    QString token;
    QChar quote;
    bool inQuotes = false;
    for (QChar c : sQuoteDelimitedCmdLine) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // The other kind of quote is plain text inside a quoted part.
            if (inQuotes && c != quote) {
                token += c;
            } else if (inQuotes) {
                if (!token.isEmpty())
                    out->Add(token);
                token.clear();
                inQuotes = false;
                quote = QChar();
            } else {
                // The token so far is kept, so /out="a b" becomes the single item "/out=a b". A
                // closing quote does end the item.
                inQuotes = true;
                quote = c;
            }
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inQuotes) {
                token += c;
            } else {
                if (!token.isEmpty())
                    out->Add(token);
                token.clear();
            }
        } else {
            token += c;
        }
    }
    // Also takes the rest of a line whose quote was never closed.
    if (!token.isEmpty())
        out->Add(token);
    return out;
}

clsCmdLineSwitches& clsCmdLine::ParseSwitchesASM(QString& sQuoteDelimitedSwitches)
{
    if (auto args = Parse(sQuoteDelimitedSwitches))
        m_switches->TakeSwitches(*args);
    return *m_switches;
}

QString clsCmdLine::GetCmdLine(QString& CmdLine, QString sFilterString)
{
    auto args = Parse(CmdLine);
    return CreateFileString(args.get(), sFilterString);
}

QString clsCmdLine::CreateFileStringEx(Collection<QString>*, const QString&)
{
    return QString();
}

QString clsCmdLine::CreateFileString(Collection<QString>* oFileCollection, const QString& sFilterString)
{
    if (!oFileCollection || oFileCollection->Count() == 0)
        return QString();
    // Changes the caller's collection: from here on it holds paths only, and the counts below rely
    // on that.
    m_switches->TakeSwitches(*oFileCollection);
    if (oFileCollection->Count() == 0)
        return QString();

    const clsFileTool& FT = clsFileTool::instance();
    QString first = FT.parsePath(oFileCollection->Item(1)).Dir;
    FT.TestDeviceAndPermission(first, true);

    QString folder;
    QString names;
    int32_t count = 0;
    bool folderGiven = false;
    for (const QString& item : *oFileCollection) {
        if (QFileInfo(item).isDir()) {
            // A folder must be the only item left after the switches, so the break below skips
            // nothing.
            if (oFileCollection->Count() > 1)
                RaiseError(5, {}, kOneFolder);
            folderGiven = true;
            folder = FT.PreparePath(item);
            // The listing reports its number of files through count, so the checks after the loop
            // serve both folders and single files.
            names = FT.GetDelimitedFileListEx(folder, sFilterString, QStringLiteral("|"), 0, 32767, false, &count);
            break;
        }
        // Missing files and unsupported formats are passed over; they matter only if no item
        // remains.
        if (!FT.FileExists(item))
            continue;
        const TPath_Spec p = FT.parsePath(item);
        if (!FT.FmtIsSupportedEx(p.FExt, sFilterString, false))
            continue;
        const QString dir = FT.PreparePath(p.Dir);
        // The first accepted file sets the folder that each later one must match as text.
        if (count == 0) {
            folder = dir;
            names = p.FName;
        } else if (dir != folder) {
            RaiseError(5, {}, kOneFolder);
        } else {
            names += QLatin1Char('|') + p.FName;
        }
        ++count;
    }
    if (count == 0)
        RaiseError(5, {},
                   folderGiven ? QStringLiteral("No image files found in selected folder.")
                               : QStringLiteral("No image files selected."));
    // One file is joined directly, so folder must already end in its separator: "/pics/a.png",
    // against "/pics/|a.png|b.png" for two.
    if (count == 1)
        return folder + names;
    return folder + QLatin1Char('|') + names;
}

bool clsCmdLine::SwitchIsSet(const QString& sKey) const
{
    return m_switches->SwitchIsSet(sKey);
}

bool clsCmdLine::SwitchIsSetEx(QString sSwitchName, QString& sSwitchValue, bool& bSwitchHasValue) const
{
    return m_switches->SwitchIsSetEx(sSwitchName, sSwitchValue, bSwitchHasValue);
}
