/*
 * Checks the script engine by running short program texts and comparing each outcome, turned into
 * text, with a fixed expectation. Most checks are rows of a table that runCases feeds one by one
 * to the fixture's run(), which yields either the value as text or a line with the thrown error's
 * name and message. The fixture makes its context once for a test, so globals left by one row or
 * run are still there for the next. The last two tests rely on this and call run() directly, since
 * they also need files, the last error or the global object.
 */
#include "ScriptFixture.h"

#include "script/ESNativeGlobal.h"

// Behaviour of the dialect's built-in objects, statements and parse rules that other
// engines do not share (and so cannot serve as the reference).
struct DialectCase
{
    const char *script;
    // Text in the form run() gives: the value converted to a string, or "throw" with the error's
    // name and message.
    const char *result;
};

// All rows of one table share a context, so a row that expects an undeclared name has to use one
// that no earlier row created, as zq and undeclaredName do.
class ESDialectTest : public ScriptFixture
{
protected:
    // The count must be the length of the array, as the rows carry no end marker.
    void runCases(const DialectCase *cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            // The comparison below is one source line for all rows, so the trace is what tells
            // which script failed. EXPECT lets the remaining rows run after a failure.
            SCOPED_TRACE(cases[i].script);
            EXPECT_EQ(run(QString::fromLatin1(cases[i].script)).toStdString(), std::string(cases[i].result));
        }
    }
};

TEST_F(ESDialectTest, ArrayMethods)
{
    // In the join rows, an element after the first brings its separator only if it is neither null
    // nor undefined: [null,1] gives "-1" and [1,null,2] gives "1-2". A length of -1 wraps to 2^32
    // - 1, which is 4294967295. The row new Array(5).length fits a parse where new applies to the
    // whole postfix expression, so it is handed the number 5; the other rows store the array
    // first. A hole in a literal counts as an own element, while a deleted element stays missing
    // and moves with reverse().
    const DialectCase cases[] = {
        {"[1,null,undefined,2].toString()", "1,,undefined,2"},
        {"[1,null,undefined,2].join()", "1,2"},
        {"[1,null,2].join('-')", "1-2"},
        {"[null,1].join('-')", "-1"},
        {"[1,].length", "2"},
        {"[,].length", "2"},
        {"[1,undefined,2].concat([3,undefined], 4).join()", "1,2,3,4"},
        {"var o = { c: Array.prototype.concat }; var r = o.c(1); r.length + typeof r[0]", "2object"},
        {"[undefined,2,1].sort().toString()", "1,2,undefined"},
        {"[2,null,1].sort().toString()", "1,2,"},
        {"var a = [1,2,3]; a.length = 1; typeof a[1]", "undefined"},
        {"var a = [1,2,3]; a.length = '2'; typeof a.length + a.length", "number2"},
        {"var a = []; a.length = -1; a.length", "4294967295"},
        {"var a = []; a['010'] = 1; a['-1'] = 2; a.length", "0"},
        {"new Array(5).length", "throw TypeError: new must be given a constructor object"},
        {"var a = new Array(5); a.length + ',' + a.hasOwnProperty('0')", "5,false"},
        {"var a = new Array('5'); a.length + a[0]", "15"},
        {"var a = new Array(-1)", "throw RangeError: bad length in array constructor"},
        {"var a = new Array(NaN)", "throw RangeError: bad length in array constructor"},
        {"var a = [1,2]; a.push() + ',' + a.length", "2,2"},
        {"var a = []; a.shift() + ',' + a.length", "undefined,0"},
        {"var a = [1,,3]; a.reverse(); a.hasOwnProperty('1') + ',' + a[0]", "true,3"},
        {"var a = [1,2,3]; delete a[0]; a.reverse(); a.hasOwnProperty('2') + ',' + a[0]", "false,3"},
        {"var n = 0; for (var k in [5,6,7]) n++; n", "3"},
    };
    runCases(cases, std::size(cases));
}

