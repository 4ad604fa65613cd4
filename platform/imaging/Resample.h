#pragma once
// The picture's resampler, separable: on every axis that shrinks a Lanczos window
// of three lobes, widened by the shrink factor; on every axis that grows linear
// interpolation between pixel centres. Pixel centres line up (the centre of target
// pixel i lies at (i + 1/2) x scale in source pixels), the edge pixels repeat outside
// the picture, and the filter works on the stored (gamma-encoded) values. Weights are
// exact integers (14-bit fixed point) and the sums are exact, so results do not
// depend on the machine or on the instruction set used.
#include <QImage>
#include <QPoint>
#include <QRectF>

#include <cstdint>
#include <memory>

namespace imaging {

// How a picture lies on the rows it is made from: its pixel (x, y) is the source's
// pixel (a, b) with a = transpose ? y : x and b = transpose ? x : y, each counted from
// the far edge when reversed. Quarter turns, mirroring and flipping are all of this kind.
struct Orientation {
    bool transpose = false, reverseX = false, reverseY = false;
    bool IsIdentity() const { return !transpose && !reverseX && !reverseY; }
    bool operator==(const Orientation&) const = default;
    // The orientation after the picture is mirrored, flipped or turned by one quarter
    // counter-clockwise.
    Orientation Mirrored() const;
    Orientation Flipped() const;
    Orientation TurnedLeft() const;
    // The source pixel of the picture's pixel (x, y), the source being w x h.
    QPoint SourceOf(int x, int y, int w, int h) const;
};

// The picture src shows in orientation o (src itself when o is the identity).
QImage Orient(const QImage& src, Orientation o);

// A Format_RGB32 copy of src at exactly width x height (both at least 1).
QImage Resample(const QImage& src, int width, int height);

// The part region of src (in source pixels, fractions allowed; pixel x covers
// x .. x + 1) resampled to width x height. A region reaching past the picture sees
// the edge pixels repeated.
QImage Resample(const QImage& src, const QRectF& region, int width, int height);

// The same resample made as the source's rows come in, from the top: it holds the few
// rows of the source (or of the rows pass) that the next target rows need, never the
// whole source, and gives the very pixels Resample gives.
class BandResampler {
public:
    BandResampler(int srcWidth, int srcHeight, const QRectF& region, int width, int height);
    // The same for the source shown in orientation o: region, width and height are of
    // the oriented picture, the rows pushed are the source's; the target is oriented,
    // with the very pixels Resample gives for the oriented source.
    BandResampler(int srcWidth, int srcHeight, const QRectF& region, int width, int height, Orientation o);
    ~BandResampler();
    BandResampler(const BandResampler&) = delete;
    BandResampler& operator=(const BandResampler&) = delete;
    // True when the request is invalid or memory ran out.
    bool IsNull() const;
    // Takes the next source row (srcWidth pixels, Format_RGB32).
    void Push(const uint32_t* row);
    // True once every source row came in.
    bool Done() const;
    // The target, once done (a null image before).
    QImage Take();
    // The bytes of the rows it holds besides the target.
    int64_t BufferBytes() const;

private:
    struct State;
    std::unique_ptr<State> m;
};

} // namespace imaging
