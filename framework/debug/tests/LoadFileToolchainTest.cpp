/*
 * Compares the load file readers and image writers with a RISC-V toolchain. The fixture compiles a
 * tiny program, then uses objdump and objcopy to learn the entry point and the address and bytes
 * of .text and .data. The tests read objcopy's images with our readers, let objcopy read images
 * from our writers, and pass our own images through our own readers. They are skipped when the
 * tools are not installed.
 */
#include "debug/BinaryLoadFile.h"
#include "debug/CodeBuffer.h"
#include "debug/HexLoadFile.h"
#include "debug/IntelHexLoadFile.h"
#include "debug/SRecordLoadFile.h"
#include "debug/TIHexLoadFile.h"

#include "LoadFileTestSupport.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cstring>
#include <functional>

namespace {

// Both variables have non-zero initial values and so belong in .data: 4 bytes of counter and 40 of
// table make the 44 that SetUp() expects. The program supplies _start itself because it is linked
// without the standard startup files.
const char *const program = R"(
unsigned int counter = 0x11223344;
unsigned char table[40] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                           21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
int main(void) { return (int)(counter + table[3]); }
void _start(void) { main(); for (;;) { } }
)";

struct ToolRun
{
    bool ok = false;
    QString output;
};

ToolRun runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.start(tool, arguments);
    ToolRun run;
    // A tool that does not start within 10 seconds or finish within 60 returns with ok false and
    // no message; the caller's assertion reports it. Destroying the QProcess kills a tool that is
    // still running.
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000))
        return run;
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!run.ok)
        ADD_FAILURE() << tool.toStdString() << " failed: " << process.readAllStandardError().toStdString();
    return run;
}

// Compiles the program once and asks the toolchain for its sections.
class LoadFileToolchainTest : public testing::Test
{
protected:
    void SetUp() override
    {
        gcc = QStandardPaths::findExecutable("riscv64-unknown-elf-gcc");
        objcopy = QStandardPaths::findExecutable("riscv64-unknown-elf-objcopy");
        objdump = QStandardPaths::findExecutable("riscv64-unknown-elf-objdump");
        if (gcc.isEmpty() || objcopy.isEmpty() || objdump.isEmpty())
            GTEST_SKIP() << "RISC-V toolchain not installed";
        const std::string source = files.write("prog.c", program);
        elf = files.path("prog.elf");
        // With a small-data limit of 0 the compiler keeps the variables out of .sdata, so they
        // land in the .data section looked up below. The linker option fixes the start of .text,
        // which is checked at the end.
        ASSERT_TRUE(runTool(gcc, {"-march=rv32imac", "-mabi=ilp32", "-nostdlib", "-O1", "-msmall-data-limit=0",
                                  "-Wl,-Ttext=0x20000000", "-o", q(elf), q(source)})
                        .ok);
        // The -h option prints the section table and -f adds the start address, so one run serves
        // both searches below.
        const ToolRun headers = runTool(objdump, {"-h", "-f", q(elf)});
        ASSERT_TRUE(headers.ok);
        const QRegularExpression start("start address 0x([0-9a-f]+)");
        const auto m = start.match(headers.output);
        ASSERT_TRUE(m.hasMatch());
        entry = m.captured(1).toUInt(nullptr, 16);
        for (const char *name : {".text", ".data"}) {
            // The three hex columns after the name are size, run address and load address, so
            // captures 1 and 3 are used. The name is escaped because its leading dot would
            // otherwise match any character.
            const QRegularExpression row(QString("\\s%1\\s+([0-9a-f]+)\\s+([0-9a-f]+)\\s+([0-9a-f]+)")
                                             .arg(QRegularExpression::escape(name)));
            const auto r = row.match(headers.output);
            ASSERT_TRUE(r.hasMatch()) << name;
            const std::string bin = files.path(std::string("section") + name);
            ASSERT_TRUE(runTool(objcopy, {"-O", "binary", "-j", name, q(elf), q(bin)}).ok);
            const std::string bytes = TempFiles::read(bin);
            // The size in the table and the length of the extracted bytes come from different
            // tools, so agreement shows that the right row was matched.
            ASSERT_EQ(bytes.size(), r.captured(1).toUInt(nullptr, 16)) << name;
            // The load address: where objcopy's image formats put the bytes.
            expected.push_back({r.captured(3).toUInt(nullptr, 16), std::vector<std::uint8_t>(bytes.begin(), bytes.end())});
        }
        ASSERT_GT(expected[0].bytes.size(), 0u);
        ASSERT_EQ(expected[1].bytes.size(), 44u);
        EXPECT_EQ(expected[0].address, 0x20000000u);
    }

