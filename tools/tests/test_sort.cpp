/*
 * Runs the shell sort and the heap sort through one parameterized suite, so both must give the
 * same results. Keys become records with their original position, are sorted in place and are read
 * back as a list. The expected date orders read 3/1/2005 month first, so the fixture sets the
 * process-wide default locale to US English around each test. The last two tests leave the suite
 * to call comparison objects directly and to hand SortEx orders of their own.
 */
#include "tools/clsHeapSort.h"
#include "tools/clsShellSort.h"

#include "expect_error.h"

#include <QLocale>
#include <QStringList>
#include <functional>
#include <vector>

namespace {
using SortFn = std::function<void(std::span<TSortIdx>, int32_t, bool)>;

// The name becomes the suffix of the generated test names, so it must be unique and made of
// characters that GoogleTest accepts there.
struct Sorter {
    const char* name;
    SortFn sort;
};

// Each call builds a new sorter, so nothing carries over from one sort to the next.
const Sorter kSorters[] = {
    {"shell", [](std::span<TSortIdx> a, int32_t t, bool d) { clsShellSort().Sort(a, t, d); }},
    {"heap", [](std::span<TSortIdx> a, int32_t t, bool d) { clsHeapSort().Sort(a, t, d); }},
};

// OrigIdx counts from 1 and is 16 bits wide, so a list may hold at most 32767 keys.
std::vector<TSortIdx> records(const QStringList& keys)
{
    std::vector<TSortIdx> out;
    for (int i = 0; i < keys.size(); ++i)
        out.push_back({static_cast<int16_t>(i + 1), keys[i]});
    return out;
}

QStringList keysOf(std::span<const TSortIdx> a)
{
    QStringList out;
    for (const auto& r : a)
        out << r.Key;
    return out;
}

// TearDown also runs after a failed assertion, so the US locale doesn't leak into other tests.
class Sorting : public ::testing::TestWithParam<Sorter> {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};
} // namespace

TEST_P(Sorting, OrdersByEachSortType)
{
    // Keys are text, so even eNumericSort puts "100" before "9"; it goes by character code, with
    // "B" before "a", where eAlphaSort ignores case. Type 0 gets dates that text order would get
    // wrong: "11/5/2005" would come before "12/31/1999".
    const struct {
        int32_t type;
        bool descending;
        QStringList in, out;
    } cases[] = {
        {eAlphaSort, false, {"pear", "Apple", "banana", "apple2"}, {"Apple", "apple2", "banana", "pear"}},
        {eAlphaSort, true, {"pear", "Apple", "banana", "apple2"}, {"pear", "banana", "apple2", "Apple"}},
        {eNumericSort, false, {"10", "9", "100"}, {"10", "100", "9"}},
        {eNumericSort, false, {"38412.5", "38399", "38412"}, {"38399", "38412", "38412.5"}},
        {eNumericSort, false, {"b", "B", "a", "A"}, {"A", "B", "a", "b"}},
        {eNumericSort, true, {"b", "B", "a", "A"}, {"b", "a", "B", "A"}},
        // Dates by date, in both directions.
        {eAnyTypeSort, false, {"2005-03-01", "1999-12-31", "2005-02-28"}, {"1999-12-31", "2005-02-28", "2005-03-01"}},
        {eAnyTypeSort, true, {"12/31/1999", "3/1/2005", "11/5/2005"}, {"11/5/2005", "3/1/2005", "12/31/1999"}},
        {eAnyTypeSort, false, {"10", "9", "100"}, {"10", "100", "9"}},
        {eAnyTypeSort, false, {"Pear", "apple", "12", "banana"}, {"12", "apple", "banana", "Pear"}},
        {0, false, {"11/5/2005", "3/1/2005", "12/31/1999"}, {"12/31/1999", "3/1/2005", "11/5/2005"}},
        {7, true, {"2005-03-01", "1999-12-31", "2005-02-28"}, {"2005-03-01", "2005-02-28", "1999-12-31"}},
    };
    for (const auto& c : cases) {
        auto a = records(c.in);
        GetParam().sort(a, c.type, c.descending);
        EXPECT_EQ(keysOf(a), c.out) << GetParam().name << " type " << c.type << (c.descending ? " desc" : "");
        // Each OrigIdx still goes with its key.
        for (const auto& r : a)
            EXPECT_EQ(r.Key, c.in[r.OrigIdx - 1]);
    }
}

