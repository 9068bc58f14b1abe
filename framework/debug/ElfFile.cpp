/*
 * Reads a 32-bit ELF image into memory, answers lookups by name, address and file offset, and
 * writes text reports. load() checks the file and passes its bytes to setImage(), which parses
 * header, program headers, sections, section names and symbols in that order, each step using what
 * earlier ones stored. Programs and sections point into the one buffer m_image, so it must stay in
 * place while they exist. The name list and the list of other symbols own the symbols; the address
 * list and the table-order list only point at them.
 */
#include "debug/ElfFile.h"

#include "base/HException.h"
#include "debug/ARMElfSymbol.h"
#include "debug/ByteOrder.h"
#include "debug/ElfProgram.h"
#include "debug/ElfSection.h"
#include "debug/ElfSymbol.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

constexpr bool hostIsBigEndian = Q_BYTE_ORDER == Q_BIG_ENDIAN;

// Type 13 counts as code beside STT_FUNC, so function lookups and extents treat the two alike.
bool isCodeType(const ElfSymbol *symbol)
{
    return symbol->type() == Elf::STT_FUNC || symbol->type() == 13;
}

// Symbols that can end an extent in symbolExtent(); an untyped label inside a function does not
// cut it short.
bool isSizedType(const ElfSymbol *symbol)
{
    return symbol->type() == Elf::STT_OBJECT || isCodeType(symbol);
}

// Pads with zeros but never shortens: 0x1f with 8 digits gives "0000001f", and 0x123 with 2 digits
// gives "123".
QString hex(std::uint32_t value, int digits = 0)
{
    return QString::number(value, 16).rightJustified(digits, u'0');
}

// The case of the class and data bytes of e_ident.
const char *className(std::uint8_t value)
{
    switch (value) {
    case 0: return "ELFCLASSNONE";
    case 1: return "ELFCLASS32";
    case 2: return "ELFCLASS64";
    default: return nullptr;
    }
}

const char *dataName(std::uint8_t value)
{
    switch (value) {
    case 0: return "ELFDATANONE";
    case 1: return "ELFDATA2LSB";
    case 2: return "ELFDATA2MSB";
    default: return nullptr;
    }
}

// The first symbol whose value is not below the address.
std::vector<ElfSymbol *>::const_iterator lowerBound(const std::vector<ElfSymbol *> &symbols,
                                                    std::uint32_t address)
{
    // A binary search, so the vector must be sorted by value. With values 0x100, 0x200 and 0x200,
    // address 0x200 gives the first of the two equal ones and 0x201 gives the end.
    return std::lower_bound(symbols.begin(), symbols.end(), address,
                            [](const ElfSymbol *symbol, std::uint32_t value) { return symbol->value() < value; });
}

} // namespace

ElfFile::ElfFile(bool demangle)
    : m_demangle(demangle)
{
}

ElfFile::~ElfFile()
{
    clear();
}

// Lists that only point go before the owners they point into, and the image goes last because
// programs and sections refer to its bytes. m_path is kept, so that error messages of the next
// parse can still name the file.
void ElfFile::clear()
{
    m_symbolTable.clear();
    m_symbolsByAddress.clear();
    m_symbolsByName.clear();
    m_otherSymbols.clear();
    m_sectionsByName.clear();
    m_sections.clear();
    m_programs.clear();
    m_stringTable = nullptr;
    m_sectionNameIndex = 0;
    m_header = ElfHeader();
    m_loaded = false;
    m_adsLinked = false;
    m_isArm = false;
    m_bigEndian = false;
    m_image = QByteArray();
}

// Throws HException when the file cannot be opened, is too large, is read short or lacks the ELF
// magic. The old contents are dropped first, so after a failure the object is empty rather than
// unchanged.
void ElfFile::load(const QString &path)
{
    clear();
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HException(QStringLiteral("cannot open ") + path);
    const qint64 size = file.size();
    // Keeps the size within 31 bits, so the casts of the image size to 32 bits lose nothing.
    if (size > 0x7fffffff)
        throw HException(QStringLiteral("cannot read ") + path);
    QByteArray image = file.read(size);
    if (image.size() != size)
        throw HException(QStringLiteral("cannot read ") + path);
    file.close();
    // The length is tested before the bytes are compared. A file that holds just the four magic
    // bytes passes here and is reported as truncated by readHeader().
    if (image.size() < 4 || std::memcmp(image.constData(), "\x7f" "ELF", 4) != 0)
        throw HException(QStringLiteral("invalid ELF file: ") + path);
    setImage(std::move(image));
}

