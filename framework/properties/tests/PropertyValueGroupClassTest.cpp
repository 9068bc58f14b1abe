/*
 * Checks how a group element from an XML file becomes an Enumeration property and how its entries
 * are then found by name or by prefix. Each test writes a document to a temporary file, parses it
 * and builds a PropertyValueGroupClass from the root. The object hands back that same element and
 * searches its children, so the document has to outlive it. Building the value list and looking up
 * entries both follow document order and stop at the first child that is not an element.
 */
#include "properties/PropertyValueGroupClass.h"

#include "PropertyTestSupport.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"

#include <QFile>
#include <QTemporaryDir>

#include <vector>

#include <gtest/gtest.h>

namespace {

// Truncates the file, so rows can share one path. The flush makes a failed buffered write show up
// in the result, and the file is closed on return, before the parser opens it.
bool writeFile(const QString &path, const char *text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(text) < 0)
        return false;
    return file.flush();
}

} // namespace

TEST(PropertyValueGroupClass, GroupElementsBecomeEnumerations)
{
    struct Case {
        const char *document;
        const char *name;
        const char *page;
        const char *group;
        const char *title;
        const char *description;
        const char *defaultValue;
        QStringList enumerates;
        QStringList families;
    };
    // A missing page falls back to Code, but an empty page attribute stays empty. In the first row
    // B has no family and gets an empty one, which keeps both lists the same length. Elements
    // other than groupEntry are skipped, while a CDATA section ends the list: B after it is lost,
    // and a leading one leaves no values. An entry without a name still adds an empty value.
    const Case cases[] = {
        {"<group name=\"board\" short=\"Board\" long=\"Which board\" group=\"Board Options\" default=\"A\">"
         "<groupEntry name=\"A\" family=\"F1\"/><groupEntry name=\"B\"/><groupEntry name=\"C\" family=\"F2\"/>"
         "</group>",
         "board", "Code", "Board", "Board", "Which board", "A", textList({"A", "B", "C"}), textList({"F1", "", "F2"})},
        // Only the first entry decides whether families are split off.
        {"<group name=\"g\" page=\"Debugging\"><groupEntry name=\"A\"/><groupEntry name=\"B\" family=\"F\"/></group>",
         "g", "Debug", "", "", "", "", textList({"A", "B~~F"}), {}},
        {"<group name=\"g\" page=\"\"><other name=\"X\"/><groupEntry name=\"A\"/></group>",
         "g", "", "", "", "", "", textList({"A"}), {}},
        {"<group name=\"g\" page=\"Target\"><groupEntry name=\"A\"/><![CDATA[text]]><groupEntry name=\"B\"/></group>",
         "g", "Target", "", "", "", "", textList({"A"}), {}},
        {"<group name=\"g\"><![CDATA[first]]><groupEntry name=\"A\"/></group>",
         "g", "Code", "", "", "", "", {}, {}},
        {"<group/>", "", "Code", "", "", "", "", {}, {}},
        {"<group name=\"g\"><groupEntry family=\"F\"/><groupEntry name=\"N\"/></group>",
         "g", "Code", "", "", "", "", textList({"", "N"}), textList({"F", ""})},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("propertyGroups.xml"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.document);
        ASSERT_TRUE(writeFile(path, c.document));
        XMLDocument document(false);
        ASSERT_TRUE(document.readFile(path));
        ASSERT_NE(document.root, nullptr);
        // Both passes use the same element, since the flag is expected to change isFromLibrary()
        // and nothing else checked here.
        for (bool fromLibrary : {false, true}) {
            PropertyValueGroupClass pc(*document.root, fromLibrary);
            EXPECT_EQ(pc.name(), c.name);
            EXPECT_EQ(pc.type(), PropertyClass::Enumeration);
            EXPECT_EQ(pc.page(), c.page);
            EXPECT_EQ(pc.group(), c.group);
            EXPECT_EQ(pc.title(), c.title);
            EXPECT_EQ(pc.description(), c.description);
            EXPECT_EQ(pc.defaultValue(), c.defaultValue);
            EXPECT_EQ(pc.enumerates(), c.enumerates);
            EXPECT_EQ(pc.families(), c.families);
            EXPECT_EQ(pc.order(), 0);
            EXPECT_EQ(pc.groupElement(), document.root);
            EXPECT_EQ(pc.isFromLibrary(), fromLibrary);
        }
    }
}

TEST(PropertyValueGroupClass, EntriesAreFoundExactlyOrByPrefix)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("propertyGroups.xml"));
    ASSERT_TRUE(writeFile(path, "<group name=\"Core\">"
                                "<groupEntry name=\"Plain\"/>"
                                "<groupEntry name=\"RV32IMAC\" aka=\"imac_zicsr\"/>"
                                "<other aka=\"Legacy\"/>"
                                "<groupEntry name=\"\"/>"
                                "<![CDATA[end]]>"
                                "<groupEntry name=\"Hidden\"/>"
                                "</group>"));
    XMLDocument document(false);
    ASSERT_TRUE(document.readFile(path));
    ASSERT_NE(document.root, nullptr);
    const PropertyValueGroupClass core(*document.root, false);

    std::vector<const XMLElement *> children;
    // A child that is not an element is stored as null instead of being skipped, so an index here
    // equals the child's position in the document.
    for (const XMLNode *child = document.root->firstChild; child; child = child->nextSibling)
        children.push_back(dynamic_cast<const XMLElement *>(child));
    ASSERT_GE(children.size(), 4u);
    const XMLElement *plain = children[0];
    const XMLElement *rv = children[1];
    const XMLElement *legacy = children[2];
    const XMLElement *empty = children[3];

    EXPECT_EQ(core.findGroupEntry(QStringLiteral("Plain")), plain);
    EXPECT_EQ(core.findGroupEntry(QStringLiteral("plain")), nullptr) << "the exact lookup keeps case";
    EXPECT_EQ(core.findGroupEntry(QStringLiteral("Legacy")), nullptr) << "only entries have names";
    // A null text equals an empty one in Qt, so it finds the entry whose name is empty.
    EXPECT_EQ(core.findGroupEntry(QString()), empty);
    EXPECT_EQ(core.findGroupEntry(QStringLiteral("Hidden")), nullptr) << "the walk stops at the first non-element";

    // The entry's name or aka has to be a prefix of the text, not the other way round, and the
    // first match in document order wins. The empty name matches anything, so it catches only what
    // the three elements before it leave. A missing attribute must not count as an empty prefix,
    // or the first entry, which has no aka, would take every text. Hidden also ends at the empty
    // entry, because its own entry lies behind the CDATA section.
    const struct
    {
        const char *text;
        const XMLElement *expected;
    } cases[] = {
        {"Plain", plain},
        {"plainly", plain},          // a name prefix, in another case
        {"RV32IMAC_extra", rv},
        {"IMAC_ZICSR_v2", rv},       // an aka prefix, in another case
        {"legacy core", legacy},     // an aka on any element counts
        {"Unknown", empty},          // an empty name is a prefix of every text
        {"Hidden", empty},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(core.findGroupEntryByPrefix(QString::fromLatin1(c.text)), c.expected);
    }
}
