/*
 * Checks how GCCDiagnosticParser turns tool output into bookmarks: whether a line is recognised,
 * and which kind, path, line, column and text it yields. The tool name set beforehand and the
 * stream a line came from both change the result, so each test sets the tool before it parses. The
 * fixture gives the parser a temporary working directory with files on disk, against which
 * relative names are resolved. The last test feeds in the output of a real RISC-V compiler run,
 * going through filterLine and then parseLine.
 */
#include "navigation/Bookmark.h"
#include "testsupport/QStringPrinter.h"
#include "toolchain/GCCDiagnosticParser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class GCCDiagnosticParserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // These files must exist on disk: the table expects a path for main.c but none for gone.c,
        // which is not written.
        write("main.c", "int main(void) { return x; }\n");
        write("defs.h", "#define X 1\n");
        parser.setWorkingDirectory(folder.path());
    }

    void write(const QString &name, const QByteArray &text)
    {
        QFile file(folder.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir folder;
    GCCDiagnosticParser parser;
};

TEST_F(GCCDiagnosticParserTest, LineTable)
{
    struct Case
    {
        const char *tool;
        const char *line;
        bool fromErrorStream;
        bool recognised;
        int level;
        const char *path; // relative to the folder; "" for none
        // -1 stands for no number in the GNU rows; recognised iccarm and ilinkarm rows have 0
        // there instead.
        int lineNumber;
        int column;
        const char *message;
    };
    // Some rows show what decides the level: "main.o: missing library here" from ld is 4 on the
    // error stream but 0 on the other, and a cc1 warning that contains "cannot open" is raised to
    // 4 with the whole line as its message. In "note: declared here; error: also" the error part
    // wins and only "also" is kept.
    const Case cases[] = {
        {"cc1", "main.c:12:5: error: 'x' undeclared", true, true, 4, "main.c", 12, 5, "'x' undeclared"},
        {"cc1", "gone.c:12:5: error: 'x' undeclared", true, true, 4, "", 12, 5, "'x' undeclared"},
        {"cc1", "main.c:3: something is wrong", true, true, 4, "main.c", 3, -1, "something is wrong"},
        {"cc1", "GNU C17 version 12.2.0: compiled", false, true, 0, "", -1, -1, ""},
        {"cc1", "no colon at all", false, false, 0, "", -1, -1, ""},
        {"cc1", "main.c:4:1: note: declared here; error: also", true, true, 4, "main.c", 4, 1, "also"},
        {"cc1", "main.c:2:1: warning: cannot open thing", true, true, 4, "main.c", 2, 1,
         "main.c:2:1: warning: cannot open thing"},
        {"ld", "/usr/bin/ld: cannot find -lfoo", true, true, 4, "", -1, -1, "cannot find -lfoo"},
        {"ld", "/tc/ld: cannot open linker script file x.ld", false, true, 4, "", -1, -1,
         "/tc/ld: cannot open linker script file x.ld"},
        {"ld", "/tc/ld: warning: the map is small", false, true, 3, "", -1, -1, "the map is small"},
        {"ld", "/tc/ld: main.o: missing library here", true, true, 4, "", -1, -1, "main.o: missing library here"},
        {"ld", "/tc/ld: main.o: missing library here", false, true, 0, "", -1, -1, "main.o: missing library here"},
        {"ld", "main.c:7: first defined here", true, true, 4, "main.c", 7, -1, "first defined here"},
        {"iccarm", "\"main.c\",42  Error[Pe020]: identifier", false, true, 4, "main.c", 42, 0, "Error[Pe020]: identifier"},
        {"iccarm", "Fatal error[Pe035]: stop", false, true, 4, "", 0, 0, "Fatal error[Pe035]: stop"},
        {"iccarm", "Remark[Pa050]: note", false, true, 2, "", 0, 0, "Remark[Pa050]: note"},
        {"iccarm", "nothing here", false, false, 0, "", -1, -1, ""},
        {"ilinkarm", "Error[Li005]: no definition", false, true, 4, "", 0, 0, "Error[Li005]: no definition"},
        {"ilinkarm", "Warning[Li001]: something", false, false, 0, "", -1, -1, ""},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.line);
        parser.setToolName(QString::fromLatin1(testCase.tool));
        Bookmark diagnostic;
        EXPECT_EQ(parser.parseLine(QString::fromLatin1(testCase.line), diagnostic, testCase.fromErrorStream),
                  testCase.recognised);
        if (!testCase.recognised)
            continue;
        EXPECT_EQ(diagnostic.kind(), testCase.level);
        const QString path = *testCase.path ? folder.path() + "/" + testCase.path : QString();
        // iccarm paths are expected just as the tool printed them, not joined to the folder.
        // ilinkarm does not start with "icc" and takes the other branch, where its empty path
        // matches too.
        if (QByteArray(testCase.tool).startsWith("icc")) {
            EXPECT_EQ(diagnostic.path(), QString::fromLatin1(testCase.path));
        } else {
            EXPECT_EQ(diagnostic.path(), path);
        }
        EXPECT_EQ(diagnostic.line(), testCase.lineNumber);
        EXPECT_EQ(diagnostic.column(), testCase.column);
        // An empty message in a row means the text is not checked, as for the "GNU C17" line.
        if (*testCase.message) {
            EXPECT_EQ(diagnostic.displayName(), QString::fromLatin1(testCase.message));
        }
    }
}

