#pragma once
// The message texts of the imaging toolkit's error codes. Shared by the image
// editor and the crop window; the application shell keeps the program's other
// shared procedures beside it.
#include <QString>
#include <cstdint>

// The text of a toolkit error code followed by " (", the code and ")";
// "Unknow error." for a code without a text.
QString GetImagingErrorText(int32_t lErrCode);
// The description of a photo's load that failed with the code: the text of the code and
// " InFullPath=" with the photo's path; for a photo that is no regular file (a FIFO, a
// folder, a device, a link to one) "'<path>' is no regular file." instead; for one refused
// at its header (a picture larger than the largest read, a TIFF's compression that is not
// read) the sentence that says why in place of the code's text.
QString GetLoadErrorText(int32_t lErrCode, const QString& sPath);
