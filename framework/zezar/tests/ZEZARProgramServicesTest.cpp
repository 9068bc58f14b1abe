/*
 * Drives the semihosting and debug I/O services against a simulated hart and a recording console.
 * A test writes a few instruction words to RAM, places the pc and argument registers as a stopped
 * program would leave them, and calls serveStop. It then checks the outcome, the console and
 * whether the hart was resumed. Code sequences end in a two-instruction loop, so a resumed hart
 * keeps running and can be told from a stopped one.
 */
#include "framework/debug/tests/TargetTestSupport.h"
#include "framework/zezar/tests/RecordingConsole.h"

#include "debug/TargetIOServer.h"
#include "zezar/ZEZARProgramServices.h"
#include "zezar/ZEZARSimulator.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Code and data are 0x1000 bytes apart, both inside the 0x10000-byte RAM segment that SetUp
// declares.
constexpr std::uint32_t code = 0x20000000;
constexpr std::uint32_t data = 0x20001000;
// addi t0, t0, 1; j -4: a loop that keeps the hart running (a jump to itself would halt it)
constexpr std::uint32_t loop = 0x00128293;
// Jumps back one word, so it must directly follow the loop word in a sequence.
constexpr std::uint32_t back = 0xFFDFF06F;

// Member order matters: the simulator takes the address of helpers, the server that of console,
// and the services refer to the simulator and the server. Each is therefore declared after what it
// uses.
class ProgramServices : public ::testing::Test
{
protected:
    void SetUp() override
    {
        helpers.properties[QStringLiteral("linker_section_placements_segments")] = "RAM RWX 0x20000000 0x10000";
        simulator.connect(QString(), false);
        simulator.reset(true, false);
        services.setErrorDisplay([this](const QString &text) { errors.push_back(text.toStdString()); });
    }

    // The words from code on, stopped with the pc at the word given.
    void stopAt(const std::vector<std::uint32_t> &words, std::uint32_t pcIndex)
    {
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(simulator.writeUint32s(code, std::uint32_t(words.size()), words.data()));
        // Index 2 gives 0x20000008. In the semihosting sequences that is the exit marker, one word
        // past the ebreak.
        simulator.setPc(code + 4 * pcIndex);
    }
    // Whether the services let the hart run on: it then spins in its loop.
    bool running() { return !simulator.isStopped(); }

    RecordingHelpers helpers;
    ZEZARSimulator simulator{&helpers};
    RecordingConsole console;
    TargetIOServer server{&console, &console};
    ZEZARProgramServices services{simulator, server};
    std::vector<std::string> errors;
};

TEST_F(ProgramServices, OnlyTheWholeMarkerSequenceIsASemihostingCall)
{
    using S = ZEZARProgramServices;
    struct Case
    {
        const char *name;
        std::vector<std::uint32_t> words;
        bool request;
    } const cases[] = {
        {"whole sequence", {S::semihostingEntry, S::semihostingBreak, S::semihostingExit, loop, back}, true},
        {"plain ebreak", {0x00000013, S::semihostingBreak, 0x00000013, loop, back}, false},
        {"no entry marker", {0x00000013, S::semihostingBreak, S::semihostingExit, loop, back}, false},
        {"no exit marker", {S::semihostingEntry, S::semihostingBreak, 0x00000013, loop, back}, false},
    };
    const std::uint8_t character = 'Z';
    for (const Case &c : cases) {
        console.shown.clear();
        // A served request leaves the hart running, so each case starts from a reset.
        simulator.reset(true, false);
        stopAt(c.words, 2);
        ASSERT_TRUE(simulator.writeMemory(data, 1, &character));
        // Register 10 (a0) holds the operation number and register 11 (a1) its parameter, here the
        // address of the character.
        simulator.writeX(10, 0x03); // write one character
        simulator.writeX(11, data);
        // The first argument says that start-up code is still running, the second that a stop has
        // been requested.
        EXPECT_EQ(services.serveStop(false, false), c.request ? S::Outcome::Served : S::Outcome::NotARequest) << c.name;
        EXPECT_EQ(console.shown, c.request ? "Z" : "") << c.name;
        // Serving resumes the hart; a stop that is not a request leaves it halted for the
        // debugger.
        EXPECT_EQ(running(), c.request) << c.name;
    }
}

TEST_F(ProgramServices, ExitLeavesTheTargetStoppedAndAStopRequestKeepsIt)
{
    using S = ZEZARProgramServices;
    stopAt({S::semihostingEntry, S::semihostingBreak, S::semihostingExit, loop, back}, 2);
    simulator.writeX(10, S::semihostingExitOperation);
    simulator.writeX(11, 0x20026); // application exit
    EXPECT_EQ(services.serveStop(false, false), S::Outcome::Ended);
    EXPECT_EQ(console.exitCode, 0);
    EXPECT_FALSE(running());

    // Served while a stop is requested: the result is written, the hart stays.
    simulator.setPc(code + 8);
    simulator.writeX(10, 0x09); // is a terminal
    simulator.writeX(11, data);
    const std::uint32_t handle = 0;
    ASSERT_TRUE(simulator.writeUint32s(data, 1, &handle));
    EXPECT_EQ(services.serveStop(false, true), S::Outcome::Served);
    // The result replaces the operation number in a0: 9 becomes 1, as handle 0 is a terminal.
    EXPECT_EQ(simulator.readX(10), 1u);
    EXPECT_FALSE(running());
}

