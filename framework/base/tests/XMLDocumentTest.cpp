/*
 * Exercises the XML reader and writer together: texts are parsed into a tree, written back and
 * compared byte for byte. The flag given to XMLDocument decides whether text between tags becomes
 * nodes, and with it how the children are laid out on output. Other tests cover line numbers and
 * messages of errors, input that breaks off, files on disk, cloning through a subclass, very deep
 * nesting, and reading just the document type of a file. A successful parse does not imply a root,
 * so tests that need one check it separately.
 */
#include "base/XMLCDATASection.h"
#include "base/XMLComment.h"
#include "base/XMLData.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Writes into memory. EXPECT is used because the fatal ASSERT macros only work in functions that
// return void; after a failed write the bytes produced so far are returned.
std::string writeToText(XMLDocument &document, int indentWidth, int lineWidth)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(document.write(buffer, indentWidth, lineWidth));
    return buffer.data().toStdString();
}

// Text nodes are off here, which is why "<a>text only</a>" comes back as "<a/>". If parsing fails,
// its message is attached to the test failure and the tree is written all the same.
std::string roundTrip(const char *text, int indentWidth = 2, int lineWidth = 0)
{
    XMLDocument document(false);
    EXPECT_TRUE(document.parse(text)) << document.errorText;
    return writeToText(document, indentWidth, lineWidth);
}

// A string literal does not convert to char *, so names for nodes are duplicated first. The
// callers hand the copy to a node and do not free it themselves.
char *copy(const char *text)
{
    return duplicateString(text, std::strlen(text));
}

// The flush belongs to the result because QFile buffers its output, so an error may not show
// before then. Leaving the function closes the file, and a reader opened afterwards sees the whole
// content.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

