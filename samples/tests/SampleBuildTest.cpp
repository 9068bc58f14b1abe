// The RISC-V sample as the README runs it: built by qoBuild from a copy of samples/, its ELF
// run under qemu-system-riscv32 with semihosting.
#include "testsupport/ProgramRun.h"
#include "testsupport/TemporaryFolderTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <string>

namespace {

// cleanPath works on the text of the path: a bin folder "/x/bin" gives "/x/bin/.." and then "/x".
// It does not touch the disk, so a missing stage shows up first at the cc1 check in SetUp.
const QString stage = QDir::cleanPath(QStringLiteral(ATRIUM_STAGE_BIN "/.."));

// Stops at the first failure and leaves what was copied so far. QFile::copy refuses to overwrite,
// so the target must not hold files of the same names. Files alone are listed, so an empty folder
// is not recreated.
bool copyTree(const QString &from, const QString &to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString source = files.next();
        // The path relative to from keeps the subfolder: from/app/main.c lands in to/app/main.c.
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(source);
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

class SampleBuildTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so the steps below
        // can rely on the toolchain.
        if (!QFileInfo::exists(stage + QStringLiteral("/gcc/zezar32-none-elf/bin/cc1")))
            GTEST_SKIP() << "no RISC-V toolchain folder staged";
        qemu = QStandardPaths::findExecutable(QStringLiteral("qemu-system-riscv32"));
        if (qemu.isEmpty())
            GTEST_SKIP() << "qemu-system-riscv32 is not installed";
        // The build writes its output beside the project, so it works on a copy and the source
        // folder stays unchanged.
        ASSERT_TRUE(copyTree(QStringLiteral(ATRIUM_SOURCE_DIR "/samples/wordstats"), root));
    }

    QString qemu;
};

TEST_F(SampleBuildTest, WordstatsBuildsWithQoBuildAndRunsUnderTheSimulator)
{
    // Both configurations build in the same copy; the configuration name in the output path keeps
    // their ELF files apart.
    for (const char *configuration : {"Debug", "Release"}) {
        SCOPED_TRACE(configuration);
        const ProgramRun build = runProgram(
            stage + QStringLiteral("/bin/qoBuild"),
            {QStringLiteral("-config"), QLatin1String(configuration), QStringLiteral("Wordstats.qoProject")}, root,
            60000);
        ASSERT_EQ(build.exitCode, 0) << build.out.toStdString() << build.err.toStdString();
        const QString elf = root + QStringLiteral("/app/Output/") + QLatin1String(configuration)
            + QStringLiteral("/Exe/app.elf");
        ASSERT_TRUE(QFileInfo::exists(elf)) << build.out.toStdString();
        const ProgramRun run = runProgram(
            qemu,
            {QStringLiteral("-M"), QStringLiteral("virt"), QStringLiteral("-bios"), QStringLiteral("none"),
             QStringLiteral("-display"), QStringLiteral("none"), QStringLiteral("-serial"), QStringLiteral("none"),
             QStringLiteral("-monitor"), QStringLiteral("none"), QStringLiteral("-chardev"),
             QStringLiteral("stdio,id=console"), QStringLiteral("-semihosting-config"),
             QStringLiteral("enable=on,chardev=console"), QStringLiteral("-kernel"), elf},
            root, 15000);
        // main returns its number of checksum mismatches, so a status of 0 covers both texts.
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(),
                  "Hello from RISC-V\n"
                  "pangram: 9 words, longest 5, average 3.89 letters, crc32 414fa339\n"
                  "digits: 1 words, longest 9, average 9.00 letters, crc32 cbf43926\n"
                  "all checksums match\n");
    }
}

} // namespace
