#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>

class ElfFile;

// A static library: a GNU / System V "ar" archive of ELF objects, read whole. Every member
// is parsed into its own ElfFile; the archive's symbol table says which member defines a
// global symbol. Member headers, sizes, the symbol table and long names are checked against
// the image: a damaged archive throws HException, it is never read past its end.
class ElfArchive
{
public:
    explicit ElfArchive(bool demangle = false);
    ElfArchive(const ElfArchive &) = delete;
    ElfArchive &operator=(const ElfArchive &) = delete;
    ~ElfArchive();

    static bool isArchive(const QByteArray &bytes);

    // Reads the archive; called once, on an image that isArchive accepts. On failure the
    // members read so far stay and are freed with the archive.
    void load(QByteArray image);

    // The member that defines the symbol, with its member name; null when the symbol table
    // does not list the symbol.
    ElfFile *findMember(const QString &symbol, QString &memberName) const;

    // By member-header offset.
    const std::map<std::uint32_t, std::unique_ptr<ElfFile>> &members() const { return m_members; }
    const std::map<std::uint32_t, QString> &memberNames() const { return m_memberNames; }
    const std::map<QString, std::uint32_t> &symbols() const { return m_symbols; }

private:
    void readSymbolTable(std::uint32_t data, std::uint32_t size);
    QString memberName(std::uint32_t header, std::uint32_t longNames, std::uint32_t longNamesSize) const;
    std::uint32_t memberSize(std::uint32_t header) const;

    std::map<QString, std::uint32_t> m_symbols;
    std::map<std::uint32_t, std::unique_ptr<ElfFile>> m_members;
    std::map<std::uint32_t, QString> m_memberNames;
    bool m_demangle = false;
    QByteArray m_image;
};
