/*
 * Compares the disassembler's text with that of the toolchain's objdump. A test builds an
 * executable, objdump lists it, and compare picks the instruction lines out of the listing. For
 * each one ObjdumpForm rewrites objdump's wording into the form the disassembler prints, ours
 * decodes the same encoding at the same address, and the two strings must be equal. Encodings on
 * which the two disagree by design are pinned separately, with both texts written out. The tests
 * are skipped when the toolchain is not installed.
 */
#include "RiscvToolchain.h"

#include "zezar/ZEZARDisassembler.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace {

// objdump's text of an instruction (-M no-aliases) rewritten into the listing's own forms:
// compressed instructions as their base instruction, the pseudo-instructions the listing
// chooses, lui and auipc with the value in place, targets as addresses, no rounding mode.
class ObjdumpForm
{
public:
    // Normalises the operands once, so the rewriting methods below can rely on clean tokens: no
    // rounding mode at the end and no symbol after an address.
    ObjdumpForm(std::uint32_t encoding, QString mnemonic, QStringList operands)
        : word(encoding)
        , name(std::move(mnemonic))
        , ops(std::move(operands))
    {
        static const QStringList roundingModes = {"rne", "rtz", "rdn", "rup", "rmm", "dyn"};
        // The listing spells both ordering bits as ".aq.rl".
        if (name.endsWith(".aqrl"))
            name = name.chopped(2) + ".rl";
        if (!ops.isEmpty() && roundingModes.contains(ops.last()))
            ops.removeLast();
        for (QString &op : ops) {
            // A target such as "80000010 <main+0x8>" is cut to "80000010"; with the symbol left
            // on, the hex conversion would fail and yield 0.
            const int symbol = op.indexOf(" <");
            if (symbol >= 0)
                op.truncate(symbol);
        }
    }

    QString text() const
    {
        // Data directives such as .2byte mean objdump found no instruction, which the disassembler
        // prints as question marks. This test must precede the "c." prefix check, or c.unimp would
        // go to compressed() and come back unchanged.
        if (name.startsWith(".") || name == "c.unimp" || name == "unimp")
            return "??????";
        if (name.startsWith("c."))
            return compressed();
        return base();
    }

private:
    // Eight digits with leading zeros. Most forms use capital digits; the compare-with-zero
    // branches beqz and bnez ask for lower case, so 0x8000ABCD appears there as 0x8000abcd.
    static QString hex(std::uint32_t value, bool upper = true)
    {
        return QString::asprintf(upper ? "0x%08X" : "0x%08x", value);
    }
    // Base 0 accepts both decimal and 0x notation, which objdump mixes: "-16" and "0x20" both
    // work.
    static int number(const QString &token) { return token.toInt(nullptr, 0); }
    // Targets are hex without a prefix, so number() would misread them as decimal.
    static std::uint32_t address(const QString &token) { return token.toUInt(nullptr, 16); }
    // An absent operand gives an empty string, so callers may ask for op(2) on a two-operand form
    // without a bounds check.
    QString op(int i) const { return i < ops.size() ? ops[i] : QString(); }
    QString joined() const { return ops.isEmpty() ? name : name + " " + ops.join(", "); }
    // "8(sp)" as offset and base.
    static std::pair<int, QString> memory(const QString &token)
    {
        // For "8(sp)" the bracket is at 1, so the offset is "8" and the base is the two characters
        // between the brackets.
        const int open = token.indexOf('(');
        return {token.left(open).toInt(nullptr, 0), token.mid(open + 1, token.size() - open - 2)};
    }

