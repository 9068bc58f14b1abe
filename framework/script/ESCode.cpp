/*
 * Stores the growing bytecode of a program or function and prints it as a listing. append takes
 * bytes with their source lines, clone and release copy and empty a code object, and
 * listInstruction decodes one instruction: it looks up the mnemonic, asks formOf which operands
 * follow, and resolves these against the pools, the variable table or the global object. Because
 * it returns the offset of the next instruction, a caller lists a whole code object by feeding the
 * result back in.
 */
#include "script/ESCode.h"

#include "script/ESAtom.h"
#include "script/ESOpcode.h"

#include <cstdio>

ESCode *ESCode::clone() const
{
    // Copying is spelled out because the copy constructor is deleted; a field added to the class
    // must be added here too. Atoms are shared by pointer, and the caller owns the result.
    auto *copy = new ESCode;
    copy->bytes = bytes;
    copy->lines = lines;
    copy->numbers = numbers;
    copy->atoms = atoms;
    copy->functions = functions;
    copy->parameterCount = parameterCount;
    copy->localCount = localCount;
    copy->usesArguments = usesArguments;
    copy->hasActivation = hasActivation;
    copy->variables = variables;
    return copy;
}

// Empties the tables only: parameterCount, localCount and both flags keep their values.
void ESCode::release()
{
    bytes = {};
    lines = {};
    numbers = {};
    atoms = {};
    functions = {};
    variables = {};
}

void ESCode::append(unsigned char byte, int line)
{
    // Both vectors are reserved in step, for 200 entries first and then 400, 800 and so on, and
    // receive one entry each per call, so lines[i] is the line of bytes[i].
    if (bytes.size() == bytes.capacity()) {
        const size_t capacity = bytes.empty() ? 200 : bytes.capacity() * 2;
        bytes.reserve(capacity);
        lines.reserve(capacity);
    }
    bytes.push_back(byte);
    lines.push_back(line);
}

namespace {

// Indexed by opcode, so the order must match the enumeration; the null entry marks a number that
// has no mnemonic.
const char *const mnemonics[OP_COUNT] = {
    "NUM", "NUM_0", "NUM_1", "NUM_2", "NUM_3", "NUM_4", "NUM_M1", "NULL", "TRUE", "FALSE",
    "UNDEFINED", "THIS", "STR", "NEW", "NEWA", "DROP", "DUP", "VOID", "TYPEOF", "ENUM",
    "NEXT", "CLOSURE", "MKARRAY", "NEWOBJ", "WITH", "ENDWITH", "INITF", "CALLW", "CALLF",
    "CALLG", "CALLA", "CALLAM", "CALLL", "CALLLM", "CALLX", "GETW", "GETF", "GETG",
    "GETA", "GETL", "GETAM", "GETLM", "GETX", "PUTW", "PUTF", "PUTG", "PUTA", "PUTL",
    "PUTAM", "PUTLM", "PUTX", "ADD", "ADDX", "SUB", "SUBX", "MUL", "MULX", "DIV",
    "DIVX", "MOD", "MODX", "BITAND", "BITANDX", "BITOR", "BITORX", "BITXOR", "BITXORX",
    "SHL", "SHLX", "SHR", "SHRX", "USHR", "USHRX", "INC", "INCG", "INCA", "INCL",
    "INCM", "INCLM", "DEC", "DECG", "DECA", "DECL", "DECAM", "DECLM", "PREINCX",
    "POSTINCX", "PREDECX", "POSTDECX", "DELETEW", "DELETEX", "LT", "LE", "EQ", "NE",
    "IDENTITY", nullptr, "LOGNOT", "BITNOT", "POS", "NEG", "LOGAND", "LOGOR", "J",
    "JT", "JF", "JT_DROP", "JLT", "RET", "RETU", "CALLV"};

enum Form { NoOperand, NumberOperand, CountOperand, JumpOperand, AtomOperand, GlobalOperand,
            ArgumentOperand, LocalOperand };

// Must agree with the operand widths the generator emits, or the listing loses step. withCount
// announces a second 16-bit operand, so CALLF takes five bytes, GETF three and DUP one.
Form formOf(int op, bool &withCount)
{
    withCount = false;
    switch (op) {
    case OP_NUM:
        return NumberOperand;
    case OP_NEWA: case OP_CLOSURE: case OP_MKARRAY: case OP_CALLX: case OP_CALLV:
        return CountOperand;
    case OP_NEXT: case OP_LOGAND: case OP_LOGOR: case OP_J: case OP_JT: case OP_JF:
    case OP_JT_DROP: case OP_JLT:
        return JumpOperand;
    case OP_CALLW: case OP_CALLF:
        withCount = true;
        return AtomOperand;
    case OP_STR: case OP_INITF: case OP_GETW: case OP_GETF: case OP_PUTW: case OP_PUTF:
    case OP_DELETEW:
        return AtomOperand;
    case OP_CALLG:
        withCount = true;
        return GlobalOperand;
    case OP_GETG: case OP_PUTG: case OP_INCG: case OP_DECG:
        return GlobalOperand;
    case OP_CALLA: case OP_CALLAM:
        withCount = true;
        return ArgumentOperand;
    case OP_GETA: case OP_GETAM: case OP_PUTA: case OP_PUTAM: case OP_INCA: case OP_INCM:
    case OP_DECA: case OP_DECAM:
        return ArgumentOperand;
    case OP_CALLL: case OP_CALLLM:
        withCount = true;
        return LocalOperand;
    case OP_GETL: case OP_GETLM: case OP_PUTL: case OP_PUTLM: case OP_INCL: case OP_INCLM:
    case OP_DECL: case OP_DECLM:
        return LocalOperand;
    default:
        return NoOperand;
    }
}

// High byte first: 0x01 0x2c reads as 300. An operand cut off by the end of the code reads as 0.
int operandAt(const ESCode *code, int offset)
{
    if (offset + 1 >= code->size())
        return 0;
    return (code->bytes[size_t(offset)] << 8) | code->bytes[size_t(offset) + 1];
}

QByteArray variableName(const ESCode *code, int position)
{
    if (position < 0 || position >= int(code->variables.size()) || !code->variables[size_t(position)].name)
        return "(null)";
    return code->variables[size_t(position)].name->text.toLocal8Bit();
}

} // namespace

