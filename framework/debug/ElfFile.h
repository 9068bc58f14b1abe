#pragma once

#include "debug/ElfRecords.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

class ElfProgram;
class ElfSection;
class ElfSymbol;

// One 32-bit ELF file (executable, relocatable object or archive member) held whole in memory.
// Sections and programs point into the image; every offset, size, count and string index is
// checked against the image before it is followed, so a damaged file gives an HException and
// never a read outside the image.
class ElfFile
{
public:
    explicit ElfFile(bool demangle = false);
    ElfFile(const ElfFile &) = delete;
    ElfFile &operator=(const ElfFile &) = delete;
    virtual ~ElfFile();

    // Back to the empty state of a new file.
    void clear();
    // Reads the file, replacing what the model held; on failure the model is empty.
    void load(const QString &path);
    // Builds the model from a whole ELF file in memory; on failure the model is empty.
    void setImage(QByteArray image);
    // Writes the image (with any patches made through peek) to the file, replacing it only
    // once it is complete.
    void save(const QString &path) const;

    // The path last loaded; errors name it. Archive members carry their member name.
    const QString &path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }

    bool isLoaded() const { return m_loaded; }
    const ElfHeader &header() const { return m_header; }
    bool isBigEndian() const { return m_bigEndian; }
    bool isArm() const { return m_isArm; }
    bool isAdsLinked() const { return m_adsLinked; }
    const std::uint8_t *image() const { return reinterpret_cast<const std::uint8_t *>(m_image.constData()); }
    std::uint32_t imageLength() const { return std::uint32_t(m_image.size()); }

    // A pointer to the image at the offset; throws "truncated ELF file: " + path when the
    // offset is not inside it.
    std::uint8_t *pointerAt(std::uint32_t offset);

    // Byte order of the file for values read from section contents.
    std::uint16_t swap16(std::uint16_t value) const;
    std::uint32_t swap32(std::uint32_t value) const;

    // Called for every ARM symbol address as it is read.
    virtual std::uint32_t translateAddress(std::uint32_t value) const { return value; }

    // Sections
    std::uint32_t sectionCount() const { return std::uint32_t(m_sections.size()); }
    ElfSection *section(std::uint32_t index) const;
    std::uint32_t sectionNameIndex() const { return m_sectionNameIndex; }
    ElfSection *sectionNameTable() const;
    // Of several sections with one name, the one with the highest index.
    ElfSection *findSection(const QString &name) const;
    QString symbolName(std::uint32_t offset) const;
    QString stringInSection(const QString &sectionName, std::uint32_t offset) const;

    // Programs
    std::uint32_t programCount() const { return std::uint32_t(m_programs.size()); }
    ElfProgram *program(std::uint32_t index) const;
    ElfProgram *segmentAt(std::uint32_t address) const;
    ElfProgram *programAtOffset(std::uint32_t offset) const;
    // The target memory the file describes. With a buffer: length bytes copied into it, padding
    // where no region lies. Without: a writable pointer into the image when one region holds
    // the whole range. Null for a range that wraps.
    std::uint8_t *peek(std::uint32_t address, std::uint32_t length, bool virtualNotPhysical,
                       std::uint8_t *buffer, std::uint8_t padding, bool programNotSection);

    // Symbols
    ElfSymbol *findSymbol(const QString &name) const;
    ElfSymbol *findSymbolAt(std::uint32_t address) const;
    ElfSymbol *findObjectSymbol(std::uint32_t address, bool searchBack) const;
    ElfSymbol *findFunctionSymbol(std::uint32_t address, bool searchBack, bool acceptGlobalCode) const;
    bool symbolExtent(std::uint32_t address, bool &isCode, std::uint32_t &size) const;
    bool symbolsAt(std::uint32_t address, std::vector<ElfSymbol *> &symbols) const;
    ElfSection *sectionOfSymbol(const ElfSymbol *symbol) const;

    // The named symbols by name, those with a section by value, the rest (empty names and
    // names beginning with "$", "!" or ".") in table order, and all of them in table order.
    const std::vector<std::unique_ptr<ElfSymbol>> &symbolsByName() const { return m_symbolsByName; }
    const std::vector<ElfSymbol *> &symbolsByAddress() const { return m_symbolsByAddress; }
    const std::vector<std::unique_ptr<ElfSymbol>> &otherSymbols() const { return m_otherSymbols; }
    const std::vector<ElfSymbol *> &symbolTable() const { return m_symbolTable; }

    // Readable reports of the header, program headers and section headers, appended as lines.
    void appendHeaderReport(QStringList &lines) const;
    void appendProgramHeaderReport(QStringList &lines) const;
    void appendSectionHeaderReport(QStringList &lines) const;
    // The whole model, symbol tables included, for diagnosis.
    void dump(std::FILE *stream) const;
    void dumpHeader(std::FILE *stream) const;

private:
    [[noreturn]] void truncated() const;
    // Throws unless [offset, offset + size) lies inside the image; offset itself must be inside.
    void checkRange(std::uint64_t offset, std::uint64_t size) const;
    std::uint16_t read16(std::uint32_t offset) const;
    std::uint32_t read32(std::uint32_t offset) const;
    void readHeader();
    void readPrograms();
    void readSections();
    void readSectionNames();
    void readSymbols();
    template<typename Test>
    ElfSymbol *findTypedSymbol(std::uint32_t address, bool searchBack, Test accept) const;

    ElfHeader m_header;
    bool m_loaded = false;
    std::vector<std::unique_ptr<ElfProgram>> m_programs;
    std::vector<std::unique_ptr<ElfSection>> m_sections;
    std::uint32_t m_sectionNameIndex = 0;
    std::map<QString, ElfSection *> m_sectionsByName;
    std::vector<std::unique_ptr<ElfSymbol>> m_symbolsByName;
    std::vector<ElfSymbol *> m_symbolsByAddress;
    std::vector<std::unique_ptr<ElfSymbol>> m_otherSymbols;
    std::vector<ElfSymbol *> m_symbolTable;
    bool m_adsLinked = false;
    QString m_path;
    QByteArray m_image;
    bool m_bigEndian = false;
    ElfSection *m_stringTable = nullptr;
    bool m_isArm = false;
    bool m_demangle = false;
};
