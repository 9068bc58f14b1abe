// The floating-point handlers of the simulated hart. This file is compiled with
// -frounding-math: the host's rounding mode and exception flags stand for the target's.
#include "zezar/ZEZARSimulatorCore.h"

#include "zezar/ZEZARTargetState.h"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <xmmintrin.h>
#else
#include <cfenv>
#endif

namespace {

namespace flag {
// These values are the bit positions of the flags in the low five bits of csr[1], so accrue can OR
// them in without shifting.
constexpr std::uint32_t invalid = 0x10;
constexpr std::uint32_t divideByZero = 0x08;
constexpr std::uint32_t overflow = 0x04;
constexpr std::uint32_t underflow = 0x02;
constexpr std::uint32_t inexact = 0x01;
} // namespace flag

// NaN results of arithmetic are replaced by these patterns: positive sign, quiet bit set, payload
// zero. Host NaN payloads therefore do not reach a target register through writeSingle or
// writeDoubleValue.
constexpr std::uint32_t canonicalSingle = 0x7FC00000u;
constexpr std::uint64_t canonicalDouble = 0x7FF8000000000000ull;
// FS is the two-bit floating-point state field of mstatus, where 0 means off and 3 means dirty. SD
// is the summary bit that has to be set along with a dirty FS.
constexpr std::uint32_t mstatusFs = 3u << 13;
constexpr std::uint32_t mstatusSd = 1u << 31;

// The values equal the encoding in an instruction's rm field and in frm. They also index the
// control tables in HostRounding, so the order must not change.
enum RoundingMode { nearestEven = 0, towardZero = 1, down = 2, up = 3, nearestMaximum = 4 };

// Keeps the compiler from moving a floating-point value across a change of the host's
// rounding mode or flags.
template <typename T>
T opaque(T value)
{
#if defined(__SSE2__)
    // The empty asm claims to read and rewrite the value in an SSE register, so the compiler can
    // neither fold the computation behind it nor assume that the result is still the same value.
    asm volatile("" : "+x"(value));
#else
    // Without SSE the value is forced through memory, which has the same effect and also drops any
    // excess precision held in a wider register.
    asm volatile("" : "+m"(value));
#endif
    return value;
}

// Runs host arithmetic in a target rounding mode and collects the exception flags it raised.
// Ties-to-maximum-magnitude has no host mode and rounds to nearest even.
class HostRounding
{
public:
    // The mode must be 0 to 4, as roundingMode returns it after rejecting -1, because it indexes
    // the table without a check.
    explicit HostRounding(int mode)
    {
#if defined(__SSE2__)
        // MXCSR keeps its rounding control in bits 13 and 14, and its codes for down, up and
        // toward zero differ from the target's, hence the table.
        static const unsigned control[5] = {0x0000, 0x6000, 0x2000, 0x4000, 0x0000};
        saved = _mm_getcsr();
        // The mask clears the two rounding bits and the six sticky exception flags, and leaves the
        // exception masks alone. With saved at 0x1F80 and mode down, the register becomes 0x3F80.
        _mm_setcsr((saved & ~0x603Fu) | control[mode]);
#else
        static const int control[5] = {FE_TONEAREST, FE_TOWARDZERO, FE_DOWNWARD, FE_UPWARD, FE_TONEAREST};
        saved = std::fegetround();
        // The sticky flags have to start out clear, or flags() would report exceptions from
        // earlier host arithmetic.
        std::feclearexcept(FE_ALL_EXCEPT);
        std::fesetround(control[mode]);
#endif
    }
    ~HostRounding()
    {
#if defined(__SSE2__)
        // This puts back the earlier sticky flags along with the rounding mode, so flags() must be
        // called before the object goes out of scope.
        _mm_setcsr(saved);
#else
        std::fesetround(saved);
#endif
    }
    // A copy would restore the host state a second time, possibly after a later change, so each
    // object stays the only owner of its saved state.
    HostRounding(const HostRounding &) = delete;
    HostRounding &operator=(const HostRounding &) = delete;

