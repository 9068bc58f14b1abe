/*
 * Checks when the text cache goes back to the disk, by rewriting one file under a controlled
 * modification time and reading it with different keys.
 */
#include "debug/TextFileCache.h"

#include "base/HException.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeText(const QString &path, const QByteArray &text, const QDateTime &modified)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
    ASSERT_TRUE(file.flush());
    // Set after the flush, since a later write to the disk would replace the time with the current
    // one.
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

} // namespace

TEST(TextFileCache, ReadsAgainOnlyWhenFileTimeOrKeyChange)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("script.js");
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1700000000);
    writeText(name, "first", time);

    TextFileCache cache;
    // Nothing has been read yet, so no key can be current.
    EXPECT_FALSE(cache.isCurrent(Path(name), "k"));
    EXPECT_EQ(cache.readText(Path(name), "k"), QString("first"));
    EXPECT_TRUE(cache.isCurrent(Path(name), "k"));

    // Same time and key: the stored text, not the file's new one.
    writeText(name, "second", time);
    EXPECT_EQ(cache.readText(Path(name), "k"), QString("first"));
    // The time is unchanged, so the new key alone forces this read.
    EXPECT_EQ(cache.readText(Path(name), "other"), QString("second"));

    // Now the key stays and only the time moves.
    writeText(name, "third", time.addSecs(5));
    EXPECT_FALSE(cache.isCurrent(Path(name), "other"));
    EXPECT_EQ(cache.readText(Path(name), "other"), QString("third"));

    const QString missing = dir.filePath("missing.js");
    try {
        cache.readText(Path(missing), "k");
        // Reached only if readText returns normally.
        FAIL() << "no exception";
    } catch (const HException &e) {
        EXPECT_EQ(e.message, "Cannot open " + missing.toStdString());
    }
}