    static QString q(const std::string &s) { return QString::fromStdString(s); }

    // Every toolchain section is held, byte for byte, by one of the file's sections, and the
    // file has no bytes besides them.
    void expectSameBytes(LoadFileInterface &file, bool nothingElse = true)
    {
        LoadFileSections &sections = file.sections();
        std::uint32_t total = 0;
        for (const SectionImage &e : expected) {
            SCOPED_TRACE(testing::Message() << std::hex << e.address);
            total += std::uint32_t(e.bytes.size());
            // The section found may be larger than the expected run, for example when a reader
            // joined neighbours. The comparison therefore starts at the distance between the two
            // addresses: a run at 0x20000010 in a section at 0x20000000 starts at byte 0x10.
            const LoadFileSectionInterface *s = sections.findSection(e.address, std::uint32_t(e.bytes.size()));
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(std::memcmp(s->data(false) + (e.address - s->address()), e.bytes.data(), e.bytes.size()), 0);
        }
        // The expected bytes have been found by now, so an equal total leaves no room for extra
        // ones.
        if (nothingElse) {
            EXPECT_EQ(sections.totalSize(), total);
        }
    }

    // Writes the expected sections through the writer chosen by format. Subtracting base moves
    // them down, so with base 0x20000000 the .text bytes go to address 0; the entry point is
    // passed on unshifted. The state is checked after finish(), so that errors from closing the
    // image count too.
    void writeWith(const char *format, const std::string &path, std::uint32_t base = 0)
    {
        std::unique_ptr<CodeBuffer> buffer = createCodeBuffer(format, q(path));
        ASSERT_NE(buffer, nullptr);
        for (const SectionImage &e : expected) {
            buffer->setAddress(e.address - base);
            for (const std::uint8_t b : e.bytes)
                buffer->putByte(b);
        }
        buffer->finish(entry);
        EXPECT_TRUE(buffer->good());
    }

    TempFiles files;
    QString gcc;
    QString objcopy;
    QString objdump;
    std::string elf;
    std::uint32_t entry = 0;
    // Holds .text at index 0 and .data at index 1, in the order of the loop in SetUp(); the tests
    // use index 0 as the start of the image.
    std::vector<SectionImage> expected;
};

} // namespace

