/*
 * Tests the option parser through a subclass that turns callbacks into strings such as "-D=x=1" or
 * "plain:a.c", so that a whole run can be compared as one list. The fixture feeds it argument
 * lists for a chosen pass and collects the error text in a string stream. The later tests write
 * temporary files and name them as "@file" arguments, which checks nesting, line numbers in
 * messages, the depth limit and how long values stay valid.
 */
#include "base/ArgParse.h"
#include "base/CommandLineDiagnostics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// The option table overlaps on purpose: -D, -Define, -W and -Wl, share beginnings, so the cases
// can tell an exact match from a prefix match. The number after the kind is the pass in which the
// option takes effect; -early is the one that belongs to pass 0.
class RecordingParser : public ArgParse
{
public:
    explicit RecordingParser(CommandLineDiagnostics &diagnostics)
        : ArgParse(diagnostics)
    {
        addOption("-D", Attached, 1, &RecordingParser::record);
        addOption("-Define", Switch, 1, &RecordingParser::record);
        addOption("-W", Attached, 1, &RecordingParser::record);
        addOption("-Wl,", Attached, 1, &RecordingParser::record);
        addOption("-early", NextArgument, 0, &RecordingParser::record);
        addOption("-v", Switch, 1, &RecordingParser::record);
        addOption("-x", Switch, 1, &RecordingParser::record);
        addOption("-i", NextArgument, 1, &RecordingParser::record);
        addOption("-o", NextArgument, 1, &output, &outputSeen);
        // A null value target with a flag: the option stores nothing but the fact that it was
        // seen.
        addOption("-q", Switch, 1, nullptr, &quietSeen);
    }

    void record(const char *name, const char *value)
    {
        // A null value becomes "(none)", which keeps a switch apart from an attached option with
        // empty text: "-Define" gives "-Define=(none)" while "-D" gives "-D=".
        events.push_back(std::string(name) + "=" + (value ? value : "(none)"));
    }

    Strings events;
    const char *output = nullptr;
    bool outputSeen = false;
    bool quietSeen = false;

protected:
    void plainArgument(const char *argument) override { events.push_back(std::string("plain:") + argument); }
};

class ArgParseTest : public ::testing::Test
{
protected:
    void parse(const Strings &arguments, int pass)
    {
        // The list borrows the characters of the strings in arguments, so it is usable only while
        // they live.
        std::vector<const char *> list;
        for (const std::string &a : arguments)
            list.push_back(a.c_str());
        parser->parse(int(list.size()), list.data(), pass);
    }

    std::string writeFile(const QString &name, const QByteArray &contents)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(contents), contents.size());
        file.close();
        return QFile::encodeName(file.fileName()).toStdString();
    }

    // Declaration order matters here: the stream must exist before the diagnostics that write to
    // it, and the diagnostics before the parser that reports through them.
    std::ostringstream errors;
    CommandLineDiagnostics diagnostics{"tool", errors};
    std::unique_ptr<RecordingParser> parser = std::make_unique<RecordingParser>(diagnostics);
    QTemporaryDir dir;
};

} // namespace

TEST_F(ArgParseTest, MatchesOptionsExactlyThenByPrefixAndReportsTheRest)
{
    struct Case { Strings arguments; int pass; Strings events; std::string errors; };
    const Case cases[] = {
        {{"-Define"}, 1, {"-Define=(none)"}, ""},
        {{"-Dx=1"}, 1, {"-D=x=1"}, ""},
        {{"-D"}, 1, {"-D="}, ""},
        {{"-Defin"}, 1, {"-D=efin"}, ""},
        // The first attached option in byte order wins, even when a longer one fits too.
        {{"-Wl,--gc"}, 1, {"-W=l,--gc"}, ""},
        {{"-Wl,"}, 1, {"-Wl,="}, ""},
        {{"-"}, 1, {}, "tool: error: unrecognised option -\n"},
        {{"-vv", "-v"}, 0, {}, "tool: error: unrecognised option -vv\n"},
        {{"a.c", "-v", "b.c"}, 1, {"plain:a.c", "-v=(none)", "plain:b.c"}, ""},
        {{"a.c", "-v"}, 0, {}, ""},
        {{"-i", "-v", "c"}, 1, {"-i=-v", "plain:c"}, ""},
        {{"-early", "value", "z"}, 0, {"-early=value"}, ""},
        // An option of another pass still consumes its value.
        {{"-early", "value", "z"}, 1, {"plain:z"}, ""},
        {{"-i", "v", "-early", "w"}, 0, {"-early=w"}, ""},
        {{"a", "-i"}, 1, {"plain:a"}, "tool: error: expected argument for option -i\n"},
        {{"-early"}, 1, {}, "tool: error: expected argument for option -early\n"},
        {{"-i"}, 0, {}, "tool: error: expected argument for option -i\n"},
    };
    for (const Case &c : cases) {
        std::string trace;
        for (const std::string &a : c.arguments)
            trace += a + " ";
        SCOPED_TRACE(trace + "pass " + std::to_string(c.pass));
        // One parser and one stream serve all the cases, so both records are emptied before the
        // next run.
        parser->events.clear();
        errors.str("");
        parse(c.arguments, c.pass);
        EXPECT_EQ(parser->events, c.events);
        EXPECT_EQ(errors.str(), c.errors);
    }
}

