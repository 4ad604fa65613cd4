#pragma once
// The help-topic opener and the key filter of caption and title boxes, shared by
// every form of both programs.
#include <QString>
#include <cstdint>

// Opens a topic of the program's help (the "help/" folder beside the help file);
// a failure is shown with the caption "Html Help".
void ShowHelpTopic(int32_t hWnd, const QString& sHelpFile, int32_t lTopic);
// The character to pass on, or 0 (after a beep) to swallow the key: the letters and
// digits of every script, the blank, Backspace and 31 punctuation marks pass.
int32_t FilterTextKey(int32_t iKeyAscii);
