/*
 * Feeds option lists to the command-line parser and to the scan that runs ahead of it, and checks
 * messages, stored values and the trace mask. The parser goes over the same words twice, pass 0
 * before pass 1, and an option takes effect in just one of them. Messages go to a string stream
 * through a diagnostics channel, so they can be compared exactly. User directory, current
 * directory, environment and trace mask belong to the process, so tests that change them set them
 * back or clear them.
 */
#include "base/CommandLineDiagnostics.h"
#include "base/HException.h"
#include "base/TraceLog.h"
#include "properties/UserDirectories.h"
#include "shell/MeridixArgParse.h"
#include "shell/tests/ShellTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

namespace {

// One parse of a command line in both passes, with the channel's text.
struct Parsed {
    std::string pass0;
    std::string pass1;
    int errors0 = 0;
};

// Emptying the stream between the passes keeps their texts apart. The error count is copied after
// pass 0, before the second pass can add to it. The words have no program name in front.
Parsed parseBoth(MeridixArgParse *&parser, std::vector<const char *> words, std::ostringstream &stream,
                 CommandLineDiagnostics &channel)
{
    Parsed result;
    parser->parse(int(words.size()), words.data(), 0);
    result.errors0 = channel.errorCount;
    result.pass0 = stream.str();
    stream.str(std::string());
    parser->parse(int(words.size()), words.data(), 1);
    result.pass1 = stream.str();
    return result;
}

void touch(const QString &path)
{
    QFile file(path);
    // A fatal failure leaves only this helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

} // namespace

TEST(CommandLineTest, ErrorsOfTheFirstPassAreWrittenExactly)
{
    // An error does not stop the parse: "-x -y" gives two messages. "-D" needs its value as a
    // separate word, so "-Dname" is unknown. An option that takes an argument takes the next word
    // even if it starts with a dash, which is why "-set-setting -bogus" gives no message.
    const struct {
        std::vector<const char *> words;
        const char *text;
    } cases[] = {
        {{"-bogus"}, "meridix: error: unrecognised option -bogus\n"},
        {{"-templatesfile"}, "meridix: error: expected argument for option -templatesfile\n"},
        {{"-Dname"}, "meridix: error: unrecognised option -Dname\n"},
        {{"-x", "-y"}, "meridix: error: unrecognised option -x\nmeridix: error: unrecognised option -y\n"},
        {{"-log", "trace.txt", "-log-level", "3", "-nostyle", "plain"}, ""},
        {{"-set-setting", "-bogus"}, ""},
        {{"@/no/such/indirect/file"}, "meridix: error: can't open indirect file /no/such/indirect/file: No such file "
                                      "or directory\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.front());
        std::ostringstream stream;
        CommandLineDiagnostics channel("meridix", stream);
        auto *parser = new MeridixArgParse(channel);
        const Parsed parsed = parseBoth(parser, c.words, stream, channel);
        EXPECT_EQ(parsed.pass0, std::string(c.text));
        // The count and the text must agree: a row without a message must have no errors either.
        EXPECT_EQ(parsed.errors0 > 0, *c.text != '\0');
        delete parser;
    }
}

TEST(CommandLineTest, OptionsActInTheirPass)
{
    QTemporaryDir root;
    std::ostringstream stream;
    CommandLineDiagnostics channel("meridix", stream);
    MeridixArgParse parser(channel);
    // The word list only points into this array, so it has to outlive both passes.
    const QByteArray rootWord = root.path().toLocal8Bit();
    std::vector<const char *> words{"-save-settings-off", "-set-setting", "Text Editor/Font=Mono,10",
                                    "-set-setting", "A==B", "-set-setting", "A=B=C", "-set-setting", "Empty=",
                                    "-D", "NAME=x=y", "-D", "BARE", "-rootuserdir", rootWord.constData(),
                                    "-packagesdir", "/packages", "-templatesfile", "t.xml", "-noclang", "-noindex",
                                    "-nostyle", "-cortexm", "-permit-multiple-atrium-instances", "-disable-launcher",
                                    "-disable-crash-handler", "-log-time", "-log-elapsed-time"};
    parser.parse(int(words.size()), words.data(), 0);
    // Directories are settled in pass 0. Settings, macros and switches must still have their
    // defaults then.
    EXPECT_EQ(parser.packagesDirectory, QStringLiteral("/packages"));
    EXPECT_TRUE(atriumUserDirectory().startsWith(root.path()));
    EXPECT_TRUE(parser.saveSettings);
    EXPECT_TRUE(parser.macroDefinitions.isEmpty());
    EXPECT_FALSE(parser.noStyle);
    parser.parse(int(words.size()), words.data(), 1);
    EXPECT_EQ(stream.str(), std::string());
    EXPECT_FALSE(parser.saveSettings);
    using Pair = QPair<QString, QString>;
    // Of the four further assignments only "A==B" yields a pair, with the doubled sign read as
    // one. "A=B=C" and "Empty=" are dropped without a message.
    EXPECT_EQ(parser.settingAssignments,
              (QList<Pair>{{QStringLiteral("Text Editor/Font"), QStringLiteral("Mono,10")},
                           {QStringLiteral("A"), QStringLiteral("B")}}));
    // Macros split at the first "=" only, so "NAME=x=y" keeps "x=y" as its value. A bare name gets
    // an empty value.
    EXPECT_EQ(parser.macroDefinitions,
              (QList<Pair>{{QStringLiteral("NAME"), QStringLiteral("x=y")}, {QStringLiteral("BARE"), QString()}}));
    EXPECT_EQ(parser.templatesFile, QStringLiteral("t.xml"));
    EXPECT_TRUE(parser.noClang && parser.noIndex && parser.noStyle && parser.cortexM);
    EXPECT_TRUE(parser.permitMultipleInstances);
    EXPECT_FALSE(parser.launcherEnabled);
    // The directory is global and the temporary folder is about to go, so later tests must not
    // keep using it.
    setRootUserDirectory(QString());
}

TEST(CommandLineTest, FileArgumentsAreSortedBySuffix)
{
    QTemporaryDir folder;
    // The names cover letter case, both package suffixes and names with more than one dot.
    for (const char *name : {"one.qoProject", "two.QOPROJECT", "pack.qoPackage", "old.kvq", "main.c",
                             "backup.qoProject.old", "archive.tar.qoProject"})
        touch(folder.filePath(QString::fromLatin1(name)));
    const QString previous = QDir::currentPath();
    // The arguments are relative names, so they are resolved against the temporary folder.
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    std::ostringstream stream;
    CommandLineDiagnostics channel("meridix", stream);
    MeridixArgParse parser(channel);
    std::vector<const char *> words{"missing.qoProject", "two.QOPROJECT", "one.qoProject", "pack.qoPackage",
                                    "main.c",           "old.kvq",       "backup.qoProject.old",
                                    "archive.tar.qoProject"};
    parser.parse(int(words.size()), words.data(), 0);
    // Files are ignored in pass 0.
    EXPECT_TRUE(parser.otherFiles.isEmpty());
    parser.parse(int(words.size()), words.data(), 1);
    // Restored before the temporary folder is deleted, as other tests read the current directory.
    QDir::setCurrent(previous);
    // The first project that exists wins, whatever its letter case: the missing one is passed over
    // and "one.qoProject" comes too late. Neither turns up among the other files.
    EXPECT_EQ(parser.solutionFile, folder.filePath(QStringLiteral("two.QOPROJECT")));
    EXPECT_EQ(parser.packageFiles,
              (QStringList{folder.filePath(QStringLiteral("pack.qoPackage")), folder.filePath(QStringLiteral("old.kvq"))}));
    // The whole text after the first dot counts as the suffix, so "archive.tar.qoProject" is not
    // taken as a project.
    EXPECT_EQ(parser.otherFiles,
              (QStringList{folder.filePath(QStringLiteral("main.c")), folder.filePath(QStringLiteral("backup.qoProject.old")),
                           folder.filePath(QStringLiteral("archive.tar.qoProject"))}));
}

TEST(CommandLineTest, PreScanAppliesLoggingAndClampsLevels)
{
    const quint32 savedMask = traceMask;
    // Level n sets the n + 1 lowest bits: level 1 gives binary 11, or 0x3. Negative levels give 0,
    // and levels beyond the 32 bits, even those too large for an int, give all ones. Flags are
    // taken as the mask itself, and text that is no number gives 0.
    const struct {
        std::vector<const char *> words;
        quint32 mask;
    } cases[] = {
        {{"ide", "-log-level", "1"}, 0x3},
        {{"ide", "-log-level", "99999999999999"}, 0xFFFFFFFFu},
        {{"ide", "-log-level", "-5"}, 0},
        {{"ide", "-log-level", "40"}, 0xFFFFFFFFu},
        {{"ide", "-log-flags", "6"}, 6},
        {{"ide", "-log-flags", "junk"}, 0},
    };
    // With this variable set, the level variable could override the options under test.
    qunsetenv("ATRIUM_LOG_FILE");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words[2]);
        // Differs from every expected mask, so a scan that changes nothing fails the row.
        traceMask = 0x55;
        preScanCommandLine(int(c.words.size()), c.words.data());
        EXPECT_EQ(traceMask, c.mask);
    }
    std::vector<const char *> crash{"ide", "-disable-crash-handler"};
    // The result tells the caller that the crash handler is to stay off.
    EXPECT_TRUE(preScanCommandLine(int(crash.size()), crash.data()));
    for (const char *last : {"-log", "-log-flags", "-log-level"}) {
        SCOPED_TRACE(last);
        // Each of these options needs an argument, and here the words end first.
        std::vector<const char *> words{"ide", last};
        try {
            preScanCommandLine(int(words.size()), words.data());
            ADD_FAILURE() << "no exception";
        } catch (const HException &error) {
            EXPECT_EQ(error.message, "argument expected");
        }
    }
    // The level variable counts only with the file variable, and wins over the options.
    traceMask = 0;
    qputenv("ATRIUM_LOG_LEVEL", "2");
    std::vector<const char *> level{"ide", "-log-level", "0"};
    preScanCommandLine(int(level.size()), level.data());
    // Level 0 from the option gives 1. Had the variable's 2 been used, the mask would be 7.
    EXPECT_EQ(traceMask, 1u);
    qputenv("ATRIUM_LOG_FILE", "stdout");
    qputenv("ATRIUM_LOG_LEVEL", "123456789012");
    preScanCommandLine(int(level.size()), level.data());
    // Now the variable wins over the option, and its oversized number is limited like an option's.
    EXPECT_EQ(traceMask, 0xFFFFFFFFu);
    qunsetenv("ATRIUM_LOG_FILE");
    qunsetenv("ATRIUM_LOG_LEVEL");
    traceMask = savedMask;
}
