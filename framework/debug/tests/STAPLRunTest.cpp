#include "debug/STAPLPlayer.h"

#include "STAPLTestSupport.h"
#include "debug/STAPLException.h"
#include "debug/STAPLScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Whole runs of scripts written for these tests: phases and their log, the checking pass,
// evaluation, execution and the JTAG statements against a simulated chain of two devices.

namespace {

using Lines = std::vector<std::string>;

// Both devices have four instruction bits, so the chain's instruction register is 8 bits long and
// scripts load it with IRSCAN 8, one hex digit per device.
SimulatedTapChain::Device chainDevice(std::uint32_t idcode)
{
    SimulatedTapChain::Device device;
    device.idcode = idcode;
    device.irLength = 4;
    return device;
}

// Holds one player, log and chain for a test. GoogleTest builds the fixture anew for each test,
// but several runs inside one test share it, so registers, pins and the cancel setting carry over
// unless the test resets them.
class STAPLRunTest : public ::testing::Test
{
protected:
    // Runs the script as /s/t.stp against the target; answers the log.
    const Lines &run(const std::string &script, TargetInterface *on = nullptr)
    {
        player.setLog(&log);
        player.setTargetInterface(on ? on : &target);
        player.runScript(QStringLiteral("/s/t.stp"), QString::fromStdString(script));
        // A reference into the log, whose lines the next run replaces.
        return log.lines;
    }
    // The PRINT output of procedure P's statements.
    Lines printed(const std::string &statements)
    {
        run("ACTION A = P;\nPROCEDURE P;\n" + statements + "\nENDPROC;\n");
        // messages() leaves out what the parsing and checking phases say, although the log records
        // those lines as messages too: a script that prints 3 gives just "3".
        return log.messages();
    }
    // The errors of procedure P's statements.
    Lines errors(const std::string &statements)
    {
        run("ACTION A = P;\nPROCEDURE P;\n" + statements + "\nENDPROC;\n");
        return log.errors();
    }

    // Members are built in this order and destroyed in reverse: the helpers exist before the
    // target that points to them, and the player, which points to log and target, goes first.
    RecordingSTAPLLog log;
    RecordingHelpers helpers;
    // The bits of the first device listed come out of a scan first, so its IDCODE fills the low
    // half of a 64-bit capture.
    JtagTestTarget target{&helpers, {chainDevice(0x4BA00477), chainDevice(0x20000003)}};
    STAPLPlayer player;
};

// What a run does to the pins before its first statement: TMS high and six clocks. Five clocks
// with TMS high are enough to bring a TAP to reset from whichever state it was in.
const std::string resetPins = "Tcccccc";

} // namespace

// Shows how far a run gets. An empty script ends after parsing, with no check and no execution. A
// syntax error ends in "Compilation failed", an undeclared variable stops the run after the check,
// and the last script goes through to its output.
TEST_F(STAPLRunTest, PhasesOfARun)
{
    EXPECT_EQ(run(""), (Lines{"group Parsing STAPL Script 't.stp'", "end", "message Parsing successful"}));
    EXPECT_EQ(run("PROCEDURE P;\nx = ;\nENDPROC;"),
              (Lines{"group Parsing STAPL Script 't.stp'", "message Parsing procedure 'P'", "/s/t.stp(2): error: bad expression",
                     "end", "message Compilation failed"}));
    EXPECT_EQ(run("ACTION A = P;\nPROCEDURE P;\nx = 1;\nENDPROC;"),
              (Lines{"group Parsing STAPL Script 't.stp'", "message Parsing procedure 'P'", "end", "message Parsing successful",
                     "group Semantic checking", "message Checking procedure P",
                     "/s/t.stp(4): error: undeclared variable 'X', assuming 'BOOLEAN X;'", "end"}));
    EXPECT_EQ(run("ACTION A = P;\nPROCEDURE P;\nPRINT \"hello\";\nENDPROC;"),
              (Lines{"group Parsing STAPL Script 't.stp'", "message Parsing procedure 'P'", "end", "message Parsing successful",
                     "group Semantic checking", "message Checking procedure P", "end", "group Executing script",
                     "message hello", "end"}));
    // One clear per run, so the four comparisons above each start from an empty log.
    EXPECT_EQ(log.clears, 4);
}