    // Rewrites a 32-bit instruction. Pseudo-instruction tests run from the most special case to
    // the general one, so their order decides the result; names with no rule of their own fall
    // through to joined().
    QString base() const
    {
        static const QStringList loadsAndStores = {"lb", "lh", "lw", "lbu", "lhu", "sb", "sh", "sw",
                                                   "flw", "fld", "fsw", "fsd"};
        // objdump shows the 20-bit field, the listing the value it produces: 0x12345 becomes
        // 0x12345000.
        if (name == "lui" || name == "auipc")
            return QString("%1 %2, %3").arg(name, op(0), hex(static_cast<std::uint32_t>(number(op(1))) << 12));
        if (name == "jal") {
            const QString target = hex(address(op(1)));
            if (op(0) == "zero")
                return "j " + target;
            if (op(0) == "ra")
                return "jal " + target;
            return QString("jal %1, %2").arg(op(0), target);
        }
        if (name == "jalr") {
            QString rs1 = op(1);
            int offset = number(op(2));
            // Handles both operand layouts, "ra,0(a5)" and "ra,a5,0"; in the first there is no
            // third operand and the offset comes from the bracket form.
            if (op(1).contains('(')) {
                const auto [o, b] = memory(op(1));
                offset = o;
                rs1 = b;
            }
            const QString rd = op(0);
            // Has to come before the jr test, which a return through ra would also satisfy. A
            // nonzero offset rules out all three short forms, so "zero,4(a5)" becomes "jalr zero,
            // a5, 4".
            if (rd == "zero" && rs1 == "ra" && offset == 0)
                return "ret";
            if (rd == "zero" && rs1 != "zero" && offset == 0)
                return "jr " + rs1;
            if (rd == "ra" && offset == 0)
                return "jalr " + rs1;
            return QString("jalr %1, %2, %3").arg(rd, rs1).arg(offset);
        }
        if (name == "beq" || name == "bne") {
            // The short form takes a lower-case target and the two-register form an upper-case
            // one.
            if (op(1) == "zero")
                return QString("%1z %2, %3").arg(name, op(0), hex(address(op(2)), false));
            return QString("%1 %2, %3, %4").arg(name, op(0), op(1), hex(address(op(2))));
        }
        if (name == "blt" || name == "bge") {
            if (op(1) == "zero")
                return QString("%1z %2, %3").arg(name, op(0), hex(address(op(2))));
            // With zero on the left the comparison turns round: "blt zero,a0" asks whether a0 is
            // above zero and becomes bgtz, while bge becomes blez.
            if (op(0) == "zero")
                return QString("%1 %2, %3").arg(name == "blt" ? "bgtz" : "blez", op(1), hex(address(op(2))));
            return QString("%1 %2, %3, %4").arg(name, op(0), op(1), hex(address(op(2))));
        }
        if (name == "bltu" || name == "bgeu")
            return QString("%1 %2, %3, %4").arg(name, op(0), op(1), hex(address(op(2))));
        if (loadsAndStores.contains(name)) {
            const auto [offset, base] = memory(op(1));
            return QString("%1 %2, %3(%4)").arg(name, op(0)).arg(offset).arg(base);
        }
        if (name == "addi") {
            // The immediate is tested before the registers, so "addi a0,zero,5" is "li a0, 5" but
            // "addi a0,zero,0" is "mv a0, zero", and nop is left for both registers zero.
            const int imm = number(op(2));
            if (imm != 0 && op(1) != "zero")
                return QString("addi %1, %2, %3").arg(op(0), op(1)).arg(imm);
            if (imm != 0)
                return QString("li %1, %2").arg(op(0)).arg(imm);
            if (op(0) != "zero" || op(1) != "zero")
                return QString("mv %1, %2").arg(op(0), op(1));
            return "nop";
        }
        // These are rebuilt rather than joined so that the immediate comes out in decimal: a shift
        // amount of 0x1 is written as 1.
        if (QStringList{"slti", "sltiu", "xori", "ori", "andi", "slli", "srli", "srai"}.contains(name))
            return QString("%1 %2, %3, %4").arg(name, op(0), op(1)).arg(number(op(2)));
        // The listing leaves out the predecessor and successor sets, so "fence iorw,iorw" is
        // reduced to its name.
        if (name.startsWith("fence"))
            return name == "fence.i" ? "fence.i" : "fence";
        if (name.startsWith("csrr"))
            return csr();
        if (name.startsWith("lr.w"))
            return QString("%1 %2, %3").arg(name, op(0), op(1));
        return joined();
    }

