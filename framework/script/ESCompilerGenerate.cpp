/*
 * Generates stack-machine bytecode from syntax trees. compileExpression is the centre: it
 * dispatches on the node kind, calls itself for operands and hands calls, stores, compound
 * assignments, increments and deletes to their own methods. With valueWanted an expression leaves
 * one value on the stack, without it none, and the methods rely on that balance. Names go through
 * resolveName, which picks a slot or a run-time lookup and may set the hasActivation flag that
 * selects the opcode. Forward jumps are threaded through their own operand bytes until patchChain
 * fills in the target.
 */
#include "script/ESCompiler.h"

#include "script/ESAtom.h"
#include "script/ESCode.h"
#include "script/ESContext.h"
#include "script/ESFatalError.h"
#include "script/ESNativeFunction.h"
#include "script/ESNativeObject.h"
#include "script/ESObject.h"
#include "script/ESOpcode.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

int temporaryCounter = 0;

// The opcode returned must be directly followed by its X variant, since compileCompound adds 1 to
// reach it. T_MODASSIGN falls to the default, so callers must pass only compound assignment kinds.
int compoundOpcode(int kind)
{
    switch (kind) {
    case T_ANDASSIGN: return OP_BITAND;
    case T_ORASSIGN: return OP_BITOR;
    case T_XORASSIGN: return OP_BITXOR;
    case T_SHLASSIGN: return OP_SHL;
    case T_SHRASSIGN: return OP_SHR;
    case T_USHRASSIGN: return OP_USHR;
    case T_ADDASSIGN: return OP_ADD;
    case T_SUBASSIGN: return OP_SUB;
    case T_MULASSIGN: return OP_MUL;
    case T_DIVASSIGN: return OP_DIV;
    default: return OP_MOD;
    }
}

// Answers -1 for a kind that is no binary operator, which compileExpression uses both to reject
// nodes and to end an operator chain. > and >= share the opcodes of < and <= because their
// operands are compiled in swapped order.
int binaryOpcode(int kind)
{
    switch (kind) {
    case '*': return OP_MUL;
    case '/': return OP_DIV;
    case '%': return OP_MOD;
    case '+': return OP_ADD;
    case '-': return OP_SUB;
    case T_SHL: return OP_SHL;
    case T_SHR: return OP_SHR;
    case T_USHR: return OP_USHR;
    case '&': return OP_BITAND;
    case '^': return OP_BITXOR;
    case '|': return OP_BITOR;
    case '<': return OP_LT;
    case T_LE: return OP_LE;
    case T_EQ: return OP_EQ;
    case T_NE: return OP_NE;
    case '>': return OP_LT;
    case T_GE: return OP_LE;
    default: return -1;
    }
}

} // namespace

ESCompiler::ESCompiler(ESContext *context)
    : m_context(context)
{
}

ESCompiler::~ESCompiler() = default;

// Emission

void ESCompiler::useCode(ESCode *code)
{
    // The two maps describe one code object at a time. When generation moves to another they are
    // rebuilt from its pools, so names already there keep their indexes instead of being added
    // twice.
    if (m_poolCode == code)
        return;
    m_poolCode = code;
    m_atomPool.clear();
    m_numberPool.clear();
    if (!code)
        return;
    for (size_t i = 0; i < code->atoms.size(); ++i)
        m_atomPool.emplace(code->atoms[i], int(i));
    for (size_t i = 0; i < code->numbers.size(); ++i) {
        const double value = code->numbers[i];
        if (std::isnan(value))
            continue;
        // 0 and -0 compare equal but differ in their bits; this gives both the same key.
        const double key = value == 0 ? 0.0 : value;
        unsigned long long bits;
        std::memcpy(&bits, &key, sizeof bits);
        m_numberPool.emplace(bits, int(i));
    }
}

void ESCompiler::emitOp(int opcode, int line)
{
    m_currentCode->append(static_cast<unsigned char>(opcode), line);
}

// Operands are stored high byte first, so 300 becomes 0x01 0x2c. Higher bits are cut off, which is
// why limits such as the one in atomIndex are tested before the operand gets here.
void ESCompiler::emitU16(int opcode, int operand, int line)
{
    emitOp(opcode, line);
    m_currentCode->append(static_cast<unsigned char>(operand >> 8), line);
    m_currentCode->append(static_cast<unsigned char>(operand), line);
}

