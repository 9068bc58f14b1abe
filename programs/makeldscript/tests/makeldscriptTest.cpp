/*
 * Runs the built makeldscript program in a temporary directory and checks its exit code, its
 * output and the script it writes. The first fixture offers helpers that cut the interesting lines
 * out of the script, and its tests compare them with expected text. The second fixture compiles a
 * small program, links it with a generated script through the RISC-V tools and reads addresses
 * back from the result, skipping its tests when the tools are not installed. Input files have to
 * be written before a run names them, and the script helpers show what the latest successful run
 * left behind.
 */
#include "testsupport/ProgramRun.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Compared with the end of stderr only, because a banner is printed before it. The text has to
// match printUsage() character for character, so a new option means changing both.
const char usageTail[] =
    "\nUsage:\n\n  makeldscript -memory-map-file <memory-map> [options] <ld-script>\n\n"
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
    "  -verbose                            Enable verbose output\n";

// The RAM start is a macro, so loading this map gives a usable address only when RAM_START is
// passed with -memory-map-macros. The space in "CODE RAM" shows up as an underscore in the
// script's names, and the two symbol attributes produce the extra ram_base and ram_bytes lines.
const char memoryMap[] = R"xml(<!DOCTYPE Board_Memory_Definition_File>
<Root name="Board">
  <MemorySegment name="FLASH" start="0x00000000" size="0x00040000" access="ReadOnly"/>
  <MemorySegment name="CODE RAM" start="$(RAM_START)" size="0x10000" access="ReadWrite" address_symbol="ram_base" size_symbol="ram_bytes"/>
</Root>
)xml";

// A layout exercising every form: a run-in section with its host, a heap placed from the end,
// a relative start and the symbol lines.
const char placement[] = R"(<!DOCTYPE Linker_Placement_File>
<Root name="Placement">
  <MemorySegment name="FLASH">
    <ProgramSection name=".vectors" load="Yes" keep="Yes"/>
    <ProgramSection name=".text" load="Yes" alignment="4"/>
    <ProgramSection name=".rodata" load="Yes"/>
    <ProgramSection name=".data" load="Yes" runin=".data_run"/>
    <ProgramSection name=".after" load="Yes" start="+0x100" fill="0xff"/>
  </MemorySegment>
  <MemorySegment name="SRAM;CODE RAM">
    <ProgramSection name=".data_run" load="No"/>
    <ProgramSection name=".bss" load="No"/>
    <ProgramSection name=".heap" load="No" size="HEAP_SIZE" place_from_segment_end="Yes"/>
    <ProgramSection name=".stack" load="No" size="0x400" address_symbol="stack_base" end_symbol="stack_top" size_symbol="stack_bytes"/>
  </MemorySegment>
</Root>
)";

// The script for the map and placement above with RAM_START=0x20000000, HEAP_SIZE=0x800 and
// overflow checks on. Segments come in reverse document order, yet .data is written before
// .data_run, the section it runs in. The heap's offset of 3072 from the segment end is its own
// 0x800 (2048) plus the stack's 0x400 (1024). .after starts 0x100 past the load image of .data,
// not past its run address. The comparison is exact, so spacing and blank lines count too.
const char expectedScript[] = R"(MEMORY
{
  UNPLACED_SECTIONS (wx) : ORIGIN = 0x100000000, LENGTH = 0
  CODE_RAM (wx) : ORIGIN = 0x20000000, LENGTH = 0x00010000
  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 0x00040000
}

