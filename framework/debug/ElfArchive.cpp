/*
 * Splits an "ar" image into its members and finds the member that defines a symbol. load() walks
 * the headers from front to back: an optional symbol table, an optional long names table, then the
 * objects, whose bytes go to an ElfFile each. The offset of a member's header is the shared key:
 * readSymbolTable() maps symbol names to it, load() files members and their names under it, and
 * findMember() joins the maps. memberSize() and memberName() expect a caller that has checked that
 * the 60-byte header fits in the image.
 */
#include "debug/ElfArchive.h"

#include "base/HException.h"
#include "debug/ByteOrder.h"
#include "debug/ElfFile.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t globalHeaderSize = 8;
constexpr std::uint32_t memberHeaderSize = 60;
constexpr std::uint32_t nameFieldSize = 16;
constexpr std::uint32_t sizeFieldOffset = 48;
constexpr std::uint32_t sizeFieldSize = 10;

// Blank-padded to the full 16 bytes, because load() compares the whole name field with memcmp.
const char symbolTableName[] = "/               ";
const char longNamesName[] = "//              ";

} // namespace

ElfArchive::ElfArchive(bool demangle)
    : m_demangle(demangle)
{
}

ElfArchive::~ElfArchive() = default;

bool ElfArchive::isArchive(const QByteArray &bytes)
{
    return bytes.startsWith("!<arch>\n");
}

std::uint32_t ElfArchive::memberSize(std::uint32_t header) const
{
    // Decimal digits, then blanks to the end of the field.
    const char *field = m_image.constData() + header + sizeFieldOffset;
    std::uint32_t at = 0;
    while (at < sizeFieldSize && field[at] == ' ')
        ++at;
    std::uint64_t size = 0;
    bool digits = false;
    for (; at < sizeFieldSize && field[at] >= '0' && field[at] <= '9'; ++at) {
        // Ten digits at most, so the 64-bit sum cannot overflow.
        size = size * 10 + std::uint64_t(field[at] - '0');
        digits = true;
    }
    // Anything but blanks after the number voids it: "1234" and six blanks gives 1234, while "12
    // 4" is rejected.
    for (; at < sizeFieldSize; ++at) {
        if (field[at] != ' ')
            digits = false;
    }
    if (!digits)
        throw HException("invalid archive member size");
    const std::uint64_t data = std::uint64_t(header) + memberHeaderSize;
    // The subtraction cannot wrap, because the header is already known to fit in the image.
    if (size > std::uint64_t(m_image.size()) - data)
        throw HException("truncated archive member");
    return std::uint32_t(size);
}

void ElfArchive::readSymbolTable(std::uint32_t data, std::uint32_t size)
{
    const auto *table = reinterpret_cast<const std::uint8_t *>(m_image.constData()) + data;
    if (size < 4)
        throw HException("truncated archive symbol table");
    const std::uint32_t count = getUInt32(table, 0, true);
    // Computed in 64 bits, so a huge count cannot wrap past the check. The count word and 3
    // offsets need 16 bytes, for example.
    if ((std::uint64_t(count) + 1) * 4 > size)
        throw HException("truncated archive symbol table");
    // The zero-terminated names follow the offsets in the same order, so with 3 symbols the first
    // name starts at byte 16 and both lists are walked in step.
    std::uint32_t name = 4 + count * 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t offset = getUInt32(table, 4 + 4 * i, true);
        const void *end = name < size ? std::memchr(table + name, 0, size - name) : nullptr;
        if (!end)
            throw HException("truncated archive symbol table");
        const auto length = std::uint32_t(static_cast<const std::uint8_t *>(end) - (table + name));
        // The first member listed for a name is the one the linker takes.
        m_symbols.emplace(QString::fromLatin1(reinterpret_cast<const char *>(table + name), int(length)), offset);
        name += length + 1;
    }
}

