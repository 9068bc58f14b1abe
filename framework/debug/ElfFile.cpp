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

bool isCodeType(const ElfSymbol *symbol)
{
    return symbol->type() == Elf::STT_FUNC || symbol->type() == 13;
}

bool isSizedType(const ElfSymbol *symbol)
{
    return symbol->type() == Elf::STT_OBJECT || isCodeType(symbol);
}

// The first symbol whose value is not below the address.
std::vector<ElfSymbol *>::const_iterator lowerBound(const std::vector<ElfSymbol *> &symbols,
                                                    std::uint32_t address)
{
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

void ElfFile::load(const QString &path)
{
    clear();
    m_path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HException(QStringLiteral("cannot open ") + path);
    const qint64 size = file.size();
    if (size > 0x7fffffff)
        throw HException(QStringLiteral("cannot read ") + path);
    QByteArray image = file.read(size);
    if (image.size() != size)
        throw HException(QStringLiteral("cannot read ") + path);
    file.close();
    if (image.size() < 4 || std::memcmp(image.constData(), "\x7f" "ELF", 4) != 0)
        throw HException(QStringLiteral("invalid ELF file: ") + path);
    setImage(std::move(image));
}

void ElfFile::setImage(QByteArray image)
{
    const QString path = m_path;
    clear();
    m_path = path;
    m_image = std::move(image);
    m_image.detach();
    try {
        readHeader();
        readPrograms();
        readSections();
        readSectionNames();
        m_stringTable = findSection(QStringLiteral(".strtab"));
        if (const ElfSection *comment = findSection(QStringLiteral(".comment"))) {
            static const char ads[] = "ARM Linker, ADS1.2";
            m_adsLinked = comment->dataSize() >= sizeof ads - 1
                          && std::memcmp(comment->data(), ads, sizeof ads - 1) == 0;
        }
        readSymbols();
    } catch (...) {
        clear();
        throw;
    }
    m_loaded = true;
}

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

void ElfFile::checkRange(std::uint64_t offset, std::uint64_t size) const
{
    const auto length = std::uint64_t(m_image.size());
    if (offset >= length || size > length - offset)
        truncated();
}

std::uint8_t *ElfFile::pointerAt(std::uint32_t offset)
{
    if (offset >= std::uint32_t(m_image.size()))
        truncated();
    return reinterpret_cast<std::uint8_t *>(m_image.data()) + offset;
}

std::uint16_t ElfFile::read16(std::uint32_t offset) const
{
    return getUInt16(m_image.constData(), offset, m_bigEndian);
}

std::uint32_t ElfFile::read32(std::uint32_t offset) const
{
    return getUInt32(m_image.constData(), offset, m_bigEndian);
}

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
        if (header.p_filesz != 0) {
            checkRange(header.p_offset, header.p_filesz);
            data = pointerAt(header.p_offset);
        }
        m_programs.push_back(std::make_unique<ElfProgram>(header, data));
    }
}

void ElfFile::readSections()
{
    const std::uint32_t base = m_header.e_shoff;
    if (base == 0)
        return;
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
    checkRange(base, std::uint64_t(Elf::sectionHeaderSize) * count);
    m_sectionNameIndex = m_header.e_shstrndx == Elf::SHN_XINDEX ? first.sh_link : m_header.e_shstrndx;
    m_sections.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const ElfSectionHeader header = headerAt(base + Elf::sectionHeaderSize * i);
        std::uint8_t *data = nullptr;
        if (header.sh_type != Elf::SHT_NOBITS) {
            checkRange(header.sh_offset, header.sh_size);
            data = pointerAt(header.sh_offset);
        }
        m_sections.push_back(std::make_unique<ElfSection>(this, header, data));
    }
}

