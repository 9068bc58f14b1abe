/*
 * Holds the parts of a debug target connection that need no knowledge of the hardware: project
 * properties, their saving and loading, the debug session flag and the brackets around memory
 * access. The constructor builds property classes from a table and declares some of them to the
 * project through the callbacks; the destructor withdraws those same ones. Property values are
 * later fetched through propertyText, which asks the callbacks again. beginAccess and endAccess
 * share a nesting count and must be paired. Many other methods just give a fixed answer such as
 * false, null or an empty text.
 */
#include "debug/TargetInterface.h"

#include "base/HException.h"
#include "base/TextFormatting.h"
#include "debug/ConnectionPropertyClass.h"
#include "debug/ProjectTargetInterfaceHelperFunctions.h"
#include "debug/TargetInterfacePropertyValue.h"
#include "debug/TargetMemoryInterface.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValueList.h"

#include <QDomElement>

namespace {

// One property as plain data, turned into a PropertyClass by makeProperty.
struct PropertyRow
{
    // Position in m_properties. It must be unique among the rows, because a second row with the
    // same value would replace a class whose raw pointer may already be in m_declared.
    TargetInterface::TargetProperty which;
    const char *name;
    // A PropertyClass type; it selects the constructor used in makeProperty.
    int type;
    const char *group;
    const char *title;
    const char *description;
    // Not used for integer ranges, which start at a literal 0. For a Boolean only the exact text
    // "Yes" means true.
    const char *defaultValue;
    int order;
    // Whether the constructor announces the property to the project. The class is created in
    // either case.
    bool declared;
};

const QString debuggingPage = QStringLiteral("Debugging");
const QString scriptGroup = QStringLiteral("Target Script Options");

// Rows 3 to 20 of the interface's properties; the JTAG rows get their range below.
const PropertyRow propertyRows[] = {
    {TargetInterface::LoaderEraseAll, "target_loader_erase_all", PropertyClass::Enumeration, "Torvik Options",
     "Erase All",
     "If set to <b>Yes</b>, all of the FLASH memory on the target will be erased prior to downloading the "
     "application. If set to <b>No</b>, only the areas of FLASH containing the program being downloaded will be "
     "erased. If set to <b>Default</b> the behaviour is target specific.",
     "Default", 0, false},
    {TargetInterface::LoaderNoLoadSections, "target_loader_no_load_sections", PropertyClass::StringList,
     "Loader Options", "No Load Sections", "Names of (loadable) sections not to load.", "", -84, true},
    {TargetInterface::JtagPadPreIr, "arm_linker_jtag_pad_pre_ir", PropertyClass::IntegerRange,
     "JTAG Chain Options", "JTAG Instruction Bits Before",
     "Specifies the number of bits to pad the JTAG instruction register with the BYPASS instruction before the "
     "target.",
     "0", 0, false},
    {TargetInterface::JtagPadPostIr, "arm_linker_jtag_pad_post_ir", PropertyClass::IntegerRange, "Torvik Options",
     "JTAG Instruction Register Size Before Target",
     "Specifies the number of bits in the instruction register before the target (as seen from TDI), which is the "
     "number of bits to pad the JTAG instruction register with the BYPASS instruction after the target "
     "instruction.",
     "0", -94, true},
    {TargetInterface::JtagPadPreDr, "arm_linker_jtag_pad_pre_dr", PropertyClass::IntegerRange,
     "JTAG Chain Options", "JTAG Data Bits Before",
     "Specifies the number of bits to pad the JTAG data register before the target.", "0", 0, false},
    {TargetInterface::JtagPadPostDr, "arm_linker_jtag_pad_post_dr", PropertyClass::IntegerRange, "Torvik Options",
     "JTAG Number Of Devices Before Target",
     "Specifies the number of devices before the target (as seen from TDI), which is the number of bits to pad "
     "the JTAG data register.",
     "0", -93, true},
    {TargetInterface::ScriptFile, "target_script_file", PropertyClass::FileName, "Target Script Options",
     "Target Script File",
     "The target script file, the contents of this file are prepended to script project properties before they "
     "are executed.",
     "", 0, true},
    {TargetInterface::ResetScript, "target_reset_script", PropertyClass::JavaScript, "Target Script Options",
     "Reset Script", "The script that is executed when the target is reset.", "TargetInterface.resetAndStop()", 0,
     true},
    {TargetInterface::DebugInterfaceResetScript, "target_debug_interface_reset_script", PropertyClass::JavaScript,
     "Target Script Options", "Debug Interface Reset Script",
     "The script that is executed to reset the debug interface. If not specified the default debug interface "
     "reset will be carried out instead.",
     "", 0, false},
    {TargetInterface::AttachScript, "target_attach_script", PropertyClass::JavaScript, "Target Script Options",
     "Attach Script", "The script that is executed when the target is attached to.", "", 0, true},
    {TargetInterface::GoScript, "target_go_script", PropertyClass::JavaScript, "Target Script Options",
     "Run Script", "The script that is executed when the target is run.", "", 0, false},
    {TargetInterface::StopScript, "target_stop_script", PropertyClass::JavaScript, "Target Script Options",
     "Stop Script", "The script that is executed when the target is stopped.", "", 0, false},
    {TargetInterface::ConnectScript, "target_connect_script", PropertyClass::JavaScript, "Target Script Options",
     "Connect Script", "The script that is executed when the target is connected to.", "", 0, true},
    {TargetInterface::DisconnectScript, "target_disconnect_script", PropertyClass::JavaScript,
     "Target Script Options", "Disconnect Script",
     "The script that is executed when the target is disconnected from.", "", 0, true},
    {TargetInterface::DebugBeginScript, "target_debug_begin_script", PropertyClass::JavaScript,
     "Target Script Options", "Debug Begin Script",
     "The script that is executed when the debugger begins a debug session.", "", 0, true},
    {TargetInterface::DebugEndScript, "target_debug_end_script", PropertyClass::JavaScript,
     "Target Script Options", "Debug End Script",
     "The script that is executed when the debugger ends a debug session.", "", 0, true},
    {TargetInterface::ExtrasScript, "target_extras_script", PropertyClass::JavaScript, "Target Script Options",
     "Target Extras Script",
     "The script that is executed to supply extra menu entries in the targets window context menu.", "", 0,
     false},
    {TargetInterface::CheckLoadSectionsFit, "target_check_load_sections_fit", PropertyClass::Boolean,
     "Target Control Options", "Check Load Sections Fit Target Description",
     "Specifies whether load sections in the program match the memory segments described in the memory map.",
     "Yes", 0, true},
};

// Builds the class that fits the row's type, with every property on the debugging page. Only the
// shape differs: choices for an enumeration, limits for a range, a truth value for a Boolean, and
// a default text for the rest.
std::unique_ptr<PropertyClass> makeProperty(const PropertyRow &row)
{
    const QString name = QLatin1String(row.name);
    const QString group = QLatin1String(row.group);
    const QString title = QLatin1String(row.title);
    const QString description = QLatin1String(row.description);
    const QString defaultValue = QLatin1String(row.defaultValue);
    switch (row.type) {
    case PropertyClass::Enumeration:
        return std::make_unique<PropertyClass>(name, row.type,
                                               QStringList{QStringLiteral("Yes"), QStringLiteral("No"),
                                                           QStringLiteral("Default")},
                                               debuggingPage, group, title, description, defaultValue, row.order);
    // All ranges in the table are JTAG bit counts, so limits and suffix are fixed here; a row of
    // another kind would need its own.
    case PropertyClass::IntegerRange: {
        auto propertyClass = std::make_unique<PropertyClass>(name, row.type, 0, 1024, debuggingPage, group, title,
                                                             description, 0, row.order);
        propertyClass->setSuffix(QStringLiteral("bits"));
        // Only the two "before target" rows get this text. They are also the only JTAG rows that
        // are declared to the project.
        if (row.which == TargetInterface::JtagPadPostIr || row.which == TargetInterface::JtagPadPostDr)
            propertyClass->setSpecialValueText(QStringLiteral("Auto Detect"));
        return propertyClass;
    }
    case PropertyClass::Boolean:
        return std::make_unique<PropertyClass>(name, debuggingPage, group, title, description,
                                               defaultValue == QLatin1String("Yes"), row.order);
    // String lists, file names and scripts are all described by a plain default text.
    default:
        return std::make_unique<PropertyClass>(name, row.type, debuggingPage, group, title, description,
                                               defaultValue, row.order);
    }
}

} // namespace

