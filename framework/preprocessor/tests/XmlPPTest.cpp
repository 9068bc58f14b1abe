/*
 * Runs the two preprocessing walks, one over the XMLNode tree and one over a QDomDocument, and
 * compares what is left with expected one-line texts. The fixture writes a case's input as
 * main.xml, builds the macro table from the definitions, runs a walk and prints the result with
 * writeTree or writeDom. Tree warnings are collected by the document, while DOM messages go to a
 * trace log that a child process writes and the test reads back. Further tests go to the limits:
 * the number of generated elements, long sibling lists and the depth of nesting.
 */
#include "preprocessor/XmlPP.h"

#include "base/TraceLog.h"
#include "base/XMLCDATASection.h"
#include "base/XMLData.h"
#include "base/XMLElement.h"
#include "preprocessor/XMLPP2.h"
#include "preprocessor/XmlPPTreeWalk.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// A preprocessed document that keeps the walk's messages for the test to look at.
class CollectingDocument : public XMLPP2
{
public:
    void warning(const QString &message) override { warnings.append(message); }
    QStringList warnings;
};

// An extra file for a case. The name is relative to the temporary folder and may contain
// subfolders, as in inc/chunk.xml.
struct File
{
    const char *name;
    const char *content;
};

// One run of the tree walk. Expected is the whole resulting tree in the one-line form of
// writeTree. The warnings are compared as a complete list in order, so an empty list states that
// the case must stay silent.
struct TreeCase
{
    const char *name;
    const char *input;
    const char *definitions;
    bool expandAll;
    std::vector<File> files;
    const char *expected;
    std::vector<const char *> warnings;
};

// The source of an own-tree node in one line: elements, attributes in order, CDATA and text.
void writeTree(const XMLNode *node, QString &out)
{
    // The section is tested first: if its class also counts as XMLData, the second test would
    // write its text without the CDATA marks.
    if (const auto *section = dynamic_cast<const XMLCDATASection *>(node)) {
        out += QStringLiteral("<![CDATA[") + QString::fromUtf8(section->text()) + QStringLiteral("]]>");
        return;
    }
    if (const auto *data = dynamic_cast<const XMLData *>(node)) {
        out += QString::fromUtf8(data->text());
        return;
    }
    const auto *element = dynamic_cast<const XMLElement *>(node);
    if (!element)
        return;
    out += QLatin1Char('<') + QString::fromUtf8(element->tagName());
    // The two-argument arg fills both places in one pass, so a %1 or %2 inside a name or value is
    // not replaced again. A null value prints as an empty one.
    for (const XMLAttribute &attribute : element->attributes())
        out += QStringLiteral(" %1=\"%2\"").arg(QString::fromUtf8(attribute.name),
                                               QString::fromUtf8(attribute.value ? attribute.value : ""));
    if (!element->firstChild) {
        out += QStringLiteral("/>");
        return;
    }
    out += QLatin1Char('>');
    for (const XMLNode *child = element->firstChild; child; child = child->nextSibling)
        writeTree(child, out);
    out += QStringLiteral("</") + QString::fromUtf8(element->tagName()) + QLatin1Char('>');
}

// The same for a DOM node; attributes sorted by name, since the DOM keeps no order.
void writeDom(const QDomNode &node, QString &out)
{
    if (node.isText()) {
        out += node.nodeValue();
        return;
    }
    if (node.isDocument()) {
        for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
            writeDom(child, out);
        return;
    }
    const QDomElement element = node.toElement();
    if (element.isNull())
        return;
    out += QLatin1Char('<') + element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    // Sorting means that expected DOM texts must list attributes by name, as in a, b,
    // expand_attributes.
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    names.sort();
    for (const QString &name : names)
        out += QStringLiteral(" %1=\"%2\"").arg(name, element.attribute(name));
    if (element.firstChild().isNull()) {
        out += QStringLiteral("/>");
        return;
    }
    out += QLatin1Char('>');
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        writeDom(child, out);
    out += QStringLiteral("</") + element.tagName() + QLatin1Char('>');
}

