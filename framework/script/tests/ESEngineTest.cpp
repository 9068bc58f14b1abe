/*
 * Exercises the script engine from interned names up to compiled code: property storage,
 * conversions, error reports, native classes, polling, instruction listings and the number pool.
 * Most tests run a script through the shared fixture and compare the text that comes back; an
 * uncaught error reads as "throw" and the error's text, and lastError keeps the error object for
 * closer checks. The rows of a case table run in one context, so globals set by one row are still
 * there for the next. Two small helper classes play the embedding program, one recording calls and
 * one ending a run early.
 */
#include "ScriptFixture.h"

#include "script/ESClass.h"
#include "script/ESCode.h"
#include "script/ESCompiler.h"
#include "script/ESMethodDescriptor.h"
#include "script/ESOpcode.h"

#include <QTemporaryFile>

#include <cmath>
#include <cstdio>

#include <unistd.h>

namespace {

// A host class whose methods record what they were given.
class RecordingClass : public ESClass
{
public:
    RecordingClass() : ESClass("Recorder") {}

    ESObject *install(ESContext *context) override
    {
        ESObject *object = ESClass::install(context);
        context->defineMethod(object, ESMethodDescriptor("two", "Recorder.prototype.two", 2, 0, "<b>help</b>"),
                              context->functionPrototype, this);
        // This method has id 1 and no help text; call does nothing for it beyond recording the
        // count.
        context->defineMethod(object, ESMethodDescriptor("silent", "Recorder.prototype.silent", 1, 1),
                              context->functionPrototype, this);
        return object;
    }
    void call(ESContext *context, ESObject *function, ESObject *, int argumentCount, ESValue *arguments) override
    {
        lastCount = argumentCount;
        // Only id 0 writes slot 0. For id 1 the slot keeps the first argument, which the engine
        // then returns to the script.
        if (function->methodId == 0)
            arguments[0] = ESValue::fromString(context->toString(arguments[0]) + QLatin1Char('|')
                                               + context->toString(arguments[1]));
    }

    // Starts at -1, which no real call can produce, so a call that never arrived is told apart
    // from one with no arguments.
    int lastCount = -1;
};

// A context whose poll stops the run after a number of instructions.
class StoppingContext : public ESContext
{
public:
    // pollEnabled is set here because the test depends on the engine calling poll while a script
    // runs.
    explicit StoppingContext(int budget) : m_budget(budget) { pollEnabled = true; }
    // The budget counts polls: starting from 1000, the first 999 calls answer 1 and the thousandth
    // answers 0, which asks for the stop.
    int poll() override { return --m_budget > 0; }

private:
    int m_budget;
};

} // namespace

TEST(ESAtomTest, InterningAndNumberAtoms)
{
    // This test creates no context, so it prepares the atom cache itself before the first lookup.
    ESAtom::initialiseCache();
    // The comparison is between pointers: equal texts must yield the very same atom, because
    // property names are compared by address, as the checks on entry names further down do.
    EXPECT_EQ(ESAtom::intern(QStringLiteral("name")), ESAtom::intern(QStringLiteral("name")));
    EXPECT_EQ(ESAtom::fromInt(-1)->text, QStringLiteral("-1"));
    EXPECT_EQ(ESAtom::fromInt(7), ESAtom::intern(QStringLiteral("7")));
    ESAtom *hundred = ESAtom::fromIndex(100);
    EXPECT_EQ(hundred->text, QStringLiteral("100"));
    EXPECT_EQ(ESAtom::fromIndex(100), hundred);
    EXPECT_EQ(ESAtom::atIndex(hundred->index), hundred);
    // Only the canonical decimal form is an array index. "012" would print back as "12", so it is
    // an ordinary name with index -1, and 4294967295 is excluded because ECMAScript's largest
    // array index is one less.
    EXPECT_EQ(ESAtom::intern(QStringLiteral("12"))->arrayIndex, 12);
    EXPECT_EQ(ESAtom::intern(QStringLiteral("012"))->arrayIndex, -1);
    EXPECT_EQ(ESAtom::intern(QStringLiteral("4294967295"))->arrayIndex, -1);
}

class ESPropertyTest : public ScriptFixture
{
};

