/*
 * Builds small C programs with the RISC-V toolchain in a temporary folder and checks what the
 * debug classes make of the executables: format detection, download and verify, call graph,
 * symbols, sizes, segments and load images. Many expected values are not written down but taken
 * from readelf or objcopy run on the same executable, so they follow whatever code the installed
 * compiler generates. The fixture finds the tools, writes the sources and runs the programs; a
 * test then opens the result through ElfFile or the load file factory and compares. Tests are
 * skipped unless gcc, readelf and objcopy are all found.
 */
#include "TargetTestSupport.h"

#include "base/HException.h"
#include "debug/ELFSymbolInformation.h"
#include "debug/ElfDwarfFiles.h"
#include "debug/ElfDwarfLoadFileFactory.h"
#include "debug/ElfDwarfObjectFileInterface.h"
#include "debug/ElfFile.h"
#include "debug/ElfSymbol.h"
#include "debug/LoadFileList.h"
#include "debug/ProjectLoadFileList.h"
#include "debug/SymbolInformation.h"
#include "testsupport/ProgramRun.h"
#include "testsupport/TemporaryFolderTest.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <map>

namespace {

using Lines = std::vector<std::string>;

// Seven functions with the shapes the call graph test needs: c is reached from a and twice from b,
// rec calls itself, and orphan makes calls but is called by nobody.
const char *const callGraphProgram = R"(int c(int x) { return x * 3; }
int a(int x) { return c(x) + 1; }
int b(int x) { return c(x) + c(x + 1); }
int rec(int x) { return x > 0 ? rec(x - 1) + 1 : 0; }
int orphan(int x) { return a(x) + rec(x); }
int main(void) { return a(1) + b(2); }
void _start(void) { main(); for (;;) { } }
)";

// One object for each kind of storage: table is initialised and writable and goes to .data, text
// is constant and is placed with the code by the linker script, and zeroed takes no space in the
// file and goes to .bss. A later test expects table to be 128 bytes, 32 integers of 4.
const char *const downloadProgram = R"(unsigned int table[32] = {1, 2, 3, 4, 5, 6, 7, 8};
const unsigned char text[] = "a constant";
unsigned int zeroed[16];
int main(void) { return (int)(table[3] + text[1] + zeroed[0]); }
void _start(void) { main(); for (;;) { } }
)";

// Code and constants in flash, data run in RAM but loaded into flash after the code.
const char *const linkerScript = R"(MEMORY { FLASH (rx) : ORIGIN = 0x20000000, LENGTH = 64K
         RAM (rwx) : ORIGIN = 0x80000000, LENGTH = 16K }
SECTIONS {
  .text : { *(.text*) *(.rodata*) *(.srodata*) } > FLASH
  .data : { *(.data*) *(.sdata*) } > RAM AT > FLASH
  .bss : { *(.bss*) *(.sbss*) *(COMMON) } > RAM
  __text_load_start__ = ADDR(.text);
  __data_load_start__ = LOADADDR(.data);
  __data_load_end__ = LOADADDR(.data) + SIZEOF(.data);
}
)";

// Adds the toolchain to the temporary folder of the base class. The tools run with that folder as
// working directory, so tests can pass plain file names such as link.ld.
class ElfTargetTest : public TemporaryFolderTest
{
protected:
    void SetUp() override
    {
        TemporaryFolderTest::SetUp();
        gcc = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc"));
        readelf = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-readelf"));
        objcopy = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-objcopy"));
        // A skip in SetUp keeps the test body from running, so the tests can use the three paths
        // without checking them. One missing tool skips even a test that would not call it.
        if (gcc.isEmpty() || readelf.isEmpty() || objcopy.isEmpty())
            GTEST_SKIP() << "RISC-V toolchain not installed";
    }

