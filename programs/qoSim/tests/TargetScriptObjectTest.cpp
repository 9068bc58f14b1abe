// Scripts of a qoSim debug session reach the simulator target through "TargetInterface".

#include "framework/zezar/tests/RiscvToolchain.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString qoSim = QStringLiteral(ATRIUM_STAGE_BIN "/qoSim");
// One start;size pair: 4 MiB from 0x80000000. The address 0xf0000000 that a failure case reads
// lies outside it.
const QString segments = QStringLiteral("0x80000000;0x400000");

// The bytes of seed differ from one another, and so do those of halves, so a read of the wrong
// width, offset or byte order gives another value. The status 3 differs from the 1 expected of a
// failing script.
const char *const program = R"(#include <stdio.h>
unsigned seed = 0x11223344;
unsigned short halves[2] = {0xbeef, 0xcafe};
int total;
int main(void)
{
    total += 44;
    printf("%d %x %x\n", total, seed, halves[1]);
    return 3;
}
)";

class TargetScriptObject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!riscv::toolchainInstalled() || riscv::tool("riscv64-unknown-elf-nm").isEmpty())
            GTEST_SKIP() << "RISC-V toolchain not installed";
        const QString source = dir.filePath(QStringLiteral("target.c"));
        riscv::writeFile(source, program);
        elf = dir.filePath(QStringLiteral("target.elf"));
        ASSERT_TRUE(riscv::build(riscv::picolibcOptions("rv32imac", "ilp32") + QStringList{"-O0", "-g"}, {source}, elf));
        const ProgramRun nm = runProgram(riscv::tool("riscv64-unknown-elf-nm"), {elf}, dir.path());
        // Takes address and name from an nm line: "80000010 D seed" gives 80000010 and seed.
        // Multiline mode lets ^ and $ match at each line, and symbols listed without an address do
        // not match.
        static const QRegularExpression line(QStringLiteral("^([0-9a-f]+) [A-Za-z] (\\w+)$"),
                                             QRegularExpression::MultilineOption);
        for (auto it = line.globalMatch(QString::fromLatin1(nm.out)); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            symbols.insert(match.captured(2), QStringLiteral("0x") + match.captured(1));
        }
        ASSERT_TRUE(symbols.contains("seed") && symbols.contains("halves") && symbols.contains("total"));
    }

    // Runs the script at the stop in main; the session ends when the program does.
    ProgramRun debugWith(QString script)
    {
        // Turns each @name@ into its address, so @seed@ + 3 becomes a hex number plus 3 in the
        // script. The closing @ keeps a name from matching the start of a longer one; a name nm
        // did not list stays as written.
        for (auto it = symbols.cbegin(); it != symbols.cend(); ++it)
            script.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), it.value());
        const QString name = dir.filePath(QStringLiteral("target.js"));
        QFile file(name);
        // One test may call this several times, and each script replaces the last one in
        // target.js. The file is closed before qoSim starts so that the whole script can be read.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script.toUtf8());
        file.close();
        return runProgramWithInput(qoSim, {elf, "-segments", segments, "-debug", "-break", "main", "-script", name},
                                   dir.path(), QByteArray());
    }

    QTemporaryDir dir;
    QString elf;
    QMap<QString, QString> symbols;
};

TEST_F(TargetScriptObject, ReadsAndWritesTheSimulatorsMemory)
{
    // The target is little-endian: seed 0x11223344 reads as bytes 68,51,34,17 (0x44 to 0x11), and
    // the byte at offset 3 is 0x11. Writing 1 and 2 over its first two bytes makes it 0x11220201,
    // whose low half prints as 201. The program then adds 44 to the 100 poked into total and
    // prints 144.
    const ProgramRun run = debugWith(QStringLiteral(R"(Debug.echo("wait " + Debug.wait(5000));
Debug.echo("stopped " + TargetInterface.isStopped());
Debug.echo("word " + TargetInterface.peekUint32(@seed@).toString(16));
Debug.echo("bytes " + TargetInterface.peekBytes(@seed@, 4).join(","));
Debug.echo("byte " + TargetInterface.peekByte(@seed@ + 3).toString(16));
Debug.echo("halves " + TargetInterface.peekMultUint16(@halves@, 2).join(","));
TargetInterface.pokeUint32(@total@, 100);
TargetInterface.pokeBytes(@seed@, [1, 2]);
TargetInterface.pokeUint16(@halves@ + 2, 0x1234);
Debug.echo("after " + TargetInterface.peekUint32(@total@) + " " + TargetInterface.peekUint16(@seed@).toString(16));
Debug.echo("help " + (TargetInterface.peekByte.help.indexOf("<b>TargetInterface.peekByte(address)</b>") == 0));
Debug.echo("length " + TargetInterface.pokeUint32.length);
Debug.go();
)"));
    const QString out = QString::fromLocal8Bit(run.out);
    // Debug.go() lets the program run to its end, so the status is the 3 that main returns.
    EXPECT_EQ(run.exitCode, 3) << out.toStdString() << run.err.toStdString();
    // Writes made at the stop reach the program: total started at 100, seed's low bytes
    // and the second half-word were replaced.
    for (const char *expected : {"wait ", "stopped true\n", "word 11223344\n", "bytes 68,51,34,17\n", "byte 11\n",
                                 "halves 48879,51966\n", "after 100 201\n", "help true\n", "length 2\n",
                                 "144 11220201 1234\n"})
        EXPECT_NE(out.indexOf(QLatin1String(expected)), -1) << expected << " in\n" << out.toStdString();
}

TEST_F(TargetScriptObject, FailuresEndTheScriptWithTheEnginesError)
{
    struct Case
    {
        const char *name;
        const char *script;
        const char *error;
    };
    const Case cases[] = {
        {"unknown method", "TargetInterface.peekLong(@seed@);", "error: not a function object"},
        {"missing array", "TargetInterface.pokeBytes(@seed@);", "error: array argument expected"},
        {"unmapped memory", "TargetInterface.peekUint32(0xf0000000);",
         "error: Cannot read target memory at 0xf0000000"},
        {"script error", "TargetInterface.error('stop here');", "error: stop here"},
    };
    for (const Case &c : cases) {
        const ProgramRun run = debugWith(QStringLiteral("Debug.wait(5000);\n") + QLatin1String(c.script));
        // Status 1 rather than 3 shows that the session ended on the script's error, not with the
        // program's return.
        EXPECT_EQ(run.exitCode, 1) << c.name << "\n" << run.out.toStdString();
        EXPECT_NE(run.err.indexOf(c.error), -1) << c.name << ": " << run.err.toStdString();
    }
}

} // namespace
