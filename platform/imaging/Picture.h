#pragma once
// The picture of the imaging toolkit: a 24-bit image in memory with the operations
// the image editor drives (load, crop, rotate, mirror, flip, colour work, resize,
// blur, areas and merging, rectangles, button edges, save as JPEG, GIF or PNG).
//
// Every operation leaves its result in ResultCode(): 0 for success or one of the
// negative codes of EKitResult. Operations never throw.
//
// Pixels are held as QImage::Format_RGB32 (0xffRRGGBB). Colours handed to the kit
// are the platform's RGB values: 0x00BBGGRR (red in the low byte).
//
// The pixel formulas, so that results can be checked exactly (v is one 8-bit
// channel, clamp() limits to 0..255, round() rounds halves away from zero):
//   Negate            v' = 255 - v
//   Brightness(L)     v' = clamp(v + round(L * 255 / 100)),           L in -100..100
//   Contrast(C)       v' = clamp(round(128 + (v - 128) * (100 + C) / 100)), C in -100..100
//   ColorBalance      per channel like Brightness with its own level, each -100..100
//   ColorAdjust(0,S,0) Y = (299 R + 587 G + 114 B + 500) / 1000 (integer division);
//                     v' = clamp(round(Y + (v - Y) * (100 + S) / 100)), S in -100..100;
//                     S = -100 gives grey Y in every channel
//   Gamma(g)          v' = round(255 * (v / 255) ^ (1 / g)),           g in 0.10..10.00
//   Sharpen(n)        b = the 3x3 blur (1 2 1 / 2 4 2 / 1 2 1) / 16 of v, rounded, with the
//                     edge pixels repeated outside the picture;
//                     v' = clamp(v + round((v - b) * n / 5)),          n in 1..10
//   Blur()            one pass of the same 3x3 blur, written only inside the current
//                     area (the whole picture when no area is set); it reads the
//                     neighbours outside the area too
//   Resize(w, h)      separable, on the stored values: each axis that shrinks by a factor
//                     s filters with the Lanczos window of three lobes, L(x) = sinc(x)
//                     sinc(x / 3) for |x| < 3, stretched to L(x / s); each axis that grows
//                     interpolates linearly between pixel centres. Target pixel i's
//                     centre lies at (i + 1/2) s - 1/2 in source pixel indexes, edge pixels
//                     repeat outside the picture; weights are 14-bit integers adding up
//                     to 1 (see Resample.h)
//   Rotate(a)         a multiple of 90 degrees, positive counter-clockwise: one quarter
//                     turn makes the old top row the new left column (read bottom up)
//   Merge style 0     the installed image, stretched into the area, replaces its pixels
//   Merge style 5     v' = (s * op + v * (100 - op) + 50) / 100 with s the stretched
//                     installed image and op the merge opacity
//   Rectangle         the outline runs through (x1, y1) .. (x2 - 1, y2 - 1) (right and
//                     bottom exclusive); a pen of width w covers, around an outline
//                     coordinate c, c - w/2 .. c - w/2 + w - 1
//   ButtonEdges       bands of the edge width along the four sides, mitred at the
//                     corners; style 1 (raised): top lightened by the opacity, bottom
//                     darkened by it, right lightened and left darkened by half of it
//                     (so that a turn by three quarters lights the top left);
//                     style 2 (sunken) the other way round. Lightening by p percent:
//                     v' = v + (255 - v) * p / 100, darkening v' = v - v * p / 100
//                     (integer division)
#include "platform/imaging/KitFileInfo.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace imaging {

// Display modes of a view.
enum EKitDisplayMode : int32_t {
    kitDisplayNormal = 0, // as actual size, the view keeping the size its host gives it
    kitDisplayActualSize = 1,
    kitDisplayFit = 4,
};

