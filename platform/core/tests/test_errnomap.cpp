/*
 * Checks how errno values become Windows error codes, first from the number alone and then with a
 * path, which decides between two codes for ENOENT and for EEXIST.
 */
#include "platform/core/ErrnoMap.h"

#include <QDir>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>

TEST(ErrnoMap, CodesCallersBranchOn)
{
    // Several errno values share one code, such as EACCES and EPERM with 5, so the mapping cannot
    // be reversed.
    const struct {
        int err;
        int32_t code;
    } cases[] = {
        {0, 0},          {ENOENT, 2},  {ENOTDIR, 3},  {EACCES, 5},         {EPERM, 5},
        {EROFS, 19},     {ENXIO, 15},  {ENODEV, 15},  {ENOMEDIUM, 21},     {ESTALE, 21},
        {EHOSTDOWN, 21}, {EBUSY, 32},  {ETXTBSY, 32}, {ENOTEMPTY, 145},    {ENOSPC, 112},
        {EDQUOT, 112},   {EFBIG, 223}, {ENOTSUP, 50}, {ENAMETOOLONG, 206}, {EILSEQ, 123},
        {EXDEV, 17},     {EIO, 1117},  {ELOOP, 1921}, {EMFILE, 4},         {ECANCELED, 1223},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::WinErrorFromErrno(c.err), c.code) << c.err;
        EXPECT_FALSE(platform::WinErrorMessage(c.code).isEmpty()) << c.code;
    }
    // An unknown code gives an empty text, which is what makes the non-empty check in the loop
    // meaningful.
    EXPECT_TRUE(platform::WinErrorMessage(99999).isEmpty());
}

TEST(ErrnoMap, MissingFileOrMissingFolder)
{
    QTemporaryDir dir;
    const QString base = dir.path();
    EXPECT_EQ(platform::WinErrorFromErrno(ENOENT, base + "/missing.txt"), 2);
    // The parent folder is missing too, so the answer is 3 instead of 2.
    EXPECT_EQ(platform::WinErrorFromErrno(ENOENT, base + "/nofolder/missing.txt"), 3);
    EXPECT_EQ(platform::WinErrorFromErrno(ENOENT, base + "/a/b/c/"), 3);
    EXPECT_EQ(platform::WinErrorFromErrno(EEXIST, base), 183);
    EXPECT_EQ(platform::WinErrorFromErrno(EEXIST, base + "/file"), 80);
    EXPECT_EQ(platform::WinErrorFromErrno(EEXIST), 80);
}
