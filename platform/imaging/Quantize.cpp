/*
 * Turns a 32-bit picture into a palette of at most 256 colours and one index byte per pixel. A
 * first pass tries to keep the colours exactly; when a 257th turns up, its partial palette is
 * dropped and its indexes are overwritten. The second way counts pixels in coarse colour bins,
 * splits the occupied bins into boxes, averages each box into a palette entry, and maps pixels
 * through their bin.
 */
#include "platform/imaging/Quantize.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace imaging::codec {

// Rows of indexes follow each other without padding, w bytes each. Palette entries are 0xRRGGBB;
// the top byte of a pixel is ignored.
void Quantize(const QImage& img, std::vector<uint32_t>& palette, std::vector<uint8_t>& indexes)
{
    const int w = img.width(), h = img.height();
    palette.clear();
    indexes.assign(size_t(w) * size_t(h), 0);
    // Few colours: an exact palette, in order of first appearance.
    std::unordered_map<uint32_t, uint8_t> exact;
    bool fits = true;
    for (int y = 0; y < h && fits; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const uint32_t c = s[x] & 0xffffffu;
            auto it = exact.find(c);
            if (it == exact.end()) {
                // Tested before the insert, so the largest index handed out is 255 and fits its
                // byte.
                if (exact.size() == 256) {
                    fits = false;
                    break;
                }
                it = exact.emplace(c, uint8_t(exact.size())).first;
                palette.push_back(c);
            }
            indexes[size_t(y) * size_t(w) + size_t(x)] = it->second;
        }
    }
    if (fits) {
        // Only a picture without pixels gets here with no colours; the palette still gets one
        // entry.
        if (palette.empty())
            palette.push_back(0);
        return;
    }
    // Median cut over a 5-bit-per-channel histogram.
    constexpr int kBins = 32 * 32 * 32;
    struct Bin {
        uint32_t n = 0;
        uint64_t r = 0, g = 0, b = 0;
    };
    std::vector<Bin> hist(kBins);
    // Keeps the top five bits of each channel: 0xff8040 gives 31, 16, 8, so bin 31744 + 512 + 8 =
    // 32264.
    auto binOf = [](uint32_t c) { return int(((c >> 19) & 31) << 10 | ((c >> 11) & 31) << 5 | ((c >> 3) & 31)); };
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            Bin& b = hist[size_t(binOf(s[x]))];
            ++b.n;
            b.r += (s[x] >> 16) & 255;
            b.g += (s[x] >> 8) & 255;
            b.b += s[x] & 255;
        }
    }
    // Boxes are ranges of this list. It holds occupied bins only, so the divisions by n below
    // never meet zero.
    std::vector<int> used;
    for (int i = 0; i < kBins; ++i)
        if (hist[size_t(i)].n)
            used.push_back(i);
    struct Box {
        size_t begin, end;
        uint64_t pop;
        int axis, range;
    };
    auto comp = [](int bin, int axis) { return axis == 0 ? bin >> 10 : axis == 1 ? (bin >> 5) & 31 : bin & 31; };
    auto measure = [&](Box& b) {
        int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
        b.pop = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::min(lo[a], comp(used[i], a));
                hi[a] = std::max(hi[a], comp(used[i], a));
            }
            b.pop += hist[size_t(used[i])].n;
        }
        b.axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi[a] - lo[a] > hi[b.axis] - lo[b.axis])
                b.axis = a;
        b.range = hi[b.axis] - lo[b.axis];
    };
    std::vector<Box> boxes{{0, used.size(), 0, 0, 0}};
    measure(boxes[0]);
    while (boxes.size() < 256) {
        // A box of range 0 holds a single bin and can't be split; when only such boxes remain, the
        // palette stays below 256 entries.
        size_t best = boxes.size();
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].range > 0 && (best == boxes.size() || boxes[i].pop * uint64_t(boxes[i].range) >
                                                                   boxes[best].pop * uint64_t(boxes[best].range)))
                best = i;
        if (best == boxes.size())
            break;
        Box b = boxes[best];
        // Sorts this box's slice alone, so the ranges of the other boxes stay valid.
        std::sort(used.begin() + long(b.begin), used.begin() + long(b.end), [&](int x, int y) {
            return comp(x, b.axis) < comp(y, b.axis) || (comp(x, b.axis) == comp(y, b.axis) && x < y);
        });
        // Bins of 5, 3 and 2 pixels have half = 5 and split into 5 | 3, 2.
        uint64_t half = b.pop / 2, acc = 0;
        size_t cut = b.begin;
        while (cut < b.end - 1 && acc + hist[size_t(used[cut])].n <= half)
            acc += hist[size_t(used[cut++])].n;
        // With 9 and 1 the first bin already exceeds half; moving the cut on keeps both sides
        // non-empty.
        if (cut == b.begin)
            cut = b.begin + 1;
        Box l{b.begin, cut, 0, 0, 0}, r{cut, b.end, 0, 0, 0};
        measure(l);
        measure(r);
        boxes[best] = l;
        boxes.push_back(r);
    }
    palette.clear();
    for (const Box& b : boxes) {
        uint64_t n = 0, r = 0, g = 0, bl = 0;
        for (size_t i = b.begin; i < b.end; ++i) {
            const Bin& x = hist[size_t(used[i])];
            n += x.n;
            r += x.r;
            g += x.g;
            bl += x.b;
        }
        // Adding n / 2 rounds to nearest: a sum of 10 over 4 pixels gives 3.
        palette.push_back(uint32_t((r + n / 2) / n) << 16 | uint32_t((g + n / 2) / n) << 8 |
                          uint32_t((bl + n / 2) / n));
    }
    // Every histogram bin takes its nearest palette colour.
    std::vector<uint8_t> map(kBins, 0);
    for (int bin : used) {
        const Bin& x = hist[size_t(bin)];
        const int r = int(x.r / x.n), g = int(x.g / x.n), b = int(x.b / x.n);
        int bestD = INT32_MAX, best = 0;
        for (size_t i = 0; i < palette.size(); ++i) {
            const int dr = r - int(palette[i] >> 16 & 255), dg = g - int(palette[i] >> 8 & 255),
                      db = b - int(palette[i] & 255);
            // At most 9 * 255 * 255 = 585225, well within an int.
            const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (d < bestD) {
                bestD = d;
                best = int(i);
            }
        }
        map[size_t(bin)] = uint8_t(best);
    }
    for (int y = 0; y < h; ++y) {
        const auto* s = reinterpret_cast<const uint32_t*>(img.constScanLine(y));
        uint8_t* d = indexes.data() + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            d[x] = map[size_t(binOf(s[x]))];
    }
}

} // namespace imaging::codec
