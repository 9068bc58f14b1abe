/*
 * Feeds short texts to the player's token reader and compares the tokens, error lines, numbers and
 * operator levels that come back. begin() already reads the first token and nextToken() moves on
 * until EndOfFile, so the lex() helper looks at a token before it advances. Two tests step below
 * the tokens, through nextChar() and readNumber(). Others check what surrounds the reader: the
 * check for Boolean values and the parser that turns an error line back into a bookmark.
 */
#include "debug/STAPLPlayer.h"

#include "STAPLTestSupport.h"
#include "debug/STAPLDiagnosticParser.h"
#include "debug/STAPLException.h"
#include "debug/STAPLValue.h"
#include "navigation/Bookmark.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace STAPLToken;

namespace {

// Every token of the text, as "code" or "code:text" for names, strings and numbers, and the
// errors reported on the way.
struct Lexed
{
    std::vector<std::string> tokens;
    std::vector<std::string> errors;
};

Lexed lex(const QString &text)
{
    // Declared before the player, which is handed its address, so the log is destroyed after it.
    RecordingSTAPLLog log;
    STAPLPlayer player;
    player.setLog(&log);
    player.begin(QStringLiteral("/p/t.stp"), text);
    Lexed result;
    // The guard ends the loop after 100 tokens should the reader fail to reach the end; the texts
    // used here are far shorter.
    for (int guard = 0; guard < 100 && player.token() != EndOfFile; ++guard) {
        std::string token = std::to_string(player.token());
        if (player.token() == Identifier || player.token() == String)
            token += ":" + player.tokenText().toStdString();
        if (player.token() == Number)
            token += ":" + std::to_string(player.numberValue());
        if (player.token() == BitVector) {
            // Elements are written from index 0 up. A hex digit puts its lowest bit first, so $5
            // gives 1010, while a binary literal keeps the order of its text, so #0101 gives 0101.
            token += ":";
            for (qint32 bit : player.bitVector().elements)
                token += std::to_string(bit);
        }
        result.tokens.push_back(token);
        player.nextToken();
    }
    result.errors = log.errors();
    return result;
}

using Tokens = std::vector<std::string>;

} // namespace

