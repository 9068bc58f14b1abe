// The builder that records a build's command lines instead of running them.
#include "BuildTestFixture.h"

#include "build/ExportBuilder.h"
#include "build/Idler.h"
#include "build/StandardDiagnosticParser.h"

#include <QDirIterator>

#include <algorithm>

namespace {

// Checks a builder that takes part in a normal build but only collects the command lines. The
// first test covers how an argument list is joined into one line. The second sends a two-file
// project through the project system with this builder in the builders' place, then looks at the
// collected lines and at the disk.
const QString debug = QStringLiteral("Debug");

class ExportBuilderTest : public BuildTestFixture
{
protected:
    Idler idler;
    StandardDiagnosticParser parser;
};

} // namespace

TEST_F(ExportBuilderTest, ArgumentsAreQuotedWhereAShellWouldSplitThem)
{
    // Spaces, quotes, backslashes and empty arguments cause quoting, and inside the quotes a
    // backslash goes before each quote or backslash: a\b becomes "a\\b". An empty argument has to
    // appear as "" or it would vanish from the line.
    struct Case {
        QStringList arguments;
        const char *line;
    } cases[] = {
        {{"cc", "-c", "main.c"}, "cc -c main.c"},
        {{"cc", "-c", "my file.c"}, "cc -c \"my file.c\""},
        {{"cc", "-DNAME=\"x\""}, "cc \"-DNAME=\\\"x\\\"\""},
        {{"cc", ""}, "cc \"\""},
        {{"cc", "a\\b"}, "cc \"a\\\\b\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ExportBuilder::commandLine(c.arguments), QString::fromLatin1(c.line));
    }
}

TEST_F(ExportBuilderTest, ABuildIsRecordedAndNothingRuns)
{
    ProjectElement *project = addProject(QStringLiteral("App"));
    addFile(project, QStringLiteral("main.c"), "int main(void) { return 0; }\n");
    addFile(project, QStringLiteral("util.c"), "int util(void) { return 1; }\n");
    ExportBuilder builder(&parser);
    Builder *builders[] = {&builder};
    system->build(project, debug, 1, builders, &idler, 10, true, false);

    const QStringList lines = builder.commandLines();
    // Two sources need a compile line each, and at least one more command is expected.
    ASSERT_GE(lines.size(), 3) << lines.join('\n').toStdString();
    auto mentions = [&lines](const char *name) {
        return std::count_if(lines.begin(), lines.end(),
                             [name](const QString &line) { return line.contains(QLatin1String(name)); });
    };
    EXPECT_GE(mentions("main.c"), 1);
    EXPECT_GE(mentions("util.c"), 1);
    // Nothing ran, so no object or program file was made.
    QStringList made;
    // Searches the whole solution folder, so the check does not depend on where the build would
    // put its output.
    QDirIterator files(root, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.endsWith(QLatin1String(".o")) || file.endsWith(QLatin1String(".elf")))
            made.append(file);
    }
    EXPECT_TRUE(made.isEmpty()) << made.join('\n').toStdString();
    EXPECT_EQ(builder.diagnosticParser(), &parser);
    // No process was started, yet the command counts as finished; the build relies on this answer
    // to go on.
    EXPECT_TRUE(builder.commandFinished(project, debug));
}
