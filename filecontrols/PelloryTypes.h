#pragma once
// Enumerations and error numbers the file-browsing controls share with their hosts.
#include <cstdint>

// How the folder list lets the user choose items.
enum ESelectionStyleZqk : int32_t {
    InitSelectionStyleNotSet = -99,
    SingleSelectWv = 0,
    MultiSelectWv = 1,
    CheckBoxesWv = 2,
};

// The folder list's columns, numbered from 0.
enum ESortColumnWv : int32_t {
    eFilenameWv = 0,
    eFileSizeWv = 1,
    eFileTypeWv = 2,
    eFileDateWv = 3,
    eFileAttrWv = 4,
};

// The controls' own error numbers (raised as 0x80040000 + n).
enum EZQKCtl1Errors : int32_t {
    enuobeZQKCtrls1ErrorsLBound = 1025,
    enuobeCantUseMultiSelectAndCheckBoxesTogether = 1026,
    enuobeFilesSelectedAreNotSupported = 1027,
    enuobeCantUpdateCurrFolder = 1028,
    enuobeZqkCtrls1ErrorsUBound = 1028,
};

// The filter box's flags.
enum EFileFilterFlagConstants : int32_t { UseAutoFilter = 1 };

// What a press does on ToggleButton2.
enum EToggleButton2StyleConstants : int32_t { ClickOnOnly_tgl2 = 0, ClickOnAndOff_tgl2 = 1 };
