#pragma once
// Copies, moves, deletes and renames files and folders, with wildcard sources,
// several destinations, confirmations, a progress window and the desktop's trash.
#include "platform/core/Collection.h"
#include "tools/gclZqkToolErrors.h"

#include <QString>
#include <cstdint>

// What the user sees during a file operation. The default asks through the UI
// services' message box (Yes, No, Cancel) and shows no progress window; a program
// installs one with a "Yes to all" button and a progress window.
class abiFileOpUi {
public:
    enum EAnswer : int32_t { Yes = 6, No = 7, Cancel = 2, YesToAll = 100 };
    virtual ~abiFileOpUi() = default;
    // A question (replace an item, make a folder, delete items); bAllowAll offers "Yes to all".
    virtual int32_t Confirm(int32_t hParentWnd, const QString& prompt, const QString& title, bool bAllowAll) = 0;
    // The progress window: opened with its title, told each item, closed at the end.
    // Step returns false when the user cancels.
    virtual void BeginProgress(int32_t hParentWnd, const QString& title, bool bShowNames, int32_t total) = 0;
    virtual bool StepProgress(const QString& item, int32_t done) = 0;
    virtual void EndProgress() = 0;
};
// The services in force; the caller keeps ownership; nullptr restores the default.
abiFileOpUi& FileOpUi();
void SetFileOpUi(abiFileOpUi* ui);

enum ESHFileOpErrorsRange : int32_t {
    ESHFileOpErrorsLBound = 6050,
    ESHFileOpErrorsUBound = 6059,
};

class clsSHFileOp {
public:
    // Operation codes.
    enum EOperation : int32_t { FO_MOVE = 1, FO_COPY = 2, FO_DELETE = 3, FO_RENAME = 4 };
    // Option flags.
    enum EFlags : int32_t {
        FOF_MULTIDESTFILES = 0x1,
        FOF_SILENT = 0x4,
        FOF_RENAMEONCOLLISION = 0x8,
        FOF_NOCONFIRMATION = 0x10,
        FOF_ALLOWUNDO = 0x40,
        FOF_FILESONLY = 0x80,
        FOF_SIMPLEPROGRESS = 0x100,
        FOF_NOCONFIRMMKDIR = 0x200,
    };

    void setAllowUndo(bool b) { m_AllowUndo = b; }
    bool AllowUndo() const { return m_AllowUndo; }
    void setConfirmMakeDir(bool b) { m_ConfirmMakeDir = b; }
    bool ConfirmMakeDir() const { return m_ConfirmMakeDir; }
    void setConfirmOperation(bool b) { m_ConfirmOperation = b; }
    bool ConfirmOperation() const { return m_ConfirmOperation; }
    void setCustomText(const QString& s) { m_CustomText = s; }
    QString CustomText() const { return m_CustomText; }
    void setIncludeDirectories(bool b) { m_IncludeDirectories = b; }
    bool IncludeDirectories() const { return m_IncludeDirectories; }
    void setParentWnd(int32_t h) { m_ParentWnd = h; }
    int32_t ParentWnd() const { return m_ParentWnd; }
    void setRenameOnCollision(bool b) { m_RenameOnCollision = b; }
    bool RenameOnCollision() const { return m_RenameOnCollision; }
    void setSilentMode(bool b) { m_SilentMode = b; }
    bool SilentMode() const { return m_SilentMode; }

    bool DelFolder(int32_t hParentWnd, QString sFolderName, bool bConfirm, bool bAllowUndo, bool bSilentMode);
    bool DelFile(int32_t hParentWnd, QString sFileName, bool bConfirm, bool bAllowUndo, bool bSilentMode);
    bool MoveFiles();
    bool CopyFiles();
    bool DeleteFiles();
    bool RenameFiles();
    void ClearSourceFiles();
    void AddSourceFile(const QString& sFileName);
    void ClearDestFiles();
    void AddDestFile(const QString& sFileName);

    // The option flags the next operation runs with.
    int32_t Flags() const;
    // Why the last operation refused an item (a folder in the way of a file), in
    // words without a closing full stop; empty when it refused none so.
    QString FailureText() const { return m_FailureText; }

private:
    bool Run(int32_t op);

    bool m_AllowUndo = false;
    bool m_ConfirmMakeDir = true;
    bool m_ConfirmOperation = true;
    QString m_CustomText;
    bool m_IncludeDirectories = true;
    int32_t m_ParentWnd = 0;
    bool m_RenameOnCollision = false;
    bool m_SilentMode = false;
    Collection<QString> m_Sources;
    Collection<QString> m_Dests;
    QString m_FailureText;
};