    // A failed ASSERT leaves only this helper; the failure is recorded and the calling test goes
    // on. The file is closed when the QFile goes out of scope, so its contents are complete before
    // a tool reads them.
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Compiles and links one source and returns the full path of the executable, also after a
    // failed build, which is recorded as a test failure. The source is always prog.c and is
    // overwritten by the next build, so executables that must exist side by side need different
    // output names.
    QString build(const char *source, const QString &output, const QStringList &options)
    {
        write(QStringLiteral("prog.c"), source);
        // The programs bring their own _start, hence -nostdlib. Inlining and sibling call
        // optimisation are off because they would remove calls or turn a function's last call into
        // a plain jump, and the call graph would no longer follow the source.
        QStringList arguments = {QStringLiteral("-march=rv32imac"), QStringLiteral("-mabi=ilp32"),
                                 QStringLiteral("-nostdlib"), QStringLiteral("-O1"), QStringLiteral("-fno-inline"),
                                 QStringLiteral("-fno-optimize-sibling-calls")};
        arguments << options << QStringLiteral("-o") << output << QStringLiteral("prog.c");
        const ProgramRun run = runProgram(gcc, arguments, root);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return at(output);
    }
    // Returns standard output even when the tool fails; a non-zero exit code is recorded as a
    // failure with the tool's error text.
    QString tool(const QString &program, const QStringList &arguments)
    {
        const ProgramRun run = runProgram(program, arguments, root);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return QString::fromLocal8Bit(run.out);
    }

    QString gcc;
    QString readelf;
    QString objcopy;
};

// Start address and size in bytes of a function as readelf lists them. The function covers the
// addresses from value up to, but not including, value + size.
struct Function
{
    std::uint32_t value = 0;
    std::uint32_t size = 0;
};

} // namespace

TEST_F(ElfTargetTest, ElfFilesAreRecognisedByContent)
{
    const QString elf = build(downloadProgram, QStringLiteral("app.elf"), {QStringLiteral("-Wl,-Ttext=0x20000000")});
    // The same contents under a .bin name: the format must still be elf, because the contents are
    // looked at before the file name.
    QFile::copy(elf, at(QStringLiteral("named.bin")));
    write(QStringLiteral("empty.bin"), QByteArray());
    // Only the four magic bytes, too few for an ELF file, so the format falls back to the one for
    // .hex. The literal is split because E is a hex digit and would otherwise be read as part of
    // the \x7F escape.
    write(QStringLiteral("short.hex"), QByteArray("\x7F" "ELF", 4));
    ElfDwarfFiles files;
    ElfDwarfLoadFileFactory factory(&files, QStringLiteral("*.elf"));
    EXPECT_STREQ(factory.formatForFileName(at(QStringLiteral("named.bin")).toLocal8Bit().constData()), "elf");
    EXPECT_STREQ(factory.formatForFileName(at(QStringLiteral("empty.bin")).toLocal8Bit().constData()), "bin");
    EXPECT_STREQ(factory.formatForFileName(at(QStringLiteral("short.hex")).toLocal8Bit().constData()), "ihex");
    // Format names are case-sensitive: "ELF" is unknown and gives null. The known name "elf" on a
    // broken file throws instead, as the last check shows.
    EXPECT_EQ(factory.create(elf.toLocal8Bit().constData(), "ELF"), nullptr);
    ASSERT_FALSE(factory.formats().empty());
    EXPECT_EQ(factory.formats().back().format, "elf");
    EXPECT_EQ(factory.formats().back().description, "Elf");
    EXPECT_THROW(factory.create(at(QStringLiteral("short.hex")).toLocal8Bit().constData(), "elf"), HException);
}

