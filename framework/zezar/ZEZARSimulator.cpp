/*
 * Puts a simulated core behind the target interface that the debugger drives. Connecting builds a
 * fresh memory from the project's segments, reads the register addresses from the properties and
 * attaches both to the core; after that, run control, register and memory calls are forwarded to
 * it. The core holds a plain pointer to memory owned here, so it is detached before that memory is
 * replaced or freed.
 */
#include "zezar/ZEZARSimulator.h"

#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "properties/PropertyClass.h"
#include "zezar/StandardARMSimulatorMemoryImpl.h"

namespace {

// Entries after the 256th are dropped without a message; empty entries do not count.
constexpr int maximumSegments = 256;

// The default is text that addressProperty parses with base detection, so it needs its 0x:
// "0200BFF8" would be taken as octal, fail on the B and give 0.
std::unique_ptr<PropertyClass> addressClass(const char *name, const char *title, const char *description,
                                            const char *defaultValue)
{
    return std::make_unique<PropertyClass>(QLatin1String(name), PropertyClass::IntegerHex, QStringLiteral("Debugging"),
                                           QStringLiteral("Simulator Options"), QLatin1String(title),
                                           QLatin1String(description), QLatin1String(defaultValue), 0);
}

// The project's segments ("NAME ACCESS START SIZE;...") as memory descriptions without names.
QList<QByteArray> segmentDescriptions(const QString &text)
{
    QList<QByteArray> descriptions;
    for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (descriptions.size() == maximumSegments)
            break;
        // Cuts at the first space only: "RAM RWX 0x20000000 0x1000" becomes "RWX 0x20000000
        // 0x1000". The name must start the entry, and an entry without a space is passed on whole.
        const int space = part.indexOf(QLatin1Char(' '));
        descriptions.append((space >= 0 ? part.mid(space + 1) : part).toLatin1());
    }
    return descriptions;
}

} // namespace

// The core receives a reference to this object before the constructor body has run. It is declared
// last, so the properties and the memory pointer are already initialised by then, and it is
// destroyed first.
ZEZARSimulator::ZEZARSimulator(ProjectTargetInterfaceHelperFunctions *callbacks)
    : ZEZARTargetInterface(simulatorCapabilities, QStringLiteral("ZEZAR Simulator"), callbacks)
    , timerAddressProperty(addressClass("zezar_simulator_timer_address", "Timer Register Address",
                                        "The address of the mtime register", "0x0200BFF8"))
    , comparatorAddressProperty(addressClass("zezar_simulator_timer_comparator_address",
                                             "Timer Comparator Register Address",
                                             "The address of the mtimecmp register", "0x02004000"))
    , softwareInterruptProperty(addressClass("zezar_software_interrupt_address", "Software Interrupt Register Address",
                                             "The address of the msip register", "0x02000000"))
    , core(*this)
{
    // Without callbacks the properties still exist but are declared to no project. With them, the
    // project gets raw pointers, which the destructor has to withdraw.
    if (callbacks) {
        callbacks->declareProperty(timerAddressProperty.get());
        callbacks->declareProperty(comparatorAddressProperty.get());
        callbacks->declareProperty(softwareInterruptProperty.get());
    }
}

ZEZARSimulator::~ZEZARSimulator()
{
    core.attachMemory(nullptr, 0, 0);
    // The project must not keep classes that go away with the simulator.
    if (ProjectTargetInterfaceHelperFunctions *helpers = callbacks()) {
        helpers->undeclareProperty(timerAddressProperty.get());
        helpers->undeclareProperty(comparatorAddressProperty.get());
        helpers->undeclareProperty(softwareInterruptProperty.get());
    }
}

// A number of any base (0x hexadecimal, leading 0 octal, else decimal). Without a value, or
// with one that is no number, the property's default holds: a timer at address 0 would
// overwrite whatever lies there with every instruction.
std::uint32_t ZEZARSimulator::addressProperty(const PropertyClass *propertyClass)
{
    // Base 0 makes "0x02004000" 33570816 and "010" 8. Empty text and values above 32 bits clear ok
    // and lead to the default, while an explicit "0" parses and is returned as it is.
    bool ok = false;
    const std::uint32_t value = propertyText(propertyClass, true).trimmed().toUInt(&ok, 0);
    if (ok)
        return value;
    // This parse is unchecked, so a default that is no number would yield 0.
    return propertyClass->defaultValue().toUInt(nullptr, 0);
}

