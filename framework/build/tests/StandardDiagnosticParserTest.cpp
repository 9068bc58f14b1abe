/*
 * Feeds lines of compiler output to the diagnostic parser and compares the bookmark it fills:
 * path, line, column, shown text and level. The first tests use handwritten lines and call the
 * location splitter directly; the last runs a real cross compiler on sources with known mistakes
 * and parses what it prints. Relative names are looked up from the working directory that SetUp
 * hands to the parser, so the files a row refers to must be written before the row is parsed.
 */
#include "build/StandardDiagnosticParser.h"

#include "navigation/Bookmark.h"
#include "testsupport/QStringPrinter.h"
#include "testsupport/TemporaryFolderTest.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QProcess>

#include <memory>

namespace {

// What one line must yield. A line or column of -1 means that the text gives none, and an empty
// path also covers a file that does not exist, as with gone.c.
struct Expected
{
    bool diagnostic;
    QString path;
    int line;
    int column;
    // Left empty where the bookmark should show just the file name of its path.
    QString message;
    // The rows use 4 for errors, 3 for warnings, 2 for notes and infos, and 0 for include lines
    // and text that is no diagnostic.
    int level;
};

void expectDiagnostic(DiagnosticParser &parser, const QString &text, const Expected &expected)
{
    SCOPED_TRACE(text.toStdString());
    // The fields are checked even when parseLine returns false, so a rejected line must leave an
    // empty path, -1 for line and column, and kind 0.
    Bookmark diagnostic;
    EXPECT_EQ(parser.parseLine(text, diagnostic, true), expected.diagnostic);
    EXPECT_EQ(diagnostic.path(), expected.path);
    EXPECT_EQ(diagnostic.line(), expected.line);
    EXPECT_EQ(diagnostic.column(), expected.column);
    // Without a slash lastIndexOf gives -1, so mid(0) keeps the whole path, and an empty path
    // gives an empty name.
    const QString shown = expected.message.isEmpty() ? expected.path.mid(expected.path.lastIndexOf('/') + 1)
                                                     : expected.message;
    EXPECT_EQ(diagnostic.displayName(), shown);
    EXPECT_EQ(diagnostic.kind(), expected.level);
}

class StandardDiagnosticParserTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        // Resolving symbolic links before the parser gets the folder keeps one spelling for it,
        // since paths are compared as plain text.
        root = QDir(root).canonicalPath();
        parser->setWorkingDirectory(root);
    }

    // Through the base, as every owner holds a parser.
    std::unique_ptr<DiagnosticParser> parser = std::make_unique<StandardDiagnosticParser>();
};

TEST_F(StandardDiagnosticParserTest, LocationsAndKeywords)
{
    writeFile(at("main.c"), "int main;\n");
    // With this file present, the word before the colon in "note: see above" is both a file name
    // and a keyword. The row expects both readings: the path is set and the level is 2.
    writeFile(at("note"), "");
    const QString main = at("main.c");
    // The first keyword decides and its case does not matter, so "Error: upper case, and warning:
    // later" is level 4. Text after a location but without a keyword is level 4 too and keeps its
    // leading blank. A line number too large for an int is held at 2147483647.
    const struct
    {
        QString line;
        Expected expected;
    } cases[] = {
        {"main.c:12:5: error: bad thing", {true, main, 12, 5, "bad thing", 4}},
        {"main.c:12: something odd", {true, main, 12, -1, " something odd", 4}},
        {"gone.c:3:1: warning: it is gone", {true, "", 3, 1, "it is gone", 3}},
        {"In file included from " + main + ":3,", {true, main, 3, -1, "", 0}},
        {"   from ./main.c:7:", {true, at("./main.c"), 7, -1, "", 0}},
        {"file.c:abc", {true, "", -1, -1, "", 0}},
        {"main.c:8:x: Error: upper case, and warning: later", {true, main, 8, -1, "upper case, and warning: later", 4}},
        {"note: see above", {true, at("note"), -1, -1, "see above", 2}},
        {"Info: linking", {true, "", -1, -1, "linking", 2}},
        {"a line of plain output", {false, "", -1, -1, "", 0}},
        {"", {false, "", -1, -1, "", 0}},
        {"main.c:99999999999999999999: huge", {true, main, 2147483647, -1, " huge", 4}},
    };
    for (const auto &c : cases)
        expectDiagnostic(*parser, c.line, c.expected);
}