TEST(STAPLLexerTest, TokensOfTexts)
{
    const struct
    {
        const char *text;
        // Numbers wrap at 32 bits: 4294967297 is 2^32 + 1 and comes back as 1, and 2147483648 as
        // -2147483648. Keywords match in either case, and names come back in capitals. The literal
        // $a B is 0xAB, binary 10101011, written from its lowest bit as 11010101.
        Tokens tokens;
    } cases[] = {
        {"", {}},
        {"Begin begin BEGIN", {"84", "84", "84"}},
        {"loop_1$ x9", {"2:LOOP_1$", "2:X9"}},
        {"1..8", {"3:1", "34", "3:8"}},
        {"4294967297 2147483648", {"3:1", "3:-2147483648"}},
        {"== = != ! <= << < >= >> > && & || | ..", {"9", "8", "10", "29", "11", "32", "13", "12", "33", "14", "26", "25", "28", "27", "34"}},
        {"% ( ) * + , - / : ; [ ] ^ ~", {"24", "18", "19", "20", "22", "15", "23", "21", "35", "7", "16", "17", "31", "30"}},
        {"a ' comment to the end\nb", {"2:A", "2:B"}},
        {"\"two words\" \"open", {"6:two words", "6:open"}},
        {"\"to the line end\nx", {"6:to the line end", "2:X"}},
        {"#0101 $5 $A5", {"4:0101", "4:1010", "4:10100101"}},
        {"$ 1 2 #1 0", {"4:01001000", "4:10"}},
        {"$a B", {"4:11010101"}}, // a blank and a word of hex letters continue the literal
        {"CHR$ IRUPDATE RESET", {"68", "106", "91"}},
        {"-5", {"23", "3:5"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lex(QString::fromLatin1(c.text)).tokens, c.tokens);
    }
    // A NUL ends the script.
    EXPECT_EQ(lex(QString::fromLatin1("x\0y", 3)).tokens, Tokens{"2:X"});
}

TEST(STAPLLexerTest, BadCharactersAreReportedAndSkipped)
{
    const struct
    {
        const char *text;
        Tokens tokens;
        std::vector<std::string> errors;
    } cases[] = {
        {"a.b", {"2:A", "2:B"}, {"/p/t.stp(1): error: bad character ignored"}},
        {"_x", {"2:X"}, {"/p/t.stp(1): error: bad character ignored"}},
        {"x\n\n?{", {"2:X"},
         {"/p/t.stp(3): error: bad character ignored", "/p/t.stp(3): error: bad character ignored"}},
        {"\x0c" "y", {"2:Y"}, {"/p/t.stp(1): error: bad character ignored"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const Lexed lexed = lex(QString::fromLatin1(c.text));
        EXPECT_EQ(lexed.tokens, c.tokens);
        EXPECT_EQ(lexed.errors, c.errors);
    }
}

TEST(STAPLLexerTest, CarriageReturnsAreNeverDelivered)
{
    STAPLPlayer player;
    player.begin(QString(), QStringLiteral("a\r\nb"));
    EXPECT_EQ(player.tokenText(), QStringLiteral("A"));
    EXPECT_EQ(player.currentChar(), u'\n');
    EXPECT_EQ(player.line(), 2);
    EXPECT_EQ(player.nextChar(), u'b');
    EXPECT_EQ(player.nextChar(), 0);
    // Reading on past the end keeps giving 0.
    EXPECT_EQ(player.nextChar(), 0);

    // The same script with CR LF and LF line ends reports at the same lines.
    for (const char *text : {"x = 1;\r\n\r\n@", "x = 1;\n\n@"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(lex(QString::fromLatin1(text)).errors, std::vector<std::string>{"/p/t.stp(3): error: bad character ignored"});
    }
}

TEST(STAPLLexerTest, DecimalNumbers)
{
    const struct
    {
        const char *text;
        qint32 value;
        // The character left current: reading stops at the first non-digit without taking it, and
        // a text with no digit gives 0.
        char16_t after;
    } cases[] = {{"12x", 12, u'x'}, {"x", 0, u'x'}, {"4294967295", -1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // An open string first: it ends at the line feed, which stays current, so the reader
        // then stands at the text without having lexed it.
        STAPLPlayer reader;
        reader.begin(QString(), QStringLiteral("\"\n") + QString::fromLatin1(c.text));
        // Steps from the line feed to the first character of the text.
        reader.nextChar();
        reader.readNumber();
        EXPECT_EQ(reader.numberValue(), c.value);
        EXPECT_EQ(reader.currentChar(), c.after);
    }
}

TEST(STAPLLexerTest, TokenNamesAndOperatorLevels)
{
    STAPLPlayer player;
    const struct
    {
        // Codes in a gap of the numbering, such as 5 and 75, past its end (107) or below zero must
        // still give a name, "unknown".
        int code;
        const char *name;
    } names[] = {{0, "end of file"}, {2, "identifier"}, {3, "decimal number"}, {7, "';'"}, {27, "'|'"},
                 {28, "'||'"}, {34, "'..'"}, {44, "ENDPROC"}, {68, "CHR$"}, {106, "IRUPDATE"}, {1, "unknown"},
                 {5, "unknown"}, {75, "unknown"}, {107, "unknown"}, {-1, "unknown"}};
    for (const auto &c : names)
        EXPECT_EQ(player.tokenName(c.code).toStdString(), c.name) << c.code;

    const struct
    {
        const char *text;
        // A lower level binds tighter; -1 matches none of the levels tried and marks tokens that
        // are no binary operator.
        int level;
    } operators[] = {{"*", 2}, {"/", 2}, {"%", 2}, {"+", 3}, {"-", 3}, {"<<", 4}, {">>", 4}, {"<", 5}, {">=", 5},
                     {"==", 6}, {"!=", 6}, {"&", 7}, {"^", 8}, {"|", 9}, {"&&", 10}, {"||", 11}, {"!", -1}, {"x", -1}};
    for (const auto &c : operators) {
        SCOPED_TRACE(c.text);
        player.begin(QString(), QString::fromLatin1(c.text));
        // The range reaches beyond the levels 2 to 11 on both sides, so an operator that also
        // answered to a second level would fail.
        for (int level = 0; level <= 12; ++level)
            EXPECT_EQ(player.isBinaryOperator(level), level == c.level) << level;
    }
    for (const char *state : {"RESET", "IDLE", "drpause", "IRUPDATE"}) {
        player.begin(QString(), QString::fromLatin1(state));
        EXPECT_TRUE(player.isState()) << state;
    }
    // STATE is the keyword of the statement, not the name of a state.
    player.begin(QString(), QStringLiteral("STATE"));
    EXPECT_FALSE(player.isState());
}

TEST(STAPLLexerTest, BooleanCheck)
{
    const struct
    {
        STAPLValue value;
        const char *message;
    } cases[] = {
        {STAPLValue::integer(0), ""},
        {STAPLValue::integer(1), ""},
        {STAPLValue::integer(-1), "Boolean value '0' or '1' expected, evaluated '-1'"},
        {STAPLValue::integer(2), "Boolean value '0' or '1' expected, evaluated '2'"},
        {STAPLValue{STAPLValue::BooleanArray, 0, {1}}, "Boolean value '0' or '1' expected, evaluated an array"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        // Stays empty when checkBoolean() returns, which is how the accepted values 0 and 1 are
        // told from the rest. The array is refused although its one element is 1.
        std::string message;
        try {
            checkBoolean(nullptr, c.value);
        } catch (const STAPLException &e) {
            message = e.message.toStdString();
        }
        EXPECT_EQ(message, c.message);
    }
}

TEST(STAPLLexerTest, DiagnosticLinesLeadToTheirPlace)
{
    STAPLDiagnosticParser parser;
    const struct
    {
        const char *line;
        bool matches;
        const char *path;
        int lineNumber;
        const char *message;
    } cases[] = {
        {"/w/a(1)/x.stp(12): error: m", true, "/w/a(1)/x.stp", 12, "m"},
        {"/p/t.stp(3): error: ';' expected", true, "/p/t.stp", 3, "';' expected"},
        {"Parsing successful", false, "", 0, ""},
        {"x /p/t.stp(3) error: no colon", false, "", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        Bookmark diagnostic;
        // A wrong answer ends the test here, since the fields below would then say nothing.
        ASSERT_EQ(parser.parseLine(QString::fromLatin1(c.line), diagnostic, true), c.matches);
        if (!c.matches)
            continue;
        EXPECT_EQ(diagnostic.path(), QString::fromLatin1(c.path));
        EXPECT_EQ(diagnostic.line(), c.lineNumber);
        // The text names no column, which the bookmark shows as -1.
        EXPECT_EQ(diagnostic.column(), -1);
        EXPECT_EQ(diagnostic.displayName(), QString::fromLatin1(c.message));
        EXPECT_EQ(diagnostic.kind(), 4);
    }
}
