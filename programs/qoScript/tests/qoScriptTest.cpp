/*
 * Runs the staged qoScript program as a child process and compares its output, error text and exit
 * status. The first part feeds the same snippets to qoScript and to node and expects identical
 * output, which covers the language both share. The rest pins down what belongs to qoScript: its
 * options, error texts, limits and the host objects WScript, TYSys, BinaryFile and ElfFile. Most
 * of those scripts print one value per line, so an expected output reads as the list of results in
 * call order.
 */
#include "testsupport/ProgramRun.h"
#include "testsupport/ReferenceCrc32.h"
#include "testsupport/TemporaryFolderTest.h"

#include <QFile>
#include <QMap>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString qoScript = QStringLiteral(ATRIUM_STAGE_BIN "/qoScript");

// Prints one value per line, as the node prelude's echo does.
const char *const printer = "function p(x) { WScript.Echo(x + \"\\n\"); }\n";

// An empty folder argument means the current directory, which suits scripts that touch no files.
// Tests that pass relative file names have to give their own folder.
ProgramRun runScript(const QStringList &arguments, const QString &folder = QString())
{
    return runProgram(qoScript, arguments, folder.isEmpty() ? QStringLiteral(".") : folder);
}

// Gives a test its own folder and a way to put files in it.
class QoScriptTest : public TemporaryFolderTest
{
protected:
    QString write(const QString &name, const QByteArray &content)
    {
        // Checked with EXPECT because googletest's ASSERT macros can't be used in a function that
        // returns a value.
        QFile file(at(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return at(name);
    }
};

// The same texts run through qoScript and through node (with an echo of the same kind)
// for the part of the language the two share.
struct NodeCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char *name;
    const char *script;
};

// Belongs here only what both engines print alike, down to the text of numbers. The adjacent
// string pieces are joined without a line break, so a statement that ends at the end of a piece
// needs its semicolon. Example from Labels: i=0 prints 0:0 and goes to the next i when j is 1, i=1
// prints 1:0, i=2 leaves both loops, then "in" and "out" follow. In Statements the first loop
// skips 3 and stops at 7, so t is 0+1+2+4+5+6 = 18.
const NodeCase nodeCases[] = {
    {"Arithmetic", "p(1+2); p(\"a\"+1); p(1+\"a\"); p(true+1); p(null+1); p(undefined+1); p(\"3\"*\"4\"); p(7/2);"
                   "p(7%3); p(-7%3); p(5.5%2); p(-(-3)); p(+\"4\"+1); p(1/0); p(-1/0); p(0/0)"},
    {"BitsAndShifts", "p(-7>>1); p(-1>>>28); p(1<<33); p(~5); p(5&3); p(5|3); p(5^3); p(-1>>>0); p(1<<31);"
                      "p(4294967295|0); p(2147483648>>0); p(-1.9|0)"},
    {"Comparisons", "p(null==undefined); p(undefined==null); p(null==0); p(undefined==false); p(\"1\"==1);"
                    "p(true==1); p(\"a\"<\"b\"); p(\"10\"<\"9\"); p(10<\"9\"); p(1<NaN); p(NaN<=1); p(NaN==NaN);"
                    "p(2>1); p(2>=2); p(\"b\">\"a\"); p({valueOf:function(){return 4}}==4); p(1!=\"1\")"},
    {"LogicAndTypes", "p(!5); p(!\"x\"); p(!{}); p(!0); p(!\"\"); p(!null); p(typeof null); p(typeof function(){});"
                      "p(typeof zz); p(typeof 1); p(typeof \"s\"); p(typeof {}); p(typeof true); p(1 ? \"y\" : \"n\");"
                      "p(0 || \"d\"); p(1 && 2); p(0 && 2); p(null || undefined); p(void 0)"},
    {"NumberText", "p(0.1); p(100); p(1e21); p(1e-7); p(123456789.25); p(-0); p(1/3); p(2/3); p(5e-324);"
                   "p(1.7976931348623157e308); p(123e-20); p(0.000001); p(0.0000001); p(0.1*3); p(1e16);"
                   "p(12345678901234567890); p(-1e-7); p(4.35*100); p(1.1+2.2); p(1e300*10); p(-2e-300/1e300)"},
    {"RadixText", "p((255).toString(16)); p((255).toString(2)); p((-255).toString(16)); p((0.5).toString(2));"
                  "p((3.75).toString(16)); p((1e21).toString(36)); p((123.456).toString(8)); p((35).toString(36));"
                  "p((255).toString()); p((0.1).toString(3))"},
    {"StringToNumber", "p(Number(\"12\")); p(Number(\"\")); p(Number(\"  \")); p(Number(\"0x1F\"));"
                       "p(Number(\"-0x10\")); p(Number(\"12px\")); p(Number(\"1e3\")); p(Number(\".5\"));"
                       "p(Number(\"5.\")); p(Number(\"Infinity\")); p(Number(\"-Infinity\")); p(Number(null));"
                       "p(Number(true)); p(Number(\" 12 \")); p(\"0xFFFFFFFF\"*1); p(\"0x100000000\"*1);"
                       "p(\"1e400\"*1); p(\"-1e-400\"*1); p(\"+5\"*1)"},
    {"ParseFunctions", "p(parseInt(\"12 34\")); p(parseInt(\"12px\")); p(parseInt(\"0x1F\")); p(parseInt(\"10\", 2));"
                       "p(parseInt(\"ff\", 16)); p(parseInt(\"zz\", 36)); p(parseInt(\"\")); p(parseInt(\"-12\"));"
                       "p(parseInt(\"3000000000\")); p(parseInt(\"  7\")); p(parseInt(\"abc\"));"
                       "p(parseInt(\"08\")); p(parseFloat(\"3.14abc\")); p(parseFloat(\"1.5e3\"));"
                       "p(parseFloat(\"0.1\")); p(parseFloat(\"abc\")); p(parseFloat(\"-.5\"));"
                       "p(isNaN(\"abc\")); p(isFinite(\"0x10\")); p(isFinite(Infinity)); p(isNaN(NaN))"},
    {"ToFixed", "p((1234.5678).toFixed(2)); p((3).toFixed()); p((0.5).toFixed(0)); p((2.5).toFixed(0));"
                "p((1.005).toFixed(2)); p((-1.5).toFixed(0)); p((1e21).toFixed(2)); p((0).toFixed(2));"
                "p((1234.5678).toFixed(20)); p((-0.0001).toFixed(2)); p((0.000001).toFixed(7))"},
    {"StringMethods", "var s=\"abcabc\"; p(s.indexOf(\"c\")); p(s.indexOf(\"c\",-5)); p(s.lastIndexOf(\"c\"));"
                      "p(s.lastIndexOf(\"c\",4)); p(s.charAt(1)); p(s.charAt(10)); p(s.charCodeAt(0)); p(s.length);"
                      "p(s.substring(4,1)); p(s.slice(-2)); p(s.slice(4,1)); p(s.toUpperCase());"
                      "p(\"a-b-c\".split(\"-\").length); p(\"a,,b\".split(\",\")[1] == \"\"); p(s.indexOf(\"\"));"
                      "p(String.fromCharCode(72,105)); p(String(null)); p(\"abc\".concat(1,2));"
                      "p(\"x\".charCodeAt(5)); p(String.fromCharCode(65601)); p(\"AbC\".toLowerCase());"
                      "p(\"a-b-c\".replace(\"-\",\"+\").length); p(\"abc\".search(\"c\"))"},
    {"ArrayMethods", "var a=[1,2,3]; p(a.length); p(a.join()); p(a.join(\"-\")); p(a.reverse().join());"
                     "p(a.slice(1).join()); a.push(9); p(a.join()); p(a.pop()); p(a.shift()); p(a.join());"
                     "a.length=1; p(a.join()); a[10]=5; p(a.length); p([].join()); p([3,1,2].sort().join());"
                     "p([10,9,1].sort().join()); p([10,9,1].sort(function(a,b){return a-b}).join());"
                     "p([1,2].concat([3,4],5).join()); p([1,2,3].slice(-2).join()); p([1,2,3].slice(1,-1).join());"
                     "p([1,2,3].slice(5).length); p([].pop()); p([1,2].push(3,4)); p([\"b\",\"a\",\"c\"].sort())"},
    {"Statements", "var t=0; for (var i=0;i<10;i++){ if (i==3) continue; if (i==7) break; t+=i; } p(t);"
                   "var w=0; while(w<5) w++; p(w); var d=0; do { d++; } while (d<3); p(d);"
                   "var r=\"\"; switch(2){ case 1: r+=\"a\"; case 2: r+=\"b\"; case 3: r+=\"c\"; break;"
                   "default: r+=\"d\"; } p(r); switch(9){ case 1: r=\"z\"; break; default: r=\"def\"; } p(r);"
                   "if (0) p(1); else if (1) p(2); else p(3); for (;;) { break; } p(\"end\")"},
    {"Labels", "lbl: for (var i=0;i<3;i++){ for (var j=0;j<3;j++){ if (j==1) continue lbl; if (i==2) break lbl;"
               "p(i+\":\"+j); } } b: { p(\"in\"); break b; p(\"never\"); } p(\"out\")"},
    {"Assignments", "var x=5; x+=2; p(x); x-=\"2\"; p(x); x*=3; p(x); x/=5; p(x); x%=2; p(x); x|=8; p(x);"
                    "x<<=2; p(x); x>>=1; p(x); x^=1; p(x); x&=6; p(x); x>>>=1; p(x);"
                    "var o={v:1}; o.v++; p(o.v); ++o.v; p(o.v); p(o.v--); p(o.v); o.v|=\"3\"; p(o.v);"
                    "var q=[1]; q[0]+=5; p(q[0]); q[0]++; p(q[0]); var i=0; p(i++); p(i); p(++i); p(i--); p(--i)"},
    {"Functions", "function f(a,b){ return a+b; } p(f(1,2)); p(f.length); p(f(1));"
                  "function g(){ return arguments.length; } p(g(1,2,3));"
                  "function h(){ var s=0; for (var i=0;i<arguments.length;i++) s+=arguments[i]; return s;} p(h(1,2,3,4));"
                  "p(later()); function later(){ return \"hoisted\"; } var fn = function fact(n){ return n<=1 ? 1 : n*fact(n-1); };"
                  "p(fn(10)); function noReturn(){} p(noReturn()); p((function(x){ return x*2; })(21))"},
    {"Closures", "function mk(){ var n=0; return function(){ n++; return n; }; } var c=mk(); c(); c(); p(c());"
                 "var c2=mk(); p(c2()); function adder(a){ return function(b){ return a+b; }; } p(adder(3)(4));"
                 "var fs=[]; for (var i=0;i<3;i++) fs[i]=function(){ return i; }; p(fs[0]());"
                 "function outer(){ var v=\"o\"; function inner(){ return v + \"i\"; } return inner(); } p(outer())"},
    {"Objects", "function P(x){ this.x=x; } P.prototype.get=function(){ return this.x; }; var o=new P(5);"
                "p(o.get()); p(o.x); p(typeof o); p(o.constructor==P); var b={a:1,b:\"x\"}; p(b.a); p(b[\"b\"]);"
                "b.c=3; p(b.c); delete b.c; p(b.c); p(b.hasOwnProperty(\"a\")); p(b.hasOwnProperty(\"toString\"));"
                "p(b.toString()); var n=0; for (var k in {a:1,b:2,c:3}) n++; p(n); var ks=\"\";"
                "for (var k in {x:1, y:2}) ks+=k; p(ks); var w={x:1}; with(w){ x=2; } p(w.x);"
                "p(Object.prototype.isPrototypeOf(b)); p(b.propertyIsEnumerable(\"a\"))"},
    {"MathObject", "p(Math.max()); p(Math.min()); p(Math.max(1.5,2.5)); p(Math.max(1,NaN,3)); p(Math.round(2.5));"
                   "p(Math.round(-2.5)); p(Math.abs(-3)); p(Math.floor(-1.5)); p(Math.ceil(1.2)); p(Math.sqrt(16));"
                   "p(Math.pow(2,10)); p(Math.PI); p(Math.E); p(Math.atan2(1,1)); p(Math.random() < 1)"},
    {"Wrappers", "p(Object(1)+1); p(Boolean()); p(Boolean(0)); p(Boolean(\"x\")); p(new Boolean(false) ? 1 : 2);"
                 "p(String(123)); p(Number(\"7\")+1); p(eval(\"1+2\")); p(eval(5)); p(eval(\"var zz=3; zz*2\"));"
                 "p(Array(3).length); p([1,[2,3]].length); p({}.toString())"},
    {"UserConversions", "function Pt(x,y){ this.x=x; this.y=y; } Pt.prototype.toString=function(){ return \"(\"+this.x+\",\"+this.y+\")\"; };"
                        "var pp = new Pt(3,4); p(\"pt \" + pp); var o={valueOf:function(){ var z = 1 + 2; return 5; }};"
                        "p(10 < o); p(10 - o); p(o == 5); p(o * 2 + 1); var k={toString:function(){ return \"k\" + \"ey\"; }};"
                        "var m={key:7}; p(m[k]); m[k] += 1; p(m.key)"},
    {"StringBuilding", "var s=\"\"; for (var i=0;i<2000;i++) s+=i%10; p(s.length); p(s.charAt(1999));"
                       "var parts=[]; for (var j=0;j<100;j++) parts.push(\"x\"+j); p(parts.join(\",\").length)"},
};

} // namespace

