#pragma once
// Shell sort of index records (gaps 1, 4, 13, 40, ...), in place, over the
// records the caller hands in (any part of a larger array). Not stable.
#include "tools/SortTypes.h"

#include <span>

class clsShellSort {
public:
    void Sort(std::span<TSortIdx> SortIdx, int32_t SortType = eAlphaSort, bool bDescending = false);
    void SortEx(std::span<TSortIdx> SortIdx, const abiSortType& cSortType, bool bDescending = false);
};
