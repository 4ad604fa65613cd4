#pragma once
// A modal message box with an optional check box (such as "Do not show this again").
#include <QString>
#include <cstdint>

class clsCheckedMsgBox {
public:
    // bChecked is the check box's state on the way in and on the way out.
    int32_t ShowMsg(const QString& Prompt, int32_t Buttons = 0, bool* bChecked = nullptr,
                    const QString& CheckBoxCaption = {}, const QString& Title = {}, const QString& HelpFile = {},
                    int32_t Context = 0);
};
