/*
 * Stores one number as four bytes in a fixed order, so that writing and reading agree whatever the
 * byte order of the machine.
 */
#include "app/shell/modValueFile.h"

#include "platform/core/AtomicWrite.h"
#include "platform/core/NumberedError.h"

#include <QFile>

void WriteValueFile(const QString& sPath, int32_t lValue)
{
    const auto u = static_cast<uint32_t>(lValue);
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    try {
        platform::WriteFileAtomically(sPath, bytes, platform::KeepMode);
    } catch (const NumberedError&) {}
}

bool ReadValueFile(const QString& sPath, int32_t& lValue)
{
    lValue = 0;
    QFile f(sPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.read(4);
    if (bytes.size() < 4)
        return false;
    uint32_t u = 0;
    // The step through uint8_t keeps a byte of 0x80 or more from being sign-extended over the
    // higher bytes.
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes.at(i))) << (8 * i);
    lValue = static_cast<int32_t>(u);
    return true;
}