SECTIONS
{
  __CODE_RAM_segment_start__ = 0x20000000;
ram_base = 0x20000000;
  __CODE_RAM_segment_end__ = 0x20010000;
  __CODE_RAM_segment_size__ = 0x00010000;
ram_bytes = 0x00010000;
  __FLASH_segment_start__ = 0x00000000;
  __FLASH_segment_end__ = 0x00040000;
  __FLASH_segment_size__ = 0x00040000;

  HEAP_SIZE = 0x800;

  __vectors_load_start__ = __FLASH_segment_start__;
  .vectors __FLASH_segment_start__ : AT(__FLASH_segment_start__)
  {
    __vectors_start__ = .;
    KEEP(*(.vectors .vectors.*))
  }
  __vectors_end__ = __vectors_start__ + SIZEOF(.vectors);
  __vectors_size__ = SIZEOF(.vectors);
  __vectors_load_end__ = __vectors_end__;

  . = ASSERT(__vectors_start__ == __vectors_end__ || (__vectors_end__ - __FLASH_segment_start__) <= __FLASH_segment_size__ , "error: .vectors is too large to fit in FLASH memory segment");

  __text_load_start__ = ALIGN(__vectors_end__ , 4);
  .text ALIGN(__vectors_end__ , 4) : AT(ALIGN(__vectors_end__ , 4))
  {
    __text_start__ = .;
    *(.text .text.* .glue_7t .glue_7 .gnu.linkonce.t.* .gcc_except_table .ARM.extab* .gnu.linkonce.armextab.*)
  }
  __text_end__ = __text_start__ + SIZEOF(.text);
  __text_size__ = SIZEOF(.text);
  __text_load_end__ = __text_end__;

  . = ASSERT(__text_start__ == __text_end__ || (__text_end__ - __FLASH_segment_start__) <= __FLASH_segment_size__ , "error: .text is too large to fit in FLASH memory segment");

  __rodata_load_start__ = __text_end__;
  .rodata __text_end__ : AT(__text_end__)
  {
    __rodata_start__ = .;
    *(.rodata .rodata.* .gnu.linkonce.r.*)
  }
  __rodata_end__ = __rodata_start__ + SIZEOF(.rodata);
  __rodata_size__ = SIZEOF(.rodata);
  __rodata_load_end__ = __rodata_end__;

  . = ASSERT(__rodata_start__ == __rodata_end__ || (__rodata_end__ - __FLASH_segment_start__) <= __FLASH_segment_size__ , "error: .rodata is too large to fit in FLASH memory segment");

  __data_load_start__ = __rodata_end__;
  .data __CODE_RAM_segment_start__ : AT(__rodata_end__)
  {
    __data_start__ = .;
    *(.data .data.* .gnu.linkonce.d.*)
  }
  __data_end__ = __data_start__ + SIZEOF(.data);
  __data_size__ = SIZEOF(.data);
  __data_load_end__ = __data_load_start__ + SIZEOF(.data);

  . = ASSERT(__data_load_start__ == __data_load_end__ || (__data_load_end__ - __FLASH_segment_start__) <=  __FLASH_segment_size__ , "error: .data is too large to fit in FLASH memory segment");

  .data_run __CODE_RAM_segment_start__ (NOLOAD) :
  {
    __data_run_start__ = .;
    . = MAX(__data_run_start__ + SIZEOF(.data), .);
  }
  __data_run_end__ = __data_run_start__ + SIZEOF(.data_run);
  __data_run_size__ = SIZEOF(.data_run);
  __data_run_load_end__ = __data_run_end__;

  . = ASSERT(__data_run_start__ == __data_run_end__ || (__data_run_end__ - __CODE_RAM_segment_start__) <= __CODE_RAM_segment_size__ , "error: .data_run is too large to fit in CODE_RAM memory segment");

  __bss_load_start__ = __data_run_end__;
  .bss __data_run_end__ (NOLOAD) : AT(__data_run_end__)
  {
    __bss_start__ = .;
    *(.bss .bss.* .gnu.linkonce.b.*) *(COMMON)
  }
  __bss_end__ = __bss_start__ + SIZEOF(.bss);
  __bss_size__ = SIZEOF(.bss);
  __bss_load_end__ = __bss_end__;

  . = ASSERT(__bss_start__ == __bss_end__ || (__bss_end__ - __CODE_RAM_segment_start__) <= __CODE_RAM_segment_size__ , "error: .bss is too large to fit in CODE_RAM memory segment");

  __heap_load_start__ = __CODE_RAM_segment_start__ + (__CODE_RAM_segment_size__ - 3072);
  .heap __CODE_RAM_segment_start__ + (__CODE_RAM_segment_size__ - 3072) (NOLOAD) : AT(__CODE_RAM_segment_start__ + (__CODE_RAM_segment_size__ - 3072))
  {
    __heap_start__ = .;
    *(.heap .heap.*)
    . = MAX(__heap_start__ + HEAP_SIZE , .);
  }
  __heap_end__ = __heap_start__ + SIZEOF(.heap);
  __heap_size__ = SIZEOF(.heap);
  __heap_load_end__ = __heap_end__;

  . = ASSERT(__heap_start__ == __heap_end__ || (__heap_end__ - __CODE_RAM_segment_start__) <= __CODE_RAM_segment_size__ , "error: .heap is too large to fit in CODE_RAM memory segment");
  . = ASSERT(__bss_end__ <= __heap_start__ , "error: section .bss overlaps absolute placed section .heap");

  __stack_load_start__ = __heap_end__;
  .stack __heap_end__ (NOLOAD) : AT(__heap_end__)
  {
    __stack_start__ = .;
    stack_base =   __stack_start__;
    *(.stack .stack.*)
    . = MAX(__stack_start__ + 0x400 , .);
  }
  __stack_end__ = __stack_start__ + SIZEOF(.stack);
  __stack_size__ = SIZEOF(.stack);
  stack_top =   __stack_end__;
stack_bytes =   __stack_size__;
  __stack_load_end__ = __stack_end__;

  __CODE_RAM_segment_used_end__ = __heap_end__ + SIZEOF(.stack);
  __CODE_RAM_segment_used_size__ = __CODE_RAM_segment_used_end__ - __CODE_RAM_segment_start__;

  . = ASSERT(__stack_start__ == __stack_end__ || (__stack_end__ - __CODE_RAM_segment_start__) <= __CODE_RAM_segment_size__ , "error: .stack is too large to fit in CODE_RAM memory segment");

  __after_load_start__ = __data_load_start__ + SIZEOF(.data) + 0x100;
  .after __data_load_start__ + SIZEOF(.data) + 0x100 : AT(__data_load_start__ + SIZEOF(.data) + 0x100)
  {
    __after_start__ = .;
    *(.after .after.*)
  } =0xff
  __after_end__ = __after_start__ + SIZEOF(.after);
  __after_size__ = SIZEOF(.after);
  __after_load_end__ = __after_end__;

  __FLASH_segment_used_end__ = __data_load_start__ + SIZEOF(.data) + 0x100 + SIZEOF(.after);
  __FLASH_segment_used_size__ = __FLASH_segment_used_end__ - __FLASH_segment_start__;

  . = ASSERT(__after_start__ == __after_end__ || (__after_end__ - __FLASH_segment_start__) <= __FLASH_segment_size__ , "error: .after is too large to fit in FLASH memory segment");
  . = ASSERT(__data_load_end__ <= __after_start__ , "error: section .data overlaps absolute placed section .after");

}

)";