// Parses an image already in memory and replaces what was loaded before. The order of the steps
// matters: the header sets the byte order for all later reads, section names are needed to find
// the tables, and the string table must be known before symbols are read.
void ElfFile::setImage(QByteArray image)
{
    const QString path = m_path;
    clear();
    m_path = path;
    m_image = std::move(image);
    // Makes the buffer unshared before any pointer into it is taken. Otherwise a later writable
    // access could copy the bytes and leave programs and sections pointing at the old ones.
    m_image.detach();
    try {
        readHeader();
        readPrograms();
        readSections();
        readSectionNames();
        m_stringTable = findSection(QStringLiteral(".strtab"));
        if (const ElfSection *comment = findSection(QStringLiteral(".comment"))) {
            static const char ads[] = "ARM Linker, ADS1.2";
            // Compares the first 18 bytes of the section, without the text's terminating zero; a
            // shorter section does not match. The result must be set before readSymbols(), which
            // hands it to the demangler.
            m_adsLinked = comment->dataSize() >= sizeof ads - 1
                          && std::memcmp(comment->data(), ads, sizeof ads - 1) == 0;
        }
        readSymbols();
    } catch (...) {
        // No half-parsed file is left behind, and rethrowing keeps the type of the original
        // exception.
        clear();
        throw;
    }
    m_loaded = true;
}

// QSaveFile writes to a temporary file and replaces the target on commit, so a failed write leaves
// an existing file as it was. The current image is written, including bytes changed through the
// pointers into it.
void ElfFile::save(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw HException(QStringLiteral("cannot open ") + path);
    if (file.write(m_image) != m_image.size() || !file.commit())
        throw HException(QStringLiteral("write read ") + path);
}

void ElfFile::truncated() const
{
    throw HException(QStringLiteral("truncated ELF file: ") + m_path);
}

// Compares the size with what is left after the offset, so no sum can overflow. In an image of 100
// bytes, offset 90 with size 10 passes and size 11 throws; offset 100 throws even with size 0.
void ElfFile::checkRange(std::uint64_t offset, std::uint64_t size) const
{
    const auto length = std::uint64_t(m_image.size());
    if (offset >= length || size > length - offset)
        truncated();
}

// Tests the first byte only; callers that need a whole block run checkRange() on it beforehand.
std::uint8_t *ElfFile::pointerAt(std::uint32_t offset)
{
    if (offset >= std::uint32_t(m_image.size()))
        truncated();
    return reinterpret_cast<std::uint8_t *>(m_image.data()) + offset;
}

// Offsets count from the start of the image and the value is read in the file's byte order. The
// parsing steps check their range before they read.
std::uint16_t ElfFile::read16(std::uint32_t offset) const
{
    return getUInt16(m_image.constData(), offset, m_bigEndian);
}

std::uint32_t ElfFile::read32(std::uint32_t offset) const
{
    return getUInt32(m_image.constData(), offset, m_bigEndian);
}

// Swaps only if file and host differ in byte order. A swap undoes itself, so the same call
// converts in both directions.
std::uint16_t ElfFile::swap16(std::uint16_t value) const
{
    return m_bigEndian != hostIsBigEndian ? qbswap(value) : value;
}

std::uint32_t ElfFile::swap32(std::uint32_t value) const
{
    return m_bigEndian != hostIsBigEndian ? qbswap(value) : value;
}

void ElfFile::readHeader()
{
    if (std::uint32_t(m_image.size()) < Elf::headerSize)
        truncated();
    std::memcpy(m_header.e_ident, m_image.constData(), sizeof m_header.e_ident);
    // Must come before the reads below, which depend on it. Only the value 1 means little-endian;
    // every other value is read as big-endian.
    m_bigEndian = m_header.e_ident[5] != 1;
    m_header.e_type = read16(16);
    m_header.e_machine = read16(18);
    m_header.e_version = read32(20);
    m_header.e_entry = read32(24);
    m_header.e_phoff = read32(28);
    m_header.e_shoff = read32(32);
    m_header.e_flags = read32(36);
    m_header.e_ehsize = read16(40);
    m_header.e_phentsize = read16(42);
    m_header.e_phnum = read16(44);
    m_header.e_shentsize = read16(46);
    m_header.e_shnum = read16(48);
    m_header.e_shstrndx = read16(50);
    m_isArm = m_header.e_machine == Elf::EM_ARM;
}