void ElfFile::readSectionNames()
{
    const ElfSection *names = sectionNameTable();
    if (!names)
        return;
    for (const auto &section : m_sections) {
        section->setName(names->stringAt(section->header().sh_name));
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
    if (std::uint64_t(count) * Elf::symbolSize > table->dataSize())
        truncated();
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
        if (m_demangle)
            name = demangleSymbolName(name, m_adsLinked);
        std::unique_ptr<ElfSymbol> symbol;
        if (m_isArm)
            symbol = std::make_unique<ARMElfSymbol>(name, entry, int(i), *this);
        else
            symbol = std::make_unique<ElfSymbol>(name, entry, int(i));
        m_symbolTable.push_back(symbol.get());
        if (name.isEmpty() || name.startsWith(u'$') || name.startsWith(u'!') || name.startsWith(u'.')) {
            m_otherSymbols.push_back(std::move(symbol));
        } else {
            if (sectionOfSymbol(symbol.get()))
                m_symbolsByAddress.push_back(symbol.get());
            m_symbolsByName.push_back(std::move(symbol));
        }
    }
    std::sort(m_symbolsByName.begin(), m_symbolsByName.end(),
              [](const auto &a, const auto &b) { return ElfSymbol::lessByName(a.get(), b.get()); });
    std::sort(m_symbolsByAddress.begin(), m_symbolsByAddress.end(), ElfSymbol::lessByValue);
}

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

std::uint8_t *ElfFile::peek(std::uint32_t address, std::uint32_t length, bool virtualNotPhysical,
                            std::uint8_t *buffer, std::uint8_t padding, bool programNotSection)
{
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
            if (h.p_type == Elf::PT_LOAD && h.p_filesz != 0)
                regions.push_back({virtualNotPhysical ? h.p_vaddr : h.p_paddr, h.p_filesz, program->data()});
        }
    } else {
        for (const auto &section : m_sections) {
            const ElfSectionHeader &h = section->header();
            if (!(h.sh_flags & Elf::SHF_ALLOC) || h.sh_size == 0 || h.sh_type == Elf::SHT_NOBITS)
                continue;
            std::uint32_t start = h.sh_addr;
            if (!virtualNotPhysical) {
                if (const ElfProgram *holder = programAtOffset(h.sh_offset))
                    start = h.sh_addr + holder->header().p_paddr - holder->header().p_vaddr;
            }
            regions.push_back({start, h.sh_size, section->data()});
        }
    }
    if (buffer) {
        std::memset(buffer, padding, length);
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

ElfSymbol *ElfFile::findSymbol(const QString &name) const
{
    const auto found = std::lower_bound(m_symbolsByName.begin(), m_symbolsByName.end(), name,
                                        [](const auto &symbol, const QString &wanted) { return symbol->name() < wanted; });
    return found != m_symbolsByName.end() && (*found)->name() == name ? found->get() : nullptr;
}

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
        if (!acceptGlobalCode || symbol->binding() != Elf::STB_GLOBAL)
            return false;
        const ElfSection *section = sectionOfSymbol(symbol);
        return section && (section->flags() & Elf::SHF_EXECINSTR);
    });
}

bool ElfFile::symbolExtent(std::uint32_t address, bool &isCode, std::uint32_t &size) const
{
    const ElfSymbol *symbol = findSymbolAt(address);
    if (!symbol)
        return false;
    const std::uint32_t value = symbol->value();
    bool typed = false;
    for (auto at = lowerBound(m_symbolsByAddress, value); at != m_symbolsByAddress.end(); ++at) {
        if ((*at)->value() == value) {
            if (!typed && isSizedType(*at)) {
                isCode = isCodeType(*at);
                typed = true;
            }
        } else if (isSizedType(*at)) {
            size = (*at)->value() - address;
            break;
        }
    }
    return true;
}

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
    if (index == Elf::SHN_XINDEX) {
        const ElfSection *extended = findSection(QStringLiteral(".symtab_shndx"));
        const std::uint64_t at = std::uint64_t(4) * std::uint32_t(symbol->index());
        if (!extended || at + 4 > extended->dataSize())
            return nullptr;
        index = getUInt32(extended->data(), size_t(at), m_bigEndian);
    }
    return section(index);
}
