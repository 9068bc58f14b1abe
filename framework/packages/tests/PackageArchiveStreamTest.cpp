/*
 * Checks that compressed archive streams give back what was written, with zlib and bzip2 behind
 * one interface. The fixture writes a three-byte prefix and then a stream, and opens it again
 * positioned after that prefix; the tests read and seek in decoded positions, and damage the file
 * to see which errors come. The algorithm is the test parameter, so each test body runs once for
 * each library.
 */
#include "packages/PackageArchiveCompressedBzInputFile.h"
#include "packages/PackageArchiveCompressedBzOutputFile.h"
#include "packages/PackageArchiveCompressedGzInputFile.h"
#include "packages/PackageArchiveCompressedGzOutputFile.h"

#include "PackageArchiveTestSupport.h"

#include "base/FileSystem.h"
#include "base/HException.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

enum Algorithm { Zlib, Bzip2 };

std::unique_ptr<PackageArchiveIOFileInterface> outputStream(Algorithm algorithm, FILE *file, int level)
{
    if (algorithm == Zlib)
        return std::make_unique<PackageArchiveCompressedGzOutputFile>(file, level);
    return std::make_unique<PackageArchiveCompressedBzOutputFile>(file, level);
}

std::unique_ptr<PackageArchiveIOFileInterface> inputStream(Algorithm algorithm, FILE *file)
{
    if (algorithm == Zlib)
        return std::make_unique<PackageArchiveCompressedGzInputFile>(file);
    return std::make_unique<PackageArchiveCompressedBzInputFile>(file);
}

class PackageArchiveStreamTest : public ::testing::TestWithParam<Algorithm>
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Writes the bytes after a 3-byte prefix, as archives have their header before the body.
    QString writeStream(const QByteArray &bytes, int level = 6)
    {
        const QString path = dir.filePath(QStringLiteral("stream"));
        FILE *file = openStdioFile(path, "wb");
        EXPECT_NE(file, nullptr);
        // The stream is made on a file that already stands at byte 3, so the compressed data
        // begins there.
        std::fwrite("HDR", 1, 3, file);
        auto stream = outputStream(GetParam(), file, level);
        // A zero-length write must report 0 and leave the stream usable for the writes that
        // follow.
        EXPECT_EQ(stream->write(bytes.constData(), 0), 0);
        // The sample's 60000 bytes go out as eight pieces of 7000 and a last one of 4000.
        for (qsizetype at = 0; at < bytes.size(); at += 7000)
            EXPECT_EQ(stream->write(bytes.constData() + at, std::min<qsizetype>(7000, bytes.size() - at)), std::min<qsizetype>(7000, bytes.size() - at));
        // Closing comes before the path is returned, because callers reopen the file and need the
        // whole stream in it.
        stream->close();
        return path;
    }

    // Skips the prefix first, so position 0 of the returned stream is the first decoded byte.
    std::unique_ptr<PackageArchiveIOFileInterface> openStream(const QString &path)
    {
        FILE *file = openStdioFile(path, "rb");
        std::fseek(file, 3, SEEK_SET);
        return inputStream(GetParam(), file);
    }

    QTemporaryDir dir;
};

// The bytes are the same on each run; the largest product, 59999 * 7919 = 475132081, still fits an
// int.
QByteArray sample()
{
    QByteArray bytes;
    for (int i = 0; i < 60000; ++i)
        bytes += char((i * 7919) >> 5);
    return bytes;
}

TEST_P(PackageArchiveStreamTest, ReadsAndSeeksBothWays)
{
    const QByteArray bytes = sample();
    auto stream = openStream(writeStream(bytes));
    char buffer[100];
    EXPECT_EQ(stream->read(buffer, 0), 0);
    stream->seek(50000);
    ASSERT_EQ(stream->read(buffer, 100), 100);
    EXPECT_EQ(QByteArray(buffer, 100), bytes.mid(50000, 100));
    stream->seek(50100); // where it stands: nothing to do
    ASSERT_EQ(stream->read(buffer, 10), 10);
    EXPECT_EQ(QByteArray(buffer, 10), bytes.mid(50100, 10));
    // The reads from 50000 took 100 and 10 bytes, so the stream now stands at 50110.
    stream->seek(50109); // one back: decoding starts again
    ASSERT_EQ(stream->read(buffer, 10), 10);
    EXPECT_EQ(QByteArray(buffer, 10), bytes.mid(50109, 10));
    stream->seek(0);
    // One call has to deliver all 60000 bytes, which leaves the stream exactly at its end for the
    // check below.
    QByteArray whole(bytes.size(), '\0');
    EXPECT_EQ(stream->read(whole.data(), whole.size()), whole.size());
    EXPECT_TRUE(whole == bytes);
    // Past the end of the data.
    EXPECT_THROW(stream->read(buffer, 1), HException);
}

TEST_P(PackageArchiveStreamTest, CutAndCorruptedStreamsThrow)
{
    const QByteArray bytes = sample();
    const QByteArray file = readWholeFile(writeStream(bytes));
    const QString path = dir.filePath(QStringLiteral("damaged"));
    writeWholeFile(path, file.left(file.size() / 2));
    QByteArray whole(bytes.size(), '\0');
    try {
        openStream(path)->read(whole.data(), whole.size());
        ADD_FAILURE() << "read a cut stream";
    } catch (const HException &error) {
        // Running out of input has its own message with zlib; with bzip2 it shares the message of
        // damaged data.
        EXPECT_EQ(error.text(), GetParam() == Zlib ? QStringLiteral("error reading stream") : QStringLiteral("error reading from compressed stream"));
    }
    QByteArray corrupted = file;
    // Byte 40 of the file is byte 37 of the stream, so the stream's header survives; XOR with a
    // nonzero value is sure to change each byte it touches.
    for (qsizetype at = 40; at < corrupted.size(); at += 97)
        corrupted[at] = char(corrupted[at] ^ 0x5a);
    writeWholeFile(path, corrupted);
    try {
        openStream(path)->read(whole.data(), whole.size());
        ADD_FAILURE() << "read a corrupted stream";
    } catch (const HException &error) {
        EXPECT_EQ(error.text(), QStringLiteral("error reading from compressed stream"));
    }
}

TEST_P(PackageArchiveStreamTest, LevelZero)
{
    const QByteArray bytes = QByteArray("repeat ").repeated(1000);
    if (GetParam() == Bzip2) {
        FILE *file = openStdioFile(dir.filePath(QStringLiteral("zero")), "wb");
        try {
            // The constructor has to throw: bzip2 block sizes run from 1 to 9, so there is no
            // level 0.
            outputStream(Bzip2, file, 0);
            ADD_FAILURE() << "bzip2 accepted level 0";
        } catch (const HException &error) {
            EXPECT_EQ(error.text(), QStringLiteral("cannot initialise deflate"));
        }
        return;
    }
    // Stored, not compressed, but still a zlib stream.
    const QByteArray file = readWholeFile(writeStream(bytes, 0));
    // Stored blocks add framing to the 7000 bytes and the prefix adds 3, so the file must be
    // larger than its input.
    EXPECT_GT(file.size(), bytes.size());
    EXPECT_TRUE(inflateAll(file.mid(3)) == bytes);
}

// The name generator ends the test names in Zlib or Bzip2 instead of an index.
INSTANTIATE_TEST_SUITE_P(Algorithms, PackageArchiveStreamTest, ::testing::Values(Zlib, Bzip2),
                         [](const ::testing::TestParamInfo<Algorithm> &info) { return info.param == Zlib ? "Zlib" : "Bzip2"; });

} // namespace
