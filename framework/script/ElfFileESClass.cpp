/*
 * Offers one ELF file to scripts as an object with methods to load, save, inspect and patch it.
 * install registers a method for each table row, call checks the id and turns an HException into a
 * script error, and dispatch does the work and leaves the result in the first argument slot. The
 * methods share the file held in m_file, so load has to come before those that need contents; a
 * lookup that finds nothing answers undefined.
 */
#include "script/ElfFileESClass.h"

#include "base/Encoding.h"
#include "base/HException.h"
#include "debug/ElfFile.h"
#include "debug/ElfProgram.h"
#include "debug/ElfSection.h"
#include "debug/ElfSymbol.h"
#include "script/ESAtom.h"
#include "script/ESContext.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESNativeError.h"
#include "script/ESObject.h"

#include <vector>

namespace {

struct Method
{
    const char *name;
    int length;
    const char *help;
};

// A row's position is its method id: install numbers the rows in order and dispatch switches on
// the same numbers. Inserting or moving a row means renumbering the cases there, where default
// serves the last row.
const Method methods[] = {
    {"load", 1, "<b>ElfFile.load(path)</b> loads Elf file from <i>path</i>."},
    {"save", 1, "<b>ElfFile.save(path)</b> saves Elf file to <i>path</i>."},
    {"peekUint32", 2,
     "<b>ElfFile.peekUint32(address, virtualNotPhysical)</b> returns a 32-bit word peeked from <i>address</i>. If "
     "<i>virtualNotPhysical</i> is true or undefined, <i>address</i> is a virtual address otherwise it is a physical "
     "address."},
    {"pokeUint32", 3,
     "<b>ElfFile.pokeUint32(address, value, virtualNotPhysical)</b> poke a <i>value</i> to 32-bit word located at "
     "<i>address</i>. If <i>virtualNotPhysical</i> is true or undefined, <i>address</i> is a virtual address "
     "otherwise it is a physical address."},
    {"peekBytes", 5,
     "<b>ElfFile.peekBytes(address, length, virtualNotPhysical, padding, programNotSection)</b> returns byte array "
     "containing <i>length</i> bytes peeked from <i>address</i>. If <i>virtualNotPhysical</i> is true or undefined, "
     "<i>address</i> is a virtual address otherwise it is a physical address. If <i>padding</i> is defined, it "
     "specifies the byte value used to fill gaps in the program. If <i>programNotSection</i> is true or undefined, "
     "data is read using program headers rather than section headers."},
    {"pokeBytes", 3,
     "<b>ElfFile.pokeBytes(address, byteArray, virtualNotPhysical)</b> poke byte array <i>byteArray</i> to "
     "<i>address</i>. If <i>virtualNotPhysical</i> is true or undefined, <i>address</i> is a virtual address "
     "otherwise it is a physical address."},
    {"crc32", 5,
     "<b>ElfFile.crc32(address, length, virtualNotPhysical, padding, programNotSection)</b> returns the CRC-32 "
     "checksum of an address range <i>length</i> bytes long, located at <i>address</i>. If <i>virtualNotPhysical</i> "
     "is true or undefined, <i>address</i> is a virtual address otherwise it is a physical address. If "
     "<i>padding</i> is defined, it specifies the byte value used to fill gaps in the program. If "
     "<i>programNotSection</i> is true or undefined, data is read using program headers rather than section "
     "headers. This function computes a CRC-32 checksum on a block of data using the standard CRC-32 polynomial "
     "(0x04C11DB7) with an initial value of 0xFFFFFFFF. Note that this implementation doesn't reflect the input or "
     "the output and the result is inverted."},
    {"symbolValue", 1, "<b>ElfFile.symbolValue(symbol)</b> returns the value of <i>symbol</i> in Elf file."},
    {"isLittleEndian", 0,
     "<b>ElfFile.isLittleEndian()</b> returns true if the Elf file has numbers encoded as little endian."},
    {"getEntryPoint", 0, "<b>ElfFile.getEntryPoint()</b> returns the entry point in the ELF file."},
    {"findProgram", 1,
     "<b>ElfFile.findProgram(address)</b> returns an object with <i>start</i>, the <i>data</i> and the <i>size</i> to "
     "allocate of the Elf program that contains <i>address</i>."},
    {"getSection", 1,
     "<b>ElfFile.getSection(name)</b> returns an object with <i>start</i> and the <i>data</i> of the Elf section "
     "corresponding to the <i>name</i>."},
};

// An argument that is left out or undefined takes the value of absent; others go through the
// script's truth test.
bool flagOr(ESContext *context, const ESValue &value, bool absent)
{
    return value.isUndefined() ? absent : context->toBoolean(value);
}

} // namespace