// Base for tests that run the program. googletest builds a new fixture object for each test, so
// every test starts with an empty directory of its own, while several runs within one test share
// that directory and overwrite each other's out.ld.
class MakeLdScriptTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a directory to write to.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString at(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &text) { writeFile(at(name), text); }
    // The program runs with the temporary directory as its working directory. Tests can therefore
    // pass bare names such as "map.xml", and error messages quote those short names instead of a
    // path that changes with every run.
    ProgramRun run(const QStringList &arguments)
    {
        return runProgram(QStringLiteral(ATRIUM_STAGE_BIN "/makeldscript"), arguments, dir.path());
    }
    std::string script(const QString &name = QStringLiteral("out.ld")) const
    {
        QFile file(at(name));
        // The marker text makes a missing script show up plainly in a failed comparison, and it
        // cannot be mistaken for a script that exists but is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(no script)");
    }
    // The MEMORY block's region lines.
    std::string regions(const QString &name = QStringLiteral("out.ld")) const
    {
        const std::string text = script(name);
        // Relies on MEMORY being the first block of the script and having no braces inside it, so
        // the first opening and first closing brace belong to it. Skipping two characters drops
        // the brace and its newline. When a brace is missing the whole text is returned, which
        // makes the failed comparison readable.
        const size_t begin = text.find("{\n");
        const size_t end = text.find("}\n");
        return begin == std::string::npos || end == std::string::npos ? text : text.substr(begin + 2, end - begin - 2);
    }
    // The user's symbol lines of a script made from the one segment "RAM RW 0 0x100".
    std::string symbolBlock() const
    {
        const std::string text = script();
        // With one segment and no sections, the RAM size line is the last thing before the user's
        // symbols. The head includes the empty line after it, so another segment name or size
        // would no longer be found.
        const std::string head = "  __RAM_segment_size__ = 0x00000100;\n\n";
        const size_t begin = text.find(head);
        // Searching from the back finds the brace that closes SECTIONS. The match begins at the
        // newline of the empty line before that brace, so the last symbol keeps its own newline:
        // one definition gives "  A = B;\n".
        const size_t end = text.rfind("\n}\n\n");
        return begin == std::string::npos || end == std::string::npos ? text : text.substr(begin + head.size(), end - begin - head.size());
    }
    // The script's lines that contain the text.
    std::string linesWith(const std::string &needle) const
    {
        std::string found;
        // A plain substring search that keeps script order and ends each line it finds with a
        // newline. Callers put spaces around a section name, as in "  .fastrun ", so that the
        // symbols built from it and names such as .fastrun2 do not match. It always reads out.ld.
        for (const QByteArray &line : QByteArray::fromStdString(script()).split('\n')) {
            if (line.toStdString().find(needle) != std::string::npos)
                found += line.toStdString() + "\n";
        }
        return found;
    }

    // The directory and everything the runs wrote into it are removed when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

