#pragma once
// Starting the desktop's system-information program (the first of hardinfo and
// kinfocenter found on PATH), shared by the about boxes of both programs; and the
// small read-only key-value source that GetKeyValue reads (it knows no keys on
// this platform, but tests and callers may install one).
#include <QByteArray>
#include <QString>
#include <cstdint>

// The predefined roots of the key-value source.
enum EKeyRoot : int32_t {
    HKEY_CLASSES_ROOT = static_cast<int32_t>(0x80000000u),
    HKEY_CURRENT_USER = static_cast<int32_t>(0x80000001u),
    HKEY_LOCAL_MACHINE = static_cast<int32_t>(0x80000002u),
};

class abiKeyValueSource {
public:
    virtual ~abiKeyValueSource() = default;
    // The bytes stored under a value of a key below a root; False when there is none.
    virtual bool ReadValue(int32_t lRoot, const QString& sKeyName, const QString& sValueName, QByteArray& baValue) = 0;
};
// Installs a source; the caller keeps ownership; nullptr restores the one that knows no keys.
void SetKeyValueSource(abiKeyValueSource* source);

// Reads one value as text: at most 1024 bytes, a trailing zero byte dropped. False
// with an empty text on any failure.
bool GetKeyValue(int32_t KeyRoot, const QString& KeyName, const QString& SubKeyRef, QString& KeyVal);

// Starts hardinfo, else kinfocenter, found on PATH, with no arguments; otherwise
// says "System Information Is Unavailable At This Time".
void StartSysInfo();