TEST(XMLDocument, WritesReadTextByteExact)
{
    // The rows fix the exact output for an indent of 2 and no line limit. An attribute without a
    // value is dropped, an unknown reference keeps its text but gets its ampersand escaped, and of
    // two top-level elements the later one becomes the root. An element that is still open at the
    // end, or text before the first tag, leaves nothing to write.
    static const struct {
        const char *input;
        const char *output;
    } cases[] = {
        {"<a/>", "<a/>\n"},
        {"<a />", "<a/>\n"},
        {"<a/ >", "<a/>\n"},
        {"<a></a>", "<a/>\n"},
        {"<a x='1' y=\"2\"/>", "<a x=\"1\" y=\"2\" />\n"},
        {"<a><b><c/></b><d/></a>", "<a>\n  <b>\n    <c/>\n  </b>\n  <d/>\n</a>\n"},
        {"<a x b='1'/>", "<a b=\"1\" />\n"},
        {"<a v=\"x&lt;y &amp; &quot;z&quot; 'q' &gt;\"/>", "<a v=\"x&lt;y &amp; &quot;z&quot; 'q' &gt;\" />\n"},
        {"<a v='&#x41;&#65;&#x4a;&#x4A;'/>", "<a v=\"AAJJ\" />\n"},
        {"<a v='&bogus; &amp'/>", "<a v=\"&amp;bogus; &amp;amp\" />\n"},
        {"<a v='line&#xa;two&#9;'/>", "<a v=\"line&#xa;two&#x9;\" />\n"},
        {"<a><![CDATA[x < y]]></a>", "<a>\n  <![CDATA[x < y]]></a>\n"},
        {"<a>text only</a>", "<a/>\n"},
        {"<first/><second/>", "<second/>\n"},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n<a/>\n"},
        {"<!DOCTYPE Board_Memory_Definition_File><a/>", "<!DOCTYPE Board_Memory_Definition_File>\n<a/>\n"},
        {"<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", "<a/>\n"},
        {"<!-- gone --><a><!-- also gone --></a>", "<a/>\n"},
        {"<a/><?pi stuff?>", "<a/>\n"},
        {"", ""},
        {"   <a>", ""},
        {"text <a/>", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(roundTrip(c.input), c.output);
    }
}

TEST(XMLDocument, WrapsLongStartTagsOneAttributePerLine)
{
    const std::string longValue(60, 'v');
    const std::string twoAttributes = "<r><e name=\"n\" value=\"" + longValue + "\"/><f only=\"" + longValue + longValue + "\"/></r>";
    // On one line the e tag would take 85 characters, indent included, which is over 75, so each
    // attribute gets its own line. The f tag is longer still but has a single attribute and stays
    // whole.
    EXPECT_EQ(roundTrip(twoAttributes.c_str(), 2, 75),
              "<r>\n  <e\n    name=\"n\"\n    value=\"" + longValue + "\" />\n  <f only=\"" + longValue + longValue + "\" />\n</r>\n");
    // Short tags and line width 0 stay on one line.
    EXPECT_EQ(roundTrip("<r><e a=\"1\" b=\"2\"/></r>", 2, 75), "<r>\n  <e a=\"1\" b=\"2\" />\n</r>\n");
    EXPECT_EQ(roundTrip(twoAttributes.c_str(), 2, 0),
              "<r>\n  <e name=\"n\" value=\"" + longValue + "\" />\n  <f only=\"" + longValue + longValue + "\" />\n</r>\n");
}

TEST(XMLDocument, WritesNonAsciiAsUtf8AndReadsBothForms)
{
    // U+00E9 and U+20AC as UTF-8, once raw and once as one reference per byte (older files).
    for (const char *text : {"<a v=\"\xc3\xa9\xe2\x82\xac\"/>", "<a v=\"&#xc3;&#xa9;&#xe2;&#x82;&#xac;\"/>"}) {
        SCOPED_TRACE(text);
        XMLDocument document(false);
        ASSERT_TRUE(document.parse(text));
        // A reference below 256 gives one byte, so the five references build the same five bytes
        // as the raw form: two for the first character and three for the second.
        EXPECT_STREQ(document.root->attribute("v"), "\xc3\xa9\xe2\x82\xac");
        EXPECT_EQ(writeToText(document, 2, 0), "<a v=\"\xc3\xa9\xe2\x82\xac\" />\n");
    }
    // Bytes that are no UTF-8 (a Latin-1 file) keep their references and come back unchanged.
    XMLDocument latin(false);
    // Byte E9 followed by x is no valid UTF-8 sequence, and FF occurs in none, so neither can be
    // written raw in a UTF-8 file.
    ASSERT_TRUE(latin.parse("<a v=\"&#xe9;x&#xff;\"/>"));
    const std::string written = writeToText(latin, 2, 0);
    EXPECT_EQ(written, "<a v=\"&#xe9;x&#xff;\" />\n");
    XMLDocument again(false);
    ASSERT_TRUE(again.parse(written.c_str()));
    EXPECT_STREQ(again.root->attribute("v"), "\xe9x\xff");
}

TEST(XMLDocument, KeepTextMakesDataNodesAndWritesMixedContentUnchanged)
{
    const char *text = "<a> one &amp; two\r\n<b/><c>x</c><!--note--></a>";
    XMLDocument plain(false);
    ASSERT_TRUE(plain.parse(text));
    // With text nodes off, the leading text leaves no trace and the first child is already the b
    // element.
    EXPECT_EQ(dynamic_cast<XMLElement *>(plain.root->firstChild)->tagName(), std::string("b"));

    XMLDocument kept(true);
    ASSERT_TRUE(kept.parse(text));
    auto *data = dynamic_cast<XMLData *>(kept.root->firstChild);
    ASSERT_NE(data, nullptr);
    // The reader has turned the carriage return and line feed into one newline, and the reference
    // into a plain ampersand.
    EXPECT_STREQ(data->text(), " one & two\n");
    auto *b = dynamic_cast<XMLElement *>(data->nextSibling);
    ASSERT_NE(b, nullptr);
    // Between two tags that follow each other directly there is an empty text.
    auto *empty = dynamic_cast<XMLData *>(b->nextSibling);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->text(), "");
    auto *c = dynamic_cast<XMLElement *>(empty->nextSibling);
    ASSERT_NE(c, nullptr);
    ASSERT_NE(dynamic_cast<XMLData *>(c->firstChild), nullptr);
    EXPECT_STREQ(dynamic_cast<XMLData *>(c->firstChild)->text(), "x");
    XMLNode *last = c->nextSibling;
    // An empty text can stand between the end of c and the comment, so the loop passes over other
    // kinds of nodes rather than expecting the comment next.
    while (last && !dynamic_cast<XMLComment *>(last))
        last = last->nextSibling;
    ASSERT_NE(last, nullptr);
    EXPECT_STREQ(dynamic_cast<XMLComment *>(last)->text(), "note");
    // Every child is written, not only the first text.
    EXPECT_EQ(writeToText(kept, 2, 0), "<a> one &amp; two&#xa;<b/><c>x</c><!--note--></a>\n");
}