// One exact comparison over a full layout. It catches changes in order and spacing that the
// narrower tests, which look at selected lines, would let through.
TEST_F(MakeLdScriptTest, WritesTheWholeScript)
{
    write(QStringLiteral("map.xml"), memoryMap);
    write(QStringLiteral("place.xml"), placement);
    const ProgramRun result = run({"-memory-map-file", "map.xml", "-memory-map-macros", "RAM_START=0x20000000",
                                   "-section-placement-file", "place.xml", "-symbols", "HEAP_SIZE=0x800",
                                   "-check-segment-overflow", "out.ld"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Nothing belongs on stdout unless -verbose is given.
    EXPECT_TRUE(result.out.isEmpty());
    EXPECT_EQ(script(), expectedScript);
}

TEST_F(MakeLdScriptTest, UsageWhenTheArgumentsAreIncomplete)
{
    // In turn: no arguments at all, an output without a memory map, two outputs, and a memory map
    // file whose name is empty. The last one parses without an error, so the usage check has to
    // catch it.
    const QStringList cases[] = {
        {},
        {"out.ld"},
        {"-memory-map-segments", "FLASH RX 0 0x1000", "one.ld", "two.ld"},
        {"-memory-map-file", "", "out.ld"},
    };
    for (const QStringList &arguments : cases) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.startsWith("Velkor")) << result.err.toStdString();
        EXPECT_TRUE(result.err.endsWith(usageTail)) << result.err.toStdString();
        // Usage has to be decided before anything is opened for writing, so the directory is still
        // empty after each case.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
}

// The MEMORY block for a table of memory descriptions.
TEST_F(MakeLdScriptTest, MemoryRegions)
{
    write(QStringLiteral("map.xml"), memoryMap);
    // LOW has no access attribute and is expected to come out writable. TOP ends exactly at the
    // top of the 32-bit address space: 0xFFFF0000 + 0x10000 is 0x100000000, which wraps to 0.
    write(QStringLiteral("top.xml"), R"(<Root name="x">
  <MemorySegment name="LOW" start="0x100" size="0x100"/>
  <MemorySegment name="TOP" start="0xFFFF0000" size="0x10000" access="ReadOnly"/>
</Root>
)");
    // Used as a placement. Its FLASH carries a start and size of its own, which take the place of
    // the map's values, while CODE RAM has neither and so gets no line in the MEMORY block,
    // although the map describes it.
    write(QStringLiteral("own.xml"), R"(<Root name="p">
  <MemorySegment name="FLASH" start="0x1000" size="0x2000" access="ReadOnly"><ProgramSection name=".text"/></MemorySegment>
  <MemorySegment name="CODE RAM"><ProgramSection name=".bss"/></MemorySegment>
</Root>
)");
    // The region that catches sections no placement mentions. Its origin is 2^32, just past the
    // 32-bit address space, and its length is zero, so nothing fits into it.
    // -no-check-unplaced-sections leaves the line out.
    const char unplaced[] = "  UNPLACED_SECTIONS (wx) : ORIGIN = 0x100000000, LENGTH = 0\n";
    // Each row gives the arguments without the output name and the exact MEMORY lines expected. In
    // the repeated-name row the later FLASH decides both values and position, so RAM comes first.
    // In the skipping row B has three pieces, C has five and the item between the two semicolons
    // has none, which leaves A and D.
    const struct {
        const char *what;
        QStringList arguments;
        std::string regions;
    } cases[] = {
        {"segment list in list order", {"-memory-map-segments", "FLASH RX 0x00000000 0x80000;RAM RW 0x20000000 0x10000"},
         std::string(unplaced) + "  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 0x00080000\n"
                                 "  RAM (wx) : ORIGIN = 0x20000000, LENGTH = 0x00010000\n"},
        {"a repeated name keeps its last values", {"-memory-map-segments", "FLASH R 0 0x100;RAM RWX 0x100 0x10;FLASH RX 0x8000 0x200"},
         std::string(unplaced) + "  RAM (wx) : ORIGIN = 0x00000100, LENGTH = 0x00000010\n"
                                 "  FLASH (rx) : ORIGIN = 0x00008000, LENGTH = 0x00000200\n"},
        {"items of three and five pieces are skipped, lower-case access is writable",
         {"-memory-map-segments", "A RX 0 0x10;B RX 0x10;C RX 0x20 0x10 extra;;D rw 0x40 0x10", "-no-check-unplaced-sections"},
         "  A (rx) : ORIGIN = 0x00000000, LENGTH = 0x00000010\n"
         "  D (wx) : ORIGIN = 0x00000040, LENGTH = 0x00000010\n"},
        {"a file wins over a list, segments in reverse document order",
         {"-memory-map-file", "map.xml", "-memory-map-macros", "RAM_START=0x20000000", "-memory-map-segments", "X RX 0 1"},
         std::string(unplaced) + "  CODE_RAM (wx) : ORIGIN = 0x20000000, LENGTH = 0x00010000\n"
                                 "  FLASH (rx) : ORIGIN = 0x00000000, LENGTH = 0x00040000\n"},
        {"placement regions replace the map's",
         {"-memory-map-file", "map.xml", "-memory-map-macros", "RAM_START=0x20000000", "-section-placement-file", "own.xml",
          "-no-check-unplaced-sections"},
         "  FLASH (rx) : ORIGIN = 0x00001000, LENGTH = 0x00002000\n"},
        {"small starts padded, the top segment's end wraps", {"-memory-map-file", "top.xml"},
         std::string(unplaced) + "  TOP (rx) : ORIGIN = 0xffff0000, LENGTH = 0x00010000\n"
                                 "  LOW (wx) : ORIGIN = 0x00000100, LENGTH = 0x00000100\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun result = run(c.arguments + QStringList{"out.ld"});
        // A fatal check, because after a failed run the helper would have no script of this case
        // to read.
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(regions(), c.regions);
    }
    // The wrapped end and both segments of a placement with a region.
    run({"-memory-map-file", "top.xml", "out.ld"});
    // Only the end symbol wraps to zero; the region line in the table keeps its full start and
    // length.
    EXPECT_EQ(linesWith("__TOP_segment_end__"), "  __TOP_segment_end__ = 0x00000000;\n");
    // The MEMORY block leaves CODE_RAM out here, but the segment still has its symbols, with a
    // start of zero, and its section is still written.
    run({"-memory-map-file", "map.xml", "-memory-map-macros", "RAM_START=0x20000000", "-section-placement-file", "own.xml", "out.ld"});
    // Placement segments, like the map's, come in reverse document order.
    EXPECT_EQ(linesWith("_segment_start__ ="), "  __CODE_RAM_segment_start__ = 0x00000000;\n  __FLASH_segment_start__ = 0x00001000;\n");
    // The first section of a segment without a start of its own loads at the segment's start
    // symbol, and sections come in the same segment order as the symbols.
    EXPECT_EQ(linesWith("_load_start__ ="), "  __bss_load_start__ = __CODE_RAM_segment_start__;\n  __text_load_start__ = __FLASH_segment_start__;\n");
}

// Checks the path from the -symbols option to the assignment lines, including splitting, escaping
// and replacing.
TEST_F(MakeLdScriptTest, SymbolDefinitions)
{
    // In the first row the second option replaces STACK, and the lines come sorted by name because
    // the definitions are kept in a QMap. The escaped row reaches the program as "A\;B=1", where
    // the backslash keeps the semicolon from ending the item.
    const struct {
        const char *what;
        QStringList symbols;
        std::string lines;
    } cases[] = {
        {"later definitions replace, names in order", {"STACK=0x400;HEAP=0x800", "STACK=0x200"},
         "  HEAP = 0x800;\n  STACK = 0x200;\n"},
        {"an escaped separator stays in the name", {"A\\;B=1"}, "  A;B = 1;\n"},
        {"pieces after the value are ignored", {"A=B=C"}, "  A = B;\n"},
        {"a value that looks like an option", {"-X=-1"}, "  -X = -1;\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // This exact segment is what symbolBlock() searches for. It has no sections, so nothing
        // but the definitions stands between the RAM size line and the closing brace.
        QStringList arguments{"-memory-map-segments", "RAM RW 0 0x100"};
        // Each string becomes an option of its own, which is how a row tests definitions spread
        // over several -symbols options.
        for (const QString &symbols : c.symbols)
            arguments << "-symbols" << symbols;
        const ProgramRun result = run(arguments << "out.ld");
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(symbolBlock(), c.lines);
    }
    // Without definitions the head still ends in two empty lines.
    ASSERT_EQ(run({"-memory-map-segments", "RAM RW 0 0x100", "out.ld"}).exitCode, 0);
    // Checked on the whole text because symbolBlock() would return an empty string here and hide
    // how many empty lines there are.
    EXPECT_NE(script().find("  __RAM_segment_size__ = 0x00000100;\n\n\n}\n\n"), std::string::npos);
}

TEST_F(MakeLdScriptTest, SectionForms)
{
    // .vectors has a fixed start, .text an alignment that changes nothing, .ctors is kept, .fast
    // runs at an offset from its load address and overrides the fill with an empty one, and .late
    // and .other run in RAM sections. The second name list begins with a section that does not
    // exist.
    const QString map = QStringLiteral(R"(<Root name="m">
  <MemorySegment name="FLASH" start="0" size="0x1000" access="ReadOnly">
    <ProgramSection name=".vectors" start="0x0" load="Yes"/>
    <ProgramSection name=".text" load="Yes" alignment="1"/>
    <ProgramSection name=".ctors" load="Yes" keep="Yes"/>
    <ProgramSection name=".fast" load="Yes" runoffset="0x100" fill=""/>
    <ProgramSection name=".late" load="Yes" runin=".fastrun"/>
    <ProgramSection name=".other" load="Yes" runin="NOPE;.fastrun2"/>
  </MemorySegment>
  <MemorySegment name="RAM" start="0x1000" size="0x1000">
    <ProgramSection name=".fastrun" alignment="8"/>
    <ProgramSection name=".fastrun2"/>
  </MemorySegment>
</Root>
)");
    write(QStringLiteral("map.xml"), map.toUtf8());
    // No overflow check is requested, which is why the table expects no ASSERT line at all. The
    // default fill pattern should reach every section except .fast.
    const ProgramRun result = run({"-memory-map-file", "map.xml", "-default-fill-pattern", "0x5a5a", "out.ld"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // RAM's records come first, but its host is written after the section that runs in it,
    // and that after the FLASH sections before it.
    const struct {
        // The expected text holds all the lines containing the needle, in script order, so a row
        // also proves that no further line matches. The load-end row thereby fixes the whole
        // writing order: .vectors, .text, .ctors, .fast, .late, .fastrun, .fastrun2, .other. The
        // fourth fill line is bare because it belongs to .fast.
        const char *needle;
        std::string lines;
    } cases[] = {
        {"  .text ", "  .text __vectors_end__ : AT(__vectors_end__)\n"}, // alignment 1: no ALIGN
        {"KEEP", "    KEEP(KEEP (*(SORT(.ctors.*))) KEEP (*(.ctors)) KEEP (*(.init_array)) KEEP (*(SORT(.init_array.*))))\n"},
        {"  .fast ", "  .fast __fast_load_start__ + 0x100 : AT(__ctors_end__)\n"},
        {"  } =", "  } =0x5a5a\n  } =0x5a5a\n  } =0x5a5a\n  } =\n  } =0x5a5a\n  } =0x5a5a\n  } =0x5a5a\n  } =0x5a5a\n"},
        {"  .late ", "  .late ALIGN(__RAM_segment_start__ , 8) : AT(__fast_load_start__ + SIZEOF(.fast))\n"},
        {"  .fastrun ", "  .fastrun ALIGN(__RAM_segment_start__ , 8) (NOLOAD) :\n"},
        {"MAX(", "    . = MAX(__fastrun_start__ + SIZEOF(.late), .);\n"},
        // Of two run-in names the one that exists is the host; it is not reserved for, since
        // its list is not exactly the host's name.
        {"  .other ", "  .other __fastrun_end__ : AT(__late_load_start__ + SIZEOF(.late))\n"},
        {"  .fastrun2 ", "  .fastrun2 __fastrun_end__ (NOLOAD) : AT(__fastrun_end__)\n"},
        {"_load_end__", "  __vectors_load_end__ = __vectors_end__;\n  __text_load_end__ = __text_end__;\n"
                        "  __ctors_load_end__ = __ctors_end__;\n  __fast_load_end__ = __fast_load_start__ + SIZEOF(.fast);\n"
                        "  __late_load_end__ = __late_load_start__ + SIZEOF(.late);\n  __fastrun_load_end__ = __fastrun_end__;\n"
                        "  __fastrun2_load_end__ = __fastrun2_end__;\n  __other_load_end__ = __other_load_start__ + SIZEOF(.other);\n"},
        {"used_end__ =", "  __RAM_segment_used_end__ = __fastrun_end__ + SIZEOF(.fastrun2);\n"
                         "  __FLASH_segment_used_end__ = __late_load_start__ + SIZEOF(.late) + SIZEOF(.other);\n"},
        {"ASSERT", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.needle);
        EXPECT_EQ(linesWith(c.needle), c.lines);
    }
    // The trailing space keeps .fastrun2 from matching. A missing .late would give npos and fail
    // the comparison, and the table has already shown that .fastrun is there.
    EXPECT_LT(script().find("  .late "), script().find("  .fastrun "));
}

TEST_F(MakeLdScriptTest, FailuresDeleteTheScript)
{
    // .guest has to be written before .host, because it runs in it, but it also follows .host in
    // the segment and needs the end of .host as its own start. Neither can be laid out first.
    write(QStringLiteral("cycle.xml"), R"(<Root name="m">
  <MemorySegment name="A" start="0" size="0x100"><ProgramSection name=".host"/><ProgramSection name=".guest" runin=".host"/></MemorySegment>
</Root>)");
    // Each section names the other as the place it runs in. This has its own message, since a
    // section that others run in may not have a run-in section itself.
    write(QStringLiteral("both.xml"), R"(<Root name="m">
  <MemorySegment name="A" start="0" size="0x100"><ProgramSection name=".one" runin=".two"/><ProgramSection name=".two" runin=".one"/></MemorySegment>
</Root>)");
    // Neither name in the list exists. The sections on both sides of .data let the later run show
    // what .b follows once .data is dropped.
    write(QStringLiteral("missing.xml"), R"(<Root name="m">
  <MemorySegment name="A" start="0" size="0x100"><ProgramSection name=".a"/><ProgramSection name=".data" runin=".nowhere;.gone"/><ProgramSection name=".b"/></MemorySegment>
</Root>)");
    // Cut off inside a tag, so it cannot be parsed; it serves both as a memory map and as a
    // placement.
    write(QStringLiteral("broken.xml"), "<Root name='m'><MemorySegment");
    // A directory with this name makes opening the output fail even when the tests run with full
    // file permissions.
    QDir().mkpath(at(QStringLiteral("folder")));
    // Failures while processing delete the script named; failures among the options know of no
    // script yet and leave the old one.
    const struct {
        // The error is the complete stderr text, so any additional output fails the row. The flag
        // says whether out.ld has to be gone afterwards. In the rows that end with an option
        // lacking its value, the output name has already been read, yet the old script stays
        // because the run never got past parsing.
        const char *what;
        QStringList arguments;
        const char *error;
        bool deletes;
    } cases[] = {
        {"cycle", {"-memory-map-file", "cycle.xml", "out.ld"}, "error: cyclic memory section dependency with section .host\n", true},
        {"run-in section that is a host", {"-memory-map-file", "both.xml", "out.ld"}, "error: run section .one cannot have run in sections\n", true},
        {"missing run-in section", {"-memory-map-file", "missing.xml", "out.ld"}, "error: cannot find run section .nowhere;.gone referenced in data\n", true},
        {"unreadable memory map", {"-memory-map-file", "broken.xml", "out.ld"}, "error: cannot load memory map file\n", true},
        {"absent memory map", {"-memory-map-file", "none.xml", "out.ld"}, "error: cannot load memory map file\n", true},
        {"unreadable placement", {"-memory-map-segments", "A RW 0 1", "-section-placement-file", "broken.xml", "out.ld"},
         "error: cannot load section placement file\n", true},
        {"symbol without value", {"-memory-map-segments", "A RW 0 1", "-symbols", "LONELY", "out.ld"},
         "error: symbol definition without value: LONELY\n", false},
        {"unknown option", {"-memory-map-segments", "A RW 0 1", "-", "out.ld"}, "error: unknown option option -\n", false},
        {"missing value", {"out.ld", "-memory-map-file"}, "error: file required for -memory-map-file\n", false},
        {"missing fill", {"out.ld", "-default-fill-pattern"}, "error: pattern required for -default-fill-pattern\n", false},
        {"missing symbols", {"out.ld", "-symbols"}, "error: symbol definition required for -symbol\n", false},
        {"missing placement macros", {"out.ld", "-section-placment-macros"}, "error: macro definition required for -section-placement-macros\n", false},
        {"unwritable output", {"-memory-map-segments", "A RW 0 1", "folder"}, "error: cannot open folder for writing\n", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Written again for each row, because an earlier row may have deleted it. Without a file
        // there beforehand, the final check could not tell a deletion from a script that never
        // existed.
        write(QStringLiteral("out.ld"), "stale script\n");
        const ProgramRun result = run(c.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(), c.error);
        // In the unwritable row the output is the directory, so out.ld is not the script of that
        // run and has to survive.
        EXPECT_EQ(QFile::exists(at(QStringLiteral("out.ld"))), !c.deletes);
    }
    // Without the error the section is dropped and the next one follows the one before it.
    const ProgramRun result = run({"-memory-map-file", "missing.xml", "-disable-missing-runin-error", "-verbose", "out.ld"});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // With .data gone, .b starts at the end of .a. It is marked NOLOAD because its element does
    // not ask to be loaded.
    EXPECT_EQ(linesWith("  .b "), "  .b __a_end__ (NOLOAD) : AT(__a_end__)\n");
    // The dropped section may leave no trace, neither its own block nor a symbol or assertion that
    // mentions it.
    EXPECT_EQ(linesWith(".data"), "");
    EXPECT_NE(result.out.indexOf("Discarding .data because run in section .nowhere;.gone not found\n"), -1);
    // Fixes the order of the messages: the file is announced before the first of its sections.
    EXPECT_TRUE(result.out.startsWith("Using memory map file missing.xml\nAdding section from memory map file .a\n"));
}

// Placing a section from the end means adding up the sizes from it to the end of the segment,
// which cannot be done when a later one has no size.
TEST_F(MakeLdScriptTest, PlaceFromEndNeedsFixedSizes)
{
    // .heap asks for the end of the segment, but .grows comes after it without a size. The
    // lower-case "yes" has to be recognised too, or there would be no warning.
    write(QStringLiteral("map.xml"), R"(<Root name="m">
  <MemorySegment name="RAM" start="0x1000" size="0x1000">
    <ProgramSection name=".heap" size="0x100" place_from_segment_end="yes"/>
    <ProgramSection name=".grows"/>
  </MemorySegment>
</Root>)");
    const ProgramRun result = run({"-memory-map-file", "map.xml", "out.ld"});
    // This is a warning and not an error: the script is still written, and .heap falls back to the
    // normal position, here the start of the segment.
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err.toStdString(),
              "warning: cannot place section .heap at end of segment because section .grows does not have a fixed size\n");
    EXPECT_EQ(linesWith("  .heap "), "  .heap __RAM_segment_start__ (NOLOAD) : AT(__RAM_segment_start__)\n");
}

// The packaged linker accepts the script and puts every section where the map says.
class MakeLdScriptLinkTest : public MakeLdScriptTest
{
protected:
    // The base set-up comes first because the source file goes into its directory. findExecutable
    // returns an empty string for a tool that is not on the path, and the skip then leaves the
    // set-up before anything is compiled and keeps the test body from running.
    void SetUp() override
    {
        MakeLdScriptTest::SetUp();
        gcc = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc"));
        ld = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-ld"));
        readelf = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-readelf"));
        if (gcc.isEmpty() || ld.isEmpty() || readelf.isEmpty())
            GTEST_SKIP() << "RISC-V toolchain not installed";
        // Provides one object for each section of interest: vectors fills .vectors with 16 bytes,
        // banner goes to .rodata, counter to .data with 4 bytes, buffer to .bss with 256, late to
        // .after, and the function to .text. The tests use these sizes, so changing a declaration
        // means changing the expected addresses.
        write(QStringLiteral("prog.c"), R"(
__attribute__((section(".vectors"))) const unsigned vectors[4] = {1, 2, 3, 4};
const char banner[] = "linked by our script";
int counter = 42;
int buffer[64];
__attribute__((section(".after"))) const int late = 7;
void _start(void) { buffer[counter & 63] = banner[counter & 7] + late; for (;;) { } }
)");
        // A small-data limit of zero keeps counter and buffer in .data and .bss. Otherwise the
        // compiler could move them to .sdata and .sbss, which the placements do not name. The
        // 32-bit architecture and ABI match the addresses in the map.
        ProgramRun compiled = runProgram(gcc, {"-march=rv32imac", "-mabi=ilp32", "-O1", "-msmall-data-limit=0", "-c", "prog.c", "-o", "prog.o"}, dir.path());
        ASSERT_EQ(compiled.exitCode, 0) << compiled.err.toStdString();
    }

    // Makes prog.ld with the given arguments, then links prog.o with it and returns the linker's
    // result. A failure to make the script is reported here, so callers can read a non-zero exit
    // code as the linker's own verdict.
    ProgramRun link(const QStringList &makeArguments)
    {
        const ProgramRun made = run(makeArguments + QStringList{"prog.ld"});
        EXPECT_EQ(made.exitCode, 0) << made.err.toStdString();
        // The emulation is named because a riscv64 linker targets 64-bit output by default, while
        // the object is 32-bit.
        return runProgram(ld, {"-melf32lriscv", "-T", "prog.ld", "prog.o", "-o", "prog.elf"}, dir.path());
    }

    // name -> "address load-address size" from the linked file.
    QMap<QString, QString> sections()
    {
        // The wide format keeps each header on one line, which the line-by-line matching below
        // depends on.
        const ProgramRun headers = runProgram(readelf, {"-W", "-S", "prog.elf"}, dir.path());
        const ProgramRun programs = runProgram(readelf, {"-W", "-l", "prog.elf"}, dir.path());
        // Captures the name, address, file offset and size of a section, the last three in hex.
        static const QRegularExpression row(QStringLiteral(R"(\]\s+(\S+)\s+\S+\s+([0-9a-f]{8})\s+([0-9a-f]+)\s+([0-9a-f]+))"));
        // Captures the file offset, virtual address, physical address and file size of a loadable
        // segment.
        static const QRegularExpression load(QStringLiteral(R"(LOAD\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+0x([0-9a-f]+))"));
        QMap<QString, QString> result;
        for (const QString &line : QString::fromLatin1(headers.out).split(u'\n')) {
            const QRegularExpressionMatch m = row.match(line);
            if (!m.hasMatch())
                continue;
            // The load address: the physical address of the program that holds the section.
            const uint address = m.captured(2).toUInt(nullptr, 16);
            const uint offset = m.captured(3).toUInt(nullptr, 16);
            // The default for a section whose offset lies in no segment's file range, as can
            // happen to one without file contents: its load address is then reported as its run
            // address.
            uint loadAddress = address;
            for (const QString &programLine : QString::fromLatin1(programs.out).split(u'\n')) {
                const QRegularExpressionMatch p = load.match(programLine);
                // A section belongs to the segment whose file range holds its offset, and it keeps
                // its distance from the segment's start. With a segment at offset 0x1000 and
                // physical address 0x40, a section at offset 0x1010 loads at 0x50.
                if (p.hasMatch() && offset >= p.captured(1).toUInt(nullptr, 16)
                    && offset < p.captured(1).toUInt(nullptr, 16) + p.captured(4).toUInt(nullptr, 16))
                    loadAddress = p.captured(3).toUInt(nullptr, 16) + (offset - p.captured(1).toUInt(nullptr, 16));
            }
            // Both addresses are padded to eight hex digits and the size is decimal, as in
            // "20000004 20000004 256". The fixed width lets tests compare the first 8 or 17
            // characters when they do not care about the size.
            result.insert(m.captured(1), QStringLiteral("%1 %2 %3").arg(address, 8, 16, QLatin1Char('0'))
                                             .arg(loadAddress, 8, 16, QLatin1Char('0')).arg(m.captured(4).toUInt(nullptr, 16)));
        }
        return result;
    }

    QString symbol(const QString &name)
    {
        const ProgramRun symbols = runProgram(readelf, {"-W", "-s", "prog.elf"}, dir.path());
        // The name is escaped, has to follow white space and has to end the line, so asking for
        // "stack_top" cannot match a longer name that contains it. The capture is the symbol's
        // value as eight hex digits.
        const QRegularExpression row(QStringLiteral(R"(:\s+([0-9a-f]{8})\s.*\s)") + QRegularExpression::escape(name) + QStringLiteral("$"));
        for (const QString &line : QString::fromLatin1(symbols.out).split(u'\n')) {
            const QRegularExpressionMatch m = row.match(line);
            if (m.hasMatch())
                return m.captured(1);
        }
        // An empty string means the symbol is not in the table, which no expected address equals.
        return QString();
    }

    // Full paths of the tools, found during set-up.
    QString gcc, ld, readelf;
};

// Follows the same map and placement as the text comparison through a real link, so that the
// expressions in the script are proved by the addresses they give.
TEST_F(MakeLdScriptLinkTest, SectionsLandWhereTheMapSays)
{
    write(QStringLiteral("map.xml"), memoryMap);
    write(QStringLiteral("place.xml"), placement);
    const ProgramRun linked = link({"-memory-map-file", "map.xml", "-memory-map-macros", "RAM_START=0x20000000",
                                    "-section-placement-file", "place.xml", "-symbols", "HEAP_SIZE=0x800", "-check-segment-overflow"});
    ASSERT_EQ(linked.exitCode, 0) << linked.err.toStdString();
    const QMap<QString, QString> placed = sections();
    // Fixed facts of the object: sizes.
    const uint vectorsSize = 16;
    ASSERT_TRUE(placed.contains(QStringLiteral(".text")));
    // The third field is the decimal size. The sizes of .text and .rodata depend on the compiler,
    // so they are read from the result and not written down here.
    const uint textSize = placed[QStringLiteral(".text")].section(u' ', 2).toUInt();
    const uint rodataSize = placed[QStringLiteral(".rodata")].section(u' ', 2).toUInt();
    // Rounds up to the alignment of 4 that the placement gives .text; 16 is already a multiple, so
    // .text starts at 0x10.
    const uint textStart = (vectorsSize + 3) & ~3u;
    // No alignment is added, since the placement asks for none and the script starts .rodata right
    // at the end of .text.
    const uint rodataStart = textStart + textSize;
    const uint dataLoad = rodataStart + rodataSize;
    EXPECT_EQ(placed[QStringLiteral(".vectors")], QStringLiteral("00000000 00000000 16"));
    // Seventeen characters cover both addresses and the space between them, leaving out the size.
    // In FLASH the run address and load address are the same.
    EXPECT_EQ(placed[QStringLiteral(".text")].left(17), QStringLiteral("%1 %1").arg(textStart, 8, 16, QLatin1Char('0')));
    EXPECT_EQ(placed[QStringLiteral(".rodata")].left(17), QStringLiteral("%1 %1").arg(rodataStart, 8, 16, QLatin1Char('0')));
    // .data runs at the start of RAM and is loaded in FLASH after .rodata.
    EXPECT_EQ(placed[QStringLiteral(".data")], QStringLiteral("20000000 %1 4").arg(dataLoad, 8, 16, QLatin1Char('0')));
    // .after starts 0x100 past the end of .data's load image.
    EXPECT_EQ(placed[QStringLiteral(".after")].left(8), QStringLiteral("%1").arg(dataLoad + 4 + 0x100, 8, 16, QLatin1Char('0')));
    EXPECT_EQ(placed[QStringLiteral(".data_run")].left(8), QStringLiteral("20000000"));
    // .data_run reserves the 4 bytes that .data occupies at the start of RAM, so .bss begins at
    // 0x20000004. Its 256 bytes are the 64 integers of buffer.
    EXPECT_EQ(placed[QStringLiteral(".bss")], QStringLiteral("20000004 20000004 256"));
    // The heap and the stack fill the top 3072 bytes of the 64 KiB RAM.
    EXPECT_EQ(placed[QStringLiteral(".heap")], QStringLiteral("2000f400 2000f400 2048"));
    // The stack follows the heap: 0x2000f400 + 0x800 is 0x2000fc00, and its 0x400 bytes end
    // exactly at the end of the RAM.
    EXPECT_EQ(placed[QStringLiteral(".stack")], QStringLiteral("2000fc00 2000fc00 1024"));
    // The user's end symbol has to carry the end of the stack, 0x2000fc00 + 0x400.
    EXPECT_EQ(symbol(QStringLiteral("stack_top")), QStringLiteral("20010000"));
    EXPECT_EQ(symbol(QStringLiteral("__data_load_start__")), QStringLiteral("%1").arg(dataLoad, 8, 16, QLatin1Char('0')));
    EXPECT_EQ(symbol(QStringLiteral("__CODE_RAM_segment_used_end__")), QStringLiteral("20010000"));
}

// Checks that the guards in a script really stop a link: the overflow assertion, the overlap
// assertion and the region for unplaced sections.
TEST_F(MakeLdScriptLinkTest, LinkerReportsWhatTheScriptGuards)
{
    write(QStringLiteral("place.xml"), placement);
    // The FLASH holds 64 bytes. Since .after starts 0x100 past the end of .data, it lies outside
    // whatever the compiler makes of the other sections. The RAM keeps its normal size, so the
    // complaint is about FLASH.
    write(QStringLiteral("small.xml"), R"(<Root name="m">
  <MemorySegment name="FLASH" start="0" size="0x40" access="ReadOnly"/>
  <MemorySegment name="CODE RAM" start="0x20000000" size="0x10000"/>
</Root>)");
    // .rodata is fixed at address 4, while .vectors alone already takes up 16 bytes. .text comes
    // after .vectors and so ends beyond 4, which is what the assertion between .text and .rodata
    // tests.
    write(QStringLiteral("overlap.xml"), R"(<Root name="p">
  <MemorySegment name="FLASH"><ProgramSection name=".vectors"/><ProgramSection name=".text"/><ProgramSection name=".rodata" start="0x4"/>
    <ProgramSection name=".data"/><ProgramSection name=".after"/></MemorySegment>
  <MemorySegment name="RAM"><ProgramSection name=".bss"/></MemorySegment>
</Root>)");
    // Leaves out .after, which the program does contain. The linker then has to put it in the
    // zero-length region, where it cannot fit.
    write(QStringLiteral("partial.xml"), R"(<Root name="p">
  <MemorySegment name="FLASH"><ProgramSection name=".vectors"/><ProgramSection name=".text"/><ProgramSection name=".rodata"/></MemorySegment>
  <MemorySegment name="RAM"><ProgramSection name=".data"/><ProgramSection name=".bss"/></MemorySegment>
</Root>)");
    // The message is a part of the linker's stderr. The last row passes no overflow option,
    // because the region for unplaced sections is there by default.
    const struct {
        const char *what;
        QStringList arguments;
        const char *message;
    } cases[] = {
        {"FLASH too small", {"-memory-map-file", "small.xml", "-section-placement-file", "place.xml",
                             "-symbols", "HEAP_SIZE=0x800", "-check-segment-overflow"},
         "is too large to fit in FLASH memory segment"},
        {"overlap with a fixed start", {"-memory-map-segments", "FLASH RX 0 0x10000;RAM RW 0x20000000 0x10000",
                                        "-section-placement-file", "overlap.xml", "-check-segment-overflow"},
         "error: section .text overlaps absolute placed section .rodata"},
        {"a section the placement leaves out", {"-memory-map-segments", "FLASH RX 0 0x10000;RAM RW 0x20000000 0x10000",
                                                "-section-placement-file", "partial.xml"},
         "UNPLACED_SECTIONS"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun linked = link(c.arguments);
        // Both checks are needed: the message alone could come from a warning on a link that still
        // succeeded, and the exit code alone could come from an unrelated error.
        EXPECT_NE(linked.exitCode, 0);
        EXPECT_NE(linked.err.indexOf(c.message), -1) << linked.err.toStdString();
    }
}

} // namespace
