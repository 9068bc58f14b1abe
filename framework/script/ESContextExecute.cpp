/*
 * Interprets the bytecode of one ESCode in a loop, using the accumulator as the top of the operand
 * stack and the stack array for the values beneath it. Handlers that add a value first spill the
 * accumulator, and those that consume one refill it from the array. Arithmetic and comparison take
 * a short path when both sides are numbers and otherwise go through ESOperators, whose conversions
 * may call back into script. Such nested runs use the same accumulator and stack, so handlers move
 * operands into locals and lower stackTop only once the slots are no longer needed. Variables are
 * reached by name, by global slot, or by position in the argument array or the scope object.
 */
#include "script/ESContext.h"

#include "script/ESAtom.h"
#include "script/ESClass.h"
#include "script/ESCode.h"
#include "script/ESFatalError.h"
#include "script/ESNativeArray.h"
#include "script/ESNativeError.h"
#include "script/ESNativeFunction.h"
#include "script/ESNativeObject.h"
#include "script/ESObject.h"
#include "script/ESOpcode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_set>
#include <vector>

namespace {

// Reads a big-endian unsigned operand, so the range is 0 to 65535: bytes 0x01 0x2C give 300.
inline int operand16(const unsigned char *bytes, int offset)
{
    return (bytes[offset] << 8) | bytes[offset + 1];
}

// Guards the short paths: with two Numbers there is nothing to convert, so no script can run and
// the number fields can be used directly.
inline bool bothNumbers(const ESValue &a, const ESValue &b)
{
    return a.type == ESValue::Number && b.type == ESValue::Number;
}

ESAtom *atomNamed(const char *text)
{
    return ESAtom::intern(QString::fromLatin1(text));
}

} // namespace

