/*
 * Tests an archive class from adding members through writing and opening to extraction, for both
 * format versions and both compressions. Each test works in its own temporary folder; many build
 * an archive in memory, write it, and open the result or decode it with zlib and bzip2 directly,
 * so that matching mistakes in writer and reader cannot cancel out. Other tests build broken files
 * by hand and compare the text of the exception. Several failures must also leave no trace, which
 * is checked by listing the folder tree after the call.
 */
#include "packages/PackageArchive.h"
#include "packages/PackageArchiveFile.h"

#include "PackageArchiveTestSupport.h"

#include "base/HException.h"
#include "debug/ByteOrder.h"

#include <QDateTime>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <random>

namespace {

// Turns the outcome of a call into a string that can be compared: the exception's text, or an
// empty string when nothing was thrown. Only HException is caught, so another exception type still
// fails the test.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const HException &error) {
        return error.text();
    }
    return QString();
}

// Lists files and folders as sorted relative paths, since the iterator promises no order. Hidden
// and system entries are included so that leftover temporary files show up, and a symbolic link
// appears as an entry without being followed.
QStringList treeBelow(const QString &root)
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

// Each test gets a fresh folder that goes away with the fixture, so file names such as "out" or
// "damaged" can be used again in other tests.
class PackageArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString at(const QString &name) const { return dir.filePath(name); }

    // A disk file with a known time and mode.
    QString diskFile(const QString &name, const QByteArray &bytes, int mode = 0644,
                     qint64 seconds = 1700000000)
    {
        const QString path = at(QStringLiteral("src/") + name);
        writeWholeFile(path, bytes);
        // This second open for writing must come before the mode is changed: with 0444 it could be
        // refused.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        // The time is set after the bytes are written, because writing would move it again, and
        // through an open file, as setFileTime requires.
        EXPECT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(seconds), QFileDevice::FileModificationTime));
        file.close();
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
        return path;
    }

    QTemporaryDir dir;
};

TEST_F(PackageArchiveTest, AddsMembersAndUpdatesThoseOfTheSameName)
{
    const QString first = diskFile(QStringLiteral("a.c"), "int a;\n");
    const QString second = diskFile(QStringLiteral("b.c"), "int bb;\n", 0755, 1600000000);

    PackageArchive archive;
    EXPECT_EQ(archive.findFile(QStringLiteral("src/a.c")), nullptr);
    PackageArchiveFile *member = archive.addFile(first, QStringLiteral("src/a.c"));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->size(), 7);
    // The mode carries the file type as well: 0100000 marks a regular file and 0644 gives its
    // permissions.
    EXPECT_EQ(member->mode(), 0100644);
    EXPECT_EQ(member->modificationTime().toSecsSinceEpoch(), 1700000000);
    EXPECT_EQ(archive.findFile(QStringLiteral("src/a.c")), member);
    EXPECT_EQ(archive.findFile(QStringLiteral("SRC/a.c")), nullptr) << "names are case-sensitive";

    // The same member name updates the existing object in place: the pointer stays valid while
    // path, size, mode and time all come from the second file.
    EXPECT_EQ(archive.addFile(second, QStringLiteral("src/a.c")), member);
    EXPECT_EQ(archive.files().size(), 1);
    EXPECT_EQ(member->sourcePath(), second);
    EXPECT_EQ(member->size(), 8);
    EXPECT_EQ(member->mode(), 0100755);
    EXPECT_EQ(member->modificationTime().toSecsSinceEpoch(), 1600000000);

    // Without a member name the path names the member.
    archive.addFile(second);
    EXPECT_NE(archive.findFile(second), nullptr);
    EXPECT_EQ(archive.files().size(), 2);

    // Removal reports whether a member was there, so the second call returns false and the count
    // stays at 1.
    EXPECT_TRUE(archive.removeFile(second));
    EXPECT_FALSE(archive.removeFile(second));
    EXPECT_EQ(archive.files().size(), 1);
}

