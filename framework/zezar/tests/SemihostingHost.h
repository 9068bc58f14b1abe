/*
 * Answers the semihosting calls of a simulated program and collects what it prints. runToExit lets
 * the hart run until it stops, serve recognises the request around the ebreak and passes a0 and a1
 * to call, and the result goes back into a0 before the hart is started again. An exit request sets
 * exited and exitCode, which ends that loop. Memory is reached through two functions, so serve
 * also works for an owner that drives the hart by itself.
 */
#pragma once

#include "zezar/ZEZARSimulatorCore.h"
#include "zezar/ZEZARTargetState.h"

#include <cstdint>
#include <functional>
#include <string>

// Serves the semihosting requests of a program on the hart, as a debugger does after the hart
// stopped at the request's ebreak. Only the console is served: no host file is opened.
class SemihostingHost
{
public:
    using Read = std::function<bool(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)>;
    using Write = std::function<bool(std::uint32_t address, std::uint32_t length, const std::uint8_t *data)>;

    // The state is kept by reference and must outlive the host. With this constructor hart stays
    // null, so runToExit returns false at once and the owner calls serve after each stop.
    SemihostingHost(ZEZARTargetState &state, Read read, Write write)
        : s(state)
        , readMemory(std::move(read))
        , writeMemory(std::move(write))
    {
    }

    // The functions capture the core by reference, and hart points to it, so the core must outlive
    // the host as well.
    SemihostingHost(ZEZARTargetState &state, ZEZARSimulatorCore &core)
        : SemihostingHost(
              state, [&core](std::uint32_t a, std::uint32_t n, std::uint8_t *b) { return core.readMemory(a, n, b); },
              [&core](std::uint32_t a, std::uint32_t n, const std::uint8_t *d) { return core.writeMemory(a, n, d); })
    {
        hart = &core;
    }

    // Whether the stop was a request (then it was served and the program may go on).
    bool serve()
    {
        // The pc is expected just after the ebreak. A request is the ebreak between slli x0,x0,31
        // and srai x0,x0,7, which change nothing; a plain ebreak lacks them and is left to the
        // caller. The program goes on at the srai.
        const std::uint32_t pc = s.pc();
        if (word(pc - 8) != 0x01F01013 || word(pc - 4) != 0x00100073 || word(pc) != 0x40705013)
            return false;
        // By the semihosting convention a0 (x10) holds the operation, a1 (x11) its parameter, and
        // the result returns in a0.
        const std::uint32_t operation = s.readX(10);
        const std::uint32_t parameter = s.readX(11);
        s.writeX(10, call(operation, parameter));
        return true;
    }

    // Runs until the program exits, stops for another reason or the instruction budget is spent.
    bool runToExit(std::uint64_t budget)
    {
        // The budget is compared between calls of run, so the final instruction count can lie
        // above it.
        while (hart && !exited && s.instructionCount() < budget) {
            hart->go();
            while (!hart->run(ZEZARSimulatorCore::burstLength) && s.instructionCount() < budget) {
            }
            // Still running here means that the budget is spent; stopped without a request means
            // some other reason, such as a plain ebreak.
            if (!hart->isStopped() || !serve())
                break;
        }
        return exited;
    }

    bool exited = false;
    // Stays -1 until an exit request is served.
    int exitCode = -1;
    std::string out;
    std::string err;
    // Both streams in the order they were written, as one console shows them.
    std::string console;
    // What the program finds as its command line (qemu gives the executable's name).
    std::string arguments;

    // Handles as qemu hands them out for the console.
    static constexpr std::uint32_t featuresHandle = 1;

private:
    enum : std::uint32_t {
        open = 0x01, close = 0x02, writeC = 0x03, write0 = 0x04, write = 0x05, read = 0x06, isTty = 0x09,
        seek = 0x0A, fileLength = 0x0C, errorNumber = 0x13, commandLine = 0x15, exit = 0x18, exitExtended = 0x20
    };
    static constexpr std::uint32_t applicationExit = 0x20026;