void ZEZARSimulator::connect(const QString &connection, bool flag)
{
    ZEZARTargetInterface::connect(connection, flag);
    // A second connect without a disconnect frees the old memory on the next line; the core must
    // have let go of it first.
    core.attachMemory(nullptr, 0, 0);
    simulatedMemory = std::make_unique<StandardARMSimulatorMemoryImpl>();
    QString segments;
    if (ProjectTargetInterfaceHelperFunctions *helpers = callbacks())
        segments = helpers->projectPropertyText(QStringLiteral("linker_section_placements_segments"), false,
                                                propertyConfiguration());
    // A description the memory cannot read ends the regions there; the rest still works.
    simulatedMemory->configure(true, segmentDescriptions(segments));
    // Read at connect only: a property edited during a session takes effect at the next connect.
    timerAt = addressProperty(timerAddressProperty.get());
    comparatorAt = addressProperty(comparatorAddressProperty.get());
    softwareInterruptAt = addressProperty(softwareInterruptProperty.get());
    // Attached last, once the regions are configured and the addresses known. The software
    // interrupt address is not passed along; softwareInterruptAddress() gives it out.
    core.attachMemory(simulatedMemory.get(), timerAt, comparatorAt);
}

void ZEZARSimulator::disconnect()
{
    core.attachMemory(nullptr, 0, 0);
    simulatedMemory.reset();
}

bool ZEZARSimulator::isConnected()
{
    // The memory doubles as the connected flag: it exists from connect until disconnect.
    return simulatedMemory != nullptr;
}

// Polling is what moves a running program on. A stopped core returns at once without executing
// anything; otherwise one burst runs and its result tells whether the core stopped, so the caller
// has to keep asking.
bool ZEZARSimulator::isStopped()
{
    if (core.isStopped())
        return true;
    return core.run(ZEZARSimulatorCore::burstLength);
}

bool ZEZARSimulator::isCycleCounterRunning()
{
    return core.cycleCounterRunning();
}

void ZEZARSimulator::setCycleCounter(bool run, bool clear)
{
    core.setCycleCounter(run, clear);
}

std::uint32_t ZEZARSimulator::cycleCount()
{
    return core.cycleCount();
}

// The download flag is ignored: a reset before a download is the same as any other.
void ZEZARSimulator::reset(bool stayStopped, bool)
{
    core.reset(stayStopped);
}

void ZEZARSimulator::go()
{
    core.go();
}

void ZEZARSimulator::goFrom(bool useAddress, std::uint32_t address)
{
    // The pc has to be set before the core starts, or execution would begin at the old one.
    // Without useAddress the address is ignored and the program continues where it is.
    if (useAddress)
        setPc(address);
    core.go();
    clearTrace();
}

void ZEZARSimulator::step()
{
    core.step();
}

void ZEZARSimulator::stop()
{
    core.stop();
}

// Nothing to do, as this class keeps no copy of memory contents.
void ZEZARSimulator::invalidateCaches()
{
}

bool ZEZARSimulator::eraseAllBeforeDownload()
{
    return false;
}

// The number goes to the core unchanged as a CSR number; no offset is added or removed here.
std::uint32_t ZEZARSimulator::readRegisters(std::uint32_t number)
{
    return core.readCsr(number);
}

void ZEZARSimulator::writeRegisters(std::uint32_t number, std::uint32_t value)
{
    core.writeCsr(number, value);
}

// Goes through the core, as reads do, and not straight to simulatedMemory, which is null while
// disconnected.
bool ZEZARSimulator::writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *bytes)
{
    return core.writeMemory(address, length, bytes);
}

bool ZEZARSimulator::readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer)
{
    return core.readMemory(address, length, buffer);
}