TEST_F(PackageArchiveTest, UnreadableFileIsRefused)
{
    const QString missing = at(QStringLiteral("missing.c"));
    PackageArchive archive;
    // The error comes when the file is added, not when the archive is written, and no half-made
    // member stays in the list.
    EXPECT_EQ(errorOf([&] { archive.addFile(missing, QStringLiteral("missing.c")); }), QStringLiteral("cannot read ") + missing);
    EXPECT_TRUE(archive.files().isEmpty());
}

// The directory is written from the sizes taken when the files were added; a file that has
// changed since would break the archive, so the write fails and leaves nothing.
TEST_F(PackageArchiveTest, FileThatChangedSizeFailsTheWrite)
{
    const QString path = diskFile(QStringLiteral("growing.txt"), "short");
    PackageArchive archive;
    archive.addFile(path, QStringLiteral("growing.txt"));
    // The size taken at the add was 5 bytes; the file now holds 15.
    writeWholeFile(path, "much longer now");
    const QString out = at(QStringLiteral("out.qoPackage"));
    EXPECT_EQ(errorOf([&] { archive.write(out); }), QStringLiteral("file growing.txt changed size"));
    EXPECT_EQ(treeBelow(dir.path()), (QStringList{"src", "src/growing.txt"}));
}

TEST_F(PackageArchiveTest, WildcardLookups)
{
    PackageArchive archive;
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1);
    // The order matters because matches are compared as lists: src/main.c is added before
    // src/Main.C and must be found before it.
    for (const char *name : {"xml/board_package.xml", "src/main.c", "src/sub/util.c", "README", "src/Main.C"})
        archive.addData("x", time, 0644, QLatin1String(name));
    // A pattern has to match the whole member name: [A-Z]* finds README but not src/Main.C, whose
    // first letter is small.
    const struct {
        const char *pattern;
        QStringList names;
    } cases[] = {
        {"*.c", {"src/main.c", "src/sub/util.c"}}, // "*" crosses "/", case counts
        {"src/?ain.*", {"src/main.c", "src/Main.C"}},
        {"[A-Z]*", {"README"}},
        {"*_package.xml", {"xml/board_package.xml"}},
        {"nothing", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        QStringList found;
        for (const PackageArchiveFile *member : archive.findAllMatching(QLatin1String(c.pattern)))
            found << member->name();
        EXPECT_EQ(found, c.names);
    }
    EXPECT_EQ(archive.packageDescriptionFile()->name(), QStringLiteral("xml/board_package.xml"));
}