// Each test gets a new fixture and so its own folder, which is removed with it. Within one test
// the folder is shared: files written for one case are still there for the next, so a case that
// needs a file to be missing must use a name that no earlier case wrote.
class XmlPPTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Creates the subfolders first, since QFile does not make them, and returns the full path.
    // EXPECT is used because an ASSERT can't stand in a function that returns a value. An existing
    // file of the same name is replaced.
    QString write(const QString &name, const QByteArray &content) const
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        EXPECT_EQ(out.write(content), content.size());
        return file;
    }

    void writeAll(const std::vector<File> &files) const
    {
        for (const File &file : files)
            write(QString::fromUtf8(file.name), file.content);
    }

    // Reads main.xml into the document and runs the tree walk over it.
    QString runTree(CollectingDocument &document, const char *input, const char *definitions,
                    bool expandAll, MacroMap *tableOut = nullptr)
    {
        // The input goes through a real file because the walk gets its path, which relative
        // includes and the check for self-inclusion depend on. The table is copied to tableOut
        // after the walk, to show what the walk did to the caller's table.
        const QString main = write(QStringLiteral("main.xml"), input);
        EXPECT_TRUE(document.readFile(main)) << document.errorText;
        MacroMap table = tableWithMacros(MacroMap(), QString::fromUtf8(definitions));
        XmlPP::processConditionals(&document, document.root, main, table, expandAll);
        if (tableOut)
            *tableOut = table;
        QString out;
        // The root is taken from the document again, as an include at the top can have replaced
        // it. No root gives an empty string.
        if (document.root)
            writeTree(document.root, out);
        return out;
    }

    QString runDom(const char *input, const char *definitions, bool expandAll,
                   MacroMap *tableOut = nullptr)
    {
        // The DOM is parsed from the input itself, and main.xml is written as well so that its
        // path names a real file, which a case may include from inside itself.
        const QString main = write(QStringLiteral("main.xml"), input);
        QDomDocument document;
        EXPECT_TRUE(document.setContent(QString::fromUtf8(input)));
        MacroMap table = tableWithMacros(MacroMap(), QString::fromUtf8(definitions));
        XmlPP::processConditionals(document, main, table, expandAll);
        if (tableOut)
            *tableOut = table;
        QString out;
        writeDom(document, out);
        return out;
    }

    // The DOM walk reports through the trace log, which a process opens once: run it in a child.
    QString domMessages(const char *input, const char *definitions, bool expandAll)
    {
        const std::string log = path(QStringLiteral("trace.log")).toStdString();
        // The statement runs in a child process. std::exit ends it there without destroying the
        // fixture, so the temporary folder survives and the parent can read the log the child
        // wrote. A log that can't be opened gives a null string, which fails the caller's
        // comparison.
        EXPECT_EXIT(
            {
                setTraceLogFile(log.c_str());
                setTraceMask(3);
                runDom(input, definitions, expandAll);
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        QFile file(QString::fromStdString(log));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    // N is deduced from the array, so a table needs no count. Each case has a new document,
    // because recorded fragments and warnings belong to the document and would otherwise show up
    // in the next case. SCOPED_TRACE adds the case name to failure messages.
    template <size_t N>
    void runTreeCases(const TreeCase (&cases)[N])
    {
        for (const TreeCase &c : cases) {
            SCOPED_TRACE(c.name);
            writeAll(c.files);
            CollectingDocument document;
            EXPECT_EQ(runTree(document, c.input, c.definitions, c.expandAll).toStdString(), c.expected);
            QStringList expected;
            for (const char *warning : c.warnings)
                expected.append(QString::fromUtf8(warning));
            EXPECT_EQ(document.warnings, expected);
        }
    }

    QTemporaryDir dir;
};

} // namespace

// A condition is one attribute: the macro's name and a comma-separated list of values, one of
// which must equal the macro exactly. Thus platform=zezar fails against ZEZAR,ARM. Empty items in
// the list are skipped, so even an empty macro matches nothing in a list of commas, and the ifnot
// is kept instead. Testing an absent macro with if adds it to the table as empty, which the ifdef
// after it then sees.
TEST_F(XmlPPTest, TreeWalkConditionsAndSwitches)
{
    // An if with two conditions stays with a warning, yet its children are walked: the define
    // inside makes the ifdef give way to k. In a switch the first match wins, so with m=1 the case
    // 1 is taken and 2,1 is not; without a match the last default is taken, d rather than c. Case
    // values are compared as written, even in expand-all mode, so $(m) does not equal 1. An ifex
    // keeps its branch for a true comparison such as 3 > 2, while the bare number 5 drops it.
    const TreeCase cases[] = {
        {"if matches one of the list", R"~(<r><if platform="ZEZAR,ARM"><a/></if><b/></r>)~",
         "platform=ZEZAR", false, {}, "<r><a/><b/></r>", {}},
        {"if is case-sensitive", R"~(<r><if platform="ZEZAR,ARM"><a/></if><b/></r>)~",
         "platform=zezar", false, {}, "<r><b/></r>", {}},
        {"if on an absent macro defines it empty",
         R"~(<r><if platform="ZEZAR"><a/></if><ifdef name="platform"><c/></ifdef></r>)~", "", false,
         {}, "<r><c/></r>", {}},
        {"ifnot", R"~(<r><ifnot v="1,3"><a/></ifnot><ifnot v="2"><b/></ifnot><ifnot u="x"><c/></ifnot></r>)~",
         "v=2", false, {}, "<r><a/><c/></r>", {}},
        {"empty list items are ignored", R"~(<r><if v=",,"><a/></if><ifnot v=","><b/></ifnot></r>)~",
         "v=", false, {}, "<r><b/></r>", {}},
        {"if with two conditions stays", R"~(<r><if a="1" b="2"><define name="x" value="1"/><ifdef name="x"><k/></ifdef></if></r>)~",
         "a=1", false, {}, R"~(<r><if a="1" b="2"><k/></if></r>)~",
         {"XmlPP::processConditionals(): one condition required for <if[not]>"}},
        {"if without conditions stays", R"~(<r><if><a/></if></r>)~", "", false, {},
         "<r><if><a/></if></r>",
         {"XmlPP::processConditionals(): one condition required for <if[not]>"}},
        {"ifdef sees an empty definition",
         R"~(<r><define name="x" value=""/><ifdef name="x"><a/></ifdef><ifndef name="x"><b/></ifndef><ifndef name="y"><c/></ifndef></r>)~",
         "", false, {}, "<r><a/><c/></r>", {}},
        {"nested branches are walked",
         R"~(<r><if v="1"><if w="2"><a/></if><ifnot w="2"><b/></ifnot></if></r>)~", "v=1;w=2", false,
         {}, "<r><a/></r>", {}},
        {"switch keeps the first matching case",
         R"~(<r><switch name="m"><case value="1"><a/></case><case value="2,1"><b/></case><default><c/></default></switch><z/></r>)~",
         "m=1", false, {}, "<r><a/><z/></r>", {}},
        {"switch without a match keeps the last default",
         R"~(<r><switch name="m"><default><c/></default><case value="1"><a/></case><default><d/></default></switch></r>)~",
         "m=9", false, {}, "<r><d/></r>", {}},
        {"switch without match or default leaves nothing",
         R"~(<r><switch name="m"><case value="1"><a/></case></switch><switch name="m"/></r>)~", "m=9",
         false, {}, "<r/>", {}},
        {"an empty case never matches", R"~(<r><switch name="u"><case value=""><a/></case></switch></r>)~",
         "u=", false, {}, "<r/>", {}},
        {"case values are not expanded",
         R"~(<r><switch name="m"><case value="$(m)"><a/></case><default><d n="$(m)"/></default></switch></r>)~",
         "m=1", true, {}, R"~(<r><d n="1"/></r>)~", {}},
        {"ifex true", R"~(<r><ifex expression="$(n) > 2"><a/></ifex></r>)~", "n=3", false, {},
         "<r><a/></r>", {}},
        {"ifex false", R"~(<r><ifex expression="$(n) > 2"><a/></ifex></r>)~", "n=1", false, {}, "<r/>", {}},
        {"ifex with a number or a bad text drops the branch",
         R"~(<r><ifex expression="5"><a/></ifex><ifex expression="1 +"><b/></ifex></r>)~", "", false,
         {}, "<r/>", {}},
        {"ifex without an expression stays", R"~(<r><ifex><a/></ifex><ifex expression=""/></r>)~", "",
         false, {}, R"~(<r><ifex><a/></ifex><ifex expression=""/></r>)~", {}},
        {"CDATA passes through", R"~(<r><![CDATA[raw]]><if v="1"><a/></if></r>)~", "v=1", false, {},
         "<r><![CDATA[raw]]><a/></r>", {}},
    };
    runTreeCases(cases);
}

// A definition holds from its place onwards, for later siblings and what lies below them, and ends
// with the branch or element that encloses it. In the branch case d is seen by the ifdef inside
// the if, and the ifdef after the if drops out.
TEST_F(XmlPPTest, TreeWalkDefinitionsAndExpansion)
{
    // Expressions are worked out in 32 unsigned bits, so 0-1 gives 4294967295. With hex_expression
    // only the result is hexadecimal: 10+6 is read as decimal, makes 16 and is stored as 0x10.
    // When value and expression are both present the value is taken. An expression that can't be
    // worked out leaves its name undefined, so $(z) stays as written; by contrast $(u:d) falls
    // back to d.
    const TreeCase cases[] = {
        {"expand-all expands known names and defaults only",
         R"~(<r a="$(x)" b="$(u)" c="$(u:d)" e="plain"/>)~", "x=1", true, {},
         R"~(<r a="1" b="$(u)" c="d" e="plain"/>)~", {}},
        {"without expand-all attributes stay", R"~(<r a="$(x)"/>)~", "x=1", false, {},
         R"~(<r a="$(x)"/>)~", {}},
        {"definitions reach later siblings and their children",
         R"~(<r><define name="d" value="q"/><a><ifdef name="d"><deep v="$(d)"/></ifdef></a></r>)~", "",
         true, {}, R"~(<r><a><deep v="q"/></a></r>)~", {}},
        {"a definition in a branch ends with the branch",
         R"~(<r><if v="1"><define name="d" value="1"/><ifdef name="d"><in/></ifdef></if><ifdef name="d"><out/></ifdef></r>)~",
         "v=1", false, {}, "<r><in/></r>", {}},
        {"a definition inside an element ends with it",
         R"~(<r><a><define name="d" value="1"/></a><ifdef name="d"><out/></ifdef></r>)~", "", false, {},
         "<r><a/></r>", {}},
        {"expressions in decimal and hexadecimal",
         R"~(<r><define name="n" hex_expression="10+6"/><define name="m" expression="0-1"/><define name="h" hex_expression="255"/><v a="$(n)" b="$(m)" c="$(h)"/></r>)~",
         "", true, {}, R"~(<r><v a="0x10" b="4294967295" c="0xFF"/></r>)~", {}},
        {"expressions see the table", R"~(<r><define name="n" expression="$(k) * 2"/><v a="$(n)"/></r>)~",
         "k=21", true, {}, R"~(<r><v a="42"/></r>)~", {}},
        {"value wins over expression", R"~(<r><define name="n" value="7" expression="1"/><v a="$(n)"/></r>)~",
         "", true, {}, R"~(<r><v a="7"/></r>)~", {}},
        {"a bad expression defines nothing", R"~(<r><define name="z" expression="1+"/><v a="$(z)"/></r>)~",
         "", true, {}, R"~(<r><v a="$(z)"/></r>)~", {}},
        {"define without a name", R"~(<r><define value="1"/><a/></r>)~", "", false, {}, "<r><a/></r>",
         {"XmlPP::processConditionals(): missing name in <define>"}},
        {"define without a value", R"~(<r><define name="x"/><ifdef name="x"><a/></ifdef></r>)~", "",
         false, {}, "<r/>", {"XmlPP::processConditionals(): missing value or expression in <define>"}},
        {"a preprocessor element as the root stays", R"~(<if v="1"><a/></if>)~", "v=1", false, {},
         R"~(<if v="1"><a/></if>)~", {}},
    };
    runTreeCases(cases);
}

// A file name is resolved against the file that holds the include: sub.xml inside inc/chunk.xml is
// inc/sub.xml. The included root takes the include's place and its content is walked, but the root
// itself isn't treated as a preprocessor element; the if that is the root of if.xml therefore
// stays. An envelope loses its tags as the root of an included file, not elsewhere.
TEST_F(XmlPPTest, TreeWalkIncludes)
{
    // The macros attribute counts only with expand_macros or in expand-all mode, and only for the
    // included content. With w=1 in the table and w=5 on the include, the content reads 5 and the
    // element after it reads 1. The line feed written as a character reference after w=5 and the
    // empty item are dropped. The names in inherit_attributes are copied from the include to the
    // included root: id=7 arrives, while gone is not on the include and is skipped.
    const TreeCase cases[] = {
        {"relative names follow the including file",
         R"~(<r><include filename="inc/chunk.xml"/><z/></r>)~", "v=1", false,
         {{"inc/chunk.xml", R"~(<chunk k="1"><if v="1"><p/></if><include filename="sub.xml"/></chunk>)~"},
          {"inc/sub.xml", "<sub/>"}},
         R"~(<r><chunk k="1"><p/><sub/></chunk><z/></r>)~", {}},
        {"the included root is not dispatched", R"~(<r><include filename="if.xml"/></r>)~", "", false,
         {{"if.xml", R"~(<if v="1"><a/></if>)~"}}, R"~(<r><if v="1"><a/></if></r>)~", {}},
        {"no_root keeps only the children", R"~(<r><include filename="chunk.xml" no_root=""/><z/></r>)~",
         "", false, {{"chunk.xml", "<chunk><a/><b/></chunk>"}}, "<r><a/><b/><z/></r>", {}},
        {"an envelope root is unwrapped", R"~(<r><include filename="env.xml"/></r>)~", "", false,
         {{"env.xml", "<envelope><a/><b/></envelope>"}}, "<r><a/><b/></r>", {}},
        {"an envelope elsewhere is an ordinary element", R"~(<r><envelope><a/></envelope></r>)~", "",
         false, {}, "<r><envelope><a/></envelope></r>", {}},
        {"the name is expanded in expand-all mode", R"~(<r><include filename="$(f)"/></r>)~",
         "f=chunk.xml", true, {{"chunk.xml", R"~(<chunk v="$(f)"/>)~"}}, R"~(<r><chunk v="chunk.xml"/></r>)~", {}},
        {"macros with expand_macros reach the included content only",
         R"~(<r><include filename="m.xml" expand_macros="" macros="w=5;q=a\;b"/><after a="$(w)"/></r>)~", "",
         false, {{"m.xml", R"~(<m n="$(w)"><c v="$(q)"/></m>)~"}},
         R"~(<r><m n="5"><c v="a;b"/></m><after a="$(w)"/></r>)~", {}},
        {"macros without expand_macros are ignored", R"~(<r><include filename="m.xml" macros="w=5"/></r>)~",
         "", false, {{"m.xml", R"~(<m n="$(w)"/>)~"}}, R"~(<r><m n="$(w)"/></r>)~", {}},
        {"macros in expand-all mode override the table",
         R"~(<r><include filename="m.xml" macros="w=5&#10;;x=6"/><after a="$(w)"/></r>)~", "w=1", true,
         {{"m.xml", R"~(<m n="$(w)" x="$(x)"/>)~"}}, R"~(<r><m n="5" x="6"/><after a="1"/></r>)~", {}},
        {"inherit_attributes copies named attributes",
         R"~(<r><include filename="p.xml" inherit_attributes="id;;gone" id="7"/></r>)~", "", false,
         {{"p.xml", R"~(<p k="1"/>)~"}}, R"~(<r><p k="1" id="7"/></r>)~", {}},
        {"an included root as the document root", R"~(<include filename="chunk.xml"/>)~", "", false,
         {{"chunk.xml", "<chunk><a/></chunk>"}}, "<chunk><a/></chunk>", {}},
        {"include without a file name stays", R"~(<r><include><a/></include></r>)~", "", false, {},
         "<r><include><a/></include></r>",
         {"XmlPP::processConditionals(): missing filename in <include>"}},
    };
    runTreeCases(cases);
}

TEST_F(XmlPPTest, TreeWalkFailedIncludes)
{
    struct Case
    {
        const char *name;
        const char *input;
        std::vector<File> files;
        const char *expected;
        QString warning;
    };
    const QString missing = path("none.xml");
    // A failed include stays as it was, but with no_root its own children take its place. The
    // wording depends on where the parser fails: a mismatch inside the root is reported as an
    // empty file, as is a file that breaks off, whereas a mismatch after a complete root gives the
    // parser's message. In the ring, a.xml is reached again as sub/../a.xml, so the files must be
    // recognised as the same although the path texts differ.
    const Case cases[] = {
        {"a missing file stays as an include", R"~(<r><include filename="none.xml"><f/></include></r>)~",
         {}, R"~(<r><include filename="none.xml"><f/></include></r>)~",
         QStringLiteral("XmlPP::processConditionals(): error \"couldn't read %1\" in include file %1 line:0").arg(missing)},
        {"a missing file with no_root leaves its own children",
         R"~(<r><include filename="none.xml" no_root=""><f/></include><z/></r>)~", {}, "<r><f/><z/></r>",
         QStringLiteral("XmlPP::processConditionals(): error \"couldn't read %1\" in include file %1 line:0").arg(missing)},
        {"an empty file", R"~(<r><include filename="empty.xml"/></r>)~", {{"empty.xml", ""}},
         R"~(<r><include filename="empty.xml"/></r>)~",
         QStringLiteral("XmlPP::processConditionals(): error: include file '%1' is empty").arg(path("empty.xml"))},
        {"a file that breaks off", R"~(<r><include filename="cut.xml"/></r>)~", {{"cut.xml", "<a><b/>"}},
         R"~(<r><include filename="cut.xml"/></r>)~",
         QStringLiteral("XmlPP::processConditionals(): error: include file '%1' is empty").arg(path("cut.xml"))},
        {"a file with mismatched tags in its root", R"~(<r><include filename="bad.xml"/></r>)~",
         {{"bad.xml", "<a>\n<b>\n</c>\n</a>"}}, R"~(<r><include filename="bad.xml"/></r>)~",
         QStringLiteral("XmlPP::processConditionals(): error: include file '%1' is empty").arg(path("bad.xml"))},
        {"a file with mismatched tags after its root", R"~(<r><include filename="bad2.xml"/></r>)~",
         {{"bad2.xml", "<a/>\n<b>\n</c>\n"}}, R"~(<r><include filename="bad2.xml"/></r>)~",
         QStringLiteral("XmlPP::processConditionals(): error \"tagName mismatch\" in include file %1 line:2").arg(path("bad2.xml"))},
        {"a file that includes itself", R"~(<r><include filename="main.xml"/></r>)~", {},
         R"~(<r><include filename="main.xml"/></r>)~",
         QStringLiteral("XmlPP::processConditionals(): error: include file '%1' includes itself").arg(path("main.xml"))},
        {"a ring of files", R"~(<r><include filename="a.xml"/></r>)~",
         {{"a.xml", R"~(<a><include filename="sub/b.xml"/></a>)~"},
          {"sub/b.xml", R"~(<b><include filename="../a.xml"/><include filename="b.xml"/></b>)~"}},
         R"~(<r><a><b><include filename="../a.xml"/><include filename="b.xml"/></b></a></r>)~",
         QStringLiteral("XmlPP::processConditionals(): error: include file '%1' includes itself").arg(path("sub/../a.xml"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(c.files);
        CollectingDocument document;
        EXPECT_EQ(runTree(document, c.input, "", false).toStdString(), c.expected);
        ASSERT_FALSE(document.warnings.isEmpty());
        // The first warning is compared here and not the full list, since the ring contains two
        // includes that are refused.
        EXPECT_EQ(document.warnings.first().toStdString(), c.warning.toStdString());
    }
}

// The end is not part of the range: 0 to 4 by 1 gives 0, 1, 2 and 3. Besides the index itself, the
// body can use its hexadecimal form, a letter counted from A, and the _ap form, which applies mul,
// add and sub to the index. With mul=4 and add=16 the index 3 gives 28, or 0x1C; with sub=1 the
// index 4 gives 3, while its letter is still E.
TEST_F(XmlPPTest, TreeWalkLoops)
{
    // Counting is unsigned in 32 bits. Start -1 is therefore above the end and gives nothing, and
    // from 5 with incr 0xFFFFFFFE the count goes 5, 3, 1 and then wraps to 4294967295, which is
    // past 10 and ends the loop. While copying, only loop variables are known: $(other:d) turns
    // into its default d even though other is Z, and $(other) stays until the expand-all walk
    // makes it Z. Copying stops at the first child that isn't an element, so b after the CDATA
    // section is left out.
    const TreeCase cases[] = {
        {"for with index, hex and letter",
         R"~(<r><for index="i" start="0" end="4" incr="1"><reg name="x$(i)" n="$(i_hex)" c="$(i_alpha)"/></for><z/></r>)~",
         "", false, {},
         R"~(<r><reg name="x0" n="0x0" c="A"/><reg name="x1" n="0x1" c="B"/><reg name="x2" n="0x2" c="C"/><reg name="x3" n="0x3" c="D"/><z/></r>)~",
         {}},
        {"for with offset and multiplier",
         R"~(<r><for index="i" start="0" end="4" incr="1" add="16" mul="4"><a v="$(i_ap)" h="$(i_ap_hex)"/></for></r>)~",
         "", false, {},
         R"~(<r><a v="16" h="0x10"/><a v="20" h="0x14"/><a v="24" h="0x18"/><a v="28" h="0x1C"/></r>)~", {}},
        {"for with sub and a step", R"~(<r><for index="k" start="2" end="7" incr="2" sub="$(s)"><a v="$(k)" p="$(k_ap)" c="$(k_alpha)"/></for></r>)~",
         "s=1", false, {}, R"~(<r><a v="2" p="1" c="C"/><a v="4" p="3" c="E"/><a v="6" p="5" c="G"/></r>)~", {}},
        {"an empty range generates nothing",
         R"~(<r><for index="i" start="5" end="5" incr="1"><a/></for><for index="i" start="-1" end="2" incr="1"><a/></for><z/></r>)~",
         "", false, {}, "<r><z/></r>", {}},
        {"a wrapping count that ends is kept",
         R"~(<r><for index="i" start="5" end="10" incr="0xFFFFFFFE"><a v="$(i)"/></for></r>)~", "", false,
         {}, R"~(<r><a v="5"/><a v="3"/><a v="1"/></r>)~", {}},
        {"for without children", R"~(<r><for index="i" start="0" end="2" incr="1"/><z/></r>)~", "", false,
         {}, "<r><z/></r>",
         {R"~(XmlPP::processConditionals(): <for index="i" start="0" end="32" incr="1">)~"}},
        {"for without incr", R"~(<r><for index="i" start="0" end="2"><a/></for></r>)~", "", false, {},
         "<r/>", {R"~(XmlPP::processConditionals(): <for index="i" start="0" end="32" incr="1">)~"}},
        {"only elements before the first other node are copied",
         R"~(<r><for index="i" start="0" end="2" incr="1"><a v="$(i)"><![CDATA[t]]><c/></a><![CDATA[x]]><b/></for></r>)~",
         "", false, {}, R"~(<r><a v="0"><c/></a><a v="1"><c/></a></r>)~", {}},
        {"copies expand loop variables only",
         R"~(<r><for index="i" start="0" end="1" incr="1"><a d="$(other:d)" k="$(other)" i="$(i)"/></for></r>)~",
         "other=Z", false, {}, R"~(<r><a d="d" k="$(other)" i="0"/></r>)~", {}},
        {"copies are walked in expand-all mode",
         R"~(<r><for index="i" start="0" end="1" incr="1"><a d="$(other:d)" k="$(other)"/></for></r>)~",
         "other=Z", true, {}, R"~(<r><a d="d" k="Z"/></r>)~", {}},
        {"copies are walked", R"~(<r><for index="i" start="0" end="3" incr="1"><if sel="$(i)"><k n="$(i)"/></if></for></r>)~",
         "sel=1", false, {}, R"~(<r><k n="1"/></r>)~", {}},
        {"nested loops",
         R"~(<r><for index="i" start="0" end="2" incr="1"><for index="j" start="0" end="2" incr="1"><c v="$(i)$(j)"/></for></for></r>)~",
         "", false, {}, R"~(<r><c v="00"/><c v="01"/><c v="10"/><c v="11"/></r>)~", {}},
        {"start and end come from expand-all",
         R"~(<r><for index="i" start="$(s)" end="$(s)+2" incr="1"><a v="$(i)"/></for></r>)~", "s=3", true,
         {}, R"~(<r><a v="3"/><a v="4"/></r>)~", {}},
        {"foreach in nested order",
         R"~(<r><foreach a="1,2" b="x,y"><e v="$(a)$(b)"/></foreach></r>)~", "", false, {},
         R"~(<r><e v="1x"/><e v="1y"/><e v="2x"/><e v="2y"/></r>)~", {}},
        {"foreach drops line feeds and empty items", "<r><foreach a=\"1,\n2,,\"><e v=\"$(a)\"/></foreach></r>",
         "", false, {}, R"~(<r><e v="1"/><e v="2"/></r>)~", {}},
        {"foreach over an empty list", R"~(<r><foreach a=""><e/></foreach><z/></r>)~", "", false, {},
         "<r><z/></r>", {}},
        {"foreach without attributes copies once", R"~(<r><foreach><e/><f/></foreach></r>)~", "", false,
         {}, "<r><e/><f/></r>", {}},
    };
    runTreeCases(cases);
}

// An xmldef leaves the tree and is recorded in the document by name, and an xmlput is replaced by
// a copy of the recorded children. The record outlives the branch or element it stood in, unlike a
// macro, but it must come first: an earlier xmlput stays with a warning. A later xmldef of the
// same name takes over.
TEST_F(XmlPPTest, TreeWalkFragments)
{
    // The copy is walked with the macros in force at the xmlput, not at the xmldef. The same
    // fragment gives other while m is undefined and one after m is defined as 1. Macros given on
    // an xmlput end with it, so the third put, which has none, keeps $(m).
    const TreeCase cases[] = {
        {"xmlput after xmldef", R"~(<r><xmldef name="f"><a/><b/></xmldef><xmlput name="f"/><z/></r>)~", "",
         false, {}, "<r><a/><b/><z/></r>", {}},
        {"xmlput before xmldef stays", R"~(<r><xmlput name="f"/><xmldef name="f"><a/></xmldef></r>)~", "",
         false, {}, R"~(<r><xmlput name="f"/></r>)~",
         {"XmlPP::processConditionals(): xmlput cannot fine xmldef named f"}},
        {"each xmlput gets its own macros",
         R"~(<r><xmldef name="f"><e v="$(m)"/></xmldef><xmlput name="f" expand_macros="" macros="m=1"/><xmlput name="f" expand_macros="" macros="m=2"/><xmlput name="f"/></r>)~",
         "", false, {}, R"~(<r><e v="1"/><e v="2"/><e v="$(m)"/></r>)~", {}},
        {"fragments are walked where they are put",
         R"~(<r><xmldef name="f"><if m="1"><one/></if><ifnot m="1"><other/></ifnot></xmldef><xmlput name="f"/><define name="m" value="1"/><xmlput name="f"/></r>)~",
         "", false, {}, "<r><other/><one/></r>", {}},
        {"a fragment outlives its branch",
         R"~(<r><a><xmldef name="f"><x/></xmldef></a><xmlput name="f"/></r>)~", "", false, {},
         "<r><a/><x/></r>", {}},
        {"an xmldef in a false branch is never recorded",
         R"~(<r><if v="1"><xmldef name="f"><x/></xmldef></if><xmlput name="f"/></r>)~", "v=2", false, {},
         R"~(<r><xmlput name="f"/></r>)~", {"XmlPP::processConditionals(): xmlput cannot fine xmldef named f"}},
        {"a later xmldef replaces the earlier",
         R"~(<r><xmldef name="f"><x/></xmldef><xmldef name="f"><y/></xmldef><xmlput name="f"/></r>)~", "",
         false, {}, "<r><y/></r>", {}},
        {"xmldef and xmlput without a name stay", R"~(<r><xmldef><a/></xmldef><xmlput/></r>)~", "", false,
         {}, "<r><xmldef><a/></xmldef><xmlput/></r>", {}},
        {"fragments in loops", R"~(<r><xmldef name="f"><e v="$(i)"/></xmldef><for index="i" start="0" end="2" incr="1"><xmlput name="f" macros="i=$(i)"/></for></r>)~",
         "", true, {}, R"~(<r><e v="0"/><e v="1"/></r>)~", {}},
        {"fragments from included files", R"~(<r><include filename="defs.xml" no_root=""/><xmlput name="f"/></r>)~",
         "", false, {{"defs.xml", R"~(<d><xmldef name="f"><x/></xmldef></d>)~"}}, "<r><x/></r>", {}},
    };
    runTreeCases(cases);
}

// An xmlput met inside the content of its own fragment, directly or through another one, is left
// standing with a warning instead of being put again. The rest of the content is kept.
TEST_F(XmlPPTest, TreeWalkEndsRunawayContent)
{
    // A loop that can't end or goes over the limit generates nothing at all, not a part up to the
    // limit. Counting by 0x80000000 goes 0, 0x80000000 and back to 0, so it never reaches the end.
    // The limit counts elements and includes nested ones: 4000000 rounds of a, b and c make
    // 12000000, over the 10000000 allowed. The foreach has seven lists of ten values and one of
    // two, which makes 20000000 combinations.
    const TreeCase cases[] = {
        {"xmlput of itself",
         R"~(<r><xmldef name="f"><x/><xmlput name="f"/></xmldef><xmlput name="f"/></r>)~", "", false, {},
         R"~(<r><x/><xmlput name="f"/></r>)~",
         {"XmlPP::processConditionals(): xmlput of xmldef named f refers to itself"}},
        {"xmlput through another fragment",
         R"~(<r><xmldef name="f"><x/><xmlput name="g"/></xmldef><xmldef name="g"><y/><xmlput name="f"/><xmlput name="f"/></xmldef><xmlput name="f"/></r>)~",
         "", false, {}, R"~(<r><x/><y/><xmlput name="f"/><xmlput name="f"/></r>)~",
         {"XmlPP::processConditionals(): xmlput of xmldef named f refers to itself",
          "XmlPP::processConditionals(): xmlput of xmldef named f refers to itself"}},
        {"for with incr 0", R"~(<r><for index="i" start="0" end="2" incr="0"><a/></for><z/></r>)~", "",
         false, {}, "<r><z/></r>", {"XmlPP::processConditionals(): <for> with incr 0 never ends"}},
        {"for whose count wraps around",
         R"~(<r><for index="i" start="0" end="0xFFFFFFFF" incr="0x80000000"><a/></for></r>)~", "", false,
         {}, "<r/>", {"XmlPP::processConditionals(): <for> count wraps around"}},
        {"for beyond the limit", R"~(<r><for index="i" start="0" end="10000001" incr="1"><a/></for></r>)~",
         "", false, {}, "<r/>",
         {"XmlPP::processConditionals(): <for> exceeds the limit of 10000000 generated elements"}},
        {"for whose body takes it beyond the limit",
         R"~(<r><for index="i" start="0" end="4000000" incr="1"><a><b/></a><c/></for></r>)~", "", false, {},
         "<r/>", {"XmlPP::processConditionals(): <for> exceeds the limit of 10000000 generated elements"}},
        {"foreach beyond the limit",
         R"~(<r><foreach a="0,1,2,3,4,5,6,7,8,9" b="0,1,2,3,4,5,6,7,8,9" c="0,1,2,3,4,5,6,7,8,9" d="0,1,2,3,4,5,6,7,8,9" e="0,1,2,3,4,5,6,7,8,9" f="0,1,2,3,4,5,6,7,8,9" g="0,1,2,3,4,5,6,7,8,9" h="0,1"><a/></foreach></r>)~",
         "", false, {}, "<r/>",
         {"XmlPP::processConditionals(): <foreach> exceeds the limit of 10000000 generated elements"}},
    };
    runTreeCases(cases);
}

TEST_F(XmlPPTest, TreeWalkBoundsTheElementsOfNestedLoops)
{
    // One budget for the whole run: the inner loops together may not pass it.
    CollectingDocument document;
    const QString main = write(QStringLiteral("main.xml"),
        R"~(<r><for index="i" start="0" end="400" incr="1"><for index="j" start="0" end="400" incr="1"><a/></for></for></r>)~");
    ASSERT_TRUE(document.readFile(main));
    MacroMap table;
    // The third argument replaces the usual limit of 10000000. The loops ask for 400 times 400, or
    // 160000 elements, so some inner loops have to be refused.
    XmlPPTreeWalk(&document, main, 100000).walk(document.root, main, table, false);
    QString out;
    writeTree(document.root, out);
    // The 800 are the outer loop's own copies, 400 times an inner for with its a, which count
    // although they are replaced later. That leaves 99200, enough for 248 inner loops of 400.
    EXPECT_LE(out.count(QStringLiteral("<a/>")) + 800, 100000);
    EXPECT_GT(out.count(QStringLiteral("<a/>")), 0);
    ASSERT_FALSE(document.warnings.isEmpty());
    EXPECT_EQ(document.warnings.first().toStdString(),
              "XmlPP::processConditionals(): <for> exceeds the limit of 100000 generated elements");
}

TEST_F(XmlPPTest, TreeWalkGeneratesMillionsOfElements)
{
    CollectingDocument document;
    const QString main = write(QStringLiteral("main.xml"),
                               R"~(<r><for index="i" start="0" end="2000000" incr="1"><a/></for><z/></r>)~");
    ASSERT_TRUE(document.readFile(main));
    MacroMap table;
    XmlPP::processConditionals(&document, document.root, main, table, false);
    EXPECT_TRUE(document.warnings.isEmpty());
    int copies = 0;
    // Remembered to check that z, which follows the loop in the source, still ends the list after
    // two million insertions.
    const XMLNode *last = nullptr;
    for (const XMLNode *child = document.root->firstChild; child; child = child->nextSibling) {
        const auto *element = dynamic_cast<const XMLElement *>(child);
        copies += element && hasTag(*element, "a") ? 1 : 0;
        last = child;
    }
    EXPECT_EQ(copies, 2000000);
    ASSERT_NE(dynamic_cast<const XMLElement *>(last), nullptr);
    EXPECT_STREQ(static_cast<const XMLElement *>(last)->tagName(), "z");
}

TEST_F(XmlPPTest, TreeWalkSplicesLongListsWithoutRescanning)
{
    CollectingDocument document;
    // Each of the 100000 copies is an if that gives way to its child, which makes 100000
    // replacements in one sibling list. Searching for the place from the first child each time
    // would take about five billion steps.
    const QString out = runTree(
        document,
        R"~(<r><for index="i" start="0" end="100000" incr="1"><if v="1"><a/></if></for><z/></r>)~",
        "v=1", false);
    EXPECT_EQ(out.count(QStringLiteral("<a/>")), 100000);
    EXPECT_TRUE(out.endsWith(QStringLiteral("<a/><z/></r>")));
    EXPECT_TRUE(document.warnings.isEmpty());
}

TEST_F(XmlPPTest, WalksProcessDeepDocuments)
{
    // Thousands of levels, with work to do at the bottom. The trees are looked at level by
    // level: the test's own writers recurse.
    const int depth = 5000;
    QByteArray input;
    for (int i = 0; i < depth; ++i)
        input += "<a>";
    input += R"~(<if v="1"><b/></if><ifnot v="1"><c/></ifnot>)~";
    for (int i = 0; i < depth; ++i)
        input += "</a>";

    CollectingDocument document;
    const QString main = write(QStringLiteral("main.xml"), input);
    ASSERT_TRUE(document.readFile(main));
    MacroMap table = tableWithMacros(MacroMap(), QStringLiteral("v=1"));
    XmlPP::processConditionals(&document, document.root, main, table, false);
    EXPECT_TRUE(document.warnings.isEmpty());
    const XMLNode *node = document.root;
    // The root is level 1, so 4999 steps lead to the innermost a. There the if must have been
    // replaced by b, and the missing sibling shows that the ifnot is gone.
    for (int level = 1; level < depth && node; ++level)
        node = node->firstChild;
    ASSERT_NE(node, nullptr);
    const auto *bottom = dynamic_cast<const XMLElement *>(node->firstChild);
    ASSERT_NE(bottom, nullptr);
    EXPECT_STREQ(bottom->tagName(), "b");
    EXPECT_EQ(bottom->nextSibling, nullptr);

    QDomDocument dom;
    ASSERT_TRUE(dom.setContent(QString::fromUtf8(input)));
    MacroMap domTable = tableWithMacros(MacroMap(), QStringLiteral("v=1"));
    XmlPP::processConditionals(dom, main, domTable, false);
    QDomElement element = dom.documentElement();
    for (int level = 1; level < depth && !element.isNull(); ++level)
        element = element.firstChildElement();
    ASSERT_FALSE(element.isNull());
    EXPECT_EQ(element.firstChildElement().tagName(), QStringLiteral("b"));
    EXPECT_TRUE(element.firstChildElement().nextSiblingElement().isNull());
}

TEST_F(XmlPPTest, TreeWalkStopsAtRunawayNesting)
{
    QByteArray input;
    // One level beyond the limit is enough. The tree isn't turned into text afterwards, since
    // writeTree makes one nested call for each level.
    const int depth = XmlPPTreeWalk::maximumDepth + 1;
    for (int i = 0; i < depth; ++i)
        input += "<a>";
    for (int i = 0; i < depth; ++i)
        input += "</a>";
    CollectingDocument document;
    const QString main = write(QStringLiteral("main.xml"), input);
    ASSERT_TRUE(document.readFile(main));
    MacroMap table;
    XmlPP::processConditionals(&document, document.root, main, table, false);
    ASSERT_EQ(document.warnings.size(), 1);
    EXPECT_EQ(document.warnings.first().toStdString(),
              "XmlPP::processConditionals(): elements nested deeper than the limit of 100000 levels");
}

TEST_F(XmlPPTest, TreeWalkKeepsTheTableOfTheTopLevel)
{
    CollectingDocument document;
    MacroMap table;
    // An if on an absent macro adds it as an empty entry, which makes p the name that would turn
    // up here.
    runTree(document, R"~(<r><if p="1"/></r>)~", "", false, &table);
    // The walk below the root works on a copy of the table.
    EXPECT_FALSE(table.contains(QStringLiteral("p")));
    EXPECT_TRUE(table.isEmpty());
}

TEST_F(XmlPPTest, CombinesValueListsInNestedOrder)
{
    struct Case
    {
        const char *name;
        QList<QStringList> lists;
        QList<QStringList> expected;
    };
    // The last list changes fastest. No lists give one empty combination, and one empty list among
    // others gives no combination, which fits the foreach cases: no attributes copy the body once,
    // an empty list copies nothing.
    const Case cases[] = {
        {"two lists", {{"1", "2"}, {"x", "y"}}, {{"1", "x"}, {"1", "y"}, {"2", "x"}, {"2", "y"}}},
        {"no lists", {}, {{}}},
        {"an empty list", {{"1"}, {}}, {}},
        {"three lists", {{"a"}, {"b", "c"}, {"d"}}, {{"a", "b", "d"}, {"a", "c", "d"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<QStringList> output;
        XmlPP::combineValueLists(c.lists, output);
        EXPECT_EQ(output, c.expected);
    }
}

// Like TreeCase, but without warnings, since the DOM walk writes its messages to the trace log.
struct DomCase
{
    const char *name;
    const char *input;
    const char *definitions;
    bool expandAll;
    std::vector<File> files;
    const char *expected;
};

// The DOM walk follows other rules than the tree walk. It handles the root like the rest, and a
// definition made in a branch or an included file is still seen after it. ifex and for are
// ordinary elements here. An include of a missing file stays even with no_root, while a file that
// was found but doesn't parse gives way to the include's own children.
TEST_F(XmlPPTest, DomWalk)
{
    // With expand_attributes a,,c, a becomes 1, b is untouched, c is added empty and the list
    // itself is removed. This happens before the if is judged; otherwise the list would count as a
    // second condition. In expand-all mode the list stays and is expanded as well. An
    // expand_definition turns Big Name into big_name, and where the macro is absent it takes the
    // default as written. Without either it leaves nothing, but the name then counts as defined,
    // so the ifdef on q keeps y.
    const DomCase cases[] = {
        {"if and ifnot", R"~(<r><if p="ZEZAR,ARM"><a/></if><ifnot p="ARM"><b/></ifnot><if p="zezar"><c/></if></r>)~",
         "p=ZEZAR", false, {}, "<r><a/><b/></r>"},
        {"the root element is handled like any other", R"~(<if v="1"><r/></if>)~", "v=1", false, {}, "<r/>"},
        {"text passes through", R"~(<r>one<if v="1">two</if>three</r>)~", "v=1", false, {}, "<r>onetwothree</r>"},
        {"a definition in a branch is seen after it",
         R"~(<r><if v="1"><define name="d" value="1"/></if><ifdef name="d"><out/></ifdef><ifndef name="d"><no/></ifndef></r>)~",
         "v=1", false, {}, "<r><out/></r>"},
        {"define_macro", R"~(<r><define_macro name="d" value="x"/><if d="x"><a/></if></r>)~", "", false, {},
         "<r><a/></r>"},
        {"a define without a value is removed", R"~(<r><define name="d"/><ifdef name="d"><a/></ifdef></r>)~",
         "", false, {}, "<r/>"},
        {"switch", R"~(<r><switch name="m"><case value="2"><a/></case><default><b/></default><default><c/></default></switch></r>)~",
         "m=1", false, {}, "<r><c/></r>"},
        {"expand_attributes", R"~(<r><e a="$(v)" b="$(v)" expand_attributes="a,,c"/></r>)~", "v=1", false, {},
         R"~(<r><e a="1" b="$(v)" c=""/></r>)~"},
        {"expand_attributes stays in expand-all mode", R"~(<r><e a="$(v)" b="$(u:d)" expand_attributes="$(v)"/></r>)~",
         "v=1", true, {}, R"~(<r><e a="1" b="d" expand_attributes="1"/></r>)~"},
        {"expand_attributes counts before if", R"~(<r><if v="1" expand_attributes="v"><a/></if></r>)~", "v=1",
         false, {}, "<r><a/></r>"},
        {"expand_definition", R"~(<r><expand_definition name="p" lowercase="" underscore_spaces=""/><x/></r>)~",
         "p=Big Name", false, {}, "<r>big_name<x/></r>"},
        {"expand_definition takes the default", R"~(<r><expand_definition name="p" default="Plain Text"/></r>)~",
         "", false, {}, "<r>Plain Text</r>"},
        {"an empty expand_definition is removed",
         R"~(<r><expand_definition name="q"/><ifdef name="q"><y/></ifdef></r>)~", "", false, {}, "<r><y/></r>"},
        {"tree-only elements are ordinary", R"~(<r><ifex expression="1==1"><a/></ifex><for index="i"/></r>)~", "",
         false, {}, R"~(<r><ifex expression="1==1"><a/></ifex><for index="i"/></r>)~"},
        {"include with relative names", R"~(<r><include filename="inc/chunk.xml"/><z/></r>)~", "v=1", false,
         {{"inc/chunk.xml", R"~(<chunk><if v="1"><p/></if><include filename="sub.xml" no_root=""/></chunk>)~"},
          {"inc/sub.xml", "<sub><s/></sub>"}},
         "<r><chunk><p/><s/></chunk><z/></r>"},
        {"include with macros", R"~(<r><include filename="m.xml" expand_macros="" macros="w=5;q=a\;b"/><after a="$(w)" expand_attributes="a"/></r>)~",
         "", false, {{"m.xml", R"~(<m n="$(w)"><c v="$(q)"/></m>)~"}},
         R"~(<r><m n="5"><c v="a;b"/></m><after a="$(w)"/></r>)~"},
        {"a definition in an included file is seen after it", R"~(<r><include filename="d.xml"/><if d="1"><a/></if></r>)~",
         "", false, {{"d.xml", R"~(<d><define name="d" value="1"/></d>)~"}}, "<r><d/><a/></r>"},
        {"a missing include stays, even with no_root", R"~(<r><include filename="none.xml" no_root=""><f/></include></r>)~",
         "", false, {}, R"~(<r><include filename="none.xml" no_root=""><f/></include></r>)~"},
        {"an include that does not parse with no_root", R"~(<r><include filename="bad.xml" no_root=""><f/></include></r>)~",
         "", false, {{"bad.xml", "<a><b></a>"}}, "<r><f/></r>"},
        {"an include of itself stays", R"~(<r><include filename="main.xml"/></r>)~", "", false, {},
         R"~(<r><include filename="main.xml"/></r>)~"},
        {"a ring of includes", R"~(<r><include filename="a.xml"/></r>)~", "", false,
         {{"a.xml", R"~(<a><include filename="b.xml"/></a>)~"}, {"b.xml", R"~(<b><include filename="a.xml"/></b>)~"}},
         R"~(<r><a><b><include filename="a.xml"/></b></a></r>)~"},
    };
    for (const DomCase &c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(c.files);
        EXPECT_EQ(runDom(c.input, c.definitions, c.expandAll).toStdString(), c.expected);
    }
}

TEST_F(XmlPPTest, DomWalkReportsToTheTraceLog)
{
    struct Case
    {
        const char *name;
        const char *input;
        std::vector<File> files;
        QString expected;
    };
    // Each message starts with its level, warning or error. The check is startsWith because a
    // parse failure goes on with the parser's own words after the dash.
    const Case cases[] = {
        {"two conditions", R"~(<r><if a="1" b="2"/></r>)~", {},
         "warning: XmlPP::processConditionals(): one condition required for <if[not]>\n"},
        {"missing file name", R"~(<r><include/></r>)~", {},
         "error: XmlPP::processConditionals(): missing filename in <include>\n"},
        {"missing file", R"~(<r><include filename="none.xml"/></r>)~", {},
         QStringLiteral("error: XmlPP::processConditionals could not open include file %1\n").arg(path("none.xml"))},
        {"file that does not parse", R"~(<r><include filename="bad.xml"/></r>)~", {{"bad.xml", "<a>\n<b></a>"}},
         "error: XmlPP: error reading XML - "},
        {"define without a value", R"~(<r><define name="d"/></r>)~", {},
         "warning: XmlPP::processConditionals(): missing name and/or value in <define_macro>\n"},
        {"include of itself", R"~(<r><include filename="main.xml"/></r>)~", {},
         QStringLiteral("error: XmlPP::processConditionals(): include file %1 includes itself\n").arg(path("main.xml"))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeAll(c.files);
        // Every case uses the same trace.log, so the check needs a log that begins anew with each
        // child process.
        const QString log = domMessages(c.input, "", false);
        EXPECT_TRUE(log.startsWith(c.expected)) << log.toStdString();
    }
}