namespace ESOperators {

// left op right for the arithmetic, bitwise and shift operators; the result replaces right.
void combine(ESContext *c, int op, ESValue &left, ESValue &right)
{
    // An operator not listed here leaves right unchanged.
    switch (op) {
    case OP_ADD: {
        if (bothNumbers(left, right)) {
            right.setNumber(left.number + right.number);
            return;
        }
        // Both sides must be primitive before the string test, because an object may turn into a
        // string. Then "a" + 1 joins to "a1", while true + 1 adds to 2.
        c->toPrimitive(right, ESContext::HintNone);
        c->toPrimitive(left, ESContext::HintNone);
        if (left.isString() || right.isString()) {
            const QString r = c->toString(right);
            const QString l = c->toString(left);
            // The lengths are added in 64 bits so that the sum cannot overflow before it is
            // checked, and the check comes before the joined string is built.
            c->checkStringLength(qint64(l.size()) + r.size());
            right = ESValue::fromString(l + r);
            return;
        }
        const double r = c->toDouble(right);
        const double l = c->toDouble(left);
        right.setNumber(l + r);
        return;
    }
    case OP_SUB:
    case OP_MUL:
    case OP_DIV:
    case OP_MOD: {
        // The right side is converted before the left, which fixes the order in which script
        // valueOf methods run.
        const double r = c->toDouble(right);
        const double l = c->toDouble(left);
        switch (op) {
        case OP_SUB: right.setNumber(l - r); break;
        case OP_MUL: right.setNumber(l * r); break;
        case OP_DIV: right.setNumber(l / r); break;
        // fmod takes the sign of the left side, so -5 mod 3 is -2, and a zero divisor gives NaN.
        default: right.setNumber(std::fmod(l, r)); break;
        }
        return;
    }
    case OP_BITAND:
    case OP_BITOR:
    case OP_BITXOR: {
        const qint32 r = c->toInt32(right);
        const qint32 l = c->toInt32(left);
        const qint32 v = op == OP_BITAND ? (l & r) : op == OP_BITOR ? (l | r) : (l ^ r);
        right.setNumber(v);
        return;
    }
    case OP_SHL:
    case OP_SHR: {
        const qint32 l = c->toInt32(left);
        const qint32 r = c->toInt32(right);
        // Only the low five bits of the count matter, so a shift by 33 moves one place and the
        // native shift stays within the 32-bit width.
        const int shift = r & 31;
        // The left shift is done unsigned and then reinterpreted, so 1 shifted by 31 gives
        // -2147483648. The right shift works on the signed value and keeps its sign.
        right.setNumber(op == OP_SHL ? double(qint32(quint32(l) << shift)) : double(l >> shift));
        return;
    }
    case OP_USHR: {
        // The left side is read as unsigned, so -1 shifted by 0 gives 4294967295.
        const quint32 l = c->toUint32(left);
        const qint32 r = c->toInt32(right);
        right.setNumber(double(l >> (r & 31)));
        return;
    }
    default:
        return;
    }
}

// Relational comparison; false when either side is NaN.
bool lessThan(ESContext *c, ESValue &left, ESValue &right, bool orEqual)
{
    if (bothNumbers(left, right))
        return orEqual ? left.number <= right.number : left.number < right.number;
    // Both sides are reduced in place, so the caller's values may have changed type when this
    // returns.
    c->toPrimitive(right, ESContext::HintNumber);
    c->toPrimitive(left, ESContext::HintNumber);
    // Text order applies only when both sides are strings: "10" is less than "9", but "10" against
    // the number 9 is compared numerically and is not less.
    if (left.isString() && right.isString()) {
        const int order = QString::compare(left.stringText(), right.stringText(), Qt::CaseSensitive);
        return orEqual ? order <= 0 : order < 0;
    }
    const double r = c->toDouble(right);
    const double l = c->toDouble(left);
    if (std::isnan(l) || std::isnan(r))
        return false;
    return orEqual ? l <= r : l < r;
}

// Loose equality. Each pass either decides or converts one side and loops, until the types match
// or no rule applies. For true and "1", the first pass retags true as 1, the second converts "1"
// to 1, and the third compares equal numbers. The operands are taken by value, so the caller's are
// not converted.
bool equals(ESContext *c, ESValue left, ESValue right)
{
    for (;;) {
        const bool ls = left.isString();
        const bool rs = right.isString();
        if (ls && rs) {
            // Two atoms are compared by pointer, which relies on interning giving one atom per
            // text; any other pair of strings compares its text.
            if (left.type == ESValue::Name && right.type == ESValue::Name)
                return left.atom == right.atom;
            return left.stringText() == right.stringText();
        }
        if (left.type == right.type) {
            switch (left.type) {
            case ESValue::Undefined:
            case ESValue::Null:
                return true;
            case ESValue::Boolean:
            case ESValue::Number:
                // Native comparison makes NaN unequal to itself and +0 equal to -0.
                return left.number == right.number;
            case ESValue::Object:
                return left.object == right.object;
            default:
                return false;
            }
        }
        const bool lu = left.type == ESValue::Undefined || left.type == ESValue::Null;
        const bool ru = right.type == ESValue::Undefined || right.type == ESValue::Null;
        // Undefined and null equal each other and nothing else: no later branch converts them, so
        // any other pairing ends in the final false.
        if (lu && ru)
            return true;
        if (right.type == ESValue::Number && ls) {
            c->toNumber(left);
            continue;
        }
        if (rs && left.type == ESValue::Number) {
            c->toNumber(right);
            continue;
        }
        if (right.type == ESValue::Boolean) {
            // Retagging is enough, as in toNumber, because the number field already holds the
            // Boolean's value.
            right.type = ESValue::Number;
            continue;
        }
        if (left.type == ESValue::Boolean) {
            left.type = ESValue::Number;
            continue;
        }
        // An object is reduced only against a number or a string. A Boolean on the other side has
        // already been turned into a number by an earlier pass.
        if (left.type == ESValue::Object && (right.type == ESValue::Number || rs)) {
            c->toPrimitive(left, ESContext::HintNone);
            continue;
        }
        if (right.type == ESValue::Object && (left.type == ESValue::Number || ls)) {
            c->toPrimitive(right, ESContext::HintNone);
            continue;
        }
        return false;
    }
}

} // namespace ESOperators