    std::uint32_t flags() const
    {
        std::uint32_t result = 0;
#if defined(__SSE2__)
        // Bit 0x02, the denormal-operand flag, is left out because the target has no matching
        // flag. The other five sit in a different order than in fflags and are mapped one by one.
        const unsigned raised = _mm_getcsr();
        if (raised & 0x01)
            result |= flag::invalid;
        if (raised & 0x04)
            result |= flag::divideByZero;
        if (raised & 0x08)
            result |= flag::overflow;
        if (raised & 0x10)
            result |= flag::underflow;
        if (raised & 0x20)
            result |= flag::inexact;
#else
        const int raised = std::fetestexcept(FE_ALL_EXCEPT);
        if (raised & FE_INVALID)
            result |= flag::invalid;
        if (raised & FE_DIVBYZERO)
            result |= flag::divideByZero;
        if (raised & FE_OVERFLOW)
            result |= flag::overflow;
        if (raised & FE_UNDERFLOW)
            result |= flag::underflow;
        if (raised & FE_INEXACT)
            result |= flag::inexact;
#endif
        return result;
    }

private:
#if defined(__SSE2__)
    unsigned saved = 0;
#else
    int saved = 0;
#endif
};

bool isSignaling(float value)
{
    // The isnan test is needed because infinity, 0x7F800000, also has the quiet bit (bit 22)
    // clear.
    return std::isnan(value) && (std::bit_cast<std::uint32_t>(value) & 0x00400000u) == 0;
}

bool isSignaling(double value)
{
    // The same test for a double, whose quiet bit is bit 51.
    return std::isnan(value) && (std::bit_cast<std::uint64_t>(value) & 0x0008000000000000ull) == 0;
}

template <typename T, typename Bits>
std::uint32_t classify(T value, Bits bits, Bits quietBit)
{
    // The result has exactly one of ten bits set, running from negative infinity at bit 0 up to
    // positive infinity at bit 7, then signaling NaN at bit 8 and quiet NaN at bit 9. The sign of
    // a NaN plays no part.
    const bool negative = std::signbit(value);
    switch (std::fpclassify(value)) {
    case FP_INFINITE: return negative ? 0x001 : 0x080;
    case FP_NORMAL: return negative ? 0x002 : 0x040;
    case FP_SUBNORMAL: return negative ? 0x004 : 0x020;
    case FP_ZERO: return negative ? 0x008 : 0x010;
    default: return (bits & quietBit) ? 0x200 : 0x100;
    }
}

double rounded(double value, int mode)
{
    // For modes 0 to 4 in order, -2.5 gives -2, -2, -3, -2 and -3. The default case relies on the
    // host being in round-to-nearest-even, so call this outside a HostRounding scope. Exception
    // flags are not collected here; convertToWord derives them itself.
    switch (mode) {
    case towardZero: return std::trunc(value);
    case down: return std::floor(value);
    case up: return std::ceil(value);
    case nearestMaximum: return std::round(value);
    default: return std::nearbyint(value);
    }
}

} // namespace

bool ZEZARSimulatorCore::floatEnabled()
{
    // Handlers call this before they touch any register. When FS is off the instruction is raised
    // as illegal, and the caller must return at once on false.
    if ((s.csr[0x300] & mstatusFs) != 0)
        return true;
    illegalInstruction();
    return false;
}

void ZEZARSimulatorCore::markFloatDirty()
{
    // Needed after every change to an f register or to the flags, so that target software that
    // saves floating-point state only when it is dirty does not lose the change.
    s.csr[0x300] |= mstatusFs | mstatusSd;
}

// The effective rounding mode, or -1 for a reserved one (the instruction is then illegal).
int ZEZARSimulatorCore::roundingMode(std::uint32_t rm)
{
    // An rm of 7 selects the dynamic mode, frm, which lies in bits 5 to 7 of the shared word above
    // the flags. With csr[1] at 0x41, frm is 2 (down) and inexact is already set.
    const std::uint32_t mode = rm == 7 ? (s.csr[1] >> 5) & 7 : rm;
    // This rejects 5 and 6 in the instruction as well as 5, 6 and 7 held in frm. The exception has
    // been raised by the time -1 is returned, so callers just return.
    if (mode > nearestMaximum) {
        illegalInstruction();
        return -1;
    }
    return static_cast<int>(mode);
}

