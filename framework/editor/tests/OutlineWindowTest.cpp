/*
 * Checks the tree an OutlineWindow builds from XML: which nodes get rows, in what order and with
 * what text, and which documents count as memory maps. The tests parse a string and hand it to
 * showXmlDocument(), except that the white-space test calls buildXmlOutline() on a hand-made
 * document and the last one feeds the number reader alone. Rows are reached through firstChild()
 * and nextSibling(), then cast to XMLOutlineListViewItem to read their kind, node and numbers.
 */
#include "editor/OutlineWindow.h"
#include "editor/XMLOutlineListViewItem.h"
#include "widgets/AtriumListView.h"

#include <QDomDocument>

#include <gtest/gtest.h>

namespace {

QStringList childTexts(Q3ListViewItem *parent)
{
    QStringList texts;
    for (Q3ListViewItem *item = parent->firstChild(); item; item = item->nextSibling())
        texts << item->text(0);
    return texts;
}

XMLOutlineListViewItem *asOutline(Q3ListViewItem *item)
{
    return dynamic_cast<XMLOutlineListViewItem *>(item);
}

// A parse error is recorded but does not stop the test, because the ASSERT_ macros cannot be used
// in a function that returns a value.
QDomDocument parse(const QString &text)
{
    QDomDocument document;
    EXPECT_TRUE(document.setContent(text));
    return document;
}

} // namespace

TEST(OutlineWindowTest, AttributesComeInNameOrderBeforeChildElements)
{
    OutlineWindow window;
    // The source has b before a, so the expected order can only come from sorting by name. The
    // option 7 is passed down to the rows and read back below.
    window.showXmlDocument(parse(QStringLiteral("<root b=\"2\" a=\"1\"><first/><!-- note --><second c=\"3\"/></root>")),
                           7);
    EXPECT_FALSE(window.showsMemoryMap());
    Q3ListViewItem *root = window.listView()->firstChild();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), QStringLiteral("root"));
    EXPECT_EQ(childTexts(root),
              (QStringList{QStringLiteral("a=1"), QStringLiteral("b=2"), QStringLiteral("first"),
                           QStringLiteral("note"), QStringLiteral("second")}));

    XMLOutlineListViewItem *attribute = asOutline(root->firstChild());
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->kind(), XMLOutlineListViewItem::AttributeItem);
    EXPECT_EQ(attribute->node().toElement().tagName(), QStringLiteral("root"));

    XMLOutlineListViewItem *element = asOutline(root);
    EXPECT_EQ(element->kind(), XMLOutlineListViewItem::ElementItem);
    EXPECT_EQ(element->option(), 7);
    EXPECT_FALSE(element->hasMemoryMapValues());

    // The fourth child: two attribute rows and the "first" element come before the comment.
    Q3ListViewItem *comment = root->firstChild()->nextSibling()->nextSibling()->nextSibling();
    EXPECT_EQ(asOutline(comment)->kind(), XMLOutlineListViewItem::CommentItem);
    EXPECT_EQ(childTexts(comment->nextSibling()), QStringList{QStringLiteral("c=3")});
}

TEST(OutlineWindowTest, TextRunsOfOnlyWhiteSpaceGetNoRow)
{
    struct Case {
        const char *text;
        QStringList rows;
    };
    const Case cases[] = {
        {"  \n   \n  ", {}},
        {"a\nb", {QStringLiteral("a b")}},
        {"  one   two \n", {QStringLiteral("one two")}},
    };
    // White space inside a run, line breaks included, collapses to one blank and the ends are
    // trimmed, so "  one   two \n" becomes "one two". A run with nothing left gets no row.
    for (const Case &c : cases) {
        // Each case needs a new window, because buildXmlOutline() adds rows to the list and
        // firstChild() must be this case's root.
        OutlineWindow window;
        // built by hand: the parser would drop a text node of white space before the builder sees it
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("r"));
        document.appendChild(root);
        root.appendChild(document.createTextNode(QString::fromLatin1(c.text)));
        window.buildXmlOutline(nullptr, document.documentElement(), false, 0);
        Q3ListViewItem *item = window.listView()->firstChild();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(childTexts(item), c.rows) << c.text;
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(asOutline(item->firstChild())->kind(), XMLOutlineListViewItem::TextItem);
        }
    }
}

TEST(OutlineWindowTest, MemoryMapRowsReadPlainNumbers)
{
    OutlineWindow window;
    window.showXmlDocument(parse(QStringLiteral(
        "<Processor name=\"cpu\">"
        "<MemorySegment name=\"RAM\" start=\"0x2000\" size=\"010\" access=\"ReadWrite\">"
        "<ProgramSection name=\".data\" start=\"+0x100\" address=\"12\"/>"
        "</MemorySegment></Processor>")));
    ASSERT_TRUE(window.showsMemoryMap());
    XMLOutlineListViewItem *processor = asOutline(window.memoryMapItem());
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(processor->name(), QStringLiteral("cpu"));
    EXPECT_EQ(processor->start(), 0u);

    Q3ListViewItem *item = processor->firstChild();
    // Attribute rows come before child elements, so they are stepped over to reach the segment.
    while (item && asOutline(item)->kind() != XMLOutlineListViewItem::ElementItem)
        item = item->nextSibling();
    XMLOutlineListViewItem *segment = asOutline(item);
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->name(), QStringLiteral("RAM"));
    EXPECT_EQ(segment->start(), 8192u);
    // A leading 0 means octal, so "010" is 8.
    EXPECT_EQ(segment->size(), 8u);
    EXPECT_EQ(segment->address(), 0u);
    EXPECT_EQ(segment->access(), QStringLiteral("ReadWrite"));

    item = segment->firstChild();
    while (item && asOutline(item)->kind() != XMLOutlineListViewItem::ElementItem)
        item = item->nextSibling();
    XMLOutlineListViewItem *section = asOutline(item);
    ASSERT_NE(section, nullptr);
    // The plus sign is read as an ordinary sign and does not add the segment's start: "+0x100"
    // gives 256, not 0x2100.
    EXPECT_EQ(section->start(), 256u);
    EXPECT_EQ(section->address(), 12u);
}

TEST(OutlineWindowTest, BoardMemoryDocumentTypeSelectsTheMemoryMap)
{
    OutlineWindow window;
    // The root is named "Root", so only the document type can select the memory map here.
    window.showXmlDocument(parse(QStringLiteral(
        "<!DOCTYPE Board_Memory_Definition_File><Root name=\"board\" size=\"0x10\"/>")));
    ASSERT_TRUE(window.showsMemoryMap());
    EXPECT_EQ(asOutline(window.memoryMapItem())->size(), 16u);
}

TEST(OutlineWindowTest, UnsignedLiterals)
{
    // Reading stops at the first character that is no digit of the base, so "5k" gives 5 and
    // "junk" gives 0. The last value is wider than 64 bits and is held at the maximum.
    const std::pair<const char *, quint64> cases[] = {
        {"", 0}, {"12", 12}, {"0x1F", 31}, {"017", 15}, {"+0x100", 256}, {"junk", 0}, {"5k", 5},
        {"0xFFFFFFFFFFFFFFFFFF", ~quint64(0)},
    };
    for (const auto &[text, value] : cases)
        EXPECT_EQ(XMLOutlineListViewItem::readUnsigned(QString::fromLatin1(text)), value) << text;
}
