/*
 * Checks how a JTAG IDCODE is turned into a device type, name, manufacturer and instruction
 * register length, and how a chain of devices is measured and scanned. The fixture points the
 * installation directory at a temporary folder with a small device table, which the static lookups
 * read. The chain tests run against a simulated TAP chain whose devices are partly known to that
 * table, so they depend on the fixture too. Lengths the table cannot supply have to come out of
 * the chain itself.
 */
#include "debug/TargetJTAGInterface.h"

#include "SimulatedTapChain.h"
#include "base/Directories.h"
#include "debug/JTAGChainDevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The entries vary one attribute at a time: a mask, a missing 0x prefix, a bad irlen, an empty
// name, an empty mask and an unknown type. Code 0x49 appears twice, first inside a group, so the
// lookup has to find nested entries and let the first one win.
const char *const deviceTable = R"(<?xml version="1.0"?>
<table>
  <device idcode="0x0BA00477" mask="0x0FFFFFFF" type="ADIv5">Cortex-M debug port</device>
  <device idcode="4BA00478" type="ARM11" irlen="7">ARM1136</device>
  <device idcode="0x4BA00479" type="ARM11" irlen="seven">ARM1176</device>
  <device idcode="0x10000001" type="ARM9"></device>
  <device idcode="0x10000001" type="ARM9">ARM926</device>
  <device idcode="0x20000003" mask="" type="ARM7">ARM7TDMI</device>
  <device idcode="0x30000005" type="Mystery">Odd part</device>
  <device idcode="0x00000093" type="ARM9"><b>not a name</b></device>
  <group><manufacturer code="0x49">Xilinx</manufacturer></group>
  <manufacturer code="0x49">Second entry</manufacturer>
</table>
)";

// An installation folder whose targets/devices.xml holds the given text (none for null).
class DeviceTableTest : public ::testing::Test
{
protected:
    // Can be called again within a test: opening for writing only truncates the old file, and
    // mkpath succeeds when the folder already exists.
    void install(const char *text)
    {
        ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("targets")));
        QFile file(m_dir.filePath(QStringLiteral("targets/devices.xml")));
        if (!text) {
            file.remove();
            return;
        }
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    void SetUp() override
    {
        // The old directory has to be saved before it is replaced, because TearDown restores it
        // from this copy.
        m_previous = installationDirectory();
        // The setter takes the path of the program, and the folder around it becomes the
        // installation directory. That is why TearDown appends "/program" again, and why the table
        // goes into targets beside it.
        setInstallationDirectory(m_dir.filePath(QStringLiteral("program")), 0);
        install(deviceTable);
    }
    void TearDown() override { setInstallationDirectory(m_previous + QStringLiteral("/program"), 0); }

private:
    QTemporaryDir m_dir;
    QString m_previous;
};

SimulatedTapChain::Device device(std::uint32_t idcode, int irLength, bool hasIdcode = true)
{
    SimulatedTapChain::Device d;
    d.idcode = idcode;
    d.irLength = irLength;
    d.hasIdcode = hasIdcode;
    return d;
}

} // namespace

TEST_F(DeviceTableTest, IdentifiesDevicesByMaskedIdcode)
{
    // With mask 0x0FFFFFFF the top digit is ignored, so 0x1BA00477 and 0x4BA00477 both match
    // 0x0BA00477. The manufacturer is bits 1 to 11 of the IDCODE: 0x477 >> 1 is 0x23b, and 0x093
    // >> 1 is 0x49, which the table names.
    const struct
    {
        std::uint32_t idcode;
        bool found;
        int type;
        const char *name;
        const char *manufacturer;
        int irLength;
    } cases[] = {
        {0x4BA00477, true, 6, "Cortex-M debug port", "0x23b", 4},
        {0x1BA00477, true, 6, "Cortex-M debug port", "0x23b", 4},
        {0x4BA00478, true, 5, "ARM1136", "0x23c", 7},   // irlen overrides the type's
        {0x4BA00479, true, 5, "ARM1176", "0x23c", 5},   // an irlen that is no number does not
        {0x10000001, true, 3, "ARM926", "0x000", 4},    // an entry without a name never matches
        {0x20000003, true, 2, "ARM7TDMI", "0x001", 4},  // an empty mask is all ones
        {0x20000013, false, 10, "previous", "0x009", -1},
        {0x30000005, true, 10, "Odd part", "0x002", -1},
        {0x00000093, false, 10, "previous", "Xilinx", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.idcode);
        // The starting values show what a failed lookup writes: type becomes 10 and the length -1,
        // while the name keeps "previous".
        int type = -5;
        QString name = QStringLiteral("previous");
        QString manufacturer;
        int irLength = -5;
        EXPECT_EQ(TargetJTAGInterface::identifyDevice(c.idcode, type, name, manufacturer, irLength), c.found);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
        EXPECT_EQ(manufacturer, QString::fromLatin1(c.manufacturer));
        EXPECT_EQ(irLength, c.irLength);
    }
}

