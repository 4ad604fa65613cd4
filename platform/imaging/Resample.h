#pragma once
// The picture's resampler: area averaging on every axis that shrinks, linear
// interpolation between pixel centres on every axis that grows. Weights are exact
// integers (14-bit fixed point), so results do not depend on the machine.
#include <QImage>

namespace imaging {

// A Format_RGB32 copy of src at exactly width x height (both at least 1).
QImage Resample(const QImage& src, int width, int height);

} // namespace imaging
