// The resampler on generated patterns: centre alignment against the sampled
// function, alias energy of line gratings and a zone plate shrunk by non-integer
// factors, and the same result on either axis.
#include "platform/imaging/Resample.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using imaging::Resample;

namespace {

constexpr double kPi = 3.14159265358979323846;

QImage pattern(int w, int h, const std::function<double(int, int)>& f)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = std::clamp(int(std::lround(f(x, y))), 0, 255);
            img.setPixel(x, y, qRgb(v, v, v));
        }
    return img;
}

int grey(const QImage& img, int x, int y)
{
    return qGreen(img.pixel(x, y));
}

QImage transposed(const QImage& img)
{
    QImage t(img.height(), img.width(), QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            t.setPixel(y, x, img.pixel(x, y));
    return t;
}

} // namespace

TEST(Resample, TargetCentresLineUpWithTheSource)
{
    // A slow wave of period 60: a half-pixel shift would be off by up to 5 levels.
    auto wave = [](double x) { return 128.0 + 100.0 * std::sin(2 * kPi * x / 60.0); };
    struct Case {
        int n, m;
        double begin, len;
    };
    const Case cases[] = {
        {300, 97, 0, 300},       {300, 131, 0, 300},    {300, 113, 0, 300}, {240, 240, 0, 240},
        {300, 77, 10.25, 200.5}, {300, 50, 0, 125.375}, {100, 260, 0, 100}, {100, 150, 3.5, 60},
    };
    for (const Case& c : cases) {
        const QImage src = pattern(c.n, 3, [&](int x, int) { return wave(x); });
        for (bool columns : {false, true}) {
            const QImage in = columns ? transposed(src) : src;
            const QRectF region = columns ? QRectF(0, c.begin, 3, c.len) : QRectF(c.begin, 0, c.len, 3);
            const QImage out = columns ? transposed(Resample(in, region, 3, c.m)) : Resample(in, region, c.m, 3);
            ASSERT_EQ(out.width(), c.m);
            int worst = 0;
            for (int i = 0; i < c.m; ++i) {
                const double centre = c.begin + (i + 0.5) * c.len / c.m - 0.5;
                // Near the edges the repeated edge pixel bends the wave.
                if (centre < 4 || centre > c.n - 5)
                    continue;
                worst = std::max(worst, int(std::lround(std::fabs(grey(out, i, 1) - wave(centre)))));
            }
            EXPECT_LE(worst, 1) << c.n << " -> " << c.m << " from " << c.begin << (columns ? " (columns)" : "");
        }
    }
}

TEST(Resample, LineGratingsShrinkToAFlatGrey)
{
    // Lines of one pixel (period 2) and of one in three (period 3): past the target's
    // resolution they must become an even grey, not moire stripes.
    struct Case {
        int period, n, m;
    };
    const Case cases[] = {
        {2, 500, 286}, {2, 500, 211}, {2, 500, 152}, {2, 500, 88}, {3, 600, 230}, {3, 600, 182}, {3, 600, 105},
    };
    for (const Case& c : cases) {
        const QImage src = pattern(c.n, c.n / 10, [&](int x, int) { return x % c.period == 0 ? 255.0 : 0.0; });
        for (bool columns : {false, true}) {
            const QImage out =
                columns ? transposed(Resample(transposed(src), c.n / 10, c.m)) : Resample(src, c.m, c.n / 10);
            const double mean = 255.0 / c.period;
            double worst = 0;
            for (int i = 3; i < c.m - 3; ++i)
                worst = std::max(worst, std::fabs(grey(out, i, 2) - mean));
            // Area averaging leaves stripes of 20 levels and more here.
            EXPECT_LE(worst, 1.0) << "period " << c.period << ": " << c.n << " -> " << c.m
                                  << (columns ? " (columns)" : "");
        }
    }
}

