/*
 * Drives the DWARF readers with input that may be damaged and throws the answers away.
 * exerciseDwarfInput() parses the bytes as ELF, loads the DWARF data and passes it to
 * exerciseDwarfFile(), which can also be called with a file loaded elsewhere. That function walks
 * the units and their entries, then the line records, then the macros, and dumps everything at the
 * end. Caps on entries and line records bound the work for an input.
 */
#pragma once

#include "debug/CallFrameInformation.h"
#include "debug/DwarfCompilationUnit.h"
#include "debug/DwarfConstants.h"
#include "debug/DwarfDebuggingInformationEntry.h"
#include "debug/DwarfFile.h"
#include "debug/DwarfLocationLists.h"
#include "debug/DwarfRangeLists.h"
#include "debug/ElfFile.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Loads arbitrary bytes as an ELF file with DWARF information and runs every reader and lookup
// over what was read. Shared by the libFuzzer target and the mutation tests: a crash, a hang
// or a read outside a section is a fault; data refused or cut short is fine.
inline void exerciseDwarfFile(DwarfFile &dwarf)
{
    // The dumps run for the sake of their reading and formatting; the output is dropped.
    std::FILE *sink = std::fopen("/dev/null", "w");
    // Shared by all units. Once it is used up, later units still have their entries and file names
    // read, but no lookups are made.
    int budget = 20000; // lookups per input, so that large inputs stay quick
    for (const auto &unit : dwarf.units()) {
        (void)unit->entries();
        // Index 0 and the count itself are both asked for, since DWARF 4 numbers files from 1 and
        // DWARF 5 from 0.
        for (std::uint32_t i = 0; i <= unit->fileNameCount(); ++i)
            (void)unit->fileName(i);
        for (const auto &entry : unit->allEntries()) {
            if (--budget < 0)
                break;
            const QString &name = entry->name();
            const std::uint32_t low = entry->lowPC();
            (void)entry->highPC();
            (void)entry->staticAddress();
            (void)entry->enclosingStructure();
            (void)entry->nameMatches(name);
            // References in damaged data can lead anywhere, even back to where they started, and
            // these lookups still have to come to an end.
            DwarfAttributeValue value;
            (void)entry->lookupAttribute(Dwarf::DW_AT_type, value, true);
            (void)stripTypeQualifiers(&dwarf, entry.get());
            (void)DwarfDebuggingInformationEntry::findInScope(entry.get(), nullptr, name);
            std::vector<DwarfDebuggingInformationEntry *> parameters;
            DwarfDebuggingInformationEntry::parameters(entry.get(), parameters);
            for (const DwarfAttributeValue &attribute : entry->attributes()) {
                (void)resolveReference(attribute, &dwarf);
                std::uint32_t length = 0;
                if (attribute.attribute == Dwarf::DW_AT_location)
                    (void)locationExpression(low + dwarf.addressBias(), entry.get(), attribute.valueClass, attribute.value,
                                             attribute.data, length);
                if (attribute.attribute == Dwarf::DW_AT_ranges) {
                    std::vector<DwarfRange> ranges;
                    (void)dwarf.rangeLists().ranges(unit.get(), attribute, ranges);
                }
            }
            // An entry at the top has no parent to search in.
            if (entry->parent())
                (void)innermostScope(&dwarf, entry->parent(), entry.get(), low);
            (void)unit->subprogramAt(low);
            (void)unit->variableAt(entry->staticAddress());
            if (!name.isEmpty()) {
                (void)dwarf.findGlobal(name, name.split(QStringLiteral("::")));
                (void)unit->findDeclared(name, unit->fileName(1), 1);
            }
        }
    }
    const SourceAddressMap &map = dwarf.sourceAddressMap();
    int lines = 0;
    for (const auto &record : map.lines()) {
        // Counted before the test, so 2000 records are examined.
        if (++lines > 2000)
            break;
        QString function, type;
        Path path;
        std::int32_t line = 0;
        std::uint32_t from = 0, to = 0;
        (void)dwarf.describeAddress(record->address, function, type, path, line, from, to);
        (void)dwarf.subprogramAt(record->address);
        (void)dwarf.variableAt(record->address);
        std::vector<std::uint32_t> addresses;
        (void)map.addressesOfLine(record->file->path, record->line, addresses);
        // The call frame lookups are made for the first 49 records only.
        if (lines < 50) {
            (void)dwarf.callFrameInformation().computeRegisters(record->address);
            (void)dwarf.callFrameInformation().stackUsage(record->address);
        }
    }
    // ANSWER is the macro that the hand-made seeds of the mutation tests define.
    for (const auto &file : map.files())
        (void)dwarf.macroText(QStringLiteral("ANSWER"), file->path);
    if (sink) {
        dwarf.dump(sink);
        dwarf.locationLists().dump(sink);
        std::fclose(sink);
    }
}

// Entry point for raw bytes. An image that ElfFile refuses by throwing ends the run quietly,
// whereas an exception from loading or from a lookup is not caught and so counts as a fault.
inline void exerciseDwarfInput(const std::uint8_t *data, std::size_t size)
{
    ElfFile elf;
    try {
        elf.setImage(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    } catch (...) {
        return;
    }
    DwarfFile dwarf(elf.isBigEndian());
    // The load options follow from the input, so the fuzzer reaches both ways of loading.
    const bool skip = size > 0 && (data[size - 1] & 1);
    // The lowest bit of the last byte decides: an input ending in 0x01 loads with 0x100 and both
    // flags set, one ending in 0x00 with 0 and neither.
    dwarf.load(elf, skip ? 0x100 : 0, skip, skip);
    exerciseDwarfFile(dwarf);
}
