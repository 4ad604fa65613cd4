/*
 * Pins the stored form of a value file: one 32-bit integer in four bytes, low byte first. Raw
 * bytes are read or planted directly beside the calls under test, so a matching mistake in reader
 * and writer can't cancel out. Each test has its own temporary folder.
 */
#include "app/shell/modValueFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QByteArray readAll(const QString& p)
{
    QFile f(p);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Returns void because ASSERT_TRUE needs that; a failed open leaves this helper but not the
// calling test.
void writeAll(const QString& p, const QByteArray& b)
{
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
}
} // namespace

TEST(ValueFile, WritesFourLittleEndianBytesAndReadsThemBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ProjectRecovery.dat"));
    struct {
        int32_t value;
        // The length is given explicitly because the bytes contain zeros, where a plain C string
        // would end.
        QByteArray bytes;
    } cases[] = {
        {1, QByteArray("\x01\x00\x00\x00", 4)},
        {0x12345678, QByteArray("\x78\x56\x34\x12", 4)},
        {-2, QByteArray("\xFE\xFF\xFF\xFF", 4)},
    };
    for (const auto& c : cases) {
        WriteValueFile(path, c.value); // replaces the previous value
        EXPECT_EQ(readAll(path), c.bytes);
        int32_t v = 99;
        EXPECT_TRUE(ReadValueFile(path, v));
        EXPECT_EQ(v, c.value);
    }
    // Only the target is left in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("ProjectRecovery.dat")});
}

TEST(ValueFile, ShortMissingOrLongFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.dat"));
    int32_t v = 7;
    EXPECT_FALSE(ReadValueFile(path, v));
    EXPECT_EQ(v, 0);

    writeAll(path, QByteArray("\x01\x02\x03", 3));
    // Set to non-zero again, so the 0 below proves that the failed read cleared it.
    v = 7;
    EXPECT_FALSE(ReadValueFile(path, v));
    EXPECT_EQ(v, 0);

    // Only the first four bytes count; the two extra ones are ignored.
    writeAll(path, QByteArray("\x05\x00\x00\x00\xFF\xFF", 6));
    EXPECT_TRUE(ReadValueFile(path, v));
    EXPECT_EQ(v, 5);
}

TEST(ValueFile, AFolderThatCannotBeWrittenGetsNoFileAndNoError)
{
    QTemporaryDir dir;
    // The subfolder is never created, so the file can't be opened for writing.
    const QString path = dir.filePath(QStringLiteral("missing/v.dat"));
    WriteValueFile(path, 3);
    EXPECT_FALSE(QFile::exists(path));
}