// While one lives, every load of a JPEG of several scans reads, in its place, a copy
// in one scan made once from its coefficients: the same pixels at every scale, each
// decode without reading every scan again or holding the whole photo's coefficients.
class OneScanCopy {
public:
    // Nothing is made for a photo of one scan, another kind of file, a damaged one, one
    // whose coefficients no decode may hold or one whose scans leave some of its lowest
    // coefficients short (its decode estimates them, which a copy would not).
    // The photo's scans are read by up to threads decoders at once, and each decode of
    // the copy is made on up to that many cores.
    explicit OneScanCopy(const QString& path, int threads = 1);
    ~OneScanCopy();
    OneScanCopy(const OneScanCopy&) = delete;
    OneScanCopy& operator=(const OneScanCopy&) = delete;
    // The bytes of the copy, 0 when none was made.
    int64_t Bytes() const;
    // The memory making a copy of the photo with up to threads decoders takes at most
    // (its coefficients, held packed when its scans are read in groups); 0 when none
    // would be made.
    static int64_t MemoryNeed(const QString& path, int threads);
    struct File;

private:
    QString m_path;
    std::shared_ptr<const File> m_copy;
};

// What a waiting picture replays on the rows of its decode, and a colour step
// (PictureSteps.h).
namespace steps {
struct Deferred;
struct PixelStep;
} // namespace steps

class Picture {
public:
    Picture();

    // Result of the last operation.
    int32_t ResultCode() const { return m_result; }

    // --- loading -------------------------------------------------------------
    // Setting the file name loads the file ("" unloads). A file is recognised by
    // its content: JPEG, PNG and GIF (first frame) have their own decoders, other
    // types (BMP, TIFF, ...) go through the platform's image readers.
    void SetFileName(const QString& path);
    QString FileName() const { return m_fileName; }
    // Load option in force while a file is loaded: 0 or 1 loads at full size; 2, 4 or
    // 8 asks for a reduced load at 1/n of the full size (JPEG decodes at that scale in
    // the DCT domain, ceil(side / n) pixels; other types load at full size). A load gives
    // the same pixels whatever was loaded before it. Other values: kitInvalidOption.
    void SetLoadOption(int32_t option);
    int32_t LoadOption() const { return m_loadOption; }
    // While on, setting the name of a JPEG, PNG or GIF file reads only its header: the
    // pixels are decoded when an operation first needs them. Crops, turns, mirroring,
    // flipping, colour changes, sharpening and button edges wait for them, and a Resize
    // after those decodes the photo in bands, row by row (a JPEG only the rows and
    // columns its crops keep), holding a few rows of it rather than the whole picture;
    // the resized picture is then turned. The results are the very pixels of a load
    // made at once. A decode that fails then leaves its code in LoadError(). A photo
    // whose header says its decode cannot fit (codec::DecodeFits) is refused at once
    // with kitOutOfMemory.
    void SetDeferredLoad(bool on) { m_deferLoad = on; }
    // The code of the last waiting decode that failed (0: none), kept until the next load.
    int32_t LoadError() const { return m_loadError; }
    // While set (not empty), a load of a JPEG, PNG or GIF larger than the box either way
    // gives the photo made to fit in it, its sides in proportion: decoded in rows (a JPEG
    // at the smallest scale that leaves at least twice that size) and resampled as Resize
    // does, so that the whole photo is never held; other types, which the platform's
    // readers decode whole, are then resampled to it. What shows a photo loads it so,
    // bounded by what it can show. A smaller headroom lets a JPEG decode at a smaller scale:
    // 1 takes the smallest that still leaves the fitted size (a preview, which needs its
    // pixels at once more than the last of their sharpness).
    void SetLoadBound(QSize box, int headroom = 2)
    {
        m_bound = box;
        m_boundHeadroom = std::max(1, headroom);
    }
    QSize LoadBound() const { return m_bound; }
    // The size of the photo the last load read, as its header gives it (the picture's own
    // but after a load reduced by its scale or bound); empty while none is loaded.
    QSize PhotoSize() const { return m_photoSize; }
    // True while the picture's pixels wait to be decoded.
    bool IsDeferred() const { return m_deferred != nullptr; }
    // Resizes several pictures at once (each as Resize does): the waiting pictures that
    // the same file at the same load option gives are decoded together, once.
    static void ResizeTogether(const std::vector<std::pair<Picture*, QSize>>& pictures);
    // Reads the size of an image file from its header without decoding it.
    KitFileInfo FileInformation(const QString& path);