ElfFileESClass::ElfFileESClass()
    : ESClass("ElfFile")
    , m_file(std::make_unique<ElfFile>(true))
{
}

// Destroying the ElfFile that m_file holds needs its complete type, which is included here.
ElfFileESClass::~ElfFileESClass() = default;

ESObject *ElfFileESClass::install(ESContext *context)
{
    ESObject *object = ESClass::install(context);
    int id = 0;
    for (const Method &m : methods) {
        const QByteArray qualified = QByteArray("ElfFile.prototype.") + m.name;
        context->defineMethod(object, ESMethodDescriptor(m.name, qualified.constData(), m.length, id++, m.help),
                              context->functionPrototype, this);
    }
    return object;
}

void ElfFileESClass::call(ESContext *context, ESObject *function, ESObject *thisObject, int argumentCount,
                          ESValue *arguments)
{
    const int method = function->methodId;
    // Ids outside the table are left to the base class. dispatch relies on this check, since its
    // default case doesn't look at the id again.
    if (method < 0 || method >= int(std::size(methods))) {
        ESClass::call(context, function, thisObject, argumentCount, arguments);
        return;
    }
    // File and format failures are script errors the script's caller sees.
    QString failure;
    try {
        dispatch(context, method, argumentCount, arguments);
        return;
    } catch (const HException &e) {
        failure = e.text();
    }
    // Raised once the handler has ended; the text was copied out because e doesn't outlive the
    // catch block.
    context->throwError(context->errorClass, failure);
}

