// Register groups from a CPU register description and from a project's memory map.
#include "DebuggerTestSupport.h"

#include "base/XMLDocument.h"
#include "base/XMLElement.h"
#include "debug/RegisterDescription.h"
#include "project/MemoryMap.h"

#include <cstring>

namespace {

// Each odd entry serves a check below: "@x5" names a CPU register, 0x1000 + 0x300 must be added
// up, 020 is octal, "loose" has no size and a lower-case access word, and a second "CPU" group
// repeats a name. Entries with a property attribute depend on the debugger's board.
const char *const description = R"(<?xml version="1.0"?>
<Registers>
  <Group name="CPU" default_visible="Yes" default_open="Yes">
    <Register name="x5" start="@x5" size="4" description="temporary"/>
    <Register name="csr" start="0x1000 + 0x300" size="4" access="ReadOnly">
      <Field name="MIE" start="3" size="1" description="enable">
        <Value name="off" value="0"/>
        <Value name="on" value="0x1"/>
      </Field>
      <Field name="MPP" start="11" size="2" start2="020" size2="1"/>
      <Field name="FPGA" start="5" size="1" property="board" value="fpga"/>
    </Register>
    <Register name="loose" start="7" access="readonly"/>
    <Register name="ft0" start="@ft0" size="8" format="fp" access="WriteOnly"/>
    <Register name="other" start="9" property="board" value="fpga,emulator"/>
    <Unknown name="skipped"/>
  </Group>
  <Group name="FPGA only" property="board" value="fpga">
    <Register name="hidden" start="1"/>
  </Group>
  <Group name="CPU">
    <Register name="second" start="2"/>
  </Group>
  <Group name="System" default_visible="No">
    <Register name="mstatus" start="0x300" size="4" access="None"/>
  </Group>
</Registers>
)";

// Starts such as "+4" count from the enclosing group, while "@a0" names a CPU register. The two
// UART groups differ in start and default_visible, which shows how groups of one name are merged.
const char *const memoryMap = R"(<Root name="Device">
  <MemorySegment name="Peripherals" start="0x10000000" size="0x1000">
    <RegisterGroup name="UART" start="0x10000000" size="0x100" default_visible="Yes">
      <Register name="DATA" start="+0" size="4" access="WriteOnly">
        <BitField name="BYTE" start="0" size="8">
          <Enum name="zero" start="0"/>
        </BitField>
      </Register>
      <Register name="STATUS" start="@a0" size="4" access="ReadOnly"/>
    </RegisterGroup>
    <RegisterGroup name="TIMER" start="0x10000200" size="0x100">
      <Register name="COUNT" start="+4" size="2"/>
    </RegisterGroup>
    <RegisterGroup name="UART" start="0x10000400" size="0x100" default_visible="No">
      <Register name="CONTROL" start="+8" size="1" access="readonly"/>
    </RegisterGroup>
  </MemorySegment>
</Root>
)";

// The debugger with a register description, a project property "board" and a memory map.
class RegisterDebugger : public TestDebugger
{
public:
    using TestDebugger::TestDebugger;

    // Compared with the value lists in the description. The test changes it only after clearing
    // the program information, so that the groups are built again.
    QString board = QStringLiteral("emulator");
    // Reads and releases are counted so that the tests can tell a kept document from one fetched
    // again.
    int descriptionReads = 0;
    int descriptionReleases = 0;
    int mapReads = 0;
    int mapReleases = 0;

    XMLDocument *registerDescription() override
    {
        ++descriptionReads;
        auto document = std::make_unique<XMLDocument>(false);
        if (!document->parse(description))
            return nullptr;
        // The debugger object keeps the document, so the plain pointer stays good after release,
        // which only counts. Growing the vector moves the unique_ptrs, not the documents they own.
        m_documents.push_back(std::move(document));
        return m_documents.back().get();
    }
    void releaseRegisterDescription(XMLDocument *) override { ++descriptionReleases; }
    // An element without a property applies. Otherwise the property must be "board" and its
    // comma-separated values must contain the current board exactly: "fpga,emulator" accepts
    // "emulator", while "fpga" alone does not. A missing value attribute means no.
    bool registerElementApplies(const XMLElement *element) override
    {
        const char *property = element->attribute("property");
        if (!property)
            return true;
        if (std::strcmp(property, "board") != 0)
            return false;
        const char *values = element->attribute("value");
        return values && QString::fromLatin1(values).split(QLatin1Char(',')).contains(board);
    }
    MemoryMap *memoryMap() override
    {
        ++mapReads;
        auto map = std::make_unique<MemoryMap>();
        // The leading :: picks the text constant, as the bare name would mean this method.
        // Addresses are computed only once the text has loaded, and a failure of either step
        // returns null without keeping the map.
        if (!map->loadText(QString::fromLatin1(::memoryMap)) || !map->computeAddresses(map->rootElement(), 0))
            return nullptr;
        m_maps.push_back(std::move(map));
        return m_maps.back().get();
    }
    void releaseMemoryMap(MemoryMap *) override { ++mapReleases; }

private:
    std::vector<std::unique_ptr<XMLDocument>> m_documents;
    std::vector<std::unique_ptr<MemoryMap>> m_maps;
};