    // --- the image -----------------------------------------------------------
    int32_t Width() const;
    int32_t Height() const;
    // 24 while an image is held, 0 otherwise.
    int32_t BitsPerPixel() const { return HasImage() ? 24 : 0; }
    bool HasImage() const { return m_deferred || !m_image.isNull(); }
    // The image handle: a null image means none.
    const QImage& Handle() const;
    // Installs an image; a null image frees the picture. While merging is on the image
    // is stretched into the area and merged with the current picture instead.
    void SetHandle(const QImage& image);
    // A new copy of the image (shares the pixels until either side changes).
    QImage CopyHandle() const { return Handle(); }
    void ReleaseImage() { SetHandle(QImage()); }

    // The part of the picture, in pixels with fractions, that the image's content
    // covers: the whole picture, except after a reduced JPEG load of a photo whose
    // sides are not multiples of the scale, where the last column and row reach past
    // the photo's edge. Crops, turns, mirroring and flipping carry it along; Resize
    // resamples just this part, after which it is the whole picture again.
    QRectF ContentArea() const { return m_content; }
    // The colour profile (ICC) of the loaded file when it describes RGB, kept through
    // the operations and written into JPEG and PNG files. Empty: sRGB.
    const QByteArray& ColorProfile() const { return m_icc; }
    void SetColorProfile(const QByteArray& icc) { m_icc = icc; }

    // --- operations ----------------------------------------------------------
    void Crop(int32_t left, int32_t top, int32_t width, int32_t height);
    // Crops to a rectangle given with fractions (cut to the content area): keeps the
    // pixels it touches and makes the rectangle the content area (so that a following
    // Resize samples just it).
    void CropContent(double left, double top, double width, double height);
    void Rotate(double degrees);
    void Mirror();
    void Flip();
    void Negate();
    void ColorAdjust(int32_t hue, int32_t saturation, int32_t lightness);
    void Brightness(int32_t level);
    void Contrast(int32_t level);
    void ColorBalance(int32_t mode, int32_t red, int32_t green, int32_t blue);
    void Gamma(float gamma);
    void Sharpen(int32_t level);
    void Resize(int32_t width, int32_t height);
    void Blur();
    void ButtonEdges(int32_t style, int32_t width, int32_t opacity);
    // A new image of that size filled with the colour (bitsPerPixel must be 24).
    void NewImage(int32_t width, int32_t height, int32_t bitsPerPixel, uint32_t fillColor);

    // The area that Blur and merging work in; off means the whole picture.
    void SetArea(bool on, int32_t left, int32_t top, int32_t width, int32_t height);
    // Merging of installed images: sizeMode 2 stretches the installed image into the
    // area; style 0 copies, style 5 blends at the opacity (percent). The transparency
    // switch and colour must be off and are otherwise kitInvalidOption.
    void SetMerge(bool on, int32_t sizeMode = 2, int32_t style = 0, bool transparent = false,
                  uint32_t transparentColor = 0xFFFFFF, int32_t opacity = 100);

    // Pen of the drawing operations: drawing mode 13 copies the pen colour; line
    // style 0 and 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 none.
    void SetDrawMode(int32_t mode) { m_drawMode = mode; }
    int32_t DrawMode() const { return m_drawMode; }
    void SetDrawStyle(int32_t style) { m_drawStyle = style; }
    int32_t DrawStyle() const { return m_drawStyle; }
    void SetDrawWidth(int32_t width) { m_drawWidth = width; }
    int32_t DrawWidth() const { return m_drawWidth; }
    // A rectangle outline (and, with fill, its inside) in the platform's colour.
    void DrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t color, bool outline, bool fill);
    // Ends a series of drawing calls (shows the result).
    void DrawEnd() { changed(); }

    // While false, changes are not shown (a canvas being composed).
    void SetAutoRefresh(bool on);
    bool AutoRefresh() const { return m_autoRefresh; }

    // --- saving --------------------------------------------------------------
    void SetSaveFileName(const QString& path) { m_saveFileName = path; }
    QString SaveFileName() const { return m_saveFileName; }
    void SetSaveFileType(int32_t type) { m_saveFileType = type; }
    int32_t SaveFileType() const { return m_saveFileType; }
    // Multi-page saving is not offered: true makes Save fail with kitInvalidOption.
    void SetSaveMultiPage(bool on) { m_saveMultiPage = on; }
    void SetSaveJpegProgressive(bool on) { m_jpegProgressive = on; }
    // JPEG quantisation: factor 0 is the best quality, larger factors compress more.
    // The standard luminance and chrominance tables are scaled by (2 x factor + 2) percent.
    void SetSaveJpegLumFactor(int32_t f) { m_lumFactor = f; }
    void SetSaveJpegChromFactor(int32_t f) { m_chromFactor = f; }
    int32_t SaveJpegLumFactor() const { return m_lumFactor; }
    int32_t SaveJpegChromFactor() const { return m_chromFactor; }
    // Chroma subsampling: 0 4:4:4, 1 4:2:2, 2 4:2:0.
    void SetSaveJpegSubsampling(int32_t s) { m_subsampling = s; }
    void SetSaveGifInterlaced(bool on) { m_gifInterlaced = on; }
    // Transparent colour of a GIF: only 0 (none) is offered.
    void SetSaveTransparencyType(int32_t t) { m_transparencyType = t; }
    // Interlaced PNG is not offered: true makes Save fail with kitInvalidOption.
    void SetSavePngInterlaced(bool on) { m_pngInterlaced = on; }
    // Writes the picture to the save file name in the save file type, replacing the
    // target only once the whole file is written.
    void Save();

    // Called after every change that a view shows (not while auto refresh is off).
    std::function<void()> onChanged;

    // Forgets the decoded copy kept from the last load (all pictures share it).
    static void ClearDecodeCache();

