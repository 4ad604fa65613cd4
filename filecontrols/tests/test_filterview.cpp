/*
 * Checks how a filter string of description and extension-list pairs turns into combo box entries,
 * a selected list, a wildcard form and a save type. The table cases set the flags before the
 * filter, because flags act at the next filter assignment. The other tests cover an index stored
 * ahead of the list, lookup by list, picks by the user and resizing. No state is shared between
 * tests, and a signal spy on Change tells picks by the user from assignments in code.
 */
#include "filecontrols/FilterView.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The main program's image filter: twelve pairs, the last one every file.
const QString kImageFilter =
    QStringLiteral("Jpeg (*.jpg;*.jpeg;*.jif;*.jiff)|.JPG.JPEG.JIF.JIFF|Bitmap (*.bmp;*.dib;*.rle)|.BMP.DIB.RLE|"
                   "Gif (*.gif)|.GIF|Png (*.png)|.PNG|Tiff (*.tif;*.tiff)|.TIF.TIFF|Targa (*.tga)|.TGA|"
                   "Portable Pixmap (*.ppm)|.PPM|PC Paintbrush (*.pcx)|.PCX|Pic (*.pic;*.epic)|.PIC.EPIC|"
                   "Lossless Jpeg (*.ljp)|.LJP|WordPerfect (*.wpg)|.WPG|All Files (*.*)|*.*");
// The lists of the first eleven pairs joined in order; the closing *.* is left out of
// AllSupportedFmts when other lists exist.
const QString kAllImages =
    QStringLiteral(".JPG.JPEG.JIF.JIFF.BMP.DIB.RLE.GIF.PNG.TIF.TIFF.TGA.PPM.PCX.PIC.EPIC.LJP.WPG");

// The filter and flags go in and the rest is expected: first is the text of combo row 0,
// selectedList the raw list that Filter() returns.
struct ParseCase {
    const char* name;
    QString filter;
    int32_t flags;
    int entries;
    QString first;
    QString selectedList;
    QString vbFilter;
    QString saveType;
    QString allSupported;
};

class FilterParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(FilterParse, ListsEntriesAndSelection)
{
    const ParseCase& c = GetParam();
    FilterView fv;
    fv.setFileFilterFlag(c.flags);
    // Attached before the assignment, so that a Change raised while parsing would be counted.
    QSignalSpy change(&fv, &FilterView::Change);
    fv.setFilter(c.filter);
    EXPECT_EQ(fv.combo()->count(), c.entries);
    EXPECT_EQ(fv.combo()->itemText(0), c.first);
    EXPECT_EQ(fv.Filter(), c.selectedList);
    EXPECT_EQ(fv.VBFilter(), c.vbFilter);
    EXPECT_EQ(fv.SelSaveType(), c.saveType);
    EXPECT_EQ(fv.AllSupportedFmts(), c.allSupported);
    EXPECT_EQ(change.count(), 0);
}

// Pieces that don't pair up drop the whole string: Jpeg|.JPG|Extra has three, so even its complete
// first pair gives way to the single All Files entry. UseAutoFilter puts a combined row in front,
// 12 + 1 = 13.
INSTANTIATE_TEST_SUITE_P(
    Table, FilterParse,
    ::testing::Values(
        ParseCase{"Empty", QString(), 0, 1, "All Files (*.*)", "*.*", "*.*;*.*", "", "*.*"},
        ParseCase{"OddPieces", "Jpeg|.JPG|Extra", 0, 1, "All Files (*.*)", "*.*", "*.*;*.*", "", "*.*"},
        ParseCase{"OnePiece", "Jpeg", 0, 1, "All Files (*.*)", "*.*", "*.*;*.*", "", "*.*"},
        ParseCase{"Trimmed", "  Jpeg files  | .JPG.JPEG ", 0, 1, "Jpeg files", ".JPG.JPEG", "*.JPG;*.JPEG", "jpg",
                  ".JPG.JPEG"},
        ParseCase{"TwelvePairs", kImageFilter, 0, 12, "Jpeg (*.jpg;*.jpeg;*.jif;*.jiff)", ".JPG.JPEG.JIF.JIFF",
                  "*.JPG;*.JPEG;*.JIF;*.JIFF", "jpg", kAllImages},
        ParseCase{"TwelvePairsAuto", kImageFilter, UseAutoFilter, 13, "All Supported Files", kAllImages,
                  "*.JPG;*.JPEG;*.JIF;*.JIFF;*.BMP;*.DIB;*.RLE;*.GIF;*.PNG;*.TIF;*.TIFF;*.TGA;*.PPM;*.PCX;*.PIC;"
                  "*.EPIC;*.LJP;*.WPG",
                  "jpg", kAllImages}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilterView, FilterIndexBeyondTheListIsKeptUntilAPick)
{
    FilterView fv;
    // Five is past the three entries assigned next, so the combo shows row 0 while FilterIndex
    // still reports 5.
    fv.setFilterIndex(5);
    fv.setFilter("A|.A|B|.B|C|.C");
    EXPECT_EQ(fv.combo()->currentIndex(), 0);
    EXPECT_EQ(fv.FilterIndex(), 5);
    fv.setFilterIndex(-1);
    EXPECT_EQ(fv.FilterIndex(), 5);
    fv.setFilterIndex(2);
    EXPECT_EQ(fv.Filter(), ".C");
    EXPECT_EQ(fv.SelSaveType(), "c");
}

TEST(FilterView, FlagsTakeEffectAtTheNextFilter)
{
    FilterView fv;
    fv.setFilter("A|.A|B|.B");
    fv.setFileFilterFlag(UseAutoFilter);
    EXPECT_EQ(fv.combo()->count(), 2);
    fv.setFilter("A|.A|B|.B");
    EXPECT_EQ(fv.combo()->count(), 3);
    EXPECT_EQ(fv.extensionTable().value(0), ".A.B");
}

TEST(FilterView, IndexOfFilterIgnoresCase)
{
    FilterView fv;
    fv.setFilter(kImageFilter);
    EXPECT_EQ(fv.IndexOfFilter(".gif"), 2);
    EXPECT_EQ(fv.IndexOfFilter(".jpg.jpeg.jif.jiff"), 0);
    // An unknown list gives 0, the same index as a match on the first entry.
    EXPECT_EQ(fv.IndexOfFilter(".XYZ"), 0);
}

TEST(FilterView, UserPickRaisesChangeOnce)
{
    FilterView fv;
    fv.setFilter(kImageFilter);
    fv.resize(200, 25);
    fv.show();
    QSignalSpy change(&fv, &FilterView::Change);
    fv.combo()->setFocus();
    // Down moves from row 0 to row 1, the Bitmap pair, whose first extension .BMP gives the save
    // type bmp.
    QTest::keyClick(fv.combo(), Qt::Key_Down);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(fv.FilterIndex(), 1);
    EXPECT_EQ(fv.SelSaveType(), "bmp");
    fv.setFilterIndex(3);
    EXPECT_EQ(change.count(), 1);
}

TEST(FilterView, ZeroWidthLeavesTheComboAlone)
{
    FilterView fv;
    fv.resize(200, 25);
    const int w = fv.combo()->width();
    fv.resize(0, 25);
    EXPECT_EQ(fv.combo()->width(), w);
}

} // namespace