// Every version and compression writes what it reads back, member by member.
TEST_F(PackageArchiveTest, RoundTrips)
{
    // A fixed seed gives the same 150000 bytes on each run; they hardly compress, the opposite of
    // the repeated text below.
    std::mt19937 random(7);
    QByteArray noise(150000, '\0');
    for (char &byte : noise)
        byte = char(random());
    const QByteArray text = QByteArray("line of text\n").repeated(20000);
    const QString noisePath = diskFile(QStringLiteral("noise.bin"), noise, 0600, 1500000000);
    const QString textPath = diskFile(QStringLiteral("text.txt"), text, 0444, 1650000000);
    const QString emptyPath = diskFile(QStringLiteral("empty"), QByteArray(), 0755, 1000);

    // Two cases ask for something the format cannot give: bzip2 in version 1, and level 12 where
    // zlib's highest is 9. Both must still produce a readable archive.
    const struct {
        int version;
        int compression;
        int level;
        const char *what;
    } cases[] = {
        {1, PackageArchive::Zlib, -1, "version 1"},
        {1, PackageArchive::Bzip2, 9, "version 1 ignores bzip2"},
        {2, PackageArchive::Zlib, 0, "version 2 stored"},
        {2, PackageArchive::Zlib, 12, "version 2 zlib, level clamped"},
        {2, PackageArchive::Bzip2, 1, "version 2 bzip2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        PackageArchive archive;
        archive.setVersion(c.version);
        archive.setCompression(c.compression);
        archive.addFile(noisePath, QStringLiteral("data/noise.bin"));
        archive.addFile(textPath, QStringLiteral("text.txt"));
        archive.addFile(emptyPath, QStringLiteral("empty"));
        // This mode has no file-type bits, unlike those taken from disk files; version 2 must
        // return it unchanged as 0640.
        archive.addData("in memory", QDateTime::fromSecsSinceEpoch(1234567), 0640, QStringLiteral("mem"));
        const QString path = at(QStringLiteral("out.qoPackage"));
        archive.write(path, c.level);

        const QByteArray file = readWholeFile(path);
        // The magic number is read little-endian: the bytes 7a f4 31 b2 give 0xB231F47A.
        const std::uint32_t magic = getUInt32(file.constData(), 0, false);
        EXPECT_EQ(magic, c.version == 1 ? 0xB231F47Au : 0x71F5C6B1u);
        if (c.version == 2) {
            // The low digits hold the version, 2, and the top digit the compression: 0x1000 is
            // added for bzip2.
            EXPECT_EQ(getUInt16(file.constData(), 4, false), c.compression == PackageArchive::Bzip2 ? 0x1002 : 0x0002);
            if (c.compression == PackageArchive::Bzip2) {
                // The version 2 header takes 8 bytes; a bzip2 stream then starts with BZh and its
                // level digit, so this also shows that level 1 reached the library.
                EXPECT_TRUE(file.mid(8).startsWith("BZh1"));
            }
        }

        PackageArchive opened(path);
        EXPECT_EQ(opened.version(), c.version);
        ASSERT_EQ(opened.files().size(), 4);
        // Version 1 keeps no permissions beyond a read-only flag, so 0600 comes back as 0666 and
        // 0444 as 0444, both without file-type bits; version 2 returns the full mode.
        const struct {
            const char *name;
            QByteArray bytes;
            int v2Mode;
            int v1Mode;
            qint64 time;
        } members[] = {
            {"data/noise.bin", noise, 0100600, 0666, 1500000000},
            {"text.txt", text, 0100444, 0444, 1650000000},
            {"empty", QByteArray(), 0100755, 0666, 1000},
            {"mem", "in memory", 0640, 0666, 1234567},
        };
        // Read backwards too: each backward seek starts the decoder again.
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 4; ++i) {
                const auto &m = members[pass == 0 ? i : 3 - i];
                SCOPED_TRACE(m.name);
                const PackageArchiveFile *member = opened.findFile(QLatin1String(m.name));
                ASSERT_NE(member, nullptr);
                EXPECT_EQ(member->size(), m.bytes.size());
                EXPECT_EQ(member->mode(), c.version == 1 ? m.v1Mode : m.v2Mode);
                EXPECT_EQ(member->modificationTime().toSecsSinceEpoch(), m.time);
                EXPECT_TRUE(opened.fileContents(member) == m.bytes);
            }
        }
        // Written again from the opened archive: the same members.
        const QString copy = at(QStringLiteral("copy.qoPackage"));
        // The members' bytes now come from the opened archive instead of disk files, so they must
        // be decoded from it and encoded again.
        opened.write(copy, -1);
        PackageArchive again(copy);
        EXPECT_TRUE(again.fileContents(QStringLiteral("data/noise.bin")) == noise);
    }
}