void ElfFile::readPrograms()
{
    // The table offset must lie in the file even when the table is empty.
    const std::uint32_t base = m_header.e_phoff;
    checkRange(base, std::uint64_t(Elf::programHeaderSize) * m_header.e_phnum);
    for (std::uint32_t i = 0; i < m_header.e_phnum; ++i) {
        const std::uint32_t at = base + Elf::programHeaderSize * i;
        ElfProgramHeader header;
        header.p_type = read32(at);
        header.p_offset = read32(at + 4);
        header.p_vaddr = read32(at + 8);
        header.p_paddr = read32(at + 12);
        header.p_filesz = read32(at + 16);
        header.p_memsz = read32(at + 20);
        header.p_flags = read32(at + 24);
        header.p_align = read32(at + 28);
        std::uint8_t *data = nullptr;
        // A segment without file bytes gets a null data pointer, and its file offset is not
        // checked.
        if (header.p_filesz != 0) {
            checkRange(header.p_offset, header.p_filesz);
            data = pointerAt(header.p_offset);
        }
        m_programs.push_back(std::make_unique<ElfProgram>(header, data));
    }
}

// A zero table offset means that there is no section table. The file then has no sections, and
// therefore no named symbols, but its segments remain usable.
void ElfFile::readSections()
{
    const std::uint32_t base = m_header.e_shoff;
    if (base == 0)
        return;
    // Section 0 is checked by itself because it has to be read before the number of sections is
    // certain.
    checkRange(base, Elf::sectionHeaderSize);
    auto headerAt = [this](std::uint32_t at) {
        ElfSectionHeader header;
        header.sh_name = read32(at);
        header.sh_type = read32(at + 4);
        header.sh_flags = read32(at + 8);
        header.sh_addr = read32(at + 12);
        header.sh_offset = read32(at + 16);
        header.sh_size = read32(at + 20);
        header.sh_link = read32(at + 24);
        header.sh_info = read32(at + 28);
        header.sh_addralign = read32(at + 32);
        header.sh_entsize = read32(at + 36);
        return header;
    };
    const ElfSectionHeader first = headerAt(base);
    // Extended numbering keeps the real count and name-table index in section 0.
    const std::uint32_t count = m_header.e_shnum != 0 ? m_header.e_shnum : first.sh_size;
    // The count may be a full 32-bit value from section 0, so the product is formed in 64 bits:
    // 0x10000000 headers of 40 bytes need 0x280000000. Checking here also keeps the reserve below
    // from asking for more entries than the file can hold.
    checkRange(base, std::uint64_t(Elf::sectionHeaderSize) * count);
    m_sectionNameIndex = m_header.e_shstrndx == Elf::SHN_XINDEX ? first.sh_link : m_header.e_shstrndx;
    m_sections.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const ElfSectionHeader header = headerAt(base + Elf::sectionHeaderSize * i);
        std::uint8_t *data = nullptr;
        // A NOBITS section takes no room in the file, so its offset is not checked and its data
        // pointer is null. Other sections must lie within the image.
        if (header.sh_type != Elf::SHT_NOBITS) {
            checkRange(header.sh_offset, header.sh_size);
            data = pointerAt(header.sh_offset);
        }
        m_sections.push_back(std::make_unique<ElfSection>(this, header, data));
    }
}

// Needs all sections to be read, since the name table is one of them. Without it the name map
// stays empty and findSection() finds nothing.
void ElfFile::readSectionNames()
{
    const ElfSection *names = sectionNameTable();
    if (!names)
        return;
    for (const auto &section : m_sections) {
        section->setName(names->stringAt(section->header().sh_name));
        // When two sections share a name, the later one is found by name; both can be reached by
        // index.
        m_sectionsByName[section->name()] = section.get();
    }
}

