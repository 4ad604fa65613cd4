#pragma once
// The image benchmark's scorer: the luma of a picture, its resize in floating point
// with a Lanczos window of three lobes (the reference a resized output is measured
// against), and luma PSNR and SSIM between two pictures of one size.
#include <QImage>

#include <vector>

namespace score {

struct Luma {
    int w = 0, h = 0;
    std::vector<float> v; // row by row, 0 .. 255
};

// Y = 0.299 R + 0.587 G + 0.114 B of the stored (gamma-encoded) values.
Luma LumaOf(const QImage& img);
// w x h of src: target pixel i's centre at (i + 1/2) x scale - 1/2 in source pixels,
// window stretched by the shrink factor, edge pixels repeated.
Luma LanczosResize(const Luma& src, int w, int h);
// Peak signal to noise ratio in dB (peak 255); 99 for equal pictures.
double Psnr(const Luma& a, const Luma& b);
// Mean structural similarity over 11 x 11 Gaussian windows (sigma 1.5).
double Ssim(const Luma& a, const Luma& b);

} // namespace score
