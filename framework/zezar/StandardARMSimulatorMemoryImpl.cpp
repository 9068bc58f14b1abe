/*
 * Turns a list of text descriptions into sparse memory regions of one byte order and finds the
 * region that serves a given access. configure walks the list, addDescription consumes one
 * description at a time, and addRegion appends the result, so list order becomes the search order
 * of findRegion. When the first word of the address space is still unserved after that, an alias
 * of the front region is appended. The text helpers at the top refuse malformed input by their
 * result and do not throw.
 */
#include "zezar/StandardARMSimulatorMemoryImpl.h"

#include "zezar/AliasedMemoryRegion.h"
#include "zezar/SparseMemoryRegion.h"

#include <cctype>
#include <optional>

namespace {

// One past the highest 32-bit address. It needs 64 bits, and so do the sums compared with it.
constexpr std::uint64_t addressSpace = 0x100000000ull;

// A whole text as a number of any base (0x hexadecimal, leading 0 octal, else decimal).
std::optional<std::uint32_t> anyBaseNumber(const QByteArray &text)
{
    const QByteArray trimmed = text.trimmed();
    // Signs are refused before the conversion, so only an unsigned spelling can become an address
    // or a size.
    if (trimmed.isEmpty() || trimmed.startsWith('-') || trimmed.startsWith('+'))
        return std::nullopt;
    bool ok = false;
    // Base 0 lets Qt pick the base from the prefix: "0x20" gives 32, "020" gives 16 and "20" gives
    // 20.
    const qulonglong value = trimmed.toULongLong(&ok, 0);
    if (!ok || value >= addressSpace)
        return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

bool isSeparator(char c)
{
    return c == ' ' || c == ',' || c == '\t';
}

// The hexadecimal numbers after a region prefix, separated by runs of spaces and commas.
bool hexNumbers(const QByteArray &text, int from, std::vector<std::uint32_t> &numbers)
{
    int i = from;
    const int n = static_cast<int>(text.size());
    while (true) {
        while (i < n && isSeparator(text[i]))
            ++i;
        if (i >= n)
            return true;
        // Start, size and fill are the most a description can hold, so the beginning of a fourth
        // number fails the whole text.
        if (numbers.size() == 3)
            return false;
        // The 0x prefix is optional and changes nothing, as the digits are hexadecimal either way.
        // A bare "0x" leaves no digits and fails below.
        if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
            i += 2;
        const int first = i;
        std::uint64_t value = 0;
        while (i < n && std::isxdigit(static_cast<unsigned char>(text[i]))) {
            const char c = text[i++];
            // Setting bit 0x20 folds upper case to lower case, so 'B' becomes 'b' and gives 11.
            const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Testing after each digit keeps the value below 2^36, so the 64-bit sum cannot
            // overflow however long the text is.
            if (value >= addressSpace)
                return false;
        }
        // A number needs at least one digit and must end at a separator or at the end of the text;
        // "12G" fails here.
        if (i == first || (i < n && !isSeparator(text[i])))
            return false;
        numbers.push_back(static_cast<std::uint32_t>(value));
    }
}

bool fitsAddressSpace(std::uint32_t start, std::uint32_t size)
{
    // The end may equal the address space: start 0xFFFFF000 with size 0x1000 fits, with size
    // 0x1001 it does not.
    return size != 0 && static_cast<std::uint64_t>(start) + size <= addressSpace;
}

} // namespace

StandardARMSimulatorMemoryImpl::StandardARMSimulatorMemoryImpl() = default;

StandardARMSimulatorMemoryImpl::~StandardARMSimulatorMemoryImpl()
{
    // The mirror refers to the first region: drop it before the region it forwards to.
    while (!regions.empty())
        regions.pop_back();
}

bool StandardARMSimulatorMemoryImpl::configure(bool littleEndian, const QList<QByteArray> &descriptions)
{
    bool ok = true;
    // There is no increment here because addDescription moves index itself, by one for the
    // single-text forms and by three for RAM and ROM. The first failure ends the loop, but regions
    // added before it stay and can still be mirrored.
    for (int index = 0; index < descriptions.size() && ok;)
        ok = addDescription(littleEndian, descriptions, index);
    std::uint32_t offset = 0;
    // The test asks for four bytes at address 0. A region there of fewer than four bytes does not
    // satisfy it, yet it still wins for its own bytes because the mirror is appended behind it.
    if (!regions.empty() && !findRegion(0, 4, offset)) {
        // The reference stays valid when the vector grows, since the entries own their regions
        // through pointers and only the pointers move.
        MemoryRegion &first = *regions.front().region;
        regions.push_back(Entry{0, std::make_unique<AliasedMemoryRegion>(first.size(), first)});
    }
    return ok;
}

bool StandardARMSimulatorMemoryImpl::addDescription(bool littleEndian, const QList<QByteArray> &descriptions,
                                                    int &index)
{
    const QByteArray text = descriptions[index++];
    if (text == "RAM" || text == "ROM") {
        if (index + 2 > descriptions.size())
            return false;
        const auto start = anyBaseNumber(descriptions[index++]);
        const auto size = anyBaseNumber(descriptions[index++]);
        if (!start || !size || !fitsAddressSpace(*start, *size))
            return false;
        if (text == "RAM")
            addRegion(littleEndian, *start, *size, 0xCD, true, 1);
        else
            addRegion(littleEndian, *start, *size, 0xFF, false, 2);
        return true;
    }

    struct Form
    {
        const char *prefix;
        bool writable;
        std::uint32_t kind;
    };
    // RWX must be tried before RW, which is a prefix of it. Otherwise the X would be left for the
    // number parser, which refuses it.
    static const Form forms[] = {{"RX", false, 2}, {"RWX", true, 1}, {"RW", true, 3}};
    for (const Form &form : forms) {
        if (!text.startsWith(form.prefix))
            continue;
        std::vector<std::uint32_t> numbers;
        if (!hexNumbers(text, static_cast<int>(qstrlen(form.prefix)), numbers) || numbers.size() < 2)
            return false;
        const std::uint32_t fill = numbers.size() > 2 ? numbers[2] : 0;
        if (fill > 0xFF || !fitsAddressSpace(numbers[0], numbers[1]))
            return false;
        addRegion(littleEndian, numbers[0], numbers[1], static_cast<std::uint8_t>(fill), form.writable, form.kind);
        return true;
    }
    return false;
}

void StandardARMSimulatorMemoryImpl::addRegion(bool littleEndian, std::uint32_t start, std::uint32_t size,
                                               std::uint8_t fill, bool writable, std::uint32_t kind)
{
    std::unique_ptr<SparseMemoryRegion> region;
    if (littleEndian)
        region = std::make_unique<LittleSparseMemoryRegion>(size, fill, writable);
    else
        region = std::make_unique<BigSparseMemoryRegion>(size, fill, writable);
    region->setKind(kind);
    regions.push_back(Entry{start, std::move(region)});
}

void StandardARMSimulatorMemoryImpl::resetMemory()
{
    for (Entry &entry : regions)
        entry.region->clear();
}

void StandardARMSimulatorMemoryImpl::erase(std::uint32_t, std::uint32_t)
{
}

// The region has to hold the whole access, so one that spans two adjacent regions finds nothing.
// With a region at 0x20000000 of size 0x1000, four bytes at 0x20000FFE would end at 0x20001002 and
// are not served. offset is written only on success.
MemoryRegion *StandardARMSimulatorMemoryImpl::findRegion(std::uint32_t address, std::uint32_t length,
                                                         std::uint32_t &offset)
{
    // Ends in 64 bits, so no access wraps around the top of the address space.
    const std::uint64_t end = static_cast<std::uint64_t>(address) + (length ? length : 1);
    for (Entry &entry : regions) {
        if (address >= entry.start && end <= static_cast<std::uint64_t>(entry.start) + entry.region->size()) {
            offset = address - entry.start;
            return entry.region.get();
        }
    }
    return nullptr;
}