void ESCompiler::emitU16U16(int opcode, int first, int second, int line)
{
    emitU16(opcode, first, line);
    m_currentCode->append(static_cast<unsigned char>(second >> 8), line);
    m_currentCode->append(static_cast<unsigned char>(second), line);
}

// Until the target is known, the operand bytes hold the link to the previous jump of the chain.
// Starting from 0xffff, a jump at offset 10 stores 0xffff and sets chain to 11; a second at offset
// 20 stores 11 and sets chain to 21. patchChain then walks 21, 11, 0xffff.
void ESCompiler::emitJump(int opcode, int &chain, int line)
{
    emitU16(opcode, chain, line);
    chain = m_currentCode->size() - 2;
}

void ESCompiler::emitBackward(int opcode, int target, int line)
{
    if (target > 0xffff)
        throw ESFatalError(QStringLiteral("compiler error: patch constant too large"));
    emitU16(opcode, target, line);
}

void ESCompiler::patchChain(int chain, int target)
{
    // An empty chain needs no target, so code beyond the operand range stays compilable
    // as long as no jump has to reach that far.
    if (chain == 0xffff)
        return;
    // Links point to ever smaller offsets, so testing the head covers the whole chain.
    if (target > 0xffff || chain > 0xffff)
        throw ESFatalError(QStringLiteral("compiler error: patch constant too large"));
    std::vector<unsigned char> &bytes = m_currentCode->bytes;
    while (chain != 0xffff) {
        // The link has to be read before the target overwrites it.
        const int next = (bytes[size_t(chain)] << 8) | bytes[size_t(chain) + 1];
        bytes[size_t(chain)] = static_cast<unsigned char>(target >> 8);
        bytes[size_t(chain) + 1] = static_cast<unsigned char>(target);
        chain = next;
    }
}

// The target is the next byte to be emitted, so this belongs directly before the code the jumps
// should reach.
void ESCompiler::patchHere(int chain)
{
    patchChain(chain, m_currentCode->size());
}

int ESCompiler::atomIndex(ESAtom *atom)
{
    useCode(m_currentCode);
    const auto found = m_atomPool.find(atom);
    if (found != m_atomPool.end())
        return found->second;
    // The last permitted index is 0xffff, the largest a 16-bit operand holds.
    if (m_currentCode->atoms.size() >= 0x10000)
        syntaxError(QStringLiteral("compiler error: too many names"));
    m_currentCode->atoms.push_back(atom);
    const int index = int(m_currentCode->atoms.size()) - 1;
    m_atomPool.emplace(atom, index);
    return index;
}

int ESCompiler::atomIndex(const QString &text)
{
    return atomIndex(ESAtom::intern(text));
}

void ESCompiler::listCode()
{
    for (int offset = 0; offset < m_currentCode->size();) {
        offset = listInstruction(m_context->globalObject, m_currentCode, offset);
        std::putchar('\n');
    }
}

// Names

ESAtom *ESCompiler::temporaryName()
{
    return ESAtom::intern(QStringLiteral("CG%1").arg(temporaryCounter++));
}

// A name looked up at run time may belong to an enclosing function, so the mark goes on the
// current function and every one around it. At program level there is no current function and
// nothing happens.
void ESCompiler::setActivationOutward()
{
    for (ESNode *f = m_currentFunction; f; f = f->parentFunction)
        f->code->hasActivation = true;
}

