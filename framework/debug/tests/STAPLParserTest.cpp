/*
 * Parses STAPL scripts and compares the resulting tree, written out by treeText(), and the
 * reported errors with the expected ones. parse() takes a whole script, while parseBody() wraps
 * statements in a procedure and cuts the wrapper off the tree again. In the tree text a node shows
 * its children in square brackets and an absent child as null. The tests go from well-formed
 * statements and top-level items to recovery after errors and to the limit on nesting. Nothing is
 * executed here.
 */
#include "debug/STAPLPlayer.h"

#include "STAPLTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Parsed
{
    std::string tree;
    std::vector<std::string> errors;
};

// The whole program tree of a script and the errors reported while parsing it.
Parsed parse(const std::string &script)
{
    RecordingSTAPLLog log;
    STAPLPlayer player;
    player.setLog(&log);
    player.begin(QStringLiteral("t.stp"), QString::fromStdString(script));
    player.parseProgram();
    // Turned into text while the player that holds the tree still exists, so nothing returned
    // points into it.
    return {treeText(player, player.root()), log.errors()};
}

// The body of procedure P holding the statements.
Parsed parseBody(const std::string &statements)
{
    Parsed parsed = parse("PROCEDURE P;\n" + statements + "\nENDPROC;");
    // The null is the missing USES list, the first child of a procedure; the body comes second.
    const std::string prefix = "BEGIN[PROCEDURE(P)[null,";
    // Cuts the prefix and the closing brackets of PROCEDURE and BEGIN:
    // BEGIN[PROCEDURE(P)[null,BEGIN[null]]] becomes BEGIN[null]. A tree that starts differently is
    // left whole, so a failed comparison shows it in full.
    if (parsed.tree.rfind(prefix, 0) == 0)
        parsed.tree = parsed.tree.substr(prefix.size(), parsed.tree.size() - prefix.size() - 2);
    return parsed;
}

using Errors = std::vector<std::string>;

} // namespace

