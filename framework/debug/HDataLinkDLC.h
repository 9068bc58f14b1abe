#pragma once

#include "base/HDataLink.h"

#include <cstdint>

// The command protocol of a resident stub on a target, over a serial or socket link: the RAM
// region for helper code, memory writes and reads, function calls, and a combined write, call
// and read. Numbers on the wire are 32-bit little-endian; a status byte of 0 is a failure.
class HDataLinkDLC : public HDataLink
{
public:
    enum Command : std::uint8_t { Region = 11, Poke = 12, Peek = 13, Call = 14, Transact = 15 };

    // The link carries the bytes; it is not owned.
    explicit HDataLinkDLC(HDataLink &link);
    ~HDataLinkDLC() override;

    int read(void *buffer, int count) override;
    int write(const void *buffer, int count) override;

    // True when the region has a size.
    bool region(std::uint32_t &start, std::uint32_t &size);
    std::uint8_t poke(std::uint32_t address, std::uint32_t length, const void *data);
    std::uint8_t peek(std::uint32_t address, std::uint32_t length, void *buffer);
    std::uint32_t call(std::uint32_t function, std::uint32_t argument0, std::uint32_t argument1,
                       std::uint32_t argument2, std::uint32_t argument3);
    // With every out value absent the stub is asked not to reply, and nothing is read.
    void transact(std::uint32_t writeAddress, std::uint32_t writeLength, const void *writeData,
                  std::uint8_t *status, std::uint32_t function, std::uint32_t argument0,
                  std::uint32_t argument1, std::uint32_t argument2, std::uint32_t argument3,
                  std::uint32_t *result, std::uint32_t readAddress, std::uint32_t readLength, void *readData,
                  std::uint8_t *extra);

private:
    void send(const void *request, std::size_t length);
    void receive(void *reply, std::size_t length);

    HDataLink &m_link;
};
