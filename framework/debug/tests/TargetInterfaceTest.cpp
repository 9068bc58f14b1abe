/*
 * Drives the base behaviour of a debug target through a test target and a set of recording
 * helpers, which stand in for the hardware and for the surrounding application. A test sets public
 * switches such as the connected flag or an entry in the property map, calls the target, and then
 * compares return values, hook events or declared names with fixed expectations. Access brackets
 * are the main shared state: they nest, and only the outermost pair runs the hooks and decides
 * when the list of erased ranges is emptied. The last two tests apply the same approach to the
 * factory lookup and to the JTAG pin sequence.
 */
#include "TargetTestSupport.h"

#include "base/HException.h"
#include "debug/ConnectionPropertyClass.h"
#include "debug/TargetInterfaceFactory.h"
#include "debug/TargetInterfacePropertyValue.h"
#include "debug/TargetJTAGInterface.h"
#include "properties/PropertyValueList.h"

#include <QDomDocument>

namespace {

using Lines = std::vector<std::string>;

// A target that lists connections while it can change them, as a probe does.
class ProbeTarget : public TestTarget
{
public:
    using TestTarget::TestTarget;
    // Tied to the connected flag, so one target can show both states: choices are offered until a
    // test sets the flag, after which the connection is fixed.
    bool canChangeConnection() override { return !connected; }
    QStringList connectionChoices() override { return {QStringLiteral("USB 1"), QStringLiteral("USB 2")}; }
    QString connectionHelpText() override { return QStringLiteral("<b>serial</b> number"); }
};

} // namespace

TEST(TargetInterfaceTest, CapabilitiesAreSetAndClearedByMask)
{
    struct Case
    {
        std::uint32_t word;
        std::uint32_t mask;
        bool set;
        std::uint32_t result;
    };
    // The rows clear one bit, set one bit and clear a whole word. Clearing 0x10 turns 0x11BF into
    // 0x11AF, setting 0x800 turns 0x53F into 0xD3F, and a mask equal to the word leaves 0. Bits
    // outside the mask must survive in both directions.
    const Case cases[] = {{0x11BF, 0x10, false, 0x11AF}, {0x53F, 0x800, true, 0xD3F}, {0x47F, 0x47F, false, 0}};
    for (const Case &c : cases) {
        RecordingHelpers helpers;
        TestTarget target(&helpers, QStringLiteral("t"), c.word);
        EXPECT_EQ(target.capabilities(), c.word);
        // The setter returns the resulting word, not the previous one, and the getter below must
        // agree with it.
        EXPECT_EQ(target.setCapabilities(c.mask, c.set), c.result);
        EXPECT_EQ(target.capabilities(), c.result);
    }
}

TEST(TargetInterfaceTest, NestedAccessRunsTheHooksAndEmptiesTheListsOnce)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    // An unmatched close must not drive the depth negative, or the next open would no longer count
    // as the outermost. It also runs no hook, since the events compared below hold one begin and
    // one end.
    target.endAccess();
    EXPECT_EQ(target.accessDepth(), 0) << "closing at depth 0 does nothing";
    target.beginAccess();
    target.erasedProgramRanges().add(0, 0xFF, 0, false);
    // The inner open must keep the range added at depth 1. Code that erases and then programs
    // inside one outer bracket depends on the list surviving nested calls.
    target.beginAccess();
    EXPECT_EQ(target.erasedProgramRanges().count(), 1);
    target.endAccess();
    target.endAccess();
    EXPECT_EQ(target.events, (Lines{"beginAccess", "endAccess"}));
    // A new outermost bracket starts with an empty list, because what was erased in an earlier
    // session may have been written since.
    target.beginAccess();
    EXPECT_EQ(target.erasedProgramRanges().count(), 0);
    target.endAccess();
}