void ElfFile::readSymbols()
{
    const ElfSection *table = findSection(QStringLiteral(".symtab"));
    // A table without entry size or without names cannot be read; the file is still usable.
    if (!table || !table->data() || table->header().sh_entsize == 0 || !m_stringTable)
        return;
    const std::uint32_t count = table->size() / table->header().sh_entsize;
    // The count comes from the entry size in the file, while the loop reads 16 bytes per symbol. A
    // table of 160 bytes with entry size 16 gives 10 symbols and passes; with entry size 8 it
    // would give 20, which need 320 bytes, and is refused.
    if (std::uint64_t(count) * Elf::symbolSize > table->dataSize())
        truncated();
    // Turns the table's pointer back into an image offset, so the entries can be read with the
    // file's byte order.
    const auto base = std::uint32_t(table->data() - reinterpret_cast<const std::uint8_t *>(m_image.constData()));
    m_symbolTable.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t at = base + Elf::symbolSize * i;
        ElfSymbolEntry entry;
        entry.st_name = read32(at);
        entry.st_value = read32(at + 4);
        entry.st_size = read32(at + 8);
        entry.st_info = std::uint8_t(m_image.at(at + 12));
        entry.st_other = std::uint8_t(m_image.at(at + 13));
        entry.st_shndx = read16(at + 14);
        QString name = symbolName(entry.st_name);
        // Done before the symbol is made and sorted, so lookups by name expect the demangled form
        // when demangling is on.
        if (m_demangle)
            name = demangleSymbolName(name, m_adsLinked);
        std::unique_ptr<ElfSymbol> symbol;
        if (m_isArm)
            symbol = std::make_unique<ARMElfSymbol>(name, entry, int(i), *this);
        else
            symbol = std::make_unique<ElfSymbol>(name, entry, int(i));
        // Keeps the order of the file, so position i here is symbol i of the table, whichever list
        // owns the symbol.
        m_symbolTable.push_back(symbol.get());
        // Names such as the ARM mapping symbols $a and $t would hide real names in address
        // lookups. They are kept alive here but are absent from the name and address lists.
        if (name.isEmpty() || name.startsWith(u'$') || name.startsWith(u'!') || name.startsWith(u'.')) {
            m_otherSymbols.push_back(std::move(symbol));
        } else {
            // A symbol whose index leads to no section can be found by name only. The pointer has
            // to be taken before the move below, which empties the local owner.
            if (sectionOfSymbol(symbol.get()))
                m_symbolsByAddress.push_back(symbol.get());
            m_symbolsByName.push_back(std::move(symbol));
        }
    }
    // Sorting by name moves only the owning pointers, not the symbols, so the other lists stay
    // valid. The lookups by name and address use binary search and depend on these two sorts.
    std::sort(m_symbolsByName.begin(), m_symbolsByName.end(),
              [](const auto &a, const auto &b) { return ElfSymbol::lessByName(a.get(), b.get()); });
    std::sort(m_symbolsByAddress.begin(), m_symbolsByAddress.end(), ElfSymbol::lessByValue);
}

// An index past the end gives null, so indexes taken from the file can be passed without a test.
ElfSection *ElfFile::section(std::uint32_t index) const
{
    return index < m_sections.size() ? m_sections[index].get() : nullptr;
}

ElfSection *ElfFile::sectionNameTable() const
{
    return m_sectionNameIndex == Elf::SHN_UNDEF ? nullptr : section(m_sectionNameIndex);
}

ElfSection *ElfFile::findSection(const QString &name) const
{
    const auto found = m_sectionsByName.find(name);
    return found == m_sectionsByName.end() ? nullptr : found->second;
}

// Gives an empty name when the file has no ".strtab" section.
QString ElfFile::symbolName(std::uint32_t offset) const
{
    if (!m_stringTable)
        return QString();
    return m_stringTable->stringAt(offset);
}

QString ElfFile::stringInSection(const QString &sectionName, std::uint32_t offset) const
{
    const ElfSection *strings = findSection(sectionName);
    return strings ? strings->stringAt(offset) : QString();
}

ElfProgram *ElfFile::program(std::uint32_t index) const
{
    return index < m_programs.size() ? m_programs[index].get() : nullptr;
}

// The first loadable segment whose memory range holds the address. The range uses the memory size,
// so a zero-filled tail belongs to it. The end is formed in 64 bits: a segment at 0xFFFFF000 of
// size 0x1000 still holds 0xFFFFFFFF.
ElfProgram *ElfFile::segmentAt(std::uint32_t address) const
{
    for (const auto &program : m_programs) {
        const ElfProgramHeader &h = program->header();
        if (h.p_type == Elf::PT_LOAD && h.p_filesz != 0 && h.p_vaddr <= address
            && std::uint64_t(address) < std::uint64_t(h.p_vaddr) + h.p_memsz)
            return program.get();
    }
    return nullptr;
}

// Like segmentAt(), but by file position, so the file size bounds the range.
ElfProgram *ElfFile::programAtOffset(std::uint32_t offset) const
{
    for (const auto &program : m_programs) {
        const ElfProgramHeader &h = program->header();
        if (h.p_type == Elf::PT_LOAD && h.p_filesz != 0 && h.p_offset <= offset
            && std::uint64_t(offset) < std::uint64_t(h.p_offset) + h.p_filesz)
            return program.get();
    }
    return nullptr;
}