TEST_F(StandardDiagnosticParserTest, TheLocationSplitterAnswersTheRest)
{
    const struct
    {
        const char *text;
        const char *file;
        int line;
        int column;
        const char *rest; // null: no location
    } cases[] = {
        {"a.c:1:2: x", "a.c", 1, 2, ": x"},
        {"a.c:1:: x", "a.c", 1, -1, ":: x"},
        {"a.c:1, x", "a.c", 1, -1, ", x"},
        {"see /x/y.c:4 here", "/x/y.c", 4, -1, " here"},
        {"no colon here", "", -1, -1, nullptr},
        {"", "", -1, -1, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // No row expects these starting values, so the rows without a colon prove that
        // splitLocation resets all three outputs even when it finds no location.
        QByteArray file("stale");
        int line = 0;
        int column = 0;
        const char *rest = splitLocation(c.text, file, line, column);
        EXPECT_EQ(file, QByteArray(c.file));
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(column, c.column);
        if (c.rest)
            EXPECT_STREQ(rest, c.rest);
        else
            EXPECT_EQ(rest, nullptr);
    }
    EXPECT_EQ(findColon("ab:c"), static_cast<const char *>("ab:c") + 2);
    EXPECT_FALSE(parser->filterLine(QStringLiteral("anything"))) << "every line is offered for parsing";
}

TEST_F(StandardDiagnosticParserTest, RealCompilerDiagnostics)
{
    // The chain main.c, outer.h, bad.h makes the compiler print both forms of include line. The
    // positions expected below follow from these texts: undefined_thing starts at column 34 of the
    // second line of bad.h.
    writeFile(at("bad.h"), "#pragma once\nstatic int helper(void) { return undefined_thing; }\n");
    writeFile(at("outer.h"), "#include \"bad.h\"\n");
    writeFile(at("main.c"), "#include \"outer.h\"\nint f(int a);\nint main(void)\n{\n    int unused;\n    return f(1, 2);\n}\n");
    QProcess compiler;
    compiler.setWorkingDirectory(root);
    // Colour is switched off because escape sequences would keep the output from matching the
    // expected lines.
    compiler.start(QStringLiteral("riscv64-unknown-elf-gcc"),
                   {"-c", "-Wall", "-fdiagnostics-color=never", at("main.c"), "-o", at("main.o")});
    ASSERT_TRUE(compiler.waitForFinished(30000));
    EXPECT_NE(compiler.exitCode(), 0);
    const QStringList lines = QString::fromLocal8Bit(compiler.readAllStandardError()).split('\n', Qt::SkipEmptyParts);

    const QString main = at("main.c");
    const QString bad = at("bad.h");
    const struct
    {
        QString line;
        Expected expected;
    } expectations[] = {
        {"In file included from " + at("outer.h") + ":1,", {true, at("outer.h"), 1, -1, "", 0}},
        {"                 from " + main + ":1:", {true, main, 1, -1, "", 0}},
        {bad + ": In function 'helper':", {true, bad, -1, -1, "", 0}},
        {bad + ":2:34: error: 'undefined_thing' undeclared (first use in this function)",
         {true, bad, 2, 34, "'undefined_thing' undeclared (first use in this function)", 4}},
        {bad + ":2:34: note: each undeclared identifier is reported only once for each function it appears in",
         {true, bad, 2, 34, "each undeclared identifier is reported only once for each function it appears in", 2}},
        {main + ":6:12: error: too many arguments to function 'f'", {true, main, 6, 12, "too many arguments to function 'f'", 4}},
        {main + ":2:5: note: declared here", {true, main, 2, 5, "declared here", 2}},
        {main + ":5:9: warning: unused variable 'unused' [-Wunused-variable]",
         {true, main, 5, 9, "unused variable 'unused' [-Wunused-variable]", 3}},
        {"    5 |     int unused;", {false, "", -1, -1, "", 0}},
        {"      |         ^~~~~~", {false, "", -1, -1, "", 0}},
    };
    for (const auto &e : expectations) {
        EXPECT_TRUE(lines.contains(e.line)) << "the compiler wrote " << lines.join('\n').toStdString();
        expectDiagnostic(*parser, e.line, e.expected);
    }
    // Whatever else the compiler said parses without harm.
    int diagnostics = 0;
    for (const QString &line : lines) {
        Bookmark diagnostic;
        diagnostics += parser->parseLine(line, diagnostic, true);
    }
    // Eight of the expected rows are diagnostics and all were found in the output, so the count
    // cannot be lower; further compiler lines may raise it.
    EXPECT_GE(diagnostics, 8);
}

} // namespace