ESCompiler::Resolution ESCompiler::resolveName(ESAtom *name)
{
    static ESAtom *const argumentsName = ESAtom::intern(QStringLiteral("arguments"));
    static ESAtom *const evalName = ESAtom::intern(QStringLiteral("eval"));
    // Only the first pass declares. Mentioning arguments or eval declares an arguments variable
    // before the search below runs. arguments also marks the activations outward, while eval flags
    // the enclosing function, if there is one, as using its arguments.
    if (m_pass == 1 && m_currentFunction) {
        if (name == argumentsName) {
            setActivationOutward();
            declareName(argumentsName, ESProperty::DontEnum, true);
        } else if (name == evalName) {
            if (m_currentFunction->parentFunction)
                m_currentFunction->parentFunction->code->usesArguments = true;
            declareName(argumentsName, ESProperty::DontEnum, true);
        }
    }
    // Inside a with statement the object may supply the name, which is known only at run time, so
    // not even an own variable is bound to its slot.
    if (m_withDepth > 0) {
        setActivationOutward();
        return {3, 0};
    }
    if (m_currentFunction) {
        // Parameters come first in the table. With parameters a and b and a local x, b resolves to
        // {1, 1} and x, at entry 2, to {2, 0}.
        const std::vector<ESProperty> &variables = m_currentCode->variables;
        for (size_t i = 0; i < variables.size(); ++i) {
            if (variables[i].name != name)
                continue;
            if (variables[i].attributes & ESProperty::Argument)
                return {1, int(i)};
            return {2, int(i) - m_currentCode->parameterCount};
        }
        // A variable of an enclosing function has no slot in this code, so it is reached by name,
        // and the functions involved are marked as needing activations.
        for (ESNode *f = m_currentFunction->parentFunction; f; f = f->parentFunction) {
            for (const ESProperty &entry : f->code->variables) {
                if (entry.name == name) {
                    setActivationOutward();
                    return {3, 0};
                }
            }
        }
    }
    // A name found nowhere else is global. An unknown one is appended to the global object at
    // once, so compiling a mere mention already creates the slot that the operand refers to.
    int position = m_context->globalObject->findOwn(name);
    if (position < 0)
        position = m_context->globalObject->append(name, 0, ESValue());
    // Slots beyond the operand width are reached by name instead.
    if (position > 0xffff)
        return {3, 0};
    return {0, position};
}

// The flag is read here, after the caller has resolved the name, because resolving may just have
// set it. With an activation, arguments and locals use the M forms of the opcodes.
void ESCompiler::emitLoad(const Resolution &r, ESAtom *name, int line)
{
    const bool activation = m_currentCode->hasActivation;
    switch (r.kind) {
    case 0: emitU16(OP_GETG, r.index, line); break;
    case 1: emitU16(activation ? OP_GETAM : OP_GETA, r.index, line); break;
    case 2: emitU16(activation ? OP_GETLM : OP_GETL, r.index, line); break;
    default: emitU16(OP_GETW, atomIndex(name), line); break;
    }
}

void ESCompiler::emitStoreOf(const Resolution &r, ESAtom *name, int line)
{
    const bool activation = m_currentCode->hasActivation;
    switch (r.kind) {
    case 0: emitU16(OP_PUTG, r.index, line); break;
    case 1: emitU16(activation ? OP_PUTAM : OP_PUTA, r.index, line); break;
    case 2: emitU16(activation ? OP_PUTLM : OP_PUTL, r.index, line); break;
    default: emitU16(OP_PUTW, atomIndex(name), line); break;
    }
}

// Searches the tree for assignments, increments, deletes and calls, so f() + 1 counts as having an
// effect and a.b does not. An explicit work list replaces recursion, so deep trees cost no native
// stack.
bool ESCompiler::isSideEffectFree(ESNode *node)
{
    std::vector<ESNode *> work{node};
    while (!work.empty()) {
        ESNode *n = work.back();
        work.pop_back();
        if (!n)
            continue;
        switch (n->kind) {
        case N_ASSIGN: case T_ANDASSIGN: case T_ORASSIGN: case T_XORASSIGN: case T_SHLASSIGN:
        case T_SHRASSIGN: case T_USHRASSIGN: case T_ADDASSIGN: case T_SUBASSIGN: case T_MULASSIGN:
        case T_DIVASSIGN: case T_MODASSIGN: case T_INC: case T_DEC: case N_POSTINC: case N_POSTDEC:
        case T_DELETE: case N_CALL:
            return false;
        case T_FUNCTION:
            // A function expression's body runs later; making the function has no effect.
            continue;
        default:
            break;
        }
        for (ESNode *child : n->children)
            if (child)
                work.push_back(child);
    }
    return true;
}

// Expressions

