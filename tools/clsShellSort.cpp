/*
 * Sorts index records in place by insertion over shrinking gaps, taking the order from a
 * comparison object that is made from a sort type code or passed in by the caller.
 */
#include "tools/clsShellSort.h"

#include <utility>

void clsShellSort::Sort(std::span<TSortIdx> SortIdx, int32_t SortType, bool bDescending)
{
    const auto cmp = MakeSortType(SortType);
    SortEx(SortIdx, *cmp, bDescending);
}

void clsShellSort::SortEx(std::span<TSortIdx> SortIdx, const abiSortType& cSortType, bool bDescending)
{
    const int dir = bDescending ? -1 : 1;
    const std::ptrdiff_t n = static_cast<std::ptrdiff_t>(SortIdx.size());
    if (n < 2)
        return;
    std::ptrdiff_t h = 0;
    do
        h = 3 * h + 1;
    while (h <= n);
    // For n = 10 the loop above stops at h = 13, so the passes run with gaps 4 and 1.
    do {
        h /= 3;
        for (std::ptrdiff_t i = h; i < n; ++i) {
            TSortIdx held = std::move(SortIdx[i]);
            const Variant heldKey(held.Key);
            std::ptrdiff_t j = i;
            while (cSortType.CompareKeys(Variant(SortIdx[j - h].Key), heldKey) * dir > 0) {
                SortIdx[j] = std::move(SortIdx[j - h]);
                j -= h;
                if (j - h < 0)
                    break;
            }
            SortIdx[j] = std::move(held);
        }
    } while (h > 1);
}