TEST(TargetInterfaceTest, FailingHooksLeaveNoBracketOpen)
{
    class FailingTarget : public TestTarget
    {
    public:
        using TestTarget::TestTarget;
        // Starts false so that the first open succeeds and the closing hook can be tested; it is
        // switched on later to test the opening hook on its own.
        bool failBegin = false;
        void beginAccessHook() override
        {
            if (failBegin)
                throw HException("begin failed");
        }
        void endAccessHook() override { throw HException("end failed"); }
    };
    RecordingHelpers helpers;
    FailingTarget target(&helpers);
    target.beginAccess();
    EXPECT_THROW(target.endAccess(), HException);
    // The depth must return to 0 although the hook threw. If it stayed at 1, the open below would
    // count as nested, skip the hook and not throw.
    EXPECT_EQ(target.accessDepth(), 0);
    target.failBegin = true;
    EXPECT_THROW(target.beginAccess(), HException);
    EXPECT_EQ(target.accessDepth(), 0);
}

TEST(TargetInterfaceTest, DeviceTypeIsListedOnceAndOnlyWhileConnected)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    PropertyValueList list(false);
    // With the connected flag still unset, nothing is added.
    target.appendProperties(list);
    EXPECT_TRUE(list.isEmpty());
    target.connected = true;
    target.appendProperties(list);
    // The second append on purpose offers the same value again; the size of 1 below shows that a
    // repeat is dropped.
    target.appendProperties(list);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.front(), target.deviceTypeValue());
    // The list holds a pointer to the target's own value, so a change made after the append is
    // visible through the list. The target therefore has to outlive such a list.
    target.setDeviceType(QStringLiteral("RV32 board"));
    EXPECT_EQ(list.front()->value(), QStringLiteral("RV32 board"));
    EXPECT_TRUE(list.front()->isReadOnly());
    // Numbers are shown as lowercase hex padded to eight digits, so 255 becomes 000000ff.
    EXPECT_EQ(target.formatNumber(0x1234), QStringLiteral("00001234"));
    EXPECT_EQ(target.formatNumber(255), QStringLiteral("000000ff"));
}

TEST(TargetInterfaceTest, ConstructionMakesAndDeclaresThePropertiesByName)
{
    struct Case
    {
        const char *name;
        const char *page;
        const char *group;
        Lines declared;
    };
    // The names are listed in the order of declaration, and the comparison below is between whole
    // vectors, so reordering the declarations in the target fails the test just as a missing name
    // does.
    const Lines always = {"target_loader_no_load_sections", "arm_linker_jtag_pad_post_ir", "arm_linker_jtag_pad_post_dr",
                          "target_script_file", "target_reset_script", "target_attach_script",
                          "target_connect_script", "target_disconnect_script", "target_debug_begin_script",
                          "target_debug_end_script", "target_check_load_sections_fit"};
    // For some target names "Connection" is declared as well, and it comes first, which makes 12
    // names instead of 11.
    Lines torvik = {"Connection"};
    torvik.insert(torvik.end(), always.begin(), always.end());
    // The rows show that the target name selects page and group, and that the match is
    // case-sensitive: the lowercase spelling in the last row gets the plain "Target" group and no
    // "Connection" declaration.
    const Case cases[] = {
        {"ZEZAR Simulator", "", "Target", always},
        // The property classes shorten the page name as they do for every class.
        {"Torvik", "Debug", "Torvik", torvik},
        {"Generic", "Debug", "Torvik", torvik},
        {"torvik", "", "Target", always},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The helpers live outside the inner block so that they are still there to record what the
        // target's destructor withdraws.
        RecordingHelpers helpers;
        {
            TestTarget target(&helpers, QLatin1String(c.name));
            EXPECT_EQ(helpers.declared, c.declared);
            EXPECT_EQ(target.deviceTypeClass()->title(), QStringLiteral("Device Type"));
            EXPECT_EQ(target.deviceTypeClass()->page(), QLatin1String(c.page));
            EXPECT_EQ(target.deviceTypeClass()->group(), QLatin1String(c.group));
            EXPECT_EQ(target.connectionClass()->group(), QLatin1String(c.group));
            EXPECT_EQ(target.connectionClass()->order(), -1000);
            EXPECT_EQ(target.connectionClass()->defaultValue(), QStringLiteral("USB"));
            EXPECT_TRUE(target.connectionClass()->isEnumerationEditable());
        }
        // Withdrawals are appended to the same vector as declarations, so a target with 11 names
        // leaves 22 entries and one with 12 leaves 24.
        EXPECT_EQ(helpers.declared.size(), 2 * c.declared.size()) << "every declaration is withdrawn";
    }
}

