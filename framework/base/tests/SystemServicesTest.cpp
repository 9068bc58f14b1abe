/*
 * Checks the thin layer over system calls: running programs, opening folders, file modes and
 * times, temporary names, checksums, XML fragments and shared libraries. Most tests work on real
 * files in a temporary folder and compare the outcome with what stat or a direct read reports, not
 * with the layer's own answers. Where a desktop program would be started, a small script placed
 * first on PATH takes its place and records its arguments. PATH and the umask belong to the whole
 * process, so tests that change them put them back.
 */
#include "base/SystemServices.h"

#include "base/Encoding.h"
#include "base/Path.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Empty permissions leave the mode that the file was created with. The file is closed first, so
// the data is written even when the new mode no longer allows writing.
void writeFile(const QString &name, const QByteArray &data, QFile::Permissions permissions = {})
{
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(data), data.size());
    file.close();
    if (permissions) {
        ASSERT_TRUE(file.setPermissions(permissions));
    }
}

QByteArray readFile(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Follows symbolic links. On failure it records a test failure and returns a zeroed structure, as
// an ASSERT cannot be used in a function that returns a value.
struct stat statOf(const QString &name)
{
    struct stat status = {};
    EXPECT_EQ(::stat(QFile::encodeName(name).constData(), &status), 0) << name.toStdString();
    return status;
}

// The mask can be read only by setting it, so it is set to 0 and put back at once. For that moment
// it applies to the whole process.
mode_t umaskNow()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

// Puts a folder first on PATH for the life of the object.
class PathPrefix
{
public:
    // The old value is kept behind the new folder, so a script there hides a program of the same
    // name while tools such as sh and mv are still found.
    explicit PathPrefix(const QString &folder)
        : old(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(folder) + ":" + old);
    }
    ~PathPrefix() { qputenv("PATH", old); }

private:
    QByteArray old;
};

} // namespace

TEST(SystemServicesTest, RunProgramCollectsLinesOfBothStreams)
{
    QStringList out;
    QStringList err;
    // The last output has no line end and must still arrive as a line "4". The exit code 4 is what
    // runProgram returns.
    const QStringList arguments = {"sh", "-c", "echo 1; echo 2 >&2; echo 3; printf 4; exit 4"};
    EXPECT_EQ(runProgram(arguments, true, QString(), &out, &err), 4);
    EXPECT_EQ(out, (QStringList{"1", "3", "4"}));
    EXPECT_EQ(err, QStringList{"2"});
    // Lines go after what the lists held; without lists they are dropped.
    EXPECT_EQ(runProgram(arguments, true, QString(), &out, nullptr), 4);
    // Three lines from the first run and three more from the second.
    EXPECT_EQ(out.size(), 6);
    EXPECT_EQ(runProgram(arguments, true, QString()), 4);
}

TEST(SystemServicesTest, RunProgramPassesTextInTheLocalEncoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The canonical path is needed because "pwd -P" prints the folder with symbolic links
    // resolved, and the temporary folder may lie behind one.
    const QString folder = QDir(dir.path()).canonicalPath() + QString::fromUtf8("/dír ✓ Ωmega");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString word = QString::fromUtf8("naïve “quoted” ✓");
    QStringList out;
    QStringList err;
    // With "sh -c", the first argument after the script becomes $0, so the second "sh" fills that
    // place and word arrives as $1.
    EXPECT_EQ(runProgram({"sh", "-c", "printf '%s\\n' \"$1\"; pwd -P", "sh", word}, true, folder,
                         &out, &err),
              0);
    EXPECT_EQ(out, (QStringList{word, folder}));
    EXPECT_TRUE(err.isEmpty());

    // Redirections work through runProgram too, relative to the working folder.
    EXPECT_EQ(runProgram({"sh", "-c", "printf '%s' \"$1\"", "sh", word, ">", "f.txt"}, true,
                         folder),
              0);
    EXPECT_EQ(QString::fromUtf8(readFile(folder + "/f.txt")), word);
}

TEST(SystemServicesTest, RunProgramReportsWhatCannotStart)
{
    QStringList out;
    EXPECT_EQ(runProgram({}, true, QString(), &out), -1);
    EXPECT_EQ(runProgram({"no-such-program-anywhere"}, true, QString(), &out), -1);
    // A program that cannot be started is reported even when the caller does not wait for it.
    EXPECT_EQ(runProgram({"no-such-program-anywhere"}, false, QString()), -1);
    EXPECT_TRUE(out.isEmpty());
    // Without waiting nothing is collected.
    EXPECT_GE(runProgram({"sh", "-c", "echo x", ">", "/dev/null"}, false, QString(), &out), 0);
    EXPECT_TRUE(out.isEmpty());
}

