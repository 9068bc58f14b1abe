/*
 * Fetches XML documents from the GDB server and turns them into the link's memory regions and
 * register table. readObject() collects a document chunk by chunk, readXmlObject() parses it and
 * splices in the documents it includes, and the two readers at the end walk the result. They use
 * the link's shared receive buffer and need the packet size and feature flags, so handshake()
 * calls them after it has set these. The lookups then search the stored regions.
 */
#include "debug/GdbServerClientLink.h"

#include "base/XMLUtilities.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>

#include <algorithm>

// The documents the link reads from the server: the memory map and the target description.

namespace {

// Reads hex with or without 0x, so "10" gives 16. On failure, which includes empty text and values
// above 32 bits, value is left untouched.
bool parseHex(const QString &text, std::uint32_t &value)
{
    QString digits = text.trimmed();
    if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        digits = digits.mid(2);
    bool ok = false;
    const qulonglong parsed = digits.toULongLong(&ok, 16);
    if (!ok || parsed > 0xFFFFFFFFull)
        return false;
    value = std::uint32_t(parsed);
    return true;
}

// A missing attribute arrives as empty text and so becomes 0.
std::uint32_t hexOrZero(const QString &text)
{
    std::uint32_t value = 0;
    return parseHex(text, value) ? value : 0;
}

} // namespace

// Answers what was collected so far when the server refuses or sends an empty reply, so the result
// may be empty or incomplete.
QByteArray GdbServerClientLink::readObject(const QString &object, const QString &annex)
{
    QByteArray result;
    const QByteArray prefix = QStringLiteral("qXfer:%1:read:%2:").arg(object, annex).toLatin1();
    // The receive buffer keeps m_packetSize - 1 characters, one of which is the leading m or l.
    // With a packet size of 4096, 4094 data bytes are requested and all of them fit.
    const std::uint32_t chunk = m_packetSize - 2;
    // The 18 covers the two hex numbers, at most eight digits each, and the comma between them.
    if (std::uint32_t(prefix.size()) + 18 > m_packetSize)
        return result;
    for (;;) {
        // The bytes received so far are the next offset. The first request for the memory map with
        // a packet size of 4096 ends in ":0,ffe".
        const QByteArray packet = prefix + QByteArray::number(qulonglong(result.size()), 16) + ','
                                  + QByteArray::number(chunk, 16);
        sendPacket(packet.constData(), int(packet.size()));
        const int length = receiveReply(true);
        // The letter m means that more data follows, and l marks the last chunk.
        if (length == 0 || (reply()[0] != 'm' && reply()[0] != 'l'))
            break;
        result.append(reply() + 1, length - 1);
        // A server that sends no data would otherwise be asked for the same offset for ever.
        if (reply()[0] == 'l' || length == 1 || result.size() >= maximumObjectSize)
            break;
    }
    return result;
}

QDomDocument GdbServerClientLink::readXmlObject(const QString &object, const QString &annex)
{
    QStringList open;
    return readXmlObject(object, annex, open);
}

// The list open holds the chain of documents being read, outermost first, not all those ever read.
// The same document may therefore be included twice side by side, but not within itself.
QDomDocument GdbServerClientLink::readXmlObject(const QString &object, const QString &annex, QStringList &open)
{
    QDomDocument document;
    // Returns before the annex is added to open, so the list stays balanced when the text is
    // missing or is not valid XML.
    if (!document.setContent(readObject(object, annex)))
        return QDomDocument();
    open.append(annex);
    for (;;) {
        // The search is repeated after each change to the tree. A nested document comes back with
        // its own includes resolved, so each round leaves one fewer and the loop ends.
        const QDomNodeList includes = document.elementsByTagName(QStringLiteral("xi:include"));
        if (includes.isEmpty())
            break;
        QDomElement include = includes.at(0).toElement();
        const QString href = include.attribute(QStringLiteral("href"));
        QDomNode parent = include.parentNode();
        // An include without a name, one that leads back to a document being read, or one
        // nested too deep is dropped, so that the reading ends.
        QDomElement root;
        if (!href.isEmpty() && !open.contains(href) && open.size() < maximumIncludeDepth)
            root = readXmlObject(object, href, open).documentElement();
        if (parent.isNull()) {
            document = QDomDocument();
            break;
        }
        // A nested root belongs to another document, so a deep copy is imported before it takes
        // the include's place.
        if (root.isNull())
            parent.removeChild(include);
        else
            parent.replaceChild(document.importNode(root, true), include);
    }
    open.removeLast();
    return document;
}