    QString csr() const
    {
        // The number comes from the top 12 bits of the encoding, because objdump's CSR names can
        // differ: for 0x24302573 it says vstval where the listing has hbadaddr.
        const std::uint32_t csrNumber = word >> 20;
        const QString csrName = QString::fromLatin1(zezarCsrName(csrNumber));
        const QString rd = op(0);
        // CSRs 1 to 3 are the floating-point flags, rounding mode and control registers, which
        // have mnemonics of their own. The number less one indexes the name arrays, so CSR 3
        // written from a1 into a0 gives "fscsr a0, a1".
        const bool floatCsr = csrNumber >= 1 && csrNumber <= 3;
        const char *const setNames[3] = {"fsflags", "fsrm", "fscsr"};
        const char *const readNames[3] = {"frflags", "frrm", "frcsr"};
        if (name == "csrrw") {
            if (floatCsr)
                return rd != "zero" ? QString("%1 %2, %3").arg(setNames[csrNumber - 1], rd, op(2))
                                    : QString("%1 %2").arg(setNames[csrNumber - 1], op(2));
            return rd != "zero" ? QString("csrrw %1, %2, %3").arg(rd, csrName, op(2))
                                : QString("csrw %1, %2").arg(csrName, op(2));
        }
        if (name == "csrrs") {
            // Setting no bits is a plain read, hence the read mnemonic. What remains after the
            // tests below is a zero rd with a real source, which is csrs.
            if (op(2) == "zero" && floatCsr)
                return QString("%1 %2").arg(readNames[csrNumber - 1], rd);
            if (rd != "zero" && op(2) != "zero")
                return QString("csrrs %1, %2, %3").arg(rd, csrName, op(2));
            if (op(2) == "zero")
                return QString("csrr %1, %2").arg(rd, csrName);
            return QString("csrs %1, %2").arg(csrName, op(2));
        }
        if (name == "csrrc")
            return rd != "zero" ? QString("csrrc %1, %2, %3").arg(rd, csrName, op(2))
                                : QString("csrc %1, %2").arg(csrName, op(2));
        // The three register forms have returned by now, leaving csrrwi, csrrsi and csrrci.
        // Floating-point CSRs get no special mnemonic here.
        const QString shortName = QString(name).remove(3, 1); // csrrwi -> csrwi
        return rd != "zero" ? QString("%1 %2, %3, %4").arg(name, rd, csrName).arg(number(op(2)))
                            : QString("%1 %2, %3").arg(shortName, csrName).arg(number(op(2)));
    }

    // Rewrites a 16-bit instruction as the base instruction it stands for. The two-operand forms
    // name their destination once, so the rewrite repeats it: "c.addi a0,-1" becomes "addi a0, a0,
    // -1".
    QString compressed() const
    {
        const QString base = name.mid(2);
        if (name == "c.addi4spn")
            return QString("addi %1, sp, %2").arg(op(0)).arg(number(op(2)));
        if (QStringList{"c.fld", "c.lw", "c.flw", "c.fsd", "c.sw", "c.fsw", "c.fldsp", "c.lwsp", "c.flwsp",
                        "c.fsdsp", "c.swsp", "c.fswsp"}
                .contains(name)) {
            const auto [offset, reg] = memory(op(1));
            // Stack forms also lose their "sp" ending, since the base register already appears in
            // the operand: "c.lwsp ra,12(sp)" becomes "lw ra, 12(sp)".
            return QString("%1 %2, %3(%4)").arg(name.endsWith("sp") ? base.chopped(2) : base, op(0)).arg(offset).arg(reg);
        }
        // Must stand before the c.addi rule, which would turn this encoding into "addi zero, zero,
        // 0".
        if (name == "c.nop" || word == 0x0001) // objdump calls 0x0001 c.addi zero,0
            return "nop";
        if (name == "c.addi" || name == "c.andi" || name == "c.srli" || name == "c.srai" || name == "c.slli")
            return QString("%1 %2, %2, %3").arg(base, op(0)).arg(number(op(1)));
        if (name == "c.jal")
            return "jal " + hex(address(op(0)));
        if (name == "c.j")
            return "j " + hex(address(op(0)));
        if (name == "c.li")
            return QString("li %1, %2").arg(op(0)).arg(number(op(1)));
        if (name == "c.addi16sp")
            return QString("addi sp, sp, %1").arg(number(op(1)));
        if (name == "c.lui") {
            // As an example, a field of 0x1 gives 0x00001000 and a field of 0xfffff gives
            // 0xFFFFF000.
            const auto value = static_cast<std::uint32_t>(number(op(1)));
            // objdump shows the 20-bit field; the listing the sign-extended value in place.
            const std::uint32_t inPlace = (value & 0x80000) ? (value << 12) | 0x80000000u : value << 12;
            return QString("lui %1, %2").arg(op(0), hex(inPlace));
        }
        if (name == "c.sub" || name == "c.xor" || name == "c.or" || name == "c.and" || name == "c.add")
            return QString("%1 %2, %2, %3").arg(base, op(0), op(1));
        if (name == "c.beqz" || name == "c.bnez")
            return QString("%1 %2, %3").arg(base, op(0), hex(address(op(1)), false));
        // Apart from ret, the listing writes compressed register jumps in full and with numbered
        // link registers, unlike the short "jr a5" of the 32-bit form.
        if (name == "c.jr")
            return op(0) == "ra" ? QString("ret") : QString("jr x0, %1, 0").arg(op(0));
        if (name == "c.jalr")
            return QString("jalr x1, %1, 0").arg(op(0));
        if (name == "c.mv")
            return QString("mv %1, %2").arg(op(0), op(1));
        if (name == "c.ebreak")
            return "ebreak";
        // A compressed name with no rule above keeps its "c." prefix.
        return joined();
    }