// Takes its cases from the table above; it needs no shared folder, since just the node half writes
// a file.
class QoScriptNodeTest : public ::testing::TestWithParam<NodeCase>
{
};

TEST_P(QoScriptNodeTest, PrintsWhatNodePrints)
{
    // Node is the reference here, so without it on the search path there is nothing to compare
    // with and the case is skipped rather than failed.
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty())
        GTEST_SKIP() << "node is not installed";
    const NodeCase &c = GetParam();
    const QByteArray script = QByteArray(printer) + c.script;
    // The snippet travels as one plain argument, with the definition of p in front.
    const ProgramRun ours = runScript({QString::fromUtf8(script)});
    ASSERT_EQ(ours.exitCode, 0) << ours.err.constData();

    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("case.js")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Node has no WScript, so a small one is put in front. It uses process.stdout.write because
    // console.log would add a line break of its own, while p already adds one.
    file.write("var WScript = { Echo: function (s) { process.stdout.write(String(s)); } };\n" + script);
    // Closing writes out the buffered text, which node must find complete when it starts.
    file.close();
    const ProgramRun theirs = runProgram(node, {file.fileName()}, folder.path());
    ASSERT_EQ(theirs.exitCode, 0) << theirs.err.constData();
    // Compared as std::string so that googletest can print both texts when they differ.
    EXPECT_EQ(QString::fromUtf8(ours.out).toStdString(), QString::fromUtf8(theirs.out).toStdString());
}

