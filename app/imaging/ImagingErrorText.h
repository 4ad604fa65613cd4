#pragma once
// The message texts of the imaging toolkit's error codes. Shared by the image
// editor and the crop window; the application shell keeps the program's other
// shared procedures beside it.
#include <QString>
#include <cstdint>

// The text of a toolkit error code followed by " (", the code and ")";
// "Unknow error." for a code without a text.
QString GetImagingErrorText(int32_t lErrCode);