// Without callbacks the object still gets all its property classes, but nothing is declared and
// propertyText returns a null text.
TargetInterface::TargetInterface(std::uint32_t capabilities, const QString &name,
                                 ProjectTargetInterfaceHelperFunctions *callbacks)
    : m_name(name)
    , m_capabilities(capabilities)
    , m_callbacks(callbacks)
{
    // These two names put the device type and connection properties on the debugging page; for any
    // other name their page stays empty.
    const bool torvik = name == QLatin1String("Generic") || name == QLatin1String("Torvik");
    const QString page = torvik ? debuggingPage : QString();
    const QString group = QStringLiteral("Target");

    // The property name is left empty on purpose: saveProperties and loadProperties skip nameless
    // classes, so a detected type is not stored.
    m_deviceTypeClass = std::make_unique<PropertyClass>(
        QString(), PropertyClass::String, page, group, QStringLiteral("Device Type"),
        QStringLiteral("The detected type of the currently connected target device."), QString(), 0);
    m_deviceTypeClass->setReadOnly(true);
    // The value is built on a raw pointer to the class, so the class has to exist first.
    m_deviceTypeValue = std::make_unique<TargetInterfacePropertyValue>(m_deviceTypeClass.get());

    m_connectionClass = std::make_unique<ConnectionPropertyClass>(this, page, group);
    if (torvik) {
        m_deviceTypeClass->setGroup(QStringLiteral("Torvik"));
        m_connectionClass->setGroup(QStringLiteral("Torvik"));
        // The connection class is declared only for the two names tested above, while the table
        // rows below are declared for every name.
        if (m_callbacks) {
            m_callbacks->declareProperty(m_connectionClass.get());
            m_declared.push_back(m_connectionClass.get());
        }
    }

    for (const PropertyRow &row : propertyRows) {
        // Undeclared rows are stored too, so that every table entry can be looked up in
        // m_properties.
        m_properties[row.which] = makeProperty(row);
        if (row.declared && m_callbacks) {
            m_callbacks->declareProperty(m_properties[row.which].get());
            // Each declaration is recorded so that the destructor can withdraw exactly these
            // classes.
            m_declared.push_back(m_properties[row.which].get());
        }
    }
}

