/*
 * Turns a command line into a linker script. Parsing fills the member settings, the usage check
 * reads them, and the run loads a memory map, either from a file or from a document built out of a
 * segment list, then an optional placement, and hands both to LinkerScriptWriter with the symbols
 * and options. The run does not repeat the usage check, so call it after parsing and only when no
 * usage is wanted; otherwise the output name can be empty. Errors leave as HException, and
 * removing a half-made script is left to the caller.
 */
#include "MakeLdScript.h"

#include "LinkerScriptWriter.h"

#include "base/HException.h"
#include "base/ProductIdentity.h"
#include "base/TextFormatting.h"
#include "project/MemoryMap.h"

#include <QFile>
#include <QSet>

#include <cstdio>
#include <cstring>

namespace {

const char *nextArgument(int argc, const char *const *argv, int &index, const char *message)
{
    if (index + 1 >= argc)
        throw HException(message ? message : "argument expected");
    // Advancing the caller's index makes its loop pass over the value, so a value that starts with
    // a dash, as in "-symbols -X=-1", is not taken for an option.
    return argv[++index];
}

void appendMacros(QString &macros, const char *value)
{
    // Repeated options add up: "A=1" followed by "B=2" gives "A=1;B=2".
    if (!macros.isEmpty())
        macros += u';';
    macros += QString::fromLocal8Bit(value);
}

QString escapedAttribute(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    // toHtmlEscaped leaves the apostrophe alone. It is replaced afterwards because the ampersand
    // of "&apos;" would otherwise be escaped a second time.
    escaped.replace(u'\'', QLatin1String("&apos;"));
    return escaped;
}

} // namespace

void MakeLdScript::parseArguments(int argc, const char *const *argv)
{
    // Starts at 1 to skip the program name. Macros and symbols accumulate over repeated options,
    // while a repeated file, segment list or fill pattern replaces the earlier one. Options may
    // follow the output name, since words are only collected here and counted later.
    for (int i = 1; i < argc; ++i) {
        const char *argument = argv[i];
        auto is = [argument](const char *option) { return std::strcmp(argument, option) == 0; };
        if (is("-check-segment-overflow")) {
            m_checkSegmentOverflow = true;
        } else if (is("-no-check-unplaced-sections")) {
            m_checkUnplacedSections = false;
        } else if (is("-default-fill-pattern")) {
            m_defaultFillPattern = QString::fromLocal8Bit(nextArgument(argc, argv, i, "pattern required for -default-fill-pattern"));
        } else if (is("-disable-missing-runin-error")) {
            m_missingRunInError = false;
        } else if (is("-memory-map-file")) {
            m_memoryMapFile = QString::fromLocal8Bit(nextArgument(argc, argv, i, "file required for -memory-map-file"));
        } else if (is("-memory-map-macros")) {
            appendMacros(m_memoryMapMacros, nextArgument(argc, argv, i, "macro definition required for -memory-map-macros"));
        } else if (is("-memory-map-segments")) {
            m_segments = QString::fromLocal8Bit(nextArgument(argc, argv, i, "segment list for -memory-map-segments"));
        } else if (is("-section-placement-file")) {
            m_placementFile = QString::fromLocal8Bit(nextArgument(argc, argv, i, "file required for -section-placement-file"));
        } else if (is("-section-placement-macros") || is("-section-placment-macros")) {
            appendMacros(m_placementMacros, nextArgument(argc, argv, i, "macro definition required for -section-placement-macros"));
        } else if (is("-symbols")) {
            addSymbolDefinitions(QString::fromLocal8Bit(nextArgument(argc, argv, i, "symbol definition required for -symbol")));
        } else if (is("-verbose")) {
            m_verbose = true;
        } else if (argument[0] == '-') {
            throw HException(std::string("unknown option option ") + argument);
        } else {
            m_words.append(QString::fromLocal8Bit(argument));
        }
    }
}

void MakeLdScript::addSymbolDefinitions(const QString &definitions)
{
    for (const QString &item : splitSemicolonList(definitions, false)) {
        // Empty pieces are dropped, so "A=" and "=1" both count as lacking a value, and "A=B=C"
        // defines A as B. Inserting into the map lets a later definition of a name replace the
        // earlier one.
        const QStringList pieces = item.split(u'=', Qt::SkipEmptyParts);
        // A name without a value would give ld a statement it rejects.
        if (pieces.size() < 2)
            throw HException(QStringLiteral("symbol definition without value: ") + item);
        m_symbols.insert(pieces[0], pieces[1]);
    }
}