// The members are declared in the order they are needed: the target points to the helpers, and the
// debugger to the target and the files. Destruction runs the other way, so what is pointed to
// outlives its user.
class RegisterDescriptionTest : public ::testing::Test
{
protected:
    ElfDwarfFiles files;
    RecordingHelpers helpers;
    TestTarget target{&helpers};
    RegisterDebugger debugger{&target, &files};
};

TEST_F(RegisterDescriptionTest, GroupsOfTheDescriptionFile)
{
    EXPECT_EQ(debugger.registerGroupNames(), (QStringList{"CPU", "System"}));
    EXPECT_EQ(debugger.registerGroupNames(), (QStringList{"CPU", "System"}));
    // Two calls and one read: the groups are kept after the first call.
    EXPECT_EQ(debugger.descriptionReads, 1);
    bool visible = false;
    bool open = false;
    debugger.registerGroupDefaults(QStringLiteral("CPU"), visible, open);
    EXPECT_TRUE(visible);
    EXPECT_TRUE(open);
    debugger.registerGroupDefaults(QStringLiteral("System"), visible, open);
    // Both outputs were true from the CPU group, so they are written even when the answer is no.
    // "System" has no default_open, which counts as closed.
    EXPECT_FALSE(visible);
    EXPECT_FALSE(open);
    // No such group: the outputs stay as they are.
    visible = open = true;
    debugger.registerGroupDefaults(QStringLiteral("nothing"), visible, open);
    EXPECT_TRUE(visible && open);
    EXPECT_EQ(debugger.registerGroup(QStringLiteral("nothing")), nullptr);
    // The group is in the file, but its board value does not match "emulator", so it is treated
    // like an unknown name.
    EXPECT_EQ(debugger.registerGroup(QStringLiteral("FPGA only")), nullptr);

    // The first group of a name is the one looked up; elements that do not apply are left out.
    const RegisterList *cpu = debugger.registerGroup(QStringLiteral("CPU"));
    ASSERT_NE(cpu, nullptr);
    EXPECT_EQ(debugger.registerGroup(QStringLiteral("CPU")), cpu);
    // The five are x5, csr, loose, ft0 and other. The Unknown element is skipped, and "second"
    // belongs to the later CPU group, which is not merged in.
    ASSERT_EQ(cpu->size(), 5u);
    const RegisterDescription &x5 = (*cpu)[0];
    EXPECT_EQ(text(x5.name), "x5");
    // For a start with "@" the location is the register's number, not an address.
    EXPECT_EQ(x5.location, std::uint32_t(debugger.registerNumber(QStringLiteral("x5"))));
    EXPECT_TRUE(x5.isRegister);
    EXPECT_EQ(text(x5.description), "temporary");
    const RegisterDescription &csr = (*cpu)[1];
    EXPECT_EQ(csr.location, 0x1300u);
    EXPECT_TRUE(csr.isRegister);
    EXPECT_EQ(csr.access, RegisterDescription::ReadOnly);
    // The FPGA field does not apply to the emulator, leaving MIE and MPP.
    ASSERT_EQ(csr.fields.size(), 2u);
    EXPECT_EQ(text(csr.fields[0].name), "MIE");
    EXPECT_EQ(csr.fields[0].start, 3u);
    // Without a start2 attribute the second part of a field is 0.
    EXPECT_EQ(csr.fields[0].start2, 0);
    ASSERT_EQ(csr.fields[0].values.size(), 2u);
    EXPECT_EQ(text(csr.fields[0].values[1].name), "on");
    EXPECT_EQ(csr.fields[0].values[1].value, 1u);
    EXPECT_EQ(csr.fields[1].start, 11u);
    EXPECT_EQ(csr.fields[1].start2, 16); // octal
    EXPECT_EQ(csr.fields[1].size2, 1);
    const RegisterDescription &loose = (*cpu)[2];
    EXPECT_EQ(loose.size, 0u);
    // The access words are case-sensitive: "readonly" is not recognised and leaves the default,
    // ReadWrite.
    EXPECT_EQ(loose.access, RegisterDescription::ReadWrite);
    EXPECT_TRUE((*cpu)[3].floatingPoint);
    EXPECT_EQ((*cpu)[3].access, RegisterDescription::WriteOnly);
    // Its value list names both boards, so it applies here.
    EXPECT_EQ(text((*cpu)[4].name), "other");
    EXPECT_EQ((*debugger.registerGroup(QStringLiteral("System")))[0].access, RegisterDescription::NoAccess);

    // Clearing the program information hands the document back; the next call reads anew.
    debugger.clearProgramInformation();
    EXPECT_EQ(debugger.descriptionReleases, 1);
    debugger.board = QStringLiteral("fpga");
    // The FPGA group now applies and appears at its place in the file; the second CPU group still
    // adds no name.
    EXPECT_EQ(debugger.registerGroupNames(), (QStringList{"CPU", "FPGA only", "System"}));
    // The FPGA field of csr now applies as well, making three.
    EXPECT_EQ(debugger.registerGroup(QStringLiteral("CPU"))->at(1).fields.size(), 3u);
}