TEST(SystemServicesTest, OpenFolderInFileManagerOpensTheFolderOfAFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString bin = dir.filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    const QString record = dir.filePath("opened");
    // The script writes its arguments to a ".part" file and then renames it. The test polls for
    // the final name, so it cannot read a half-written record.
    writeFile(bin + "/xdg-open",
              "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + QFile::encodeName(record) + ".part\"\n"
              "mv \"" + QFile::encodeName(record) + ".part\" \"" + QFile::encodeName(record)
                  + "\"\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString folder = dir.filePath("docs");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeFile(folder + "/a.txt", "x");
    PathPrefix prefix(bin);

    const struct
    {
        QString path;
        QString opened;
    } cases[] = {
        {folder + "/a.txt", folder},
        {folder, folder},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // The record of the previous case must go first, or the wait below would end at once with
        // the old content.
        QFile::remove(record);
        EXPECT_TRUE(openFolderInFileManager(Path(c.path)));
        QElapsedTimer timer;
        timer.start();
        // The call may return before the script has run, so the record is awaited, for at most 10
        // seconds.
        while (!QFile::exists(record) && timer.elapsed() < 10000)
            QThread::msleep(5);
        // One line means that one argument was passed: the folder itself, or for a file the folder
        // that holds it.
        EXPECT_EQ(readFile(record), QFile::encodeName(c.opened) + "\n");
    }
}

TEST(SystemServicesTest, OpenFolderInFileManagerFailsWithoutTheProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray old = qgetenv("PATH");
    // PATH holds nothing but an empty folder, so xdg-open cannot be found. It is restored before
    // the check, so a failure does not affect later tests.
    qputenv("PATH", QFile::encodeName(dir.path()));
    const bool opened = openFolderInFileManager(Path(dir.path()));
    qputenv("PATH", old);
    EXPECT_FALSE(opened);
}

TEST(SystemServicesTest, ProcessorCountAndParent)
{
    EXPECT_GE(processorCount(), 1);
    EXPECT_EQ(processorCount(), int(::sysconf(_SC_NPROCESSORS_ONLN)));
    EXPECT_TRUE(isParentProcess(int(::getppid())));
    EXPECT_FALSE(isParentProcess(int(::getpid())));
    // Neither the process itself nor process id 0 counts as the parent.
    EXPECT_FALSE(isParentProcess(0));
}

TEST(SystemServicesTest, OpenFileDescriptorUsesTheLocalEncoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QString::fromUtf8("fïle ✓"));
    const int fd = openFileDescriptor(name, O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "abc", 3), 3);
    ASSERT_EQ(::close(fd), 0);
    EXPECT_EQ(readFile(name), "abc");
    // The same name must fail this time because O_EXCL refuses a file that exists.
    EXPECT_EQ(openFileDescriptor(name, O_WRONLY | O_CREAT | O_EXCL, 0600), -1);
    EXPECT_EQ(openFileDescriptor(dir.filePath("missing"), O_RDONLY, 0), -1);
}

// The cases differ from before to after in the owner write bit 0200 at most: 0444 becomes 0644
// with group and others still read-only, and 04511 becomes 04711 with the set-user-ID bit kept. A
// file already writable stays at 0600, and the call still succeeds.
TEST(SystemServicesTest, SetFileWritableChangesOnlyTheOwnerWriteBit)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath("f");
    writeFile(name, "x");
    const struct
    {
        mode_t before;
        bool writable;
        mode_t after;
    } cases[] = {
        {0444, true, 0644},
        {0644, false, 0444},
        {0755, false, 0555},
        {0600, true, 0600},
        {04511, true, 04711},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.before);
        ASSERT_EQ(::chmod(QFile::encodeName(name).constData(), c.before), 0);
        EXPECT_TRUE(setFileWritable(name, c.writable));
        EXPECT_EQ(statOf(name).st_mode & 07777, c.after);
    }
    EXPECT_FALSE(setFileWritable(dir.filePath("missing"), true));
}

TEST(SystemServicesTest, WriteFileWithTimeSetsContentTimesAndMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::time_t when = 1000000000; // 2001-09-09
    const QString fresh = dir.filePath("fresh");
    ASSERT_TRUE(writeFileWithTime(fresh, QByteArray("hello"), false, when));
    // Looked at before reading, which may move the access time.
    struct stat status = statOf(fresh);
    EXPECT_EQ(status.st_mtime, when);
    EXPECT_EQ(status.st_atime, when);
    // A new file asks for 0600, reduced by the umask like any newly created file.
    EXPECT_EQ(status.st_mode & 07777, 0600 & ~umaskNow());
    EXPECT_EQ(readFile(fresh), "hello");

    const QString readOnly = dir.filePath("ro");
    ASSERT_TRUE(writeFileWithTime(readOnly, 3, "abc", true, when + 1));
    status = statOf(readOnly);
    // The read-only flag gives 0400. The content and time must still be set, although the finished
    // file cannot be opened for writing by an ordinary user.
    EXPECT_EQ(status.st_mode & 07777, 0400 & ~umaskNow());
    EXPECT_EQ(status.st_mtime, when + 1);

    // A replaced file keeps its mode and loses its old content.
    const QString existing = dir.filePath("existing");
    // Owner read, write and execute plus group read make 0740, a mode that a new file would not
    // get, so finding it afterwards shows that it was carried over. The old text is longer than
    // the new, so a missing truncation would show.
    writeFile(existing, "old content that is longer", QFile::ReadOwner | QFile::WriteOwner
                                                          | QFile::ExeOwner | QFile::ReadGroup);
    ASSERT_TRUE(writeFileWithTime(existing, QByteArray("new"), false, when));
    EXPECT_EQ(readFile(existing), "new");
    EXPECT_EQ(statOf(existing).st_mode & 07777, 0740u);

    EXPECT_TRUE(writeFileWithTime(dir.filePath("empty"), QByteArray(), false, when));
    EXPECT_EQ(QFileInfo(dir.filePath("empty")).size(), 0);
    // A missing folder is not created, and a negative length is refused.
    EXPECT_FALSE(writeFileWithTime(dir.filePath("missing/f"), QByteArray("x"), false, when));
    EXPECT_FALSE(writeFileWithTime(dir.filePath("bad"), -1, "x", false, when));
    // Nothing is left beside the files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 4);
}

