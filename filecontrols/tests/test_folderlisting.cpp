/*
 * Checks what a folder listing shows: which entries pass the exclusion mask, the extension filter
 * and the zero-length switch, and what text and icon number each row gets. The table cases list
 * the ListingFolder fixture through a FolderView and compare whole rows, so membership, order and
 * columns are tested together. The later tests mostly call the pellory helper functions directly,
 * with the locale pinned where size and date texts depend on it.
 */
#include "filecontrols/FolderListing.h"
#include "filecontrols/FolderView.h"
#include "folderfixture.h"

#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace pellorytest;

namespace {

// The middle three fields configure the view; rows holds the expected lines in display order,
// folders first and marked by a leading blank.
struct ListingCase {
    const char* name;
    QString filter;
    int32_t mask;
    bool includeZero;
    QStringList rows; // text | size | type | icon | attributes
};

class FolderListingTable : public ::testing::TestWithParam<ListingCase> {};

TEST_P(FolderListingTable, RowsOfTheFixture)
{
    const ListingCase& c = GetParam();
    PinnedLocale locale;
    ScopedScriptedUi ui;
    ListingFolder dir;
    FolderView fv;
    fv.setView(3);
    fv.setAttrExclusionMask(c.mask);
    fv.setIncludeZeroLenFiles(c.includeZero);
    fv.setFilter(c.filter);
    // The copy keeps dir.path unchanged for the comparison at the end, whatever the call does to
    // its argument.
    QString folder = dir.path;
    fv.InitFileAndFolder(folder);
    fv.show();
    // Column 3, the date, is left out because the fixture's files carry the time of the run.
    QStringList rows;
    for (int i = 0; i < fv.itemCount(); ++i)
        rows << QStringList{fv.itemText(i, 0), fv.itemText(i, 1), fv.itemText(i, 2), QString::number(fv.itemIcon(i)),
                            fv.itemText(i, 4)}
                    .join('|');
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(fv.CurrFolder(), dir.path);
}

// Mask 6 hides .hidden, the FIFO and the dangling link; mask 0 lists them with H or S, and adding
// 16 removes the folders. The zero-length switch drops c.gif only under an extension filter, not
// under *.*. Sizes are cut to whole KB: 1536 / 1024 = 1.5 shows 1KB and 3000 / 1024 = 2.9 shows
// 2KB. The link to Photos is listed as a folder.
INSTANTIATE_TEST_SUITE_P(
    Table, FolderListingTable,
    ::testing::Values(ListingCase{"AllFilesDefaultMask",
                                  "*.*",
                                  6,
                                  true,
                                  {" linkdir| |Folder|1| ", " Photos| |Folder|1| ", "a.jpg|1KB|Image File|3| ",
                                   "b.txt|2KB|File|2| R", "c.gif|0KB|Image File|5| "}},
                      ListingCase{"AllFilesIgnoreZeroSwitch",
                                  "*.*",
                                  6,
                                  false,
                                  {" linkdir| |Folder|1| ", " Photos| |Folder|1| ", "a.jpg|1KB|Image File|3| ",
                                   "b.txt|2KB|File|2| R", "c.gif|0KB|Image File|5| "}},
                      ListingCase{"NothingExcluded",
                                  "*.*",
                                  0,
                                  true,
                                  {" .hidden| |Folder|1| H", " linkdir| |Folder|1| ", " Photos| |Folder|1| ",
                                   "a.jpg|1KB|Image File|3| ", "b.txt|2KB|File|2| R", "c.gif|0KB|Image File|5| ",
                                   "dangling|0KB|File|2| S", "pipe|0KB|File|2| S"}},
                      ListingCase{"ImagesWithoutEmpty",
                                  ".gif.jpg",
                                  6,
                                  false,
                                  {" linkdir| |Folder|1| ", " Photos| |Folder|1| ", "a.jpg|1KB|Image File|3| "}},
                      ListingCase{"ImagesWithEmpty",
                                  ".GIF.JPG",
                                  6,
                                  true,
                                  {" linkdir| |Folder|1| ", " Photos| |Folder|1| ", "a.jpg|1KB|Image File|3| ",
                                   "c.gif|0KB|Image File|5| "}},
                      ListingCase{"NoFolders",
                                  "*.*",
                                  16 + 6,
                                  true,
                                  {"a.jpg|1KB|Image File|3| ", "b.txt|2KB|File|2| R", "c.gif|0KB|Image File|5| "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderListing, ExtensionTable)
{
    struct Row {
        const char* name;
        int icon;
        const char* type;
    } rows[] = {{"a.jpeg", 3, "Image File"},  {"a.JPG", 3, "Image File"},  {"x.jiff", 3, "Image File"},
                {"x.dib", 4, "Image File"},   {"x.rle", 4, "Image File"},  {"x.gif", 5, "Image File"},
                {"x.epic", 6, "Image File"},  {"x.ljp", 7, "Image File"},  {"x.pcx", 8, "Image File"},
                {"x.png", 9, "Image File"},   {"x.ppm", 10, "Image File"}, {"x.tga", 11, "Image File"},
                {"x.tiff", 12, "Image File"}, {"x.wpg", 13, "Image File"}, {"x.jp", 2, "File"},
                {"README", 2, "File"},        {"arch.tar.gz", 2, "File"}};
    // The type text is looked up from the icon number: 3 to 13 give Image File, 2 gives File.
    for (const Row& r : rows) {
        EXPECT_EQ(pellory::IconForFile(r.name), r.icon) << r.name;
        EXPECT_EQ(pellory::TypeForIcon(pellory::IconForFile(r.name)), r.type) << r.name;
    }
    // Short extensions are padded with blanks to four characters, dot included. With its blank,
    // ".JP " is not a piece of ".JPG", so a.jp fails that filter.
    EXPECT_EQ(pellory::ExtensionKey("README"), ".   ");
    EXPECT_EQ(pellory::ExtensionKey("a.jp"), ".JP ");
    EXPECT_FALSE(pellory::ExtensionPasses("a.jp", ".JPG.JPEG"));
    EXPECT_FALSE(pellory::ExtensionPasses("README", ".JPG"));
    EXPECT_TRUE(pellory::ExtensionPasses("README", "*.*"));
}

TEST(FolderListing, FmtIsSupportedTable)
{
    struct Row {
        const char* ext;
        const char* list;
        bool result;
    } rows[] = {{"jpg", ".JPG.JPEG", true}, {".JPG", ".jpg", true}, {"jpe", ".JPEG", true},
                {"tg", ".TGA", false},      {"", ".JPG", false},    {"txt", ".JPG.TGA", false}};
    // Letter case and a leading dot don't matter. The three letters jpe are enough for .JPEG, but
    // the two letters tg are not enough for .TGA.
    for (const Row& r : rows)
        EXPECT_EQ(FolderView::FmtIsSupported(r.ext, r.list), r.result) << r.ext << " in " << r.list;
}

TEST(FolderListing, TextsOfSizeDateAndAttributes)
{
    PinnedLocale locale;
    EXPECT_EQ(pellory::SizeText(1023), "0KB");
    // 5 GB is 5 * 1024 * 1024 = 5,242,880 KB; int64_t keeps the product from overflowing a 32-bit
    // int.
    EXPECT_EQ(pellory::SizeText(int64_t(5) * 1024 * 1024 * 1024), "5,242,880KB");
    EXPECT_EQ(pellory::DateText(QDateTime(QDate(2009, 3, 7), QTime(15, 4, 9))), "3/7/09 3:04 PM");
    // The text starts with a blank even when no letter follows, which is why expected table rows
    // end in "| ".
    EXPECT_EQ(pellory::AttrText(pellory::kAttrReadOnly | pellory::kAttrArchive), " RA");
    EXPECT_EQ(pellory::AttrText(0), " ");
}

TEST(FolderListing, EmptyFolderListsNothingAndIsNoError)
{
    ScopedScriptedUi ui;
    QTemporaryDir tmp;
    FolderView fv;
    QString folder = tmp.path();
    fv.InitFileAndFolder(folder);
    fv.show();
    EXPECT_EQ(fv.itemCount(), 0);
    // No message box was recorded, so an empty folder isn't treated as a failure to read it.
    EXPECT_TRUE(ui.ui.shown.empty());
    EXPECT_EQ(fv.CurrFolder(), tmp.path() + '/');
}

} // namespace