TEST_F(ArgParseTest, StorageOptionsPointIntoTheArgumentListAndCountErrors)
{
    // The null entries at 0 and 3 are skipped without an error. The two unknown options give the
    // error count of 2, and the stored output must be the very pointer at index 2, not a copy of
    // its text.
    const char *arguments[] = {nullptr, "-o", "out.elf", nullptr, "-q", "-bad", "-worse"};
    parser->parse(7, arguments, 1);
    EXPECT_TRUE(parser->outputSeen);
    EXPECT_EQ(parser->output, arguments[2]);
    EXPECT_TRUE(parser->quietSeen);
    EXPECT_EQ(diagnostics.errorCount, 2);

    // Pass 0 leaves pass 1 options untouched. The three entries are "-o", "out.elf" and the null,
    // so the value is passed over and nothing is stored.
    RecordingParser other(diagnostics);
    other.parse(3, arguments + 1, 0);
    EXPECT_FALSE(other.outputSeen);
    EXPECT_EQ(other.output, nullptr);
    EXPECT_FALSE(other.quietSeen);
}

TEST_F(ArgParseTest, SplitsLinesOnSpacesWithDoubleQuotes)
{
    // A quote opens a quoted word only at the start of a word, and the closing quote ends that
    // word even without a space after it: a "b c"d gives three words. Tabs and carriage returns
    // are ordinary characters, and a newline ends the line.
    struct Case { const char *line; Strings expected; };
    const Case cases[] = {
        {"a \"b c\"d", {"a", "b c", "d"}},
        {"x\ty", {"x\ty"}},
        {"last\r\n", {"last\r"}},
        {"  a   b  \n", {"a", "b"}},
        {"", {}},
        {"   \n", {}},
        {"\"\"", {""}},
        {"mid\"quote\" x", {"mid\"quote\"", "x"}},
        {"a\nb", {"a"}},
        {" #x", {"#x"}},
    };
    // The same list is passed for all the lines without clearing, so splitLine has to replace its
    // contents rather than add to them.
    Strings arguments;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parser->splitLine("f", 1, c.line, arguments), int(c.expected.size()));
        EXPECT_EQ(arguments, c.expected);
    }
    EXPECT_EQ(errors.str(), "");

    // An unterminated quote discards the whole line: "a" and "b" were complete words, yet the
    // count is 0 and the list is empty.
    EXPECT_EQ(parser->splitLine("list.txt", 7, "a b \"c d\n", arguments), 0);
    EXPECT_TRUE(arguments.empty());
    EXPECT_EQ(errors.str(), "tool: error: unterminated string in indirect file list.txt(7)\n");
}

TEST_F(ArgParseTest, IndirectFileArgumentsAreParsedLineByLine)
{
    const std::string inner = writeFile("inner.txt", "in-b\n");
    const std::string outer = writeFile(
        "outer.txt",
        "-v first\n"
        "# -x comment\n"
        " #kept\n"
        "@" + QByteArray::fromStdString(inner) + "\n"
        "a \"b c\"d\n"
        "-i\n"
        "-i value\r\n"
        "bad \"quote\n"
        "tail");
    parse({"before", "@" + outer, "after"}, 1);
    const Strings expected = {"plain:before", "-v=(none)", "plain:first", "plain:#kept", "plain:in-b",
                              "plain:a", "plain:b c", "plain:d", "-i=value\r", "plain:tail",
                              "plain:after"};
    EXPECT_EQ(parser->events, expected);
    EXPECT_EQ(errors.str(), "tool: error: expected argument for option -i\n"
                            "tool: error: unterminated string in indirect file " + outer + "(8)\n");
    EXPECT_EQ(parser->indirectDepth(), 0);

    // Pass 0 reads the file as well, but plain arguments only count in pass 1.
    parser->events.clear();
    // Clearing the stream does not reset the count, so the same two errors in pass 0 raise it from
    // 2 to 4.
    errors.str("");
    parse({"@" + outer}, 0);
    EXPECT_TRUE(parser->events.empty());
    EXPECT_EQ(diagnostics.errorCount, 4);
}