TEST_F(STAPLRunTest, TooManyErrorsEndParsing)
{
    // The stray names are an error apiece, 150 in all, more than the parser will report.
    std::string script;
    for (int i = 0; i < 150; ++i)
        script += "x ";
    run(script);
    const Lines found = log.errors();
    // 100 errors and the closing line about too many.
    ASSERT_EQ(found.size(), 101u);
    EXPECT_EQ(found.back(), "/s/t.stp(1): error: too many errors");
    EXPECT_EQ(log.lines.back(), "message Compilation failed");
}

TEST_F(STAPLRunTest, CheckingPassReportsEachNameOnce)
{
    const struct
    {
        // Variables of a data block are seen just by procedures that name it in USES, and a
        // procedure must list itself there to call itself. Labels belong to the whole procedure,
        // so two in separate blocks clash, but the next procedure does not see them.
        const char *script;
        // An undeclared name is taken as declared after its first error, so X used twice is
        // reported once. A repeated definition is reported at each repeat: three procedures P give
        // two errors.
        Lines errors;
    } cases[] = {
        {"DATA D; BOOLEAN X; ENDDATA; PROCEDURE P; BOOLEAN Y; Y = X; Y = X; ENDPROC;",
         {"/s/t.stp(1): error: undeclared variable 'X', assuming 'BOOLEAN X;'"}},
        {"DATA D; BOOLEAN B; ENDDATA; PROCEDURE P USES D; INTEGER B; ENDPROC;",
         {"/s/t.stp(1): error: variable 'B' already defined"}},
        {"DATA A; BOOLEAN B; ENDDATA; PROCEDURE P USES A, A; ENDPROC;",
         {"/s/t.stp(1): error: data block 'A' already defined", "/s/t.stp(1): error: variable 'B' already defined"}},
        {"PROCEDURE P; BEGIN L: END; BEGIN L: END; ENDPROC;", {"/s/t.stp(1): error: label 'L' already defined"}},
        {"PROCEDURE P; L: ENDPROC; PROCEDURE Q; GOTO L; ENDPROC;",
         {"/s/t.stp(1): error: undeclared label 'L', assuming 'L:'"}},
        {"PROCEDURE P; CALL P; CALL P; ENDPROC;",
         {"/s/t.stp(1): error: undeclared procedure 'P', assuming 'PROCEDURE P;'"}},
        {"PROCEDURE P USES P; CALL P; ENDPROC;", {}},
        {"PROCEDURE P; ENDPROC; PROCEDURE P; ENDPROC; PROCEDURE P; ENDPROC;",
         {"/s/t.stp(1): error: procedure 'P' already defined", "/s/t.stp(1): error: procedure 'P' already defined"}},
        {"PROCEDURE P USES Z; ENDPROC;", {"/s/t.stp(1): error: using undeclared procedure or data block 'Z'"}},
        {"PROCEDURE P; X = 1; BOOLEAN X; ENDPROC; ACTION A = NOBODY;", {}}, // used before its line; unknown actions pass
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        run(c.script);
        EXPECT_EQ(log.errors(), c.errors);
        const bool executed = std::find(log.lines.begin(), log.lines.end(), "group Executing script") != log.lines.end();
        // Execution starts exactly when the check found nothing, even if the script has no action
        // to run.
        EXPECT_EQ(executed, c.errors.empty());
    }
}