TargetInterface::~TargetInterface()
{
    // The project must not keep classes that go with this interface.
    if (m_callbacks) {
        // The body runs before the members are destroyed, so the pointers are still valid here.
        // The callbacks object must therefore outlive this one.
        for (PropertyClass *propertyClass : m_declared)
            m_callbacks->undeclareProperty(propertyClass);
    }
}

// Writes one attribute per property, named after its class, and only for values that differ from
// the default. A default value thus leaves no attribute behind in a fresh element.
bool TargetInterface::saveProperties(QDomElement &element)
{
    PropertyValueList list(false);
    appendProperties(list);
    for (PropertyValue *value : list) {
        const PropertyClass *propertyClass = value->propertyClass();
        // Read-only values are detected rather than chosen, and an attribute cannot be written
        // without a name.
        if (!propertyClass || propertyClass->isReadOnly() || propertyClass->name().isEmpty())
            continue;
        const QString text = value->value();
        if (text != propertyClass->defaultValue())
            element.setAttribute(propertyClass->name(), text);
    }
    return false;
}

// The counterpart of saveProperties. A property without an attribute keeps its current value; it
// is not set back to the default.
bool TargetInterface::loadProperties(const QDomElement &element)
{
    PropertyValueList list(false);
    // The list comes from allProperties, whereas saving uses appendProperties; in this class both
    // give the same entries.
    allProperties(list);
    for (PropertyValue *value : list) {
        const PropertyClass *propertyClass = value->propertyClass();
        if (propertyClass && !propertyClass->name().isEmpty() && element.hasAttribute(propertyClass->name()))
            value->setValue(element.attribute(propertyClass->name()));
    }
    return true;
}

