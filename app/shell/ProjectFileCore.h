#pragma once
// The project file (".qxz"): the one reader and writer of its layout, for both
// programs. No message box, pointer or window here: the callers wrap it with their
// messages, retries and side effects (WriteProjectFile and OpenProject2New of the
// main program in modProjectFile.h; the disc writer's own reader), each through a
// policy that holds what differs between the programs. Nobody else parses the file.
//
// Layout: key/value records (modPropertyRecords) "VersionNo" (Integer, 4),
// "AppVersionNo" (text, from version 2), "PropertyCnt" (Long N), the N property
// records of the project model, "ImageCnt" (Long, from version 2), then one image
// record per image up to the end of the file. An image record is a fixed run of
// 16-bit Booleans and Integers, Singles and Longs with six texts (16-bit byte count,
// then the UTF-8 bytes) among them: fields 1 to 24 below version 3 (fixed part 38
// bytes), 1 to 25 in version 3 (40), 1 to 32 in version 4 (66). All little-endian.
#include "platform/core/TextCodec.h"
#include "platform/core/Variant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class clsImages;
class clsProject;
class clsPropertiesEx;

// What differs between the programs that read and write project files.
struct ProjectFilePolicy {
    // Extensions a project file may have, without the point, compared without case.
    QStringList extensions;
    // The extension the messages name (".qxz").
    QString messageExtension = QStringLiteral(".qxz");
    // The program's title, for the version text of files below version 2 and for messages.
    QString appTitle;
    // The creator named for files below version 2 ("<title> 3.0.0").
    QString creatorBelowVersion2;
    // The "AppVersionNo" text this program writes ("<title> version 4.2.8").
    QString appVersionText;
    // Whether the image records are read.
    bool readImages = true;
    // Whether reading and writing give the project's folder its settings entry.
    bool writeFolderIni = true;
};

// The main program's policy: "qxz" and "kvq", title from ShellAppTitle().
ProjectFilePolicy TessalyProjectFilePolicy();
// The disc writer's policy: ".qxz" only, its published title.
ProjectFilePolicy OmbrellProjectFilePolicy(const QString& sPublishedTitle);

namespace projectfile {

constexpr int16_t kVersion = 4;
// The library error (7000 + the base of the numbered-error convention) that a
// failed check raises, and the one for a file of a newer program.
constexpr int32_t kErrInvalidFormat = 7000;
constexpr int32_t kErrNewerVersion = 7002;
// The image records end early or disagree with "ImageCnt": the file is damaged.
constexpr int32_t kErrDamaged = 7003;
// The most a reading of the settings alone (no images) takes from a file.
constexpr qsizetype kMaxSettingsBytes = 16 * 1024 * 1024;

// Whether the name's extension is one of the policy's.
bool HasProjectExtension(const QString& sPath, const ProjectFilePolicy& policy);

// The file's bytes for a property set and an image list. Raises 5 with a message
// naming the image and the field for a text over 65535 bytes in UTF-8, and 6
// (overflow) for a CropAlignment outside 16 bits or more than 32767 properties;
// nothing is narrowed silently. A text read from old bytes (`old`, of the file the
// project was read from) is written as those bytes, else in UTF-8.
QByteArray EncodeProjectFile(const clsPropertiesEx& properties, const clsImages& images, const QString& sAppVersionText,
                             const platform::OldTextBytes* old = nullptr);

struct Decoded {
    // 0, or the number of the error that stopped the reading (kErrInvalidFormat as
    // raised, that is ObjError(7000), and so on).
    int32_t errNumber = 0;
    // The check's marker ("(2)", "(5)", ...) of a refused file, or empty.
    QString marker;
    QString description;
    // For a file that begins as a project file but cannot be read whole, what is
    // wrong with it ("The project file is damaged: ..."); else empty.
    QString damage;
    int16_t version = 0;
    // "File version n, created with <creator>." once both are known, else empty.
    QString versionText;
    // "ImageCnt", or -1 when the file has none or the reading stopped before it.
    int32_t imageCnt = -1;
    // The image records read whole (when images are read).
    int32_t imagesRead = 0;
    // The property records, in file order (a repeated key keeps the first).
    std::shared_ptr<clsPropertiesEx> properties;
    // The bytes of the texts read in the old code page, or null when there are none.
    std::shared_ptr<const platform::OldTextBytes> oldTexts;
};

// Decodes the bytes. Image records are added to `images` when it is given and the
// policy reads images; a key already present skips its record. Records that end
// early (bytes left that make no whole record) or whose number is not "ImageCnt"
// make the file damaged (kErrDamaged, "N of M images read"): the images read are
// kept in `images`, but the file is refused.
Decoded DecodeProjectFile(const QByteArray& data, const ProjectFilePolicy& policy, clsImages* images);

// The bytes of the project's file: its settings as the model writes them and its images.
QByteArray EncodeProject(clsProject& project, const ProjectFilePolicy& policy);
// Gives a project (that starts from the built-in defaults) the decoded settings; a
// value that cannot be applied keeps its default.
void ApplyDecodedSettings(clsProject& project, const Decoded& decoded);

struct WriteResult {
    bool written = false;
    int32_t errNumber = 0;
    QString description;
};

// Writes the project to sPath: checks the folder can be written, then replaces the
// file atomically (exclusive temporary file in the folder, flushed, renamed over
// the name; a symbolic link of that name is replaced, never written through). On
// any failure the old file is untouched and no temporary file is left.
WriteResult WriteProject(clsProject& project, const QString& sPath, const ProjectFilePolicy& policy);

struct ReadResult {
    // Nothing when the file was refused or could not be read.
    std::shared_ptr<clsProject> project;
    // The name's extension is not a project file's: nothing was read.
    bool wrongExtension = false;
    int32_t errNumber = 0;
    QString marker;
    QString description;
    // What is wrong with a damaged file (Decoded::damage), or empty.
    QString damage;
    QString versionText;
    int32_t imageCnt = -1;
};

// Reads sPath into a new project that starts from the built-in defaults; images
// as the policy and bLoadImages both say. Only a regular file is read (a FIFO or
// a device is refused at once), and without images only up to the end of the
// settings, at most kMaxSettingsBytes.
ReadResult ReadProject(const QString& sPath, const ProjectFilePolicy& policy, bool bLoadImages);

// Tests only: runs after the temporary file is complete and before it replaces
// the target; a non-zero errno it returns fails the write there.
void SetBeforeReplaceHookForTests(std::function<int()> hook);

} // namespace projectfile
