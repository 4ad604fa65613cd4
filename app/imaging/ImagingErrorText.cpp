/*
 * Turns the imaging toolkit's numeric error codes into the sentences that error descriptions
 * carry. A fixed table supplies the bare sentence, one function adds the code in brackets, and
 * another builds the description of a failed photo load from that result, unless the path itself
 * offers a more exact reason. Nothing is stored between calls, so the functions can be called in
 * any order. The output builder raises its numbered errors with these texts.
 */
#include "app/imaging/ImagingErrorText.h"

#include "platform/core/RegularFile.h"
#include "platform/imaging/Picture.h"

namespace {
// Looks up the bare sentence, without code or path, so that each caller adds its own ending. The
// sentences are literals laid out at compile time, so the lookup itself allocates no text.
QString textOf(int32_t code)
{
    // Codes match with their sign: -7 finds its sentence, while 7 falls through to the default.
    switch (code) {
    case -1: return QStringLiteral("Cannot find or cannot open the image file.");
    case -2: return QStringLiteral("The image file type is unknown or unable to read the image file type.");
    case -3: return QStringLiteral("Cannot lock memory.");
    case -4: return QStringLiteral("Cannot dither the image.");
    case -5: return QStringLiteral("Cannot quantize the image palette.");
    case -6: return QStringLiteral("Error reading the file.");
    case -7: return QStringLiteral("Cannot allocate memory for the image.");
    case -8: return QStringLiteral("Image load or decompression was canceled.");
    case -9: return QStringLiteral("Cannot create file.");
    case -10: return QStringLiteral("Error writing file.");
    case -11: return QStringLiteral("Invalid image format.");
    case -12: return QStringLiteral("Invalid option.");
    case -13: return QStringLiteral("Invalid palette file.");
    case -14: return QStringLiteral("Invalid file extension.");
    case -15: return QStringLiteral("Error pasting from clipboard.");
    case -16: return QStringLiteral("Error copying image to the clipboard.");
    case -17: return QStringLiteral("Image format not supported.");
    // The numbering has gaps: -18, -20, -38 and -43 to -49 are among the codes without a sentence,
    // and they end at the default.
    case -19:
        // Adjacent literals are joined with nothing between them, so the blank that ends the first
        // piece is what separates the words.
        return QStringLiteral("Unable to set the Picture property because the CreateDIBits API function failed.  The "
                              "image is probably too large to display with a Device Dependent Bitmap.");
    case -21:
        return QStringLiteral("Attempting to read a multiple page TIF or DCX file and the PageNbr property specifies a "
                              "page that does not exist in the file.");
    case -22:
        return QStringLiteral("Attempting to read a password protected PIC file and the password in the PICPassword "
                              "property does not match the password in the file.");
    case -23: return QStringLiteral("Specified pixel location does not lie within the boundaries of the current DIB.");
    case -24:
        return QStringLiteral(
            "Specified palette index does not lie within the number of palette entries for the current DIB.");
    case -25: return QStringLiteral("The operation failed because the control does not have a DIB.");
    // The curly apostrophe is not ASCII, so the compiler must read this source in the encoding it
    // is saved in, or the message comes out garbled.
    case -26: return QStringLiteral("The operation failed because the control’s picture property is not set.");
    case -27: return QStringLiteral("The operation failed because an invalid angle was specified.");
    case -28: return QStringLiteral("The operation failed because an invalid radius was specified.");
    case -29:
        return QStringLiteral("Loading a JPEG or ePIC image failed because PICCropEnabled property was set and the "
                              "PICCropX or PICCropY property was out of range for the specified image.");
    case -30: return QStringLiteral("Attempting to “undo” but there is no undo DIB.");
    case -31: return QStringLiteral("Invalid property value.");
    case -32: return QStringLiteral("Load library failed for WININET.DLL.");
    case -33: return QStringLiteral("FTP error.");
    case -34: return QStringLiteral("Invalid file name.");
    case -35: return QStringLiteral("Unable to deskew image.");
    case -36: return QStringLiteral("Load library failed for IMAGR5.DLL.");
    case -37: return QStringLiteral("Capture failed.");
    case -39: return QStringLiteral("Load library failed for TWNLIB20.DLL.");
    case -40: return QStringLiteral("Unable to Crop.");
    case -41: return QStringLiteral("Unable to Delete Page.");
    case -42: return QStringLiteral("No Window Handle.");
    case -50: return QStringLiteral("TWAIN Initialization Error.");
    case -51: return QStringLiteral("TWAIN General Error.");
    case -52: return QStringLiteral("TWAIN Not Enough memory to complete operation.");
    case -53: return QStringLiteral("TWAIN Source Manager unable to find specified source.");
    case -54: return QStringLiteral("TWAIN Source is connected to maximum supported number of applications.");
    case -55: return QStringLiteral("TWAIN Capability not supported by source or operation.");
    case -56: return QStringLiteral("TWAIN Unrecognized operation triplet.");
    case -57: return QStringLiteral("TWAIN Data parameter out of supported range.");
    case -58: return QStringLiteral("TWAIN Illegal operation for current Source Manager or Source state.");
    case -59: return QStringLiteral("TWAIN Unknown destination in DataSource Manager.");
    case -60: return QStringLiteral("TWAIN Description unavailable.");
    case -61: return QStringLiteral("TWAIN No DataSource Manager.");
    case -301: return QStringLiteral("Image capture failed.");
    case -500: return QStringLiteral("Printer does not support the StretchDIBits API function.");
    case -501: return QStringLiteral("Cannot print outside the valid printer area.");
    // Zero and positive codes land here too. The header quotes this text letter for letter, so the
    // two have to change together.
    default: return QStringLiteral("Unknow error.");
    }
}
} // namespace

// The result ends in the closing bracket without a blank, so details appended by callers begin
// with their own, as " RotateAngle=" does.
QString GetImagingErrorText(int32_t lErrCode)
{
    // The number keeps its minus sign, so -18 gives "Unknow error. (-18)" and a code without a
    // sentence can still be identified. The raised error number differs: RaiseImagingError starts
    // from 9000 plus the absolute value, 9007 for -7.
    return textOf(lErrCode) + QStringLiteral(" (") + QString::number(lErrCode) + QStringLiteral(")");
}

// Tries the most specific explanation first and falls back to the table. The output builder may
// append the photo's width and height to the result, so the path is not necessarily the end of the
// final message.
QString GetLoadErrorText(int32_t lErrCode, const QString& sPath)
{
    // The code is compared first, so the path is examined only after -1. This answer replaces the
    // whole message and carries neither the code nor " InFullPath=".
    if (lErrCode == -1 && platform::IsNoRegularFile(sPath))
        return QStringLiteral("'") + sPath + QStringLiteral("' is no regular file.");
    // A picture refused at its header says why: its size, or a TIFF's compression.
    if (lErrCode == imaging::kitUnknownFileType || lErrCode == imaging::kitOutOfMemory ||
        lErrCode == imaging::kitFormatNotSupported)
        if (const QString why = imaging::RefusalText(sPath); !why.isEmpty())
            return why + QStringLiteral(" (") + QString::number(lErrCode) + QStringLiteral(") InFullPath=") + sPath;
    // Reached by the remaining codes, and by the three above when no refusal reason is found. With
    // -6 and a.tif it gives "Error reading the file. (-6) InFullPath=a.tif".
    return GetImagingErrorText(lErrCode) + QStringLiteral(" InFullPath=") + sPath;
}