TEST_F(LoadFileToolchainTest, ReadersAgreeWithObjcopyImages)
{
    const std::string ihex = files.path("prog.hex");
    const std::string srec = files.path("prog.srec");
    const std::string verilog = files.path("prog.v");
    ASSERT_TRUE(runTool(objcopy, {"-O", "ihex", q(elf), q(ihex)}).ok);
    ASSERT_TRUE(runTool(objcopy, {"-O", "srec", q(elf), q(srec)}).ok);
    ASSERT_TRUE(runTool(objcopy, {"-O", "verilog", q(elf), q(verilog)}).ok);

    IntelHexLoadFile intel(ihex.c_str());
    SCOPED_TRACE("ihex");
    expectSameBytes(intel);
    EXPECT_TRUE(intel.hasEntryPoint());
    EXPECT_EQ(intel.entryPoint(), entry);

    SRecordLoadFile motorola(srec.c_str());
    {
        SCOPED_TRACE("srec");
        expectSameBytes(motorola);
        EXPECT_TRUE(motorola.hasEntryPoint());
        EXPECT_EQ(motorola.entryPoint(), entry);
    }

    // The Verilog image is TI-TXT without the closing q.
    const std::string ti = files.write("prog.txt", TempFiles::read(verilog) + "q\n");
    // This reader is checked for bytes only; no entry point is asked of it.
    TIHexLoadFile texas(ti.c_str());
    {
        SCOPED_TRACE("verilog as ti-txt");
        expectSameBytes(texas);
    }
    // Stricter than the checks above: the readers must also split the bytes into the same
    // sections.
    EXPECT_EQ(imagesOf(intel), imagesOf(motorola));
    EXPECT_EQ(imagesOf(intel), imagesOf(texas));

    // The whole image objcopy makes, loaded at the first section's address.
    const std::string whole = files.path("prog.bin");
    ASSERT_TRUE(runTool(objcopy, {"-O", "binary", q(elf), q(whole)}).ok);
    BinaryLoadFile binary(whole.c_str());
    binary.setLoadAddress(expected[0].address);
    // This changes intel's sections, so it has to follow the comparisons that need them as they
    // were read.
    intel.mergeContiguous(0);
    EXPECT_EQ(imagesOf(binary), imagesOf(intel));
}

TEST_F(LoadFileToolchainTest, ObjcopyReadsOurImagesBack)
{
    const std::string whole = files.path("prog.bin");
    ASSERT_TRUE(runTool(objcopy, {"-O", "binary", q(elf), q(whole)}).ok);
    const std::string reference = TempFiles::read(whole);

    // Each pair holds our writer's name and objcopy's name for the same format, which differ for
    // Intel hex.
    for (const auto &[format, objcopyFormat] : {std::pair{"hex", "ihex"}, std::pair{"srec", "srec"}}) {
        SCOPED_TRACE(format);
        const std::string ours = files.path(std::string("ours.") + format);
        writeWith(format, ours);
        const std::string back = files.path(std::string("back-") + format + ".bin");
        ASSERT_TRUE(runTool(objcopy, {"-I", objcopyFormat, "-O", "binary", q(ours), q(back)}).ok);
        // Comparing flat images ignores how the records were cut. A binary image starts at its
        // lowest address, so this checks the bytes and their distances, not the absolute
        // addresses.
        EXPECT_EQ(TempFiles::read(back), reference);
    }
}

TEST_F(LoadFileToolchainTest, OurImagesReadBackIntoTheSameSections)
{
    struct Case
    {
        // The name selects the writer and also serves as the file extension.
        const char *writer;
        std::function<std::unique_ptr<LoadFileInterface>(const std::string &)> reader;
    };
    const Case cases[] = {
        {"hex", [](const std::string &p) { return std::make_unique<IntelHexLoadFile>(p.c_str()); }},
        {"srec", [](const std::string &p) { return std::make_unique<SRecordLoadFile>(p.c_str()); }},
        {"lst", [](const std::string &p) { return std::make_unique<HexLoadFile>(p.c_str()); }},
        {"txt", [](const std::string &p) { return std::make_unique<TIHexLoadFile>(p.c_str()); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.writer);
        const std::string path = files.path(std::string("round.") + c.writer);
        writeWith(c.writer, path);
        std::unique_ptr<LoadFileInterface> file = c.reader(path);
        expectSameBytes(*file);
    }

    // The binary writer starts at 0, so the image is written relative to the first section.
    const std::string path = files.path("round.bin");
    // The addresses are shifted down here and back up by setLoadAddress(). Unshifted, the image
    // would begin with 0x20000000 bytes (512 MiB) of fill.
    writeWith("bin", path, expected[0].address);
    BinaryLoadFile binary(path.c_str());
    binary.setLoadAddress(expected[0].address);
    // Only the sections' bytes are compared; the gap between them is the writer's fill.
    expectSameBytes(binary, false);
}