bool TargetInterface::canChangeConnection() { return false; }
QString TargetInterface::connectionHelpText() { return QString(); }
QStringList TargetInterface::connectionChoices() { return QStringList(); }
void TargetInterface::spareHook() {}

QString TargetInterface::connectionText()
{
    return propertyText(m_connectionClass.get(), true);
}

void TargetInterface::connectUsing(const QString &connection)
{
    connect(connection, false);
}

bool TargetInterface::spareQuery() { return false; }

void TargetInterface::debugBegin()
{
    // Set before the script runs, so that the script already finds the session marked as active.
    m_inDebugSession = true;
    runDebugBeginScript();
}

// Returns what the end script returns. The session flag stays set while the script runs and is
// cleared on both ways out, the exception being passed on.
bool TargetInterface::debugEnd()
{
    // The session ends even when its end script fails.
    bool result = false;
    try {
        result = runDebugEndScript();
    } catch (...) {
        m_inDebugSession = false;
        throw;
    }
    m_inDebugSession = false;
    return result;
}

bool TargetInterface::pollsForDisconnection() { return false; }
bool TargetInterface::connectionLost() { return false; }
TargetMemoryInterface *TargetInterface::eepromMemory() { return nullptr; }
QStringList TargetInterface::programmableItems() { return QStringList(); }
void TargetInterface::selectProgrammableItem(const QString &) {}
// Code is taken to live in program memory, so both names lead to the same object here.
TargetMemoryInterface *TargetInterface::codeMemory() { return programMemory(); }
void TargetInterface::downloadFinished() {}
bool TargetInterface::spareTest() { return false; }
bool TargetInterface::isCycleCounterRunning() { return false; }
void TargetInterface::setCycleCounter(bool, bool) {}
std::uint32_t TargetInterface::cycleCount() { return 0; }
bool TargetInterface::spareYes() { return true; }
std::uint32_t TargetInterface::capabilities() { return m_capabilities; }

// Sets or clears the bits of the mask, leaves the others alone and returns the new set. From 0101,
// mask 0011 gives 0111 when setting and 0100 when clearing.
std::uint32_t TargetInterface::setCapabilities(std::uint32_t mask, bool set)
{
    m_capabilities = set ? (m_capabilities | mask) : (m_capabilities & ~mask);
    return m_capabilities;
}

bool TargetInterface::attach()
{
    return runAttachScript();
}

void TargetInterface::beginAccessHook() {}
void TargetInterface::endAccessHook() {}

void TargetInterface::blankCheck()
{
    // Throwing, rather than returning, keeps a caller from taking an impossible check for a passed
    // one.
    throw HException("Blank check not possible on this target interface");
}

void TargetInterface::prepareLoadFile(LoadFileInterface *) {}
// Being connected is all that readiness requires here.
bool TargetInterface::isReady() { return isConnected(); }

void TargetInterface::appendProperties(PropertyValueList &list)
{
    // The device type is meaningful only while connected. The lookup by class keeps it from being
    // added twice when the list already holds it.
    if (isConnected() && !list.findByClass(m_deviceTypeClass.get()))
        list.append(m_deviceTypeValue.get());
}

void TargetInterface::allProperties(PropertyValueList &list)
{
    appendProperties(list);
}

int TargetInterface::interruptCount() { return 0; }
void TargetInterface::interruptInfo(int, int &, QString &, QString &) {}
std::uint64_t TargetInterface::spareValue() { return 0; }