// Reads target memory from the image in one of two ways. With a buffer, it is filled with the
// padding and whatever the file covers is copied over it, so the result is the buffer even when
// nothing is covered. Without one, the result points into the image itself and is null unless a
// single region holds the whole range.
std::uint8_t *ElfFile::peek(std::uint32_t address, std::uint32_t length, bool virtualNotPhysical,
                            std::uint8_t *buffer, std::uint8_t padding, bool programNotSection)
{
    // Refuses a range that wraps around: 0xFFFFFF00 with length 0x200 would end at 0x100, below
    // its start.
    const std::uint32_t end = address + length;
    if (end < address)
        return nullptr;
    struct Region
    {
        std::uint32_t start;
        std::uint32_t size;
        std::uint8_t *data;
    };
    std::vector<Region> regions;
    if (programNotSection) {
        for (const auto &program : m_programs) {
            const ElfProgramHeader &h = program->header();
            // Only the bytes present in the file form a region, so the zero-filled tail of a
            // segment reads as padding.
            if (h.p_type == Elf::PT_LOAD && h.p_filesz != 0)
                regions.push_back({virtualNotPhysical ? h.p_vaddr : h.p_paddr, h.p_filesz, program->data()});
        }
    } else {
        for (const auto &section : m_sections) {
            const ElfSectionHeader &h = section->header();
            // Leaves out sections that take no target memory and those without file bytes, whose
            // data pointer is null.
            if (!(h.sh_flags & Elf::SHF_ALLOC) || h.sh_size == 0 || h.sh_type == Elf::SHT_NOBITS)
                continue;
            std::uint32_t start = h.sh_addr;
            if (!virtualNotPhysical) {
                // Sections carry only a virtual address, so the physical one is derived from the
                // segment that holds their bytes. A section at 0x20000010 in a segment with
                // virtual address 0x20000000 and physical address 0x08004000 starts at 0x08004010.
                // Without such a segment its own address is used.
                if (const ElfProgram *holder = programAtOffset(h.sh_offset))
                    start = h.sh_addr + holder->header().p_paddr - holder->header().p_vaddr;
            }
            regions.push_back({start, h.sh_size, section->data()});
        }
    }
    if (buffer) {
        std::memset(buffer, padding, length);
        // Copies the overlap of each region with the range. For address 0x100 and length 0x20, a
        // region at 0x110 of size 0x40 supplies 0x110 to 0x120, which is 16 bytes placed at buffer
        // offset 0x10. Where regions overlap, the later one wins.
        for (const Region &region : regions) {
            const std::uint64_t regionEnd = std::uint64_t(region.start) + region.size;
            const std::uint64_t from = std::max<std::uint64_t>(region.start, address);
            const std::uint64_t to = std::min<std::uint64_t>(regionEnd, end);
            if (from < to)
                std::memcpy(buffer + (from - address), region.data + (from - region.start), size_t(to - from));
        }
        return buffer;
    }
    for (const Region &region : regions) {
        if (region.start <= address && std::uint64_t(region.start) + region.size >= end)
            return region.data + (address - region.start);
    }
    return nullptr;
}

// Matches the whole name, case included; among symbols of the same name the first in sort order is
// returned.
ElfSymbol *ElfFile::findSymbol(const QString &name) const
{
    const auto found = std::lower_bound(m_symbolsByName.begin(), m_symbolsByName.end(), name,
                                        [](const auto &symbol, const QString &wanted) { return symbol->name() < wanted; });
    return found != m_symbolsByName.end() && (*found)->name() == name ? found->get() : nullptr;
}

// The nearest symbol at or below the address, whatever its type or size. With symbols at 0x100 and
// 0x200, address 0x80 gives null, 0x150 gives the first, and 0x200 and 0x900 both give the second.
ElfSymbol *ElfFile::findSymbolAt(std::uint32_t address) const
{
    if (m_symbolsByAddress.empty())
        return nullptr;
    const auto found = lowerBound(m_symbolsByAddress, address);
    if (found == m_symbolsByAddress.begin())
        return (*found)->value() == address ? *found : nullptr;
    if (found == m_symbolsByAddress.end())
        return m_symbolsByAddress.back();
    if ((*found)->value() == address)
        return *found;
    return *(found - 1);
}

// Tries the symbols exactly at the address first. Only with searchBack does it go on to lower
// addresses, and then the nearest accepted symbol wins however far away it is.
template<typename Test>
ElfSymbol *ElfFile::findTypedSymbol(std::uint32_t address, bool searchBack, Test accept) const
{
    auto at = lowerBound(m_symbolsByAddress, address);
    for (; at != m_symbolsByAddress.end() && (*at)->value() == address; ++at) {
        if (accept(*at))
            return *at;
    }
    if (!searchBack)
        return nullptr;
    // Starts just past the exact matches, so those are tested and refused once more before lower
    // addresses are reached.
    while (at != m_symbolsByAddress.begin()) {
        --at;
        if (accept(*at))
            return *at;
    }
    return nullptr;
}

