/*
 * Runs the staged makeresolve program on small generated inputs and checks its exit code, error
 * text and output files. Builder functions turn symbol lists into ELF objects that carry either an
 * LTO symbol table or ordinary symbols. The base fixture writes them into a temporary folder,
 * names them in files.txt, starts the program and reads the results back. The derived fixtures add
 * the RISC-V archiver and compiler, and their tests are skipped when the archiver is not found.
 * The last test takes its expected text from a real link instead of a fixed string.
 */
#include "testsupport/ElfImageBuilder.h"
#include "testsupport/ProgramRun.h"
#include "testsupport/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

// Compared as the whole error output, so the program must print it without a line break at the
// end.
const char usage[] =
    "usage: makeresolve 'fileslistfile' 'resfilename' 'ldfileslistfile' 'ltofileslistsfile' 'logfile' 'keep1' .. 'keepN'";

struct LtoEntry
{
    QByteArray name;
    // 0 is a strong definition, 1 a weak one, 2 an undefined symbol, 3 a weak undefined one and 4
    // a common one; the Resolutions rows cover all five.
    int kind;
    // Comes back as the first number of the symbol's line in the resolution file: slot 7 of main
    // gives "7 aa PREVAILING_DEF main".
    std::uint32_t slot;
};

// GCC's entry layout: name, comdat group, kind, visibility, 8-byte size, 4-byte slot.
QByteArray ltoTable(const QList<LtoEntry> &entries)
{
    QByteArray table;
    for (const LtoEntry &entry : entries) {
        // The second zero byte is an empty comdat group. For "main" the entry takes 5 + 1 + 1 + 1
        // + 8 + 4 = 20 bytes, a length InputErrors relies on when it cuts the table short.
        table += entry.name + '\0' + '\0' + char(entry.kind) + '\0' + QByteArray(8, '\0');
        QByteArray slot(4, '\0');
        putUInt32(slot.data(), 0, entry.slot, false);
        table += slot;
    }
    return table;
}

// An intermediate-language object: its symbols live only in the LTO table, as GCC writes it.
QByteArray irObject(const QByteArray &id, const QList<LtoEntry> &entries, const QList<LtoEntry> &second = {})
{
    ElfImageBuilder builder;
    builder.type = 1;
    builder.addSection({".text", 1, 6, 0, QByteArray()});
    // The id becomes the section name's suffix and returns as the second column of each resolution
    // line, such as "aa" in "1 aa PREVAILING_DEF_IRONLY main". Being added after .text, this is
    // section 2; InputErrors patches a header at that index.
    builder.addSection({".gnu.lto_.symtab." + id, 1, 0, 0, ltoTable(entries)});
    if (!second.isEmpty())
        builder.addSection({".gnu.lto_.symtab.other", 1, 0, 0, ltoTable(second)});
    // The marker symbol GCC puts into objects that hold only intermediate code. It is global
    // (0x11) and common (section 0xfff2), and it must not show up among the resolutions.
    builder.symbols = {{"__gnu_lto_slim", 1, 1, 0x11, 0xfff2}};
    return builder.build();
}

// A regular object: strong definitions, references and weak symbols (defined or not).
QByteArray regularObject(const QList<QByteArray> &defined, const QList<QByteArray> &undefined,
                         const QList<QByteArray> &weak = {}, const QList<QByteArray> &weakUndefined = {})
{
    ElfImageBuilder builder;
    builder.type = 1;
    builder.addSection({".text", 1, 6, 0, QByteArray(4, '\0')});
    // The high half of the info byte is the binding: 1 global here, 2 weak and 0 local further
    // down. Section 1 is .text and section 0 means undefined, so those two numbers alone separate
    // definitions from references.
    for (const QByteArray &name : defined)
        builder.symbols.append({name, 0, 4, 0x12, 1});
    for (const QByteArray &name : undefined)
        builder.symbols.append({name, 0, 0, 0x10, 0});
    for (const QByteArray &name : weak)
        builder.symbols.append({name, 0, 4, 0x22, 1});
    for (const QByteArray &name : weakUndefined)
        builder.symbols.append({name, 0, 0, 0x20, 0});
    // Every regular object has the same local name, so several inputs define it at once. A local
    // symbol takes no part in linking between files and must leave the results unchanged.
    builder.symbols.append({"local_helper", 0, 4, 0x02, 1});
    return builder.build();
}