TEST_F(ArgParseTest, LongLinesAreReadInChunksOf1023Characters)
{
    const QByteArray longWord(1500, 'w');
    const std::string file = writeFile("long.txt", longWord + "\n\"open\n");
    parse({"@" + file}, 1);
    ASSERT_EQ(parser->events.size(), 2u);
    EXPECT_EQ(parser->events[0], "plain:" + std::string(1023, 'w'));
    EXPECT_EQ(parser->events[1], "plain:" + std::string(477, 'w'));
    EXPECT_EQ(errors.str(), "tool: error: unterminated string in indirect file " + file + "(3)\n");
}

TEST_F(ArgParseTest, SelfReferenceStopsAtOneHundredFilesAndWindsBack)
{
    const std::string self = dir.filePath("self.txt").toStdString();
    // The file gives one -x and then names itself, so 100 open levels give 100 events before the
    // next opening is refused with a single error. other.txt can still be read afterwards because
    // the depth has returned to 0.
    writeFile("self.txt", "-x\n@" + QByteArray::fromStdString(self) + "\n");
    const std::string other = writeFile("other.txt", "-v\n");
    parse({"@" + self, "@" + other}, 1);

    Strings expected(100, "-x=(none)");
    expected.push_back("-v=(none)");
    EXPECT_EQ(parser->events, expected);
    EXPECT_EQ(errors.str(), "tool: error: too many indirect files\n");
    EXPECT_EQ(diagnostics.errorCount, 1);
    EXPECT_EQ(parser->indirectDepth(), 0);
}

TEST_F(ArgParseTest, MissingIndirectFileIsReportedWithTheSystemReason)
{
    const std::string missing = dir.filePath("missing.txt").toStdString();
    // A bare "@" is an indirect file with an empty name, not a plain argument. Neither failure
    // stops the arguments that follow.
    parse({"@" + missing, "@", "still"}, 1);
    EXPECT_EQ(errors.str(), "tool: error: can't open indirect file " + missing + ": No such file or directory\n"
                            "tool: error: can't open indirect file : No such file or directory\n");
    EXPECT_EQ(parser->events, Strings{"plain:still"});
    EXPECT_EQ(diagnostics.errorCount, 2);
}

TEST_F(ArgParseTest, IndirectFileThatIsAFolderIsAnError)
{
    const std::string folder = dir.path().toStdString();
    parse({"@" + folder, "still"}, 1);
    EXPECT_EQ(errors.str(), "tool: error: can't open indirect file " + folder + ": Is a directory\n");
    EXPECT_EQ(parser->events, Strings{"plain:still"});
    EXPECT_EQ(diagnostics.errorCount, 1);
    EXPECT_EQ(parser->indirectDepth(), 0);
}

TEST_F(ArgParseTest, ValuesFromIndirectFilesOutliveTheParserAndTheFile)
{
    const std::string file = writeFile("values.txt", "-o from-file.elf\n");
    parse({"@" + file}, 1);
    // The pointer is taken out before the parser is destroyed. Reading it afterwards, with the
    // file gone as well, shows that the text belongs to neither of them.
    const char *output = parser->output;
    parser.reset();
    ASSERT_TRUE(QFile::remove(QString::fromStdString(file)));
    ASSERT_NE(output, nullptr);
    EXPECT_STREQ(output, "from-file.elf");
}

TEST_F(ArgParseTest, DefaultParserUsesTheCurrentDiagnosticsRecord)
{
    std::ostringstream stream;
    CommandLineDiagnostics record("prog", stream);
    record.makeCurrent();
    struct Plain : ArgParse
    {
        void plainArgument(const char *) override {}
    } plain;
    // No record was handed to plain, so the message reaching this stream shows that it picked up
    // the one made current above.
    const char *arguments[] = {"-nothing"};
    plain.parse(1, arguments, 1);
    EXPECT_EQ(&CommandLineDiagnostics::current(), &record);
    EXPECT_EQ(stream.str(), "prog: error: unrecognised option -nothing\n");
    EXPECT_EQ(record.errorCount, 1);
}