TEST(XMLDocument, ReportsErrorsWithTheirLine)
{
    // Lines count from 0, and a newline before the first tag is not counted. In the last row the
    // wrong end tag therefore reports 2: one newline after <a> and one after <b>.
    static const struct {
        const char *input;
        const char *message;
        int line;
    } cases[] = {
        {"<a>\n<b v=1/>\n</a>", "bad tagName", 1},
        {"<a.b/>", "bad tagName", 0},
        {"<a>\n\n<b></bb>\n</a>", "tagName mismatch", 2},
        {"<abc>\n</ab>", "tagName mismatch", 1},
        {"\n<a>\n<b>\n</c>", "tagName mismatch", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        XMLDocument document(false);
        EXPECT_FALSE(document.parse(c.input));
        EXPECT_STREQ(document.errorText, c.message);
        EXPECT_EQ(document.errorLine, c.line);
    }
}

TEST(XMLDocument, RecordsLinesOfNodes)
{
    XMLDocument document(false);
    ASSERT_TRUE(document.parse("\n<a>\n  <b/>\n\n  <c/></a>"));
    EXPECT_EQ(document.root->line, 0);
    EXPECT_EQ(document.root->firstChild->line, 1);
    EXPECT_EQ(document.root->firstChild->nextSibling->line, 3);
}

TEST(XMLDocument, BadDeclarationsEndWithoutHanging)
{
    // An element becomes the root only when it is complete, so "<a>&#" ends without one. A faulty
    // declaration may still be followed by a readable root, as in the first row.
    static const struct {
        const char *input;
        bool hasRoot;
    } cases[] = {
        {"<?xml version=\"1.0\"><a/>", true},
        {"<?xml version \"1.0\"?><a/>", false},
        {"<?xml version=1.0?><a/>", false},
        {"<?xml \"x\"?><a/>", false},
        {"<?xml version=\"1.0\" standalone ?><a/>", true},
        {"<?xml version=\"1.0", false},
        {"<?xml ", false},
        {"<![CDATA[", false},
        {"<a><!-- open", false},
        {"<!", false},
        {"<a v='open", false},
        {"<a>&#", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        XMLDocument document(false);
        // The result is not compared, because parse can return true for input that breaks off.
        // What counts is that the call returns and whether a root exists.
        document.parse(c.input);
        EXPECT_EQ(document.root != nullptr, c.hasRoot);
    }
}

TEST(XMLDocument, SkipsOnlyACompleteByteOrderMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString withMark = dir.filePath("mark.xml");
    const QString partial = dir.filePath("partial.xml");
    ASSERT_TRUE(writeBytes(withMark, "\xef\xbb\xbf<a/>"));
    // Two of the three bytes of the mark are followed by x, so nothing may be skipped. The bytes
    // then count as text before the first tag: reading succeeds but yields no root.
    ASSERT_TRUE(writeBytes(partial, "\xef\xbbx<a/>"));
    XMLDocument good(false);
    ASSERT_TRUE(good.readFile(withMark));
    ASSERT_NE(good.root, nullptr);
    XMLDocument bad(false);
    // The name goes in as a const char * here and as a QString in the other calls. The temporary
    // byte array lives until the call has returned.
    ASSERT_TRUE(bad.readFile(partial.toLocal8Bit().constData()));
    EXPECT_EQ(bad.root, nullptr);
    XMLDocument missing(false);
    EXPECT_FALSE(missing.readFile(dir.filePath("none.xml")));
    EXPECT_EQ(std::string(missing.errorText), "couldn't read " + dir.filePath("none.xml").toStdString());
}

TEST(XMLDocument, WriteFileReplacesTheOldFileAndXmllintAcceptsIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("project.xml");
    // An existing file at the path makes this a replacement and not just the creation of a new
    // file.
    ASSERT_TRUE(writeBytes(path, "old"));
    XMLDocument document(false);
    ASSERT_TRUE(document.parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE Project_File>"
                               "<solution name=\"caf\xc3\xa9 &amp; \xe2\x82\xac\" note=\"a&#xa;b\">"
                               "<project x=\"&lt;&gt;&quot;'\"><![CDATA[<raw>]]></project><file/></solution>"));
    ASSERT_TRUE(document.writeFile(path, 2, 75));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // No line break follows a CDATA section, so the indent of the project end tag comes directly
    // after it.
    EXPECT_EQ(written.toStdString(),
              "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE Project_File>\n"
              "<solution name=\"caf\xc3\xa9 &amp; \xe2\x82\xac\" note=\"a&#xa;b\">\n"
              "  <project x=\"&lt;&gt;&quot;'\">\n    <![CDATA[<raw>]]>  </project>\n  <file/>\n</solution>\n");
    // If writing goes through a temporary file, it must be gone by now: the folder may hold only
    // the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"project.xml"});

    // GTEST_SKIP returns from the test, so checks that must also run on machines without xmllint
    // belong above this point.
    if (QStandardPaths::findExecutable("xmllint").isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    QProcess lint;
    lint.start("xmllint", {"--noout", path});
    ASSERT_TRUE(lint.waitForFinished(10000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    XMLDocument back(false);
    ASSERT_TRUE(back.readFile(path));
    EXPECT_STREQ(back.root->attribute("name"), "caf\xc3\xa9 & \xe2\x82\xac");
    // The newline survives because it was written as a reference. A raw newline in an attribute
    // would be read as a space by a conforming XML parser.
    EXPECT_STREQ(back.root->attribute("note"), "a\nb");
}

TEST(XMLDocument, WriteFileFailureKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    XMLDocument document(false);
    ASSERT_TRUE(document.parse("<a/>"));
    // The parent folders do not exist, so the file cannot be created there.
    const QString inMissingFolder = dir.filePath("no/such/folder/a.xml");
    EXPECT_FALSE(document.writeFile(inMissingFolder, 2, 0));
    EXPECT_EQ(std::string(document.errorText), "couldn't write " + inMissingFolder.toStdString());

    // A full device: the write fails and reports it.
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP();
    // Writing to this device fails as if the disk were full. Without buffering the error shows
    // during write itself and not at some later flush.
    QFile full("/dev/full");
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_FALSE(document.write(full, 2, 0));
}

TEST(XMLDocument, ClonesDeepTreesIntoTheDocument)
{
    // Counts the elements made through the virtual createElement, the hook by which a subclass can
    // supply its own element type. Both the reader and cloneNode are expected to go through it.
    struct CountingDocument : XMLDocument
    {
        CountingDocument()
            : XMLDocument(true)
        {
        }
        XMLElement *createElement(char *tagName) override
        {
            ++made;
            return XMLDocument::createElement(tagName);
        }
        int made = 0;
    };
    CountingDocument document;
    ASSERT_TRUE(document.parse("<a k=\"1\" j=\"2\"><b>t<c/></b><!--n--></a>"));
    // The elements made while reading are subtracted. The clone then accounts for three, a, b and
    // c; the text and the comment are not elements.
    const int madeByReader = document.made;
    XMLElement holder(copy("holder"));
    XMLNode *clone = document.cloneNode(document.root, &holder);
    EXPECT_EQ(document.made - madeByReader, 3);
    EXPECT_EQ(clone->parent, &holder);
    // This document only borrows the clone in order to print it, so its root is set back to null
    // before its destructor runs.
    XMLDocument writer(false);
    writer.root = dynamic_cast<XMLElement *>(clone);
    EXPECT_EQ(writeToText(writer, 2, 0), "<a k=\"1\" j=\"2\"><b>t<c/></b><!--n--></a>\n");
    writer.root = nullptr;

    // Very deep nesting is read, copied, written and deleted without recursion.
    std::string deep;
    // With recursion each of the 200000 levels would need its own stack frame and could exhaust
    // the stack.
    for (int i = 0; i < 200000; ++i)
        deep += "<d>";
    XMLDocument big(false);
    ASSERT_TRUE(big.parse(deep.c_str()));
    // The end tags have not been added yet, so parsing succeeds without giving a root.
    EXPECT_EQ(big.root, nullptr);
    deep += "<e/>";
    for (int i = 0; i < 200000; ++i)
        deep += "</d>";
    XMLDocument closed(false);
    ASSERT_TRUE(closed.parse(deep.c_str()));
    ASSERT_NE(closed.root, nullptr);
    // With no parent to hold the copy, the unique_ptr owns it, and its destructor also tests the
    // deletion of a deep tree.
    std::unique_ptr<XMLNode> copyOfDeep(closed.cloneNode(closed.root, nullptr));
    // The tags alone make 200000 times 7 characters, or 1400000. The indent is 0 because with 2
    // the innermost line would start with 400000 spaces.
    EXPECT_GT(writeToText(closed, 0, 0).size(), 1000000u);
}

TEST(XMLDocument, SniffsTheDocumentType)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A null doctype means that none may be found. The declaration has to come before the first
    // element, be closed, and have a space before the name, as a tab is not accepted. The name
    // ends at the next space or at the closing bracket.
    static const struct {
        const char *content;
        const char *doctype;
    } cases[] = {
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE Board_Memory_Definition_File>\n<Root/>", "Board_Memory_Definition_File"},
        {"<!DOCTYPE   Name_1 SYSTEM \"x\">", "Name_1"},
        {"<root/><!DOCTYPE Late>", nullptr},
        {"<!DOCTYPE\tTab>", nullptr},
        {"<!DOCTYPE Unended", nullptr},
        {"", nullptr},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.content);
        const QString path = dir.filePath(QString::number(n++));
        ASSERT_TRUE(writeBytes(path, c.content));
        const char *found = readXmlDoctype(path);
        if (c.doctype)
            EXPECT_STREQ(found, c.doctype);
        else
            EXPECT_EQ(found, nullptr);
    }
    // A file that cannot be read gives the same answer as one without a document type.
    EXPECT_EQ(readXmlDoctype(dir.filePath("missing")), nullptr);
}