int listInstruction(ESObject *globalObject, const ESCode *code, int offset)
{
    std::printf("%04x:  ", offset);
    const int op = code->bytes[size_t(offset)];
    // An unknown opcode prints just its offset and is stepped over as one byte.
    if (op >= OP_COUNT || !mnemonics[op])
        return offset + 1;
    const char *mnemonic = mnemonics[op];
    bool withCount = false;
    const Form form = formOf(op, withCount);
    const int a = operandAt(code, offset + 1);
    int next = offset + 1;
    switch (form) {
    case NoOperand:
        std::fputs(mnemonic, stdout);
        return next;
    case NumberOperand:
        std::printf("NUM\t%g", a < int(code->numbers.size()) ? code->numbers[size_t(a)] : 0.0);
        return next + 2;
    case CountOperand:
        std::printf("%s\t#%d", mnemonic, a);
        return next + 2;
    case JumpOperand:
        std::printf("%s\t%04x", mnemonic, a);
        return next + 2;
    case AtomOperand:
        std::printf("%s\t%s", mnemonic,
                    a < int(code->atoms.size()) ? code->atoms[size_t(a)]->text.toLocal8Bit().constData() : "(null)");
        break;
    case GlobalOperand: {
        QByteArray name = "(null)";
        if (globalObject && a < int(globalObject->properties.size()) && globalObject->properties[size_t(a)].name)
            name = globalObject->properties[size_t(a)].name->text.toLocal8Bit();
        std::printf("%s\t%s [idx=%d]", mnemonic, name.constData(), a);
        break;
    }
    case ArgumentOperand:
        std::printf("%s\t%s", mnemonic, variableName(code, a).constData());
        break;
    case LocalOperand:
        // Locals follow the parameters in the variable table: with two parameters, local 0 is
        // entry 2.
        std::printf("%s\t%s", mnemonic, variableName(code, code->parameterCount + a).constData());
        break;
    }
    next += 2;
    if (withCount) {
        std::printf(", #%d", operandAt(code, next));
        next += 2;
    }
    return next;
}