// The layout of the header and the body, checked by decoding the body with the libraries.
TEST_F(PackageArchiveTest, WrittenLayout)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(0x01020304);
    {
        PackageArchive empty;
        empty.write(at(QStringLiteral("empty1")), -1);
        const QByteArray file = readWholeFile(at(QStringLiteral("empty1")));
        // The version 1 header is the magic number, the version, and a size hint that is
        // big-endian unlike the two before it. Without members the hint is 0 + 0 / 100 + 13 =
        // 0x0d.
        EXPECT_EQ(file.left(12), QByteArray::fromHex("7af431b2" "01000000" "0000000d"));
        // The body has a magic number of its own, followed by the member count.
        EXPECT_EQ(inflateAll(file.mid(12)), QByteArray::fromHex("c8c35241" "00000000"));
        empty.setVersion(2);
        empty.write(at(QStringLiteral("empty2")), -1);
        const QByteArray file2 = readWholeFile(at(QStringLiteral("empty2")));
        EXPECT_EQ(file2.left(8), QByteArray::fromHex("b1c6f571" "02000000"));
        // Version 2 starts its body with 20 bytes, the member count first, and its header is 8
        // bytes long instead of 12.
        EXPECT_EQ(inflateAll(file2.mid(8)), QByteArray(20, '\0'));
    }
    PackageArchive archive;
    archive.addData("hello", time, 0100555, QStringLiteral("dir/hi.txt"));
    archive.write(at(QStringLiteral("one1")), 9);
    const QByteArray file1 = readWholeFile(at(QStringLiteral("one1")));
    // c = 1040 + (5 + 1040); hint = c + c / 100 + 13, big-endian.
    const std::uint32_t c = 1040 + 5 + 1040;
    // With c = 2085 this is 2085 + 20 + 13 = 2118, the division dropping the remainder.
    EXPECT_EQ(getUInt32(file1.constData(), 8, true), c + c / 100 + 13);
    const QByteArray body1 = inflateAll(file1.mid(12));
    // The body is 8 bytes of magic number and count, one entry of the fixed size 1040, and the 5
    // bytes of "hello".
    ASSERT_EQ(body1.size(), 8 + 1040 + 5);
    EXPECT_EQ(getUInt32(body1.constData(), 4, false), 1u);
    // The name sits in a field of 1024 bytes. An array made from a char pointer ends at the first
    // zero, so the comparison checks the terminator too.
    EXPECT_EQ(QByteArray(body1.constData() + 8), "dir/hi.txt");
    // Offsets count from the start of the decoded body, not of the file: 8 + 1040 = 1048 is where
    // "hello" begins.
    EXPECT_EQ(getUInt32(body1.constData(), 8 + 1024, false), 8u + 1040u);
    EXPECT_EQ(getUInt32(body1.constData(), 8 + 1028, false), 5u);
    // Mode 0555 has no write permission, which version 1 reduces to this one flag.
    EXPECT_EQ(body1[8 + 1032], char(1)) << "read-only flag";
    EXPECT_EQ(getUInt32(body1.constData(), 8 + 1036, false), 0x01020304u);
    EXPECT_EQ(body1.right(5), "hello");

    archive.setVersion(2);
    archive.setCompression(PackageArchive::Bzip2);
    archive.write(at(QStringLiteral("one2")), 5);
    const QByteArray body2 = bunzipAll(readWholeFile(at(QStringLiteral("one2"))).mid(8));
    // Version 2 entries vary in length: 20 bytes of head, 18 of fixed fields, 10 of name and 5 of
    // data make 53.
    ASSERT_EQ(body2.size(), 20 + 18 + 10 + 5);
    EXPECT_EQ(getUInt32(body2.constData(), 0, false), 1u);
    EXPECT_EQ(getUInt16(body2.constData(), 20, false), 10);
    // The data starts at 20 + 18 + 10 = 48, again counted from the start of the body.
    EXPECT_EQ(getUInt32(body2.constData(), 22, false), 48u);
    EXPECT_EQ(getUInt32(body2.constData(), 26, false), 5u);
    EXPECT_EQ(getUInt32(body2.constData(), 30, false), 0100555u);
    EXPECT_EQ(getUInt32(body2.constData(), 34, false), 0x01020304u);
    // The name has no terminator and the data follows it at once, so a reader depends on the
    // 16-bit length at 20.
    EXPECT_EQ(body2.mid(38), "dir/hi.txthello");
}

TEST_F(PackageArchiveTest, NameLengthLimits)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1);
    // The limits come from the formats: version 1 has 1024 bytes for the name with its closing
    // zero, so 1023 letters fit, and version 2 stores the length in 16 bits, so 65535 is the most.
    const struct {
        int version;
        int length;
        bool accepted;
    } cases[] = {{1, 1023, true}, {1, 1024, false}, {2, 65535, true}, {2, 65536, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        PackageArchive archive;
        archive.setVersion(c.version);
        // An overlong name is accepted here and refused only by write, since the limit depends on
        // the version.
        archive.addData("x", time, 0644, QString(c.length, u'n'));
        const QString path = at(QStringLiteral("names%1").arg(c.length));
        const QString error = errorOf([&] { archive.write(path, 1); });
        EXPECT_EQ(error, c.accepted ? QString() : QStringLiteral("filename too long"));
        if (c.accepted) {
            EXPECT_EQ(PackageArchive(path).files().first()->name().size(), c.length);
        }
    }
    // A failed write leaves nothing behind, not even its temporary file.
    EXPECT_EQ(treeBelow(dir.path()), (QStringList{"names1023", "names65535"}));
}