// A single operand that is not NaN-boxed reads as the canonical NaN.
float ZEZARSimulatorCore::readSingle(std::uint32_t n) const
{
    const std::uint64_t bits = s.f[n & 31];
    // A single is valid only when the upper 32 bits of its register are all ones. The register
    // 0x000000003F800000 therefore reads as NaN and not as 1.0.
    return std::bit_cast<float>((bits >> 32) == 0xFFFFFFFFu ? static_cast<std::uint32_t>(bits) : canonicalSingle);
}

double ZEZARSimulatorCore::readDoubleValue(std::uint32_t n) const
{
    return std::bit_cast<double>(s.f[n & 31]);
}

void ZEZARSimulatorCore::writeSingle(std::uint32_t n, float value)
{
    // Canonicalizing happens here, so the arithmetic may return whatever NaN the host produces.
    // Instructions that must keep the exact bits, such as fsgnj and flw, write s.f directly
    // instead.
    const std::uint32_t bits = std::isnan(value) ? canonicalSingle : std::bit_cast<std::uint32_t>(value);
    s.f[n & 31] = 0xFFFFFFFF00000000ull | bits;
    markFloatDirty();
}

void ZEZARSimulatorCore::writeDoubleValue(std::uint32_t n, double value)
{
    s.f[n & 31] = std::isnan(value) ? canonicalDouble : std::bit_cast<std::uint64_t>(value);
    markFloatDirty();
}

void ZEZARSimulatorCore::accrue(std::uint32_t flags)
{
    // Returning early keeps an operation that raised nothing from marking the state dirty. An
    // instruction such as fcompare, which writes an integer register, then leaves FS as it was.
    if (flags == 0)
        return;
    // The flags are sticky: they are only ever added here, and frm in the same word is not
    // disturbed.
    s.csr[1] |= flags;
    markFloatDirty();
}

template <typename Operation>
void ZEZARSimulatorCore::arithmetic(std::uint32_t rd, std::uint32_t rm, std::uint32_t single, Operation operation)
{
    // Both checks come before the operation runs, so an illegal instruction leaves rd and the
    // flags unchanged.
    if (!floatEnabled())
        return;
    const int mode = roundingMode(rm);
    if (mode < 0)
        return;
    // This selects the precision of the result. The operation reads its own operands, which may
    // have the other precision, as fcvtSD and fcvtDS rely on.
    if (single) {
        float result = 0;
        std::uint32_t flags = 0;
        {
            // The inner scope limits the changed host mode to the operation itself. The result
            // passes through opaque before the flags are read, which forces the computation to
            // finish first, and the host state is restored before accrue and the register write
            // run.
            HostRounding rounding(mode);
            result = opaque(operation(float()));
            flags = rounding.flags();
        }
        accrue(flags);
        writeSingle(rd, result);
    } else {
        double result = 0;
        std::uint32_t flags = 0;
        {
            HostRounding rounding(mode);
            result = opaque(operation(double()));
            flags = rounding.flags();
        }
        accrue(flags);
        writeDoubleValue(rd, result);
    }
}

// The operation gets a value of the precision to work in and reads its own operands.
#define ZEZAR_BINARY(name, expression)                                                                  \
    void ZEZARSimulatorCore::name(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2, \
                                  std::uint32_t single)                                                 \
    {                                                                                                   \
        arithmetic(rd, rm, single, [this, rs1, rs2](auto precision) {                                   \
            using T = decltype(precision);                                                              \
            T a;                                                                                        \
            T b;                                                                                        \
            if constexpr (sizeof(T) == 4) {                                                             \
                a = readSingle(rs1);                                                                    \
                b = readSingle(rs2);                                                                    \
            } else {                                                                                    \
                a = readDoubleValue(rs1);                                                               \
                b = readDoubleValue(rs2);                                                               \
            }                                                                                           \
            a = opaque(a);                                                                              \
            b = opaque(b);                                                                              \
            return static_cast<T>(expression);                                                          \
        });                                                                                             \
    }