// A program whose data is loaded into flash behind its code lands where objcopy's image puts it.
TEST_F(ElfTargetTest, ElfDownloadPutsEachSectionAtItsLoadAddress)
{
    write(QStringLiteral("link.ld"), linkerScript);
    const QString elf = build(downloadProgram, QStringLiteral("app.elf"), {QStringLiteral("-Tlink.ld")});
    // The binary image starts at the lowest load address, 0x20000000 here, so the byte at index n
    // belongs at address 0x20000000 + n.
    tool(objcopy, {QStringLiteral("-O"), QStringLiteral("binary"), elf, at(QStringLiteral("app.bin"))});
    QFile image(at(QStringLiteral("app.bin")));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray bytes = image.readAll();

    // Supplies the factory that collectLoadFiles works with. No load address is offered, as an ELF
    // file carries its own. files is declared before factory, which keeps a pointer to it, so that
    // it is constructed first and destroyed last.
    class Owner : public ProjectLoadFileList
    {
    public:
        ElfDwarfFiles files;
        ElfDwarfLoadFileFactory factory{&files, QStringLiteral("*.elf")};
        bool askLoadAddress(std::uint32_t &) override { return false; }
        LoadFileFactory *loadFileFactory() override { return &factory; }
    } owner;
    LoadFileList list;
    LoadFileInterface *file = owner.collectLoadFiles({elf}, list);
    ASSERT_NE(file, nullptr);
    const QString entry = tool(readelf, {QStringLiteral("-h"), elf});
    const QRegularExpression entryLine(QStringLiteral("Entry point address:\\s+0x([0-9a-f]+)"));
    EXPECT_EQ(file->entryPoint(), entryLine.match(entry).captured(1).toUInt(nullptr, 16));
    RecordingHelpers helpers;
    TestTarget target(&helpers);
    target.downloadLoadFiles(list, false);
    ASSERT_FALSE(target.memory.bytes.empty());
    for (const auto &[address, byte] : target.memory.bytes) {
        // The lower bound is checked first so that the subtraction cannot wrap. A .data byte
        // written to its run address 0x80000000 would give index 0x60000000, far beyond the image,
        // and stop the test at the next check.
        ASSERT_GE(address, 0x20000000u);
        ASSERT_LT(address - 0x20000000u, std::uint32_t(bytes.size())) << std::hex << address;
        EXPECT_EQ(byte, std::uint8_t(bytes[qsizetype(address - 0x20000000u)])) << std::hex << address;
    }
    // The loop shows that the written bytes are right; the equal count shows that no part of the
    // image was left out.
    EXPECT_EQ(target.memory.bytes.size(), std::size_t(bytes.size())) << "no gap: data follows the code";
    EXPECT_TRUE(target.verify(file, elf, false, false));
    // Joins the log into one string so that a search covers all lines and a failed check can print
    // the whole log.
    const std::string lines = [&] {
        std::string all;
        for (const std::string &line : helpers.log)
            all += line + "\n";
        return all;
    }();
    EXPECT_NE(lines.find("of .text addresses 20000000"), std::string::npos) << lines;
    EXPECT_NE(lines.find("of .data addresses"), std::string::npos) << lines;
    EXPECT_EQ(lines.find(".bss"), std::string::npos) << "sections without contents are not loaded";
    // Gives back what collectLoadFiles put into the list, after the last use of file.
    owner.releaseLoadFiles(list);
}

