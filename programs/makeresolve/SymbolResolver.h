#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>
#include <vector>

class ElfArchive;
class ElfFile;

// Decides, as GCC's linker plugin would report it, how a link resolves every symbol of its
// intermediate-language objects; archive members are pulled in while references stay open.
// Every change of a resolution goes to the change log when one is given.
class SymbolResolver
{
public:
    // GCC's linker-plugin resolutions.
    enum Resolution {
        Unknown = 0,
        Undef = 1,
        PrevailingDef = 2,
        PrevailingDefIronly = 3,
        PreemptedReg = 4,
        PreemptedIr = 5,
        ResolvedIr = 6,
        ResolvedExec = 7,
        ResolvedDyn = 8,
        PrevailingDefIronlyExp = 9,
    };
    static const char *resolutionName(int resolution);

    struct IrSymbol
    {
        QString name;
        int kind = 0;
        std::uint32_t slot = 0;
        int resolution = Unknown;
        QString file;
    };
    struct IrFile
    {
        QString path;
        QString id;
        std::vector<IrSymbol> symbols;
    };
    struct ExecSymbol
    {
        QString name;
        QString file;
    };

    explicit SymbolResolver(FILE *log = nullptr);
    ~SymbolResolver();
    SymbolResolver(const SymbolResolver &) = delete;
    SymbolResolver &operator=(const SymbolResolver &) = delete;

    void setKeepNames(const QStringList &names) { m_keep = names; }
    // An intermediate-language object whose table is in ".gnu.lto_.symtab.<id>".
    void addIrFile(const QString &path, const ElfFile &file, const QString &sectionName);
    // The global and weak symbols of a regular object; undefined references go to undefined.
    void readExecSymbols(const QString &fileName, const ElfFile &file, std::vector<ExecSymbol> &undefined);
    void addRegularObject(const QString &path, const ElfFile &file);
    void addArchive(std::unique_ptr<ElfArchive> archive);

    // The resolution cycles, repeated until no archive supplies anything new.
    void resolve();

    const std::vector<std::unique_ptr<IrFile>> &irFiles() const { return m_irFiles; }

private:
    // Searches answer the first record of a name in list order; the indexes hold it.
    IrSymbol *findIr(std::vector<IrSymbol *> &list, const QHash<QString, std::size_t> &index, const QString &name, const char *label);
    IrSymbol *findIrStrong(const QString &name);
    bool findIrWeak(const QString &name);
    bool findExec(const std::vector<ExecSymbol> &list, const QHash<QString, std::size_t> &index, const QString &name,
                  const char *label);
    bool findExecStrong(const QString &name);
    bool findExecWeak(const QString &name);
    bool findExecUndefined(const QString &name);
    bool pullArchiveMember(const QString &name);
    void setResolution(IrSymbol &symbol, int resolution);
    void appendExec(std::vector<ExecSymbol> &list, QHash<QString, std::size_t> &index, const ExecSymbol &symbol);
    static void appendIr(std::vector<IrSymbol *> &list, QHash<QString, std::size_t> &index, IrSymbol *symbol);

    FILE *m_log = nullptr;
    QString m_found;
    QStringList m_keep;
    std::vector<std::unique_ptr<IrFile>> m_irFiles;
    std::vector<IrSymbol *> m_irStrong, m_irWeak, m_irUndefined;
    QHash<QString, std::size_t> m_irStrongIndex, m_irWeakIndex;
    std::vector<ExecSymbol> m_execStrong, m_execWeak, m_execUndefined;
    QHash<QString, std::size_t> m_execStrongIndex, m_execWeakIndex, m_execUndefinedIndex;
    std::vector<std::unique_ptr<ElfArchive>> m_archives;
    std::set<const ElfFile *> m_pulled;
};