TEST_F(ESPropertyTest, StoreDeleteAndMembership)
{
    ESObject *o = context->newPlainObject();
    ESAtom *a = ESAtom::intern(QStringLiteral("a"));
    ESAtom *b = ESAtom::intern(QStringLiteral("b"));
    // append sets the attributes directly. The assignment after it must then be ignored without an
    // error, so the value stays 1.
    o->append(a, ESProperty::ReadOnly, ESValue::fromNumber(1));
    context->setProperty(o, a, ESValue::fromNumber(2));
    EXPECT_EQ(context->toDouble(context->getProperty(o, a)), 1.0);

    context->setProperty(o, b, ESValue::fromNumber(3));
    // Deleting empties the entry but keeps its place, so the size stays 2. Adding the same name
    // again goes to a new entry at the end: size 3, a null name at index 1 and b at index 2.
    EXPECT_TRUE(context->deleteOwnProperty(o, b));
    EXPECT_EQ(o->properties.size(), 2u);
    context->setProperty(o, b, ESValue::fromNumber(4));
    ASSERT_EQ(o->properties.size(), 3u);
    EXPECT_EQ(o->properties[1].name, nullptr);
    EXPECT_EQ(o->properties[2].name, b);
    // Deleting a name that does not exist counts as success; only the DontDelete attribute makes
    // deletion fail.
    EXPECT_TRUE(context->deleteOwnProperty(o, ESAtom::intern(QStringLiteral("absent"))));
    o->append(ESAtom::intern(QStringLiteral("fixed")), ESProperty::DontDelete, ESValue());
    EXPECT_FALSE(context->deleteOwnProperty(o, ESAtom::intern(QStringLiteral("fixed"))));

    // The first argument is the prototype looked for, the second the value. The search starts at
    // the value's prototype, so an object is not an instance of itself, and a value that is no
    // object never matches.
    EXPECT_FALSE(context->isInstanceOf(o, ESValue::fromObject(o)));
    EXPECT_TRUE(context->isInstanceOf(context->objectPrototype, ESValue::fromObject(o)));
    EXPECT_FALSE(context->isInstanceOf(context->objectPrototype, ESValue::fromNumber(1)));
    // toString lives on the object prototype, so it is found through the chain but not among the
    // object's own properties.
    EXPECT_TRUE(context->hasProperty(o, ESAtom::intern(QStringLiteral("toString"))));
    EXPECT_FALSE(context->hasOwnProperty(o, ESAtom::intern(QStringLiteral("toString"))));
}

TEST_F(ESPropertyTest, LargeObjectsKeepTheFirstMatchAndInsertionOrder)
{
    ESObject *o = context->newPlainObject();
    for (int i = 0; i < 100; ++i)
        context->setProperty(o, ESAtom::fromIndex(unsigned(i)), ESValue::fromNumber(i));
    ESAtom *fifty = ESAtom::fromIndex(50);
    EXPECT_EQ(context->toDouble(context->getProperty(o, fifty)), 50.0);
    // A lookup in a large object must not remember the emptied entry: after the delete it has to
    // give undefined rather than 50, and after the new assignment -1 from the last entry.
    EXPECT_TRUE(context->deleteOwnProperty(o, fifty));
    EXPECT_TRUE(context->getProperty(o, fifty).isUndefined());
    context->setProperty(o, fifty, ESValue::fromNumber(-1));
    EXPECT_EQ(o->properties.back().name, fifty);
    EXPECT_EQ(context->toDouble(context->getProperty(o, fifty)), -1.0);
}

TEST_F(ESPropertyTest, ObjectsAreMadeSixtyFourAtATime)
{
    // allObjects links every record, used or not, while freeObjects links those still available.
    // Both are counted so that the next growth can be provoked exactly.
    int records = 0;
    for (ESObject *o = context->allObjects; o; o = o->nextAllocated)
        ++records;
    int free = 0;
    for (ESObject *o = context->freeObjects; o; o = o->nextFree)
        ++free;
    // Uses up the free records one by one. The list must then be empty, and one further object
    // forces a new block: with 128 records before, 192 must follow.
    for (int i = 0; i < free; ++i)
        context->newPlainObject();
    EXPECT_EQ(context->freeObjects, nullptr);
    context->newPlainObject();
    int after = 0;
    for (ESObject *o = context->allObjects; o; o = o->nextAllocated)
        ++after;
    EXPECT_EQ(after, records + 64);
    // Holds only if earlier growth also came in whole blocks.
    EXPECT_EQ(records % 64, 0);
}