bool MakeLdScript::usageWanted() const
{
    // An empty file name counts as no memory map, and two output names are as wrong as none.
    return (m_memoryMapFile.isEmpty() && m_segments.isEmpty()) || m_words.size() != 1;
}

void MakeLdScript::printUsage()
{
    printBanner("makeldscript");
    std::fputs("\nUsage:\n\n  makeldscript -memory-map-file <memory-map> [options] <ld-script>\n\n"
               "  <ld-script>                         ld script output file\n"
               "  <memory-map>                        Memory map file\n"
               "  -check-segment-overflow             Add checks for segment overflow\n"
               "  -no-check-unplaced-sections         Remove checks for unplaced sections\n"
               "  -disable-missing-runin-error        Discard any sections with a missing run in section\n"
               "  -default-fill-pattern <pattern>     Specifies the default fill pattern for unspecified regions of memory\n"
               "  -memory-map-file <file>             Generate ld script from memory map file\n"
               "  -memory-map-macros <macros>         Define memory map file macros\n"
               "  -memory-map-segments <segments>     Define memory map segments\n"
               "  -section-placement-file <file>      Use section placement file\n"
               "  -section-placement-macros <macros>  Define section placement file macros\n"
               "  -symbols <symbol-definitions>       Add symbol definitions to ld script\n"
               "  -verbose                            Enable verbose output\n",
               stderr);
}

QString MakeLdScript::segmentListDocument(const QString &segments)
{
    QString text = QStringLiteral("<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"none\">\n");
    const QStringList items = segments.split(u';');
    QSet<QString> taken;
    // Walking backwards makes the last item of a name the first one met, so it is the one kept. It
    // also cancels the writer's reversal of segments: "FLASH ...;RAM ..." becomes RAM, FLASH in
    // the document and FLASH, RAM in the script.
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        const QStringList pieces = item->split(u' ', Qt::SkipEmptyParts);
        // The piece count is tested before the name is recorded, so a malformed later item does
        // not hide a well-formed earlier one.
        if (pieces.size() != 4 || taken.contains(pieces[0]))
            continue;
        taken.insert(pieces[0]);
        // The three values are filled in by one arg call, so a "%1" inside a name is not expanded
        // again.
        text += QStringLiteral("  <MemorySegment name=\"%1\" start=\"%2\" size=\"%3\"")
                    .arg(escapedAttribute(pieces[0]), escapedAttribute(pieces[2]), escapedAttribute(pieces[3]));
        // Other access words, lower-case ones included, add no attribute and leave the choice to
        // whoever reads the document.
        const QString &access = pieces[1];
        if (access == QLatin1String("RW") || access == QLatin1String("RWX"))
            text += QStringLiteral(" access=\"ReadWrite\"");
        else if (access == QLatin1String("R") || access == QLatin1String("RX"))
            text += QStringLiteral(" access=\"ReadOnly\"");
        text += QStringLiteral("/>\n");
    }
    return text + QStringLiteral("</Root>\n");
}

void MakeLdScript::run()
{
    const QString output = outputFile();
    if (m_verbose) {
        std::printf("Using memory map file %s\n", m_memoryMapFile.toLocal8Bit().constData());
        std::fflush(stdout);
    }
    MemoryMap memoryMap;
    // The segment list is used only without a file; when both are given, the file wins.
    if (m_memoryMapFile.isEmpty())
        memoryMap.loadText(segmentListDocument(m_segments));
    else if (!memoryMap.load(m_memoryMapFile, m_memoryMapMacros, true))
        throw HException("cannot load memory map file");

    LinkerScriptWriter::Options options;
    options.checkSegmentOverflow = m_checkSegmentOverflow;
    options.checkUnplacedSections = m_checkUnplacedSections;
    options.missingRunInError = m_missingRunInError;
    options.verbose = m_verbose;
    options.defaultFillPattern = m_defaultFillPattern;
    LinkerScriptWriter writer(options);

    // Without a placement file the writer gets a null placement and works from the memory map
    // alone.
    if (m_placementFile.isEmpty()) {
        writer.writeLinkerScript(output, m_symbols, memoryMap, nullptr);
        return;
    }
    if (m_verbose) {
        std::printf("Using section placement file %s\n", m_placementFile.toLocal8Bit().constData());
        std::fflush(stdout);
    }
    MemoryMap placement;
    if (!placement.load(m_placementFile, m_placementMacros, true))
        throw HException("cannot load section placement file");
    writer.writeLinkerScript(output, m_symbols, memoryMap, &placement);
}
