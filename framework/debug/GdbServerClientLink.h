#pragma once

#include "base/HClientSocketLink.h"
#include "debug/GdbServerMemoryRegion.h"
#include "debug/GdbServerRegisters.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

class GdbServerClientLinkHelper;
class QDomDocument;
struct GdbServerBreakpoint;

// The client end of the GDB remote serial protocol over one TCP connection to a GDB server.
// The constructor connects and negotiates: the first three packets are acknowledged, later ones
// only when the server did not agree to stop acknowledging. Calls must not overlap: all of them share the link's buffers.
class GdbServerClientLink : public HClientSocketLink
{
public:
    // Packet sizes outside this range are refused (below) or capped (above).
    static constexpr std::uint32_t minimumPacketSize = 128;
    static constexpr std::uint32_t maximumPacketSize = 0x10000;
    // Rounds of a negatively acknowledged handshake packet before the link gives up.
    static constexpr int maximumResends = 16;
    // A target description or memory map longer than this is cut off.
    static constexpr int maximumObjectSize = 16 * 1024 * 1024;
    // Nesting of xi:include documents that is followed.
    static constexpr int maximumIncludeDepth = 16;
    // Wider registers in a description are taken to have the default width.
    static constexpr int maximumRegisterBits = 4096;

    GdbServerClientLink(GdbServerClientLinkHelper *outputSink, int defaultRegisterBits, int port,
                        const QString &host, int connectTimeoutSeconds, bool ignoreChecksumErrors,
                        int registerAccessMode, const QString &logFileName,
                        const QString &targetDescriptionFile);
    ~GdbServerClientLink() override;

    // Packet layer. A payload may be at most packetSize bytes; length -1 means NUL-terminated.
    void sendPacket(const char *payload, int length = -1);
    void sendPacketAcknowledged(const char *payload);
    // Both answer the number of payload bytes stored (at most capacity - 1, NUL-terminated).
    int receivePacket(char *buffer, int capacity);
    int receivePacketAcknowledged(char *buffer, int capacity);
    // Reads packets into receiveBuffer, handling stop replies, exit notices and console output
    // on the way, until an ordinary reply arrives (wait) or after one packet (no wait; 0 when
    // that packet was a notification).
    int receiveReply(bool wait);
    const char *reply() const { return m_receiveBuffer.data(); }

    // Hex pairs with the protocol's run-length expansion; stops at the first character that
    // is not a hex digit. Answers the number of whole bytes produced.
    static int hexToBytes(std::uint8_t *out, const char *text, int capacity);
    // Plain hex pairs; stops at the first character that is not a hex digit.
    static int hexPairsToBytes(std::uint8_t *out, const char *text, int textLength, int capacity);
    static bool isHexDigit(char c);
    // "E" and two hex digits, or "E." and a text.
    static bool isErrorReply(const char *payload, int length);
    static QString printable(const char *bytes, int length = -1);
    void logText(const QString &text);

    // Memory. False when access is not allowed now, or when the server refused or cut short a
    // chunk (chunks before it stay written).
    bool readMemory(std::uint32_t address, std::uint32_t length, std::uint8_t *buffer);
    bool writeMemory(std::uint32_t address, std::uint32_t length, const std::uint8_t *data);

    // Registers, in the byte order the caller lays them out.
    bool readRegister(int regnum, std::uint8_t *buffer, int size);
    bool writeRegister(int regnum, const std::uint8_t *data, int size);
    // The number of bytes decoded, or -1 when the server refused.
    int readGeneralRegisters(std::uint8_t *buffer, int capacity);
    bool writeGeneralRegisters(const std::uint8_t *data, int size);

    // Run control.
    void resume();
    void singleStep(bool wait);
    void interrupt(bool wait);
    // Never blocks when nothing is waiting. Answers halted.
    bool pollStopped(bool &justStopped);

    // The server's output goes to the output sink; the final reply is answered.
    QByteArray monitorCommand(const QByteArray &text);

    // Object transfer ("qXfer"); readXmlObject resolves xi:include elements.
    QByteArray readObject(const QString &object, const QString &annex);
    QDomDocument readXmlObject(const QString &object, const QString &annex);

    // Flash; all false without the memory map feature.
    bool flashErase(std::uint32_t start, std::uint32_t length);
    bool flashWrite(std::uint32_t address, std::uint32_t length, const std::uint8_t *data);
    bool flashDone();

    static QByteArray breakpointPacket(const GdbServerBreakpoint &breakpoint, bool insert);
    // Sends the breakpoint's Z or z packet; true when the server answered "OK".
    bool sendBreakpoint(const GdbServerBreakpoint &breakpoint, bool insert);

    void readMemoryMap();
    void readTargetDescription(int defaultRegisterBits);

    const GdbServerMemoryRegion *findRegion(std::uint32_t address) const;
    int regionKind(std::uint32_t address) const;
    bool hasTargetDescription() const
    {
        return (featuresSupported || !targetDescriptionFile.isEmpty()) && !registers.empty();
    }
    bool isHalted() const { return halted; }
    std::uint32_t packetSize() const { return m_packetSize; }
    bool isAcknowledging() const { return m_acknowledging; }

    GdbServerClientLinkHelper *outputSink = nullptr;
    std::vector<GdbServerMemoryRegion> memoryRegions;
    GdbServerRegisters registers;
    bool bigEndian = false;
    bool stopSeen = false;
    bool halted = true;
    bool memoryMapSupported = false;
    bool featuresSupported = false;
    bool threadsSupported = false;
    bool vContSupported = false;
    bool multiprocessSupported = false;
    bool ignoreChecksumErrors = false;
    bool allowMemoryAccessWhileRunning = true;
    QString targetDescriptionFile;

private:
    static int checkedPort(int port);
    void handshake(int defaultRegisterBits);
    void parseSupported(const char *reply);
    void logSent(const char *payload, int length);
    void writeFramed(const char *payload, int length, bool separately);
    void writeAcknowledged(const char *payload, int length, bool separately);
    int receiveFramed(char *buffer, int capacity, bool acknowledged);
    void checkPayload(int length) const;
    bool memoryAccessAllowed() const { return halted || allowMemoryAccessWhileRunning; }
    bool replyIsOk(int length) const;
    void waitForStop();
    void interruptBounded(int milliseconds);
    QDomDocument readXmlObject(const QString &object, const QString &annex, QStringList &open);
    std::uint32_t writeChunkSize(int headerLength) const;

    std::uint32_t m_packetSize = 0;
    // Until the server agrees to QStartNoAckMode.
    bool m_acknowledging = true;
    std::vector<char> m_receiveBuffer;
    std::vector<char> m_scratchBuffer;
    std::vector<char> m_transmitBuffer;
    QFile m_log;
};