class ESConversionTest : public ScriptFixture
{
};

TEST_F(ESConversionTest, NumbersAndIntegers)
{
    // Conversion truncates toward zero, then wraps modulo 2^32, and the 16-bit result keeps the
    // low half. So -1.9 becomes -1, 65537 becomes 1 in 16 bits, three times 2^32 plus 5 becomes 5,
    // and -2147483649 wraps to 2147483647. NaN and infinity give 0.
    struct Case
    {
        double value;
        qint32 int32;
        quint32 uint32;
        quint16 uint16;
    } cases[] = {
        {4294967295.0, -1, 4294967295u, 65535}, {-1, -1, 4294967295u, 65535}, {-1.9, -1, 4294967295u, 65535},
        {65537, 65537, 65537, 1}, {NAN, 0, 0, 0}, {INFINITY, 0, 0, 0}, {4294967296.0 * 3 + 5, 5, 5, 5},
        {-2147483649.0, 2147483647, 2147483647u, 65535},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message, since all rows share the same expectations.
        SCOPED_TRACE(c.value);
        const ESValue v = ESValue::fromNumber(c.value);
        EXPECT_EQ(context->toInt32(v), c.int32);
        EXPECT_EQ(context->toUint32(v), c.uint32);
        EXPECT_EQ(context->toUint16(v), c.uint16);
    }
    // toInteger drops the fraction without wrapping, so -2.5 gives -2 and not -3.
    EXPECT_EQ(context->toInteger(ESValue::fromNumber(-2.5)), -2.0);
    EXPECT_EQ(context->toInteger(ESValue::fromNumber(NAN)), 0.0);
}

