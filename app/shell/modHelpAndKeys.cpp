/*
 * Opens help topics, showing a failure in a message box, and decides for each typed character
 * whether it passes or is swallowed with a beep.
 */
#include "app/shell/modHelpAndKeys.h"

#include "platform/core/NumberedError.h"
#include "platform/core/UiServices.h"
#include "tools/clsFileTool.h"

#include <QChar>

void ShowHelpTopic(int32_t hWnd, const QString& sHelpFile, int32_t lTopic)
{
    try {
        clsFileTool::instance().ShowHelpForId(hWnd, sHelpFile, lTopic);
    } catch (const std::exception& e) {
        Ui().MsgBox(ErrorDescription(e), vbExclamation, QStringLiteral("Microsoft Html Help"));
    }
}

int32_t FilterTextKey(int32_t iKeyAscii)
{
    static const QString marks = QStringLiteral("~!@#$%^&*()-_+={}[]\\|:;',.<>/?\"");
    // Neither is a mark, letter or digit, so the tests below would swallow them.
    if (iKeyAscii == 8 || iKeyAscii == 32)
        return iKeyAscii;
    if (iKeyAscii > 0 && iKeyAscii <= 0xFFFF) {
        // One QChar holds codes up to 0xFFFF; higher ones are tested as whole code points. So 65
        // ("A") passes and 9 (Tab) gives 0.
        const QChar c{char16_t(iKeyAscii)};
        if (marks.contains(c) || (iKeyAscii > 32 && c.isLetterOrNumber()))
            return iKeyAscii;
    } else if (iKeyAscii > 0xFFFF && iKeyAscii <= 0x10FFFF && QChar::isLetterOrNumber(char32_t(iKeyAscii))) {
        return iKeyAscii;
    }
    Ui().Beep();
    return 0;
}
