/*
 * Identifies the devices on a JTAG scan chain and locates each one's instruction register.
 * scanChain measures the chain, reads the IDCODEs, then measures again so that the shared scan
 * buffer holds the instruction capture bits while it walks the devices from TDO to TDI. Both
 * identifyDevice and checkDeviceId look an IDCODE up in the XML device table, which is read from
 * disk again on each call. A table that cannot be opened acts as an empty one, so no device
 * matches.
 */
#include "debug/TargetJTAGInterface.h"

#include "base/Directories.h"
#include "debug/JTAGChainDevice.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QFile>

#include <algorithm>

// Identification of the devices on a scan chain by their IDCODEs.

namespace {

// One past the last position in deviceTypes, whose codes run from 0 to 9; a type added to the
// table must move this value too.
constexpr int unknownType = 10;
constexpr int maximumDevices = 256;

struct DeviceType
{
    const char *name;
    int irLength;
};

// Type codes are the positions in this table.
const DeviceType deviceTypes[] = {
    {"AVR", -1}, {"AVRX", -1}, {"ARM7", 4}, {"ARM9", 4}, {"ARM10", -1}, {"ARM11", 5},
    {"ADIv5", 4}, {"XSCALE", -1}, {"XSCALE2", -1}, {"Feroceon", -1},
};

QDomDocument readDeviceTable()
{
    QDomDocument document;
    QFile file(TargetJTAGInterface::devicesFilePath());
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    return document;
}

bool parseHex(QString text, std::uint32_t &value)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        text = text.mid(2);
    bool ok = false;
    const qulonglong parsed = text.toULongLong(&ok, 16);
    if (!ok || parsed > 0xFFFFFFFFull)
        return false;
    value = std::uint32_t(parsed);
    return true;
}

// The device's name when its entry matches the IDCODE; empty otherwise.
QString matchingName(const QDomElement &device, std::uint32_t idcode)
{
    std::uint32_t mask = 0xFFFFFFFF;
    const QString maskText = device.attribute(QStringLiteral("mask"));
    if (!maskText.isEmpty() && !parseHex(maskText, mask))
        return QString();
    std::uint32_t value = 0;
    // Only the scanned IDCODE is masked, so an entry must hold zeros where its mask does: with
    // mask 0x0FFFFFFF, 0x4BA00477 becomes 0x0BA00477 and is compared with the entry's value as it
    // stands.
    if (!parseHex(device.attribute(QStringLiteral("idcode")), value) || (idcode & mask) != value)
        return QString();
    const QDomNode first = device.firstChild();
    return first.isText() ? first.toText().data() : QString();
}

} // namespace

QString TargetJTAGInterface::devicesFilePath()
{
    return installationDirectory() + QStringLiteral("/targets/devices.xml");
}

bool TargetJTAGInterface::identifyDevice(std::uint32_t idcode, int &type, QString &name, QString &manufacturer,
                                         int &irLength)
{
    // Bits 11 to 1 hold the manufacturer: 0x4BA00477 gives 0x23b, which is reported as text unless
    // the table has a name for it.
    const std::uint32_t manufacturerCode = (idcode >> 1) & 0x7FF;
    type = unknownType;
    irLength = -1;
    manufacturer = QStringLiteral("0x%1").arg(manufacturerCode, 3, 16, QLatin1Char('0'));
    const QDomDocument document = readDeviceTable();
    bool found = false;
    const QDomNodeList devices = document.elementsByTagName(QStringLiteral("device"));
    for (int i = 0; i < devices.size() && !found; ++i) {
        const QDomElement device = devices.at(i).toElement();
        const QString deviceName = matchingName(device, idcode);
        if (deviceName.isEmpty())
            continue;
        found = true;
        name = deviceName;
        const QString typeName = device.attribute(QStringLiteral("type"));
        for (int code = 0; code < int(std::size(deviceTypes)); ++code) {
            if (typeName == QLatin1String(deviceTypes[code].name)) {
                type = code;
                irLength = deviceTypes[code].irLength;
            }
        }
        // A readable irlen overrides the type's length. If neither gives one, -1 stays and tells
        // scanChain to derive the length from the chain.
        bool ok = false;
        const int length = device.attribute(QStringLiteral("irlen")).toInt(&ok, 10);
        if (ok)
            irLength = length;
    }
    const QDomNodeList manufacturers = document.elementsByTagName(QStringLiteral("manufacturer"));
    for (int i = 0; i < manufacturers.size(); ++i) {
        const QDomElement entry = manufacturers.at(i).toElement();
        std::uint32_t code = 0;
        if (parseHex(entry.attribute(QStringLiteral("code")), code) && code == manufacturerCode) {
            manufacturer = entry.text();
            break;
        }
    }
    return found;
}

