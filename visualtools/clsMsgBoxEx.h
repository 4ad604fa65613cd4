#pragma once
// The extended message box (Yes, Yes to all, No, Cancel) and the two delete
// confirmations built on it and on the platform's message box.
#include "visualtools/frmMsgBoxEx.h"

#include <QString>
#include <cstdint>

class clsMsgBoxEx {
public:
    static clsMsgBoxEx& instance();

    int32_t MsgBoxEx(const QString& Prompt, int32_t Buttons = 0, const QString& Title = {},
                     const QString& HelpFile = {}, int32_t Context = 0);
    bool ConfirmDelete(const QString& sName, bool bIsFile, bool bMultiSelected);
    int32_t ConfirmDeleteAttr(const QString& sName, QString& sFolder, bool bIsFile, bool bMultiSelected,
                              int32_t ItemNo = 1, bool bOkToDelSystem = false);

    // Gives the item of the last ConfirmDeleteAttr back the read-only protection that
    // the call removed, for a delete that then failed.
    void RestoreClearedAttributes();

private:
    clsMsgBoxEx() = default;
    bool m_yesToAll = false;
    QString m_clearedPath;
    int32_t m_clearedMode = -1;
};