// The call graph from the executable's call relocations, against readelf's view of them, for
// calls kept as call pairs (R_RISCV_CALL_PLT) and calls relaxed to compressed jumps.
TEST_F(ElfTargetTest, CallGraphAgreesWithTheRelocationsReadelfShows)
{
    for (const bool relax : {false, true}) {
        SCOPED_TRACE(relax ? "relaxed" : "not relaxed");
        // Relocations normally do not survive linking. --emit-relocs keeps them in the executable,
        // where both readelf and the call graph read them.
        QStringList options = {QStringLiteral("-Wl,--emit-relocs"), QStringLiteral("-Wl,-Ttext=0x20000000")};
        if (!relax)
            options << QStringLiteral("-mno-relax");
        const QString elf = build(callGraphProgram, relax ? QStringLiteral("relaxed.elf") : QStringLiteral("plain.elf"),
                                  options);
        std::map<std::string, Function> functions;
        // Captures address, size and name of the FUNC rows. readelf prints the address in hex
        // without a prefix and the size in decimal, so they are converted with different bases.
        const QRegularExpression symbolLine(
            QStringLiteral("^\\s*\\d+:\\s+([0-9a-f]+)\\s+(\\d+)\\s+FUNC\\s+\\S+\\s+\\S+\\s+\\S+\\s+(\\S+)$"));
        for (const QString &line : tool(readelf, {QStringLiteral("-sW"), elf}).split(QLatin1Char('\n'))) {
            const auto m = symbolLine.match(line);
            if (m.hasMatch())
                functions[m.captured(3).toStdString()] = {m.captured(1).toUInt(nullptr, 16), m.captured(2).toUInt()};
        }
        ASSERT_EQ(functions.size(), 7u);
        // Finds a function by its exact start address, for the target of a call. An address inside
        // a function gives an empty name.
        const auto functionAt = [&](std::uint32_t value) -> std::string {
            for (const auto &[name, f] : functions) {
                if (f.value == value)
                    return name;
            }
            return std::string();
        };
        // Finds the function whose code contains an address, for the place a call is made from.
        // The end is exclusive, so the first address after a function is not counted as part of
        // it.
        const auto functionHolding = [&](std::uint32_t address) -> std::string {
            for (const auto &[name, f] : functions) {
                if (address >= f.value && address < f.value + f.size)
                    return name;
            }
            return std::string();
        };
        // Call sites in address order: (site, callee).
        std::vector<std::pair<std::uint32_t, std::string>> sites;
        int plt = 0;
        // Captures the place of the call, the relocation type and the symbol's value; the second
        // column is matched but not used.
        const QRegularExpression relocationLine(
            QStringLiteral("^([0-9a-f]+)\\s+[0-9a-f]+\\s+(R_RISCV_CALL|R_RISCV_CALL_PLT|R_RISCV_JAL|R_RISCV_RVC_JUMP)\\s+([0-9a-f]+)\\s"));
        for (const QString &line : tool(readelf, {QStringLiteral("-rW"), elf}).split(QLatin1Char('\n'))) {
            const auto m = relocationLine.match(line);
            if (!m.hasMatch())
                continue;
            plt += m.captured(2) == QLatin1String("R_RISCV_CALL_PLT");
            // Bit 0 is cleared before the lookup, as RISC-V functions start at even addresses.
            // Jumps to a label inside a function find no function start and are dropped by the
            // next check.
            const std::string callee = functionAt(m.captured(3).toUInt(nullptr, 16) & ~1u);
            if (!callee.empty())
                sites.emplace_back(m.captured(1).toUInt(nullptr, 16), callee);
        }
        // The expected roots and callees are listed in the order of their first call site, so the
        // sites must be in address order before they are walked.
        std::sort(sites.begin(), sites.end());
        if (!relax) {
            // The source contains nine calls, so the bound still holds if the compiler drops one
            // or two of them.
            EXPECT_GE(plt, 7) << "calls through the PLT relocation";
        }

        ElfFile file;
        file.load(elf);
        ElfDwarfObjectFileInterface object(&file);
        // Starts the walk over the roots; nextCallGraphRoot then gives one root at a time and null
        // after the last.
        object.beginCallGraph();
        Lines roots;
        while (auto root = object.nextCallGraphRoot())
            roots.push_back(root->name().toStdString());
        Lines expectedRoots;
        // A root is a function that makes at least one call and is the target of none. orphan
        // qualifies; rec does not, since its own call site names it as callee. A function that
        // calls nothing never gets here, as the walk goes over call sites. The final search keeps
        // a caller with several sites from being listed twice.
        for (const auto &[site, callee] : sites) {
            const std::string caller = functionHolding(site);
            const bool called = std::any_of(sites.begin(), sites.end(), [&](const auto &s) { return s.second == caller; });
            if (!caller.empty() && !called && std::find(expectedRoots.begin(), expectedRoots.end(), caller) == expectedRoots.end())
                expectedRoots.push_back(caller);
        }
        EXPECT_EQ(roots, expectedRoots);
        EXPECT_NE(std::find(roots.begin(), roots.end(), "orphan"), roots.end());
        EXPECT_EQ(std::find(roots.begin(), roots.end(), "rec"), roots.end()) << "it is its own callee";

        for (const auto &[name, f] : functions) {
            SCOPED_TRACE(name);
            // The callees in order of first call, without repeats: the two sites in b that call c
            // give one entry. A function without calls has an empty list, and callees must still
            // return true for it.
            Lines expected;
            for (const auto &[site, callee] : sites) {
                if (site >= f.value && site < f.value + f.size
                    && std::find(expected.begin(), expected.end(), callee) == expected.end())
                    expected.push_back(callee);
            }
            std::vector<ObjectFileInterface::Callee> callees;
            EXPECT_TRUE(object.callees(f.value, callees));
            Lines names;
            for (const auto &callee : callees)
                names.push_back(callee.second->name().toStdString());
            EXPECT_EQ(names, expected);
        }
        std::vector<ObjectFileInterface::Callee> ofB;
        object.callees(functions["b"].value, ofB);
        EXPECT_EQ(ofB.size(), 1u) << "c is called twice from b but listed once";
    }
}

