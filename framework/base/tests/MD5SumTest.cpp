/*
 * Checks MD5 digests against Python's hashlib, the md5sum program and fixed known digests. The
 * sample inputs go to a child process as lines of hex, and its digests come back in the same
 * order, so one index pairs an input with its expected digest. The longest sample also feeds the
 * tests for piecewise input and for files.
 */
#include "base/MD5Sum.h"

#include "base/Path.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Digests from Python's hashlib, one per input, run as a child process.
QStringList referenceDigests(const QList<QByteArray> &inputs)
{
    QProcess python;
    python.start("python3", {"-c", "import sys, hashlib\n"
                                   "for line in sys.stdin:\n"
                                   "    print(hashlib.md5(bytes.fromhex(line.strip())).hexdigest())\n"});
    if (!python.waitForStarted(10000))
        return {};
    // One line per input keeps the pairing by position. The empty input becomes an empty line,
    // which still yields a digest, so the counts stay equal.
    for (const QByteArray &input : inputs)
        python.write(input.toHex() + "\n");
    // The script loops until its standard input ends; without this close it would never finish.
    python.closeWriteChannel();
    python.waitForFinished(10000);
    return QString::fromLatin1(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QList<QByteArray> sampleInputs()
{
    QList<QByteArray> inputs = {"", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz"};
    // Lengths around the padding and block boundaries.
    for (int length : {55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 65537}) {
        // Padding adds one marker byte and an 8-byte length, so 55 bytes just fill a 64-byte block
        // (55 + 1 + 8) and 56 spill into a second. 119 and 120 are the same edge one block later.
        QByteArray bytes(length, '\0');
        for (int i = 0; i < length; ++i)
            bytes[i] = char((i * 131 + length) & 0xFF);
        inputs.append(bytes);
    }
    return inputs;
}

} // namespace

TEST(MD5SumTest, DigestsMatchAnIndependentImplementation)
{
    const QList<QByteArray> inputs = sampleInputs();
    const QStringList expected = referenceDigests(inputs);
    // Stops the test before the loop indexes a list that is too short.
    ASSERT_EQ(expected.size(), inputs.size()) << "python3 hashlib unavailable";
    for (int i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE("input length " + std::to_string(inputs[i].size()));
        MD5Sum sum(inputs[i].constData(), size_t(inputs[i].size()));
        EXPECT_EQ(QString::fromLatin1(sum.hexDigest()), expected[i]);
    }
}

TEST(MD5SumTest, KnownTextDigests)
{
    EXPECT_EQ(md5HexOfText(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5HexOfText("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // One byte per character: e-acute is the single byte E9.
    const char latin1[] = {char(0xE9)};
    // UTF-8 would turn this character into two bytes, C3 A9, and so give another digest.
    MD5Sum sum(latin1, 1);
    EXPECT_EQ(md5HexOfText(QString(QChar(0xE9))), QString::fromLatin1(sum.hexDigest()));
}

TEST(MD5SumTest, PiecewiseFeedingEqualsOneFeed)
{
    const QByteArray bytes = sampleInputs().last();
    MD5Sum whole(bytes.constData(), size_t(bytes.size()));
    const QString expected = QString::fromLatin1(whole.hexDigest());
    // The splits 0 and the full size make one of the two pieces empty, which must not disturb the
    // digest.
    for (int split : {0, 1, 55, 63, 64, 65, 128, 1000, int(bytes.size())}) {
        SCOPED_TRACE(split);
        MD5Sum pieces;
        pieces.update(bytes.constData(), size_t(split));
        pieces.update(bytes.constData() + split, size_t(bytes.size() - split));
        EXPECT_EQ(QString::fromLatin1(pieces.hexDigest()), expected);
    }
    MD5Sum bytewise;
    for (char c : bytes)
        bytewise.update(&c, 1);
    EXPECT_EQ(QString::fromLatin1(bytewise.hexDigest()), expected);
}

TEST(MD5SumTest, DigestIsFixedByTheFirstCall)
{
    MD5Sum sum("abc", 3);
    const QString first = QString::fromLatin1(sum.hexDigest());
    // Asking for the digest ends the calculation, so bytes fed afterwards must leave it unchanged.
    sum.update("more", 4);
    EXPECT_EQ(QString::fromLatin1(sum.hexDigest()), first);
    EXPECT_EQ(first, "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MD5SumTest, FileDigestMatchesMd5sum)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("data.bin");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(sampleInputs().last()), 65537);
    // Closing flushes the buffered bytes, so that md5sum reads the whole file.
    file.close();

    QProcess md5sum;
    md5sum.start("md5sum", {name});
    ASSERT_TRUE(md5sum.waitForFinished(10000));
    // md5sum prints the 32 hex digits first, then the file name.
    const QString expected = QString::fromLatin1(md5sum.readAllStandardOutput()).left(32);
    EXPECT_EQ(md5HexOfFile(Path(name)), expected);
    EXPECT_EQ(md5HexOfFile(Path(dir.filePath("missing"))), QString());
}