ElfSymbol *ElfFile::findObjectSymbol(std::uint32_t address, bool searchBack) const
{
    return findTypedSymbol(address, searchBack, [](const ElfSymbol *symbol) { return symbol->type() == Elf::STT_OBJECT; });
}

ElfSymbol *ElfFile::findFunctionSymbol(std::uint32_t address, bool searchBack, bool acceptGlobalCode) const
{
    return findTypedSymbol(address, searchBack, [this, acceptGlobalCode](const ElfSymbol *symbol) {
        if (isCodeType(symbol))
            return true;
        // Code written in assembler often has labels without a function type. On request, a global
        // symbol in an executable section is accepted as a function too.
        if (!acceptGlobalCode || symbol->binding() != Elf::STB_GLOBAL)
            return false;
        const ElfSection *section = sectionOfSymbol(symbol);
        return section && (section->flags() & Elf::SHF_EXECINSTR);
    });
}

// Finds the kind of the symbol that covers the address and the distance to the next object or
// function. False means that no symbol lies at or below the address. Kind and size are written
// only when a typed symbol supplies them, so callers should set both beforehand.
bool ElfFile::symbolExtent(std::uint32_t address, bool &isCode, std::uint32_t &size) const
{
    const ElfSymbol *symbol = findSymbolAt(address);
    if (!symbol)
        return false;
    const std::uint32_t value = symbol->value();
    bool typed = false;
    // Begins at the first symbol sharing the value, because the one found may be untyped while
    // another at the same place has a type; the first typed one decides.
    for (auto at = lowerBound(m_symbolsByAddress, value); at != m_symbolsByAddress.end(); ++at) {
        if ((*at)->value() == value) {
            if (!typed && isSizedType(*at)) {
                isCode = isCodeType(*at);
                typed = true;
            }
        } else if (isSizedType(*at)) {
            // Counts from the address asked for, not from the symbol's start: with functions at
            // 0x100 and 0x180, address 0x120 gives 0x60.
            size = (*at)->value() - address;
            break;
        }
    }
    return true;
}

// Appends every symbol that shares the value of the nearest one at or below the address, so
// aliases come together. The list is not emptied first.
bool ElfFile::symbolsAt(std::uint32_t address, std::vector<ElfSymbol *> &symbols) const
{
    const ElfSymbol *symbol = findSymbolAt(address);
    if (!symbol)
        return false;
    const std::uint32_t value = symbol->value();
    for (auto at = lowerBound(m_symbolsByAddress, value); at != m_symbolsByAddress.end() && (*at)->value() == value; ++at)
        symbols.push_back(*at);
    return true;
}

ElfSection *ElfFile::sectionOfSymbol(const ElfSymbol *symbol) const
{
    std::uint32_t index = symbol->sectionIndex();
    // The 16-bit field is too small for very large section numbers. The real index is then in
    // ".symtab_shndx", which holds one 4-byte entry per symbol in table order: symbol 3 has its
    // entry at byte 12. If that entry is missing, the symbol has no section.
    if (index == Elf::SHN_XINDEX) {
        const ElfSection *extended = findSection(QStringLiteral(".symtab_shndx"));
        const std::uint64_t at = std::uint64_t(4) * std::uint32_t(symbol->index());
        if (!extended || at + 4 > extended->dataSize())
            return nullptr;
        index = getUInt32(extended->data(), size_t(at), m_bigEndian);
    }
    return section(index);
}