// Operands pass through opaque inside the rounding scope so that the operation cannot be computed
// ahead of the mode change. Division by zero needs no special case, because the host raises the
// flag and returns the infinity.
ZEZAR_BINARY(fadd, a + b)
ZEZAR_BINARY(fsub, a - b)
ZEZAR_BINARY(fmul, a * b)
ZEZAR_BINARY(fdiv, a / b)
#undef ZEZAR_BINARY

void ZEZARSimulatorCore::fsqrt(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t single)
{
    // The root of a negative number comes back as a host NaN with the invalid flag raised, and
    // writeSingle or writeDoubleValue turns it into the canonical NaN.
    arithmetic(rd, rm, single, [this, rs1](auto precision) {
        using T = decltype(precision);
        if constexpr (sizeof(T) == 4)
            return std::sqrt(opaque(readSingle(rs1)));
        else
            return std::sqrt(opaque(readDoubleValue(rs1)));
    });
}

void ZEZARSimulatorCore::fused(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,
                               std::uint32_t rs3, std::uint32_t single, bool negateProduct, bool negateAddend)
{
    // std::fma rounds once, after the addition. Computing a * b + c in two steps would round twice
    // and could differ in the last bit and in the flags.
    arithmetic(rd, rm, single, [=, this](auto precision) {
        using T = decltype(precision);
        T a;
        T b;
        T c;
        if constexpr (sizeof(T) == 4) {
            a = readSingle(rs1);
            b = readSingle(rs2);
            c = readSingle(rs3);
        } else {
            a = readDoubleValue(rs1);
            b = readDoubleValue(rs2);
            c = readDoubleValue(rs3);
        }
        // Negation is exact and keeps NaN payloads out of the picture (results are canonical).
        if (negateProduct)
            a = -a;
        // Negating the inputs and not the result matters in the directed modes, where rounding up
        // and then negating would give a different value than rounding the negated sum up.
        if (negateAddend)
            c = -c;
        return std::fma(opaque(a), opaque(b), opaque(c));
    });
}

void ZEZARSimulatorCore::fmadd(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,
                               std::uint32_t rs3, std::uint32_t single)
{
    // With operands 2, 3 and 1, fmadd gives 7, fmsub 5, fnmsub -5 and fnmadd -7; the two booleans
    // passed to fused make the whole difference.
    fused(rd, rm, rs1, rs2, rs3, single, false, false);
}

void ZEZARSimulatorCore::fmsub(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,
                               std::uint32_t rs3, std::uint32_t single)
{
    fused(rd, rm, rs1, rs2, rs3, single, false, true);
}

void ZEZARSimulatorCore::fnmsub(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,
                                std::uint32_t rs3, std::uint32_t single)
{
    fused(rd, rm, rs1, rs2, rs3, single, true, false);
}

void ZEZARSimulatorCore::fnmadd(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t rs2,
                                std::uint32_t rs3, std::uint32_t single)
{
    fused(rd, rm, rs1, rs2, rs3, single, true, true);
}

void ZEZARSimulatorCore::fsgnj(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single,
                               std::uint32_t kind)
{
    if (!floatEnabled())
        return;
    // Kinds 0, 1 and 2 copy, invert and xor the sign; 3 is a reserved encoding.
    if (kind == 3)
        return illegalInstruction();
    if (single) {
        const std::uint32_t a = std::bit_cast<std::uint32_t>(readSingle(rs1));
        const std::uint32_t b = std::bit_cast<std::uint32_t>(readSingle(rs2));
        // With rs1 equal to rs2, kind 1 negates and kind 2 gives the absolute value: 0x3F800000
        // becomes 0xBF800000 under kind 1, while a ^ b is 0 under kind 2 and clears the sign.
        const std::uint32_t sign = kind == 0 ? b : kind == 1 ? ~b : a ^ b;
        // The register is written directly because writeSingle would replace a NaN by the
        // canonical one and lose the sign just set. No flags are raised, even for a signaling NaN.
        s.f[rd & 31] = 0xFFFFFFFF00000000ull | (a & 0x7FFFFFFFu) | (sign & 0x80000000u);
    } else {
        // A double fills the register, so its raw bits are used and there is no boxing to check.
        const std::uint64_t a = s.f[rs1 & 31];
        const std::uint64_t b = s.f[rs2 & 31];
        const std::uint64_t sign = kind == 0 ? b : kind == 1 ? ~b : a ^ b;
        const std::uint64_t top = 0x8000000000000000ull;
        s.f[rd & 31] = (a & ~top) | (sign & top);
    }
    markFloatDirty();
}