// The function creates the file and does not merely invent a name, so a second call cannot get the
// same one, nor can another program take it in between.
TEST(SystemServicesTest, TemporaryFileNameTakesTheNameExclusively)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = temporaryFileName(dir.path());
    const QString second = temporaryFileName(dir.path());
    for (const QString &name : {first, second}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_TRUE(name.startsWith(dir.path() + "/tmp"));
        // "/tmp" adds 4 characters and the varying part 6.
        EXPECT_EQ(name.size(), dir.path().size() + 4 + 6);
        EXPECT_TRUE(QFileInfo(name).isFile());
        // Neither the group nor others get any access.
        EXPECT_EQ(statOf(name).st_mode & 0077, 0u);
    }
    EXPECT_NE(first, second);
    EXPECT_TRUE(temporaryFileName(dir.filePath("missing")).isEmpty());
}

TEST(SystemServicesTest, FileCrc32IsTheBzip2Crc)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        const char *name;
        QByteArray data;
    } cases[] = {
        {"check", "123456789"},
        {"empty", ""},
        {"large", QByteArray(300000, 'q') + "end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir.filePath(c.name), c.data);
        quint32 crc = 0;
        ASSERT_TRUE(fileCrc32(Path(dir.filePath(c.name)), crc));
        // Shows that reading from a file gives the same sum as one pass over the data in memory,
        // for no bytes at all and for 300003 bytes too.
        EXPECT_EQ(crc, crc32(c.data.constData(), size_t(c.data.size())));
    }
    quint32 crc = 0;
    ASSERT_TRUE(fileCrc32(Path(dir.filePath("check")), crc));
    // The published check value of the BZIP2 variant of CRC-32 for "123456789". The table above
    // compares two functions of this code base, so only this line ties them to the standard; the
    // more common zlib variant gives another number.
    EXPECT_EQ(crc, 0xFC891918u);
    quint32 untouched = 77;
    EXPECT_FALSE(fileCrc32(Path(dir.filePath("missing")), untouched));
    // On failure the output argument keeps its old value.
    EXPECT_EQ(untouched, 77u);
}

// The tag of the element itself is left out and its children are written one after the other.
// Escapes stay in place, so "text &amp; more" is still XML, and no line breaks or indentation are
// added, which would change mixed text.
TEST(SystemServicesTest, InnerXmlJoinsTheChildrenWithoutIndentation)
{
    const struct
    {
        const char *xml;
        QString inner;
    } cases[] = {
        {"<a><b x=\"1\">t</b><c/></a>", "<b x=\"1\">t</b><c/>"},
        {"<a>text &amp; more</a>", "text &amp; more"},
        {"<a/>", ""},
        {"<a><b><c>deep</c></b></a>", "<b><c>deep</c></b>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        QDomDocument document;
        ASSERT_TRUE(document.setContent(QByteArray(c.xml)));
        EXPECT_EQ(innerXml(document.documentElement()), c.inner);
    }
}

TEST(SystemServicesTest, LoadsARealLibraryAndFindsASymbol)
{
    void *library = loadLibrary("libm.so.6");
    ASSERT_NE(library, nullptr) << libraryError();
    using Function = double (*)(double);
    // The symbol comes back as an untyped pointer, so the caller must cast it to the exact
    // signature; nothing checks that it fits.
    auto cosine = reinterpret_cast<Function>(librarySymbol(library, "cos"));
    ASSERT_NE(cosine, nullptr);
    EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
    EXPECT_EQ(librarySymbol(library, "no_such_symbol_here"), nullptr);
    // A failed lookup leaves a message to be read with libraryError.
    EXPECT_NE(std::string(libraryError()), "");
    EXPECT_EQ(unloadLibrary(library), 0);

    EXPECT_EQ(loadLibrary("/nonexistent/libnothing.so"), nullptr);
    // The message has to name the library, so that a user can tell which one is missing.
    EXPECT_NE(std::string(libraryError()).find("libnothing"), std::string::npos);
    // Null arguments give a null result and are not passed on as a request for the program itself,
    // which is what dlopen makes of a null name.
    EXPECT_EQ(loadLibrary(nullptr), nullptr);
    EXPECT_EQ(librarySymbol(nullptr, "cos"), nullptr);
}