void ESCompiler::compileExpression(ESNode *node, bool valueWanted)
{
    if (!node)
        return;
    checkDepth();
    if (!valueWanted && isSideEffectFree(node))
        return;
    const int line = node->line;
    ESNode *c0 = node->children[0];
    ESNode *c1 = node->children[1];
    // Set by the branches that deal with valueWanted themselves. The others end with one value on
    // the stack, which is dropped below if it is not wanted; a new branch that gets this wrong
    // unbalances the stack.
    bool own = false;
    switch (node->kind) {
    case T_NUMBER: {
        const double v = node->number;
        // -0 equals 0 in the comparison but must not become NUM_0, so the sign is tested and -0
        // goes to the number pool. The small-integer opcodes are consecutive, so 3 gives OP_NUM_0
        // + 3.
        if (v == 0 && !std::signbit(v))
            emitOp(OP_NUM_0, line);
        else if (v == 1 || v == 2 || v == 3 || v == 4)
            emitOp(OP_NUM_0 + int(v), line);
        else if (v == -1)
            emitOp(OP_NUM_M1, line);
        else
            emitU16(OP_NUM, addNumber(v), line);
        break;
    }
    case T_STRING:
        emitU16(OP_STR, atomIndex(node->atom), line);
        break;
    case T_IDENTIFIER:
        emitLoad(resolveName(node->atom), node->atom, line);
        break;
    case T_THIS: emitOp(OP_THIS, line); break;
    case T_TRUE: emitOp(OP_TRUE, line); break;
    case T_FALSE: emitOp(OP_FALSE, line); break;
    case T_NULL: emitOp(OP_NULL, line); break;
    case N_ELISION: emitOp(OP_UNDEFINED, line); break;
    case T_FUNCTION: {
        std::vector<int> &functions = m_currentCode->functions;
        if (functions.size() >= 0x10000)
            syntaxError(QStringLiteral("compiler error: too many functions"));
        functions.push_back(node->codeIndex);
        emitU16(OP_CLOSURE, int(functions.size()) - 1, line);
        break;
    }
    case N_ARRAYINIT: {
        std::vector<ESNode *> elements;
        for (ESNode *link = c0; link; link = link->children[0])
            elements.push_back(link->children[1]);
        for (auto it = elements.rbegin(); it != elements.rend(); ++it)
            compileExpression(*it, true);
        if (elements.size() > 0xffff)
            syntaxError(QStringLiteral("compiler error: too many elements"));
        emitU16(OP_MKARRAY, int(elements.size()), line);
        break;
    }
    case N_OBJECTINIT: {
        std::vector<ESNode *> properties;
        for (ESNode *link = c0; link; link = link->children[0])
            properties.push_back(link);
        emitOp(OP_NEWOBJ, line);
        for (auto it = properties.rbegin(); it != properties.rend(); ++it) {
            compileExpression((*it)->children[1], true);
            emitU16(OP_INITF, atomIndex((*it)->atom), (*it)->line);
        }
        break;
    }
    case N_MEMBER:
        compileExpression(c0, true);
        emitU16(OP_GETF, atomIndex(c1->atom), line);
        break;
    case N_INDEX:
        compileExpression(c0, true);
        compileExpression(c1, true);
        emitOp(OP_GETX, line);
        break;
    case N_CALL:
        compileCall(node);
        break;
    case T_NEW:
        if (c0->kind == N_CALL) {
            // The constructor is compiled after its arguments and lies on top: new F(a, b) becomes
            // a, b, F, NEWA 2.
            int argc = 0;
            for (ESNode *link = c0->children[1]; link; link = link->children[1]) {
                compileExpression(link->children[0], true);
                ++argc;
            }
            compileExpression(c0->children[0], true);
            emitU16(OP_NEWA, argc, line);
        } else {
            compileExpression(c0, true);
            emitOp(OP_NEW, line);
        }
        break;
    case N_COMMA:
        own = true;
        compileExpression(c0, false);
        compileExpression(c1, valueWanted);
        break;
    case '!':
    case '~':
        if (!valueWanted) {
            own = true;
            compileExpression(c0, true);
            emitOp(OP_DROP, line);
            break;
        }
        compileExpression(c0, true);
        emitOp(node->kind == '!' ? OP_LOGNOT : OP_BITNOT, line);
        break;
    case N_NEG:
    case N_POS:
        compileExpression(c0, true);
        emitOp(node->kind == N_NEG ? OP_NEG : OP_POS, line);
        break;
    case T_TYPEOF:
        compileExpression(c0, true);
        emitOp(OP_TYPEOF, line);
        break;
    case T_VOID:
        own = true;
        if (isSideEffectFree(c0)) {
            if (valueWanted)
                emitOp(OP_UNDEFINED, line);
        } else {
            compileExpression(c0, valueWanted);
            if (valueWanted)
                emitOp(OP_VOID, line);
        }
        break;
    case T_DELETE:
        own = true;
        compileDelete(node, valueWanted);
        break;
    case T_ANDAND:
    case T_OROR: {
        // If the left value decides, the jump skips the right operand and the left value has to
        // remain as the result; otherwise the right value takes its place. Either way one value is
        // left.
        int chain = 0xffff;
        compileExpression(c0, true);
        emitJump(node->kind == T_ANDAND ? OP_LOGAND : OP_LOGOR, chain, line);
        compileExpression(c1, true);
        patchHere(chain);
        break;
    }
    case N_CONDITIONAL: {
        // For c ? 1 : 2 with a global c, starting at offset 0, JF lies at 3, NUM_1 at 6, J at 7
        // and NUM_2 at 10, so JF is patched to 10 and J to 11. Each arm leaves one value, so a
        // single drop serves both.
        int otherwise = 0xffff;
        int end = 0xffff;
        compileExpression(c0, true);
        emitJump(OP_JF, otherwise, line);
        compileExpression(c1, true);
        emitJump(OP_J, end, line);
        patchHere(otherwise);
        compileExpression(node->children[2], true);
        patchHere(end);
        break;
    }
    case N_ASSIGN:
        own = true;
        // The value is compiled before the object and index of the target. The copy outlives the
        // store, which is how a = b = 1 passes 1 on.
        compileExpression(c1, true);
        if (valueWanted)
            emitOp(OP_DUP, line);
        compileStore(c0);
        break;
    case T_ANDASSIGN: case T_ORASSIGN: case T_XORASSIGN: case T_SHLASSIGN: case T_SHRASSIGN:
    case T_USHRASSIGN: case T_ADDASSIGN: case T_SUBASSIGN: case T_MULASSIGN: case T_DIVASSIGN:
    case T_MODASSIGN:
        own = true;
        compileCompound(node, valueWanted);
        break;
    case T_INC: case T_DEC: case N_POSTINC: case N_POSTDEC:
        own = true;
        compileIncrement(node, valueWanted);
        break;
    default: {
        const int opcode = binaryOpcode(node->kind);
        if (opcode < 0)
            syntaxError(QStringLiteral("expected an expression, found ") + tokenName(node->kind));
        // a > b is compiled as b < a, so the right operand is evaluated first.
        if (node->kind == '>' || node->kind == T_GE) {
            compileExpression(c1, true);
            compileExpression(c0, true);
            emitOp(opcode, line);
            break;
        }
        // Operator chains nest to the left; compile that spine without recursion so that
        // long chains stay within the native stack.
        std::vector<ESNode *> spine{node};
        // > and >= end the spine because they need swapped operands. For a - b + c it holds + and
        // -, and unwinding emits a, b, SUB, c, ADD.
        for (ESNode *n = c0; n && binaryOpcode(n->kind) >= 0 && n->kind != '>' && n->kind != T_GE;
             n = n->children[0])
            spine.push_back(n);
        compileExpression(spine.back()->children[0], true);
        for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
            compileExpression((*it)->children[1], true);
            emitOp(binaryOpcode((*it)->kind), (*it)->line);
        }
        break;
    }
    }
    if (!valueWanted && !own)
        emitOp(OP_DROP, line);
}

