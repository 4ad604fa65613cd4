#pragma once
// The picture's resampler, separable: on every axis that shrinks a Lanczos window
// of three lobes, widened by the shrink factor; on every axis that grows linear
// interpolation between pixel centres. Pixel centres line up (the centre of target
// pixel i lies at (i + 1/2) x scale in source pixels), the edge pixels repeat outside
// the picture, and the filter works on the stored (gamma-encoded) values. Weights are
// exact integers (14-bit fixed point) and the sums are exact, so results do not
// depend on the machine or on the instruction set used.
#include <QImage>
#include <QRectF>

namespace imaging {

// A Format_RGB32 copy of src at exactly width x height (both at least 1).
QImage Resample(const QImage& src, int width, int height);

// The part region of src (in source pixels, fractions allowed; pixel x covers
// x .. x + 1) resampled to width x height. A region reaching past the picture sees
// the edge pixels repeated.
QImage Resample(const QImage& src, const QRectF& region, int width, int height);

} // namespace imaging