TEST_F(ProgramServices, ConsoleReadsWaitForInput)
{
    using S = ZEZARProgramServices;
    bool ready = false;
    std::vector<bool> asked;
    // The callback captures ready by reference, so the test can make input arrive between two
    // calls. It also records whether a whole line or a single character was asked for.
    services.setInputReady([&](bool wholeLine) {
        asked.push_back(wholeLine);
        return ready;
    });
    stopAt({S::semihostingEntry, S::semihostingBreak, S::semihostingExit, loop, back}, 2);
    simulator.writeX(10, S::readCharacterOperation);
    EXPECT_EQ(services.serveStop(false, false), S::Outcome::Waiting);
    EXPECT_FALSE(running()) << "the request stays pending";
    ready = true;
    // Nothing but ready has changed since the first call: a waiting request leaves its registers
    // and pc fit to be served again.
    EXPECT_EQ(services.serveStop(false, false), S::Outcome::Served);
    EXPECT_EQ(asked, (std::vector<bool>{false, false}));

    // A whole-line read of the console asks for a line; a read of another handle does not wait.
    const std::uint32_t block[3] = {0, data + 0x40, 8};
    const std::uint32_t fileBlock[3] = {5, data + 0x40, 8};
    for (const std::uint32_t *parameters : {block, fileBlock}) {
        asked.clear();
        ready = false;
        simulator.reset(true, false);
        stopAt({S::semihostingEntry, S::semihostingBreak, S::semihostingExit, loop, back}, 2);
        ASSERT_TRUE(simulator.writeUint32s(data, 3, parameters));
        simulator.writeX(10, S::readOperation);
        simulator.writeX(11, data);
        // Compares pointers, not contents, to tell which of the two blocks this round uses.
        EXPECT_EQ(services.serveStop(false, false), parameters == block ? S::Outcome::Waiting : S::Outcome::Served);
        EXPECT_EQ(asked, parameters == block ? std::vector<bool>{true} : std::vector<bool>{});
    }
}

TEST_F(ProgramServices, DebugIOChannelAndStartup)
{
    using S = ZEZARProgramServices;
    // Three neighbouring words: control at 0x20001100, comm at 0x20001104 and enabled at
    // 0x20001108.
    const std::uint32_t control = data + 0x100;
    const std::uint32_t comm = data + 0x104;
    const std::uint32_t enabled = data + 0x108;
    services.setDebugIOSymbols(control, comm, enabled);
    // None of these words is a semihosting marker, so a request can only come from the channel.
    stopAt({0x00000013, loop, back}, 0);

    // While the start-up code runs the channel is not looked at.
    const std::uint32_t exitRequest = S::exitRequest;
    ASSERT_TRUE(simulator.writeUint32s(control, 1, &exitRequest));
    EXPECT_EQ(services.serveStop(true, false), S::Outcome::NotARequest);
    // The exit request is served and left unacknowledged.
    const std::uint32_t status[2] = {5, 0};
    ASSERT_TRUE(simulator.writeUint32s(comm, 2, status));
    EXPECT_EQ(services.serveStop(false, false), S::Outcome::Ended);
    std::uint32_t word = 0;
    ASSERT_TRUE(simulator.readUint32s(control, 1, &word));
    EXPECT_EQ(word, exitRequest);
    EXPECT_FALSE(running());

    // Start-up completion enables debug I/O and makes the halt routine a request point.
    const std::uint32_t none = 0;
    // The exit request is still in the control word and would be served again by the last call.
    ASSERT_TRUE(simulator.writeUint32s(control, 1, &none));
    services.completeStartup(code + 4);
    ASSERT_TRUE(simulator.readUint32s(enabled, 1, &word));
    EXPECT_EQ(word, 1u);
    ASSERT_EQ(services.semihostingHaltAddress(), std::optional<std::uint32_t>(code + 4));
    EXPECT_TRUE(simulator.hasBreakpointAt(code + 4));
    // There is no marker sequence here, so the stop counts as a request by its address alone.
    simulator.setPc(code + 4);
    simulator.writeX(10, 0x09);
    simulator.writeX(11, data);
    ASSERT_TRUE(simulator.writeUint32s(data, 1, &none));
    EXPECT_EQ(services.serveStop(false, false), S::Outcome::Served);
    EXPECT_EQ(simulator.readX(10), 1u);
}

} // namespace
