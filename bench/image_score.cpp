/*
 * Scores one picture against another on luma alone, working in double precision between float
 * planes. LumaOf turns an image into such a plane, LanczosResize brings a plane to the other
 * picture's size, and Psnr and Ssim then compare two planes index by index, so both must have the
 * same width and height. Resizing and blurring each run as a row pass followed by a column pass
 * through an intermediate plane.
 */
#include "image_score.h"

#include <algorithm>
#include <cmath>

namespace score {

namespace {

constexpr double kPi = 3.14159265358979323846;

double lanczos3(double x)
{
    x = std::fabs(x);
    // The formula below would give 0 / 0 at the centre; its limit there is 1.
    if (x < 1e-12)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = kPi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// For each of m targets on an axis of n: (source index, weight) pairs adding up to 1.
std::vector<std::vector<std::pair<int, double>>> weights(int n, int m)
{
    std::vector<std::vector<std::pair<int, double>>> all(static_cast<size_t>(m));
    // Shrinking widens the window so that it covers the source pixels being merged; enlarging
    // keeps it at three source pixels each side. For n = 4, m = 2: s = 2, support = 6, and target
    // 0 has c = 0.5, so j runs from -5 to 6.
    const double s = double(n) / m, scale = std::max(1.0, s), support = 3.0 * scale;
    for (int i = 0; i < m; ++i) {
        const double c = (i + 0.5) * s - 0.5;
        const int lo = int(std::floor(c - support)) + 1, hi = int(std::ceil(c + support)) - 1;
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double v = lanczos3((j - c) / scale);
            // Positions past an edge fold onto the edge pixel, so one index can occur in several
            // pairs, and users must add them all up.
            all[size_t(i)].emplace_back(std::clamp(j, 0, n - 1), v);
            sum += v;
        }
        // The sampled window doesn't add up to exactly 1; dividing by the sum keeps a flat area at
        // its own value.
        for (auto& p : all[size_t(i)])
            p.second /= sum;
    }
    return all;
}

// A separable blur with the 11-tap Gaussian of sigma 1.5, edges repeated.
std::vector<double> gauss(const std::vector<double>& in, int w, int h)
{
    double k[11], sum = 0;
    for (int i = 0; i < 11; ++i)
        sum += k[i] = std::exp(-(i - 5) * (i - 5) / (2 * 1.5 * 1.5));
    for (double& x : k)
        x /= sum;
    std::vector<double> mid(in.size()), out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = 0;
            for (int t = 0; t < 11; ++t)
                a += k[t] * in[size_t(y) * w + size_t(std::clamp(x + t - 5, 0, w - 1))];
            mid[size_t(y) * w + x] = a;
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double a = 0;
            for (int t = 0; t < 11; ++t)
                a += k[t] * mid[size_t(std::clamp(y + t - 5, 0, h - 1)) * w + x];
            out[size_t(y) * w + x] = a;
        }
    return out;
}

} // namespace

Luma LumaOf(const QImage& img)
{
    Luma l;
    l.w = img.width();
    l.h = img.height();
    l.v.resize(size_t(l.w) * size_t(l.h));
    for (int y = 0; y < l.h; ++y) {
        // Rows are read as 32-bit QRgb, so the image must be in such a format; alpha is ignored.
        const auto* p = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < l.w; ++x)
            l.v[size_t(y) * l.w + x] = float(0.299 * qRed(p[x]) + 0.587 * qGreen(p[x]) + 0.114 * qBlue(p[x]));
    }
    return l;
}

Luma LanczosResize(const Luma& src, int w, int h)
{
    const auto wx = weights(src.w, w), wy = weights(src.h, h);
    std::vector<double> mid(size_t(w) * size_t(src.h));
    for (int y = 0; y < src.h; ++y) {
        const float* row = src.v.data() + size_t(y) * src.w;
        for (int x = 0; x < w; ++x) {
            double a = 0;
            for (const auto& [j, k] : wx[size_t(x)])
                a += k * row[j];
            mid[size_t(y) * w + x] = a;
        }
    }
    Luma out;
    out.w = w;
    out.h = h;
    out.v.assign(size_t(w) * size_t(h), 0.0f);
    std::vector<double> acc(static_cast<size_t>(w));
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0);
        // Adds whole weighted rows rather than walking down columns, which keeps memory access
        // sequential.
        for (const auto& [j, k] : wy[size_t(y)]) {
            const double* row = mid.data() + size_t(j) * w;
            for (int x = 0; x < w; ++x)
                acc[size_t(x)] += k * row[x];
        }
        // The window's negative lobes can overshoot at sharp edges, hence the clamp, made only
        // once both passes are done.
        for (int x = 0; x < w; ++x)
            out.v[size_t(y) * w + x] = float(std::clamp(acc[size_t(x)], 0.0, 255.0));
    }
    return out;
}

double Psnr(const Luma& a, const Luma& b)
{
    double se = 0;
    for (size_t i = 0; i < a.v.size(); ++i)
        se += double(a.v[i] - b.v[i]) * double(a.v[i] - b.v[i]);
    const double mse = se / double(a.v.size());
    // The floor avoids dividing by zero. A mean squared error of 1 gives about 48.13 dB.
    return mse <= 1e-10 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

double Ssim(const Luma& a, const Luma& b)
{
    const int w = a.w, h = a.h;
    const size_t n = a.v.size();
    std::vector<double> x(n), y(n), xx(n), yy(n), xy(n);
    for (size_t i = 0; i < n; ++i) {
        x[i] = a.v[i];
        y[i] = b.v[i];
        xx[i] = x[i] * x[i];
        yy[i] = y[i] * y[i];
        xy[i] = x[i] * y[i];
    }
    const auto mx = gauss(x, w, h), my = gauss(y, w, h), sxx = gauss(xx, w, h), syy = gauss(yy, w, h),
               sxy = gauss(xy, w, h);
    constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        // Variance and covariance as the blurred product minus the product of the blurred means,
        // which holds only because all five planes go through the same window.
        const double vx = sxx[i] - mx[i] * mx[i], vy = syy[i] - my[i] * my[i], cxy = sxy[i] - mx[i] * my[i];
        // c1 and c2 keep the quotient defined in black or flat areas. Flat 100 against flat 110
        // gives 22006.5 / 22106.5, about 0.9955.
        sum += (2 * mx[i] * my[i] + c1) * (2 * cxy + c2) / ((mx[i] * mx[i] + my[i] * my[i] + c1) * (vx + vy + c2));
    }
    return sum / double(n);
}

} // namespace score
