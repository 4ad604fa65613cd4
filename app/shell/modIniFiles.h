#pragma once
// INI access of the main program: one value of any INI file, the user-defaults INI
// ("UserDefaults.ini"), and the project settings INI ("tessalyproject.ini") that
// belongs to a project's folder. The latter is kept in the extended attribute
// "user.tessalyproject.ini" of the folder where its file system takes user
// attributes, else in a file of that name in the folder.
#include <QString>
#include <cstdint>
#include <functional>

// The value, at most 749 characters; the default when the file, section or key is
// missing or the file cannot be read. A named-stream path ("<folder>:<name>") reads
// the folder's attribute.
QString ReadIniValue(const QString& sSection, const QString& sKey, const QString& sIniPath, const QString& sDefault);
// Writes the value, creating file, section and key as needed. A failed write is
// not reported.
void WriteIniValue(const QString& sSection, const QString& sKey, const QString& sValue, const QString& sIniPath);
QString ReadUserIniValue(const QString& sSection, const QString& sKey, const QString& sDefault);
void WriteUserIniValue(const QString& sSection, const QString& sKey, const QString& sValue);

// "<folder>:tessalyproject.ini" (the folder's attribute) when the folder's volume
// has named streams, else "<folder>/tessalyproject.ini".
QString GetProjectIniPath(const QString& sFolder);
// The name of the project folder's settings entry when it is a file of its own.
QString ProjectIniFileName();
// Writes one value of the folder's project settings. A symbolic link that stands
// at the file's name is replaced, never read or written through. Failures are not
// reported.
void WriteProjectIniValue(const QString& sSection, const QString& sKey, const QString& sValue, const QString& sFolder);

// Whether the path's file system takes user attributes (probed without writing).
bool VolumeHasNamedStreams(const QString& sPath);
// The file-system flags of the Windows volume query that apply here.
enum EVolumeFlags : int32_t {
    FILE_CASE_SENSITIVE_SEARCH = 0x1,
    FILE_CASE_PRESERVED_NAMES = 0x2,
    FILE_UNICODE_ON_DISK = 0x4,
    FILE_NAMED_STREAMS = 0x40000,
    FILE_READ_ONLY_VOLUME = 0x80000,
};
// The volume of the path: its name (the device), the file system's id as serial,
// the longest name, the flags above and the file system's type. False when the
// volume cannot be queried.
bool GetVolumeInfo(const QString& sPath, QString& sVolumeName, int32_t& lSerialNumber, int32_t& lMaxComponentLen,
                   int32_t& lFileSystemFlags, QString& sFileSystemName);

// Tests only: answers VolumeHasNamedStreams in place of the probe (empty: the probe again).
void SetNamedStreamProbeForTests(std::function<bool(const QString&)> probe);
