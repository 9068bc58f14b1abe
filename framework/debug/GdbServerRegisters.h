#pragma once

#include "debug/GdbServerRegister.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class GdbServerClientLink;

// The registers of a GDB server's target description, in description order, with a cache of
// the general block ("g"). The access mode decides whether a register travels in the general
// block, on its own ("p"/"P"), or both.
class GdbServerRegisters : public std::vector<GdbServerRegister>
{
public:
    enum AccessMode { GeneralAndIndividual = 0, GeneralOnly = 1, IndividualOnly = 2 };

    explicit GdbServerRegisters(int accessMode = GeneralAndIndividual);
    virtual ~GdbServerRegisters();

    GdbServerRegister *findRegister(const QString &name);

    // Each answers false when the register cannot be moved: wider than 8 bytes, outside the
    // general block in "General Only" mode, or refused or cut short by the server.
    bool readRegister(GdbServerRegister &reg, GdbServerClientLink &link, std::uint64_t &value);
    bool writeRegister(GdbServerRegister &reg, GdbServerClientLink &link, std::uint64_t value, bool force);
    // Reloads the general block into a new buffer; registers the reply does not reach leave the
    // block. False when the server refused the read (the cache is then empty).
    bool refresh(GdbServerClientLink &link);
    // Reloads the block into the existing buffer.
    bool reload(GdbServerClientLink &link);
    // Sends the cached block ("General Only" mode) when it holds writes, or when forced.
    bool flush(GdbServerClientLink &link, bool force);

    void clearRegisters();

    int accessMode = GeneralAndIndividual;
    // Bytes of the general block: the description's sum until refresh lowers it.
    int generalSize = 0;
    bool dirty = false;
    std::unique_ptr<std::uint8_t[]> generalBuffer;
    int generalBufferSize = 0;
};