// The 2019 minimumNumber and maximumNumber: a NaN loses to a number, -0 is below +0.
void ZEZARSimulatorCore::fminMax(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single,
                                 std::uint32_t minimum)
{
    if (!floatEnabled())
        return;
    auto pick = [minimum](auto a, auto b, std::uint32_t &flags) {
        // The check comes first because a signaling NaN raises invalid even when the other operand
        // is a number and becomes the result.
        if (isSignaling(a) || isSignaling(b))
            flags |= flag::invalid;
        // If both are NaN this returns the other NaN, which the write then makes canonical.
        if (std::isnan(a))
            return b;
        if (std::isnan(b))
            return a;
        // Only zeros of opposite sign can compare equal and still differ. For the minimum of +0
        // and -0, signbit(a) is false, so b, the -0, is chosen; for the maximum a is kept.
        if (a == b)
            return (std::signbit(a) == (minimum != 0)) ? a : b;
        return (a < b) == (minimum != 0) ? a : b;
    };
    std::uint32_t flags = 0;
    if (single)
        writeSingle(rd, pick(readSingle(rs1), readSingle(rs2), flags));
    else
        writeDoubleValue(rd, pick(readDoubleValue(rs1), readDoubleValue(rs2), flags));
    accrue(flags);
}

// Conversions to an integer saturate; NaN gives the largest value. Out of range and NaN
// raise NV; a value that was not already an integer raises NX.
void ZEZARSimulatorCore::convertToWord(std::uint32_t rd, std::uint32_t rm, double value, bool isNan,
                                       std::uint32_t isUnsigned)
{
    // The mode is checked before the value, so a reserved mode is illegal even for a NaN. The
    // callers have already checked floatEnabled.
    const int mode = roundingMode(rm);
    if (mode < 0)
        return;
    std::uint32_t result = 0;
    std::uint32_t flags = 0;
    if (isNan) {
        result = isUnsigned ? 0xFFFFFFFFu : 0x7FFFFFFFu;
        flags = flag::invalid;
    } else {
        // Rounding precedes the range check because it can decide the outcome. For a signed
        // conversion 2147483647.5 fits when rounded toward zero, but rounded up it becomes
        // 2147483648 and saturates.
        const double integral = rounded(value, mode);
        // All four limits are exact in a double, so the comparisons have no rounding error of
        // their own.
        const double high = isUnsigned ? 4294967295.0 : 2147483647.0;
        const double low = isUnsigned ? 0.0 : -2147483648.0;
        if (integral > high) {
            result = isUnsigned ? 0xFFFFFFFFu : 0x7FFFFFFFu;
            flags = flag::invalid;
        } else if (integral < low) {
            // For an unsigned conversion -0.5 rounded down is -1 and lands here, giving 0 with
            // invalid. Rounded toward zero it is -0, which is not below 0.0, and gives 0 with
            // inexact.
            result = isUnsigned ? 0u : 0x80000000u;
            flags = flag::invalid;
        } else {
            result = isUnsigned ? static_cast<std::uint32_t>(integral)
                                : static_cast<std::uint32_t>(static_cast<std::int32_t>(integral));
            // Inexact is set only for results in range, so a conversion reports invalid or inexact
            // but not both.
            if (integral != value)
                flags = flag::inexact;
        }
    }
    accrue(flags);
    s.x[rd & 31] = result;
}

void ZEZARSimulatorCore::fcvtWS(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t isUnsigned)
{
    if (!floatEnabled())
        return;
    const float value = readSingle(rs1);
    // Widening a single to double is exact, so one routine serves both source precisions.
    convertToWord(rd, rm, static_cast<double>(value), std::isnan(value), isUnsigned);
}