    std::uint32_t word;
    QString name;
    QStringList ops;
};

// Disassembles one instruction with a fresh disassembler, so nothing carries over from the
// previous line. The address is needed because jump and branch targets are printed as absolute
// addresses.
QString ours(std::uint32_t address, std::uint32_t encoding, bool wide)
{
    char line[1024];
    ZEZARDisassembler disassembler;
    // The start, the size and the final read all use the same offset of 16 and have to change
    // together.
    disassembler.setOutput(line + 16, sizeof line - 16);
    disassembler.setAddress(address);
    disassembler.clearTarget();
    if (wide)
        disassembler.decode(address, encoding);
    else
        disassembler.decodeCompressed(address, static_cast<std::uint16_t>(encoding));
    return QString::fromLatin1(line + 16);
}

// The mnemonics are objdump's own, stored before any rewriting, so a test can ask whether "c.lwsp"
// itself occurred.
struct Comparison
{
    int instructions = 0;
    std::set<QString> mnemonics;
    QStringList mismatches;
};

// Every instruction line of objdump's listing against the disassembler at the same address.
Comparison compare(const QString &listing)
{
    // Captures address, encoding, mnemonic and optional operands. Label lines such as "80000000
    // <main>:" do not match, because the colon must follow the address directly.
    static const QRegularExpression line(R"(^\s*([0-9a-f]+):\t([0-9a-f]+)\s*\t(\S+)(?:\t(.*))?$)");
    Comparison result;
    for (const QString &text : listing.split('\n')) {
        const QRegularExpressionMatch m = line.match(text);
        if (!m.hasMatch())
            continue;
        const std::uint32_t address = m.captured(1).toUInt(nullptr, 16);
        const QString hex = m.captured(2);
        const std::uint32_t encoding = hex.toUInt(nullptr, 16);
        // Width comes from the number of digits, not the value: 00000013 is a 32-bit instruction
        // although its upper half is zero.
        const bool wide = hex.size() == 8;
        QString operandText = m.captured(4);
        // objdump may append a note such as " # 80001000 <text>", which would otherwise end up in
        // the last operand.
        const int comment = operandText.indexOf(" #");
        if (comment >= 0)
            operandText.truncate(comment);
        QStringList operands;
        // Commas separate operands; none appears inside one.
        for (const QString &part : operandText.split(',', Qt::SkipEmptyParts))
            operands.append(part.trimmed());
        const ObjdumpForm form(encoding, m.captured(3), operands);
        ++result.instructions;
        result.mnemonics.insert(m.captured(3));
        const QString expected = form.text();
        const QString actual = ours(address, encoding, wide);
        // Differences are collected rather than asserted, so one run reports them all.
        if (expected != actual)
            result.mismatches.append(QString("%1 %2: objdump \"%3\" gives \"%4\", disassembler \"%5\"")
                                         .arg(address, 8, 16, QChar('0'))
                                         .arg(hex, text.section('\t', 2), expected, actual));
    }
    return result;
}