TEST_F(PackageArchiveTest, FilesThatAreNoArchives)
{
    QByteArray version3 = QByteArray::fromHex("b1c6f571" "03000000");
    // The bytes 02 20 hold a valid version 2 but the compression digit 2, where 0 stands for zlib
    // and 1 for bzip2, so the format is recognised and the algorithm refused.
    QByteArray algorithm2 = QByteArray::fromHex("b1c6f571" "02200000");
    // Magic number and version are correct and only the body fails to decode, so a version 1 file
    // is judged by its contents too.
    const QByteArray garbageZlib = QByteArray::fromHex("7af431b2" "01000000" "00000000") + "not zlib at all";
    const struct {
        const char *what;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"short", "abc", QStringLiteral("unsupported package file format")},
        {"text", "this is plain text, no archive", QStringLiteral("unsupported package file format")},
        {"version 3", version3, QStringLiteral("unsupported package file format")},
        {"algorithm 2", algorithm2, QStringLiteral("unsupported compression algorithm")},
        {"version 1 with broken zlib", garbageZlib, QStringLiteral("unsupported package file format")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = at(QStringLiteral("bad"));
        writeWholeFile(path, c.bytes);
        PackageArchive archive;
        EXPECT_EQ(errorOf([&] { archive.open(path); }), c.message);
        EXPECT_TRUE(archive.files().isEmpty());
        // The format test is expected to refuse files of unknown format; for the unknown algorithm
        // nothing is asked of it.
        if (c.message.startsWith(QLatin1String("unsupported package"))) {
            EXPECT_FALSE(PackageArchive::isPackageArchive(path));
        }
    }
    const QString missing = at(QStringLiteral("missing.qoPackage"));
    PackageArchive archive;
    EXPECT_EQ(errorOf([&] { archive.open(missing); }), missing + QStringLiteral(" does not exist"));
    // After the format test failed the version is 0, so nothing is written until one is set.
    writeWholeFile(at(QStringLiteral("bad")), "nothing");
    EXPECT_FALSE(errorOf([&] { archive.open(at(QStringLiteral("bad"))); }).isEmpty());
    EXPECT_EQ(archive.version(), 0);
    EXPECT_EQ(errorOf([&] { archive.write(at(QStringLiteral("out"))); }), QStringLiteral("unsupported package file version"));
    archive.setVersion(1);
    // The same object can be used again once a version is set, and it writes a valid archive
    // without members.
    EXPECT_TRUE(errorOf([&] { archive.write(at(QStringLiteral("out"))); }).isEmpty());
    EXPECT_TRUE(PackageArchive::isPackageArchive(at(QStringLiteral("out"))));
}

TEST_F(PackageArchiveTest, UncompressedVersionOneIsRead)
{
    // Without compression there is no outer header: the file starts straight with the body's magic
    // number and a count of 1.
    QByteArray body = QByteArray::fromHex("c8c35241" "01000000");
    QByteArray entry(1040, '\0');
    std::memcpy(entry.data(), "plain.txt", 9);
    // The data follows the 8 bytes of head and the single entry, so it lies at 1048.
    putUInt32(entry.data(), 1024, 8 + 1040, false);
    putUInt32(entry.data(), 1028, 4, false);
    putUInt32(entry.data(), 1036, 99, false);
    body += entry + "data";
    const QString path = at(QStringLiteral("plain"));
    writeWholeFile(path, body);
    PackageArchive archive(path);
    ASSERT_EQ(archive.files().size(), 1);
    EXPECT_EQ(archive.fileContents(QStringLiteral("plain.txt")), "data");
    // The flag at 1032 was left 0, which means writable and reads back as 0666.
    EXPECT_EQ(archive.files().first()->mode(), 0666);
}

