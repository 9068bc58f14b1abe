// Registers and locations of the RISC-V debugger. Register numbers: 0 the pc, 1-31 x1-x31,
// 32-63 f0-f31, 4096 + n the CSR n, a negative number a pair. Writes always reach the live
// registers; only the top frame keeps a copy in step with them.
#include "zezar/MeridixZEZARDebugger.h"

#include "debug/ByteOrder.h"
#include "zezar/ZEZARDisassembler.h"
#include "zezar/ZEZARFrame.h"
#include "zezar/ZEZARRegisterNumbers.h"
#include "zezar/ZEZARTargetInterface.h"

using ZEZARRegisterNumbers::firstCsr;
using ZEZARRegisterNumbers::firstFloat;
using ZEZARRegisterNumbers::lastCsr;

int MeridixZEZARDebugger::registerNumber(const QString &name)
{
    // The Latin-1 temporary lives until the end of this statement, so its pointer is good for the
    // lookup and for nothing later.
    return zezarRegisterNumber(name.toLatin1().constData());
}

QString MeridixZEZARDebugger::registerName(int number)
{
    // A number without a name comes back as null and is handed on as a null QString.
    const char *name = zezarRegisterName(number);
    return name ? QString::fromLatin1(name) : QString();
}

QStringList MeridixZEZARDebugger::registerNames()
{
    QStringList names{QStringLiteral("pc")};
    // Starting at 1 leaves x0 out and puts pc in its place, so an entry's index in the list equals
    // its register number.
    for (int n = 1; n < 32; ++n)
        names.append(QString::fromLatin1(zezarRegisterName(n)));
    return names;
}

// The result is true on every path, so it does not tell whether anything was read. Without a
// target, or for a number outside the ranges tested below, value keeps what the caller put in it.
bool MeridixZEZARDebugger::readRegister(Frame *frame, std::uint32_t number, int size, bool isRegister,
                                        std::uint64_t &value)
{
    if (!m_target)
        return true;
    if (!isRegister) {
        value = m_target->readValue(number, size);
        return true;
    }
    // The unsigned parameter carries signed numbers: 0xFFFFFFFF turns into -1, a pair, which none
    // of the branches takes.
    const auto n = std::int32_t(number);
    if (n == 0) {
        value = frame ? frame->pc() : m_target->pc();
    } else if (n > 0 && n < firstFloat) {
        const auto *zezar = dynamic_cast<const ZEZARFrame *>(frame);
        // A value the frame knows wins over the live register, which may have changed since that
        // frame's call. A null frame fails the cast and reads live.
        value = zezar && zezar->knowsRegister(n) ? zezar->getRegister(n) : m_target->readX(n);
    } else if (n >= firstFloat && n < firstFloat + 32) {
        value = size == 4 ? m_target->readFloatBits(n - firstFloat) : m_target->readDouble(n - firstFloat);
    } else if (n >= firstCsr && n <= lastCsr) {
        // With CSRs starting at 4096, number 4864 reads CSR 768 (0x300).
        value = m_target->readRegisters(std::uint32_t(n - firstCsr));
    }
    return true;
}

bool MeridixZEZARDebugger::writeRegister(Frame *frame, std::uint32_t number, int size, std::uint32_t low,
                                         std::uint32_t high, bool isRegister)
{
    if (!m_target)
        return true;
    if (!isRegister) {
        m_target->writeValue(number, size, (std::uint64_t(high) << 32) | low);
        return true;
    }
    const auto n = std::int32_t(number);
    // Null for an outer frame, so its copy stays as it was even though the live register below is
    // written.
    auto *top = isTopFrame(frame) ? dynamic_cast<ZEZARFrame *>(frame) : nullptr;
    if (n == 0) {
        m_target->setPc(low);
        if (top)
            top->setPc(low);
    } else if (n > 0 && n < firstFloat) {
        m_target->writeX(n, low);
        if (top)
            top->setRegister(n, low, 0);
    } else if (n >= firstFloat && n < firstFloat + 32) {
        if (size == 4)
            m_target->writeFloatBits(n - firstFloat, low);
        else
            m_target->writeDouble(n - firstFloat, (std::uint64_t(high) << 32) | low);
    } else if (n >= firstCsr && n <= lastCsr) {
        // A CSR takes the low word; high is ignored, as it is for the pc and the x registers.
        m_target->writeRegisters(std::uint32_t(n - firstCsr), low);
    }
    return true;
}

void MeridixZEZARDebugger::readFrameRegister(Frame *frame, std::uint32_t number, int length, std::uint8_t *bytes)
{
    // Without a frame the bytes are filled from the unknown marker, cut to length.
    const std::uint64_t value = frame ? frame->getRegister(std::int32_t(number)) : Frame::unknownRegister;
    putSizedValue(bytes, 0, value, length, false);
}

void MeridixZEZARDebugger::writeFrameRegister(Frame *frame, std::uint32_t number, int length,
                                              const std::uint8_t *bytes)
{
    if (!frame)
        return;
    const std::uint64_t value = getSizedValue(bytes, 0, length, false);
    const auto n = std::int32_t(number);
    frame->setRegister(n, std::uint32_t(value), std::uint32_t(value >> 32));
    // A write to an outer frame ends in the frame object; the live registers belong to the top
    // frame.
    if (!isTopFrame(frame) || !m_target)
        return;
    if (n > 0 && n < firstFloat) {
        // x0 is wired to zero: a value written there would corrupt every later read of it.
        m_target->writeX(n, std::uint32_t(value));
    } else if (n >= firstFloat && n < firstFloat + 32) {
        if (length == 4)
            m_target->writeFloatBits(n - firstFloat, std::uint32_t(value));
        else
            m_target->writeDouble(n - firstFloat, value);
    }
}

TargetMemoryInterface *MeridixZEZARDebugger::targetMemoryInterface(int)
{
    return m_target;
}