void ZEZARSimulatorCore::fcvtWD(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t isUnsigned)
{
    if (!floatEnabled())
        return;
    const double value = readDoubleValue(rs1);
    convertToWord(rd, rm, value, std::isnan(value), isUnsigned);
}

void ZEZARSimulatorCore::fcvtSW(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1, std::uint32_t isUnsigned)
{
    if (!floatEnabled())
        return;
    const int mode = roundingMode(rm);
    if (mode < 0)
        return;
    // The opaque calls keep the conversion from being done before the host's rounding mode is set.
    const std::uint32_t source = opaque(s.x[rs1 & 31]);
    float result = 0;
    std::uint32_t flags = 0;
    {
        HostRounding rounding(mode);
        // The unsigned source is widened to a signed 64-bit value, which holds all 32-bit values.
        // 0xFFFFFFFF stays 4294967295 and not -1, then rounds to 4294967296 in nearest mode with
        // inexact raised.
        result = isUnsigned ? static_cast<float>(opaque(static_cast<std::int64_t>(source)))
                            : static_cast<float>(opaque(static_cast<std::int32_t>(source)));
        result = opaque(result);
        flags = rounding.flags();
    }
    accrue(flags);
    writeSingle(rd, result);
}

void ZEZARSimulatorCore::fcvtDW(std::uint32_t rd, std::uint32_t, std::uint32_t rs1, std::uint32_t isUnsigned)
{
    if (!floatEnabled())
        return;
    const std::uint32_t source = s.x[rs1 & 31];
    // A double has 53 significant bits, so any 32-bit integer converts exactly. That is why the
    // rounding mode goes unused and no flags are collected.
    writeDoubleValue(rd, isUnsigned ? static_cast<double>(source)
                                    : static_cast<double>(static_cast<std::int32_t>(source)));
}

void ZEZARSimulatorCore::fcvtSD(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1)
{
    // The 1 asks for a single result while the operand is read as a double, so the narrowing
    // rounds in the target's mode and can raise overflow, underflow or inexact.
    arithmetic(rd, rm, 1, [this, rs1](float) { return static_cast<float>(opaque(readDoubleValue(rs1))); });
}

void ZEZARSimulatorCore::fcvtDS(std::uint32_t rd, std::uint32_t rm, std::uint32_t rs1)
{
    // Widening is exact for numbers; going through arithmetic still matters for a signaling NaN,
    // which raises invalid.
    arithmetic(rd, rm, 0, [this, rs1](double) { return static_cast<double>(opaque(readSingle(rs1))); });
}

void ZEZARSimulatorCore::fmvXW(std::uint32_t rd, std::uint32_t rs1)
{
    if (!floatEnabled())
        return;
    // The low word moves as it is, without the boxing check of readSingle, so the bits of a NaN or
    // of half a double survive. No f register changes, so the state is not marked dirty.
    s.x[rd & 31] = static_cast<std::uint32_t>(s.f[rs1 & 31]);
}

void ZEZARSimulatorCore::fmvWX(std::uint32_t rd, std::uint32_t rs1)
{
    if (!floatEnabled())
        return;
    s.f[rd & 31] = 0xFFFFFFFF00000000ull | s.x[rs1 & 31];
    markFloatDirty();
}

void ZEZARSimulatorCore::fclass(std::uint32_t rd, std::uint32_t rs1, std::uint32_t single)
{
    if (!floatEnabled())
        return;
    if (single) {
        const float value = readSingle(rs1);
        s.x[rd & 31] = classify(value, std::bit_cast<std::uint32_t>(value), 0x00400000u);
    } else {
        const double value = readDoubleValue(rs1);
        // The explicit type makes both arguments deduce the same Bits; a bare ull literal can be a
        // different type than std::uint64_t and would fail to compile.
        s.x[rd & 31] = classify(value, std::bit_cast<std::uint64_t>(value), std::uint64_t{0x0008000000000000ull});
    }
}