TEST_F(ESDialectTest, StringNumberBooleanAndObjectMethods)
{
    // Dividing 1 by a result tells -0 from 0, which compare equal: -0 gives -Infinity. In the
    // toFixed row 20.9 is cut to 20 digits, and those after 5678 come from the nearest double. A
    // radix or split limit of 0 acts as if none were given.
    const DialectCase cases[] = {
        {"'  a   b  '.trim()", "a b"},
        {"'ab'.split(',', 0).length", "1"},
        {"typeof 'abc'.match('b')", "undefined"},
        {"'abc'[1]", "undefined"},
        {"var s = new String('abc'); s.length = 10; s.length", "3"},
        {"String.prototype.length", "0"},
        {"String() + new String()", "undefinedundefined"},
        {"var o = { c: String.prototype.concat }; o.c('x')", "[object Object]x"},
        {"Number() + ',' + Number(undefined)", "0,0"},
        {"var n = new Number(5); n.valueOf()", "5"},
        {"Number.MIN_VALUE", "5e-324"},
        {"(255).toString(0)", "255"},
        {"(3).toString(37)", "throw RangeError: radix should be 2 through 36"},
        {"(1234.5678).toFixed(20.9)", "1234.56780000000003383320"},
        {"Boolean.prototype.valueOf()", "false"},
        {"(function(){}).toString() + Math.abs.toString()", "<<function>><<function>>"},
        {"Function.prototype.length", "0"},
        {"var f = new Function('a', 'b', 'return a + b'); f.length + ',' + f(2, 3)", "2,5"},
        {"var f = Function('return 7'); f.length + ',' + f()", "0,7"},
        {"typeof Function()()", "undefined"},
        {"var f = new Function('function inner() { return 4; } return inner()'); f()", "4"},
        {"Function('a,', 'return 1').length", "1"},
        {"Function('a b', 'return 1')", "throw SyntaxError: expected , found an identifier"},
        {"Object.prototype.isPrototypeOf(Object.prototype)", "false"},
        {"Object.prototype.isPrototypeOf(5)", "false"},
        {"var o = {}; Object(o) == o", "true"},
        {"var o = new Object(); o.hasOwnProperty(0)", "false"},
        {"Math.toString()", "[object Object]"},
        {"1 / Math.round(-0.5)", "-Infinity"},
        {"1 / Math.max(-0, 0) + ',' + 1 / Math.min(0, -0)", "Infinity,-Infinity"},
        {"1 / Math.abs(-0)", "Infinity"},
        {"parseFloat('1e400')", "Infinity"},
    };
    runCases(cases, std::size(cases));
}

