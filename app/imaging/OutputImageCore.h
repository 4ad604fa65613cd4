#pragma once
// Making one output image of a build on pictures of its own, without a widget, a
// message box or the event loop, so that any thread can run it. Errors come back as
// values; a failure of the drive or device while writing is marked, for the caller
// on the GUI thread to ask about and try again.
#include "app/imaging/clsImageEdits.h"
#include "platform/imaging/Picture.h"

#include <QString>
#include <cstdint>

struct OutputImageResult {
    int32_t Number = 0; // 0: the output was made
    QString Source;
    QString Description;
    bool DeviceError = false; // the drive or device failed while the file was written
    bool Ok() const { return Number == 0; }
};

class OutputImageCore {
public:
    // Makes sOutFile from sInFile with the edits. pSource, when given, is sInFile
    // loaded already with the load option it carries (one load serving several
    // outputs of a photo); without it the source is loaded here.
    OutputImageResult Make(const QString& sInFile, const QString& sOutFile, clsImageEdits e,
                           const imaging::Picture* pSource = nullptr);
    // The reduced JPEG load (1, 2, 4 or 8) that still serves the edits of an output.
    static int32_t ReducedLoad(const QString& sFile, clsImageEdits e);

private:
    // A picture in the place of a picture control.
    struct Surface {
        imaging::Picture& Pic() { return m_pic; }
        imaging::Picture m_pic;
    };
    using Control = Surface;

    bool ApplyBorderEffects(int32_t W0, int32_t H0, clsBorderEffects& cBorder);
    bool SavePng(Control* ctl, const QString& sFile, bool bFlag);
    bool SaveGif(Control* ctl, const QString& sFile, bool bFlag);
    bool SaveJpeg(Control* ctl, const QString& sFile, int16_t iCompIdx, bool bFlag);
    void SaveImageFile(Control* ctl, const QString& sFile);
    void ReleaseImages();
    static void Check(Control* ctl, const QString& sOperation, const QString& sDetail = {});
    static void FitToContainer(int32_t& W, int32_t& H, int32_t CW, int32_t CH, bool bLimit, double dLimit);

    Surface m_input, m_cache, m_bground;
    Control* mimxInputImageCtl = &m_input;
    Control* mimxImageCache = &m_cache;
    Control* mimxBGroundImageCtl = &m_bground;
    clsCompFactors m_compFactors;
    bool m_bSaving = false; // set while the file is written
};

namespace imagingcore {
// Raises the numbered error of an imaging toolkit code.
[[noreturn]] void RaiseImagingError(int32_t lCode, const QString& sOperation, const QString& sDetail);
// Raises the imaging error of the picture's last result when it failed.
void Check(const imaging::Picture& pic, const QString& sOperation, const QString& sDetail = {});
} // namespace imagingcore
