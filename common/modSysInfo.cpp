/*
 * Reads values through an exchangeable source and starts a system-information program. Source()
 * holds the one current pointer, and SetKeyValueSource swaps null for NoKeySource(), so
 * GetKeyValue can call it unchecked.
 */
#include "common/modSysInfo.h"

#include "platform/core/UiServices.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
constexpr qsizetype kValueLimit = 1024;

class NoKeys : public abiKeyValueSource {
public:
    bool ReadValue(int32_t, const QString&, const QString&, QByteArray&) override { return false; }
};

abiKeyValueSource& NoKeySource()
{
    static NoKeys none;
    return none;
}

// Returns a reference to the static pointer, so that SetKeyValueSource can assign through it.
abiKeyValueSource*& Source()
{
    static abiKeyValueSource* current = &NoKeySource();
    return current;
}
} // namespace

void SetKeyValueSource(abiKeyValueSource* source)
{
    Source() = source ? source : &NoKeySource();
}

bool GetKeyValue(int32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal)
{
    QByteArray bytes;
    // The size is tested before the zero byte is dropped, so 1024 bytes of text plus a zero are
    // refused.
    if (!Source()->ReadValue(KeyRoot, KeyName, SubKeyRef, bytes) || bytes.size() > kValueLimit) {
        KeyVal.clear();
        return false;
    }
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    KeyVal = QString::fromUtf8(bytes);
    return true;
}

void StartSysInfo()
{
    const QString unavailable = QStringLiteral("System Information Is Unavailable At This Time");
    for (const char* name : {"hardinfo", "kinfocenter"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (program.isEmpty())
            continue;
        // The first program found ends the search even when it does not start.
        if (!QProcess::startDetached(program, {}))
            Ui().MsgBox(unavailable, vbOKOnly, {});
        return;
    }
    Ui().MsgBox(unavailable + QStringLiteral("\r\n\r\nNeither hardinfo nor kinfocenter is installed."), vbOKOnly, {});
}
