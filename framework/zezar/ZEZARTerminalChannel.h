#pragma once

#include <cstdint>
#include <string>

// The KIVRA terminal: the target program keeps a control block in its memory with two rings,
// one carrying its output to the host's terminal (descriptor at byte 24) and one carrying
// typed input back (descriptor at byte 72). A descriptor is six 32-bit words: name address,
// buffer address, size, write offset, read offset, flags.
class ZEZARTerminalChannel
{
public:
    // What one exchange needs of the target and of the host's terminal.
    class Link
    {
    public:
        virtual bool readWords(std::uint32_t address, int count, std::uint32_t *words) = 0;
        virtual bool writeWord(std::uint32_t address, std::uint32_t value) = 0;
        virtual bool readBlock(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) = 0;
        virtual bool writeBlock(std::uint32_t address, std::uint32_t length, const std::uint8_t *data) = 0;
        // Shows the NUL-terminated text in buffer, puts the typed input there, NUL-terminated,
        // and answers a pointer to its end (buffer itself when nothing was typed).
        virtual char *exchangeTerminalText(char *buffer) = 0;

    protected:
        ~Link() = default;
    };

    static constexpr std::uint32_t outputDescriptor = 24;
    static constexpr std::uint32_t inputDescriptor = 72;
    static constexpr std::uint32_t bufferSize = 0x8000;
    // Input that did not fit into the target's ring waits for the next exchange, up to this.
    static constexpr std::size_t pendingLimit = 0x10000;

    // One exchange over the control block at address: output out, input in.
    void transfer(Link &link, std::uint32_t controlBlock);

    const std::string &pendingInput() const { return pending; }

private:
    struct Ring
    {
        std::uint32_t buffer = 0;
        std::uint32_t size = 0;
        std::uint32_t write = 0;
        std::uint32_t read = 0;
    };
    // A ring as the target describes it, or false when the words make no sense.
    static bool readRing(Link &link, std::uint32_t descriptor, Ring &ring);
    void deliver(Link &link, std::uint32_t descriptor);

    std::string pending;
};