private:
    using Deferred = steps::Deferred;
    using PixelStep = steps::PixelStep;
    bool needImage();
    // Like needImage, but leaves a waiting picture waiting.
    bool anyImage();
    // Decodes a waiting picture; false (with the code in m_result) when that failed.
    bool materialize() const;
    void applyStep(const PixelStep& step);
    // Changes what a waiting picture will be, on a copy of its own (the old state may be
    // shared with copies of this picture), then says the picture changed.
    void editDeferred(const std::function<void(Deferred&)>& edit);
    void changed();
    QRect areaRect() const;
    QRectF wholePicture() const;
    void cropTo(const QRect& r, const QRectF& content);

    mutable QImage m_image;
    // A JPEG whose pixels wait: what is known of it and the changes made since.
    mutable std::shared_ptr<const Deferred> m_deferred;
    mutable int32_t m_loadError = 0;
    bool m_deferLoad = false;
    QSize m_bound;
    int m_boundHeadroom = 2;
    QSize m_photoSize;
    QRectF m_content;
    QByteArray m_icc;
    QString m_fileName;
    mutable int32_t m_result = 0;
    int32_t m_loadOption = 0;

    bool m_areaOn = false;
    int32_t m_areaL = 0, m_areaT = 0, m_areaW = 0, m_areaH = 0;
    bool m_mergeOn = false;
    int32_t m_mergeStyle = 0;
    int32_t m_mergeOpacity = 100;

    int32_t m_drawMode = 13;
    int32_t m_drawStyle = 0;
    int32_t m_drawWidth = 1;
    bool m_autoRefresh = true;

    QString m_saveFileName;
    int32_t m_saveFileType = kitFileJpeg;
    bool m_saveMultiPage = false;
    bool m_jpegProgressive = false;
    int32_t m_lumFactor = 14;
    int32_t m_chromFactor = 16;
    int32_t m_subsampling = 2;
    bool m_gifInterlaced = false;
    int32_t m_transparencyType = 0;
    bool m_pngInterlaced = false;
};

// Why a load of the picture at path is refused at its header, in a sentence of the
// system's messages: a picture larger than the largest, or a TIFF whose compression is
// none that is read. Empty for any other picture or file.
QString RefusalText(const QString& path);

// A seam for tests: called with the path of each file a load reads, once the file is
// open and before its bytes are read. Null ends it.
using FileReadHook = void (*)(const QString& path);
void SetFileReadHook(FileReadHook hook);

// Converts a platform colour (0x00BBGGRR) to a pixel (0xffRRGGBB) and back.
inline uint32_t KitColorToPixel(uint32_t c)
{
    return 0xff000000u | ((c & 0xffu) << 16) | (c & 0xff00u) | ((c >> 16) & 0xffu);
}
inline uint32_t PixelToKitColor(uint32_t p)
{
    return ((p >> 16) & 0xffu) | (p & 0xff00u) | ((p & 0xffu) << 16);
}

} // namespace imaging
