#pragma once
// Sorting small index records by a text key: each record carries the index of
// an item in the caller's list and the key to sort by. The order of two keys is
// decided by a comparison object behind abiSortType.
#include "platform/core/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>

struct TSortIdx {
    int16_t OrigIdx = 0;
    QString Key;
};

enum eSortTypes : int32_t {
    eAlphaSort = 1,
    eNumericSort = 2,
    eAnyTypeSort = 3,
};

class abiSortType {
public:
    virtual ~abiSortType() = default;
    // 1 when Value1 orders after Value2, -1 when before, 0 when neither.
    virtual int16_t CompareKeys(const Variant& Value1, const Variant& Value2) const
    {
        (void)Value1;
        (void)Value2;
        return 0;
    }
};

// The texts of the values, case ignored, in the user's locale.
class clsSortTypeAlpha : public abiSortType {
public:
    int16_t CompareKeys(const Variant& Value1, const Variant& Value2) const override;
};

// The plain ordering of the values (texts by character codes).
class clsSortTypeNumeric : public abiSortType {
public:
    int16_t CompareKeys(const Variant& Value1, const Variant& Value2) const override;
};

// Dates by date when both read as dates, else the plain ordering when both read
// as numbers, else as clsSortTypeAlpha.
class clsSortTypeAny : public abiSortType {
public:
    int16_t CompareKeys(const Variant& Value1, const Variant& Value2) const override;
};

// The comparison object a sort type selects (any unknown type selects clsSortTypeAny).
std::unique_ptr<abiSortType> MakeSortType(int32_t SortType);