bool TargetJTAGInterface::checkDeviceId(std::uint32_t idcode, const QString &expectedType, QString &message)
{
    const QDomDocument document = readDeviceTable();
    const QDomNodeList devices = document.elementsByTagName(QStringLiteral("device"));
    const QString code = QStringLiteral("0x%1").arg(idcode, 8, 16, QLatin1Char('0'));
    // The first matching entry decides, even if a later one has the expected type; message is set
    // only when the check fails.
    for (int i = 0; i < devices.size(); ++i) {
        const QDomElement device = devices.at(i).toElement();
        if (matchingName(device, idcode).isEmpty())
            continue;
        const QString type = device.attribute(QStringLiteral("type"));
        if (type == expectedType)
            return true;
        message = QStringLiteral("Expected %1 found %2 IDCODE %3").arg(expectedType, type, code);
        return false;
    }
    message = QStringLiteral("Expected %1 found IDCODE %2").arg(expectedType, code);
    return false;
}

// The chain delays the zeros and ones shifted in by its own length: with half at 4096 and a length
// of 9, the first 1 comes back at bit 4105. The result is 0 when no 1 arrives in the second half,
// so the longest length it can report is half - 1.
std::uint32_t TargetJTAGInterface::measureChain(bool instructionRegisters)
{
    const std::uint32_t bits = std::min<std::uint32_t>(maxScanLength(), 8192) & ~1u;
    if (bits < 2)
        return 0;
    const std::uint32_t half = bits / 2;
    fillBits(false, 0, half - 1);
    fillBits(true, half, bits - 1);
    if (instructionRegisters)
        scanIR(bits, 1);
    else
        scanDR(bits, 1);
    // From Update-IR or Update-DR back to Run-Test/Idle for the next scan.
    setTMS(false);
    clock();
    for (std::uint32_t i = half; i < bits; ++i) {
        if (unpackBits(i, i))
            return i - half;
    }
    return 0;
}

int TargetJTAGInterface::scanChain(std::vector<JTAGChainDevice> &devices, int &totalIrLength)
{
    devices.clear();
    beginScanSequence();
    resetToIdle();
    // The instruction scan comes first because it leaves the registers full of ones, which selects
    // BYPASS. Each device then adds one bit to the data path, so the second measurement counts
    // devices; a reset in between would undo that.
    totalIrLength = int(measureChain(true));
    const std::uint32_t counted = measureChain(false);
    endScanSequence();
    // Every IDCODE must fit the scan buffer.
    const int n = int(std::min<std::uint32_t>({counted, maximumDevices, maxScanLength() / 32}));
    if (n == 0)
        return 0;

    beginScanSequence();
    // The reset selects IDCODE, or BYPASS in a device without one, so no instruction needs
    // loading.
    resetToIdle();
    const auto length = std::uint32_t(32 * n);
    fillBits(false, 0, length - 1);
    scanDR(length, 1);
    setTMS(false);
    clock();
    endScanSequence();
    std::uint32_t position = 0;
    for (int k = 0; k < n; ++k) {
        JTAGChainDevice device;
        // An IDCODE starts with a 1 and BYPASS captures a 0, so the first bit tells whether to
        // step 32 bits or 1.
        if (position < length && unpackBits(position, position)) {
            device.idcode = position + 31 < length ? std::uint32_t(unpackBits(position, position + 31)) : 0;
            position += 32;
        } else {
            position += 1;
        }
        devices.push_back(device);
    }

    beginScanSequence();
    resetToIdle();
    // The IDCODE scan overwrote the buffer, so measure again; no other scan may run until the loop
    // below has read the capture bits.
    totalIrLength = int(measureChain(true));
    endScanSequence();
    // The buffer's first bits are now the chain's IR capture bits, from TDO.
    const int total = totalIrLength;
    int offset = 0;
    for (int k = 0; k < n; ++k) {
        JTAGChainDevice &device = devices[std::size_t(k)];
        identifyDevice(device.idcode, device.type, device.name, device.manufacturer, device.irLength);
        if (device.irLength < 0) {
            device.irLengthDerived = true;
            if (k == n - 1) {
                device.irLength = total - offset;
            } else {
                // An instruction register captures a 1 in its lowest bit, so the next 1 marks the
                // next device: capture bits 1000 10000 from TDO give lengths 4 and 5. A device
                // that captures further ones needs its length from the table.
                int next = offset + 1;
                while (next < total && !unpackBits(std::uint32_t(next), std::uint32_t(next)))
                    ++next;
                device.irLength = next - offset;
            }
        }
        // A table or a chain that disagrees must not place a register outside the chain.
        device.irLength = std::clamp(device.irLength, 0, std::max(total - offset, 0));
        for (int j = 0; j < device.irLength && j < 32; ++j) {
            if (unpackBits(std::uint32_t(offset + j), std::uint32_t(offset + j)))
                device.irCapture |= 1u << j;
        }
        // Device 0 is nearest TDO, as its bits come out first. With lengths 4 and 5 it has 0 bits
        // towards TDO and 5 towards TDI; the next device has 4 and 0.
        device.devicesTowardsTdo = k;
        device.devicesTowardsTdi = n - 1 - k;
        device.irBitsTowardsTdo = offset;
        device.irBitsTowardsTdi = total - device.irLength - offset;
        offset += device.irLength;
    }
    return n;
}