// Runs code from its first byte until a return opcode, the end of the bytes, or a poll that says
// stop. The result is whatever the accumulator then holds.
void ESContext::execute(ESCode *code)
{
    using namespace ESOperators;
    static ESAtom *const lengthName = atomNamed("length");
    static ESAtom *const indexName = atomNamed("index");
    static ESAtom *const prototypeName = atomNamed("prototype");
    static ESAtom *const constructorName = atomNamed("constructor");

    // Nested script runs take more native stack, so the depth is checked on every entry.
    checkNativeStack();
    // These raw pointers are held for the whole run, so the vectors of code must not be resized
    // while it executes.
    const unsigned char *bytes = code->bytes.data();
    const int *lines = code->lines.data();
    ESAtom *const *atoms = code->atoms.data();
    const double *numbers = code->numbers.data();
    const int size = code->size();
    int pc = 0;
    // This is a reference to the member, not a copy: nested runs write to the same register, and
    // the caller finds the result there.
    ESValue &acc = accumulator;

// Copies the accumulator to the stack after a bounds check and leaves its value in place, which
// OP_DUP depends on.
#define PUSH()                                                                                     \
    do {                                                                                           \
        if (stackTop >= stackSize)                                                                 \
            stackOverflow();                                                                       \
        stack[stackTop++] = acc;                                                                   \
    } while (0)
// Refills the accumulator from the stack and discards what it held. There is no lower bound test,
// so the bytecode must keep pushes and pops balanced.
#define POP() (acc = std::move(stack[--stackTop]))
// Popped operands live in locals: a nested run (a valueOf, a host call) reuses the registers.
#define POP_OPERAND() ESValue operand = std::move(stack[--stackTop])
// Fetches the operand n bytes past the opcode. It reads pc, so it must be used before the handler
// advances pc.
#define ARG16(n) operand16(bytes, pc + 1 + (n))

    while (pc < size) {
        // A failed poll ends the run between two instructions, leaving the accumulator and
        // stackTop as they stand.
        if (pollEnabled && !poll())
            return;
        // The line table is indexed by byte offset, like the bytes themselves, so it needs an
        // entry at every position where an opcode starts.
        currentLine = lines[pc];
        const int op = bytes[pc];
        switch (op) {
        case OP_NUM:
            PUSH();
            acc.setNumber(numbers[ARG16(0)]);
            pc += 3;
            break;
        case OP_NUM_0: case OP_NUM_1: case OP_NUM_2: case OP_NUM_3: case OP_NUM_4:
            PUSH();
            // Needs OP_NUM_0 to OP_NUM_4 to have consecutive codes, as the literal is the distance
            // from the first.
            acc.setNumber(op - OP_NUM_0);
            ++pc;
            break;
        case OP_NUM_M1:
            PUSH();
            acc.setNumber(-1);
            ++pc;
            break;
        case OP_NULL:
            PUSH();
            acc.setNull();
            ++pc;
            break;
        case OP_TRUE:
        case OP_FALSE:
            PUSH();
            acc.setBool(op == OP_TRUE);
            ++pc;
            break;
        case OP_UNDEFINED:
            PUSH();
            acc.setUndefined();
            ++pc;
            break;
        case OP_THIS:
            PUSH();
            acc.setObject(thisObject);
            ++pc;
            break;
        case OP_STR:
            PUSH();
            acc.setAtom(atoms[ARG16(0)]);
            pc += 3;
            break;
        case OP_NEW:
            // Construction requires auxCode, whereas ordinary calls test code.
            if (acc.type != ESValue::Object || !acc.object->auxCode)
                throwError(typeErrorClass, QStringLiteral("new must be given a constructor object"));
            acc.setObject(construct(acc.object, 0, nullptr));
            ++pc;
            break;
        case OP_NEWA: {
            const int argc = ARG16(0);
            if (acc.type != ESValue::Object || !acc.object->auxCode)
                throwError(typeErrorClass, QStringLiteral("new must be given a constructor object"));
            // The constructor is in the accumulator and its arguments are the top argc slots,
            // passed in place. stackTop drops only afterwards, so that pushes made during
            // construction land above them.
            ESObject *made = construct(acc.object, argc, stack + stackTop - argc);
            stackTop -= argc;
            acc.setObject(made);
            pc += 3;
            break;
        }
        case OP_DROP:
            POP();
            ++pc;
            break;
        case OP_DUP:
            PUSH();
            ++pc;
            break;
        case OP_VOID:
            // Overwrites the operand instead of pushing, so the stack depth stays the same.
            acc.setUndefined();
            ++pc;
            break;
        case OP_TYPEOF: {
            // Null has no case of its own and so reports "object". An object counts as a function
            // when it has code.
            const char *name = "object";
            switch (acc.type) {
            case ESValue::Undefined: name = "undefined"; break;
            case ESValue::Boolean: name = "boolean"; break;
            case ESValue::Number: name = "number"; break;
            case ESValue::String: case ESValue::Name: name = "string"; break;
            case ESValue::Object: name = acc.object->code ? "function" : "object"; break;
            default: break;
            }
            acc.setAtom(atomNamed(name));
            ++pc;
            break;
        }
        case OP_ENUM: {
            toObject(acc);
            // Own names in insertion order, then each prototype's; a name is visited once.
            std::vector<ESAtom *> names;
            std::unordered_set<const ESAtom *> seen;
            for (ESObject *o = acc.object; o; o = o->prototype)
                for (const ESProperty &p : o->properties)
                    if (p.name && !(p.attributes & ESProperty::DontEnum) && seen.insert(p.name).second)
                        names.push_back(p.name);
            // The names are copied into a plain object under indexes 0 to n-1, with a cursor in
            // "index" and the count in "length". The loop walks this snapshot, so properties added
            // to the source later are not visited.
            ESObject *enumeration = newPlainObject();
            enumeration->properties.reserve(names.size() + 2);
            for (size_t i = 0; i < names.size(); ++i)
                enumeration->append(ESAtom::fromIndex(unsigned(i)), 0, ESValue::fromAtom(names[i]));
            enumeration->append(indexName, 0, ESValue::fromNumber(0));
            enumeration->append(lengthName, 0, ESValue::fromNumber(double(names.size())));
            acc.setObject(enumeration);
            ++pc;
            break;
        }
        // Steps through the object built by OP_ENUM. With two names, cursors 0 and 1 each yield a
        // name and jump to the target; at 2 the enumeration is popped and execution falls through.
        // The name replaces the enumeration in the accumulator, so a loop has to keep another
        // reference to it.
        case OP_NEXT: {
            if (acc.type != ESValue::Object)
                throw ESFatalError(QStringLiteral("tos isn't a property object"));
            ESObject *enumeration = acc.object;
            const double i = toDouble(enumeration->esClass->get(this, enumeration, indexName));
            const double n = toDouble(enumeration->esClass->get(this, enumeration, lengthName));
            if (n > i) {
                // The cursor is advanced before the name is loaded, because that load overwrites
                // the accumulator, which held the enumeration.
                enumeration->esClass->put(this, enumeration, indexName, ESValue::fromNumber(i + 1));
                acc = enumeration->esClass->get(this, enumeration, ESAtom::fromIndex(unsigned(i)));
                pc = ARG16(0);
            } else {
                POP();
                pc += 3;
            }
            break;
        }
        case OP_CLOSURE: {
            PUSH();
            ESObject *function = newObject(functionPrototype, functionClass);
            // Every evaluation clones the compiled function, so closures made from the same source
            // do not share an ESCode.
            ESCode *copy = codeObject(code->functions[size_t(ARG16(0))])->clone();
            auto *record = new ESFunctionCode;
            record->parameterCount = copy->parameterCount;
            record->localCount = copy->localCount;
            record->codeObject = copy;
            // Captures the scope chain as it is now, which lets the function see the variables
            // around its creation.
            record->scope = scopeChain;
            // One record serves both fields, so a script function can be called and also used with
            // new.
            function->code = record;
            function->auxCode = record;
            function->append(lengthName, ESProperty::DontEnum, ESValue::fromNumber(copy->parameterCount));
            ESObject *prototype = newPlainObject();
            function->append(prototypeName, ESProperty::DontEnum, ESValue::fromObject(prototype));
            // The function and its prototype object refer to each other, and both links are hidden
            // from enumeration.
            prototype->append(constructorName, ESProperty::DontEnum, ESValue::fromObject(function));
            acc.setObject(function);
            pc += 3;
            break;
        }
        case OP_MKARRAY: {
            const int n = ARG16(0);
            // Spills the last element so that all n lie next to each other on the stack. With n =
            // 0 this saves the previous accumulator value, which then stays on the stack beneath
            // the new array.
            PUSH();
            ESObject *array = newObject(arrayPrototype, arrayClass);
            array->properties.reserve(size_t(n) + 1);
            array->append(lengthName, ESProperty::DontEnum, ESValue::fromNumber(n));
            const int first = stackTop - n;
            for (int i = 0; i < n; ++i)
                array->append(ESAtom::fromIndex(unsigned(i)), 0, std::move(stack[first + i]));
            stackTop = first;
            acc.setObject(array);
            pc += 3;
            break;
        }
        case OP_NEWOBJ:
            PUSH();
            acc.setObject(newPlainObject());
            ++pc;
            break;
        case OP_WITH: {
            toObject(acc);
            // A scope link is a bare object without a class: its prototype field points to the
            // enclosing scope and its value holds the object whose properties come into scope.
            // OP_ENDWITH removes it by stepping to that prototype.
            ESObject *link = newObject(nullptr, nullptr);
            link->prototype = scopeChain;
            link->value = acc;
            scopeChain = link;
            POP();
            ++pc;
            break;
        }
        case OP_ENDWITH:
            if (scopeChain)
                scopeChain = scopeChain->prototype;
            ++pc;
            break;
        // The new value is in the accumulator and the object beneath it. The object goes back into
        // the accumulator so that several initialisers can follow one another. It must already be
        // an object, since nothing is converted here.
        case OP_INITF: {
            POP_OPERAND();
            ESObject *object = operand.object;
            object->esClass->put(this, object, atoms[ARG16(0)], acc);
            acc = std::move(operand);
            pc += 3;
            break;
        }
        // Each form sets argc, self and function and moves pc past its operands, then shares the
        // check and call at the end. By that point the arguments are the top argc stack slots;
        // forms that find the last argument in the accumulator push it first.
        case OP_CALLW: case OP_CALLF: case OP_CALLG: case OP_CALLA: case OP_CALLAM:
        case OP_CALLL: case OP_CALLLM: case OP_CALLX: case OP_CALLV: {
            int argc = 0;
            ESObject *self = globalObject;
            ESValue function;
            bool dropCallee = false;
            switch (op) {
            case OP_CALLW:
                argc = ARG16(2);
                PUSH();
                // The lookup fills in the function and returns the object to use as this.
                self = lookupVariable(atoms[ARG16(0)], function);
                pc += 5;
                break;
            case OP_CALLF: {
                argc = ARG16(2);
                toObject(acc);
                self = acc.object;
                ESAtom *name = atoms[ARG16(0)];
                // Classes that report plainGet are read through the static lookup, the others
                // through their own get.
                function = self->esClass->plainGet() ? ESClass::plainGetProperty(self, name)
                                                     : self->esClass->get(this, self, name);
                pc += 5;
                break;
            }
            case OP_CALLX: {
                argc = ARG16(0);
                // The key has to be taken before the pop, which replaces it in the accumulator
                // with the object.
                ESAtom *key = toAtom(acc);
                POP();
                toObject(acc);
                self = acc.object;
                function = self->esClass->get(this, self, key);
                pc += 3;
                break;
            }
            case OP_CALLG:
                argc = ARG16(2);
                PUSH();
                // The operand is a position in the global object's property list, so the entries
                // that bytecode refers to must keep their places.
                function = globalObject->properties[size_t(ARG16(0))].value;
                acc.setObject(globalObject);
                pc += 5;
                break;
            case OP_CALLA:
            case OP_CALLL: {
                argc = ARG16(2);
                PUSH();
                // Locals follow the arguments in one array: with 2 arguments, local 1 is slot 3.
                const int slot = ARG16(0) + (op == OP_CALLL ? argumentCount : 0);
                function = argumentBase[slot];
                acc.setObject(globalObject);
                pc += 5;
                break;
            }
            case OP_CALLAM:
            case OP_CALLLM: {
                argc = ARG16(2);
                PUSH();
                const int slot = ARG16(0) + (op == OP_CALLLM ? argumentCount : 0);
                // Uses the same numbering, but over the properties of the object held by the
                // innermost scope link.
                function = scopeChain->value.object->properties[size_t(slot)].value;
                acc.setObject(globalObject);
                pc += 5;
                break;
            }
            default: // OP_CALLV
                argc = ARG16(0);
                PUSH();
                // The callee lies just below its arguments: with f, a, b on the stack and argc 2,
                // stackTop - 3 is f.
                function = stack[stackTop - 1 - argc];
                dropCallee = true;
                pc += 3;
                break;
            }
            if (function.type != ESValue::Object || !function.object->code)
                throwError(typeErrorClass, QStringLiteral("not a function object"));
            call(function.object, self, argc);
            // The callee's slot is still occupied after the call. The single decrement counts on
            // call having removed the arguments above it.
            if (dropCallee)
                --stackTop;
            break;
        }
        case OP_GETW:
            PUSH();
            lookupVariable(atoms[ARG16(0)], acc);
            pc += 3;
            break;
        case OP_GETF: {
            ESAtom *name = atoms[ARG16(0)];
            if (acc.type != ESValue::Object)
                toObject(acc);
            ESObject *object = acc.object;
            acc = object->esClass->plainGet() ? ESClass::plainGetProperty(object, name)
                                              : object->esClass->get(this, object, name);
            pc += 3;
            break;
        }
        case OP_GETG:
            PUSH();
            acc = globalObject->properties[size_t(ARG16(0))].value;
            pc += 3;
            break;
        case OP_GETA:
            PUSH();
            acc = argumentBase[ARG16(0)];
            pc += 3;
            break;
        case OP_GETL:
            PUSH();
            acc = argumentBase[argumentCount + ARG16(0)];
            pc += 3;
            break;
        case OP_GETAM:
            PUSH();
            acc = scopeChain->value.object->properties[size_t(ARG16(0))].value;
            pc += 3;
            break;
        case OP_GETLM:
            PUSH();
            acc = scopeChain->value.object->properties[size_t(argumentCount + ARG16(0))].value;
            pc += 3;
            break;
        case OP_GETX: {
            // The object was pushed before the key, so it is popped into a local while the key
            // stays in the accumulator until it becomes an atom.
            POP_OPERAND();
            if (operand.type != ESValue::Object)
                toObject(operand);
            ESObject *object = operand.object;
            ESAtom *key = toAtom(acc);
            acc = object->esClass->plainGet() ? ESClass::plainGetProperty(object, key)
                                              : object->esClass->get(this, object, key);
            ++pc;
            break;
        }
        case OP_PUTW:
            // The stored value is then popped, so an assignment whose result is needed must
            // duplicate it first. The other put opcodes for variables work the same way.
            assignVariable(atoms[ARG16(0)], acc);
            POP();
            pc += 3;
            break;
        case OP_PUTF: {
            // Here the value is beneath and the object is in the accumulator, the reverse of
            // OP_INITF.
            POP_OPERAND();
            if (acc.type != ESValue::Object)
                toObject(acc);
            ESObject *object = acc.object;
            ESAtom *name = atoms[ARG16(0)];
            if (object->esClass->plainPut())
                ESClass::plainPutProperty(object, name, operand);
            else
                object->esClass->put(this, object, name, operand);
            POP();
            pc += 3;
            break;
        }
        case OP_PUTG:
            // Writes straight into the slot, without going through the class's put.
            globalObject->properties[size_t(ARG16(0))].value = acc;
            POP();
            pc += 3;
            break;
        case OP_PUTA:
            argumentBase[ARG16(0)] = acc;
            POP();
            pc += 3;
            break;
        case OP_PUTL:
            argumentBase[argumentCount + ARG16(0)] = acc;
            POP();
            pc += 3;
            break;
        case OP_PUTAM:
            scopeChain->value.object->properties[size_t(ARG16(0))].value = acc;
            POP();
            pc += 3;
            break;
        case OP_PUTLM:
            scopeChain->value.object->properties[size_t(argumentCount + ARG16(0))].value = acc;
            POP();
            pc += 3;
            break;
        case OP_PUTX: {
            // The value is two below the top, the object one below, and the key in the
            // accumulator. The value is read in place, so stackTop is lowered only after the
            // store, which keeps nested runs from overwriting it. The final pop then discards the
            // key.
            ESValue object = std::move(stack[stackTop - 1]);
            if (object.type != ESValue::Object)
                toObject(object);
            ESAtom *key = toAtom(acc);
            ESObject *target = object.object;
            if (target->esClass->plainPut())
                ESClass::plainPutProperty(target, key, stack[stackTop - 2]);
            else
                target->esClass->put(this, target, key, stack[stackTop - 2]);
            stackTop -= 2;
            POP();
            ++pc;
            break;
        }
        case OP_ADD: {
            POP_OPERAND();
            if (bothNumbers(operand, acc))
                acc.number = operand.number + acc.number;
            else
                combine(this, OP_ADD, operand, acc);
            ++pc;
            break;
        }
        case OP_SUB: {
            POP_OPERAND();
            if (bothNumbers(operand, acc))
                acc.number = operand.number - acc.number;
            else
                combine(this, op, operand, acc);
            ++pc;
            break;
        }
        case OP_MUL: {
            POP_OPERAND();
            if (bothNumbers(operand, acc))
                acc.number = operand.number * acc.number;
            else
                combine(this, op, operand, acc);
            ++pc;
            break;
        }
        case OP_DIV: case OP_MOD: case OP_BITAND: case OP_BITOR: case OP_BITXOR:
        case OP_SHL: case OP_SHR: case OP_USHR: {
            POP_OPERAND();
            combine(this, op, operand, acc);
            ++pc;
            break;
        }
        case OP_ADDX: case OP_SUBX: case OP_MULX: case OP_DIVX: case OP_MODX: case OP_BITANDX:
        case OP_BITORX: case OP_BITXORX: case OP_SHLX: case OP_SHRX: case OP_USHRX: {
            // The key is in the accumulator, the object beneath it and the right-hand value below
            // that. OP_ADDX converts the key before the object and the others do so after it,
            // which decides whose error or side effect comes first.
            ESAtom *key = op == OP_ADDX ? toAtom(acc) : nullptr;
            ESValue object = std::move(stack[--stackTop]);
            toObject(object);
            if (!key)
                key = toAtom(acc);
            ESObject *target = object.object;
            ESValue old = target->esClass->get(this, target, key);
            ESValue right = std::move(stack[--stackTop]);
            // Each of these opcodes must be numbered one above its plain operator, since op - 1
            // selects the operation. If the property holds 2 and the right side is 5, OP_ADDX
            // stores 7 and leaves 7 in the accumulator.
            combine(this, op - 1, old, right);
            acc = right;
            target->esClass->put(this, target, key, acc);
            ++pc;
            break;
        }
        case OP_INCG: case OP_DECG: {
            // Updates the slot in place and pushes nothing, so the new value has to be loaded
            // separately if it is wanted. The variants for arguments, locals and scope slots do
            // the same.
            ESValue &v = globalObject->properties[size_t(ARG16(0))].value;
            if (v.type != ESValue::Number)
                toNumber(v);
            v.number += op == OP_INCG ? 1 : -1;
            pc += 3;
            break;
        }
        case OP_INCA: case OP_DECA: case OP_INCL: case OP_DECL: {
            ESValue &v = argumentBase[ARG16(0) + ((op == OP_INCL || op == OP_DECL) ? argumentCount : 0)];
            if (v.type != ESValue::Number)
                toNumber(v);
            v.number += (op == OP_INCA || op == OP_INCL) ? 1 : -1;
            pc += 3;
            break;
        }
        case OP_INCM: case OP_DECAM: case OP_INCLM: case OP_DECLM: {
            const bool local = op == OP_INCLM || op == OP_DECLM;
            ESValue &v = scopeChain->value.object->properties[size_t(ARG16(0) + (local ? argumentCount : 0))].value;
            if (v.type != ESValue::Number)
                toNumber(v);
            v.number += (op == OP_INCM || op == OP_INCLM) ? 1 : -1;
            pc += 3;
            break;
        }
        case OP_PREINCX: case OP_POSTINCX: case OP_PREDECX: case OP_POSTDECX: {
            // Keyed: the object lies below the key in the accumulator.
            ESValue object = std::move(stack[--stackTop]);
            toObject(object);
            ESAtom *key = toAtom(acc);
            ESObject *target = object.object;
            ESValue value = target->esClass->get(this, target, key);
            // Converting before old is saved means that a postfix increment of "5" yields the
            // number 5 and stores 6.
            toNumber(value);
            const double old = value.number;
            const bool increment = op == OP_PREINCX || op == OP_POSTINCX;
            value.number = old + (increment ? 1 : -1);
            target->esClass->put(this, target, key, value);
            acc.setNumber((op == OP_PREINCX || op == OP_PREDECX) ? value.number : old);
            ++pc;
            break;
        }
        case OP_DELETEW:
            PUSH();
            acc.setBool(deleteVariable(atoms[ARG16(0)]));
            pc += 3;
            break;
        case OP_DELETEX: {
            ESValue object = std::move(stack[--stackTop]);
            toObject(object);
            acc.setBool(deleteOwnProperty(object.object, toAtom(acc)));
            ++pc;
            break;
        }
        case OP_LT:
        case OP_LE: {
            POP_OPERAND();
            // lessThan may convert both operands in place; the Boolean then replaces whatever is
            // left in the accumulator.
            const bool result = lessThan(this, operand, acc, op == OP_LE);
            acc.setBool(result);
            ++pc;
            break;
        }
        case OP_EQ:
        case OP_NE: {
            POP_OPERAND();
            bool equal;
            if (bothNumbers(operand, acc))
                equal = operand.number == acc.number;
            else
                equal = equals(this, operand, acc);
            // OP_NE is the plain negation of equality, so NaN is not equal to itself under OP_EQ
            // and unequal under OP_NE.
            acc.setBool(op == OP_EQ ? equal : !equal);
            ++pc;
            break;
        }
        case OP_IDENTITY:
        case OP_NIDENTITY: {
            POP_OPERAND();
            const bool same = strictEquals(acc, operand);
            acc.setBool(op == OP_IDENTITY ? same : !same);
            ++pc;
            break;
        }
        case OP_LOGNOT:
            acc.setBool(!toBoolean(acc));
            ++pc;
            break;
        case OP_BITNOT:
            // Works on the wrapped 32-bit integer, so 5 gives -6.
            acc.setNumber(~toInt32(acc));
            ++pc;
            break;
        case OP_POS:
            toNumber(acc);
            ++pc;
            break;
        case OP_NEG:
            toNumber(acc);
            // Flipping the sign turns 0 into -0, which subtracting from zero would not do.
            acc.number = -acc.number;
            ++pc;
            break;
        case OP_LOGAND:
            // A true left side is dropped so that the right side can supply the result. A false
            // one stays in the accumulator as the result, and the jump skips the right side: 0 &&
            // f() yields 0 without calling f. OP_LOGOR mirrors this.
            if (toBoolean(acc)) {
                POP();
                pc += 3;
            } else {
                pc = ARG16(0);
            }
            break;
        case OP_LOGOR:
            if (toBoolean(acc)) {
                pc = ARG16(0);
            } else {
                POP();
                pc += 3;
            }
            break;
        case OP_J:
            // Jump operands are absolute byte offsets, not distances from pc.
            pc = ARG16(0);
            break;
        case OP_JT:
        case OP_JF: {
            const bool test = acc.type == ESValue::Boolean ? acc.number != 0.0 : toBoolean(acc);
            POP();
            // Jumps when the test agrees with the opcode: for OP_JF a false test matches the false
            // comparison and the jump is taken. The tested value has been popped either way.
            pc = (test == (op == OP_JT)) ? ARG16(0) : pc + 3;
            break;
        }
        case OP_JT_DROP:
            if (toBoolean(acc)) {
                // When the test holds, both it and the value beneath are removed. Otherwise only
                // the test goes, and the value beneath stays available for another comparison.
                POP();
                POP();
                pc = ARG16(0);
            } else {
                POP();
                pc += 3;
            }
            break;
        case OP_JLT: {
            POP_OPERAND();
            // Compares and branches in one step. The result is kept in a local because the pop
            // below replaces the right operand; both operands are consumed, and a NaN on either
            // side falls through.
            const bool less = lessThan(this, operand, acc, false);
            POP();
            pc = less ? ARG16(0) : pc + 3;
            break;
        }
        case OP_RET:
            // The return value is already in the accumulator, so nothing has to be moved.
            return;
        case OP_RETU:
            PUSH();
            acc.setUndefined();
            return;
        default:
            listInstruction(globalObject, code, pc);
            // Flushes standard output before the throw, so that anything already written appears
            // ahead of the error.
            std::fflush(stdout);
            throwError(typeErrorClass, QStringLiteral("??"));
        }
    }
#undef PUSH
#undef POP
#undef POP_OPERAND
#undef ARG16
}