TEST_F(ESDialectTest, DateOnTheLocalClock)
{
    // new Date() starts at the current time, so a row first sets the fields it checks or tests
    // only a lower bound. Days and months out of range give NaN instead of rolling over, but hours
    // and minutes carry: 1 hour and 90 minutes is 2:30. Midnight of 1 January 2000 is
    // 211813488000000, exactly 2451545 days of 86400000 ms, and hour 25 adds 90000000 to it.
    // Sunday is day 7.
    const DialectCase cases[] = {
        {"Date.prototype.valueOf()", "NaN"},
        {"Date.prototype.getTimezoneOffset() + (new Date()).getTimezoneOffset()", "0"},
        {"new Date().getTimezoneOffset()", "throw Error: bad signature in builtin call"},
        {"var d = new Date(); d.valueOf() > 2.1e14 && d.getTime() > 1.7e12", "true"},
        {"var d = new Date(); d.setFullYear(2024, 2, 15); d.getFullYear() + '-' + d.getMonth() + '-' + d.getDate()",
         "2024-2-15"},
        {"var d = new Date(); d.setFullYear(2024, 2, 17); d.getDay()", "7"},
        {"var d = new Date(); d.setFullYear(2024, 2, 18); d.getDay()", "1"},
        {"var d = new Date(); d.setFullYear(2024, 2, 15); d.setDate(31); d.getDate()", "31"},
        {"var d = new Date(); d.setFullYear(2024, 2, 15); d.setDate(32)", "NaN"},
        {"var d = new Date(); d.setFullYear(2024, 2, 15); d.setMonth(1); d.getMonth() + '/' + d.getDate()", "1/15"},
        {"var d = new Date(); d.setFullYear(2024, 2, 15); d.setMonth(1, 30)", "NaN"},
        {"var d = new Date(); d.setFullYear(2023, 1, 29)", "NaN"},
        {"var d = new Date(); isNaN(d.setFullYear(2024, 1, 29))", "false"},
        {"var d = new Date(); d.setFullYear(2000, 0, 1); d.setHours(0, 0, 0, 0)", "211813488000000"},
        {"var d = new Date(); d.setFullYear(2000, 0, 1); d.setHours(25, 0, 0, 0) - 211813488000000", "90000000"},
        {"var d = new Date(); d.setFullYear(2000, 0, 1); d.setHours(1, 90, 0, 0); d.getHours() + ':' + d.getMinutes()",
         "2:30"},
        {"var d = new Date(); d.setHours(1, 2, 3, 456); d.setSeconds(10); d.getMilliseconds()", "456"},
        {"var d = new Date(); d.setSeconds(10, 500); d.getSeconds() + '.' + d.getMilliseconds()", "10.500"},
        {"var d = new Date(); d.setTime(9e15)", "NaN"},
        {"var d = new Date(); d.setTime(-1)", "-1"},
        {"var o = { g: Date.prototype.getTimezoneOffset }; o.g()", "0"},
        {"var o = { s: Date.prototype.setTime }; o.s(1)", "throw TypeError: Date object required"},
    };
    runCases(cases, std::size(cases));
}

TEST_F(ESDialectTest, StatementsAndParseRules)
{
    // The switch rows pin the order of matching: 3 matches no case, so it enters at default, falls
    // into case 1 and breaks with "d1", while 1 skips default. In the escape row \400 is above the
    // octal limit \377, so \40 is read as a space and the 0 stays. The sum 010 + 0x10 + .5 is 8 +
    // 16 + 0.5. Leaving a with block by break must also drop its object from the scope, or zq
    // would be found.
    const DialectCase cases[] = {
        {"", "undefined"},
        {"1 + 2", "3"},
        {"if (true) 5", "undefined"},
        {"{ 1; { 2 } }", "2"},
        {"a = 1\nb = 2\na + b", "3"},
        {"function f() { return\n5; } typeof f()", "undefined"},
        {"var x = 1\n++x\nx", "2"},
        {"typeof undeclaredName", "undefined"},
        {"var d = 1; delete d", "false"},
        {"delete neverSeen", "false"},
        {"var o = { p: 1 }; (delete o.p) + ',' + (delete o.q) + ',' + typeof o.p", "true,true,undefined"},
        {"var a = [1]; var i = 0; delete a[i]; a.hasOwnProperty('0')", "false"},
        {"var n = 0; do { n++; continue; } while (false); n", "1"},
        {"var s = ''; for (var k in { a: 1, b: 2 }) { if (k == 'a') continue; s += k; } s", "b"},
        {"var s = ''; switch (3) { default: s += 'd'; case 1: s += '1'; break; case 2: s += '2'; } s", "d1"},
        {"var s = ''; switch (1) { default: s += 'd'; case 1: s += '1'; } s", "1"},
        {"var s = ''; switch ('1') { case 1: s = 'strict'; break; default: s = 'none'; } s", "none"},
        {"continue; 'compiled'", "compiled"},
        {"a: b: while (true) { break a; } 'out'", "out"},
        {"function Foo(x) { this.bar = x; } Foo.prototype.bar = 1; new Foo(1).bar",
         "throw TypeError: can't convert undefined to an object"},
        {"var f = function g() { return 1; }; typeof g", "function"},
        {"throw 5; try { x(); } catch (e) { } 'nothing thrown'", "nothing thrown"},
        {"var o = { x: 0 }; var y = 1; with (o) { x = 5; y = 6; } o.x + ',' + y", "5,6"},
        {"var v = 'global'; function f() { var v = 'local'; return eval('v'); } f()", "global"},
        {"function f() { return arguments.callee == f; } f()", "true"},
        {"function f(a) { a = 2; return arguments[0]; } f(1)", "1"},
        {"var o = {}; for (var i = 0; i < 3; i++) { with (o) { break; } } o.zq = 1; typeof zq", "undefined"},
        {"var p1 = 1; var q1 = 5; p1\n++q1", "6"},
        {"3em", "throw SyntaxError: expected ; found an identifier"},
        {"010 + 0x10 + .5", "24.5"},
        {"'\\x41\\101\\u0041\\q\\400'", "AAAq 0"},
        {"/* open comment", "undefined"},
        {"1 // trailing", "1"},
        {"0x + 1", "NaN"},
        {"var t = {}; var r = ''; for (t.k in { a: 1, b: 2 }) r += t.k; r", "ab"},
    };
    runCases(cases, std::size(cases));
}

