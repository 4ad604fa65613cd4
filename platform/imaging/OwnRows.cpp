/*
 * Refuses sizes beyond the decode limit and drives a reader's row function from top to bottom,
 * passing the sink its wanted part through one full-width buffer.
 */
#include "platform/imaging/OwnRows.h"

#include <algorithm>
#include <climits>
#include <new>

namespace imaging::codec::own {

bool fits(int64_t w, int64_t h)
{
    KitFileInfo size;
    // Clamped, since a plain cast could wrap a huge side to a small one that passes.
    size.width = int32_t(std::min<int64_t>(w, INT32_MAX));
    size.height = int32_t(std::min<int64_t>(h, INT32_MAX));
    return DecodeFits(size, 1);
}

int32_t handRows(int64_t w, int64_t h, RowSink& sink, const std::function<int32_t(int64_t, uint32_t*, bool)>& row)
{
    if (!sink.Begin(int(w), int(h)))
        return kitOutOfMemory;
    const QRect all(0, 0, int(w), int(h));
    const QRect asked = sink.Wanted();
    const QRect want = asked.isEmpty() ? all : asked.intersected(all);
    std::vector<uint32_t> pixels;
    try {
        pixels.resize(size_t(w));
    } catch (const std::bad_alloc&) {
        return kitOutOfMemory;
    }
    for (int64_t y = 0; y < h; ++y) {
        const bool wanted = y >= want.top() && y <= want.bottom();
        // Called for unwanted rows too, so a reader that must go in file order keeps its place.
        if (const int32_t rc = row(y, pixels.data(), wanted))
            return rc;
        if (!wanted)
            continue;
        // With want.left() 10 and width 5, pixels 10 to 14 land at the start of the sink's row.
        const uint32_t* s = pixels.data() + want.left();
        std::copy(s, s + want.width(), sink.Row(int(y)));
        sink.RowDone(int(y));
    }
    return kitOK;
}

} // namespace imaging::codec::own
