#include "tools/SortTypes.h"

#include "platform/core/TextCompare.h"

int16_t clsSortTypeAlpha::CompareKeys(const Variant& Value1, const Variant& Value2) const
{
    return static_cast<int16_t>(platform::CompareTextNoCase(Value1.ToString(), Value2.ToString()));
}

int16_t clsSortTypeNumeric::CompareKeys(const Variant& Value1, const Variant& Value2) const
{
    return static_cast<int16_t>(platform::Compare(Value1, Value2).value_or(0));
}

namespace {
// The date serial of a value that reads as a date.
std::optional<double> dateOf(const Variant& v)
{
    if (v.VarType() == vbDate)
        return v.ToDateSerial();
    if (v.VarType() != vbString)
        return std::nullopt;
    const auto dt = platform::ParseDate(v.ToString());
    return dt ? std::optional<double>(platform::DateToSerial(*dt)) : std::nullopt;
}
} // namespace

int16_t clsSortTypeAny::CompareKeys(const Variant& Value1, const Variant& Value2) const
{
    // Dates compare by date in both directions, so a descending sort of dates is
    // the exact reverse of an ascending one.
    if (const auto d1 = dateOf(Value1)) {
        if (const auto d2 = dateOf(Value2))
            return *d1 > *d2 ? 1 : *d1 < *d2 ? -1 : 0;
    }
    if (Value1.IsNumeric() && Value2.IsNumeric())
        return clsSortTypeNumeric().CompareKeys(Value1, Value2);
    return clsSortTypeAlpha().CompareKeys(Value1, Value2);
}

std::unique_ptr<abiSortType> MakeSortType(int32_t SortType)
{
    switch (SortType) {
    case eAlphaSort: return std::make_unique<clsSortTypeAlpha>();
    case eNumericSort: return std::make_unique<clsSortTypeNumeric>();
    default: return std::make_unique<clsSortTypeAny>();
    }
}