TEST_P(Sorting, HonoursTheGivenRangeAndSmallArrays)
{
    const QStringList keys = {"z", "y", "x", "w", "v", "e", "d", "c", "b", "a", "u", "t"};
    auto a = records(keys);
    // Only positions 5 to 9, "e" to "a", may move. The neighbours are out of order too, so a sort
    // that strays outside the span changes the result.
    GetParam().sort(std::span(a).subspan(5, 5), eAlphaSort, false);
    EXPECT_EQ(keysOf(a), QStringList({"z", "y", "x", "w", "v", "a", "b", "c", "d", "e", "u", "t"}));

    auto one = records({"only"});
    GetParam().sort(one, eAlphaSort, false);
    EXPECT_EQ(keysOf(one), QStringList({"only"}));
    std::vector<TSortIdx> none;
    GetParam().sort(none, eAlphaSort, false);
    EXPECT_TRUE(none.empty());
}

TEST_P(Sorting, LargeInputMatchesAReferenceOrder)
{
    QStringList keys;
    // 7919 shares no factor with 1000, so the 500 remainders are all different and ties can't blur
    // the comparison. Padding to four digits makes text order equal to number order: 0000, 0919,
    // 0838 and so on.
    for (int i = 0; i < 500; ++i)
        keys << QString::number((i * 7919) % 1000).rightJustified(4, '0');
    auto a = records(keys);
    GetParam().sort(a, eNumericSort, true);
    QStringList expected = keys;
    std::sort(expected.begin(), expected.end(), std::greater<QString>());
    EXPECT_EQ(keysOf(a), expected);
}

INSTANTIATE_TEST_SUITE_P(Sorts, Sorting, ::testing::ValuesIn(kSorters),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SortTypes, ComparisonObjects)
{
    // This test is outside the fixture, so it sets and resets the locale itself.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const clsSortTypeAlpha alpha;
    const clsSortTypeNumeric numeric;
    const clsSortTypeAny any;
    EXPECT_EQ(alpha.CompareKeys(Variant("abc"), Variant("ABC")), 0);
    EXPECT_EQ(numeric.CompareKeys(Variant("abc"), Variant("ABC")), 1);
    // Real numbers compare by value here, so 10 is above 9, unlike the text keys "10" and "9".
    EXPECT_EQ(numeric.CompareKeys(Variant(10), Variant(9)), 1);
    EXPECT_EQ(any.CompareKeys(Variant("2005-03-01"), Variant("2005-03-02")), -1);
    EXPECT_EQ(any.CompareKeys(Variant("2005-03-02"), Variant("2005-03-01")), 1);
    // Two spellings of the same day are equal, so it is the dates that are compared and not their
    // text.
    EXPECT_EQ(any.CompareKeys(Variant("3/1/2005"), Variant("2005-03-01")), 0);
    // The base object calls even 1 and 2 equal; a derived type has to override CompareKeys to
    // impose an order.
    EXPECT_EQ(abiSortType().CompareKeys(Variant(1), Variant(2)), 0);
    QLocale::setDefault(QLocale::system());
}

TEST(SortTypes, ACallersComparisonErrorEndsTheSort)
{
    struct Failing : abiSortType {
        // RaiseError leaves by exception, so there is no value to return.
        int16_t CompareKeys(const Variant&, const Variant&) const override { RaiseError(13); }
    };
    // Two records are the fewest that force a comparison, and with it the error.
    auto a = records({"b", "a"});
    EXPECT_NUMBERED_ERROR(clsShellSort().SortEx(a, Failing()), 13);

    // A caller's own order: by length.
    struct ByLength : abiSortType {
        int16_t CompareKeys(const Variant& x, const Variant& y) const override
        {
            // The difference is wider than int16_t, so it is reduced to its sign instead of being
            // narrowed: 3 - 1 = 2 gives 1.
            const auto d = x.ToString().size() - y.ToString().size();
            return d > 0 ? 1 : d < 0 ? -1 : 0;
        }
    };
    auto b = records({"ccc", "a", "bb"});
    clsShellSort().SortEx(b, ByLength());
    EXPECT_EQ(keysOf(b), QStringList({"a", "bb", "ccc"}));
}