class MakeResolveTest : public ::testing::Test
{
protected:
    // Each test gets a new fixture object and with it a new folder, so tests share no files.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString at(const QString &name) const { return dir.filePath(name); }
    void write(const QString &name, const QByteArray &bytes) { writeFile(at(name), bytes); }
    std::string read(const QString &name) const
    {
        QFile file(at(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(missing)");
    }
    ProgramRun run(const QStringList &arguments)
    {
        // Runs inside the temporary folder, so tests can pass bare names such as "m.o" and find
        // the same bare names in the outputs and messages.
        return runProgram(QStringLiteral(ATRIUM_STAGE_BIN "/makeresolve"), arguments, dir.path());
    }
    // Runs over the inputs listed one per line, keeping the names given.
    ProgramRun resolve(const QByteArray &filesList, const QStringList &keep = {})
    {
        write(QStringLiteral("files.txt"), filesList);
        // The order is the one the usage text gives; the keep names must come last because every
        // argument after the log file is one.
        return run(QStringList{"files.txt", "out.res", "ld.txt", "lto.txt", "log.txt"} + keep);
    }

    // Removes the folder with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(MakeResolveTest, UsageNeedsFiveArguments)
{
    // No arguments at all, and four, which is one short of the required five.
    for (const QStringList &arguments : {QStringList{}, QStringList{"a", "b", "c", "d"}}) {
        SCOPED_TRACE(arguments.size());
        const ProgramRun result = run(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err.toStdString(), usage);
        EXPECT_TRUE(result.out.isEmpty());
    }
}

// The decisions of a link, one table row per situation.
TEST_F(MakeResolveTest, Resolutions)
{
    // The expected text starts with the number of IR objects. Each of them then has a line with
    // its name and symbol count, followed by one "slot id resolution name" line per table entry.
    // Regular objects never get lines of their own: with w.o as IR and r.o as regular code the
    // text starts "1", "w.o 1".
    const struct {
        const char *what;
        // A list rather than a map, because the order of the inputs is the order of objects in the
        // resolution file: w.o before s.o gives the w1 lines first.
        QList<QPair<QString, QByteArray>> inputs;
        QStringList keep;
        std::string resolution;
    } cases[] = {
        {"a kept definition stays exported", {{"m.o", irObject("aa", {{"main", 0, 1}})}}, {"main"},
         "1\nm.o 1\n1 aa PREVAILING_DEF_IRONLY_EXP main\n"},
        {"a keep name without definition changes nothing", {{"m.o", irObject("aa", {{"main", 0, 1}})}}, {"other"},
         "1\nm.o 1\n1 aa PREVAILING_DEF_IRONLY main\n"},
        {"referenced by regular code", {{"start.o", regularObject({"_start"}, {"main"})}, {"m.o", irObject("aa", {{"main", 0, 7}})}}, {},
         "1\nm.o 1\n7 aa PREVAILING_DEF main\n"},
        {"weak and strong IR definitions", {{"w.o", irObject("w1", {{"f", 1, 2}})}, {"s.o", irObject("s1", {{"f", 0, 3}})}}, {},
         "2\nw.o 1\n2 w1 PREEMPTED_IR f\ns.o 1\n3 s1 PREVAILING_DEF_IRONLY f\n"},
        {"weak IR definition, strong regular one", {{"w.o", irObject("w1", {{"f", 1, 2}})}, {"r.o", regularObject({"f"}, {})}}, {},
         "1\nw.o 1\n2 w1 PREEMPTED_REG f\n"},
        {"weak IR definition, weak regular one", {{"w.o", irObject("w1", {{"f", 1, 2}})}, {"r.o", regularObject({}, {}, {"f"})}}, {},
         "1\nw.o 1\n2 w1 PREVAILING_DEF f\n"},
        {"a weak undefined regular symbol counts as weak",
         {{"r.o", regularObject({}, {}, {}, {"g"})}, {"d.o", irObject("d1", {{"g", 0, 4}})}}, {},
         "1\nd.o 1\n4 d1 PREVAILING_DEF g\n"},
        {"references: IR, regular, nothing, weak undefined",
         {{"u.o", irObject("u1", {{"ir", 2, 1}, {"reg", 2, 2}, {"none", 2, 3}, {"maybe", 3, 4}, {"common", 4, 5}})},
          {"d.o", irObject("d1", {{"ir", 1, 9}})}, {"r.o", regularObject({"reg"}, {"common"})}}, {},
         "2\nu.o 5\n1 u1 RESOLVED_IR ir\n2 u1 RESOLVED_EXEC reg\n3 u1 UNKNOWN none\n4 u1 UNKNOWN maybe\n5 u1 PREVAILING_DEF common\n"
         "d.o 1\n9 d1 PREVAILING_DEF_IRONLY ir\n"},
        {"only the first LTO table counts", {{"two.o", irObject("first", {{"a", 0, 1}}, {{"b", 0, 2}})}}, {},
         "1\ntwo.o 1\n1 first PREVAILING_DEF_IRONLY a\n"},
        {"no IR objects, a text file ignored", {{"r.o", regularObject({"x"}, {})}, {"notes.txt", "just text"}}, {}, "0\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray list;
        for (const auto &[name, bytes] : c.inputs) {
            // Files from earlier rows stay in the folder, but only those named in this row's list
            // are read, and a reused name such as m.o is overwritten first.
            write(name, bytes);
            list += name.toUtf8() + '\n';
        }
        const ProgramRun result = resolve(list, c.keep);
        // Ends the test on a failed run, since out.res could still hold the text of the row
        // before.
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(read(QStringLiteral("out.res")), c.resolution);
    }
    // The lists of the last case: every regular input for the link, the text file in neither.
    EXPECT_EQ(read(QStringLiteral("ld.txt")), "\"r.o\"\n");
    // An empty string here means the file was created without entries; a file that was not created
    // would read as "(missing)".
    EXPECT_EQ(read(QStringLiteral("lto.txt")), "");
}

// Follows two symbols through the log. main starts as PREVAILING_DEF_IRONLY, being a strong IR
// definition, and changes because start.o refers to it from regular code. The reference to helper
// in m.o starts as UNKNOWN and changes once h.o is found to define it. The definition of helper in
// h.o keeps its first resolution, so three table entries give only two log lines.
TEST_F(MakeResolveTest, ChangeLogNamesTheSearch)
{
    write(QStringLiteral("start.o"), regularObject({"_start"}, {"main"}));
    write(QStringLiteral("m.o"), irObject("aa", {{"main", 0, 1}, {"helper", 2, 2}}));
    write(QStringLiteral("h.o"), irObject("bb", {{"helper", 0, 3}}));
    ASSERT_EQ(resolve("start.o\nm.o\nh.o\n").exitCode, 0);
    const std::string resolution = read(QStringLiteral("out.res"));
    EXPECT_EQ(read(QStringLiteral("log.txt")),
              "Found EXEC undefined 'main' in 'start.o' change resolution from PREVAILING_DEF_IRONLY to PREVAILING_DEF\n"
              "Found IR strong 'helper' in 'h.o' change resolution from UNKNOWN to RESOLVED_IR\n");
    EXPECT_EQ(read(QStringLiteral("ld.txt")), "\"start.o\"\n");
    // IR inputs go to the LTO list in input order, each name in quotes, while start.o appears only
    // in the linker list.
    EXPECT_EQ(read(QStringLiteral("lto.txt")), "\"m.o\"\n\"h.o\"\n");
    // Without a log the outputs are the same.
    const ProgramRun result = run({"files.txt", "out.res", "ld.txt", "lto.txt", "no/such/folder/log.txt"});
    ASSERT_EQ(result.exitCode, 0);
    // A log file that cannot be opened is no error: the run succeeds and prints nothing about it.
    EXPECT_TRUE(result.err.isEmpty());
    EXPECT_EQ(read(QStringLiteral("out.res")), resolution);
}

TEST_F(MakeResolveTest, InputErrors)
{
    write(QStringLiteral("good.o"), regularObject({"x"}, {}));
    // The first 200 bytes keep the start of the ELF header, so the file is still taken for an ELF
    // object and fails as a truncated one.
    write(QStringLiteral("cut.o"), regularObject({"x"}, {}).left(200));
    // A member header is 60 bytes: 48 up to the size field, 10 for the size and 2 closing bytes.
    // This one announces 999999 bytes of data and only 10 follow.
    write(QStringLiteral("bad.a"), QByteArray("!<arch>\n") + QByteArray("x.o/").leftJustified(48, ' ') + "999999    `\n" + "short data");
    QByteArray shortTable = irObject("aa", {{"main", 0, 1}});
    {
        // The table's size cut by three bytes: its last entry runs past the section.
        ElfImageBuilder probe;
        // Builds the same sections as irObject, but keeps the builder at hand, because the
        // position of the section table is read from it after build().
        probe.type = 1;
        probe.addSection({".text", 1, 6, 0, QByteArray()});
        probe.addSection({".gnu.lto_.symtab.aa", 1, 0, 0, ltoTable({{"main", 0, 1}})});
        probe.symbols = {{"__gnu_lto_slim", 1, 1, 0x11, 0xfff2}};
        shortTable = probe.build();
        // An ELF32 section header is 40 bytes with the size at offset 20. Index 2 is the LTO
        // table, after the null section and .text. The size drops from 20 to 17, which leaves one
        // of the four slot bytes inside the section.
        const std::size_t sizeField = probe.sectionTableOffset + 40 * 2 + 20;
        putUInt32(shortTable.data(), sizeField, getUInt32(shortTable.constData(), sizeField, false) - 3, false);
    }
    write(QStringLiteral("short.o"), shortTable);
    // A folder cannot be opened for writing, so its name serves as an output path that must fail.
    QDir().mkpath(at(QStringLiteral("folder")));
    const struct {
        const char *what;
        QByteArray list;
        // Resolution file, linker list and LTO list in argument order; left empty, the row uses
        // the usual three names.
        QStringList outputs;
        // The line break that ends a path adds no further entry, so "good.o\n" names one file
        // while "good.o\n\n" also names the empty path. A carriage return is part of the name and
        // is printed back in the message.
        std::string error;
        int status;
    } cases[] = {
        {"quotes are removed", "\"good.o\"\n", {}, "", 0},
        {"an empty line names the empty path", "good.o\n\n", {}, "cannot open \n", 1},
        {"a carriage return stays in the path", "good.o\r\n", {}, "cannot open good.o\r\n", 1},
        {"a missing input", "missing.o\n", {}, "cannot open missing.o\n", 1},
        {"a truncated object", "cut.o\n", {}, "Error truncated ELF file: cut.o processing cut.o\n", 1},
        {"a damaged archive", "bad.a\n", {}, "Error truncated archive member processing bad.a\n", 1},
        {"a damaged LTO table", "short.o\n", {}, "Error truncated LTO symbol table processing short.o\n", 1},
        {"an unwritable resolution file", "good.o\n", {"folder", "ld.txt", "lto.txt"}, "cannot access folder\n", 1},
        {"an unwritable list", "good.o\n", {"out.res", "ld.txt", "folder"}, "cannot access folder\n", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        write(QStringLiteral("files.txt"), c.list);
        const QStringList outputs = c.outputs.isEmpty() ? QStringList{"out.res", "ld.txt", "lto.txt"} : c.outputs;
        const ProgramRun result = run(QStringList{"files.txt"} + outputs + QStringList{"log.txt"});
        EXPECT_EQ(result.exitCode, c.status);
        EXPECT_EQ(result.err.toStdString(), c.error);
    }
    // A missing list file is reported with "cannot access", a missing input named in the list with
    // "cannot open".
    const ProgramRun missing = run({"absent.txt", "out.res", "ld.txt", "lto.txt", "log.txt"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.toStdString(), "cannot access absent.txt\n");
}

// Archives built by the packaged archiver from objects that reference each other.
class MakeResolveArchiveTest : public MakeResolveTest
{
protected:
    void SetUp() override
    {
        // The temporary folder has to exist before archive() can write into it.
        MakeResolveTest::SetUp();
        ar = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-ar"));
        // GTEST_SKIP returns from this function and keeps the test body from running.
        if (ar.isEmpty())
            GTEST_SKIP() << "RISC-V toolchain not installed";
    }
    void archive(const QString &name, const QStringList &members)
    {
        // The member names are relative, which works because the archiver is started in the same
        // folder.
        write(QStringLiteral("members.txt"), members.join(u'\n').toUtf8());
        // An argument file keeps long member lists off the command line.
        const ProgramRun made = runProgram(ar, QStringList{"rcs", name, "@members.txt"}, dir.path());
        // A failed ASSERT returns from this helper only; the calling test carries on with the
        // failure recorded.
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
    QString ar;
};

// Checks that pulling archive members goes on as long as new symbols are needed, and stops
// although members refer back to ones already pulled. f1 pulls c1.o, whose f2 pulls c2.o, whose f3
// pulls c3.o, and that refers to f1 again and to ir_target.
TEST_F(MakeResolveArchiveTest, PullingMembersEnds)
{
    // A cycle: each member needs the next, the last needs the first and an IR definition.
    write(QStringLiteral("c1.o"), regularObject({"f1"}, {"f2"}));
    write(QStringLiteral("c2.o"), regularObject({"f2"}, {"f1", "f3"}));
    write(QStringLiteral("c3.o"), regularObject({"f3"}, {"f1", "ir_target"}));
    archive(QStringLiteral("libcycle.a"), {"c1.o", "c2.o", "c3.o"});
    // A long chain of members, each pulled by the one before.
    const int length = 2000;
    QStringList chain;
    for (int i = 0; i < length; ++i) {
        // g0.o needs g1, g1.o needs g2 and so on; g1999.o needs g0, which closes a second cycle.
        const QByteArray next = i + 1 < length ? "g" + QByteArray::number(i + 1) : QByteArray("g0");
        const QString name = QStringLiteral("g%1.o").arg(i);
        // Only the last member refers to chain_end; the others refer to f1 from the first archive.
        write(name, regularObject({"g" + QByteArray::number(i)}, {next, i + 1 == length ? "chain_end" : "f1"}));
        chain << name;
    }
    archive(QStringLiteral("libchain.a"), chain);
    // ir_target and chain_end can become PREVAILING_DEF only if the last member of each archive
    // was reached, as no other input refers to them. unused has no reference anywhere and stays
    // PREVAILING_DEF_IRONLY.
    write(QStringLiteral("main.o"), irObject("aa", {{"f1", 2, 1}, {"g0", 2, 2}, {"ir_target", 0, 3}, {"chain_end", 0, 4},
                                                    {"unused", 0, 5}}));
    const ProgramRun result = resolve("main.o\nlibcycle.a\nlibchain.a\n");
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(read(QStringLiteral("out.res")), "1\nmain.o 5\n1 aa RESOLVED_EXEC f1\n2 aa RESOLVED_EXEC g0\n"
                                               "3 aa PREVAILING_DEF ir_target\n4 aa PREVAILING_DEF chain_end\n"
                                               "5 aa PREVAILING_DEF_IRONLY unused\n");
    // Archives are listed whole under their own names, not by the members pulled from them.
    EXPECT_EQ(read(QStringLiteral("ld.txt")), "\"libcycle.a\"\n\"libchain.a\"\n");
}

// The resolution file the packaged linker's own plugin writes for the same link.
class MakeResolveLtoTest : public MakeResolveArchiveTest
{
protected:
    void SetUp() override
    {
        MakeResolveArchiveTest::SetUp();
        // The skip in the base class returns only from the base SetUp, so without this check the
        // compile steps would still run.
        if (IsSkipped())
            return;
        gcc = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc"));
        // Compiled without -flto, so the call to main is a reference from regular code.
        write(QStringLiteral("start.c"), "int main(void);\nvoid _start(void) { main(); for (;;) { } }\n");
        // Offers a weak definition, a data definition and a reference to helper, so one IR object
        // covers several kinds of table entry.
        write(QStringLiteral("a.c"), "int helper(int);\nint __attribute__((weak)) tunable(void) { return 3; }\n"
                                     "int counter = 5;\nint main(void) { return helper(counter) + tunable(); }\n");
        write(QStringLiteral("b.c"), "int helper(int x) { return x * 2; }\n");
        // A second helper for the other link, this time regular code that refers back to counter
        // in the IR object. It is used only through libh.a, so the undefined helper in a.o has to
        // pull it in.
        write(QStringLiteral("h.c"), "extern int counter;\nint helper(int x) { return x * 2 + counter; }\n");
        compile({"-O1", "-c", "start.c", "-o", "start.o"});
        compile({"-flto", "-c", "a.c", "-o", "a.o"});
        compile({"-flto", "-c", "b.c", "-o", "b.o"});
        compile({"-O1", "-c", "h.c", "-o", "h.o"});
        archive(QStringLiteral("libh.a"), {"h.o"});
    }
    void compile(const QStringList &arguments)
    {
        // The architecture and ABI options are the same for each compile and for the link, since
        // objects with different ABIs do not link together.
        const ProgramRun compiled = runProgram(gcc, QStringList{"-march=rv32imac", "-mabi=ilp32"} + arguments, dir.path());
        ASSERT_EQ(compiled.exitCode, 0) << compiled.err.toStdString();
    }
    QString gcc;
};

TEST_F(MakeResolveLtoTest, MatchesTheLinkerPlugin)
{
    // In the first link helper comes from another IR object; in the second it comes from an
    // archive member holding regular code.
    const QStringList links[] = {{"start.o", "a.o", "b.o"}, {"start.o", "a.o", "libh.a"}};
    for (const QStringList &inputs : links) {
        SCOPED_TRACE(inputs.join(' ').toStdString());
        // -save-temps keeps the plugin's resolution file, prog.elf.res.
        QFile::remove(at(QStringLiteral("prog.elf.res")));
        // -nostdlib keeps the standard libraries and startup files out, so the linker sees the
        // same inputs that files.txt names. Should the link fail, the file removed above stays
        // absent and the comparison fails too.
        compile(QStringList{"-flto", "-nostdlib", "-save-temps"} + inputs + QStringList{"-o", "prog.elf"});
        // Keeps the order of the link, because both resolution files list objects in input order.
        const ProgramRun result = resolve(inputs.join(u'\n').toUtf8() + '\n');
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(read(QStringLiteral("out.res")), read(QStringLiteral("prog.elf.res")));
    }
}

} // namespace