// Damaged directories and bodies give errors, never wrong bytes or a crash.
TEST_F(PackageArchiveTest, DamagedArchivesAreRefused)
{
    // Builds a version 2 file with one record, for the member "x", and lets the caller choose the
    // numbers that are wrong. The record has 18 bytes and a one-letter name, so the data properly
    // begins at 20 + 18 + 1 = 39.
    auto version2 = [](quint32 count, qint32 offset, qint32 size, const QByteArray &tail) {
        QByteArray body(20, '\0');
        putUInt32(body.data(), 0, count, false);
        QByteArray record(18, '\0');
        putUInt16(record.data(), 0, 1, false);
        putUInt32(record.data(), 2, quint32(offset), false);
        putUInt32(record.data(), 6, quint32(size), false);
        body += record + "x" + tail;
        return QByteArray::fromHex("b1c6f571" "02000000") + deflateAll(body);
    };
    // Open itself refuses a negative size and an offset below 39, and with a count of 1000 it runs
    // out of bytes while reading records. The size 0x7fffffff shows only when the member is read,
    // so that open succeeds.
    const struct {
        const char *what;
        QByteArray bytes;
        QString openError;
        QString readError; // of member "x", when the open succeeds
    } cases[] = {
        {"negative size", version2(1, 39, -5, "abc"), QStringLiteral("bad table of contents"), QString()},
        {"offset inside the directory", version2(1, 10, 3, "abc"), QStringLiteral("bad table of contents"), QString()},
        {"count beyond the records", version2(1000, 39, 3, "abc"), QStringLiteral("error reading stream"), QString()},
        {"size beyond the data", version2(1, 39, 0x7fffffff, "abc"), QString(), QStringLiteral("error reading stream")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = at(QStringLiteral("damaged"));
        writeWholeFile(path, c.bytes);
        PackageArchive archive;
        EXPECT_EQ(errorOf([&] { archive.open(path); }), c.openError);
        if (c.openError.isEmpty()) {
            EXPECT_EQ(errorOf([&] { archive.fileContents(QStringLiteral("x")); }), c.readError);
        } else {
            EXPECT_TRUE(archive.files().isEmpty());
        }
    }

    // Every cut and a run of corrupted bytes of a real archive.
    PackageArchive source;
    const QByteArray text = QByteArray("some member text ").repeated(3000);
    source.addData(text, QDateTime::fromSecsSinceEpoch(5), 0644, QStringLiteral("a"));
    source.addData(text + "b", QDateTime::fromSecsSinceEpoch(5), 0644, QStringLiteral("b"));
    for (int version : {1, 2}) {
        for (int compression : {0, 1}) {
            source.setVersion(version);
            source.setCompression(compression);
            const QString good = at(QStringLiteral("good"));
            source.write(good, 6);
            const QByteArray bytes = readWholeFile(good);
            // The seeds 10, 11, 20 and 21 give each combination its own damage and repeat it on
            // each run, so a failure can be reproduced.
            std::mt19937 random(version * 10 + compression);
            for (int round = 0; round < 60; ++round) {
                QByteArray damaged = bytes;
                // Odd rounds cut the file to a length from 0 to size - 1. Even rounds overwrite
                // eight bytes from position 12 on, past the header of either version, so that the
                // damage lands in the compressed body and not in the magic number.
                if (round % 2)
                    damaged.truncate(qsizetype(random() % std::uint32_t(bytes.size())));
                else
                    for (int i = 0; i < 8; ++i)
                        damaged[qsizetype(12 + random() % std::uint32_t(bytes.size() - 12))] = char(random());
                const QString path = at(QStringLiteral("damaged"));
                writeWholeFile(path, damaged);
                PackageArchive archive;
                // Opening and reading may succeed or throw HException; a crash or another
                // exception type fails the test.
                try {
                    archive.open(path);
                    for (const PackageArchiveFile *member : archive.files())
                        (void)archive.fileContents(member);
                } catch (const HException &) {
                }
            }
        }
    }
}

TEST_F(PackageArchiveTest, ExtractsWithTimesAndModes)
{
    const QString path = at(QStringLiteral("pack"));
    {
        PackageArchive archive;
        // Version 2 is needed here, because version 1 would keep only the read-only flag and lose
        // the execute permission.
        archive.setVersion(2);
        archive.addData("#!/bin/sh\n", QDateTime::fromSecsSinceEpoch(1500000000), 0100755, QStringLiteral("bin/run.sh"));
        // The leading "./" must vanish on extraction, which gives doc/notes.txt.
        archive.addData("notes", QDateTime::fromSecsSinceEpoch(1400000000), 0100444, QStringLiteral("./doc/notes.txt"));
        archive.write(path, -1);
    }
    PackageArchive archive(path);
    const QString out = at(QStringLiteral("out"));
    // The target folder does not exist yet; extraction has to make it along with the members' own
    // folders.
    archive.extractAll(out, false);
    EXPECT_EQ(treeBelow(out), (QStringList{"bin", "bin/run.sh", "doc", "doc/notes.txt"}));
    const QFileInfo run(out + QStringLiteral("/bin/run.sh"));
    EXPECT_EQ(run.lastModified().toSecsSinceEpoch(), 1500000000);
    EXPECT_TRUE(run.permissions() & QFileDevice::ExeOwner);
    EXPECT_FALSE(QFileInfo(out + QStringLiteral("/doc/notes.txt")).permissions() & QFileDevice::WriteOwner);

    // An existing file stays unless overwriting is asked for.
    const QString notes = out + QStringLiteral("/doc/notes.txt");
    ::chmod(QFile::encodeName(notes).constData(), 0644);
    // The file was extracted read-only, so its mode had to be changed before the helper could
    // write to it.
    writeWholeFile(notes, "changed");
    // bin/run.sh is the first member and stops the extraction, so notes.txt, which comes later,
    // keeps its changed text.
    EXPECT_EQ(errorOf([&] { archive.extractAll(out, false); }), QStringLiteral("cannot overwrite file ") + out + QStringLiteral("/bin/run.sh"));
    EXPECT_EQ(readWholeFile(notes), "changed");
    archive.extractAll(out, true);
    EXPECT_EQ(readWholeFile(notes), "notes");
    EXPECT_EQ(treeBelow(out), (QStringList{"bin", "bin/run.sh", "doc", "doc/notes.txt"})) << "no temporary files left";
}

TEST_F(PackageArchiveTest, ExtractionStaysInsideTheFolder)
{
    const QString outside = at(QStringLiteral("outside"));
    QDir().mkpath(outside);
    const QString out = at(QStringLiteral("out"));
    QDir().mkpath(out);
    // The link leads from inside the target folder to a folder beside it, so link/escaped would
    // land outside if the link were followed.
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(out + QStringLiteral("/link")).constData()), 0);
    const QDateTime time = QDateTime::fromSecsSinceEpoch(1);
    // A bad name is refused, not repaired: "a/.." would not leave the folder and is rejected all
    // the same, while a leading "./" is tolerated. Mode 0120777 marks a symbolic link; 0644
    // without type bits passes as a regular file.
    const struct {
        const char *name;
        int mode;
        const char *message; // null: extracted
    } cases[] = {
        {"/tmp/absolute", 0644, "unsafe member name /tmp/absolute"},
        {"../up", 0644, "unsafe member name ../up"},
        {"a/../../up", 0644, "unsafe member name a/../../up"},
        {"a//b", 0644, "unsafe member name a//b"},
        {"a/", 0644, "unsafe member name a/"},
        {"", 0644, "unsafe member name "},
        {"a/..", 0644, "unsafe member name a/.."},
        {".", 0644, "unsafe member name ."},
        {"symlink", 0120777, "cannot extract link member symlink"},
        {"link/escaped", 0644, "cannot extract link/escaped through a link"},
        {"./fine.txt", 0644, nullptr},
        {"deep/er/fine.txt", 0644, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PackageArchive archive;
        PackageArchiveFile *member = archive.addData("payload", time, c.mode, QLatin1String(c.name));
        // Overwriting is allowed, so a refusal here cannot come from a file that already exists.
        EXPECT_EQ(errorOf([&] { archive.extractFile(member, out, true); }), c.message ? QLatin1String(c.message) : QString());
    }
    EXPECT_TRUE(treeBelow(outside).isEmpty());
    // No folder "a" appears, so the name is checked before any folder is made for it; "link" is
    // listed but not entered.
    EXPECT_EQ(treeBelow(out), (QStringList{"deep", "deep/er", "deep/er/fine.txt", "fine.txt", "link"}));
    // Both names that end in "up" would have landed beside the target folder, which is why the
    // whole temporary folder is searched.
    EXPECT_TRUE(treeBelow(at(QString())).filter(QStringLiteral("up")).isEmpty());
}