TEST_F(ESConversionTest, ValuesToBooleanAndText)
{
    // The expected texts are those of this engine, where NaN counts as true. A valueOf that
    // returns undefined is passed over in favour of toString, a Date prefers toString when added
    // to a string, and an object whose two conversion members are not functions has no default
    // value and throws.
    struct Case
    {
        const char *script;
        const char *result;
    } cases[] = {
        {"!!NaN", "true"}, {"!!'0'", "true"}, {"!!''", "false"}, {"String(100)", "100"}, {"String(0.1)", "0.1"},
        {"String(123456789.25)", "123456789.25"}, {"String(-0)", "0"}, {"String(1e18)", "1000000000000000000"},
        {"String(true)", "true"}, {"'7' == 7", "true"},
        {"var o = { valueOf: function() {}, toString: function() { return 'text'; } }; o + ''", "text"},
        {"var d = new Date(); d.toString = function() { return 'first'; }; d + ''", "first"},
        {"var o = { valueOf: 5, toString: 6 }; o + ''", "throw TypeError: type error: no default value"},
        {"var a = []; a[7] = 1; a['7'] == a[7]", "true"},
        {"null.x", "throw TypeError: can't convert null to an object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(QString::fromLatin1(c.script)), QString::fromLatin1(c.result));
    }
    // The number 7 and the string "7" must name the same property, which is why a[7] and a['7']
    // are equal above. A fraction is no index and is named by its text.
    EXPECT_EQ(context->toAtom(ESValue::fromNumber(7)), context->toAtom(ESValue::fromString(QStringLiteral("7"))));
    EXPECT_EQ(context->toAtom(ESValue::fromNumber(1.5))->text, QStringLiteral("1.5"));
}

class ESErrorTest : public ScriptFixture
{
};

TEST_F(ESErrorTest, SyntaxErrorsNameTheLine)
{
    struct Case
    {
        const char *script;
        const char *message;
        int line;
    } cases[] = {
        {"a = 1 b = 2", "expected ; found an identifier", 1},
        {"x;\ny = (1;", "expected ) found ;", 2},
        {"var s = 'a\nb'", "newline in string constant", 1},
        {"'abc", "end of file in string constant", 1},
        {"'\\x4'", "malformed hex escape sequence", 1},
        {"\n\n#", "unknown character '#'", 3},
        {"\xe9", "unknown character '\xe9'", 1},
        {"a === b", "expected ; found ===", 1},
        {"a instanceof b", "expected ; found an identifier", 1},
        {"do x(); while (y)", "expected { found an identifier", 1},
        {"[1 2]", "']' or ',' expected, found a number", 1},
        {"x = {,}", "number, string, or identifier expected in object initialiser", 1},
        {"for (var a, b in o) ;", "too many variables in for-in expression", 1},
        {"return 1", "return not in a function", 1},
        {"switch (x) { foo: }", "expected 'case' or 'default' but found 'an identifier'", 1},
        {"switch (x) { default: default: }", "default case already defined", 1},
        {"try { }", "'catch' or 'finally' clause expected after 'try'", 1},
        {"1 = 2", "not lsh?", 1},
        {"f() += 1", "not lsh?", 1},
        {"for (var a = 1 in o) ;", "not lsh?", 1},
        {"break;", "'break' not in a 'for' or 'while' loop", 1},
        {"a: break a;", "can't find label a", 1},
        {"label: { continue label; }", "labeled 'continue' doesn't mark a loop", 1},
        {"var x = true true", "expected ; found token<181>", 1},
        {"(", "expected an expression, found end of input", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        // Both texts go through Latin-1, so the byte 0xe9 becomes the same character in the script
        // and in the expected message.
        EXPECT_EQ(run(QString::fromLatin1(c.script), QStringLiteral("file.js")),
                  QStringLiteral("throw SyntaxError: ") + QString::fromLatin1(c.message));
        EXPECT_EQ(property(lastError, "lineNumber"), QString::number(c.line));
        EXPECT_EQ(property(lastError, "fileName"), QStringLiteral("file.js"));
    }
}

TEST_F(ESErrorTest, RuntimeErrorsNameKindLineAndSource)
{
    struct Case
    {
        const char *script;
        const char *result;
        int line;
        const char *source;
    } cases[] = {
        {"var f = 1;\nf();", "throw TypeError: not a function object", 2, "f();"},
        {"var u;\n\nu.x = 1", "throw TypeError: can't convert undefined to an object", 3, "u.x = 1"},
        {"new 5", "throw TypeError: new must be given a constructor object", 1, "new 5"},
        {"Date()", "throw Error: bad signature in builtin call", 1, "Date()"},
        {"new Array(2.5)", "throw RangeError: bad length in array constructor", 1, "new Array(2.5)"},
        {"(5).toFixed(21)", "throw RangeError: fraction digits should 0 through 20", 1, "(5).toFixed(21)"},
        {"[].sort(3)", "throw Error: Array.prototype.sort argument is not a function", 1, "[].sort(3)"},
        {"var o = {}; o.t = String.prototype.toString; o.t()",
         "throw TypeError: String.prototype.toString called on non-String object", 1, nullptr},
        {"var o = {}; o.g = Date.prototype.getTime; o.g()", "throw TypeError: Date object required", 1, nullptr},
        {"var o = {}; o.v = Boolean.prototype.valueOf; o.v()",
         "throw TypeError: Boolean.prototype.toString called on non-Boolean object", 1, nullptr},
        {"var o = {}; o.t = Array.prototype.toString; o.t()",
         "throw TypeError: Array.prototype.toString requires an array", 1, nullptr},
        {"new eval('1')", "throw TypeError: new must be given a constructor object", 1, nullptr},
        {"function r() { return r(); }\nr()", "throw RangeError: virtual machine stack too small", 1, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(QString::fromLatin1(c.script)), QString::fromLatin1(c.result));
        EXPECT_EQ(property(lastError, "lineNumber"), QString::number(c.line));
        if (c.source) {
            EXPECT_EQ(property(lastError, "sourceLine"), QString::fromLatin1(c.source));
        }
        // Evaluated without a file name: the error has none.
        EXPECT_EQ(property(lastError, "fileName"), QStringLiteral("undefined"));
    }
}

TEST_F(ESErrorTest, ErrorObjectsOfEveryKind)
{
    // Error called without new still makes an error object, and its message keeps the type it was
    // given. Calling toString on a stored SyntaxError works, while the single expression with new
    // fails because new is applied to something that is no constructor. An error inside eval does
    // not reach the caller: eval gives undefined.
    struct Case
    {
        const char *script;
        const char *result;
    } cases[] = {
        {"var e = new RangeError('bad'); e.name + ':' + e.message", "RangeError:bad"},
        {"var e = new TypeError(); '[' + e.message + ']'", "[]"},
        {"var e = Error(5); typeof e.message", "number"},
        {"RangeError.prototype == Error.prototype", "false"},
        {"Error.prototype.isPrototypeOf(RangeError.prototype)", "true"},
        {"var e = new SyntaxError('x'); e.toString()", "[object Error]"},
        {"new SyntaxError('x').toString()", "throw TypeError: new must be given a constructor object"},
        {"eval('x(') == undefined", "true"},
        {"eval('undefinedFunction()')", "undefined"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(QString::fromLatin1(c.script)), QString::fromLatin1(c.result));
    }
}

TEST_F(ESErrorTest, ErrorAfterEvalTakesItsSourceFromTheEvaluatedText)
{
    // The failing statement belongs to main.js, but the eval before it has replaced the current
    // source with a text that has no file name, so the error reports undefined.
    EXPECT_EQ(run(QStringLiteral("eval('1');\nnull.x"), QStringLiteral("main.js")),
              QStringLiteral("throw TypeError: can't convert null to an object"));
    EXPECT_EQ(property(lastError, "fileName"), QStringLiteral("undefined"));
}

TEST_F(ESErrorTest, ContextStaysUsableAfterAFailedRun)
{
    // The failure happens inside a function and a with block, so there is a call, an extra scope
    // and stack content to unwind. b.c is undefined, and reading d from it throws.
    EXPECT_EQ(run(QStringLiteral("function f(a, b) { with (a) { return b.c.d; } } f({}, {})")).left(5),
              QStringLiteral("throw"));
    // These are the values of an idle context. Left as they were at the failure, they would make
    // the next script start in the scope and with the receiver of the aborted one.
    EXPECT_EQ(context->stackTop, 0);
    EXPECT_EQ(context->scopeChain, nullptr);
    EXPECT_EQ(context->thisObject, context->globalObject);
    EXPECT_EQ(run(QStringLiteral("var x = 40; x + 2")), QStringLiteral("42"));
}

TEST_F(ESErrorTest, StringLengthIsBounded)
{
    // Lowered so that the rows reach the limit quickly; without a limit the first loop would never
    // end.
    context->maximumStringLength = 1000;
    // Each way of growing a string has to check the limit. Doubling from 1 passes 1000 at 1024,
    // nine concats of a two-character string also reach 1024, and joining 600 pairs needs 1200.
    // The replace row exceeds it only if every match is replaced, 100 times 12; one replacement
    // would give 111. The last row shows that a string below the limit is unaffected.
    struct Case
    {
        const char *script;
        const char *result;
    } cases[] = {
        {"var s = 'x'; while (true) s = s + s", "throw RangeError: string too long"},
        {"var s = 'xx'; for (var i = 0; i < 9; i++) s = s.concat(s)", "throw RangeError: string too long"},
        {"var a = []; for (var i = 0; i < 600; i++) a.push('ab'); a.join('')", "throw RangeError: string too long"},
        {"var s = ''; for (var i = 0; i < 100; i++) s += 'a'; s.replace('a', 'bbbbbbbbbbbb')",
         "throw RangeError: string too long"},
        {"var s = ''; for (var i = 0; i < 100; i++) s += 'a'; s.length", "100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(run(QString::fromLatin1(c.script)), QString::fromLatin1(c.result));
    }
}

class ESHostClassTest : public ScriptFixture
{
};

TEST_F(ESHostClassTest, MethodsReceiveTheirDeclaredArguments)
{
    RecordingClass recorder;
    recorder.install(context.get());
    // Two arguments are declared and none given, so the engine supplies undefined for both and
    // reports a count of 2.
    EXPECT_EQ(run(QStringLiteral("Recorder.two()")), QStringLiteral("undefined|undefined"));
    EXPECT_EQ(recorder.lastCount, 2);
    // Surplus arguments are not cut off: the method sees all three in the count and uses the first
    // two.
    EXPECT_EQ(run(QStringLiteral("Recorder.two(1, 2, 3)")), QStringLiteral("1|2"));
    EXPECT_EQ(recorder.lastCount, 3);
    // A method that writes no result gives its first argument.
    EXPECT_EQ(run(QStringLiteral("Recorder.silent('first')")), QStringLiteral("first"));
    EXPECT_EQ(run(QStringLiteral("Recorder.two.help + Recorder.two.length")), QStringLiteral("<b>help</b>2"));
    // The method stays bound to its native class, so it also works when it is called through
    // another object.
    EXPECT_EQ(run(QStringLiteral("var f = Recorder.two; var o = {}; o.m = f; o.m('a', 'b')")), QStringLiteral("a|b"));
    EXPECT_EQ(run(QStringLiteral("Recorder.toString()")), QStringLiteral("[object Object]"));
}

TEST_F(ESHostClassTest, ConstructingThroughAClassWithoutConstructFails)
{
    RecordingClass recorder;
    recorder.install(context.get());
    ESObject *two = context->getProperty(context->getProperty(context->globalObject, ESAtom::intern(QStringLiteral("Recorder"))).object,
                                         ESAtom::intern(QStringLiteral("two"))).object;
    // Gives the method constructor code, so that new accepts it and goes on to ask the class,
    // which then yields no object. Without this line the run would fail earlier with a different
    // message.
    two->auxCode = two->code;
    EXPECT_EQ(run(QStringLiteral("new Recorder.two")),
              QStringLiteral("throw Error: Recorder.prototype.two failed to generate an object"));
    // Undone before the context is destroyed, so that two fields do not still refer to the same
    // code then.
    two->auxCode = nullptr;
}

TEST_F(ESHostClassTest, OneClassInTwoContexts)
{
    // One class instance serves both contexts, so it must not keep state that belongs to a single
    // one. Each context still gets a Recorder object of its own, as the last comparison checks.
    RecordingClass recorder;
    std::unique_ptr<ESContext> second(initialiseESContext());
    recorder.install(context.get());
    recorder.install(second.get());
    EXPECT_EQ(run(QStringLiteral("Recorder.two(1, 2)")), QStringLiteral("1|2"));
    EXPECT_EQ(second->toString(second->evaluate(QString(), QStringLiteral("Recorder.two('x', 'y')")).value),
              QStringLiteral("x|y"));
    EXPECT_NE(context->getProperty(context->globalObject, ESAtom::intern(QStringLiteral("Recorder"))).object,
              second->getProperty(second->globalObject, ESAtom::intern(QStringLiteral("Recorder"))).object);
    second.reset();
}

TEST_F(ESHostClassTest, ContextsCanShareAGlobalObject)
{
    run(QStringLiteral("var shared = 41"));
    // With an existing global object handed in, the new context sees the variables the first one
    // defined.
    std::unique_ptr<ESContext> second(initialiseESContext(context->globalObject));
    EXPECT_EQ(second->toString(second->evaluate(QString(), QStringLiteral("shared + 1")).value), QStringLiteral("42"));
    // The borrowing context goes first, while the fixture's context still needs the global object
    // they share.
    second.reset();
}

TEST(ESPollTest, AZeroPollStopsTheRun)
{
    std::unique_ptr<StoppingContext> context(new StoppingContext(1000));
    // Sets up the given context instead of making a new one, so the unique_ptr above remains its
    // owner.
    initialiseESContext(nullptr, context.get());
    const ESCompletion completion = context->evaluate(QString(), QStringLiteral("var n = 0; while (true) n++;"));
    // Being stopped is not an error: the run completes normally. A counter above 0 proves that the
    // loop really ran, and the stack must be empty although the loop was left in the middle.
    EXPECT_EQ(completion.type, ESCompletion::Normal);
    EXPECT_GT(context->toDouble(context->getProperty(context->globalObject, ESAtom::intern(QStringLiteral("n")))), 0);
    EXPECT_EQ(context->stackTop, 0);
}

TEST(ESCodeTest, ListingOfInstructions)
{
    std::unique_ptr<ESContext> context(initialiseESContext());
    ESCode code;
    // Writes an instruction of three bytes, the operand with its high byte first: 0x40 is stored
    // as 00 40.
    auto emit3 = [&](int op, int operand) {
        code.append(static_cast<unsigned char>(op), 1);
        code.append(static_cast<unsigned char>(operand >> 8), 1);
        code.append(static_cast<unsigned char>(operand), 1);
    };
    // Fills up with one-byte instructions so that the first listed instruction starts at offset
    // 0x1a2b, as the expected text requires.
    while (code.size() < 0x1a2b)
        code.append(OP_DUP, 1);
    emit3(OP_J, 0x40);
    // These two take one byte each, and the listing prints nothing for them beyond the offset.
    code.append(96, 1);
    code.append(200, 1);
    // A cleared entry keeps its index but loses its name, so the listing has to show "(null)" and
    // the index for it.
    const int deleted = context->globalObject->append(ESAtom::intern(QStringLiteral("gone")), 0, ESValue());
    context->globalObject->clearEntry(deleted);
    emit3(OP_GETG, deleted);

    QTemporaryFile capture;
    ASSERT_TRUE(capture.open());
    // Empties what is already buffered before stdout is exchanged for the capture.
    std::fflush(stdout);
    FILE *saved = stdout;
    // The descriptor is duplicated so that closing this stream does not close the temporary file's
    // own handle.
    stdout = fdopen(dup(capture.handle()), "w");
    // The return value is the offset of the next instruction: three bytes on from 0x1a2b is
    // 0x1a2e.
    int offset = listInstruction(context->globalObject, &code, 0x1a2b);
    EXPECT_EQ(offset, 0x1a2e);
    offset = listInstruction(context->globalObject, &code, offset);
    EXPECT_EQ(offset, 0x1a2f);
    offset = listInstruction(context->globalObject, &code, offset);
    EXPECT_EQ(offset, 0x1a30);
    listInstruction(context->globalObject, &code, offset);
    // Closing also flushes, so the text is complete in the file before it is read; the real stdout
    // is then put back.
    std::fclose(stdout);
    stdout = saved;
    // The duplicate shares its file position with the original, which therefore stands at the end
    // after the writing.
    capture.seek(0);
    EXPECT_EQ(capture.readAll(),
              QByteArray("1a2b:  J\t00401a2e:  1a2f:  1a30:  GETG\t(null) [idx=") + QByteArray::number(deleted) + "]");
}

TEST(ESCodeTest, CloneSharesNoBuffer)
{
    ESCode code;
    for (int i = 0; i < 201; ++i)
        code.append(OP_DUP, i);
    // The 201st byte goes one past 200, and the capacity must then be exactly 400.
    EXPECT_EQ(code.bytes.capacity(), 400u);
    // Line numbers run parallel to the bytes, one for each, and survive the growth.
    EXPECT_EQ(code.lines[199], 199);
    code.numbers.push_back(5);
    std::unique_ptr<ESCode> copy(code.clone());
    // The original gives up its buffers before the copy is checked, so a copy that shared them
    // would be caught.
    code.release();
    EXPECT_EQ(copy->size(), 201);
    EXPECT_EQ(copy->numbers.size(), 1u);
    EXPECT_NE(copy->bytes.data(), code.bytes.data());
}

TEST(ESCompilerTest, NumberPoolSharesEqualValuesButNotNaN)
{
    std::unique_ptr<ESContext> context(initialiseESContext());
    ESCompiler compiler(context.get());
    // Equal numbers share one pool entry, so 5.5 is stored once. A bare 0x reads as NaN, which is
    // not equal even to itself, so the two keep separate entries. 7 is pooled, while 0 and 4 are
    // not, which leaves four entries in order of first use.
    compiler.setSource(QStringLiteral("a = 5.5; b = 5.5; c = 0x; d = 0x; e = 7; f = 0; g = 4"));
    std::unique_ptr<ESCode> program(compiler.compileProgram());
    ASSERT_EQ(program->numbers.size(), 4u);
    EXPECT_EQ(program->numbers[0], 5.5);
    EXPECT_TRUE(std::isnan(program->numbers[1]));
    EXPECT_TRUE(std::isnan(program->numbers[2]));
    EXPECT_EQ(program->numbers[3], 7.0);
}