TEST_F(ESDialectTest, GlobalFunctionsAndLoad)
{
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good.js"));
    const QString bad = folder.filePath(QStringLiteral("bad.js"));
    const QString zero = folder.filePath(QStringLiteral("zero.js"));
    // ASSERT_TRUE needs a function returning void and leaves just this lambda. The file is closed
    // when the lambda ends, so its bytes are on disk before load() reads them.
    auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(good, "var loaded = 'yes';\n");
    write(bad, "var v = 1;\nnull.x;\n");
    // The nul is appended as a char because a literal would end at it. The expected "1undefined"
    // shows that loading stops there.
    write(zero, QByteArray("var before = 1;\n") + '\0' + "var after = 2;\n");
    context->globalClass->addLoadPath(folder.path());
    // The left operand runs first, so the file has defined loaded by the time the right one is
    // read.
    EXPECT_EQ(run(QStringLiteral("load('good.js') + loaded")), QStringLiteral("trueyes"));
    EXPECT_EQ(run(QStringLiteral("load('missing.js')")), QStringLiteral("false"));
    EXPECT_EQ(run(QStringLiteral("load('zero.js'); before + typeof after")), QStringLiteral("1undefined"));
    EXPECT_EQ(run(QStringLiteral("load('bad.js')")), QStringLiteral("throw TypeError: can't convert null to an object"));
    // lastError holds the error of the latest run that threw, so these checks must follow the
    // bad.js run directly. The failing statement is on the file's second line.
    EXPECT_EQ(property(lastError, "lineNumber"), QStringLiteral("2"));
    EXPECT_EQ(property(lastError, "fileName"), bad);
    EXPECT_EQ(run(QStringLiteral("eval(new String('2 * 3'))")), QStringLiteral("6"));
    EXPECT_EQ(run(QStringLiteral("new eval")), QStringLiteral("throw TypeError: new must be given a constructor object"));
}

TEST_F(ESDialectTest, GlobalsBeyondTheOperandRangeAreReachedByName)
{
    // 70000 names are more than the 65536 values a 16-bit number can tell apart.
    EXPECT_EQ(run(QStringLiteral("for (var i = 0; i < 70000; i++) this['g' + i] = i; g69999")), QStringLiteral("69999"));
    EXPECT_GT(context->globalObject->properties.size(), 70000u);
    // A separate program reads one of the high globals and both reads and writes a newly declared
    // one: 5 + 69998 is 70003.
    EXPECT_EQ(run(QStringLiteral("var late = 5; late += g69998; late")), QStringLiteral("70003"));
}
