/*
 * Moves register values between callers, a cached copy of the general block and the server, as
 * accessMode directs. refresh has to fill the block before reads can come from it; in the
 * general-only mode writes change just the cache and set dirty, and flush sends them as one
 * packet. In the other modes a write goes to the server at once.
 */
#include "debug/GdbServerRegisters.h"

#include "debug/ByteOrder.h"
#include "debug/GdbServerClientLink.h"

GdbServerRegisters::GdbServerRegisters(int accessMode)
    : accessMode(accessMode)
{
}

GdbServerRegisters::~GdbServerRegisters() = default;

GdbServerRegister *GdbServerRegisters::findRegister(const QString &name)
{
    for (GdbServerRegister &reg : *this) {
        if (reg.name == name)
            return &reg;
    }
    return nullptr;
}

namespace {

bool fitsInBuffer(const GdbServerRegister &reg, int bufferSize)
{
    return reg.offset >= 0 && reg.offset + reg.byteSize() <= bufferSize;
}

} // namespace

bool GdbServerRegisters::readRegister(GdbServerRegister &reg, GdbServerClientLink &link, std::uint64_t &value)
{
    // The bit size needs its own test: a size of -1 would pass as one byte, since (-1 - 1) / 8 + 1
    // is 1.
    if (reg.bitSize <= 0 || reg.byteSize() > 8)
        return false;
    const bool bigEndian = link.bigEndian;
    if (accessMode != IndividualOnly && reg.inGeneralBlock() && generalBuffer
        && fitsInBuffer(reg, generalBufferSize)) {
        value = getSizedValue(generalBuffer.get(), std::size_t(reg.offset), reg.byteSize(), bigEndian);
    } else if (accessMode == GeneralOnly) {
        // This mode has no single-register fallback, so a register outside the cached block cannot
        // be read.
        return false;
    } else {
        std::uint8_t bytes[8] = {};
        if (!link.readRegister(reg.regnum, bytes, reg.byteSize()))
            return false;
        value = getSizedValue(bytes, 0, reg.byteSize(), bigEndian);
    }
    reg.value = value;
    return true;
}

bool GdbServerRegisters::writeRegister(GdbServerRegister &reg, GdbServerClientLink &link, std::uint64_t value,
                                       bool force)
{
    if (reg.bitSize <= 0 || reg.byteSize() > 8)
        return false;
    // Saves a packet when the value equals the last one read or written; force sends it
    // regardless.
    if (value == reg.value && !force)
        return true;
    const bool bigEndian = link.bigEndian;
    if (accessMode == GeneralOnly) {
        if (!reg.inGeneralBlock() || !generalBuffer || !fitsInBuffer(reg, generalBufferSize))
            return false;
        putSizedValue(generalBuffer.get(), std::size_t(reg.offset), value, reg.byteSize(), bigEndian);
        // The server has not seen this value yet; it goes out with the next flush.
        dirty = true;
        reg.value = value;
        return true;
    }
    std::uint8_t bytes[8] = {};
    putSizedValue(bytes, 0, value, reg.byteSize(), bigEndian);
    if (!link.writeRegister(reg.regnum, bytes, reg.byteSize()))
        return false;
    reg.value = value;
    return true;
}

bool GdbServerRegisters::refresh(GdbServerClientLink &link)
{
    generalBuffer.reset();
    generalBufferSize = 0;
    dirty = false;
    if (accessMode == IndividualOnly)
        return true;
    if (generalSize <= 0)
        return true;
    generalBuffer = std::make_unique<std::uint8_t[]>(std::size_t(generalSize));
    const int decoded = link.readGeneralRegisters(generalBuffer.get(), generalSize);
    if (decoded < 0) {
        generalBuffer.reset();
        return false;
    }
    // The size drops to what the server really sent, and registers beyond it lose their offset.
    // With a 64-byte reply, a 4-byte register at offset 60 stays, while one at 62 would end at 66
    // and is taken out.
    generalSize = decoded;
    generalBufferSize = decoded;
    for (GdbServerRegister &reg : *this) {
        if (reg.offset >= generalSize || (reg.offset >= 0 && reg.offset + reg.byteSize() > generalSize))
            reg.offset = -1;
    }
    return true;
}

// Unlike refresh, this keeps the buffer and the offsets. Cached writes not yet flushed are
// overwritten by the server's values.
bool GdbServerRegisters::reload(GdbServerClientLink &link)
{
    if (accessMode == IndividualOnly)
        return true;
    if (!generalBuffer)
        return refresh(link);
    const int decoded = link.readGeneralRegisters(generalBuffer.get(), generalBufferSize);
    dirty = false;
    // A block shorter than the one the offsets were set for would leave stale bytes.
    return decoded == generalBufferSize;
}

bool GdbServerRegisters::flush(GdbServerClientLink &link, bool force)
{
    if (accessMode != GeneralOnly)
        return true;
    bool sent = true;
    if ((dirty || force) && generalBuffer)
        sent = link.writeGeneralRegisters(generalBuffer.get(), generalBufferSize);
    // A block the server refused still holds writes it has not taken.
    if (sent)
        dirty = false;
    return sent;
}

void GdbServerRegisters::clearRegisters()
{
    clear();
    generalBuffer.reset();
    generalBufferSize = 0;
    generalSize = 0;
    dirty = false;
}