// The arguments are pushed first and the object, with its index if there is one, above them, so
// o.m(1) becomes 1, o, CALLF m #1. A callee of another shape is compiled first, and its value lies
// below the arguments for CALLV.
void ESCompiler::compileCall(ESNode *node)
{
    const int line = node->line;
    ESNode *callee = node->children[0];
    std::vector<ESNode *> arguments;
    for (ESNode *link = node->children[1]; link; link = link->children[1])
        arguments.push_back(link->children[0]);
    const int argc = int(arguments.size());
    if (argc > 0xffff)
        syntaxError(QStringLiteral("compiler error: too many arguments"));
    const bool direct = callee->kind == N_MEMBER || callee->kind == N_INDEX || callee->kind == T_IDENTIFIER;
    if (!direct)
        compileExpression(callee, true);
    for (ESNode *argument : arguments)
        compileExpression(argument, true);
    switch (callee->kind) {
    case N_MEMBER:
        compileExpression(callee->children[0], true);
        emitU16U16(OP_CALLF, atomIndex(callee->children[1]->atom), argc, line);
        break;
    case N_INDEX:
        compileExpression(callee->children[0], true);
        compileExpression(callee->children[1], true);
        emitU16(OP_CALLX, argc, line);
        break;
    case T_IDENTIFIER: {
        const Resolution r = resolveName(callee->atom);
        const bool activation = m_currentCode->hasActivation;
        switch (r.kind) {
        case 0: emitU16U16(OP_CALLG, r.index, argc, line); break;
        case 1: emitU16U16(activation ? OP_CALLAM : OP_CALLA, r.index, argc, line); break;
        case 2: emitU16U16(activation ? OP_CALLLM : OP_CALLL, r.index, argc, line); break;
        default: emitU16U16(OP_CALLW, atomIndex(callee->atom), argc, line); break;
        }
        break;
    }
    default:
        emitU16(OP_CALLV, argc, line);
        break;
    }
}