// A member whose bytes are missing fails before any file of its name appears.
TEST_F(PackageArchiveTest, DamagedMemberWritesNoFile)
{
    PackageArchive source;
    source.setVersion(2);
    source.addData("first member", QDateTime::fromSecsSinceEpoch(5), 0644, QStringLiteral("first"));
    source.addData(QByteArray(200000, 'z'), QDateTime::fromSecsSinceEpoch(5), 0644, QStringLiteral("second"));
    // Level 0 stores the bytes uncompressed, so cutting 1000 bytes off the end takes only from the
    // 200000-byte second member; the directory and the first member stay readable.
    source.write(at(QStringLiteral("whole")), 0);
    const QByteArray bytes = readWholeFile(at(QStringLiteral("whole")));
    writeWholeFile(at(QStringLiteral("cut")), bytes.left(bytes.size() - 1000));
    PackageArchive archive(at(QStringLiteral("cut")));
    const QString out = at(QStringLiteral("out"));
    EXPECT_EQ(errorOf([&] { archive.extractAll(out, false); }), QStringLiteral("error reading stream"));
    // A member extracted before the failure stays, while the broken one leaves neither a partial
    // nor a temporary file.
    EXPECT_EQ(treeBelow(out), QStringList{"first"});
}

TEST_F(PackageArchiveTest, NameIndexFindsOldAndNewMembers)
{
    PackageArchive source;
    // The members are stored as m, c, x, a, so the index cannot rely on their order in the file.
    // The data of each member is its own name, which reveals a lookup that lands on the wrong one.
    for (const char *name : {"m", "c", "x", "a"})
        source.addData(name, QDateTime::fromSecsSinceEpoch(1), 0644, QLatin1String(name));
    source.write(at(QStringLiteral("indexed")), 1);
    PackageArchive archive;
    archive.open(at(QStringLiteral("indexed")), 0, PackageArchive::NameIndex);
    for (const char *name : {"a", "c", "m", "x"})
        EXPECT_EQ(archive.fileContents(QLatin1String(name)), QByteArray(name));
    EXPECT_EQ(archive.findFile(QStringLiteral("b")), nullptr);
    // Added after the open: found too, so a second add refreshes instead of doubling.
    archive.addData("new", QDateTime::fromSecsSinceEpoch(1), 0644, QStringLiteral("b"));
    archive.addData("newer", QDateTime::fromSecsSinceEpoch(1), 0644, QStringLiteral("b"));
    // These are the four members of the file and "b" once, with its data replaced by the second
    // add.
    EXPECT_EQ(archive.files().size(), 5);
    EXPECT_EQ(archive.fileContents(QStringLiteral("b")), "newer");
    // Removal must reach the index as well, or the lookup would still find the removed member.
    EXPECT_TRUE(archive.removeFile(QStringLiteral("c")));
    EXPECT_EQ(archive.findFile(QStringLiteral("c")), nullptr);
}

TEST_F(PackageArchiveTest, ArchiveInsideALargerFile)
{
    PackageArchive source;
    source.setVersion(2);
    source.addData("inner", QDateTime::fromSecsSinceEpoch(1), 0644, QStringLiteral("inner"));
    source.write(at(QStringLiteral("inner")), 1);
    writeWholeFile(at(QStringLiteral("outer")), QByteArray("PREFIX--") + readWholeFile(at(QStringLiteral("inner"))));
    PackageArchive archive;
    // "PREFIX--" is 8 bytes long, so the inner archive starts at 8; the offsets in its directory
    // still count from its own body.
    archive.open(at(QStringLiteral("outer")), 8);
    EXPECT_EQ(archive.fileContents(QStringLiteral("inner")), "inner");
}

} // namespace