    // Reads a little-endian word. A failed read gives 0, which matches none of the three
    // instructions serve looks for.
    std::uint32_t word(std::uint32_t address)
    {
        std::uint8_t b[4] = {};
        if (!readMemory(address, 4, b))
            return 0;
        return static_cast<std::uint32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24));
    }

    // Handle 3 is the one open gives for append modes, which stands for stderr; other handles
    // count as stdout.
    void append(std::uint32_t handle, const std::string &text)
    {
        (handle == 3 ? err : out) += text;
        console += text;
    }

    std::string bytes(std::uint32_t address, std::uint32_t length)
    {
        std::string text(length, '\0');
        readMemory(address, length, reinterpret_cast<std::uint8_t *>(text.data()));
        return text;
    }

    std::uint32_t call(std::uint32_t operation, std::uint32_t parameter)
    {
        switch (operation) {
        case open: {
            // The parameter block holds the name's address, the mode and the name's length, in
            // that order.
            const std::string name = bytes(word(parameter), word(parameter + 8));
            const std::uint32_t mode = word(parameter + 4);
            if (name == ":semihosting-features") {
                featuresPosition = 0;
                // Handles 1 to 3 belong to the console, so the features file gets 4.
                return featuresHandle + 3;
            }
            if (name != ":tt")
                return 0xFFFFFFFF;
            // The mode picks the stream of ":tt": 0 to 3 read (stdin, 1), 4 to 7 write (stdout,
            // 2), and 8 upwards append (stderr, 3).
            return mode < 4 ? 1 : mode < 8 ? 2 : 3;
        }
        case close: return 0;
        // The console writes leave a0 undefined; qemu puts this there.
        case writeC: append(1, bytes(parameter, 1)); return 0xDEADBEEF;
        case write0: {
            // The length is unknown, so the string is fetched byte by byte and nothing beyond its
            // terminator is read.
            for (std::uint32_t a = parameter;; ++a) {
                const std::string c = bytes(a, 1);
                if (c[0] == '\0')
                    break;
                append(1, c);
            }
            return 0xDEADBEEF;
        }
        case write: {
            const std::uint32_t handle = word(parameter);
            const std::string text = bytes(word(parameter + 4), word(parameter + 8));
            append(handle, text);
            // The result is the number of bytes not written, so 0 means that all were.
            return 0;
        }
        case read: {
            const std::uint32_t handle = word(parameter);
            const std::uint32_t length = word(parameter + 8);
            // A read returns the bytes not read. Returning the full length tells the program that
            // the console is at its end.
            if (handle != featuresHandle + 3)
                return length;
            std::uint32_t n = 0;
            for (; n < length && featuresPosition < sizeof features; ++n, ++featuresPosition)
                writeMemory(word(parameter + 4) + n, 1, &features[featuresPosition]);
            // Asking for 8 bytes from position 0 delivers the 5 there are and returns 3.
            return length - n;
        }
        case isTty: return word(parameter) <= 3 ? 1 : 0;
        // The position is not checked here; read delivers nothing when it lies at or past the end.
        case seek: featuresPosition = word(parameter + 4); return 0;
        case fileLength: return word(parameter) == featuresHandle + 3 ? sizeof features : 0;
        case errorNumber: return 0;
        case commandLine: {
            const std::uint32_t buffer = word(parameter);
            // The buffer must hold the terminating zero too: "a.elf" needs 6 bytes. The length
            // written back below leaves it out and is 5.
            if (arguments.size() + 1 > word(parameter + 4))
                return 0xFFFFFFFF;
            writeMemory(buffer, static_cast<std::uint32_t>(arguments.size() + 1),
                             reinterpret_cast<const std::uint8_t *>(arguments.c_str()));
            const auto length = static_cast<std::uint32_t>(arguments.size());
            const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
                                           static_cast<std::uint8_t>(length >> 16),
                                           static_cast<std::uint8_t>(length >> 24)};
            writeMemory(parameter + 4, 4, bytes);
            return 0;
        }
        case exit:
            exited = true;
            // Here the parameter is the reason itself, with no room for a status, so a normal exit
            // gives 0 and any other reason 1.
            exitCode = parameter == applicationExit ? 0 : 1;
            return 0;
        case exitExtended:
            exited = true;
            // The extended call passes a block instead: the reason first, then the program's exit
            // status.
            exitCode = static_cast<int>(word(parameter + 4));
            return 0;
        default: return 0xFFFFFFFF;
        }
    }

    // "SHFB" and the extensions: extended exit, separate stdout and stderr.
    static constexpr std::uint8_t features[5] = {'S', 'H', 'F', 'B', 0x03};

    ZEZARTargetState &s;
    Read readMemory;
    Write writeMemory;
    ZEZARSimulatorCore *hart = nullptr;
    // Read position in features; opening the file again sets it back to 0.
    std::uint32_t featuresPosition = 0;
};
