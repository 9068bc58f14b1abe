#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class TargetIOServer;
class ZEZARTargetInterface;

// The host services a RISC-V program asks for by stopping: a request in its debug-I/O control
// word, or a semihosting call (the ebreak between the two marker instructions, or a stop at
// the program's semihosting halt routine). The debugger's poll hands every stop here first;
// what is not a request is the debugger's to show.
class ZEZARProgramServices
{
public:
    enum class Outcome {
        NotARequest, // an ordinary stop
        Served,      // served; the program runs on unless a stop was requested
        Ended,       // the program asked to end; it stays stopped
        Waiting      // a console read before there is input: asked again at the next stop poll
    };

    static constexpr std::uint32_t semihostingEntry = 0x01F01013; // slli zero, zero, 0x1f
    static constexpr std::uint32_t semihostingBreak = 0x00100073; // ebreak
    static constexpr std::uint32_t semihostingExit = 0x40705013;  // srai zero, zero, 7
    static constexpr std::uint32_t exitRequest = 46;
    static constexpr std::uint32_t semihostingExitOperation = 0x18;

    static constexpr std::uint32_t readOperation = 0x06;
    static constexpr std::uint32_t readCharacterOperation = 0x07;

    using ErrorDisplay = std::function<void(const QString &text)>;
    // Whether a console read can be answered now: a character (or, for a whole-line read, a
    // completed line) is there, or the input has ended.
    using InputReady = std::function<bool(bool wholeLine)>;

    // Neither is owned.
    ZEZARProgramServices(ZEZARTargetInterface &target, TargetIOServer &server);

    // The program's debug-I/O symbols; any may be missing.
    void setDebugIOSymbols(std::optional<std::uint32_t> controlWord, std::optional<std::uint32_t> commWord,
                           std::optional<std::uint32_t> enabledWord);
    void setErrorDisplay(ErrorDisplay display) { m_display = std::move(display); }
    // Without it a console read is answered at once, input or not.
    void setInputReady(InputReady ready) { m_inputReady = std::move(ready); }
    std::optional<std::uint32_t> semihostingHaltAddress() const { return m_haltAddress; }
    // Forgets the halt address (a new program is loaded).
    void clear();

    // Serves the request of a stopped target. The debug-I/O channel is left alone while the
    // start-up code runs (startupPending).
    Outcome serveStop(bool startupPending, bool stopRequested);
    // After the start-up code: the program's debug I/O is enabled and, when the program has
    // one, its semihosting halt routine becomes a request point.
    void completeStartup(std::optional<std::uint32_t> haltRoutine);

    // All three marker words around the pc (the pc being the address after the ebreak).
    bool isSemihostingStop(std::uint32_t pc);

private:
    std::optional<std::uint32_t> word(std::uint32_t address);
    void display(const QString &text);

    ZEZARTargetInterface &m_target;
    TargetIOServer &m_server;
    ErrorDisplay m_display;
    InputReady m_inputReady;
    std::optional<std::uint32_t> m_controlWord;
    std::optional<std::uint32_t> m_commWord;
    std::optional<std::uint32_t> m_enabledWord;
    std::optional<std::uint32_t> m_haltAddress;
};