// Expects the value to be on the stack already and consumes it; member and index targets push
// their object and index above it.
void ESCompiler::compileStore(ESNode *target)
{
    const int line = target->line;
    switch (target->kind) {
    case T_IDENTIFIER:
        emitStoreOf(resolveName(target->atom), target->atom, line);
        break;
    case N_MEMBER:
        compileExpression(target->children[0], true);
        emitU16(OP_PUTF, atomIndex(target->children[1]->atom), line);
        break;
    case N_INDEX:
        compileExpression(target->children[0], true);
        compileExpression(target->children[1], true);
        emitOp(OP_PUTX, line);
        break;
    default:
        syntaxError(QStringLiteral("not lsh?"));
    }
}

// A name is loaded, combined and stored with the ordinary opcodes: x += 2 on a global gives GETG,
// NUM_2, ADD, PUTG. For members and indexes the X form takes value, object and key together, so
// these are compiled once and a[f()] += 1 calls f once. It leaves the result, which is dropped if
// unwanted.
void ESCompiler::compileCompound(ESNode *node, bool valueWanted)
{
    const int line = node->line;
    ESNode *target = node->children[0];
    ESNode *value = node->children[1];
    const int op = compoundOpcode(node->kind);
    switch (target->kind) {
    case T_IDENTIFIER: {
        const Resolution r = resolveName(target->atom);
        emitLoad(r, target->atom, line);
        compileExpression(value, true);
        emitOp(op, line);
        if (valueWanted)
            emitOp(OP_DUP, line);
        emitStoreOf(r, target->atom, line);
        break;
    }
    case N_MEMBER:
        compileExpression(value, true);
        compileExpression(target->children[0], true);
        emitU16(OP_STR, atomIndex(target->children[1]->atom), line);
        emitOp(op + 1, line);
        if (!valueWanted)
            emitOp(OP_DROP, line);
        break;
    case N_INDEX:
        compileExpression(value, true);
        compileExpression(target->children[0], true);
        compileExpression(target->children[1], true);
        emitOp(op + 1, line);
        if (!valueWanted)
            emitOp(OP_DROP, line);
        break;
    default:
        syntaxError(QStringLiteral("not lsh?"));
    }
}