// A short name ends at a slash within the field, so "foo.o/" gives "foo.o". A field such as "/18"
// instead points at byte 18 of the long names table, and the name runs from there to the next
// slash. Without such a table its size is 0, and a field that starts with a slash throws.
QString ElfArchive::memberName(std::uint32_t header, std::uint32_t longNames, std::uint32_t longNamesSize) const
{
    const char *field = m_image.constData() + header;
    const char *start = field;
    std::uint32_t span = nameFieldSize;
    if (field[0] == '/') {
        std::uint64_t offset = 0;
        // Capped at the largest 32-bit value, which is never below the table size, so an overlong
        // number fails the check that follows.
        for (std::uint32_t at = 1; at < nameFieldSize && field[at] >= '0' && field[at] <= '9'; ++at)
            offset = std::min<std::uint64_t>(offset * 10 + std::uint64_t(field[at] - '0'), 0xffffffffu);
        if (offset >= longNamesSize)
            throw HException(QStringLiteral("invalid long names table offset %1").arg(offset));
        start = m_image.constData() + longNames + offset;
        span = longNamesSize - std::uint32_t(offset);
    }
    const void *slash = std::memchr(start, '/', span);
    if (!slash)
        throw HException("invalid archive file name");
    return QString::fromLatin1(start, int(static_cast<const char *>(slash) - start));
}

void ElfArchive::load(QByteArray image)
{
    m_image = std::move(image);
    const auto length = std::uint64_t(m_image.size());
    if (!isArchive(m_image))
        throw HException("invalid archive file");
    auto headerFits = [length](std::uint64_t header) { return header + memberHeaderSize <= length; };
    // The next header follows the data, after a "\n" pad byte when there is one.
    auto nextHeader = [this, length](std::uint32_t header, std::uint32_t size, bool padOdd) {
        std::uint64_t next = std::uint64_t(header) + memberHeaderSize + size;
        // The two leading tables are padded whenever their size is odd; for objects the byte
        // itself decides. A table with its header at 8 and a size of 5 ends at 73, so the next
        // header is at 74.
        if (padOdd ? (size & 1) != 0 : (next < length && m_image.at(qsizetype(next)) == '\n'))
            ++next;
        return next;
    };
    auto isNamed = [this](std::uint64_t header, const char *name) {
        return std::memcmp(m_image.constData() + header, name, nameFieldSize) == 0;
    };

    std::uint64_t header = globalHeaderSize;
    if (headerFits(header) && isNamed(header, symbolTableName)) {
        const std::uint32_t size = memberSize(std::uint32_t(header));
        readSymbolTable(std::uint32_t(header) + memberHeaderSize, size);
        header = nextHeader(std::uint32_t(header), size, true);
    }
    std::uint32_t longNames = 0;
    std::uint32_t longNamesSize = 0;
    if (headerFits(header) && isNamed(header, longNamesName)) {
        const std::uint32_t size = memberSize(std::uint32_t(header));
        longNames = std::uint32_t(header) + memberHeaderSize;
        longNamesSize = size;
        header = nextHeader(std::uint32_t(header), size, true);
    }
    while (header + memberHeaderSize < length) {
        const auto at = std::uint32_t(header);
        const QString name = memberName(at, longNames, longNamesSize);
        const std::uint32_t size = memberSize(at);
        auto file = std::make_unique<ElfFile>(m_demangle);
        file->setPath(name);
        file->setImage(m_image.mid(qsizetype(at) + memberHeaderSize, qsizetype(size)));
        // Stored only after setImage() has returned, so a member whose parsing throws is not
        // listed.
        m_members.emplace(at, std::move(file));
        m_memberNames.emplace(at, name);
        header = nextHeader(at, size, false);
    }
    // A header cut short by the end of the file is damage, not the end of the members.
    if (header < length && header + memberHeaderSize > length)
        throw HException("truncated archive member");
}

// Also returns null when the listed offset matches no loaded member. memberName is left untouched
// whenever null is returned, and the archive keeps ownership of the file.
ElfFile *ElfArchive::findMember(const QString &symbol, QString &memberName) const
{
    const auto offset = m_symbols.find(symbol);
    if (offset == m_symbols.end())
        return nullptr;
    const auto member = m_members.find(offset->second);
    if (member == m_members.end())
        return nullptr;
    const auto name = m_memberNames.find(offset->second);
    if (name != m_memberNames.end())
        memberName = name->second;
    return member->second.get();
}