// feq is quiet (only a signaling NaN is invalid); flt and fle are invalid for any NaN.
void ZEZARSimulatorCore::fcompare(std::uint32_t rd, std::uint32_t rs1, std::uint32_t rs2, std::uint32_t single,
                                  std::uint32_t kind)
{
    if (!floatEnabled())
        return;
    if (kind == 3)
        return illegalInstruction();
    auto compare = [kind](auto a, auto b, std::uint32_t &flags) -> std::uint32_t {
        const bool unordered = std::isnan(a) || std::isnan(b);
        // Kinds 0, 1 and 2 are less-or-equal, less-than and equal.
        if (kind == 2 ? (isSignaling(a) || isSignaling(b)) : unordered)
            flags |= flag::invalid;
        // An unordered comparison gives 0 for all kinds, including equal, so a NaN does not equal
        // itself.
        if (unordered)
            return 0;
        if (kind == 0)
            return a <= b ? 1 : 0;
        if (kind == 1)
            return a < b ? 1 : 0;
        return a == b ? 1 : 0;
    };
    std::uint32_t flags = 0;
    const std::uint32_t result = single ? compare(readSingle(rs1), readSingle(rs2), flags)
                                        : compare(readDoubleValue(rs1), readDoubleValue(rs2), flags);
    accrue(flags);
    s.x[rd & 31] = result;
}

// Loads and stores move bits: a single is NaN-boxed on the way in and stored as its low word.

void ZEZARSimulatorCore::flw(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    if (!floatEnabled())
        return;
    std::uint32_t value = 0;
    // The offset is added modulo 2^32, so -4 from 0x1000 gives 0xFFC. When the load fails, the
    // register and the dirty state stay as they were.
    if (bus.load(s.x[rs1 & 31] + static_cast<std::uint32_t>(offset), value)) {
        s.f[rd & 31] = 0xFFFFFFFF00000000ull | value;
        markFloatDirty();
    }
}

void ZEZARSimulatorCore::fld(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    if (!floatEnabled())
        return;
    std::uint64_t value = 0;
    if (bus.load64(s.x[rs1 & 31] + static_cast<std::uint32_t>(offset), value)) {
        s.f[rd & 31] = value;
        markFloatDirty();
    }
}

void ZEZARSimulatorCore::fsw(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1)
{
    if (!floatEnabled())
        return;
    // The low word is stored without a boxing check, so a register holding a double stores its
    // lower half.
    storeWord(s.x[rs1 & 31] + static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(s.f[rs2 & 31]));
}

void ZEZARSimulatorCore::fsd(std::uint32_t rs2, std::int32_t offset, std::uint32_t rs1)
{
    if (!floatEnabled())
        return;
    bus.store64(s.x[rs1 & 31] + static_cast<std::uint32_t>(offset), s.f[rs2 & 31]);
}

void ZEZARSimulatorCore::cFld(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    fld(rd, offset, rs1);
}

void ZEZARSimulatorCore::cFlw(std::uint32_t rd, std::int32_t offset, std::uint32_t rs1)
{
    flw(rd, offset, rs1);
}

void ZEZARSimulatorCore::cFsd(std::uint32_t rs1, std::int32_t offset, std::uint32_t rs2)
{
    // The compressed store handlers get the base register first, while fsd takes the data register
    // first, so the two are swapped here.
    fsd(rs2, offset, rs1);
}

void ZEZARSimulatorCore::cFsw(std::uint32_t rs1, std::int32_t offset, std::uint32_t rs2)
{
    fsw(rs2, offset, rs1);
}

void ZEZARSimulatorCore::cFldsp(std::uint32_t rd, std::int32_t offset)
{
    // The stack-pointer forms carry no base register in their operands; x2 is the stack pointer.
    fld(rd, offset, 2);
}

void ZEZARSimulatorCore::cFlwsp(std::uint32_t rd, std::int32_t offset)
{
    flw(rd, offset, 2);
}

void ZEZARSimulatorCore::cFsdsp(std::uint32_t rs2, std::int32_t offset)
{
    fsd(rs2, offset, 2);
}

void ZEZARSimulatorCore::cFswsp(std::uint32_t rs2, std::int32_t offset)
{
    fsw(rs2, offset, 2);
}
