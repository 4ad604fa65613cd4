/*
 * Checks the link builders against one shared table, and the substring search InStrNth against a
 * small table of its own. Both link functions run on the same rows and must give the same text. A
 * failing row prints its inputs, so it can be found from the log.
 */
#include "app/shell/modSlideShow.h"

#include <gtest/gtest.h>

namespace {
struct LinkCase {
    const char* target;
    const char* base;
    const char* url;
};

// A base counts only up to its last slash: from /Album/WebRoot/LowRes/page1.html the folder is
// LowRes/, and one ../ reaches WebRoot. A target equal to that folder gives an empty link.
const LinkCase kLinks[] = {
    {"/Album/WebRoot/index.html", "/Album/WebRoot/other.html", "index.html"},
    {"/Album/WebRoot/Flex/show.html", "/Album/WebRoot/index.html", "Flex/show.html"},
    {"/Album/WebRoot/index.html", "/Album/WebRoot/Index/page1.html", "../index.html"},
    {"/Album/WebRoot/Images/Small/pic.jpg", "/Album/WebRoot/LowRes/page1.html", "../Images/Small/pic.jpg"},
    {"/Album/WebRoot/Images/Small/", "/Album/WebRoot/LowRes/", "../Images/Small/"},
    {"/Album/WebRoot/LowRes/Resources/", "/Album/WebRoot/LowRes/", "Resources/"},
    {"/Album/WebRoot/LowRes/", "/Album/WebRoot/LowRes/x.html", ""},
    // Folders that differ only in case are different folders here.
    {"/Album/WebRoot/index/a.html", "/Album/WebRoot/Index/b.html", "../index/a.html"},
    // Nothing shared but the root: the link climbs to it.
    {"/Pictures/pic.jpg", "/Album/WebRoot/index.html", "../../Pictures/pic.jpg"},
    {"/Album/WebRoot/a b/é.jpg", "/Album/WebRoot/index.html", "a b/é.jpg"},
};
} // namespace

TEST(RelativeLinks, UrlAndPathFromTheBaseFolder)
{
    for (const LinkCase& c : kLinks) {
        const QString target = QString::fromUtf8(c.target), base = QString::fromUtf8(c.base);
        // Spaces and é must come back unescaped, even in the URL form.
        EXPECT_EQ(GetRelativeUrl(target, base), QString::fromUtf8(c.url)) << c.target << " from " << c.base;
        EXPECT_EQ(GetRelativePath(target, base), QString::fromUtf8(c.url)) << c.target << " from " << c.base;
    }
}

TEST(RelativeLinks, InStrNthFindsTheNthOccurrenceAndMovesTheStart)
{
    // Positions count from 1, so the slashes sit at 1, 3, 5 and 7 and a miss gives 0. An n of 0
    // acts like 1, and compare 1 ignores case.
    const QString s = QStringLiteral("/a/b/c/");
    struct {
        int32_t start, n, compare, expect;
        const char* find;
    } cases[] = {
        {1, 1, 0, 1, "/"}, {1, 2, 0, 3, "/"}, {1, 4, 0, 7, "/"}, {1, 5, 0, 0, "/"},
        {2, 1, 0, 3, "/"}, {1, 0, 0, 1, "/"}, {1, 1, 0, 0, "B"}, {1, 1, 1, 4, "B"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case, because the call overwrites it with the result, including 0
        // on a miss.
        int32_t start = c.start;
        EXPECT_EQ(InStrNth(start, s, QString::fromLatin1(c.find), c.n, c.compare), c.expect)
            << c.find << " n=" << c.n << " from " << c.start;
        EXPECT_EQ(start, c.expect);
    }
}
