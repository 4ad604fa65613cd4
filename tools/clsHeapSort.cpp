/*
 * Sorts index records in place by building a heap with the last-ordered record on top, then moving
 * that top to the end of a shrinking range. Sort gets the comparison for the sort type, and
 * SiftDown restores the heap in both phases. Descending order only flips the sign of each
 * comparison.
 */
#include "tools/clsHeapSort.h"

#include <utility>

namespace {
// Heap places count from 1.
int compareAt(std::span<TSortIdx> a, std::ptrdiff_t p1, std::ptrdiff_t p2, const abiSortType& cmp, int dir)
{
    return cmp.CompareKeys(Variant(a[p1 - 1].Key), Variant(a[p2 - 1].Key)) * dir;
}
} // namespace

void clsHeapSort::Sort(std::span<TSortIdx> SortIdx, int32_t SortType, bool bDescending)
{
    const auto cmp = MakeSortType(SortType);
    const int dir = bDescending ? -1 : 1;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(SortIdx.size());
    // Places above n / 2 have no children: with 7 records the pass runs from 3 down to 1. Empty
    // and single-record spans skip both loops.
    for (std::ptrdiff_t p = n / 2; p >= 1; --p)
        SiftDown(SortIdx, p, n, *cmp, dir);
    for (std::ptrdiff_t k = n; k >= 2; --k) {
        std::swap(SortIdx[0], SortIdx[k - 1]);
        SiftDown(SortIdx, 1, k - 1, *cmp, dir);
    }
}

void clsHeapSort::SiftDown(std::span<TSortIdx> a, std::ptrdiff_t p, std::ptrdiff_t m, const abiSortType& cmp, int dir)
{
    while (2 * p <= m) {
        std::ptrdiff_t c = 2 * p;
        if (2 * p < m && compareAt(a, 2 * p, 2 * p + 1, cmp, dir) <= 0)
            c = 2 * p + 1; // on equal keys the right child is taken
        // An equal child stays below its parent, which ends the descent.
        if (compareAt(a, c, p, cmp, dir) < 1)
            return;
        std::swap(a[p - 1], a[c - 1]);
        p = c;
    }
}
