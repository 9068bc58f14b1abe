#pragma once

#include "debug/ExpressionParser.h"

#include <cstdint>
#include <memory>
#include <vector>

class DebugMarkerType;
class Lexer;
class MemoryBlockInterface;

// The base of the debugger's evaluator: a stack of memory blocks holding the locations being
// worked on, and the hooks through which those blocks reach target memory and registers.
class DebugExpressionParser : public ExpressionParser
{
public:
    // Blocks made by the parser take the target's byte order given here.
    DebugExpressionParser(Lexer *lexer, bool bigEndian);
    ~DebugExpressionParser() override;

    // A floating-point number at the top block's cursor; sizes 2, 4 and 8, others read or write
    // nothing. An empty stack throws ParserException.
    virtual double readFloat(int size);
    virtual void writeFloat(double value, int size);

    // Target access. Reads fill data with the target's bytes of the range (of a register, from
    // its first byte); writes send data's bytes. The result is passed on by lazy blocks.
    virtual int readMemorySpace3(uint32_t address, int length, void *data) = 0;
    virtual int writeMemorySpace3(uint32_t address, int length, const void *data) = 0;
    virtual int readMemorySpace2(uint32_t address, int length, void *data) = 0;
    virtual int writeMemorySpace2(uint32_t address, int length, const void *data) = 0;
    virtual int readMemorySpace1(uint32_t address, int length, void *data) = 0;
    virtual int writeMemorySpace1(uint32_t address, int length, const void *data) = 0;
    virtual int readMemorySpace0(uint32_t address, int length, void *data) = 0;
    virtual int writeMemorySpace0(uint32_t address, int length, const void *data) = 0;
    virtual int readRegister(uint32_t registerNumber, int length, void *data) = 0;
    virtual int writeRegister(uint32_t registerNumber, int length, const void *data) = 0;

    // The memory hook of a space (0 to 3); other spaces reach nothing and give 0.
    int readMemory(int space, uint32_t address, int length, void *data);
    int writeMemory(int space, uint32_t address, int length, const void *data);

    // Pushes a block for the marker's location; a kind that is no location pushes nothing.
    void createMemoryBlock(const DebugMarkerType &marker, bool lazy);
    // Deletes the top block. An empty stack throws ParserException.
    void popMemoryBlock();
    // Stores the top block at the marker's location; a constant throws ParserException.
    void writeBackMemoryBlock(const DebugMarkerType &marker);

    // The block being worked on, or null when the stack is empty.
    MemoryBlockInterface *topMemoryBlock() const;
    int memoryBlockCount() const { return int(m_blocks.size()); }
    bool bigEndian() const { return m_bigEndian; }
    void setBigEndian(bool bigEndian) { m_bigEndian = bigEndian; }

private:
    MemoryBlockInterface &requireTopBlock() const;

    // Top last.
    std::vector<std::unique_ptr<MemoryBlockInterface>> m_blocks;
    bool m_bigEndian = false;
};
