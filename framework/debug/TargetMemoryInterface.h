#pragma once

#include "debug/MemoryRangeList.h"

#include <QByteArray>

#include <cstdint>

// The memory side of a target: the raw block read and write that each target supplies, and
// everything else built on them: values in the target's byte order, arrays, fills, strings,
// comparison, erase and lock hooks, the memory map and the block limits that programming
// honours. Every target interface carries one as its second base.
class TargetMemoryInterface
{
public:
    // A block limit of all ones: the whole transfer goes at once.
    static constexpr std::uint32_t noBlockLimit = 0xFFFFFFFFu;

    TargetMemoryInterface(bool bigEndian, int wordSize, bool erasable);
    TargetMemoryInterface(const TargetMemoryInterface &) = delete;
    TargetMemoryInterface &operator=(const TargetMemoryInterface &) = delete;
    virtual ~TargetMemoryInterface();

    virtual bool supportsDifferentialDownload();
    virtual bool spareYesA();
    virtual bool canErase();
    // False: an erase step of a programming operation records blocks as erased without
    // erasing them; an erase of its own still erases.
    virtual bool eraseBeforeProgramming();
    virtual bool spareYesB();
    virtual bool canLock();
    virtual bool spareYesC();
    virtual bool canUnlock();
    virtual bool canVerify();
    virtual bool spareYesD();

    // The target's raw block access; false when the target refused or failed it.
    virtual bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes) = 0;
    virtual bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer) = 0;

    // Up to maxLength bytes before the first zero byte; no read crosses a 1024-byte boundary.
    virtual QByteArray readString(std::uint32_t address, std::uint32_t maxLength);
    // A target may route these, for example into flash.
    virtual bool write(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes);
    // Load-file data; last marks the block that completes a whole programming call.
    virtual bool program(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes, bool last);
    virtual bool read(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer);
    virtual bool fill(std::uint32_t address, std::uint32_t length, std::uint8_t value);
    // True when the target holds exactly these bytes; a failed read counts as a difference.
    virtual bool verify(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes);
    virtual void beginErase();
    virtual void endErase();
    // Erases at least the range; reports what it erased (either pointer may be null). The base
    // erases nothing and reports the request.
    virtual void eraseRange(std::uint32_t address, std::uint32_t length, std::uint32_t *erasedStart,
                            std::uint32_t *erasedLength);
    virtual void eraseAll();
    virtual bool isErasable();
    virtual void blankCheck();
    virtual void lockRange(std::uint32_t address, std::uint32_t length);
    virtual void lockAll();
    virtual void unlockRange(std::uint32_t address, std::uint32_t length);
    virtual void unlockAll();

    virtual bool writeUint16s(std::uint32_t address, std::uint32_t count, const std::uint16_t *values);
    virtual bool readUint16s(std::uint32_t address, std::uint32_t count, std::uint16_t *values);
    virtual bool fillUint16(std::uint32_t address, std::uint32_t count, std::uint16_t value);
    virtual bool writeUint32s(std::uint32_t address, std::uint32_t count, const std::uint32_t *values);
    virtual bool readUint32s(std::uint32_t address, std::uint32_t count, std::uint32_t *values);
    virtual bool fillUint32(std::uint32_t address, std::uint32_t count, std::uint32_t value);
    // Single values; a failed read answers 0.
    virtual bool writeUint8(std::uint32_t address, std::uint8_t value);
    virtual std::uint8_t readUint8(std::uint32_t address);
    virtual bool writeUint16(std::uint32_t address, std::uint16_t value);
    virtual std::uint16_t readUint16(std::uint32_t address);
    virtual bool writeUint32(std::uint32_t address, std::uint32_t value);
    virtual std::uint32_t readUint32(std::uint32_t address);
    virtual bool writeWord(std::uint32_t address, std::uint64_t value);
    virtual std::uint64_t readWord(std::uint32_t address);
    virtual bool writeValue(std::uint32_t address, int size, std::uint64_t value);
    virtual std::uint64_t readValue(std::uint32_t address, int size);

    virtual bool isBigEndian();
    // True when one range of the memory map holds the whole span.
    virtual bool isRangeInMemoryMap(std::uint32_t address, std::uint32_t length);
    virtual MemoryRangeList &memoryMapList();
    virtual void spareNotify();

    // Block limits, compared unsigned; noBlockLimit means none. A limit of 0 is taken as 1.
    virtual std::uint32_t spareLimitA();
    virtual std::uint32_t maxWriteBlock();
    virtual std::uint32_t maxReadBlock();
    virtual std::uint32_t spareLimitB();
    virtual std::uint32_t maxFillBlock();
    virtual std::uint32_t maxEraseBlock();
    virtual std::uint32_t maxLockBlock();
    virtual std::uint32_t maxUnlockBlock();
    virtual std::uint32_t maxVerifyBlock();

    int wordSize() const { return m_wordSize; }
    int wordDigits() const { return 2 * m_wordSize; }

private:
    bool m_bigEndian = false;
    int m_wordSize = 4;
    MemoryRangeList m_memoryMap;
    bool m_erasable = true;
};

// The size of the next block: the remainder, or the limit when that is smaller; never 0 for a
// non-empty remainder, so every loop over blocks makes progress.
std::uint32_t nextBlockSize(std::uint64_t remaining, std::uint32_t limit);