class DisassemblerSweep : public testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so the tests need no check of
        // their own.
        if (!riscv::toolchainInstalled())
            GTEST_SKIP() << "RISC-V toolchain not installed";
        ASSERT_TRUE(folder.isValid());
    }

    // With no-aliases objdump names the real instructions; ObjdumpForm depends on that, because it
    // chooses the pseudo-instructions itself.
    QString listing(const QString &elf) { return riscv::objdump({"-d", "-M", "no-aliases", elf}); }

    QTemporaryDir folder;
};

// Exists for the library code it links in. Inputs derive from argc and argv and the results feed
// the return value, so the optimiser cannot fold or drop the calls.
const char *const libraryUser = R"(
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char **argv)
{
    double d = argc * 1.5;
    float f = (float)argc / 3.0f;
    char text[80];
    snprintf(text, sizeof text, "%g %f %e %s", sin(d) + exp(d) + log(d + 1) + pow(d, 0.3), (double)sqrtf(f),
             atan2(d, 2.0) + fmod(d, 0.7) + (double)lrint(d), argv[0]);
    long long big = strtoll(text, 0, 10) * 77 / (argc + 1);
    return (int)(strlen(text) + (unsigned)big + (int)floorf(f * 8.0f) + (int)strtod(text, 0));
}
)";

TEST_F(DisassemblerSweep, CompiledProgramsMatchObjdump)
{
    const QString source = QString::fromStdString(riscv::writeFile(folder.filePath("program.c"), libraryUser));
    struct Build
    {
        const char *arch;
        const char *abi;
    };
    // The same source is built with the base integer set alone, then with multiply, atomics and
    // compressed code, then with hardware floating point, so library routines come out in
    // different instructions each time.
    const Build builds[] = {{"rv32i", "ilp32"}, {"rv32imac", "ilp32"}, {"rv32imafdc", "ilp32d"}};
    std::set<QString> allMnemonics;
    for (const Build &build : builds) {
        SCOPED_TRACE(build.arch);
        const QString elf = folder.filePath(QString("program-%1.elf").arg(build.arch));
        // The maths library follows the source because the linker resolves archives in order.
        ASSERT_TRUE(riscv::build(riscv::picolibcOptions(build.arch, build.abi) + QStringList{"-O2"}, {source, "-lm"},
                                 elf));
        const Comparison comparison = compare(listing(elf));
        // An empty or unparsed listing would have no mismatches either, so a minimum count guards
        // against passing on nothing.
        EXPECT_GT(comparison.instructions, 3000);
        EXPECT_TRUE(comparison.mismatches.isEmpty()) << comparison.mismatches.mid(0, 20).join('\n').toStdString();
        allMnemonics.insert(comparison.mnemonics.begin(), comparison.mnemonics.end());
    }
    // The libraries bring in every group: compressed, multiply, atomics, single and double.
    for (const char *mnemonic : {"c.lwsp", "c.jal", "c.fsdsp", "mulhu", "divu", "fdiv.d", "fcvt.w.d", "fsqrt.s"})
        EXPECT_TRUE(allMnemonics.count(mnemonic)) << mnemonic;
}

TEST_F(DisassemblerSweep, EveryInstructionFormMatchesObjdump)
{
    const QString elf = folder.filePath("everything.elf");
    // Linking at 0x80000000 gives addresses with the top bit set, so targets are also checked as
    // unsigned values. The -N option makes the code segment writable, which is what the linker
    // warning being silenced is about.
    ASSERT_TRUE(riscv::build({"-march=rv32imafdc_zicsr_zifencei", "-mabi=ilp32d", "-nostdlib", "-nostartfiles", "-Wl,-N",
                              "-Wl,--no-warn-rwx-segments", "-Wl,-Ttext=0x80000000"},
                             {QString(ATRIUM_SOURCE_DIR) + "/framework/zezar/tests/everything.S"}, elf));
    const Comparison comparison = compare(listing(elf));
    EXPECT_GT(comparison.instructions, 180);
    EXPECT_TRUE(comparison.mismatches.isEmpty()) << comparison.mismatches.join('\n').toStdString();
}