// The callbacks decide the format when present; otherwise the number becomes eight hexadecimal
// digits padded with zeros, so 0x1A gives "0000001a".
QString TargetInterface::formatNumber(std::uint32_t value)
{
    if (m_callbacks)
        return m_callbacks->formatNumber(value);
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0'));
}

void TargetInterface::loadMemoryMap() {}
void TargetInterface::raiseInterrupt(int) {}
void TargetInterface::spareHookB() {}

// Tells whether a section is left out of the download. It is excluded if the property lists either
// the section's own name or the name of the memory range that holds it entirely.
bool TargetInterface::isSectionExcluded(const QString &sectionName, std::uint32_t address, std::uint32_t size)
{
    // Also empty when there are no callbacks, in which case nothing is excluded.
    const QString text = propertyText(m_properties[LoaderNoLoadSections].get(), false);
    if (text.isEmpty())
        return false;
    // Names are separated by semicolons and compared exactly, including case and spaces; empty
    // parts are dropped, so ".a;;.b" gives two names.
    const QStringList names = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (!sectionName.isEmpty() && names.contains(sectionName))
        return true;
    TargetMemoryInterface *memory = programMemory();
    if (!memory)
        return false;
    // Computed in 64 bits so that the end cannot wrap around. An empty section is treated as one
    // byte: address 0x1000 gives last 0x1000 for size 0 and 0x10FF for size 0x100.
    const std::uint64_t last = std::uint64_t(address) + std::max<std::uint32_t>(size, 1) - 1;
    // A section that runs past the 32-bit address space, such as size 2 at 0xFFFFFFFF, matches no
    // range and is not excluded.
    if (last > 0xFFFFFFFFu)
        return false;
    const MemoryRange *range = memory->memoryMapList().findRangeContaining(address, std::uint32_t(last));
    // The range may be missing or unnamed, so both are tested before the name is converted.
    return range && range->name() && names.contains(QString::fromUtf8(range->name()));
}

bool TargetInterface::programSurvivesReset() { return true; }
bool TargetInterface::isBusy() { return false; }
// propertyText passes this to the callbacks with every query.
QString TargetInterface::propertyConfiguration() { return QString(); }

QString TargetInterface::formatAddress(std::uint32_t address)
{
    return formatNumber(address);
}

// Opens a bracket around memory access. Brackets nest, and only the outermost one clears the
// erased ranges and calls the hook, so inner ones keep the record of what has been erased.
void TargetInterface::beginAccess()
{
    // The count is raised before the hook runs, so a beginAccess made from inside the hook counts
    // as nested and does not call it again.
    if (m_accessDepth++ == 0) {
        m_erasedProgramRanges.clear();
        m_erasedEepromRanges.clear();
        // A bracket whose opening failed is not open: nobody will close it.
        try {
            beginAccessHook();
        } catch (...) {
            m_accessDepth = 0;
            throw;
        }
    }
}

// Closes one bracket; the hook runs only for the outermost. It runs while the count is still 1, so
// access nested inside the hook does not clear the erased ranges.
void TargetInterface::endAccess()
{
    if (m_accessDepth == 1) {
        try {
            endAccessHook();
        } catch (...) {
            // A failing hook still closes the bracket, so the next beginAccess starts afresh.
            m_accessDepth = 0;
            throw;
        }
    }
    // A call without an open bracket leaves the count at 0 instead of making it negative.
    if (m_accessDepth > 0)
        --m_accessDepth;
}

// Stores the text at any time, but appendProperties shows it only while connected.
void TargetInterface::setDeviceType(const QString &text)
{
    m_deviceTypeValue->setValue(text);
}

// Reads a property through the project. The expand flag is handed on unchanged: connectionText
// asks for expansion, the section check does not.
QString TargetInterface::propertyText(const PropertyClass *propertyClass, bool expand)
{
    if (!m_callbacks)
        return QString();
    return m_callbacks->propertyText(propertyClass, expand, propertyConfiguration());
}