TEST_F(RegisterDescriptionTest, PeripheralGroupsOfTheMemoryMap)
{
    // UART occurs twice in the map but is listed once, at its first place.
    EXPECT_EQ(debugger.peripheralGroupNames(), (QStringList{"UART", "TIMER"}));
    EXPECT_EQ(debugger.peripheralGroupNames(), (QStringList{"UART", "TIMER"}));
    EXPECT_EQ(debugger.mapReads, 1);
    bool visible = false;
    bool open = true;
    debugger.peripheralGroupDefaults(QStringLiteral("UART"), visible, open);
    // The first UART group says Yes and the second No, so the first one sets the defaults.
    EXPECT_TRUE(visible);
    EXPECT_FALSE(open);

    // Both groups named UART make one, in document order.
    const RegisterList *uart = debugger.peripheralGroup(QStringLiteral("UART"));
    ASSERT_NE(uart, nullptr);
    ASSERT_EQ(uart->size(), 3u);
    EXPECT_EQ(text((*uart)[0].name), "DATA");
    EXPECT_EQ((*uart)[0].location, 0x10000000u);
    // A start relative to the group is a memory address, so this is not a CPU register.
    EXPECT_FALSE((*uart)[0].isRegister);
    EXPECT_EQ((*uart)[0].size, 4u);
    EXPECT_EQ((*uart)[0].access, RegisterDescription::WriteOnly);
    ASSERT_EQ((*uart)[0].fields.size(), 1u);
    EXPECT_EQ((*uart)[0].fields[0].size, 8u);
    ASSERT_EQ((*uart)[0].fields[0].values.size(), 1u);
    EXPECT_EQ(text((*uart)[1].name), "STATUS");
    // The "@" form makes a CPU register even inside a peripheral group, and its location is then
    // the register's number.
    EXPECT_TRUE((*uart)[1].isRegister);
    EXPECT_EQ((*uart)[1].location, std::uint32_t(debugger.registerNumber(QStringLiteral("a0"))));
    EXPECT_EQ(text((*uart)[2].name), "CONTROL");
    // Counted from its own group's start, 0x10000400 + 8, and not from that of the first UART
    // group.
    EXPECT_EQ((*uart)[2].location, 0x10000408u);
    EXPECT_EQ((*uart)[2].access, RegisterDescription::ReadWrite);
    const RegisterList *timer = debugger.peripheralGroup(QStringLiteral("TIMER"));
    ASSERT_NE(timer, nullptr);
    ASSERT_EQ(timer->size(), 1u);
    // 0x10000200 + 4.
    EXPECT_EQ((*timer)[0].location, 0x10000204u);
    EXPECT_EQ((*timer)[0].size, 2u);
    EXPECT_EQ(debugger.peripheralGroup(QStringLiteral("nothing")), nullptr);

    debugger.clearProgramInformation();
    EXPECT_EQ(debugger.mapReleases, 1);
    EXPECT_EQ(debugger.peripheralGroupNames(), (QStringList{"UART", "TIMER"}));
    // Clearing released the map once, so the names had to come from a second read.
    EXPECT_EQ(debugger.mapReads, 2);
}

} // namespace