// Encodings the two read differently: reserved or RV64-only forms that objdump decodes or
// shows as data, and the disassembler's choices for them.
TEST_F(DisassemblerSweep, ReservedEncodingsTheyTreatDifferently)
{
    // The objdump text is kept raw, with the tab between mnemonic and operands, since these rows
    // bypass ObjdumpForm.
    struct Difference
    {
        std::uint32_t encoding;
        bool wide;
        const char *objdump;
        const char *ours;
    };
    // Both texts are fixed, so a change in either reader fails the row. For 0x1502 both show a
    // shift of 32, but the listing spells it as a three-operand slli in decimal.
    const Difference differences[] = {
        {0x6501, false, ".2byte\t0x6501", "lui a0, 0x00000000"},          // c.lui with a zero field
        {0x6101, false, "c.addi16sp\tsp,0", "??????"},                    // c.addi16sp with 0
        {0x9101, false, "c.srli\ta0,0x20", "srli a0, a0, 0"},             // shift amount 32 on RV32
        {0x1502, false, "c.slli\ta0,0x20", "slli a0, a0, 32"},
        {0x9C41, false, ".2byte\t0x9c41", "or s0, s0, s0"},               // c.addw (RV64)
        {0x9C01, false, ".2byte\t0x9c01", "??????"},                      // c.subw (RV64)
        {0x8002, false, ".2byte\t0x8002", "??????"},                      // c.jr x0
        {0x0000F067, true, ".4byte\t0xf067", "ret"},                      // jalr with funct3 7
        {0x0000700F, true, ".4byte\t0x700f", "fence.i"},                  // MISC-MEM funct3 7
        {0x04C5F543, true, ".4byte\t0x4c5f543", "fmadd.d fa0, fa1, fa2, ft0"}, // fmt 2 (half)
        {0xC0558553, true, ".4byte\t0xc0558553", "fcvt.w.s a0, fa1"},     // fcvt with rs2 5
        {0x20B53553, true, ".4byte\t0x20b53553", "fsgn??.s fa0, fa0, fa1"},
        {0xA0B53553, true, ".4byte\t0xa0b53553", "f??.s a0, fa0, fa1"},
        {0x28B53553, true, ".4byte\t0x28b53553", "fmax.s fa0, fa0, fa1"}, // fmin/fmax funct3 3
        {0x12000073, true, "sfence.vma\tzero,zero", "??????"},
        {0x00002573, true, "csrrs\ta0,0x0,zero", "csrr a0, ustatus"},     // CSR names objdump lacks
        {0x24302573, true, "csrrs\ta0,vstval,zero", "csrr a0, hbadaddr"},
    };
    QByteArray blob;
    for (const Difference &d : differences) {
        // Instructions are stored low byte first, so 0x6501 becomes 01 65. Compressed rows take
        // two bytes, which keeps the rows packed end to end.
        for (int i = 0; i < (d.wide ? 4 : 2); ++i)
            blob.append(static_cast<char>(d.encoding >> (8 * i)));
    }
    const QString path = folder.filePath("differences.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(blob) == blob.size());
    // Flushes the bytes to disk before objdump opens the file.
    file.close();
    // A raw file has no sections or architecture of its own, so -D forces disassembly and -m names
    // the instruction set.
    const QString dump = riscv::objdump({"-D", "-b", "binary", "-m", "riscv:rv32", "-M", "no-aliases", path});
    // Raw binary listings start at address 0, and this counter follows the rows from there.
    std::uint32_t address = 0;
    for (const Difference &d : differences) {
        SCOPED_TRACE(testing::Message() << std::hex << d.encoding);
        // Finds the row by its address in unpadded hex. Seven compressed rows come first, so the
        // first wide one is at 14 and is looked up as "e:". The leading line break stops "e:" from
        // matching the end of "1e:".
        const QRegularExpression row(QString(R"(\n\s*%1:\t[0-9a-f]+\s*\t([^\n]*))").arg(address, 0, 16));
        const QRegularExpressionMatch m = row.match(dump);
        ASSERT_TRUE(m.hasMatch());
        EXPECT_EQ(m.captured(1).trimmed().toStdString(), d.objdump);
        EXPECT_EQ(ours(address, d.encoding, d.wide).toStdString(), d.ours);
        address += d.wide ? 4 : 2;
    }
}

} // namespace