void GdbServerClientLink::readMemoryMap()
{
    if (!memoryMapSupported)
        return;
    // The old list is emptied first, so a map that cannot be read leaves no regions. Pointers from
    // findRegion() are invalid from here on.
    memoryRegions.clear();
    const QDomDocument document = readXmlObject(QStringLiteral("memory-map"), QString());
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("memory"));
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        GdbServerMemoryRegion region;
        const QString type = element.attribute(QStringLiteral("type"));
        region.kind = type == QLatin1String("ram")     ? GdbServerMemoryRegion::Ram
                      : type == QLatin1String("flash") ? GdbServerMemoryRegion::Flash
                                                       : GdbServerMemoryRegion::Other;
        region.start = hexOrZero(element.attribute(QStringLiteral("start")));
        region.length = hexOrZero(element.attribute(QStringLiteral("length")));
        if (region.kind == GdbServerMemoryRegion::Flash) {
            for (QDomElement property = element.firstChildElement(QStringLiteral("property")); !property.isNull();
                 property = property.nextSiblingElement(QStringLiteral("property"))) {
                if (property.attribute(QStringLiteral("name")) == QLatin1String("blocksize")) {
                    // The first blocksize property counts; without one the region keeps its
                    // default block size.
                    region.blockSize = hexOrZero(property.text());
                    break;
                }
            }
        }
        memoryRegions.push_back(region);
    }
}

// Builds the register table in document order. Without a local file or the features support it
// stays empty, and hasTargetDescription() then answers false.
void GdbServerClientLink::readTargetDescription(int defaultRegisterBits)
{
    registers.clearRegisters();
    // A local description stands in for the server's, also for a server that offers none.
    QDomDocument document;
    if (!targetDescriptionFile.isEmpty())
        loadXmlDocumentChecked(document, targetDescriptionFile, QString());
    else if (featuresSupported)
        document = readXmlObject(QStringLiteral("features"), QStringLiteral("target.xml"));
    else
        return;
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("reg"));
    int regnum = -1;
    qint64 offset = 0;
    for (int i = 0; i < elements.size(); ++i) {
        const QDomElement element = elements.at(i).toElement();
        GdbServerRegister reg;
        reg.name = element.attribute(QStringLiteral("name")).toLower();
        // A nameless element uses up neither a number nor space in the general block.
        if (reg.name.isEmpty())
            continue;
        bool ok = false;
        const int given = element.attribute(QStringLiteral("regnum")).toInt(&ok, 10);
        // A register without a number follows the one before it: after regnum 25 comes 26, and the
        // first gets 0.
        regnum = ok && given != -1 ? given : regnum + 1;
        reg.regnum = regnum;
        const int bits = element.attribute(QStringLiteral("bitsize")).toInt(&ok, 10);
        // A missing, malformed, non-positive or too large width falls back to the default.
        reg.bitSize = ok && bits > 0 && bits <= maximumRegisterBits ? bits : defaultRegisterBits;
        // No general block is longer than a reply can be.
        reg.offset = offset < m_packetSize / 2 ? int(offset) : -1;
        // Offsets follow document order, not register numbers: three 32-bit registers lie at 0, 4
        // and 8, and the total is 12.
        offset += reg.bitSize / 8;
        registers.push_back(reg);
    }
    // Each byte takes two hex digits in a reply, hence half the packet size as the limit.
    registers.generalSize = int(std::min<qint64>(offset, m_packetSize / 2));
}

// Where regions overlap, the first in the map's order wins. The pointer refers into memoryRegions
// and is null when no region contains the address.
const GdbServerMemoryRegion *GdbServerClientLink::findRegion(std::uint32_t address) const
{
    for (const GdbServerMemoryRegion &region : memoryRegions) {
        if (region.contains(address))
            return &region;
    }
    return nullptr;
}

// Answers 0 for an address outside all regions.
int GdbServerClientLink::regionKind(std::uint32_t address) const
{
    const GdbServerMemoryRegion *region = findRegion(address);
    return region ? region->kind : 0;
}
