#pragma once
// Heap sort of index records, in place, over the records the caller hands in.
// Not stable.
#include "tools/SortTypes.h"

#include <span>

class clsHeapSort {
public:
    void Sort(std::span<TSortIdx> SortIdx, int32_t SortType = eAlphaSort, bool bDescending = false);

private:
    static void SiftDown(std::span<TSortIdx> SortIdx, std::ptrdiff_t p, std::ptrdiff_t m, const abiSortType& cmp,
                         int dir);
};
