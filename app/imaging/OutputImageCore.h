#pragma once
// Making one output image of a build on pictures of its own, without a widget, a
// message box or the event loop, so that any thread can run it. Errors come back as
// values; a failure of the drive or device while writing is marked, for the caller
// on the GUI thread to ask about and try again.
#include "app/imaging/clsImageEdits.h"
#include "platform/imaging/Picture.h"

#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class NumberedError;

struct OutputImageResult {
    int32_t Number = 0; // 0: the output was made
    QString Source;
    QString Description;
    bool DeviceError = false; // the drive or device failed while the file was written
    bool Ok() const { return Number == 0; }
};

class OutputImageCore {
public:
    // Makes sOutFile from sInFile with the edits. A JPEG, PNG or GIF photo that is
    // resized is decoded in bands, holding a few rows of it at a time: its crops,
    // turns, mirroring, colours, sharpening and button edges are made on the rows as
    // they come in, before the resize, and the resized picture is turned.
    OutputImageResult Make(const QString& sInFile, const QString& sOutFile, clsImageEdits e);

    // One output of a photo for MakeTogether.
    struct Output {
        QString Out;
        clsImageEdits Edits;
        OutputImageResult Result;
    };
    // Makes several outputs of one photo, each exactly as Make would: those that
    // decode in bands at the same load option share one decode. Before an output's
    // file is made, writing (when set) is told its index.
    static void MakeTogether(const QString& sInFile, std::vector<Output>& outputs,
                             const std::function<void(size_t)>& writing = {});

    // The numbered imaging error of an output whose memory could not be had.
    static OutputImageResult OutOfMemory(const QString& sInFile);

    // The reduced JPEG load (1, 2, 4 or 8) that still serves the edits of an output.
    static int32_t ReducedLoad(const QString& sFile, clsImageEdits e);
    // About the most memory making outputs of a photo with these edits together
    // (MakeTogether) takes at once.
    static int64_t MemoryNeed(const QString& sFile, const std::vector<clsImageEdits>& edits);
    // The load option Make loads the photo with for the edits.
    static int32_t LoadScale(const QString& sFile, const clsImageEdits& e);
    // Whether the photo's colour profile is too large for its outputs, which are then
    // made without it (see imaging::codec::kMaxColorProfileBytes).
    static bool ColorProfileLeftOff(const QString& sFile);

private:
    // A picture in the place of a picture control.
    struct Surface {
        imaging::Picture& Pic() { return m_pic; }
        imaging::Picture m_pic;
    };
    using Control = Surface;

    // Loads and edits up to the final resize; true when the picture waits for it
    // (in m_resize). A failure is kept for Finish.
    bool Begin(const QString& sInFile, const QString& sOutFile, clsImageEdits e);
    // The rest once the picture is resized: decoration and the file.
    OutputImageResult Finish();
    OutputImageResult failure(const NumberedError& err);
    OutputImageResult outOfMemory();
    // Resizes the cores' pictures (one decode for those that share it); a failed
    // allocation is each one's error.
    static void resizeOrFail(const std::vector<OutputImageCore*>& cores);
    [[noreturn]] void RaiseLoadError(int32_t lCode);

    bool ApplyBorderEffects(int32_t W0, int32_t H0, clsBorderEffects& cBorder);
    // The button edges, lit from the border's light source.
    void ApplyButtonEdges(const clsBorderEffects& b);
    bool SavePng(Control* ctl, const QString& sFile, bool bFlag);
    bool SaveGif(Control* ctl, const QString& sFile, bool bFlag);
    bool SaveJpeg(Control* ctl, const QString& sFile, int16_t iCompIdx, bool bFlag);
    void SaveImageFile(Control* ctl, const QString& sFile);
    void ReleaseImages();
    void Check(Control* ctl, const QString& sOperation, const QString& sDetail = {});
    static void FitToContainer(int32_t& W, int32_t& H, int32_t CW, int32_t CH, bool bLimit, double dLimit);

    Surface m_input, m_cache, m_bground;
    Control* mimxInputImageCtl = &m_input;
    Control* mimxImageCache = &m_cache;
    Control* mimxBGroundImageCtl = &m_bground;
    clsCompFactors m_compFactors;
    bool m_bSaving = false; // set while the file is written

    // Between Begin and Finish.
    QString m_in, m_out;
    clsImageEdits m_e;
    bool m_changed = false, m_decorate = false;
    bool m_buttoned = false; // the button edges are made already
    int32_t m_W = 0, m_H = 0;
    QSize m_resize; // the size the picture waits to be resized to
    OutputImageResult m_failed;
};

namespace imagingcore {
// Raises the numbered error of an imaging toolkit code.
[[noreturn]] void RaiseImagingError(int32_t lCode, const QString& sOperation, const QString& sDetail);
// Raises the imaging error of the picture's last result when it failed.
void Check(const imaging::Picture& pic, const QString& sOperation, const QString& sDetail = {});
} // namespace imagingcore