TEST(Resample, ZonePlateShowsNoAliasRings)
{
    // cos(pi r^2 / (sqrt2 N)): the local frequency r / (sqrt2 N) cycles per pixel
    // reaches the source's limit of 1/2 in the corners.
    constexpr int N = 256;
    const double k = kPi / (std::sqrt(2.0) * N);
    auto plate = [&](double x, double y) {
        const double dx = x - N / 2.0 + 0.5, dy = y - N / 2.0 + 0.5;
        return 127.5 + 120.0 * std::cos(k * (dx * dx + dy * dy));
    };
    const QImage src = pattern(N, N, [&](int x, int y) { return plate(x, y); });
    for (int M : {113, 97, 61}) {
        const double s = double(N) / M;
        const QImage out = Resample(src, M, M);
        double aliasSq = 0, passSq = 0;
        int aliasN = 0, passN = 0;
        for (int j = 3; j < M - 3; ++j)
            for (int i = 3; i < M - 3; ++i) {
                const double x = (i + 0.5) * s - 0.5, y = (j + 0.5) * s - 0.5;
                const double dx = x - N / 2.0 + 0.5, dy = y - N / 2.0 + 0.5;
                const double f = std::sqrt(dx * dx + dy * dy) / (std::sqrt(2.0) * N) * s; // cycles per target pixel
                const int v = grey(out, i, j);
                if (f > 0.85) {
                    aliasSq += (v - 127.5) * (v - 127.5);
                    ++aliasN;
                } else if (f < 0.2) {
                    passSq += (v - plate(x, y)) * (v - plate(x, y));
                    ++passN;
                }
            }
        ASSERT_GT(aliasN, 100) << M;
        ASSERT_GT(passN, 20) << M;
        // What folds back of the fine rings stays under a level and a half (RMS); the
        // coarse rings keep their shape.
        EXPECT_LE(std::sqrt(aliasSq / aliasN), 1.5) << "alias energy at " << N << " -> " << M;
        EXPECT_LE(std::sqrt(passSq / passN), 3.0) << "pass band at " << N << " -> " << M;
    }
}

TEST(Resample, EitherAxisGivesTheSamePixels)
{
    // Rows and columns take different code paths (and the column path a different
    // one for the last pixels of a row); the weights are the same.
    const QImage src = pattern(9, 37, [](int x, int y) { return (x * 37 + y * 101) % 256; });
    for (int m : {13, 36, 5, 80}) {
        const QImage cols = Resample(src, 9, m);
        for (int x = 0; x < 9; ++x) {
            const QImage one = Resample(src.copy(x, 0, 1, 37), 1, m);
            const QImage row = transposed(Resample(transposed(src.copy(x, 0, 1, 37)), m, 1));
            for (int y = 0; y < m; ++y) {
                ASSERT_EQ(cols.pixel(x, y), one.pixel(0, y)) << x << "," << y << " of " << m;
                ASSERT_EQ(cols.pixel(x, y), row.pixel(0, y)) << x << "," << y << " of " << m;
            }
        }
    }
}

TEST(BandResample, RowByRowGivesTheWholePicturesPixels)
{
    // A busy colour pattern, so that any tap in the wrong place changes pixels.
    auto busy = [](int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + 3 * y) % 256, (x * y / 7 + 5 * x) % 256));
        return img;
    };
    struct Case {
        const char* name;
        int w, h;
        QRectF region;
        int tw, th;
    };
    const Case cases[] = {
        {"same size", 40, 30, QRectF(0, 0, 40, 30), 40, 30},
        {"rows only", 200, 30, QRectF(0, 0, 200, 30), 33, 30},
        {"columns only", 30, 200, QRectF(0, 0, 30, 200), 30, 41},
        {"both shrink", 400, 300, QRectF(0, 0, 400, 300), 97, 73},
        {"tall shrink", 90, 500, QRectF(0, 0, 90, 500), 80, 61},
        {"wide shrink", 600, 90, QRectF(0, 0, 600, 90), 53, 80},
        {"fractional part", 321, 257, QRectF(10.25, 7.5, 290.5, 240.125), 64, 51},
        {"part past the edge", 101, 77, QRectF(0, 0, 101.5, 77.375), 25, 19},
        {"growth", 40, 30, QRectF(0, 0, 40, 30), 130, 95},
        {"one row", 300, 1, QRectF(0, 0, 300, 1), 17, 3},
    };
    for (const Case& c : cases) {
        const QImage src = busy(c.w, c.h);
        const QImage whole = imaging::Resample(src, c.region, c.tw, c.th);
        imaging::BandResampler band(c.w, c.h, c.region, c.tw, c.th);
        ASSERT_FALSE(band.IsNull()) << c.name;
        for (int y = 0; y < c.h; ++y) {
            EXPECT_FALSE(band.Done()) << c.name;
            band.Push(reinterpret_cast<const uint32_t*>(src.constScanLine(y)));
        }
        ASSERT_TRUE(band.Done()) << c.name;
        const QImage banded = band.Take();
        EXPECT_EQ(banded.size(), QSize(c.tw, c.th)) << c.name;
        EXPECT_TRUE(banded == whole) << c.name;
        // It holds a few rows, never the whole source.
        EXPECT_LT(band.BufferBytes(), int64_t(c.w) * c.h * 4 / 2 + 16384) << c.name;
    }
}
