#pragma once
// A text file opened either for writing (created or emptied) or for reading whole.
// Lines are written in UTF-8, each ended by CR LF.
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

class clsFile {
public:
    clsFile() = default;
    ~clsFile();
    clsFile(const clsFile&) = delete;
    clsFile& operator=(const clsFile&) = delete;

    // Opens sFilePath for writing (bOutput) or reading. On failure returns False, and
    // with bRaiseErr raises the error with the path appended to its description.
    bool OpenFile(const QString& sFilePath, bool bOutput, bool bRaiseErr);
    // Writes sText and CR LF.
    void WriteFile(const QString& sText, bool bRaiseErr);
    // The whole content as one text (empty for an empty file).
    QString ReadAll(bool bRaiseErr);
    // Closes the file; errors are ignored.
    void CloseFile();

private:
    [[noreturn]] void Fail(int32_t number, const QString& description) const;

    std::unique_ptr<QFile> miFileNo;
    bool mbOutput = false;
    QString msFilePath;
};