TEST_F(DeviceTableTest, MissingOrMalformedTablesIdentifyNothing)
{
    // Null removes the file that SetUp installed, the second text breaks off inside an attribute,
    // and the last is empty.
    for (const char *text : {static_cast<const char *>(nullptr), "<table><device idcode=", ""}) {
        SCOPED_TRACE(text ? text : "no file");
        install(text);
        int type = 0;
        QString name;
        QString manufacturer;
        int irLength = 0;
        EXPECT_FALSE(TargetJTAGInterface::identifyDevice(0x4BA00477, type, name, manufacturer, irLength));
        // The manufacturer code is computed from the IDCODE alone, so it is filled in even without
        // a usable table.
        EXPECT_EQ(manufacturer, QStringLiteral("0x23b"));
        EXPECT_EQ(type, 10);
        QString message;
        EXPECT_FALSE(TargetJTAGInterface::checkDeviceId(0x4BA00477, QStringLiteral("ADIv5"), message));
        EXPECT_EQ(message, QStringLiteral("Expected ADIv5 found IDCODE 0x4ba00477"));
    }
}

// When the IDCODE is in the table, a mismatch message names the type found; otherwise it gives the
// IDCODE only. A match leaves the message empty.
TEST_F(DeviceTableTest, ChecksTheDeviceType)
{
    const struct
    {
        std::uint32_t idcode;
        const char *expected;
        bool ok;
        const char *message;
    } cases[] = {
        {0x10000001, "ARM9", true, ""},
        {0x10000001, "ARM7", false, "Expected ARM7 found ARM9 IDCODE 0x10000001"},
        {0x1BA00477, "ADIv5", true, ""},
        {0x12345679, "ARM9", false, "Expected ARM9 found IDCODE 0x12345679"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        QString message;
        EXPECT_EQ(TargetJTAGInterface::checkDeviceId(c.idcode, QString::fromLatin1(c.expected), message), c.ok);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
}

TEST_F(DeviceTableTest, MeasuresTheChain)
{
    SimulatedTapChain chain({device(0x4BA00477, 4), device(0, 5, false), device(0x20000003, 4)});
    chain.resetToIdle();
    // The instruction registers add up to 4 + 5 + 4 = 13 bits. This has to run before the data
    // measurement, which counts one bypass bit for each device.
    EXPECT_EQ(chain.measureChain(true), 13u);
    EXPECT_EQ(chain.measureChain(false), 3u); // every instruction register now holds BYPASS
    EXPECT_EQ(chain.state, SimulatedTapChain::Idle);
}

TEST_F(DeviceTableTest, ScansAChainWithADeviceWithoutIdcode)
{
    SimulatedTapChain chain({device(0x4BA00477, 4), device(0, 5, false), device(0x20000003, 4)});
    // Starts with the wrong number of entries to show that the scan sizes the list to the chain.
    std::vector<JTAGChainDevice> devices(2);
    int total = 0;
    ASSERT_EQ(chain.scanChain(devices, total), 3);
    ASSERT_EQ(devices.size(), 3u);
    EXPECT_EQ(total, 13);
    // In every row the bits towards TDO, the device's own length and the bits towards TDI add up
    // to 13. The middle device has no IDCODE to look up, so its length is derived: its neighbours
    // take 4 bits each, leaving 5.
    const struct
    {
        std::uint32_t idcode;
        const char *name;
        int type;
        int irLength;
        bool derived;
        int towardsTdo;
        int towardsTdi;
    } cases[] = {
        {0x4BA00477, "Cortex-M debug port", 6, 4, false, 0, 9},
        {0, "", 10, 5, true, 4, 4},
        {0x20000003, "ARM7TDMI", 2, 4, false, 9, 0},
    };
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const JTAGChainDevice &d = devices[k];
        EXPECT_EQ(d.idcode, cases[k].idcode);
        EXPECT_EQ(d.name, QString::fromLatin1(cases[k].name));
        EXPECT_EQ(d.type, cases[k].type);
        EXPECT_EQ(d.irLength, cases[k].irLength);
        EXPECT_EQ(d.irLengthDerived, cases[k].derived);
        EXPECT_EQ(d.irBitsTowardsTdo, cases[k].towardsTdo);
        EXPECT_EQ(d.irBitsTowardsTdi, cases[k].towardsTdi);
        EXPECT_EQ(d.irCapture, 1u);
        // Index 0 is the device nearest TDO.
        EXPECT_EQ(d.devicesTowardsTdo, int(k));
        EXPECT_EQ(d.devicesTowardsTdi, int(2 - k));
    }
}

TEST_F(DeviceTableTest, DerivesUnknownInstructionRegisterLengthsFromTheCapture)
{
    // Capture bits from TDO 1,0,0,0, 1,0,0,0,0, 1,0,0,0: lengths 4, 5 and the remainder 4.
    SimulatedTapChain chain({device(0x11111111, 4), device(0x22222223, 5), device(0x33333333, 4)});
    std::vector<JTAGChainDevice> devices;
    int total = 0;
    ASSERT_EQ(chain.scanChain(devices, total), 3);
    EXPECT_EQ(total, 13);
    const int lengths[] = {4, 5, 4};
    const int offsets[] = {0, 4, 9};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(devices[k].irLengthDerived);
        EXPECT_EQ(devices[k].irLength, lengths[k]);
        EXPECT_EQ(devices[k].irBitsTowardsTdo, offsets[k]);
        // The code is padded to three hex digits: 0x11111111 gives "0x088".
        EXPECT_EQ(devices[k].manufacturer, QStringLiteral("0x%1").arg((devices[k].idcode >> 1) & 0x7FF, 3, 16, QLatin1Char('0')));
    }
    EXPECT_EQ(devices[1].idcode, 0x22222223u);

    SimulatedTapChain empty({});
    // Old entries must not survive a scan that finds no devices.
    devices.resize(4);
    EXPECT_EQ(empty.scanChain(devices, total), 0);
    EXPECT_TRUE(devices.empty());
}
