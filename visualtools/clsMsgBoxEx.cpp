/*
 * Asks the user before something is deleted and remembers what the answer changed.
 * ConfirmDeleteAttr reads the item's attributes, asks only if they call for it, and lifts the
 * read-only protection once the delete is agreed. The shared instance keeps two things between
 * calls: a "Yes to all" answer for the rest of a selection, and the last item whose mode was
 * changed, which RestoreClearedAttributes puts back.
 */
#include "visualtools/clsMsgBoxEx.h"

#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"
#include "visualtools/ItemAttributes.h"

namespace {
const QString NL = QStringLiteral("\r\n");
}

clsMsgBoxEx& clsMsgBoxEx::instance()
{
    static clsMsgBoxEx box;
    return box;
}

int32_t clsMsgBoxEx::MsgBoxEx(const QString& Prompt, int32_t Buttons, const QString& Title, const QString& HelpFile,
                              int32_t Context)
{
    frmMsgBoxEx form;
    return form.ShowMsg(Prompt, Buttons, Title, HelpFile, Context);
}

bool clsMsgBoxEx::ConfirmDelete(const QString& sName, bool bIsFile, bool bMultiSelected)
{
    Ui().SetMousePointer(vbDefault);
    Ui().DoEvents();
    const QString type = bMultiSelected ? QStringLiteral("Multiple File")
                                        : (bIsFile ? QStringLiteral("file") : QStringLiteral("folder"));
    const QString question =
        bMultiSelected
            ? QStringLiteral("Are you sure you want to permanently delete the selected items?")
            : QStringLiteral("Are you sure you want to permanently delete the ") + type + " '" + sName.trimmed() + "'?";
    return Ui().MsgBox(question, vbYesNo + vbExclamation, QStringLiteral("Confirm ") + type + " Delete") == vbYes;
}

int32_t clsMsgBoxEx::ConfirmDeleteAttr(const QString& sName, QString& sFolder, bool bIsFile, bool bMultiSelected,
                                       int32_t ItemNo, bool bOkToDelSystem)
{
    Ui().SetMousePointer(vbDefault);
    sFolder = clsFileTool::instance().PreparePath(sFolder);
    const QString path = sFolder + sName;
    // Forgets the previous item first, so a later restore can only touch the item of this call.
    m_clearedPath.clear();
    m_clearedMode = -1;
    const int32_t attr = itemattr::Read(path);
    const bool readOnly = attr & itemattr::kReadOnly;
    const bool hidden = attr & itemattr::kHidden;
    const bool system = attr & itemattr::kSystem;
    const QString type = bIsFile ? QStringLiteral("file") : QStringLiteral("folder");

    // Item 1 starts a new selection. Without this reset, a "Yes to all" from an earlier delete
    // would silently cover this one.
    if (ItemNo == 1)
        m_yesToAll = false;
    int32_t a = Nowv;
    // A system item that may not be deleted is not asked about here; it gets the refusal below
    // instead.
    if (!m_yesToAll && (readOnly || hidden || system) && (bOkToDelSystem || !system)) {
        QString words;
        if (system && hidden && readOnly)
            words = QStringLiteral("system, hidden, and read-only");
        else if (system && hidden)
            words = QStringLiteral("system and hidden");
        else if (system && readOnly)
            words = QStringLiteral("system and read-only");
        else if (hidden && readOnly)
            words = QStringLiteral("hidden and read-only");
        else if (system)
            words = QStringLiteral("system");
        else if (hidden)
            words = QStringLiteral("hidden");
        else
            words = QStringLiteral("read-only");
        const QString text = QStringLiteral("The ") + type + " '" + sName + "' is " + words + "." + NL + NL +
                             QStringLiteral("Are you sure you want to delete it?");
        if (!bMultiSelected) {
            a = Ui().MsgBox(text, vbYesNo + vbExclamation, QStringLiteral("Confirm ") + type + " Delete");
        } else {
            a = MsgBoxEx(text, Exclamationwv, QStringLiteral("Confirm Multiple File Delete"));
            m_yesToAll = (a == YesToAllwv);
        }
    }
    // Comes before the m_yesToAll test, so "Yes to all" never covers a system item unless
    // bOkToDelSystem is set.
    if (system && !bOkToDelSystem) {
        Ui().MsgBox(QStringLiteral("The ") + type + " '" + sName + "' is a system " + type + "." + NL + NL +
                        QStringLiteral("You can not delete it with this application."),
                    vbOKOnly + vbExclamation, QStringLiteral("System ") + type);
        return Nowv;
    }
    if (a == Cancelwv)
        return Cancelwv;
    // A plain item needs no question here, so a stays Nowv and the answer is still yes.
    if (!readOnly && !hidden && !system)
        return Yeswv;
    if (a == Yeswv || m_yesToAll) {
        m_clearedMode = itemattr::ClearReadOnly(path);
        // A negative mode leaves the path empty, and RestoreClearedAttributes then does nothing.
        if (m_clearedMode >= 0)
            m_clearedPath = path;
        return Yeswv;
    }
    return Nowv;
}

void clsMsgBoxEx::RestoreClearedAttributes()
{
    if (!m_clearedPath.isEmpty())
        itemattr::RestoreMode(m_clearedPath, m_clearedMode);
    m_clearedPath.clear();
    m_clearedMode = -1;
}
