/*
 * Loads XML from files and from strings into a document tree, runs the conditional walk over it
 * and checks the tree, the recorded warnings and the error fields. Input is written to the
 * fixture's temporary folder for loadPreprocessedXml or passed as text to loadPreprocessedText,
 * and the root's children are compared as one short line made by outline. Read and syntax failures
 * make a load return false, while problems met in the walk arrive through warning and leave the
 * result true. Macro definitions come in as one text of items separated by semicolons.
 */
#include "preprocessor/XMLPP2.h"

#include "base/XMLElement.h"
#include "testsupport/TestFiles.h"
#include "testsupport/XMLTreeText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Keeps the walk's messages so that a test can tell which problems were met.
class RecordingDocument : public XMLPP2
{
public:
    void warning(const QString &message) override { messages.append(message); }
    QStringList messages;
};

// The tags of the element's children, each with its value attribute when it has one.
std::string outline(const XMLNode *node)
{
    // A null node gives an empty text, so a load that leaves no root compares equal to an empty
    // outline.
    std::string text;
    for (const XMLNode *child = node ? node->firstChild : nullptr; child; child = child->nextSibling) {
        text += (text.empty() ? "" : " ") + tagOf(child);
        // An empty attribute still prints its equals sign: flag= is a flag element with an empty
        // v, and a bare flag has none.
        if (attributeOf(child, "v") != "(absent)")
            text += "=" + attributeOf(child, "v");
    }
    return text;
}

class XMLPP2Test : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