void ESCompiler::compileIncrement(ESNode *node, bool valueWanted)
{
    const int line = node->line;
    ESNode *target = node->children[0];
    const bool increment = node->kind == T_INC || node->kind == N_POSTINC;
    const bool prefix = node->kind == T_INC || node->kind == T_DEC;
    switch (target->kind) {
    case T_IDENTIFIER: {
        const Resolution r = resolveName(target->atom);
        const bool activation = m_currentCode->hasActivation;
        if (r.kind == 3) {
            // By name: read, convert, add and store with the plain instructions.
            const int name = atomIndex(target->atom);
            // OP_POS converts first, so that "5" becomes 6 and not the joined text "51". The copy
            // is taken before the addition for x++, which yields the old number, and after it for
            // ++x.
            emitU16(OP_GETW, name, line);
            emitOp(OP_POS, line);
            if (valueWanted && !prefix)
                emitOp(OP_DUP, line);
            emitOp(OP_NUM_1, line);
            emitOp(increment ? OP_ADD : OP_SUB, line);
            if (valueWanted && prefix)
                emitOp(OP_DUP, line);
            emitU16(OP_PUTW, name, line);
            break;
        }
        int opcode;
        if (r.kind == 0)
            opcode = increment ? OP_INCG : OP_DECG;
        else if (r.kind == 1)
            opcode = increment ? (activation ? OP_INCM : OP_INCA) : (activation ? OP_DECAM : OP_DECA);
        else
            opcode = increment ? (activation ? OP_INCLM : OP_INCL) : (activation ? OP_DECLM : OP_DECL);
        // The slot opcodes change the variable in place and push nothing, so the value is loaded
        // separately: after the change for a prefix operator, before it and converted to a number
        // for a postfix one.
        if (prefix) {
            emitU16(opcode, r.index, line);
            if (valueWanted)
                emitLoad(r, target->atom, line);
        } else {
            if (valueWanted) {
                emitLoad(r, target->atom, line);
                emitOp(OP_POS, line);
            }
            emitU16(opcode, r.index, line);
        }
        break;
    }
    case N_MEMBER:
    case N_INDEX: {
        compileExpression(target->children[0], true);
        if (target->kind == N_MEMBER)
            emitU16(OP_STR, atomIndex(target->children[1]->atom), line);
        else
            compileExpression(target->children[1], true);
        const int opcode = prefix ? (increment ? OP_PREINCX : OP_PREDECX) : (increment ? OP_POSTINCX : OP_POSTDECX);
        emitOp(opcode, line);
        if (!valueWanted)
            emitOp(OP_DROP, line);
        break;
    }
    default:
        syntaxError(QStringLiteral("not lsh?"));
    }
}

void ESCompiler::compileDelete(ESNode *node, bool valueWanted)
{
    const int line = node->line;
    ESNode *target = node->children[0];
    switch (target->kind) {
    case T_IDENTIFIER: {
        const Resolution r = resolveName(target->atom);
        // Names bound to a slot are not removed: delete yields false for them, and only names
        // looked up at run time reach OP_DELETEW.
        if (r.kind != 3) {
            if (valueWanted)
                emitOp(OP_FALSE, line);
            break;
        }
        emitU16(OP_DELETEW, atomIndex(target->atom), line);
        if (!valueWanted)
            emitOp(OP_DROP, line);
        break;
    }
    case N_MEMBER:
    case N_INDEX:
        compileExpression(target->children[0], true);
        if (target->kind == N_MEMBER)
            emitU16(OP_STR, atomIndex(target->children[1]->atom), line);
        else
            compileExpression(target->children[1], true);
        emitOp(OP_DELETEX, line);
        if (!valueWanted)
            emitOp(OP_DROP, line);
        break;
    default:
        syntaxError(QStringLiteral("not lsh?"));
    }
}

void ESCompiler::compileCondition(ESNode *test, bool jumpIfTrue, int &chain)
{
    // A < test that jumps when true is fused into one JLT, saving the intermediate boolean; other
    // tests, including a > b, compute a value and test it. The test must not be null, as its
    // fields are read directly.
    if (jumpIfTrue && test->kind == '<') {
        compileExpression(test->children[0], true);
        compileExpression(test->children[1], true);
        emitJump(OP_JLT, chain, test->line);
        return;
    }
    compileExpression(test, true);
    emitJump(jumpIfTrue ? OP_JT : OP_JF, chain, test->line);
}