void ElfFile::appendHeaderReport(QStringList &lines) const
{
    const ElfHeader &h = m_header;
    lines << QStringLiteral("ELF Header:");
    QString ident = QStringLiteral("e_ident     :");
    for (std::uint8_t byte : h.e_ident)
        ident += QStringLiteral(" 0x") + hex(byte);
    lines << ident;
    // The name is null for a value outside 0 to 2, and the line then ends after its label.
    const char *elfClass = className(h.e_ident[4]);
    lines << QStringLiteral("CLASS       : ") + QLatin1String(elfClass ? elfClass : "");
    const char *data = dataName(h.e_ident[5]);
    lines << QStringLiteral("EI_DATA     : ") + QLatin1String(data ? data : "");
    lines << QStringLiteral("VERSION     : 0x") + hex(h.e_ident[6]);
    lines << QStringLiteral("OSABI       : 0x") + hex(h.e_ident[7]);
    lines << QStringLiteral("ABIVERSION  : 0x") + hex(h.e_ident[8]);
    const struct
    {
        const char *prefix;
        std::uint32_t value;
    } fields[] = {{"e_type      : 0x", h.e_type},       {"e_machine   : 0x", h.e_machine},
                  {"e_version   : 0x", h.e_version},    {"e_entry     : 0x", h.e_entry},
                  {"e_phoff     : 0x", h.e_phoff},      {"e_shoff     : 0x", h.e_shoff},
                  {"e_flags     : 0x", h.e_flags},      {"e_ehsize    : 0x", h.e_ehsize},
                  {"e_phentsize : 0x", h.e_phentsize},  {"e_phnum     : 0x", h.e_phnum},
                  {"e_shentsize : 0x", h.e_shentsize},  {"e_shnum     : 0x", h.e_shnum},
                  {"e_shstrndx  : 0x", h.e_shstrndx}};
    for (const auto &field : fields)
        lines << QLatin1String(field.prefix) + hex(field.value);
}

// Adds nothing, not even the heading, for a file without program headers.
void ElfFile::appendProgramHeaderReport(QStringList &lines) const
{
    if (m_programs.empty())
        return;
    lines << QStringLiteral("Program Headers:");
    lines << QStringLiteral("Type").leftJustified(11) + QStringLiteral("Offset").leftJustified(11)
                 + QStringLiteral("VirtAddr").leftJustified(11) + QStringLiteral("PhysAddr").leftJustified(11)
                 + QStringLiteral("FileSiz").leftJustified(11) + QStringLiteral("MemSiz").leftJustified(11)
                 + QStringLiteral("Flg").leftJustified(4) + QStringLiteral("Align");
    for (const auto &program : m_programs) {
        const ElfProgramHeader &h = program->header();
        QString row = ElfProgram::typeName(h.p_type).leftJustified(10);
        // Each value takes 11 characters, a space, "0x" and 8 digits, which matches the width of
        // the headings above.
        for (std::uint32_t value : {h.p_offset, h.p_vaddr, h.p_paddr, h.p_filesz, h.p_memsz})
            row += QStringLiteral(" 0x") + hex(value, 8);
        QString flags;
        // Each letter keeps its own place, so flags 5 show as "R X" with a gap for the missing W.
        flags += QLatin1Char((h.p_flags & 0x4) ? 'R' : ' ');
        flags += QLatin1Char((h.p_flags & 0x2) ? 'W' : ' ');
        flags += QLatin1Char((h.p_flags & 0x1) ? 'X' : ' ');
        row += flags.rightJustified(4) + QStringLiteral(" 0x") + hex(h.p_align, 2);
        lines << row;
    }
    lines << QString();
}

void ElfFile::appendSectionHeaderReport(QStringList &lines) const
{
    // The name column is fitted to the longest section name plus one space, so it has to be
    // measured before any row is written.
    qsizetype longest = 0;
    for (const auto &section : m_sections)
        longest = std::max(longest, section->name().size());
    const auto width = int(longest + 1);
    lines << QStringLiteral("Section Headers:");
    lines << QStringLiteral("[Nr]").leftJustified(5) + QStringLiteral("Name").leftJustified(width)
                 + QStringLiteral("Type").leftJustified(19) + QStringLiteral("Addr").leftJustified(11)
                 + QStringLiteral("Offset").leftJustified(11) + QStringLiteral("Size").leftJustified(11)
                 + QStringLiteral("ES").leftJustified(5) + QStringLiteral("Flg").leftJustified(5)
                 + QStringLiteral("Lk").leftJustified(5) + QStringLiteral("Inf").leftJustified(5)
                 + QStringLiteral("Al").leftJustified(5);
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        const ElfSection &section = *m_sections[i];
        const ElfSectionHeader &h = section.header();
        QString row = (QStringLiteral("[") + QString::number(i).rightJustified(2) + QStringLiteral("]")).leftJustified(5);
        row += section.name().leftJustified(width, u' ', true);
        row += QString::fromLatin1(ElfSection::typeName(h.sh_type)).leftJustified(18);
        for (std::uint32_t value : {h.sh_addr, h.sh_offset, h.sh_size})
            row += QStringLiteral(" 0x") + hex(value, 8);
        row += QStringLiteral(" 0x") + hex(h.sh_entsize, 2);
        row += ElfSection::flagLetters(h.sh_flags).rightJustified(5);
        for (std::uint32_t value : {h.sh_link, h.sh_info, h.sh_addralign})
            row += QStringLiteral(" 0x") + hex(value, 2);
        lines << row;
    }
    lines << QString();
}