TEST_F(GCCDiagnosticParserTest, LinkerFirstDefinitionPointsAtTheSource)
{
    parser.setToolName("ld");
    Bookmark diagnostic;
    const QString line = "/tc/ld: " + folder.path() + "/main.c:9: first defined here";
    EXPECT_TRUE(parser.parseLine(line, diagnostic, true));
    // Behind the "/tc/ld: " prefix this is a location of kind 1, while the table's bare "main.c:7:
    // first defined here" is 4.
    EXPECT_EQ(diagnostic.kind(), 1);
    EXPECT_EQ(diagnostic.path(), folder.path() + "/main.c");
    EXPECT_EQ(diagnostic.line(), 9);
}

TEST_F(GCCDiagnosticParserTest, IncludeChainLinesAreLocations)
{
    parser.setToolName("cc1");
    for (const QString &prefix : {QStringLiteral("In file included from "), QStringLiteral("                 from ")}) {
        Bookmark diagnostic;
        // The comma after the line number has to be dropped for line() to give 1.
        EXPECT_TRUE(parser.parseLine(prefix + folder.path() + "/defs.h:1,", diagnostic, true));
        EXPECT_EQ(diagnostic.kind(), 1) << qPrintable(prefix);
        EXPECT_EQ(diagnostic.path(), folder.path() + "/defs.h");
        EXPECT_EQ(diagnostic.line(), 1);
    }
}

TEST_F(GCCDiagnosticParserTest, FilterHidesFunctionContextForGnuToolsOnly)
{
    parser.setToolName("cc1");
    EXPECT_TRUE(parser.filterLine("main.c: In function 'main':"));
    EXPECT_FALSE(parser.filterLine("IAR Systems"));
    parser.setToolName("iccarm");
    EXPECT_FALSE(parser.filterLine("main.c: In function 'main':"));
    EXPECT_TRUE(parser.filterLine("   IAR ANSI C/C++ Compiler V8"));
}

TEST_F(GCCDiagnosticParserTest, RealCompilerOutput)
{
    write("bad.c", "int f(void)\n{\n    int unused;\n    return missing;\n}\n");
    QProcess gcc;
    gcc.setWorkingDirectory(folder.path());
    gcc.start("riscv64-unknown-elf-gcc",
              {"-march=rv32ima", "-mabi=ilp32", "-Wall", "-fno-diagnostics-show-caret", "-c", "bad.c", "-o", "bad.o"});
    ASSERT_TRUE(gcc.waitForFinished(20000));
    const QStringList lines = QString::fromLocal8Bit(gcc.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    parser.setToolName("cc1");
    int errors = 0;
    int hidden = 0;
    for (const QString &line : lines) {
        if (parser.filterLine(line)) {
            ++hidden;
            continue;
        }
        Bookmark diagnostic;
        // Warnings and notes may be recognised too, so only kind 4 counts towards the single
        // error.
        if (parser.parseLine(line, diagnostic, true) && diagnostic.kind() == 4) {
            ++errors;
            EXPECT_EQ(diagnostic.path(), folder.path() + "/bad.c");
            EXPECT_EQ(diagnostic.line(), 4);
            EXPECT_TRUE(diagnostic.displayName().contains("missing")) << qPrintable(diagnostic.displayName());
        }
    }
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(hidden, 1);
}

} // namespace
