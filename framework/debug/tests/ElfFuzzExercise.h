/*
 * Chooses the reader by the archive signature: an archive is loaded and its members are exercised
 * one by one, while other input is loaded as a single ELF file. exerciseElfInput() is the entry
 * point and passes each file it obtains to exerciseElfFile(). Addresses, offsets and names for the
 * lookups come from the input itself, so damaged values reach the search code. Results are dropped
 * because the calls just have to return.
 */
#pragma once

#include "base/HException.h"
#include "debug/ElfArchive.h"
#include "debug/ElfFile.h"
#include "debug/ElfProgram.h"
#include "debug/ElfSection.h"
#include "debug/ElfSymbol.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// Reads arbitrary bytes as an ELF file or archive and runs every lookup over what was read.
// Shared by the libFuzzer target and the mutation test: any crash or out-of-bounds read is a
// fault; a refused input is fine.
inline void exerciseElfFile(ElfFile &file)
{
    std::uint8_t buffer[64];
    for (std::uint32_t i = 0; i < file.sectionCount(); ++i) {
        const ElfSection *section = file.section(i);
        (void)file.findSection(section->name());
        // Contents that cannot give a string raise HException, which counts as a refusal and must
        // not end the loop.
        try {
            (void)section->stringAt(section->size() / 2);
            (void)section->stringAt(0xffffffffu);
        } catch (const HException &) {
        }
        (void)file.peek(section->address(), sizeof buffer, true, buffer, 0, false);
        (void)file.peek(section->address(), 4, false, nullptr, 0, false);
    }
    for (std::uint32_t i = 0; i < file.programCount(); ++i) {
        const ElfProgramHeader &header = file.program(i)->header();
        (void)file.peek(header.p_vaddr, sizeof buffer, true, buffer, 0, true);
        (void)file.peek(header.p_paddr, 8, false, nullptr, 0, true);
        (void)file.segmentAt(header.p_vaddr);
        (void)file.programAtOffset(header.p_offset);
    }
    for (const ElfSymbol *symbol : file.symbolTable()) {
        (void)file.findSymbol(symbol->name());
        (void)file.findSymbolAt(symbol->value() + 1);
        (void)file.findObjectSymbol(symbol->value(), true);
        (void)file.findFunctionSymbol(symbol->value(), true, true);
        (void)file.sectionOfSymbol(symbol);
        // symbolExtent() takes both by reference, so they start with defined values.
        bool isCode = false;
        std::uint32_t size = 0;
        (void)file.symbolExtent(symbol->value(), isCode, size);
        std::vector<ElfSymbol *> same;
        (void)file.symbolsAt(symbol->value(), same);
    }
}

inline void exerciseElfInput(const std::uint8_t *data, std::size_t size)
{
    // The bytes are copied, so the reader works on its own buffer and not on the caller's.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (ElfArchive::isArchive(bytes)) {
        ElfArchive archive(true);
        try {
            archive.load(bytes);
        } catch (const HException &) {
        }
        // Reached after a refused load too, so whatever members the archive holds by then are
        // exercised as well.
        for (const auto &[offset, member] : archive.members())
            exerciseElfFile(*member);
        for (const auto &[name, offset] : archive.symbols()) {
            QString member;
            (void)archive.findMember(name, member);
        }
        return;
    }
    // Demangling is switched on, so symbol names from the input also pass through the demangler.
    ElfFile file(true);
    try {
        file.setImage(bytes);
    } catch (const HException &) {
        // A refused file has no contents left to look up, so there is nothing more to run.
        return;
    }
    exerciseElfFile(file);
}
