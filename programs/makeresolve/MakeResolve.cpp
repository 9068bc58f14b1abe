/*
 * Sorts the link's inputs by content, has their symbols resolved and writes three files from the
 * outcome. run reads the files list, then passes each input to classify, which feeds the
 * SymbolResolver and records the path in m_ldFiles or m_ltoFiles. Resolving starts only after the
 * last input is in, because an early object may depend on a later one. The first step that fails
 * prints its message and ends the run with status 1.
 */
#include "MakeResolve.h"

#include "SymbolResolver.h"

#include "base/FileSystem.h"
#include "base/HException.h"
#include "debug/ElfArchive.h"
#include "debug/ElfFile.h"
#include "debug/ElfSection.h"
#include "toolchain/ResponseFileText.h"

#include <QSaveFile>

#include <cstring>
#include <memory>

const char MakeResolve::usage[] =
    "usage: makeresolve 'fileslistfile' 'resfilename' 'ldfileslistfile' 'ltofileslistsfile' 'logfile' 'keep1' .. 'keepN'";

namespace {

QByteArray local(const QString &text)
{
    return text.toLocal8Bit();
}

// A zero count from fread means either end of file or an error, so ferror decides the result. An
// empty file succeeds and adds nothing to bytes.
bool readWholeFile(const QString &path, QByteArray &bytes)
{
    FILE *file = openStdioFile(path, "rb");
    if (!file)
        return false;
    char buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, qsizetype(count));
    const bool ok = !std::ferror(file);
    std::fclose(file);
    return ok;
}

// Closes the log on every way out of the run.
struct LogFile
{
    ~LogFile()
    {
        if (file)
            std::fclose(file);
    }
    FILE *file = nullptr;
};

} // namespace

bool MakeResolve::readFilesList(const QString &path, QStringList &inputs) const
{
    FILE *list = openStdioFile(path, "r");
    if (!list) {
        std::fprintf(stderr, "cannot access %s\n", local(path).constData());
        return false;
    }
    // Lines arrive in pieces of at most 32767 characters, as the build step writes them.
    char line[32768];
    while (std::fgets(line, sizeof line, list)) {
        inputs << responseFileItem(QByteArray(line));
    }
    std::fclose(list);
    return true;
}

// Content decides, not the file name. An input that is neither ELF nor an archive still answers
// true but lands in neither list.
bool MakeResolve::classify(const QString &path, SymbolResolver &resolver)
{
    QByteArray bytes;
    if (!readWholeFile(path, bytes)) {
        std::fprintf(stderr, "cannot open %s\n", local(path).constData());
        return false;
    }
    try {
        // The literal is split because E is a hex digit and would otherwise be read as part of the
        // \x7f escape.
        if (bytes.startsWith("\x7f" "ELF")) {
            ElfFile elf;
            elf.setPath(path);
            elf.setImage(std::move(bytes));
            for (std::uint32_t i = 0; i < elf.sectionCount(); ++i) {
                const QString &name = elf.section(i)->name();
                if (name.startsWith(QLatin1String(".gnu.lto_.symtab."))) {
                    resolver.addIrFile(path, elf, name);
                    m_ltoFiles << path;
                    return true;
                }
            }
            resolver.addRegularObject(path, elf);
            m_ldFiles << path;
        } else if (ElfArchive::isArchive(bytes)) {
            // The resolver takes ownership, as it searches the archives later, during resolve.
            auto archive = std::make_unique<ElfArchive>();
            archive->load(std::move(bytes));
            resolver.addArchive(std::move(archive));
            m_ldFiles << path;
        }
    } catch (const HException &error) {
        std::fprintf(stderr, "Error %s processing %s\n", error.message.c_str(), local(path).constData());
        return false;
    }
    return true;
}

// The text is the number of files, then for each file a line with path and symbol count, followed
// by one line per symbol: slot, id, resolution, name. A symbol main at slot 5 could read "5 <id>
// PREVAILING_DEF main".
bool MakeResolve::writeResolution(const QString &path, const SymbolResolver &resolver) const
{
    QByteArray text = QByteArray::number(qsizetype(resolver.irFiles().size())) + '\n';
    for (const auto &ir : resolver.irFiles()) {
        text += local(ir->path) + ' ' + QByteArray::number(qsizetype(ir->symbols.size())) + '\n';
        for (const SymbolResolver::IrSymbol &symbol : ir->symbols)
            text += QByteArray::number(symbol.slot) + ' ' + local(ir->id) + ' '
                    + SymbolResolver::resolutionName(symbol.resolution) + ' ' + local(symbol.name) + '\n';
    }
    // QSaveFile replaces the target only on commit, so a failed write leaves an existing file as
    // it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        std::fprintf(stderr, "cannot access %s\n", local(path).constData());
        return false;
    }
    return true;
}

bool MakeResolve::writeList(const QString &path, const QStringList &paths) const
{
    QByteArray text;
    for (const QString &entry : paths)
        text += responseFileLine(entry);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        std::fprintf(stderr, "cannot access %s\n", local(path).constData());
        return false;
    }
    return true;
}

int MakeResolve::run(int argc, const char *const *argv)
{
    // The program name and five paths make six; keep names are optional.
    if (argc < 6) {
        std::fputs(usage, stderr);
        return 1;
    }
    QStringList inputs;
    if (!readFilesList(QString::fromLocal8Bit(argv[1]), inputs))
        return 1;
    LogFile log;
    log.file = openStdioFile(QString::fromLocal8Bit(argv[5]), "w");
    SymbolResolver resolver(log.file);
    QStringList keep;
    for (int i = 6; i < argc; ++i)
        keep << QString::fromLocal8Bit(argv[i]);
    resolver.setKeepNames(keep);
    for (const QString &input : inputs) {
        if (!classify(input, resolver))
            return 1;
    }
    resolver.resolve();
    // Clearing the pointer keeps LogFile's destructor from closing the stream twice. The resolver
    // still holds the old pointer, so nothing that logs may run from here on.
    if (log.file) {
        std::fclose(log.file);
        log.file = nullptr;
    }
    // The && chain stops at the first failure, leaving the later lists unwritten.
    return writeResolution(QString::fromLocal8Bit(argv[2]), resolver)
                   && writeList(QString::fromLocal8Bit(argv[3]), m_ldFiles)
                   && writeList(QString::fromLocal8Bit(argv[4]), m_ltoFiles)
               ? 0
               : 1;
}
