#pragma once
// The dialogs library's own error numbers (raised as 0x80040000 + n).
#include <cstdint>

enum EZqkFileDialogsErrors : int32_t {
    enuobeZqkFileDialogsErrorsLBound = 1000,
    enuobeUnsupportedPicFmt = 1001,
    enuobeZqkFileDialogsErrorsUBound = 1001,
};