TEST(STAPLParserTest, Statements)
{
    const struct
    {
        // FOR without STEP gets NUM(1), and the name behind NEXT is not compared with the loop
        // variable: NEXT J closes a loop over I. A list of states is chained with the last on the
        // outside, IDLE DRPAUSE giving DRPAUSE[IDLE[null]]. WAIT has its states checked while
        // parsing but leaves just a null in the block.
        const char *statements;
        // Operators of one level group to the left, a - b - c being (a - b) - c. Inside a
        // procedure a declaration becomes a BEGIN pair: the declaration itself and an assignment
        // of its start value, which is 0 or, for an array, an empty literal when none is written.
        // A '..' without children means the whole array.
        const char *tree;
    } cases[] = {
        {"x = 1 + 2 * 3;", "BEGIN['='[ID(X),'+'[NUM(1),'*'[NUM(2),NUM(3)]]]]"},
        {"x = a - b - c;", "BEGIN['='[ID(X),'-'['-'[ID(A),ID(B)],ID(C)]]]"},
        {"x = a || b && c | d ^ e & f == g < h << i + j;",
         "BEGIN['='[ID(X),'||'[ID(A),'&&'[ID(B),'|'[ID(C),'^'[ID(D),'&'[ID(E),'=='[ID(F),'<'[ID(G),'<<'[ID(H),'+'[ID(I),ID(J)]]]]]]]]]]]"},
        {"x = !a + ~(b);", "BEGIN['='[ID(X),'+'['!'[ID(A)],'~'[ID(B)]]]]"},
        {"y = a[7..0];", "BEGIN['='[ID(Y),'['[ID(A),'..'[NUM(7),NUM(0)]]]]"},
        {"y = a[] + a[2];", "BEGIN['='[ID(Y),'+'['['[ID(A),'..'],'['[ID(A),NUM(2)]]]]"},
        {"a[3] = #01;", "BEGIN['='['['[ID(A),NUM(3)],BITS{01}]]"},
        {"L1: GOTO L1; CALL Q; EXIT 3;", "BEGIN[LABEL(L1),GOTO(L1),CALL(Q),EXIT[NUM(3)]]"},
        {"BOOLEAN b;", "BEGIN[BEGIN[BOOLEAN(B)[null],'='[ID(B),NUM(0)]]]"},
        {"INTEGER i = 5;", "BEGIN[BEGIN[INTEGER(I)[null],'='[ID(I),NUM(5)]]]"},
        {"BOOLEAN v[8];", "BEGIN[BEGIN[BOOLEAN(V)[NUM(8)],'='['['[ID(V),'..'],BITS{}]]]"},
        {"INTEGER w[2] = u;", "BEGIN[BEGIN[INTEGER(W)[NUM(2)],'='['['[ID(W),'..'],ID(U)]]]"},
        {"INTEGER n[3];", "BEGIN[BEGIN[INTEGER(N)[NUM(3)],'='['['[ID(N),'..'],INTS{}]]]"},
        {"IF x THEN y = 1; ELSE y = 2;", "BEGIN[IF[ID(X),'='[ID(Y),NUM(1)],'='[ID(Y),NUM(2)]]]"},
        {"IF x THEN y = 1;", "BEGIN[IF[ID(X),'='[ID(Y),NUM(1)],null]]"},
        {"FOR I = 0 TO 3; x = I; NEXT J;", "BEGIN[FOR[ID(I),NUM(0),NUM(3),NUM(1),BEGIN['='[ID(X),ID(I)]]]]"},
        {"FOR I = 9 TO 0 STEP 0 - 1; NEXT I;", "BEGIN[FOR[ID(I),NUM(9),NUM(0),'-'[NUM(0),NUM(1)],null]]"},
        {"WHILE x; x = 0; WEND;", "BEGIN[WHILE[ID(X),BEGIN['='[ID(X),NUM(0)]]]]"},
        {"REPEAT; UNTIL x;", "BEGIN[REPEAT[null,ID(X)]]"},
        {"BEGIN x = 1; END;", "BEGIN[BEGIN['='[ID(X),NUM(1)]]]"},
        {"BEGIN END;", "BEGIN[null]"},
        {"PRINT; PRINT \"a=\", a, \"!\";", "BEGIN[PRINT,PRINT[STR(a=),ID(A),STR(!)]]"},
        {"STATE IDLE DRPAUSE; STATE RESET;", "BEGIN[STATE[DRPAUSE[IDLE[null]]],STATE[RESET[null]]]"},
        {"DRSTOP DRPAUSE; IRSTOP RESET;", "BEGIN[DRSTOP[DRPAUSE],IRSTOP[RESET]]"},
        {"DRSCAN 8, $FF;", "BEGIN[DRSCAN[NUM(8),BITS{11111111},null,null]]"},
        {"IRSCAN 4, #0111, CAPTURE c;", "BEGIN[IRSCAN[NUM(4),BITS{0111},CAPTURE[ID(C)],null]]"},
        {"DRSCAN 2, d, COMPARE e, m, ok;", "BEGIN[DRSCAN[NUM(2),ID(D),null,COMPARE[ID(E),ID(M),ID(OK)]]]"},
        {"DRSCAN 2, d, CAPTURE c[1..0], COMPARE e, m, ok;",
         "BEGIN[DRSCAN[NUM(2),ID(D),CAPTURE['['[ID(C),'..'[NUM(1),NUM(0)]]],COMPARE[ID(E),ID(M),ID(OK)]]]"},
        {"PREIR 4; POSTDR 2, #11;", "BEGIN[PREIR[NUM(4),null],POSTDR[NUM(2),BITS{11}]]"},
        {"IF x THEN POP x = 1;", "BEGIN[IF[ID(X),null,null],'='[ID(X),NUM(1)]]"}, // POP is the keyword alone
        {"WAIT IDLE, 100 CYCLES, 5 USEC, DRPAUSE; WAIT 2 USEC; x = 1;", "BEGIN[null,null,'='[ID(X),NUM(1)]]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statements);
        const Parsed parsed = parseBody(c.statements);
        EXPECT_EQ(parsed.tree, c.tree);
        // Valid statements must parse silently; the right tree alone could hide a reported error.
        EXPECT_EQ(parsed.errors, Errors{});
    }
}

TEST(STAPLParserTest, TopLevelItems)
{
    const struct
    {
        // CRC ends the script, so the garbage behind it is not reported. NOTE lines leave no node,
        // and with nothing else in the script the root is null.
        const char *script;
        // USES names are chained like states, the last one outermost. In a DATA block the
        // declaration and its assignment are direct children, without the BEGIN pair they get
        // inside a procedure.
        const char *tree;
    } cases[] = {
        {"", "null"},
        {"NOTE \"CREATOR\" \"test\"; NOTE \"A\" \"B\";", "null"},
        {"PROCEDURE P; ENDPROC;", "BEGIN[PROCEDURE(P)[null,null]]"},
        {"PROCEDURE P; L: ENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN[LABEL(L)]]]"},
        {"PROCEDURE P USES A, B; ENDPROC;", "BEGIN[PROCEDURE(P)[USES(B)[USES(A)[null]],null]]"},
        {"ACTION GO \"run it\" = P, Q OPTIONAL, R RECOMMENDED;",
         "BEGIN[ACTION(GO)[REQ(P),OPTIONAL(Q),RECOMMENDED(R)]]"},
        {"DATA D; BOOLEAN b; INTEGER n[2] = m; ENDDATA;",
         "BEGIN[DATA(D)[BOOLEAN(B)[null],'='[ID(B),NUM(0)],INTEGER(N)[NUM(2)],'='['['[ID(N),'..'],ID(M)]]]"},
        {"PROCEDURE P; ENDPROC; CRC 1234; garbage !!", "BEGIN[PROCEDURE(P)[null,null]]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        const Parsed parsed = parse(c.script);
        EXPECT_EQ(parsed.tree, c.tree);
        EXPECT_EQ(parsed.errors, Errors{});
    }
}

TEST(STAPLParserTest, ErrorsAreReportedAndParsingGoesOn)
{
    const struct
    {
        const char *script;
        const char *tree;
        // Listed in the order reported. One mistake can yield several errors: a NOTE after a
        // procedure is no longer accepted and costs four, for NOTE itself, its two strings and the
        // ';'.
        Errors errors;
    } cases[] = {
        {"PROCEDURE P;\nDRSTOP DRSHIFT;\nx = 1;\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN[DRSTOP[IDLE],'='[ID(X),NUM(1)]]]]",
         {"t.stp(2): error: invalid stop state", "t.stp(2): error: ';' expected"}},
        {"PROCEDURE P;\nDRSTOP 5;\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN[DRSTOP[IDLE]]]]",
         {"t.stp(2): error: expected JTAG state machine state"}},
        {"PROCEDURE P;\nx = a[1;\ny = 2;\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN['='[ID(X),'['[ID(A),NUM(1)]],'='[ID(Y),NUM(2)]]]]",
         {"t.stp(2): error: ']' expected"}},
        {"PROCEDURE P;\nx = 1\ny = 2;\nz = 3;\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN['='[ID(X),NUM(1)],'='[ID(Z),NUM(3)]]]]",
         {"t.stp(3): error: ';' expected"}},
        {"PROCEDURE P;\nx = -1;\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN['='[ID(X),'-'[null,NUM(1)]]]]]",
         {"t.stp(2): error: bad expression"}}, // no negative literal: a subtraction without its left side
        {"PROCEDURE P;\nx = INT(1);\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN['='[ID(X),null]]]]",
         {"t.stp(2): error: bad expression", "t.stp(2): error: ';' expected"}},
        {"PROCEDURE P;\nINTEGER a = 1, 2;\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN[BEGIN[INTEGER(A)[null],'='[ID(A),NUM(1)]]]]]",
         {"t.stp(2): error: ';' expected"}},
        {"PROCEDURE P;\nSTATE;\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN[STATE[null]]]]", {"t.stp(2): error: bad state requested"}},
        {"PROCEDURE P;\nDRSCAN 1, #1, x;\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN[DRSCAN[NUM(1),BITS{1},null,null]]]]",
         {"t.stp(2): error: expected 'CAPTURE' or 'COMPARE'", "t.stp(2): error: ';' expected"}},
        {"PROCEDURE P;\nDRSCAN 1, #1, CAPTURE 3;\nENDPROC;",
         "BEGIN[PROCEDURE(P)[null,BEGIN[DRSCAN[NUM(1),BITS{1},CAPTURE[NUM(3)],null]]]]", {"t.stp(2): error: variable expected"}},
        {"PROCEDURE P;\nEXPORT \"x\";\nENDPROC;", "BEGIN[PROCEDURE(P)[null,null]]",
         {"t.stp(2): error: ENDPROC expected", "t.stp(2): error: ';' expected", "t.stp(3): error: unexpected token",
          "t.stp(3): error: unexpected token"}},
        {"ACTION A = P Q;", "BEGIN[ACTION(A)[REQ(P)]]", {"t.stp(1): error: ',' expected", "t.stp(1): error: identifier or ';' expected",
                                                         "t.stp(1): error: unexpected token", "t.stp(1): error: unexpected token"}},
        {"ACTION = P;", "null", {"t.stp(1): error: identifier expected", "t.stp(1): error: unexpected token",
                                 "t.stp(1): error: unexpected token", "t.stp(1): error: unexpected token"}},
        {"PROCEDURE P; ENDPROC;\nNOTE \"a\" \"b\";", "BEGIN[PROCEDURE(P)[null,null]]",
         {"t.stp(2): error: unexpected token", "t.stp(2): error: unexpected token", "t.stp(2): error: unexpected token",
          "t.stp(2): error: unexpected token"}},
        {"PROCEDURE P;\nWAIT DRSHIFT;\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN[null]]]",
         {"t.stp(2): error: invalid wait-state for WAIT"}},
        {"PROCEDURE P;\nWAIT 5 USEC, DREXIT1;\nENDPROC;", "BEGIN[PROCEDURE(P)[null,BEGIN[null]]]",
         {"t.stp(2): error: invalid end-state for WAIT", "t.stp(2): error: ';' expected"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        const Parsed parsed = parse(c.script);
        EXPECT_EQ(parsed.tree, c.tree);
        EXPECT_EQ(parsed.errors, c.errors);
    }
}

// A parser that followed such nesting by recursion would run out of stack, so a depth limit has to
// turn these scripts into an ordinary error.
TEST(STAPLParserTest, HostileNestingIsRefusedNotFollowed)
{
    const struct
    {
        std::string script;
        const char *error;
    } cases[] = {
        {"PROCEDURE P; x = " + std::string(100000, '(') + "1" + std::string(100000, ')') + "; ENDPROC;",
         "t.stp(1): error: statement or expression nested too deeply"},
        {"PROCEDURE P; x = 1" + [] {
             // A sum needs no brackets to grow deep. It groups to the left, so 2000 added terms
             // make a tree of about 2000 levels, and the same limit applies.
             std::string terms;
             for (int i = 0; i < 2000; ++i)
                 terms += " + 1";
             return terms;
         }() + "; ENDPROC;",
         "t.stp(1): error: statement or expression nested too deeply"},
        {"PROCEDURE P;" + [] {
             // The blocks are not closed, but the limit is met before ENDPROC is read, so it gives
             // the first error.
             std::string nested;
             for (int i = 0; i < 5000; ++i)
                 nested += " BEGIN";
             return nested;
         }() + " ENDPROC;",
         "t.stp(1): error: statement or expression nested too deeply"},
    };
    for (const auto &c : cases) {
        // The longest script has over 200000 characters; the first 40 are enough to tell the cases
        // apart.
        SCOPED_TRACE(c.script.substr(0, 40));
        const Parsed parsed = parse(c.script);
        // front() below needs an element, so an empty list has to end the test here.
        ASSERT_FALSE(parsed.errors.empty());
        // Further errors may follow once the limit is hit, so just the first is compared.
        EXPECT_EQ(parsed.errors.front(), c.error);
    }
}
