/*
 * Provides a simulated debug target for parser tests. MemoryTargetParser overrides the memory and
 * register hooks of DebugExpressionParser, and they end in access(), which logs the request,
 * checks its range and copies bytes to or from plain arrays. Tests fill or inspect those arrays
 * directly and compare the log with expected TargetAccess entries. LocationMarker supplies the
 * locations handed to the parser.
 */
#pragma once

#include "ExpressionTestSupport.h"

#include "debug/DebugExpressionParser.h"
#include "debug/DebugMarkerType.h"

#include <array>
#include <cstring>
#include <vector>

// A location only; its value is what a block made for it reads.
class LocationMarker : public DebugMarkerType
{
public:
    using DebugMarkerType::DebugMarkerType;
    ExpressionValue value() override { return ExpressionValue(); }
    void setLocationText(const QString &) override {}
    QString registerName() const override { return QString(); }
};

// One target access as the hooks saw it; space 4 stands for the registers.
struct TargetAccess
{
    int space = 0;
    uint32_t address = 0;
    int length = 0;
    bool write = false;

    // Lets whole logs be compared as vectors; a field added to the struct joins the comparison by
    // itself.
    bool operator==(const TargetAccess &) const = default;
};

// Used by the test framework to print a mismatch: 8 bytes read from space 2 at 0x1014 appear as
// "read 2:1014+8". The stream is put back to decimal before the length.
inline std::ostream &operator<<(std::ostream &out, const TargetAccess &a)
{
    return out << (a.write ? "write " : "read ") << a.space << ':' << std::hex << a.address
               << std::dec << '+' << a.length;
}

// A target in memory: 4096 bytes in each of the four spaces from targetBase, and 16 registers of
// 16 bytes. Every access is logged; one outside the target throws as a debugger's hook would.
class MemoryTargetParser : private OwnedLexer, public DebugExpressionParser
{
public:
    // Not zero, so that addresses below the target exist and can be refused; valid bytes run from
    // 0x1000 to 0x1FFF.
    static constexpr uint32_t targetBase = 0x1000;
    static constexpr int spaceSize = 4096;
    // The same number that a register location has as its kind, next to memory spaces 0 to 3.
    static constexpr int registerSpace = 4;

    // OwnedLexer is the first base and therefore constructed first, so the lexer exists when it is
    // passed on. It is also destroyed last, after the parser that was given it. Swapping the bases
    // would break both.
    explicit MemoryTargetParser(bool bigEndian) : DebugExpressionParser(ownedLexer.get(), bigEndian) {}

    std::array<std::array<uint8_t, spaceSize>, 4> memory{};
    std::array<std::array<uint8_t, 16>, 16> registers{};
    // Grows in call order and is not reset here; a test clears it to look at a single step.
    std::vector<TargetAccess> accesses;

    int readMemorySpace3(uint32_t a, int n, void *d) override { return access(3, a, n, d, false); }
    // The cast lets reads and writes share access(), which does not modify the data when its write
    // flag is true.
    int writeMemorySpace3(uint32_t a, int n, const void *d) override { return access(3, a, n, const_cast<void *>(d), true); }
    int readMemorySpace2(uint32_t a, int n, void *d) override { return access(2, a, n, d, false); }
    int writeMemorySpace2(uint32_t a, int n, const void *d) override { return access(2, a, n, const_cast<void *>(d), true); }
    int readMemorySpace1(uint32_t a, int n, void *d) override { return access(1, a, n, d, false); }
    int writeMemorySpace1(uint32_t a, int n, const void *d) override { return access(1, a, n, const_cast<void *>(d), true); }
    int readMemorySpace0(uint32_t a, int n, void *d) override { return access(0, a, n, d, false); }
    int writeMemorySpace0(uint32_t a, int n, const void *d) override { return access(0, a, n, const_cast<void *>(d), true); }
    int readRegister(uint32_t r, int n, void *d) override { return access(registerSpace, r, n, d, false); }
    int writeRegister(uint32_t r, int n, const void *d) override { return access(registerSpace, r, n, const_cast<void *>(d), true); }

    // The expression hooks are not what these tests are about.
    MarkerType *lookupScopedSymbol(const QStringList &) override { throw ParserException("unused"); }
    MarkerType *lookupSymbol(const QString &) override { throw ParserException("unused"); }
    MarkerType *lookupRegister(const QString &) override { throw ParserException("unused"); }
    // The type queries answer no instead of throwing.
    bool isTypeName(const QString &) override { return false; }
    bool isTypeNamePrefix(const QString &) override { return false; }
    ExpressionValue cast(const BaseType *, const ExpressionValue &) override { throw ParserException("unused"); }
    ExpressionValue index(MarkerType *, int) override { throw ParserException("unused"); }
    ExpressionValue member(MarkerType *, const QString &) override { throw ParserException("unused"); }
    ExpressionValue scopedMember(MarkerType *, const QStringList &) override { throw ParserException("unused"); }
    ExpressionValue assign(MarkerType *, const ExpressionValue &) override { throw ParserException("unused"); }
    ExpressionValue valueOf(MarkerType *) override { throw ParserException("unused"); }

private:
    int access(int space, uint32_t address, int n, void *data, bool write)
    {
        // Logged before the checks, so a refused access is in the log as well.
        accesses.push_back({space, address, n, write});
        uint8_t *bytes = nullptr;
        if (space == registerSpace) {
            // A register access starts at byte 0 and may cover at most its 16 bytes.
            if (address >= registers.size() || n < 0 || n > int(registers[0].size()))
                throw ParserException("no such register");
            bytes = registers[address].data();
        } else {
            // Signed 64-bit arithmetic keeps an address below the base negative instead of
            // wrapping: 0x10 - 0x1000 gives -0xFF0 and is refused. It also keeps start + n from
            // overflowing. An access may end exactly at the limit, as 4096 bytes from the base do.
            const std::int64_t start = std::int64_t(address) - targetBase;
            if (start < 0 || n < 0 || start + n > spaceSize)
                throw ParserException("address outside the target");
            bytes = memory[std::size_t(space)].data() + start;
        }
        if (write)
            std::memcpy(bytes, data, std::size_t(n));
        else
            std::memcpy(data, bytes, std::size_t(n));
        // Success reports the full length; there are no partial transfers, as a range that does
        // not fit throws.
        return n;
    }
};