TEST_F(STAPLRunTest, ExpressionValues)
{
    const struct
    {
        const char *expression;
        // Integers wrap at 32 bits: 65536 * 65536 is 2^32, which becomes 0, and adding 3 gives 3.
        // Division rounds toward zero, so -7 / 2 is -3. Comparing bit arrays takes the missing end
        // of the shorter one as zeros, hence #0011 equals #0011000. A bit array prints in hex with
        // element 0 as the lowest bit.
        const char *value;
    } cases[] = {
        {"7 / 2", "3"},
        {"(0 - 7) / 2", "-3"},
        {"2147483647 + 1", "-2147483648"},
        {"65536 * 65536 + 3", "3"},
        {"#0011 == #0011000", "1"},
        {"#0011 != #0111", "1"},
        {"3 < 5", "1"},
        {"5 <= 4", "0"},
        {"5 & 3", "1"},
        {"5 | 2", "7"},
        {"1 || 1 / 0", "1"}, // the right side is not evaluated
        {"0 && 1 / 0", "0"},
        {"$A5", "$a5"},
        {"#101", "$5"},
        {"#1000001", "$41"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(printed(std::string("PRINT ") + c.expression + ";"), Lines{c.value});
        EXPECT_EQ(log.errors(), Lines{});
    }
}

TEST_F(STAPLRunTest, ArraysAndPrinting)
{
    // $5 gives a the elements 1, 0, 1, 0 from index 0 up. In v, elements 0 and 5 are set, which
    // print as 1 + 32 = $21; elements not assigned are 0.
    const char *declarations =
        "BOOLEAN a[4] = $5; BOOLEAN v[6]; INTEGER n[3]; INTEGER k = 10; BOOLEAN two[2];\n"
        "v[0] = 1; v[5] = 1; n[0] = 1; n[1] = 2; n[2] = 3;\n";
    const struct
    {
        const char *statement;
        // A range starts at its right bound: a[1..0] gives 1, 0 and prints $1, while a[0..1] gives
        // 0, 1 and prints $2. A single element read outside the array, such as two[3], gives 0.
        // Setting v[2..0] to ones adds bits 0, 1 and 2 to $21 and makes $27.
        const char *output;
    } cases[] = {
        {"PRINT \"A=\", k, \"V=\", v[];", "A=10V=$21"},
        {"PRINT n[];", "[3, 2, 1]"},
        {"PRINT a[1..0];", "$1"},
        {"PRINT a[0..1];", "$2"},
        {"PRINT two[3], two[0 - 1];", "00"},
        {"PRINT a[100000..0];", "$5"},                     // a range is clamped to the array
        {"PRINT a[0 - 2147483647..2147483647];", "$a"},    // reversed and clamped
        {"two[1] = 5; PRINT two[];", "$2"},                // a Boolean element takes 1 for any non-zero
        {"v[] = 1; PRINT v[];", "$00"},                    // a scalar into a whole array stores zeros
        {"v[2..0] = #111; PRINT v[];", "$27"},
        {"v[0..2] = #100; PRINT v[];", "$24"},      // reversed: element 0 of the value goes to v[2]
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(printed(std::string(declarations) + c.statement), Lines{c.output});
        EXPECT_EQ(log.errors(), Lines{});
    }
}

TEST_F(STAPLRunTest, RunTimeErrorsNameTheirLine)
{
    const struct
    {
        // The operators % and !, REPEAT and PREIR parse without error but are refused when
        // execution reaches them. The label inside IF 0 passes the check, which covers the whole
        // procedure, yet GOTO does not find it at run time.
        const char *statements;
        // The first error ends the run, so a single line is expected. Writing outside an array is
        // refused, for v[4] as for v[4..0] on four elements, although reading there gives 0 or a
        // clamped range. Dividing -2147483648 by -1 would give 2147483648, one above the largest
        // 32-bit integer, so it has an error of its own.
        const char *error;
    } cases[] = {
        {"BOOLEAN b;\n\nb = #1 == 1;", "/s/t.stp(5): error: incompatible type"},
        {"BOOLEAN b;\n\nb = 2 && 1;", "/s/t.stp(5): error: Boolean value '0' or '1' expected, evaluated '2'"},
        {"INTEGER i;\n\ni = 5 % 2;", "/s/t.stp(5): error: compiler error: bad tree tag"},
        {"INTEGER i;\n\ni = !i;", "/s/t.stp(5): error: compiler error: bad tree tag"},
        {"INTEGER i;\n\ni = 1 / (i - i);", "/s/t.stp(5): error: division by zero"},
        {"INTEGER i;\n\ni = (0 - 2147483647 - 1) / (0 - 1);", "/s/t.stp(5): error: integer overflow in division"},
        {"INTEGER i;\n\ni = i[1];", "/s/t.stp(5): error: indexed value is not an array"},
        {"INTEGER i;\n\ni = i + #1;", "/s/t.stp(5): error: bad type"},
        {"BOOLEAN v[16385];", "/s/t.stp(3): error: bad array dimension '16385' for 'V[]'"},
        {"BOOLEAN v[0];", "/s/t.stp(3): error: bad array dimension '0' for 'V[]'"},
        {"BOOLEAN v[4];\nv = 1;", "/s/t.stp(3): error: can't assign to whole array 'V', use 'V[]'"},
        {"BOOLEAN b;\nb = #11;", "/s/t.stp(4): error: can't assign array to scalar B"},
        {"BOOLEAN v[4];\nv[4] = 1;", "/s/t.stp(4): error: array index out of bounds"},
        {"BOOLEAN v[4];\nv[4..0] = #1;", "/s/t.stp(4): error: array index out of bounds"},
        {"REPEAT;\nUNTIL 1;", "/s/t.stp(3): error: Compiler error: bad token"},
        {"PREIR 3;", "/s/t.stp(3): error: Compiler error: bad token"},
        {"INTEGER i;\nFOR i = 1 TO 3 STEP 0;\nNEXT i;", "/s/t.stp(4): error: FOR loop with STEP 0"},
        {"INTEGER i = 0 - 1;\nDRSCAN i, #1;", "/s/t.stp(4): error: scan length '-1' is negative"},
        {"DRSCAN 513, #1;", "/s/t.stp(3): error: scan length '513' too large for Brannic"},
        {"DRSCAN 1, 1;", "/s/t.stp(3): error: bad type"},
        {"BOOLEAN c;\nDRSCAN 4, #1111, COMPARE #111, #1111, c;",
         "/s/t.stp(4): error: compare data array length smaller than scan data array length"},
        {"BOOLEAN c;\nDRSCAN 4, #1111, COMPARE #1111, #1, c;",
         "/s/t.stp(4): error: compare mask array length smaller than scan data array length"},
        {"IF 0 THEN BEGIN L: END;\nGOTO L;", "/s/t.stp(2): error: Compiler error: can't find label 'L'"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(errors(c.statements), Lines{c.error});
    }
}

TEST_F(STAPLRunTest, ControlFlow)
{
    const struct
    {
        // GOTO OUT leaves the BEGIN block and the WHILE around it at once, when i has reached 3.
        const char *statements;
        // A FOR whose range is empty leaves its variable alone: with 5 TO 2, i is still 7. The
        // loop works on the variable itself, so i = 3 in the body ends 0 TO 3 after one round. A
        // loop up to 2147483647 has to stop there, where one more step would wrap.
        Lines output;
    } cases[] = {
        {"INTEGER i = 7;\nFOR i = 5 TO 2;\nPRINT i;\nNEXT i;\nPRINT i;", {"7"}},
        {"INTEGER i;\nFOR i = 0 TO 3;\nPRINT i;\ni = 3;\nNEXT i;", {"0"}},
        {"INTEGER i;\nFOR i = 1 TO 7 STEP 3;\nPRINT i;\nNEXT i;", {"1", "4", "7"}},
        {"INTEGER i;\nFOR i = 3 TO 1 STEP 0 - 1;\nPRINT i;\nNEXT i;", {"3", "2", "1"}},
        {"INTEGER i;\nFOR i = 1 TO 3 STEP 0 - 1;\nPRINT i;\nNEXT i;", {}},
        {"INTEGER i;\nFOR i = 2147483646 TO 2147483647;\nPRINT i;\nNEXT i;", {"2147483646", "2147483647"}},
        {"PRINT 1;\nEXIT 0;\nPRINT 2;", {"1", "2"}},
        {"INTEGER i = 0;\nWHILE 1;\nBEGIN\ni = i + 1;\nIF i == 3 THEN GOTO OUT;\nEND;\nWEND;\nOUT: PRINT i;", {"3"}},
        {"IF 0 THEN PRINT 1; ELSE PRINT 2;", {"2"}},
        {"GOTO L;\nPRINT 1;\nL: PRINT 2;", {"2"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statements);
        EXPECT_EQ(printed(c.statements), c.output);
        EXPECT_EQ(log.errors(), Lines{});
    }
}

TEST_F(STAPLRunTest, ActionsProceduresAndDataBlocks)
{
    // Actions run in the order written, and procedures marked optional or recommended run with the
    // rest. MISSING has no procedure and is passed over. The first R printed comes from the CALL
    // in Q, the second from action SECOND.
    run("ACTION FIRST = P, Q OPTIONAL;\nACTION SECOND = R RECOMMENDED, MISSING;\n"
        "DATA D; INTEGER N = 5; ENDDATA;\n"
        "PROCEDURE P USES D; PRINT \"P\", N; N = 6; ENDPROC;\n"
        "PROCEDURE Q USES D, R; PRINT \"Q\", N; CALL R; ENDPROC;\n"
        "PROCEDURE R; PRINT \"R\"; ENDPROC;\n");
    EXPECT_EQ(log.errors(), Lines{});
    // The data block is set up once, before P: Q sees the value P left.
    EXPECT_EQ(log.messages(), (Lines{"P5", "Q6", "R", "R"}));
}

TEST_F(STAPLRunTest, BoundsOnHostileScripts)
{
    // USES P lets the call to itself through the checking pass, so the depth limit has to stop it
    // at run time.
    run("ACTION A = P;\nPROCEDURE P USES P;\nCALL P;\nENDPROC;\n");
    EXPECT_EQ(log.errors(), Lines{"/s/t.stp(2): error: procedure calls nested too deeply"});

    // Makes the helpers ask for a cancel at the first poll. It is set once and serves both endless
    // scripts: the GOTO loop and the empty WHILE have to poll, or the test would hang.
    helpers.cancelAtPoll = 1;
    run("ACTION A = P;\nPROCEDURE P;\nL: GOTO L;\nENDPROC;\n");
    EXPECT_EQ(log.errors(), Lines{"error STAPL script cancelled"});
    run("ACTION A = P;\nPROCEDURE P;\nWHILE 1;\nWEND;\nENDPROC;\n");
    EXPECT_EQ(log.errors(), Lines{"error STAPL script cancelled"});
}

TEST_F(STAPLRunTest, TargetsWithoutJtag)
{
    const char *script = "ACTION A = P;\nPROCEDURE P;\nPRINT 1;\nENDPROC;\n";
    // Set up by hand, since run() would replace a null target with the fixture's chain.
    player.setLog(&log);
    player.setTargetInterface(nullptr);
    player.runScript(QStringLiteral("/s/t.stp"), QString::fromLatin1(script));
    EXPECT_EQ(log.errors(), Lines{"error No JTAG interface connected"});
    EXPECT_TRUE(log.messages().empty());

    target.connected = false;
    run(script);
    EXPECT_EQ(log.errors(), Lines{"error No JTAG interface connected"});
    // The refusal comes before the pins are touched, even by the reset.
    EXPECT_EQ(target.pins, "");

    RecordingHelpers plainHelpers;
    TestTarget plain(&plainHelpers);
    // Connected, so that the missing JTAG support is what gets it refused.
    plain.connected = true;
    run(script, &plain);
    EXPECT_EQ(log.errors(), Lines{"error Target interface doesn't support STAPL execution"});
}

// $EE loads instruction E into both devices, and 64 bits then bring out two IDCODEs. The later
// comparisons run in a script of their own and scan 32 bits, which read the first device alone.
// $4BA00476 differs from its IDCODE in the lowest bit, so ok and bad print as 10; with a mask of
// zeros no bit counts and the result is 1.
TEST_F(STAPLRunTest, ReadsIdcodesAndComparesThem)
{
    EXPECT_EQ(printed("BOOLEAN id[64];\nIRSCAN 8, $EE;\nDRSCAN 64, $0000000000000000, CAPTURE id[];\nPRINT id[];\n"
                      "PRINT id[31..0];\nPRINT id[63..32];"),
              (Lines{"$200000034ba00477", "$4ba00477", "$20000003"}));
    EXPECT_EQ(log.errors(), Lines{});
    // After the reset every device holds its IDCODE instruction already.
    EXPECT_EQ(printed("BOOLEAN ok; BOOLEAN bad;\nDRSCAN 32, $00000000, COMPARE $4BA00477, $FFFFFFFF, ok;\n"
                      "DRSCAN 32, $00000000, COMPARE $4BA00476, $FFFFFFFF, bad;\nPRINT ok, bad;\n"
                      "DRSCAN 32, $00000000, COMPARE $00000000, $00000000, bad;\nPRINT bad;"),
              (Lines{"10", "1"}));
}

TEST_F(STAPLRunTest, WritesAndReadsADataRegister)
{
    // $55 selects instruction 5 in both devices, which joins two user registers into 16 bits. The
    // second data scan pushes out what the first one wrote.
    EXPECT_EQ(printed("BOOLEAN back[16];\nIRSCAN 8, $55;\nDRSCAN 16, $A55A;\nDRSCAN 16, $0000, CAPTURE back[];\nPRINT back[];"),
              Lines{"$a55a"});
    EXPECT_EQ(log.errors(), Lines{});
    // Data shorter than the scan is padded with zeros; longer data is cut.
    printed("IRSCAN 8, $55;\nDRSCAN 16, #1;");
    // The 1 is shifted in first and travels through to the first device; the padding behind it
    // fills the second.
    EXPECT_EQ(SimulatedTapChain::number(target.devices[0].userRegisters[5]), 1u);
    EXPECT_EQ(SimulatedTapChain::number(target.devices[1].userRegisters[5]), 0u);
    // $3FF is cut to the eight ones the length allows. Eight clocks move the chain on by one
    // register, so the ones end in the second device and the 0 it held moves to the first.
    printed("IRSCAN 8, $55;\nDRSCAN 8, $3FF;");
    EXPECT_EQ(SimulatedTapChain::number(target.devices[0].userRegisters[5]), 0u);
    EXPECT_EQ(SimulatedTapChain::number(target.devices[1].userRegisters[5]), 0xFFu);
}

TEST_F(STAPLRunTest, StopStatesAndTapWalks)
{
    printed("IRSTOP IRPAUSE;\nIRSCAN 8, $FF;");
    EXPECT_EQ(target.state, SimulatedTapChain::IrPause);
    // The player keeps its own record of the TAP state, which has to agree with the simulated
    // chain.
    EXPECT_EQ(player.tapState(), STAPLToken::IrPause);
    // IRSTOP is set last but must not affect a data scan, which follows DRSTOP.
    printed("DRSTOP DRPAUSE;\nIRSTOP IRPAUSE;\nDRSCAN 2, #11;");
    EXPECT_EQ(target.state, SimulatedTapChain::DrPause);
    // This script sets no stop state, so ending in Idle shows that the DRSTOP of the run before is
    // forgotten. A length of 512 is still accepted; 513 below is refused.
    printed("DRSCAN 512, $0;");
    EXPECT_EQ(target.state, SimulatedTapChain::Idle);
    EXPECT_EQ(log.errors(), Lines{});
    // Cleared because the chain keeps its counts and pin record across runs.
    target.scans = 0;
    target.pins.clear();
    printed("DRSCAN 513, $0;");
    EXPECT_EQ(target.scans, 0);
    // Just the reset at the start of the run reached the pins; the refused scan moved nothing.
    EXPECT_EQ(target.pins, resetPins);

    // The TMS levels of one walk: the pins of the script with it, less those of the script
    // that only reaches its start.
    const auto walk = [&](const std::string &from, const std::string &to) {
        target.pins.clear();
        printed("STATE " + from + ";");
        const std::string before = target.pins;
        target.pins.clear();
        // The second script starts with the statement of the first, so its pins begin with the
        // same record and the rest belongs to the walk.
        printed("STATE " + from + ";\nSTATE " + to + ";");
        EXPECT_EQ(target.pins.substr(0, before.size()), before);
        std::string levels;
        for (char c : target.pins.substr(before.size())) {
            // Clock marks are dropped, which leaves one digit per level: TcTc gives 11.
            if (c != 'c')
                levels += c == 'T' ? '1' : '0';
        }
        // Both enums list the states in the same order, so subtracting Reset turns the player's
        // token into the chain's state.
        EXPECT_EQ(target.state, SimulatedTapChain::State(player.tapState() - STAPLToken::Reset));
        return levels;
    };
    const struct
    {
        const char *from;
        const char *to;
        // IDLE to DRSHIFT is 1 to DRSELECT, 0 to DRCAPTURE and 0 to DRSHIFT. Staying in IDLE or
        // RESET takes one clock, while staying in DRUPDATE takes none. DREXIT2 to IREXIT2 goes
        // through DRUPDATE, DRSELECT, IRSELECT, IRCAPTURE, IREXIT1 and IRPAUSE, hence 1110101.
        const char *levels;
    } cases[] = {
        {"IDLE", "DRSHIFT", "100"},
        {"DRSHIFT", "IDLE", "110"},
        {"IRSELECT", "IDLE", "0110"},
        {"DRSELECT", "IDLE", "0110"},
        {"IDLE", "IDLE", "0"},
        {"DRUPDATE", "DRUPDATE", ""},
        {"RESET", "RESET", "1"},
        {"IRPAUSE", "RESET", "11111"},
        {"RESET", "IRSHIFT", "01100"},
        {"IRSELECT", "DRSHIFT", "011100"},
        {"DREXIT2", "IREXIT2", "1110101"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.from) + " to " + c.to);
        EXPECT_EQ(walk(c.from, c.to), c.levels);
    }
    EXPECT_EQ(log.errors(), Lines{});
}

TEST_F(STAPLRunTest, EvaluatorSkipsTheRightSideItDoesNotNeed)
{
    // With x false, y is never looked up: a scope without it raises nothing.
    STAPLPlayer direct;
    direct.begin(QString(), QStringLiteral("PROCEDURE P; z = x && y; z = x || y; ENDPROC;"));
    direct.parseProgram();
    // Child 0 of the root is the procedure, and its child 1 is the body, behind the empty USES
    // list. In the assignments used below, child 1 is the right side.
    STAPLTree *body = direct.root()->child(0)->child(1);
    STAPLScope scope;
    STAPLTree *x = direct.make<STAPLTree>(STAPLToken::Boolean, QStringLiteral("X"));
    scope.variables.insert(QStringLiteral("X"), x);
    // x still has the value it was made with, which counts as false.
    EXPECT_EQ(direct.evaluate(body->child(0)->child(1), scope).scalar, 0);
    x->value = STAPLValue::integer(1);
    EXPECT_EQ(direct.evaluate(body->child(1)->child(1), scope).scalar, 1);
    // With x false again, || has to look at y, which the scope lacks.
    x->value = STAPLValue::integer(0);
    try {
        direct.evaluate(body->child(1)->child(1), scope);
        // Reached only if evaluate() returns without throwing.
        ADD_FAILURE() << "Y was found";
    } catch (const STAPLException &e) {
        EXPECT_EQ(e.message, QStringLiteral("compiler error: no definition of 'Y' in execution context"));
    }
}
