#pragma once
// Worded messages for failed file and device operations: the error number, the
// folder and file concerned and the buttons a caller allows become one message box,
// and the answer tells the caller what to do next (an EErrorReturnCodes value).
#include "platform/core/NumberedError.h"
#include "tools/gclZqkToolErrors.h"

#include <QString>
#include <cstdint>

class gclZqkOrviToolErrors {
public:
    static gclZqkOrviToolErrors& instance();

    // sFolder: a folder path (normally prepared) or any path on the drive concerned;
    // sFile: a file name within it; UserChoices: a sum of EUserDirErrorChoices.
    // A number outside the table is worded with the standard text of that number.
    int32_t DirErrors(const int32_t& lErrNumber, const QString& sFolder = {}, const QString& sFile = {},
                      const QString& sTitle = {}, int32_t UserChoices = AllChoices_zqk) const;
    int32_t DirErrorsEx(const int32_t& lErrNumber, const QString& sFolder = {}, const QString& sFile = {},
                        const QString& sTitle = {}, int32_t UserChoices = AllChoices_zqk, bool bSuggestDelay = false,
                        QString* sMessageOut = nullptr, bool bQuiet = false) const;

    // The same for the error being handled: a number outside the table is worded
    // with that error's own description.
    int32_t DirErrors(const NumberedError& err, const QString& sFolder = {}, const QString& sFile = {},
                      const QString& sTitle = {}, int32_t UserChoices = AllChoices_zqk) const;
    int32_t DirErrorsEx(const NumberedError& err, const QString& sFolder = {}, const QString& sFile = {},
                        const QString& sTitle = {}, int32_t UserChoices = AllChoices_zqk, bool bSuggestDelay = false,
                        QString* sMessageOut = nullptr, bool bQuiet = false) const;
};