TEST_F(ElfTargetTest, SymbolsSectionsAndTotalsOfAProgram)
{
    write(QStringLiteral("link.ld"), linkerScript);
    // Segments are described by symbols, defined here on the linker's command line. RAM has start,
    // end, size and used end; ROM has only start and end, so the segments checked below contain
    // RAM alone. The used size 0x100 is the used end 0x80000100 less the start 0x80000000.
    const QString elf = build(downloadProgram, QStringLiteral("app.elf"),
                              {QStringLiteral("-Tlink.ld"), QStringLiteral("-Wl,--defsym=__RAM_segment_start__=0x80000000"),
                               QStringLiteral("-Wl,--defsym=__RAM_segment_end__=0x80004000"),
                               QStringLiteral("-Wl,--defsym=__RAM_segment_size__=0x4000"),
                               QStringLiteral("-Wl,--defsym=__RAM_segment_used_end__=0x80000100"),
                               QStringLiteral("-Wl,--defsym=__ROM_segment_start__=0x20000000"),
                               QStringLiteral("-Wl,--defsym=__ROM_segment_end__=0x20010000")});
    ElfFile file;
    file.load(elf);
    ElfDwarfObjectFileInterface object(&file);
    std::uint32_t code = 0;
    std::uint32_t data = 0;
    std::uint32_t bss = 0;
    // Captures name, type, address, size and flags; the file offset is matched without being
    // captured. A name with a second dot does not fit the pattern and is left out of the sums.
    const QRegularExpression sectionLine(
        QStringLiteral("\\]\\s+(\\.\\w+)\\s+(PROGBITS|NOBITS)\\s+([0-9a-f]+)\\s+[0-9a-f]+\\s+([0-9a-f]+)\\s+\\S+\\s+(\\S+)"));
    for (const QString &line : tool(readelf, {QStringLiteral("-SW"), elf}).split(QLatin1Char('\n'))) {
        const auto m = sectionLine.match(line);
        if (!m.hasMatch() || !m.captured(5).contains(QLatin1Char('A')))
            continue;
        const std::uint32_t size = m.captured(4).toUInt(nullptr, 16);
        // A section with X counts as code even if it is also writable. The linker script puts
        // constants into .text, so they are part of the code size. Of the others only writable
        // ones are counted, split by whether they have contents in the file.
        if (m.captured(5).contains(QLatin1Char('X')))
            code += size;
        else if (m.captured(5).contains(QLatin1Char('W')))
            (m.captured(2) == QLatin1String("NOBITS") ? bss : data) += size;
    }
    EXPECT_EQ(object.codeSize(), code);
    EXPECT_EQ(object.dataSize(), data + bss);

    // Restarts the listing; nextSymbol returns null after the last symbol. Sections are listed
    // too, under their own names, as .text shows.
    object.beginSymbols();
    std::map<std::string, int> kinds;
    std::map<std::string, bool> constant;
    while (auto symbol = object.nextSymbol()) {
        kinds[symbol->name().toStdString()] = symbol->kind();
        constant[symbol->name().toStdString()] = symbol->isConstData();
    }
    EXPECT_EQ(kinds[".text"], ElfDwarfObjectFileInterface::SectionKind);
    EXPECT_EQ(kinds["main"], ElfDwarfObjectFileInterface::FunctionKind);
    EXPECT_EQ(kinds["table"], ElfDwarfObjectFileInterface::VariableKind);
    // Uses count because indexing the map would add the missing name with the value 0.
    EXPECT_EQ(kinds.count("prog.c"), 0u) << "file symbols are not listed";
    EXPECT_FALSE(constant["table"]);
    auto table = object.symbolInformation(QStringLiteral("table"));
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->size(), 128u);
    EXPECT_EQ(table->stackUsage(), -1) << "no debug information: nothing known";
    EXPECT_EQ(object.symbolInformation(QStringLiteral("missing")), nullptr);

    std::vector<std::unique_ptr<SegmentInformation>> segments;
    EXPECT_TRUE(object.segments(segments));
    ASSERT_EQ(segments.size(), 1u) << "ROM has no used end";
    EXPECT_EQ(segments[0]->name, QStringLiteral("RAM"));
    EXPECT_EQ(segments[0]->size, 0x4000u);
    EXPECT_EQ(segments[0]->used, 0x100u);

    // Code loaded where it runs is one image; data copied from flash at start-up is two.
    std::vector<std::unique_ptr<SectionInformation>> images;
    EXPECT_TRUE(object.loadImages(images));
    Lines names;
    for (const auto &image : images)
        names.push_back(image->name.toStdString());
    // The extra parentheses are needed because the macro would otherwise split the braced list at
    // its commas. .bss is absent: it has no contents to load.
    EXPECT_EQ(names, (Lines{".text", ".data", ".data (load image)"}));
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[1]->address, 0x80000000u);
    // The linker script sets this symbol to LOADADDR(.data), so the second .data image must be at
    // the place in flash from which start-up code copies it. That copy is data only and is marked
    // as not executable.
    EXPECT_EQ(images[2]->address, file.findSymbol(QStringLiteral("__data_load_start__"))->value());
    EXPECT_TRUE(images[2]->notExecutable);
    EXPECT_FALSE(images[0]->notExecutable);
    EXPECT_EQ(object.programPath().toString(), elf);
}
