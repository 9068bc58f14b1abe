/*
 * Checks the pointers and sizes that a byte stream exposes, first for a newly built one and then
 * for one filled from a file, and the exceptions raised when that file can't be used.
 */
#include "debug/HByteStream.h"

#include "base/HException.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>

TEST(HByteStream, StartsWithAnEmptyKilobyte)
{
    const HByteStream stream;
    EXPECT_EQ(stream.capacity(), 1024);
    EXPECT_EQ(stream.size(), 0);
    // In a new stream the limit marks the end of the buffer. In a file stream below it marks the
    // end of the data.
    EXPECT_EQ(stream.limit() - stream.data(), 1024);
    EXPECT_EQ(stream.readPointer(), stream.data());
}

TEST(HFileInputByteStream, ReadsTheWholeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case { const char *name; QByteArray content; };
    // The large case has 5000 + 1 + 4 = 5005 bytes, well over the initial 1024, and a NUL before
    // its tail, so neither the buffer size nor a string end may cut it short.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"small", QByteArray("x = 1 + 2\n")},
        {"large", QByteArray(5000, '\x5a') + QByteArray(1, '\0') + QByteArray("tail")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(c.content), c.content.size());
        // Closing flushes the buffered bytes to disk before the stream reads the file.
        file.close();
        const HFileInputByteStream stream(path.toStdString());
        ASSERT_EQ(stream.size(), c.content.size());
        EXPECT_EQ(stream.limit(), stream.dataEnd());
        EXPECT_EQ(stream.readPointer(), stream.data());
        EXPECT_EQ(std::memcmp(stream.data(), c.content.constData(), c.content.size()), 0);
    }
}

TEST(HFileInputByteStream, MissingOrUnreadableFilesThrow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string missing = dir.filePath(QStringLiteral("missing")).toStdString();
    try {
        HFileInputByteStream stream(missing);
        ADD_FAILURE() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.message, "can't open file " + missing);
    }
    // A directory can be opened but not read, which reaches the second error message.
    const std::string directory = dir.path().toStdString();
    try {
        HFileInputByteStream stream(directory);
        ADD_FAILURE() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.message, "can't read file " + directory);
    }
}