// The second function names each test after its case, which makes a failure readable as, for
// example, Language/QoScriptNodeTest.PrintsWhatNodePrints/Closures.
INSTANTIATE_TEST_SUITE_P(Language, QoScriptNodeTest, ::testing::ValuesIn(nodeCases),
                         [](const ::testing::TestParamInfo<NodeCase> &info) { return std::string(info.param.name); });

namespace {

// Compared with the end of the error stream, because the banner printed before it carries a
// release that changes.
const char *const usageText = "\n"
                              "Usage: qoScript [options] script\n"
                              "\n"
                              "  -define 'variable'='value'  Define a global variable\n"
                              "  -help                       Print options help\n"
                              "  -load 'file'                Load a script file\n"
                              "  -verbose                    Produce verbose output\n"
                              "\n";

} // namespace

TEST_F(QoScriptTest, UsageWithoutArgumentsOrWithHelp)
{
    // The last case has a script text in front of -help. The empty standard output checked below
    // shows that parsing ended the program before that text could run.
    struct Case
    {
        const char *name;
        QStringList arguments;
    } cases[] = {
        {"no arguments", {}},
        {"help", {"-help"}},
        {"help after other options, before anything runs", {"-define", "a=1", "WScript.Echo('ran')", "-help"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runScript(c.arguments, root);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.constData();
        EXPECT_TRUE(run.err.startsWith("Velkor Ambrel qoScript - Release ")) << run.err.constData();
        EXPECT_TRUE(run.err.endsWith(usageText)) << run.err.constData();
    }
}

// An unknown option, or one that lacks its value, ends the run with status 1. In the first case a
// valid script follows the bad option, in the other two it comes first.
TEST_F(QoScriptTest, OptionErrorsEndWithStatusOne)
{
    struct Case
    {
        QStringList arguments;
        const char *message;
    } cases[] = {
        {{"-bogus", "1"}, ": error: unrecognised option -bogus\n"},
        {{"1", "-define"}, ": error: expected argument for option -define\n"},
        {{"1", "-load"}, ": error: expected argument for option -load\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const ProgramRun run = runScript(c.arguments, root);
        EXPECT_EQ(run.exitCode, 1);
        // Searched for within the text, since the program's name stands before the message.
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.constData();
    }
}

TEST_F(QoScriptTest, DefinitionsAreStringsSplitAtEquals)
{
    // The first script also prints the type, to show that a definition without an equals sign is
    // an empty string and not undefined. In the last one n holds the text "5", so n + 1 joins to
    // "51" instead of adding up to 6.
    struct Case
    {
        const char *definition;
        const char *script;
        const char *output;
    } cases[] = {
        {"x", "WScript.Echo('[' + x + ']' + typeof x)", "[]string"},
        {"a=b=c", "WScript.Echo(a)", "b"},
        {"=v", "WScript.Echo('[' + v + ']')", "[]"},
        {"n=5", "WScript.Echo(n + 1)", "51"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.definition);
        const ProgramRun run = runScript({"-define", c.definition, c.script}, root);
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        // Echo adds no line break, so the output must match to the last character.
        EXPECT_EQ(run.out, QByteArray(c.output));
    }
}

// The arguments are given in the reverse of the order in which they have to take effect.
TEST_F(QoScriptTest, DefinitionsThenFilesThenScriptWhateverTheOrder)
{
    // Reads "who" while it is being loaded, so the load would fail if definitions were not set
    // first; the script text in turn needs "trail" from this file.
    write("first.js", "var trail = 'file:' + who;\n");
    const ProgramRun run = runScript({"WScript.Echo(trail + ',text')", "-load", "first.js", "-define", "who=me"}, root);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, QByteArray("file:me,text"));
}

TEST_F(QoScriptTest, VerboseNamesEachStep)
{
    write("f.js", "var y = 2;\n");
    const ProgramRun run = runScript({"-verbose", "-define", "n=5", "-load", "f.js", "var a = 1", "WScript.Echo(a + y)"},
                                     root);
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    // The text is shown after joining, so "executing:" is followed by two lines for the two
    // arguments. The final 3 is the script's own output, 1 from the text plus 2 from the loaded
    // file.
    EXPECT_EQ(run.out, QByteArray("defining: n=5\nloading: f.js\nexecuting: var a = 1\nWScript.Echo(a + y)\n3"));
}

TEST_F(QoScriptTest, PlainArgumentsFormOneProgramOfLines)
{
    // The value of the last expression is dropped; output appears only when a script asks for it.
    const ProgramRun discarded = runScript({"a=1", "a+1"}, root);
    EXPECT_EQ(discarded.exitCode, 0);
    EXPECT_TRUE(discarded.out.isEmpty());
    // The second argument sees the variable of the first because both are lines of the same
    // program.
    const ProgramRun joined = runScript({"var a = 1", "WScript.Echo(a + 1)"}, root);
    EXPECT_EQ(joined.out, QByteArray("2"));
    // Echo is declared with one argument, so a call without one prints "undefined".
    const ProgramRun bare = runScript({"WScript.Echo()"}, root);
    EXPECT_EQ(bare.out, QByteArray("undefined"));
}

// Failures of several kinds must all end with status 1, one line on standard error and whatever
// was printed before the failure.
TEST_F(QoScriptTest, ScriptFailuresReportTheMessageWithStatusOne)
{
    // Its second line can't be parsed, so loading it fails although the first line is fine.
    write("bad.js", "var ok = 1;\nvar = 2;\n");
    // Prints when loaded. It comes after bad.js in one case, where the empty output proves that
    // neither this file nor the script text was reached.
    write("good.js", "WScript.Echo('loaded');\n");
    // In the last case the syntax error inside eval does not end the script, which goes on to
    // load('bad.js'); the error reported is the one from that file. "error after output" checks
    // that text echoed before the failure is kept.
    struct Case
    {
        const char *name;
        QStringList arguments;
        const char *error;
        const char *output;
    } cases[] = {
        {"call of a number", {"var n = 5; n()"}, "error: not a function object\n", ""},
        {"construct of a method", {"var f = Math.abs; new f(1)"}, "error: new must be given a constructor object\n", ""},
        {"syntax error in the text", {"var s = 'open"}, "error: end of file in string constant\n", ""},
        {"missing file", {"-load", "missing.js", "WScript.Echo('ran')"}, "error: cannot load missing.js\n", ""},
        {"syntax error in a file stops the rest",
         {"-load", "bad.js", "-load", "good.js", "WScript.Echo('ran')"},
         "error: expected an identifier found =\n", ""},
        {"error after output", {"WScript.Echo('before'); undefined.x"}, "error: can't convert undefined to an object\n",
         "before"},
        {"eval swallows, load rethrows", {"eval('x('); load('bad.js')"}, "error: expected an identifier found =\n", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runScript(c.arguments, root);
        EXPECT_EQ(run.exitCode, 1);
        // Compared in full, so a second message or a stray warning would fail the test too.
        EXPECT_EQ(run.err, QByteArray(c.error));
        EXPECT_EQ(run.out, QByteArray(c.output));
    }
}

// The system passes on the low eight bits of an exit status: 256 is 0x100 and leaves 0, -1 has all
// bits set and leaves 255. A call without an argument counts as 0.
TEST_F(QoScriptTest, ExitEndsWithTheLowBitsOfTheStatus)
{
    struct Case
    {
        const char *script;
        int status;
    } cases[] = {
        {"WScript.Echo('a'); TYSys.exit(3); WScript.Echo('b')", 3},
        {"TYSys.exit(256)", 0},
        {"TYSys.exit(-1)", 255},
        {"TYSys.exit()", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const ProgramRun run = runScript({c.script}, root);
        EXPECT_EQ(run.exitCode, c.status);
        // Matters for the first script, where an echo follows the exit call and must not be
        // reached.
        EXPECT_FALSE(run.out.contains('b'));
    }
}

// Scripts that would use up the stack or the memory have to stop with a plain error message and
// status 1.
TEST_F(QoScriptTest, RunawayScriptsEndWithAnErrorNotACrash)
{
    // One number inside 100000 pairs of parentheses. It goes through a file, as do the other two
    // generated scripts, because such a text is too long for comfortable use as an argument.
    QByteArray nested = QByteArray(100000, '(') + "1" + QByteArray(100000, ')');
    write("nested.js", nested);
    // Empty blocks nested 500000 deep, to reach the nesting limit through statements instead of
    // expressions.
    write("blocks.js", QByteArray(500000, '{') + QByteArray(500000, '}'));
    // 20000 functions, each returning the next, with the number 1 in the innermost; this takes the
    // nesting through function bodies.
    write("functions.js", "var f = " + QByteArray().append("function(){ return ").repeated(20000) + "1"
                              + QByteArray("}").repeated(20000) + ";");
    // The expected text tells which limit was met: stack for running calls, nesting for parsing,
    // length for strings and arrays. A length of 4000000000 still fits in 32 bits, so setting it
    // is legal and needs no elements, but its text would need 3999999999 commas. The doubled
    // string grows from one character past a billion in 30 rounds.
    struct Case
    {
        const char *name;
        QStringList arguments;
        const char *error;
    } cases[] = {
        {"recursion", {"function r(n) { return r(n + 1) + 1; } r(0)"}, "error: virtual machine stack too small\n"},
        {"recursion through a method",
         {"var o = { toString: function() { return '' + this; } }; '' + o"}, "error: virtual machine stack too small\n"},
        {"nested parentheses", {"-load", "nested.js"}, "error: script nested too deeply\n"},
        {"nested blocks", {"-load", "blocks.js"}, "error: script nested too deeply\n"},
        {"nested functions", {"-load", "functions.js"}, "error: script nested too deeply\n"},
        {"string doubling", {"var s = 'x'; while (true) s = s + s"}, "error: string too long\n"},
        {"text of a huge array", {"var a = []; a.length = 4000000000; a.toString()"}, "error: string too long\n"},
        {"huge array argument", {"var a = []; a.length = 4000000000; TYSys.crc32(a)"},
         "error: array argument too long\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runScript(c.arguments, root);
        EXPECT_EQ(run.exitCode, 1) << run.err.constData();
        // An exact match of the text, since status 1 alone would not show which limit ended the
        // script.
        EXPECT_EQ(run.err, QByteArray(c.error));
    }
}

// The counterpart of the runaway scripts: work that is long or wide but not deep must finish and
// give the right result.
TEST_F(QoScriptTest, LongRunsFinish)
{
    QByteArray manyStatements;
    // Adds the digits 0 to 9 over and over. Ten statements add 45, and 20000 statements hold 2000
    // such groups, hence the expected 90000.
    for (int i = 0; i < 20000; ++i)
        manyStatements += "s += " + QByteArray::number(i % 10) + ";\n";
    write("many.js", "var s = 0;\n" + manyStatements);
    // One expression with 20000 additions. It must not be refused as nested too deeply, although
    // its operators follow one another in a single chain.
    write("chain.js", "var c = 0" + QByteArray(" + 1").repeated(20000) + ";\n");
    // The long loop adds i & 1, which is 1 for odd i, so half of 2000000 rounds count. The
    // recursion to depth 100 shows that the stack limit leaves room for ordinary recursive
    // scripts.
    struct Case
    {
        const char *name;
        QStringList arguments;
        const char *output;
    } cases[] = {
        {"long loop", {"var n = 0; for (var i = 0; i < 2000000; i++) n += i & 1; WScript.Echo(n)"}, "1000000"},
        {"many statements", {"-load", "many.js", "WScript.Echo(s)"}, "90000"},
        {"long operator chain", {"-load", "chain.js", "WScript.Echo(c)"}, "20000"},
        {"sparse join", {"var a = []; a.length = 4000000000; a[5] = 1; WScript.Echo(a.join('-'))"}, "-1"},
        {"deep but bounded recursion", {"function d(n) { return n == 0 ? 0 : 1 + d(n - 1); } WScript.Echo(d(100))"},
         "100"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramRun run = runScript(c.arguments, root);
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(run.out, QByteArray(c.output));
    }
}

// Takes one small image through reading, patching, growing and saving, with offsets at and beyond
// its end. The calls build on each other, so their order matters for the expected output and the
// saved files.
TEST_F(QoScriptTest, BinaryFileReadsPatchesAndSavesAnImage)
{
    // Eight bytes that count up from 1, so a printed value shows which bytes were read and in what
    // order.
    write("image.bin", QByteArray::fromHex("0102030405060708"));
    // Words are read low byte first unless false is passed: offset 0 gives 4030201, or 1020304
    // with false. A word at 5 would need a ninth byte, so it is undefined. Adding 4 to offset
    // 4294967294 wraps to 2 in 32 bits, so this checks that the bounds test isn't fooled by such a
    // sum. The byte list at 4 asks for ten and gets the four that remain.
    const ProgramRun run = runScript(
        {"function p(x) { WScript.Echo(x + '\\n'); }"
         "p(BinaryFile.load('image.bin')); p(BinaryFile.length());"
         "p(BinaryFile.peekUint32(0).toString(16)); p(BinaryFile.peekUint32(0, false).toString(16));"
         "p(BinaryFile.peekUint32(4).toString(16)); p(BinaryFile.peekUint32(5));"
         "p(BinaryFile.peekUint32(4294967294)); p(BinaryFile.pokeUint32(4294967294, 1));"
         "p(BinaryFile.pokeUint32(4, 0xaabbccdd, false)); p(BinaryFile.peekBytes(4, 10).join(','));"
         "p(BinaryFile.peekBytes(8, 1)); p(BinaryFile.pokeBytes(7, [1, 2, 3])); p(BinaryFile.pokeBytes(8, [1]));"
         "p(BinaryFile.crc32(0, 8) == TYSys.crc32(BinaryFile.peekBytes(0, 8))); p(BinaryFile.crc32(8, 1));"
         "BinaryFile.resize(10); p(BinaryFile.peekBytes(8, 2).join(',')); BinaryFile.resize(11, 0x1AB);"
         "p(BinaryFile.peekBytes(10, 1)); p(BinaryFile.save('copy.bin')); p(BinaryFile.saveRange('part.bin', 2, 3));"
         "p(BinaryFile.saveRange('none.bin', 11, 3)); BinaryFile.resize(0); p(BinaryFile.length());"
         "p(BinaryFile.load('missing.bin')); p(BinaryFile.length())"},
        root);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // The second half starts with pokeBytes(7, [1, 2, 3]), which is true although just the first
    // byte fits; at offset 8 nothing fits and it is false. Growing to 10 fills with 255 by
    // default, and growing to 11 with 0x1AB stores its low byte, 0xAB or 171. A range starting at
    // the end, 11, gives back the file name instead of true. The failed load after the resize to 0
    // leaves the length at 0.
    EXPECT_EQ(run.out, QByteArray("true\n8\n4030201\n1020304\n8070605\nundefined\nundefined\nfalse\ntrue\n"
                                  "170,187,204,221\nundefined\ntrue\nfalse\ntrue\nundefined\n255,255\n171\ntrue\ntrue\n"
                                  "none.bin\n0\nfalse\n0\n"));
    QFile copy(at("copy.bin"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    // The first four bytes are untouched, aabbcc is left of the word poked high byte first, 01
    // replaced its last byte dd, and ffffab are the bytes added by the two resizes.
    EXPECT_EQ(copy.readAll(), QByteArray::fromHex("01020304aabbcc01ffffab"));
    QFile part(at("part.bin"));
    ASSERT_TRUE(part.open(QIODevice::ReadOnly));
    // Three bytes from offset 2 of the patched image: 03 and 04 from the original, aa from the
    // poked word.
    EXPECT_EQ(part.readAll(), QByteArray::fromHex("0304aa"));
    // The range began at the end of the image, so there was nothing to write and no file may
    // appear.
    EXPECT_FALSE(QFile::exists(at("none.bin")));
}

// Arguments of the wrong kind or size stop the script with an error, unlike offsets out of range,
// which give undefined or false.
TEST_F(QoScriptTest, BinaryFileAndArrayArgumentsRefuseBadInput)
{
    // An array is required, so neither a string nor an object that merely has a length will do. In
    // the last case the first array is fine and the number after it is what gets refused.
    struct Case
    {
        const char *script;
        const char *error;
    } cases[] = {
        {"BinaryFile.resize(4000000000)", "error: binary image too large\n"},
        {"BinaryFile.pokeBytes(0, 'abc')", "error: array argument expected\n"},
        {"TYSys.crc32({ length: 3 })", "error: array argument expected\n"},
        {"TYSys.writeByteArrayToFile('out.bin', [1], 7)", "error: array argument expected\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const ProgramRun run = runScript({c.script}, root);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, QByteArray(c.error));
    }
    // The array is read before the file is made, so a bad argument leaves no file behind.
    EXPECT_FALSE(QFile::exists(at("out.bin")));
}

// One script works through the file, byte array and process functions on real files. Several calls
// depend on earlier ones, such as the second removal of c.txt, which has to return false.
TEST_F(QoScriptTest, SystemFunctionsWorkOnRealFiles)
{
    // The same three bytes that the script writes as 97, 98, 99, used here to work out the
    // expected checksum independently.
    const QByteArray abc("abc");
    // The file a.txt is copied to b.txt, which is renamed to c.txt, so b.txt is gone and c.txt can
    // be removed just once. The byte file is written from two arrays in one call, [97, 98] and
    // [99], and read back as one. The command run through the shell writes to both of its streams
    // and exits with 3, so the three results can be told apart.
    const ProgramRun run = runScript(
        {"function p(x) { WScript.Echo(x + '\\n'); }"
         "p(TYSys.writeStringToFile('a.txt', 'one')); p(TYSys.appendStringToFile('a.txt', '+two'));"
         "p(TYSys.readStringFromFile('a.txt')); p(TYSys.fileExists('a.txt')); p(TYSys.fileSize('a.txt'));"
         "p(TYSys.copyFile('a.txt', 'b.txt')); p(TYSys.renameFile('b.txt', 'c.txt')); p(TYSys.fileExists('b.txt'));"
         "p(TYSys.removeFile('c.txt')); p(TYSys.removeFile('c.txt')); p(TYSys.readStringFromFile('c.txt'));"
         "p(TYSys.makeDirectory('d/e')); p(TYSys.removeDirectory('d/e')); p(TYSys.fileExists('d/e'));"
         "p(TYSys.writeByteArrayToFile('bytes.bin', [97, 98], [99])); p(TYSys.readByteArrayFromFile('bytes.bin'));"
         "p(TYSys.crc32(TYSys.readByteArrayFromFile('bytes.bin'))); p(TYSys.crc32([]));"
         "p(TYSys.fileSize('missing')); p(TYSys.readByteArrayFromFile('missing'));"
         "var a = []; TYSys.packU32(a, 0, 0x12345678); p(a); TYSys.packU32(a, 4, 0x12345678, true); p(a);"
         "p(TYSys.unpackU32(a, 0).toString(16)); p(TYSys.unpackU32(a, 4, true).toString(16));"
         "p(TYSys.unpackU32(5, 0)); p(TYSys.run('/bin/sh -c \"echo a b; echo err >&2; exit 3\"', true));"
         "p(TYSys.getRunStdout()); p(TYSys.getRunStderr()); p(TYSys.popup('ok?'));"
         "p(TYSys.readStringFromFile.help.length > 0)"},
        root);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    // Absent files read as undefined but have size 0, and the checksum of an empty array is
    // undefined. Without a flag packU32 stores the high byte first, 18,52,86,120 for 0x12345678,
    // and with true the low byte first, the opposite default to BinaryFile's words. Applied to the
    // number 5, unpackU32 gives 5 back. The captured streams come back without their final line
    // break, since p adds the one seen here.
    EXPECT_EQ(run.out, QByteArray("true\ntrue\none+two\ntrue\n7\ntrue\ntrue\nfalse\ntrue\nfalse\nundefined\n"
                                  "true\ntrue\nfalse\ntrue\n97,98,99\n")
                           + QByteArray::number(bitwiseCrc(abc))
                           + "\nundefined\n0\nundefined\n18,52,86,120\n18,52,86,120,120,86,52,18\n12345678\n"
                             "12345678\n5\n3\na b\nerr\nfalse\ntrue\n");
}

namespace {

// Runs a helper program and returns its standard output. A failure is recorded together with the
// tool's name and error text, but the test goes on with whatever was printed.
QByteArray toolOutput(const QString &tool, const QStringList &arguments, const QString &folder)
{
    const ProgramRun run = runProgram(tool, arguments, folder);
    EXPECT_EQ(run.exitCode, 0) << tool.toStdString() << ": " << run.err.constData();
    return run.out;
}

} // namespace

// A program built by the cross toolchain, read and patched through ElfFile, checked against
// what nm, readelf and objcopy say of it.
TEST_F(QoScriptTest, ElfFileReadsAndPatchesAToolchainProgram)
{
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-gcc"));
    const QString nm = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-nm"));
    const QString objcopy = QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-objcopy"));
    // Skipped when one of these tools is absent, since both the program and the values to compare
    // with come from them.
    if (gcc.isEmpty() || nm.isEmpty() || objcopy.isEmpty())
        GTEST_SKIP() << "RISC-V toolchain not installed";
    // The stamp is initialised and volatile, so it gets a place in .data and main really reads it;
    // the constant table goes to .rodata. The program supplies its own _start because the standard
    // startup code is left out of the link.
    write("prog.c", "volatile unsigned int stamp = 0x11223344;\n"
                    "const unsigned char table[8] = {1, 2, 3, 4, 5, 6, 7, 8};\n"
                    "int main(void) { return (int)stamp + table[3]; }\n"
                    "void _start(void) { main(); for (;;) ; }\n");
    // A small-data limit of 0 keeps the four-byte stamp in .data; it could otherwise be placed in
    // .sdata, and the .data section extracted at the end would not contain it.
    toolOutput(gcc, {"-march=rv32imac", "-mabi=ilp32", "-nostdlib", "-O1", "-msmall-data-limit=0", "-o", "prog.elf",
                     "prog.c"},
               root);
    QMap<QByteArray, QByteArray> symbols;
    // Lines of the form "address type name" have three words, and other lines are passed over. The
    // address is turned from hexadecimal into decimal text because that is how the script prints
    // numbers.
    for (const QByteArray &line : toolOutput(nm, {"prog.elf"}, root).split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3)
            symbols.insert(words[2], QByteArray::number(words[0].toUInt(nullptr, 16)));
    }
    // Without this check a missing symbol would show up later as an empty line in the expected
    // output, which is harder to trace.
    ASSERT_TRUE(symbols.contains("stamp") && symbols.contains("table") && symbols.contains("_start"));

    // Before a file is loaded the entry point is undefined. At t + 6 two bytes of the table
    // remain: peekBytes is told to fill up with 0xee, so it gives 7,8,238,238, whereas a word
    // there is undefined. Address 0 belongs to no loaded part, so findProgram finds nothing and
    // pokeBytes returns false. The patched file is saved and loaded again before the last read,
    // which shows that the new word reached the disk.
    const ProgramRun run = runScript(
        {"function p(x) { WScript.Echo(x + '\\n'); }"
         "p(typeof ElfFile.getEntryPoint()); ElfFile.load('prog.elf'); p(ElfFile.isLittleEndian());"
         "p(ElfFile.getEntryPoint()); var s = ElfFile.symbolValue('stamp'); var t = ElfFile.symbolValue('table');"
         "p(s); p(t); p(typeof ElfFile.symbolValue('missing')); p(ElfFile.peekUint32(s).toString(16));"
         "p(ElfFile.peekBytes(t, 8).join(',')); p(ElfFile.crc32(t, 8) == TYSys.crc32([1, 2, 3, 4, 5, 6, 7, 8]));"
         "p(typeof ElfFile.crc32(t, 0)); p(ElfFile.peekBytes(t + 6, 4, true, 0xee).join(','));"
         "p(typeof ElfFile.peekUint32(t + 6)); var g = ElfFile.findProgram(s);"
         "p(g.start == s && g.data.length == 4 && g.size == 4); p(typeof ElfFile.findProgram(0));"
         "p(ElfFile.getSection('.rodata').start == t); p(typeof ElfFile.getSection('.nothing'));"
         "ElfFile.pokeUint32(s, 0xcafef00d); p(ElfFile.pokeBytes(t, [9, 9])); p(ElfFile.pokeBytes(0, [1]));"
         "ElfFile.save('patched.elf'); ElfFile.load('patched.elf'); p(ElfFile.peekUint32(s).toString(16))"},
        root);
    ASSERT_EQ(run.exitCode, 0) << run.err.constData();
    const QByteArray entry = toolOutput(QStandardPaths::findExecutable(QStringLiteral("riscv64-unknown-elf-readelf")),
                                        {"-h", "prog.elf"}, root);
    const qsizetype entryAt = entry.indexOf("Entry point address:");
    ASSERT_GE(entryAt, 0);
    // The label "Entry point address:" is 20 characters long; the rest of its line is the
    // hexadecimal address, turned into decimal like the symbols.
    const QByteArray entryValue = QByteArray::number(entry.mid(entryAt + 20).trimmed().split('\n').first().toUInt(nullptr, 16));
    // Addresses come from nm and readelf, not from constants, so a toolchain that places the
    // sections elsewhere does not break the test.
    EXPECT_EQ(run.out, "undefined\ntrue\n" + entryValue + "\n" + symbols["stamp"] + "\n" + symbols["table"]
                           + "\nundefined\n11223344\n1,2,3,4,5,6,7,8\ntrue\nundefined\n7,8,238,238\nundefined\ntrue\n"
                             "undefined\ntrue\nundefined\ntrue\nfalse\ncafef00d\n");
    // Extracts the two patched sections as raw bytes, so the saved file is also judged by a tool
    // other than ElfFile itself.
    toolOutput(objcopy, {"-O", "binary", "-j", ".data", "patched.elf", "data.bin"}, root);
    toolOutput(objcopy, {"-O", "binary", "-j", ".rodata", "patched.elf", "rodata.bin"}, root);
    QFile data(at("data.bin"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    // The word 0xcafef00d as stored on a little-endian machine, lowest byte first.
    EXPECT_EQ(data.readAll(), QByteArray::fromHex("0df0feca"));
    QFile rodata(at("rodata.bin"));
    ASSERT_TRUE(rodata.open(QIODevice::ReadOnly));
    // The first two table bytes were overwritten with 9 and the other six must be unchanged. Only
    // the start is compared, which allows for more data in the section.
    EXPECT_TRUE(rodata.readAll().startsWith(QByteArray::fromHex("0909030405060708")));
}

// Failures to open or recognise a file and bad arguments are raised as script errors, so they end
// the run with status 1 and a message.
TEST_F(QoScriptTest, ElfFileFailuresAreScriptErrors)
{
    // Plain text without the ELF signature, to separate "invalid" from "cannot open".
    write("junk.elf", "not an ELF file at all");
    // The last two scripts load no file first, so the argument checks have to work without one.
    // Two billion bytes are refused as an array length instead of being filled in.
    struct Case
    {
        const char *script;
        const char *error;
    } cases[] = {
        {"ElfFile.load('missing.elf')", "error: cannot open missing.elf\n"},
        {"ElfFile.load('junk.elf')", "error: invalid ELF file: junk.elf\n"},
        {"ElfFile.pokeBytes(0, 5)", "error: array argument expected\n"},
        {"ElfFile.peekBytes(0, 2000000000)", "error: array too long\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        const ProgramRun run = runScript({c.script}, root);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, QByteArray(c.error));
    }
}