TEST_F(XMLPP2Test, DefinitionsAreTheOnlyStartingMacros)
{
    writeFile(path("doc.xml"),
              "<r>"
              "<ifdef name=\"ide\"><ide/></ifdef>"
              "<ifdef name=\"host\"><host/></ifdef>"
              "<if a=\"1\"><a v=\"$(b)\"/></if>"
              "<ifdef name=\"flag\"><flag v=\"$(flag:none)\"/></ifdef>"
              "</r>");
    // The definitions text is cut at semicolons, and a backslash keeps the next one in the value:
    // a=1;b=x\;y gives b the value x;y. With a=1;flag the macro flag exists but is empty, so
    // $(flag:none) becomes empty instead of taking the default none, and $(b) stays as written
    // because b has no value. A repeated name takes its last value, so a=2;a=1 satisfies the test
    // for 1.
    struct Case {
        const char *name;
        const char *definitions;
        bool expandAll;
        const char *outline;
    } cases[] = {
        {"no definitions", "", true, ""},
        {"built-in name given by the caller", "ide=x", true, "ide"},
        {"escaped separator", "a=1;b=x\\;y", true, "a=x;y"},
        {"empty items dropped", ";;a=1;;b=2;", true, "a=2"},
        {"item without a value", "a=1;flag", true, "a=$(b) flag="},
        {"later item wins", "a=2;a=1;b=3", true, "a=3"},
        {"expansion off keeps references", "a=1;b=2", false, "a=$(b)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDocument document;
        ASSERT_TRUE(loadPreprocessedXml(&document, path("doc.xml"), c.definitions, c.expandAll));
        ASSERT_NE(document.root, nullptr);
        EXPECT_EQ(tagOf(document.root), "r");
        EXPECT_EQ(outline(document.root), c.outline);
        EXPECT_TRUE(document.messages.isEmpty()) << document.messages.join("\n").toStdString();
    }
}

TEST_F(XMLPP2Test, LoadFailuresDescribeTheirCause)
{
    // The stored errorLine for this text is 2, while the closing b tag is on the third line
    // counted from one.
    writeFile(path("broken.xml"), "<r>\n<a>\n</b>\n</r>");
    struct Case {
        const char *name;
        QString file;
        std::string errorText;
        int errorLine;
    } cases[] = {
        {"missing file", path("missing.xml"), "couldn't read " + path("missing.xml").toStdString(), 0},
        {"folder", dir.path(), "couldn't read " + dir.path().toStdString(), 0},
        {"mismatched tags", path("broken.xml"), "tagName mismatch", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDocument document;
        EXPECT_FALSE(loadPreprocessedXml(&document, c.file, "a=1", true));
        EXPECT_EQ(std::string(document.errorText), c.errorText);
        EXPECT_EQ(document.errorLine, c.errorLine);
    }
}

TEST_F(XMLPP2Test, IncludesResolveAgainstTheFileAndUnwrapEnvelopes)
{
    writeFile(path("project/main.xml"),
              "<r>"
              "<include filename=\"parts/one.xml\"/>"
              "<include filename=\"parts/envelope.xml\"/>"
              "<include filename=\"parts/one.xml\" no_root=\"\"/>"
              "</r>");
    writeFile(path("project/parts/one.xml"), "<one v=\"$(x)\"><inner/></one>");
    writeFile(path("project/parts/envelope.xml"),
              "<envelope><if x=\"1\"><first v=\"$(x)\"/></if><second/></envelope>");
    RecordingDocument document;
    ASSERT_TRUE(loadPreprocessedXml(&document, path("project/main.xml"), "x=1", true));
    // The first include keeps the root one, whose child inner is not part of the outline. The
    // envelope gives way to its children, with the if inside already resolved, and no_root leaves
    // inner on its own.
    EXPECT_EQ(outline(document.root), "one=1 first=1 second inner");
    EXPECT_TRUE(document.messages.isEmpty()) << document.messages.join("\n").toStdString();
}

TEST_F(XMLPP2Test, WalkProblemsGoToTheDocument)
{
    writeFile(path("main.xml"), "<r><include filename=\"missing.xml\"/><define value=\"1\"/><keep/></r>");
    RecordingDocument document;
    // A problem inside the walk does not make the load fail.
    ASSERT_TRUE(loadPreprocessedXml(&document, path("main.xml"), QString(), false));
    // The include that failed stays in the tree, while the define without a name is reported and
    // removed.
    EXPECT_EQ(outline(document.root), "include keep");
    ASSERT_EQ(document.messages.size(), 2);
    EXPECT_TRUE(document.messages.at(0).contains(path("missing.xml")));
    EXPECT_EQ(document.messages.at(1), "XmlPP::processConditionals(): missing name in <define>");
}

TEST_F(XMLPP2Test, DocumentTypeAndDeclarationAreKept)
{
    writeFile(path("doc.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Meridix_Project_File>\n<r/>");
    RecordingDocument document;
    ASSERT_TRUE(loadPreprocessedXml(&document, path("doc.xml"), QString(), false));
    ASSERT_NE(document.doctype, nullptr);
    EXPECT_STREQ(document.doctype, "Meridix_Project_File");
    ASSERT_NE(document.version, nullptr);
    EXPECT_STREQ(document.version, "1.0");
}

TEST_F(XMLPP2Test, FragmentsLastAcrossWalksOfTheDocument)
{
    RecordingDocument document;
    ASSERT_TRUE(loadPreprocessedText(&document, "<r><xmldef name=\"f\"><item v=\"$(n)\"/></xmldef></r>",
                                     QString(), false));
    EXPECT_EQ(document.definitionTable.size(), 1u);
    // A second text replaces the tree; the recorded fragment is still there to put.
    delete document.root;
    // The pointer is cleared after the delete so that the document no longer points at the freed
    // tree when the next text is loaded.
    document.root = nullptr;
    ASSERT_TRUE(loadPreprocessedText(&document, "<r><xmlput name=\"f\" macros=\"n=2\" expand_macros=\"\"/></r>",
                                     QString(), false));
    EXPECT_EQ(outline(document.root), "item=2");
    EXPECT_TRUE(document.messages.isEmpty()) << document.messages.join("\n").toStdString();
}

TEST_F(XMLPP2Test, LoadPreprocessedTextCases)
{
    // Text without a complete root, such as an empty string or tags that are never closed, loads
    // successfully with a null root. A mismatched closing tag or a bad character fails and leaves
    // a message in errorText.
    struct Case {
        const char *name;
        const char *text;
        const char *definitions;
        bool loaded;
        const char *outline;
    } cases[] = {
        {"conditions and definitions", "<r><if a=\"1\"><x v=\"$(b)\"/></if></r>", "a=1;b=2", true, "x=2"},
        {"no built-in definitions", "<r><ifdef name=\"host_os\"><x/></ifdef></r>", "", true, ""},
        {"empty text", "", "", true, ""},
        {"mismatched tags", "<r><a></b></r>", "", false, ""},
        {"bad character in a tag", "<r><a =\"1\"/></r>", "", false, ""},
        {"text that breaks off reads as no root", "<r><a>", "", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingDocument document;
        EXPECT_EQ(loadPreprocessedText(&document, QString::fromUtf8(c.text), c.definitions, true), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(outline(document.root), c.outline);
        } else {
            EXPECT_STRNE(document.errorText, "");
        }
    }
}

TEST_F(XMLPP2Test, TextKeepsCharactersBeyondLatin1)
{
    RecordingDocument document;
    const QString text = QString::fromUtf8("<r><x v=\"$(name)\"/></r>");
    // The two characters in the value lie outside Latin-1, so a conversion through Latin-1 on the
    // way to the tree would lose them.
    ASSERT_TRUE(loadPreprocessedText(&document, text, QString::fromUtf8("name=\xce\xbb-\xe2\x82\xac"), true));
    EXPECT_EQ(outline(document.root), "x=\xce\xbb-\xe2\x82\xac");
}

TEST(MacroTableWithDefinitions, AddsToTheBaseTable)
{
    const MacroMap base{{"keep", "1"}, {"replace", "old"}};
    const MacroMap table = macroTableWithDefinitions(base, "replace=new;added=a=b;bare;x=\\;\\\\");
    const MacroMap expected{{"keep", "1"}, {"replace", "new"}, {"added", "a=b"}, {"bare", ""}, {"x", ";\\"}};
    EXPECT_EQ(table, expected);
    EXPECT_EQ(macroTableWithDefinitions(base, QString()), base);
}

} // namespace