void ElfFileESClass::dispatch(ESContext *context, int method, int argumentCount, ESValue *arguments)
{
    // result is the same slot as argument 0, so a case must finish reading that argument before it
    // writes the result. The slot has to exist even when the script passes no arguments.
    ESValue &result = arguments[0];
    auto argument = [&](int i) -> const ESValue & { return ESContext::argument(argumentCount, arguments, i); };
    ElfFile &elf = *m_file;
    // A buffer of the range with padding in the gaps; empty for a length of 0 or less.
    auto readRange = [&](std::vector<std::uint8_t> &buffer) {
        const std::uint32_t address = context->toUint32(argument(0));
        // The length is converted as unsigned and then taken as signed, so 0xFFFFFFFF becomes -1
        // and is refused. False also stands for a null answer from peek; both callers turn it into
        // undefined.
        const qint32 length = qint32(context->toUint32(argument(1)));
        if (length <= 0)
            return false;
        // Has to run before the buffer is allocated, because the length comes straight from the
        // script.
        context->checkArrayLength(length);
        const bool virtualAddress = flagOr(context, argument(2), true);
        // Only the low byte is kept: 0x1FF fills with 0xFF, and 256 fills with 0.
        const std::uint8_t padding = argument(3).isUndefined() ? 0 : std::uint8_t(context->toUint32(argument(3)));
        const bool programs = flagOr(context, argument(4), true);
        buffer.assign(size_t(length), padding);
        return elf.peek(address, std::uint32_t(length), virtualAddress, buffer.data(), padding, programs) != nullptr;
    };
    switch (method) {
    case 0:
        elf.load(context->toString(argument(0)));
        result.setUndefined();
        return;
    case 1:
        // With no file loaded, save does nothing and the script still gets undefined.
        if (elf.isLoaded())
            elf.save(context->toString(argument(0)));
        result.setUndefined();
        return;
    case 2: {
        const std::uint8_t *p = elf.peek(context->toUint32(argument(0)), 4, flagOr(context, argument(1), true),
                                         nullptr, 0, true);
        if (!p) {
            result.setUndefined();
            return;
        }
        // raw is built lowest byte first whatever the host's order, then reversed for a big-endian
        // file. The bytes 12 34 56 78 (hex) make raw 0x78563412, and the swap gives 0x12345678.
        // The casts before the shifts keep a high top byte out of the sign bit of int.
        const std::uint32_t raw = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16
                                  | std::uint32_t(p[3]) << 24;
        result.setNumber(elf.isBigEndian() ? ((raw & 0xff) << 24 | (raw & 0xff00) << 8 | (raw >> 8 & 0xff00) | raw >> 24)
                                           : raw);
        return;
    }
    case 3: {
        std::uint8_t *p = elf.peek(context->toUint32(argument(0)), 4, flagOr(context, argument(2), true), nullptr, 0,
                                   true);
        // With a null pointer nothing is written, and the script gets undefined in both cases, so
        // it can't tell them apart.
        if (p) {
            const std::uint32_t value = context->toUint32(argument(1));
            // i counts from the lowest byte of value, which goes to p[0], or to p[3] in a
            // big-endian file: 0x12345678 then puts 0x78 in p[3].
            for (int i = 0; i < 4; ++i)
                p[elf.isBigEndian() ? 3 - i : i] = std::uint8_t(value >> (8 * i));
        }
        result.setUndefined();
        return;
    }
    case 4: {
        std::vector<std::uint8_t> buffer;
        if (!readRange(buffer)) {
            result.setUndefined();
            return;
        }
        result.setObject(context->newByteArray(buffer.data(), int(buffer.size())));
        return;
    }
    case 5: {
        const std::vector<unsigned char> bytes = context->byteArrayArgument(argument(1));
        const std::uint32_t count = std::uint32_t(bytes.size());
        // peek is asked for the whole count at once, so the array is copied completely or not at
        // all. An empty array skips peek and answers false.
        std::uint8_t *p = count ? elf.peek(context->toUint32(argument(0)), count, flagOr(context, argument(2), true),
                                           nullptr, 0, true)
                                : nullptr;
        if (p)
            std::copy(bytes.begin(), bytes.end(), p);
        result = ESContext::booleanValue(p != nullptr);
        return;
    }
    case 6: {
        std::vector<std::uint8_t> buffer;
        if (!readRange(buffer)) {
            result.setUndefined();
            return;
        }
        // The checksum runs over the padded buffer, so the padding value affects the result where
        // the range has gaps.
        result.setNumber(crc32(buffer.data(), buffer.size()));
        return;
    }
    case 7: {
        const ElfSymbol *symbol = elf.findSymbol(context->toString(argument(0)));
        // Undefined keeps a missing symbol apart from one whose value is 0.
        if (symbol)
            result.setNumber(symbol->value());
        else
            result.setUndefined();
        return;
    }
    case 8:
        // Without a loaded file the answer is true, and isBigEndian isn't asked.
        result = ESContext::booleanValue(!elf.isLoaded() || !elf.isBigEndian());
        return;
    case 9:
        // The header is read only while a file is loaded, so an entry point of 0 differs from
        // having no file.
        if (elf.isLoaded())
            result.setNumber(elf.header().e_entry);
        else
            result.setUndefined();
        return;
    case 10: {
        // The argument becomes text first and the number is read from that text, unlike the
        // addresses of the peek and poke methods.
        const std::uint32_t address = context->toUint32(ESValue::fromString(context->toString(argument(0))));
        const ElfProgram *program = elf.segmentAt(address);
        if (!program) {
            result.setUndefined();
            return;
        }
        // start is the segment's physical address. size can be larger than the data, since ELF
        // lets a segment take more memory than it has file bytes, with the rest zeroed at load
        // time: p_filesz 0x100 and p_memsz 0x180 give 256 bytes of data and a size of 384.
        const ElfProgramHeader &h = program->header();
        ESObject *object = context->newPlainObject();
        context->setProperty(object, ESAtom::intern(QStringLiteral("start")), ESValue::fromNumber(h.p_paddr));
        context->setProperty(object, ESAtom::intern(QStringLiteral("size")), ESValue::fromNumber(h.p_memsz));
        // The length drops to 0 when the segment has no data pointer, so p_filesz is never paired
        // with null.
        context->setProperty(object, ESAtom::intern(QStringLiteral("data")),
                             ESValue::fromObject(context->newByteArray(program->data(), program->data() ? int(h.p_filesz) : 0)));
        result.setObject(object);
        return;
    }
    // Serves id 11, getSection, the last one call lets through. An unknown section name gives
    // undefined instead of an error.
    default: {
        const ElfSection *section = elf.findSection(context->toString(argument(0)));
        if (!section) {
            result.setUndefined();
            return;
        }
        ESObject *object = context->newPlainObject();
        context->setProperty(object, ESAtom::intern(QStringLiteral("start")), ESValue::fromNumber(section->address()));
        // A section without file contents (SHT_NOBITS) has no data in the image: an empty array.
        context->setProperty(object, ESAtom::intern(QStringLiteral("data")),
                             ESValue::fromObject(context->newByteArray(section->data(), int(section->dataSize()))));
        result.setObject(object);
        return;
    }
    }
}