TEST(TargetInterfaceTest, PropertyClassesCarryTheirSettings)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    const PropertyClass *eraseAll = target.targetProperty(TargetInterface::LoaderEraseAll);
    EXPECT_EQ(eraseAll->enumerates(), (QStringList{QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Default")}));
    EXPECT_EQ(eraseAll->defaultValue(), QStringLiteral("Default"));
    const PropertyClass *postIr = target.targetProperty(TargetInterface::JtagPadPostIr);
    EXPECT_EQ(postIr->specialValueText(), QStringLiteral("Auto Detect"));
    EXPECT_EQ(postIr->suffix(), QStringLiteral("bits"));
    EXPECT_EQ(postIr->maximum(), 1024);
    EXPECT_EQ(postIr->order(), -94);
    // The padding before the instruction register has no special text, unlike the padding after it
    // checked above, so the two properties cannot share one set of settings.
    EXPECT_TRUE(target.targetProperty(TargetInterface::JtagPadPreIr)->specialValueText().isEmpty());
    EXPECT_EQ(target.targetProperty(TargetInterface::ResetScript)->defaultValue(),
              QStringLiteral("TargetInterface.resetAndStop()"));
    EXPECT_EQ(target.targetProperty(TargetInterface::CheckLoadSectionsFit)->defaultValue(), QStringLiteral("Yes"));
    EXPECT_EQ(target.targetProperty(TargetInterface::LoaderNoLoadSections)->order(), -84);
}

TEST(TargetInterfaceTest, ConnectionChoicesComeFromTheInterfaceWhileItMayChange)
{
    RecordingHelpers helpers;
    TestTarget plain(&helpers);
    EXPECT_TRUE(plain.connectionClass()->enumerates().isEmpty());
    // Qt compares a null string and an empty string as equal, so this accepts either form of "no
    // description".
    EXPECT_EQ(plain.connectionClass()->description(), QString(""));
    ProbeTarget probe(&helpers, QStringLiteral("Torvik"));
    EXPECT_EQ(probe.connectionClass()->enumerates().size(), 2);
    EXPECT_EQ(probe.connectionClass()->description(), QStringLiteral("<b>serial</b> number"));
    // Setting the flag makes canChangeConnection answer false, and the choices vanish at the next
    // query without the class being rebuilt, so they are asked for each time and not stored.
    probe.connected = true;
    EXPECT_TRUE(probe.connectionClass()->enumerates().isEmpty());
    // The text comes from the property stored in the helpers and is still available while
    // connected, when the choices are not.
    helpers.properties[QStringLiteral("Connection")] = QStringLiteral("USB 2");
    EXPECT_EQ(probe.connectionText(), QStringLiteral("USB 2"));
}

TEST(TargetInterfaceTest, SectionsAreExcludedByNameOrBySegment)
{
    struct Case
    {
        const char *name;
        const char *section;
        std::uint32_t address;
        std::uint32_t size;
        bool excluded;
    };
    // A section is excluded if its name is listed or if it lies wholly inside a listed segment,
    // whatever its own name is. The third row starts at 0xFF00 and ends at 0x100FF, past the
    // segment's last address 0xFFFF, so no single segment holds it. That row also shows that the
    // empty entries in the property do not match an empty section name.
    const Case cases[] = {
        {"listed name", ".bss", 0x30000, 4, true},
        {"unnamed in a listed segment", "", 0x8000, 0x100, true},
        {"unnamed across two segments", "", 0xFF00, 0x200, false},
        {"named but unlisted in a listed segment", ".text", 0x8000, 4, true},
        {"named unlisted outside", ".text", 0x20000, 4, false},
        {"names are case-sensitive", ".BSS", 0x30000, 4, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHelpers helpers;
        // Leading, doubled and trailing separators are included to check that empty entries are
        // skipped. Section names and segment names share this one list.
        helpers.properties[QStringLiteral("target_loader_no_load_sections")] = QStringLiteral(";;.bss;;FLASH;");
        TestTarget target(&helpers);
        // The second argument is the last address of the segment, not its size or the address
        // after it, so the two segments adjoin without overlapping.
        target.memory.memoryMapList().add(0x0, 0xFFFF, 0, false, "FLASH");
        target.memory.memoryMapList().add(0x10000, 0x1FFFF, 0, false, "RAM");
        EXPECT_EQ(target.isSectionExcluded(QLatin1String(c.section), c.address, c.size), c.excluded);
    }
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    EXPECT_FALSE(target.isSectionExcluded(QStringLiteral(".bss"), 0, 4)) << "an empty list excludes nothing";
}

TEST(TargetInterfaceTest, PropertiesSaveWhatDiffersFromDefaultsAndLoadBack)
{
    class ValueTarget : public TestTarget
    {
    public:
        explicit ValueTarget(RecordingHelpers *helpers)
            : TestTarget(helpers)
            , speedClass(QStringLiteral("speed"), PropertyClass::String, QString(), QString(), QStringLiteral("Speed"),
                         QString(), QStringLiteral("fast"), 0)
            , modeClass(QStringLiteral("mode"), PropertyClass::String, QString(), QString(), QStringLiteral("Mode"),
                        QString(), QStringLiteral("a"), 0)
            , speed(&speedClass)
            , mode(&modeClass)
        {
        }
        // Adds its own two values before the base adds the device type, so saving and loading walk
        // over ordinary values and the device type in one list.
        void appendProperties(PropertyValueList &list) override
        {
            list.appendUnique(&speed);
            list.appendUnique(&mode);
            TestTarget::appendProperties(list);
        }
        // Members are initialised in the order of declaration and destroyed in reverse. The
        // classes must stay above the values, which keep pointers to them.
        PropertyClass speedClass;
        PropertyClass modeClass;
        TargetInterfacePropertyValue speed;
        TargetInterfacePropertyValue mode;
    };
    RecordingHelpers helpers;
    ValueTarget target(&helpers);
    // The device type is listed only while connected. Without this line its absence from the saved
    // element would prove nothing.
    target.connected = true;
    target.setDeviceType(QStringLiteral("never saved"));
    target.mode.setValue(QStringLiteral("b"));
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("target"));
    // A false result does not mean that nothing was written: the element now holds one attribute.
    // Only mode is saved, since speed still has its default "fast" and the device type is left out
    // although it has a value.
    EXPECT_FALSE(target.saveProperties(element));
    EXPECT_EQ(element.attributes().count(), 1);
    EXPECT_EQ(element.attribute(QStringLiteral("mode")), QStringLiteral("b"));

    // A fresh target still has its defaults, so the value "b" found below can only come from the
    // element.
    ValueTarget other(&helpers);
    other.connected = true;
    // Saving left speed out, so an empty attribute is added by hand. An attribute that is present
    // but empty must replace the default "fast", while a missing one would leave it.
    element.setAttribute(QStringLiteral("speed"), QString());
    EXPECT_TRUE(other.loadProperties(element));
    EXPECT_EQ(other.mode.value(), QStringLiteral("b"));
    EXPECT_EQ(other.speed.value(), QString(""));
    EXPECT_EQ(other.deviceTypeValue()->value(), QString());
}

TEST(TargetInterfaceTest, SessionScriptsAndDefaultsOfTheBase)
{
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    EXPECT_THROW(target.blankCheck(), HException);
    // Without an override, the code memory is the program memory itself, so both names lead to the
    // same object.
    EXPECT_EQ(target.codeMemory(), &target.memory);
    EXPECT_FALSE(target.isReady());
    EXPECT_TRUE(target.programSurvivesReset());
    target.debugBegin();
    EXPECT_TRUE(target.inDebugSession());
    // Ending the session reports success even though no end script is set.
    EXPECT_TRUE(target.debugEnd());
    EXPECT_FALSE(target.inDebugSession());
    EXPECT_TRUE(helpers.scripts.empty()) << "empty scripts run nothing";
}

TEST(TargetInterfaceTest, FactoryFindsEntriesByExactNameAndLabel)
{
    class Factory : public TargetInterfaceFactory
    {
    public:
        // The cast is valid only because this test passes a RecordingHelpers; another
        // implementation of the helper interface would make it undefined.
        explicit Factory(ProjectTargetInterfaceHelperFunctions *helpers)
            : TargetInterfaceFactory(helpers)
            , target(static_cast<RecordingHelpers *>(helpers))
        {
        }
        void add(const TargetInterfaceEntry &entry) { addEntry(entry); }
        TargetInterface *create(const char *name) override
        {
            // The null test has to come first, because building a std::string from a null pointer
            // is undefined.
            return name && std::string(name) == "sim" ? &target : nullptr;
        }
        TestTarget target;
    };
    RecordingHelpers helpers;
    Factory factory(&helpers);
    EXPECT_EQ(factory.findEntry("sim"), nullptr);
    EXPECT_EQ(factory.nameForLabel("sim"), nullptr);
    factory.add({"sim", "Simulator", "sim", true});
    factory.add({"gdb", "GDB Server", "GDB server", false});
    ASSERT_NE(factory.findEntry("sim"), nullptr);
    EXPECT_TRUE(factory.findEntry("sim")->flag);
    EXPECT_EQ(factory.findEntry("Sim"), nullptr);
    // The lookup goes by the second field of the entry. The third field of this entry differs from
    // it only in case, and the all-lowercase spelling tried next matches neither.
    EXPECT_STREQ(factory.nameForLabel("GDB Server"), "gdb");
    EXPECT_EQ(factory.nameForLabel("gdb server"), nullptr);
    EXPECT_EQ(factory.create("sim"), &factory.target);
    EXPECT_EQ(factory.callbacks(), &helpers);
}

TEST(TargetInterfaceTest, JtagResetToIdleClocksSevenTimes)
{
    class Tap : public TargetJTAGInterface
    {
    public:
        // Records the pin activity as text: "T" for TMS high, "t" for TMS low and "c" for a clock.
        // The overrides that the reset does not need do nothing or return 0.
        std::string pins;
        void operation2() override {}
        void operation4() override {}
        std::uint64_t unpackBits(std::uint32_t, std::uint32_t) override { return 0; }
        void fillBits(bool, std::uint32_t, std::uint32_t) override {}
        void scanIR(std::uint32_t, std::uint32_t) override {}
        void scanDR(std::uint32_t, std::uint32_t) override {}
        void setTMS(bool level) override { pins += level ? "T" : "t"; }
        void operation10() override {}
        void operation11() override {}
        bool clock() override
        {
            pins += "c";
            return false;
        }
        void operation19() override {}
    } tap;
    tap.clockCycles(0);
    EXPECT_EQ(tap.pins, "");
    tap.resetToIdle();
    // Six clocks with TMS high, then one with TMS low. By the JTAG standard, five high clocks
    // reach Test-Logic-Reset from any state, and one low clock then moves on to Run-Test/Idle. TMS
    // is set once for each level, before the clocks it applies to.
    EXPECT_EQ(tap.pins, "Tcccccctc");
    EXPECT_TRUE(tap.isAvailable());
    EXPECT_EQ(tap.maxScanLength(), 8192u);
}
