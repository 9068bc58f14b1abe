/*
 * Turns a memory map, and optionally a placement map, into a linker script by linking sections
 * into per-segment chains of records and writing a statement for each one not dropped.
 * writeLinkerScript writes regions and symbols, then buildRecords fills m_records,
 * placeFromSegmentEnd anchors sections to segment ends, and layoutSection writes the statements.
 * That order matters, since each step reads what the one before left in the records. layoutSection
 * recurses so that predecessors and run-in sections come first. Addresses stay textual
 * expressions; only fixed sizes for end placement are added up here. m_out is set only for the
 * duration of the writing.
 */
#include "LinkerScriptWriter.h"

#include "SectionRecord.h"

#include "base/Encoding.h"
#include "base/HException.h"
#include "project/MemoryMap.h"

#include <QSaveFile>
#include <QTextStream>

#include <cstdio>

namespace {

// Pads to eight digits without a prefix, so 0x1000 becomes 00001000 and callers put the 0x in
// front.
QString hex8(std::uint32_t value)
{
    return QString::number(value, 16).rightJustified(8, u'0');
}

// Such a section loads at one address and runs at another, so the space it takes in its own
// segment has to be measured with its load symbols, not with __X_end__.
bool hasRunElsewhere(const MemoryMapElement *section)
{
    return section->hasRunIn() || section->hasRunOffset();
}

// Callers check hasAlignment first. The temporary Latin-1 bytes live until parseUInt64 has
// returned.
std::uint64_t alignmentOf(const MemoryMapElement *section)
{
    return parseUInt64(section->alignmentText().toLatin1().constData());
}

bool placedFromEnd(const MemoryMapElement *section)
{
    return section->attributeText("place_from_segment_end").compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

// A start written "+offset" counts from where the section would otherwise start.
bool isRelativeStart(const QString &start)
{
    return start.trimmed().startsWith(u'+');
}

// Expects text that passed isRelativeStart, because the first character after trimming is dropped
// unseen: " + 0x40" gives "0x40".
QString relativeOffset(const QString &start)
{
    return start.trimmed().mid(1).trimmed();
}

// Input patterns for a section that brings none of its own. A name not listed here builds its
// pattern from itself, so .fast gives *(.fast .fast.*). The constructor and destructor tables are
// wrapped in KEEP because code does not refer to their entries by symbol, and ld's section garbage
// collection could otherwise drop them.
QString defaultInputSections(const QString &name)
{
    if (name == QLatin1String(".text"))
        return QStringLiteral("*(.text .text.* .glue_7t .glue_7 .gnu.linkonce.t.* .gcc_except_table .ARM.extab* .gnu.linkonce.armextab.*)");
    if (name == QLatin1String(".dtors"))
        return QStringLiteral("KEEP (*(SORT(.dtors.*))) KEEP (*(.dtors)) KEEP (*(.fini_array)) KEEP (*(SORT(.fini_array.*)))");
    if (name == QLatin1String(".ctors"))
        return QStringLiteral("KEEP (*(SORT(.ctors.*))) KEEP (*(.ctors)) KEEP (*(.init_array)) KEEP (*(SORT(.init_array.*)))");
    if (name == QLatin1String(".data"))
        return QStringLiteral("*(.data .data.* .gnu.linkonce.d.*)");
    if (name == QLatin1String(".rodata"))
        return QStringLiteral("*(.rodata .rodata.* .gnu.linkonce.r.*)");
    if (name == QLatin1String(".bss"))
        return QStringLiteral("*(.bss .bss.* .gnu.linkonce.b.*) *(COMMON)");
    return QStringLiteral("*(%1 %1.*)").arg(name);
}

// A fixed size as C reads it: "0x" hexadecimal, a leading "0" octal, else decimal.
bool sizeValue(const QString &text, std::uint32_t *value)
{
    // Base 0 reads 0x10 as 16 and 010 as 8. Text that is not wholly a number, such as 4K, fails
    // and leaves the value at 0.
    bool ok = false;
    const uint converted = text.trimmed().toUInt(&ok, 0);
    *value = std::uint32_t(converted);
    return ok;
}

// The record before, skipping dropped ones.
SectionRecord *previousPlaced(const SectionRecord *record)
{
    // Sections are dropped while they are being laid out, so the answer is settled only once the
    // records before this one have been through layoutSection. Null means that nothing placed
    // comes before it.
    SectionRecord *previous = record->previous;
    while (previous && previous->discarded)
        previous = previous->previous;
    return previous;
}

} // namespace

LinkerScriptWriter::LinkerScriptWriter(const Options &options)
    : m_options(options)
{
}

LinkerScriptWriter::~LinkerScriptWriter() = default;

void LinkerScriptWriter::verbose(const QString &text) const
{
    if (m_options.verbose) {
        std::fputs(text.toLocal8Bit().constData(), stdout);
        std::fflush(stdout);
    }
}

void LinkerScriptWriter::writeLinkerScript(const QString &fileName, const QMap<QString, QString> &symbols,
                                           MemoryMap &memoryMap, MemoryMap *placement)
{
    // An exception from a later step destroys the QSaveFile before commit, so a file already at
    // this path stays unchanged.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        throw HException(QStringLiteral("cannot open ") + fileName + QStringLiteral(" for writing"));
    QTextStream out(&file);
    m_out = &out;
    // Kept for placeFromSegmentEnd, which looks up section sizes that are given as symbol names.
    m_symbols = symbols;
    m_records.clear();

    out << "MEMORY\n{\n";
    // ld chooses a region by attributes for output sections the script does not mention. A region
    // of length 0 has no room for them, so a section that lands here makes the link fail.
    if (m_options.checkUnplacedSections)
        out << "  UNPLACED_SECTIONS (wx) : ORIGIN = 0x100000000, LENGTH = 0\n";
    auto regionLine = [&out](const MemoryMapElement *segment) {
        out << "  " << SectionRecord::symbolName(segment) << " (" << (segment->accessIsReadOnly() ? "rx" : "wx")
            << ") : ORIGIN = 0x" << hex8(segment->start()) << ", LENGTH = 0x" << hex8(segment->size()) << "\n";
    };
    MemoryMapElementList segments;
    // One placement segment with both a start and a size is enough to take the regions from the
    // placement alone. The choice also decides whose segments get symbols below and whether
    // buildRecords uses the memory map's own sections.
    bool regionsFromPlacement = false;
    if (placement) {
        segments = placement->segments(true);
        for (const MemoryMapElement *segment : segments) {
            if (segment->hasStart() && segment->hasSize()) {
                regionLine(segment);
                regionsFromPlacement = true;
            }
        }
    }
    if (!regionsFromPlacement) {
        segments = memoryMap.segments(true);
        for (const MemoryMapElement *segment : segments)
            regionLine(segment);
    }
    out << "}\n\nSECTIONS\n{\n";
    for (const MemoryMapElement *segment : segments) {
        const QString name = SectionRecord::symbolName(segment);
        out << "  __" << name << "_segment_start__ = 0x" << hex8(segment->start()) << ";\n";
        if (segment->hasAddressSymbol())
            out << segment->addressSymbol() << " = 0x" << hex8(segment->start()) << ";\n";
        // The end is one past the last byte: start 0x20000000 with size 0x10000 gives 0x20010000.
        out << "  __" << name << "_segment_end__ = 0x" << hex8(segment->start() + segment->size()) << ";\n";
        out << "  __" << name << "_segment_size__ = 0x" << hex8(segment->size()) << ";\n";
        if (segment->hasSizeSymbol())
            out << segment->sizeSymbol() << " = 0x" << hex8(segment->size()) << ";\n";
    }
    out << "\n";
    for (auto it = symbols.cbegin(); it != symbols.cend(); ++it)
        out << "  " << it.key() << " = " << it.value() << ";\n";
    out << "\n";

    buildRecords(memoryMap, placement, regionsFromPlacement);
    // The chains must be complete before sizes are summed from their ends, and the anchors must be
    // set before startExpression reads them.
    placeFromSegmentEnd();
    for (const auto &record : m_records)
        layoutSection(record.get());
    out << "}\n\n";
    // QTextStream buffers its text, so without the flush the commit could publish a cut-off script
    // and status() could miss a failed write.
    out.flush();
    m_out = nullptr;
    m_records.clear();
    if (out.status() != QTextStream::Ok || !file.commit())
        throw HException(QStringLiteral("cannot write ") + fileName);
}

SectionRecord *LinkerScriptWriter::addRecord(SectionRecord *previous, MemoryMapElement *section,
                                             MemoryMapElement *segment, const char *origin)
{
    // The vector may move its pointers as it grows, but the records themselves stay put, so the
    // raw previous links hold until m_records is cleared.
    m_records.push_back(std::make_unique<SectionRecord>(previous, section, segment));
    SectionRecord *record = m_records.back().get();
    verbose(QStringLiteral("Adding section from %1 %2\n").arg(QLatin1String(origin), record->name(false)));
    return record;
}

void LinkerScriptWriter::buildRecords(MemoryMap &memoryMap, MemoryMap *placement, bool regionsFromPlacement)
{
    if (!regionsFromPlacement) {
        for (MemoryMapElement *segment : memoryMap.segments(true)) {
            // Starting from null for each segment keeps a chain from crossing into another
            // segment.
            SectionRecord *previous = nullptr;
            for (MemoryMapElement *section : MemoryMap::sectionsOf(segment, true))
                previous = addRecord(previous, section, segment, "memory map file");
        }
    }
    if (!placement)
        return;
    for (MemoryMapElement *placed : placement->segments(true)) {
        MemoryMapElement *segment = nullptr;
        // A placed segment can name alternatives separated by semicolons, and the first one the
        // memory map knows is used: A;B means B when A is absent. If none is known, its sections
        // are left out.
        for (const QString &name : placed->name().split(u';', Qt::SkipEmptyParts)) {
            segment = memoryMap.findSegment(name);
            if (segment)
                break;
        }
        if (!segment)
            continue;
        // The placement's sections continue the chain of their segment.
        SectionRecord *previous = nullptr;
        const QString segmentName = SectionRecord::symbolName(segment);
        // Searching from the back finds the newest record of the segment, which is the end of its
        // chain. If there is none, a new chain starts.
        for (auto it = m_records.rbegin(); it != m_records.rend(); ++it) {
            if (SectionRecord::symbolName((*it)->segment) == segmentName) {
                previous = it->get();
                break;
            }
        }
        for (MemoryMapElement *section : MemoryMap::sectionsOf(placed, true))
            previous = addRecord(previous, section, segment, "placement file");
    }
}

// Walks each chain backwards from its last record and adds up the sizes. With sizes 0x10, 0x20 and
// 0x30 and the middle section marked, the sum is 0x30 and then 0x50, so that section starts 80
// bytes before the segment end and the last one follows it. If several are marked, the one
// earliest in the chain wins, as each hit replaces the one before.
void LinkerScriptWriter::placeFromSegmentEnd()
{
    for (const auto &owned : m_records) {
        if (!owned->last)
            continue;
        std::uint32_t sum = 0;
        SectionRecord *marked = nullptr;
        std::uint32_t markedOffset = 0;
        SectionRecord *stoppedAt = nullptr;
        for (SectionRecord *record = owned.get(); record; record = record->previous) {
            // A mark already found needs only the sizes that follow it, so it stays usable when
            // the walk stops here.
            if (!record->section->hasSize()) {
                stoppedAt = record;
                break;
            }
            QString text = record->section->sizeText();
            // The lookup goes one level deep: a symbol whose value is another symbol's name counts
            // as not fixed.
            const auto symbol = m_symbols.constFind(text);
            if (symbol != m_symbols.cend())
                text = symbol.value();
            std::uint32_t size = 0;
            if (!sizeValue(text, &size)) {
                stoppedAt = record;
                break;
            }
            sum += size;
            if (placedFromEnd(record->section)) {
                marked = record;
                markedOffset = sum;
            }
        }
        if (marked) {
            marked->placeFromEnd = true;
            marked->placeFromEndOffset = markedOffset;
        } else if (stoppedAt) {
            // Nothing was marked between the stop and the end of the chain. A marked section
            // further back has an unknown distance to the segment end, so it gets a warning and is
            // placed in the ordinary way.
            for (const SectionRecord *before = stoppedAt->previous; before; before = before->previous) {
                if (placedFromEnd(before->section)) {
                    std::fprintf(stderr,
                                 "warning: cannot place section %s at end of segment because section %s does not have a fixed size\n",
                                 before->name(false).toLocal8Bit().constData(),
                                 stoppedAt->name(false).toLocal8Bit().constData());
                    break;
                }
            }
        }
    }
}

// Gives the load address. An absolute start is used as written, then comes the anchor at the
// segment end, and otherwise the section follows its predecessor or opens the segment. A relative
// start overrides the anchor and is not aligned.
QString LinkerScriptWriter::startExpression(const SectionRecord *record, const SectionRecord *previous) const
{
    const MemoryMapElement *section = record->section;
    const QString segment = SectionRecord::symbolName(record->segment);
    const bool relative = section->hasStart() && isRelativeStart(section->startText());
    if (section->hasStart() && !relative)
        return section->startText();
    if (record->placeFromEnd && !relative)
        return QStringLiteral("__%1_segment_start__ + (__%1_segment_size__ - %2)").arg(segment).arg(record->placeFromEndOffset);
    QString start;
    // The __X_end__ symbol of a section that runs elsewhere is a run address, so the next free
    // load address is worked out from its load start.
    if (previous && hasRunElsewhere(previous->section))
        start = QStringLiteral("__%1_load_start__ + SIZEOF(%2)").arg(previous->name(true), previous->name(false));
    else if (previous)
        start = QStringLiteral("__%1_end__").arg(previous->name(true));
    else
        start = QStringLiteral("__%1_segment_start__").arg(segment);
    if (relative)
        return start + QStringLiteral(" + ") + relativeOffset(section->startText());
    if (section->hasAlignment() && alignmentOf(section) > 1)
        start = QStringLiteral("ALIGN(%1 , %2)").arg(start).arg(alignmentOf(section));
    return start;
}

// Gives the run address of a section that runs in host, which is the place where host itself
// begins. It is rebuilt from the host's start, predecessor and alignment because the host's own
// statement may still be to come. The predecessor's __X_end__ fits here even if that section loads
// elsewhere, since a run address is wanted.
QString LinkerScriptWriter::runExpression(const SectionRecord *host, const SectionRecord *hostPrevious) const
{
    const MemoryMapElement *section = host->section;
    const bool relative = section->hasStart() && isRelativeStart(section->startText());
    if (section->hasStart() && !relative)
        return QStringLiteral("0x") + hex8(section->start());
    QString run = hostPrevious ? QStringLiteral("__%1_end__").arg(hostPrevious->name(true))
                               : QStringLiteral("__%1_segment_start__").arg(SectionRecord::symbolName(host->segment));
    if (relative)
        return run + QStringLiteral(" + ") + relativeOffset(section->startText());
    if (section->hasAlignment())
        run = QStringLiteral("ALIGN(%1 , %2)").arg(run).arg(alignmentOf(section));
    return run;
}

SectionRecord *LinkerScriptWriter::hostOf(const SectionRecord *record) const
{
    // The order of the names decides, not the order of the records: for A;B a record named A wins
    // even if B stands earlier in m_records.
    for (const QString &name : record->section->runIn().split(u';', Qt::SkipEmptyParts)) {
        for (const auto &candidate : m_records) {
            if (SectionRecord::symbolName(candidate->section) == name)
                return candidate.get();
        }
    }
    return nullptr;
}

void LinkerScriptWriter::layoutSection(SectionRecord *record)
{
    const QString fullName = record->name(false);
    const QString base = record->name(true);
    verbose(QStringLiteral("Laying out section %1\n").arg(fullName));
    if (record->laidOut) {
        verbose(QStringLiteral("Section %1 already laid out\n").arg(fullName));
        return;
    }
    // inProgress marks the records on the current recursion path, so meeting one again is a cycle.
    // A section that runs in the one directly after it gets here: its host's predecessor is the
    // section itself.
    if (record->inProgress)
        throw HException(QStringLiteral("cyclic memory section dependency with section ") + fullName);
    record->inProgress = true;
    if (record->previous && !record->previous->laidOut)
        layoutSection(record->previous);
    // Read only after the recursion above, which may have dropped the predecessor.
    const SectionRecord *previous = previousPlaced(record);
    MemoryMapElement *section = record->section;

    const QString start = startExpression(record, previous);
    const QString noLoad = section->isLoad() ? QString() : QStringLiteral(" (NOLOAD)");

    std::vector<SectionRecord *> runIns;
    for (const auto &candidate : m_records) {
        if (candidate->section->hasRunIn() && candidate->section->runIn() == fullName)
            runIns.push_back(candidate.get());
    }
    // A section is either a run-in or a host, because the branches below write one form or the
    // other.
    if (section->hasRunIn() && !runIns.empty())
        throw HException(QStringLiteral("run section ") + fullName + QStringLiteral(" cannot have run in sections"));

    QString inputs = section->hasInputSections() ? section->inputSections() : defaultInputSections(fullName);
    if (section->isKeep())
        inputs = QStringLiteral("KEEP(") + inputs + QStringLiteral(")");

    QTextStream &out = *m_out;
    // The address argument is where the section runs and start, inside AT, is where it is loaded;
    // for an ordinary section both are the same text. The brace opened here is closed by
    // writeClosing.
    auto openStatement = [&](const QString &address) {
        out << "  __" << base << "_load_start__ = " << start << ";\n";
        out << "  " << fullName << " " << address << noLoad << " : AT(" << start << ")\n";
        out << "  {\n";
        out << "    __" << base << "_start__ = .;\n";
        if (section->hasAddressSymbol())
            out << "    " << section->addressSymbol() << " =   __" << base << "_start__;\n";
        out << "    " << inputs << "\n";
    };

    if (section->hasRunIn()) {
        SectionRecord *host = hostOf(record);
        if (!host) {
            if (m_options.missingRunInError)
                throw HException(QStringLiteral("cannot find run section ") + section->runIn() + QStringLiteral(" referenced in ") + base);
            verbose(QStringLiteral("Discarding %1 because run in section %2 not found\n").arg(fullName, section->runIn()));
            // Marked as laid out although nothing is written, so that later calls return early and
            // previousPlaced steps over it.
            record->discarded = true;
            record->laidOut = true;
            record->inProgress = false;
            return;
        }
        SectionRecord *hostPrevious = previousPlaced(host);
        if (hostPrevious && !hostPrevious->laidOut)
            layoutSection(hostPrevious);
        openStatement(runExpression(host, hostPrevious));
    } else if (section->hasRunOffset()) {
        openStatement(QStringLiteral("__%1_load_start__ + %2").arg(base, section->runOffset()));
    } else if (!runIns.empty()) {
        // The run-ins are written first, and the host then only reserves room for them: it has no
        // input patterns and no load address of its own.
        for (SectionRecord *runIn : runIns)
            layoutSection(runIn);
        out << "  " << fullName << " " << start << noLoad << " :\n";
        out << "  {\n";
        out << "    __" << base << "_start__ = .;\n";
        if (section->hasAddressSymbol())
            out << "    " << section->addressSymbol() << " =   __" << base << "_start__;\n";
        // Run-ins of one host share its start address, so the room needed is the largest size, not
        // the sum: 0x100 and 0x80 need 0x100. Taking the MAX with the current position also avoids
        // moving it backwards, which ld rejects.
        for (const SectionRecord *runIn : runIns)
            out << "    . = MAX(__" << base << "_start__ + SIZEOF(" << runIn->name(false) << "), .);\n";
    } else {
        openStatement(start);
    }
    writeClosing(record, previous, start);
    record->laidOut = true;
    record->inProgress = false;
}

void LinkerScriptWriter::writeClosing(const SectionRecord *record, const SectionRecord *previous, const QString &start)
{
    QTextStream &out = *m_out;
    const MemoryMapElement *section = record->section;
    const QString fullName = record->name(false);
    const QString base = record->name(true);
    const QString segment = SectionRecord::symbolName(record->segment);
    const bool elsewhere = hasRunElsewhere(section);

    // The size is a minimum. With size 0x100, contents of 0x40 are padded to 0x100, while contents
    // of 0x180 keep their length. An alignment then rounds up the end as well.
    if (section->hasSize()) {
        if (section->hasAlignment())
            out << "    . = ALIGN(MAX(__" << base << "_start__ + " << section->sizeText() << " , .), " << alignmentOf(section) << ");\n";
        else
            out << "    . = MAX(__" << base << "_start__ + " << section->sizeText() << " , .);\n";
    }
    if (section->hasFill())
        out << "  } =" << section->fill() << "\n";
    else if (!m_options.defaultFillPattern.isEmpty())
        out << "  } =" << m_options.defaultFillPattern << "\n";
    else
        out << "  }\n";
    out << "  __" << base << "_end__ = __" << base << "_start__ + SIZEOF(" << fullName << ");\n";
    out << "  __" << base << "_size__ = SIZEOF(" << fullName << ");\n";
    if (section->hasEndSymbol())
        out << "  " << section->endSymbol() << " =   __" << base << "_end__;\n";
    if (section->hasSizeSymbol())
        out << section->sizeSymbol() << " =   __" << base << "_size__;\n";
    // A section that runs elsewhere has been through openStatement, which defines its
    // __X_load_start__. The host form does not define that symbol, and it takes the second branch.
    if (elsewhere)
        out << "  __" << base << "_load_end__ = __" << base << "_load_start__ + SIZEOF(" << fullName << ");\n\n";
    else
        out << "  __" << base << "_load_end__ = __" << base << "_end__;\n\n";
    if (record->last) {
        // Uses the load address, so the used size counts the space taken in this segment even when
        // the section runs in another one.
        out << "  __" << segment << "_segment_used_end__ = " << start << " + SIZEOF(" << fullName << ");\n";
        out << "  __" << segment << "_segment_used_size__ = __" << segment << "_segment_used_end__ - __" << segment
            << "_segment_start__;\n\n";
    }
    if (!m_options.checkSegmentOverflow)
        return;
    // An empty section passes whatever its address. Otherwise the distance from the segment start
    // to the section's end may equal the segment size but not exceed it: in a segment of 0x10000
    // bytes, an end at offset 0x10000 passes and 0x10004 fails.
    if (elsewhere)
        out << "  . = ASSERT(__" << base << "_load_start__ == __" << base << "_load_end__ || (__" << base
            << "_load_end__ - __" << segment << "_segment_start__) <=  __" << segment << "_segment_size__ , ";
    else
        out << "  . = ASSERT(__" << base << "_start__ == __" << base << "_end__ || (__" << base << "_end__ - __"
            << segment << "_segment_start__) <= __" << segment << "_segment_size__ , ";
    out << "\"error: " << fullName << " is too large to fit in " << segment << " memory segment\");\n";
    // A section without its own start or anchor begins where its predecessor ends, so only the
    // others can overlap it. Each side uses its load symbols if that section runs elsewhere, so
    // that load addresses are compared with load addresses.
    if (previous && (section->hasStart() || record->placeFromEnd)) {
        const QString previousBase = previous->name(true) + (hasRunElsewhere(previous->section) ? QStringLiteral("_load") : QString());
        const QString ownBase = base + (elsewhere ? QStringLiteral("_load") : QString());
        out << "  . = ASSERT(__" << previousBase << "_end__ <= __" << ownBase << "_start__ , \"error: section "
            << previous->name(false) << " overlaps absolute placed section " << fullName << "\");\n";
    }
    out << "\n";
}