void ElfFile::dumpHeader(std::FILE *stream) const
{
    const ElfHeader &h = m_header;
    std::fprintf(stream, "\nelf header\n");
    std::fprintf(stream, "e_ident    : ");
    for (std::uint8_t byte : h.e_ident)
        std::fprintf(stream, "%02X ", unsigned(byte));
    std::fprintf(stream, "\n");
    std::fprintf(stream, "             EI_MAG0   : 0x%02X\n", unsigned(h.e_ident[0]));
    std::fprintf(stream, "             EI_MAG1   : %c\n", h.e_ident[1]);
    std::fprintf(stream, "             EI_MAG2   : %c\n", h.e_ident[2]);
    std::fprintf(stream, "             EI_MAG3   : %c\n", h.e_ident[3]);
    std::fprintf(stream, "             EI_CLASS  : ");
    if (const char *name = className(h.e_ident[4]))
        std::fprintf(stream, "%s\n", name);
    std::fprintf(stream, "             EI_DATA   : ");
    if (const char *name = dataName(h.e_ident[5]))
        std::fprintf(stream, "%s\n", name);
    std::fprintf(stream, "             EI_VERSION: 0x%02X\n", unsigned(h.e_ident[6]));
    std::fprintf(stream, "e_type      : 0x%X\n", unsigned(h.e_type));
    std::fprintf(stream, "e_machine   : 0x%X\n", unsigned(h.e_machine));
    std::fprintf(stream, "e_version   : 0x%X\n", unsigned(h.e_version));
    std::fprintf(stream, "e_entry     : 0x%X\n", unsigned(h.e_entry));
    std::fprintf(stream, "e_phoff     : 0x%x\n", unsigned(h.e_phoff));
    std::fprintf(stream, "e_shoff     : 0x%x\n", unsigned(h.e_shoff));
    std::fprintf(stream, "e_flags     : 0x%x\n", unsigned(h.e_flags));
    std::fprintf(stream, "e_ehsize    : 0x%x\n", unsigned(h.e_ehsize));
    std::fprintf(stream, "e_phentsize : 0x%x\n", unsigned(h.e_phentsize));
    std::fprintf(stream, "e_phnum     : 0x%x\n", unsigned(h.e_phnum));
    std::fprintf(stream, "e_shentsize : 0x%x\n", unsigned(h.e_shentsize));
    std::fprintf(stream, "e_shnum     : 0x%x\n", unsigned(h.e_shnum));
    std::fprintf(stream, "e_shstrndx  : 0x%x\n", unsigned(h.e_shstrndx));
    // The verdict rests on the four magic bytes alone; the other fields are printed but not
    // judged.
    const bool magic = std::memcmp(h.e_ident, "\x7f" "ELF", 4) == 0;
    std::fprintf(stream, "\nHeader %s.\n", magic ? "ok" : "invalid");
}

// Writes the header, sections, programs and both sorted symbol lists. Symbols held in
// m_otherSymbols do not appear, since neither list contains them.
void ElfFile::dump(std::FILE *stream) const
{
    dumpHeader(stream);
    std::fprintf(stream, "Sections\n--------\n");
    for (const auto &section : m_sections)
        section->dump(stream);
    std::fprintf(stream, "Programs\n--------\n");
    for (const auto &program : m_programs)
        program->dump(stream);
    std::fprintf(stream, "Symbols by name\n---------------\n");
    for (const auto &symbol : m_symbolsByName) {
        const ElfSymbolEntry &entry = symbol->entry();
        std::fprintf(stream, "%s:\n", symbol->name().toLatin1().constData());
        std::fprintf(stream, "  st_value: 0x%x\n", unsigned(symbol->value()));
        std::fprintf(stream, "  st_size : 0x%x\n", unsigned(entry.st_size));
        std::fprintf(stream, "  st_info : 0x%x\n", unsigned(entry.st_info));
        std::fprintf(stream, "  st_other: 0x%x\n", unsigned(entry.st_other));
        std::fprintf(stream, "  st_shndx: 0x%x\n", unsigned(entry.st_shndx));
        std::fprintf(stream, "\n");
    }
    std::fprintf(stream, "Symbols by address\n------------------\n");
    for (const ElfSymbol *symbol : m_symbolsByAddress)
        std::fprintf(stream, "0x%x : %s\n", unsigned(symbol->value()), symbol->name().toLatin1().constData());
}
