/*
 * Checks two DOM helpers on small literal documents: a search below an element by tag and name,
 * and a copy of child elements from one document into another. Each test parses its own text first
 * and stops there if that fails.
 */
#include "project/DomHelpers.h"

#include <QDomDocument>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DomHelpersTest, FindElementByTagAndName)
{
    QDomDocument document;
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<menu name=\"top\"><item name=\"Open\" id=\"1\"/><group id=\"g\"><item name=\"Save\" id=\"2\"/>"
        "<item id=\"3\"/><item name=\"save\" id=\"4\"/></group><item name=\"Save\" id=\"5\"/></menu>")));
    const QDomElement root = document.documentElement();
    const struct {
        const char *tag;
        const char *name;
        const char *id; // empty: no element
    } cases[] = {
        {"item", "", "1"},
        {"item", "Save", "2"},
        {"item", "save", "4"},
        {"item", "Close", ""},
        {"menu", "top", ""}, // only elements below the root
        {"group", "", "g"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.name);
        // The search goes down in document order: "item" with "Save" gives id 2 inside the group,
        // not the later id 5. An empty name accepts the first element with the tag.
        const QDomElement found = findElementByTagAndName(root, c.tag, c.name);
        if (*c.id)
            EXPECT_EQ(found.attribute("id"), c.id);
        else
            EXPECT_TRUE(found.isNull());
    }
}

TEST(DomHelpersTest, AppendChildElementCopiesSkipsTextAndComments)
{
    QDomDocument source;
    // Five child nodes: text, a, a comment, c and text.
    ASSERT_TRUE(source.setContent(QStringLiteral("<s>text<a x=\"1\"><b/></a><!-- note --><c/>tail</s>")));
    QDomDocument target;
    ASSERT_TRUE(target.setContent(QStringLiteral("<t><old/></t>")));
    QDomElement top = target.documentElement();
    appendChildElementCopies(source.documentElement(), top);
    // toString(-1) adds no line breaks.
    EXPECT_EQ(target.toString(-1), "<t><old/><a x=\"1\"><b/></a><c/></t>");
    // The source keeps its children.
    EXPECT_EQ(source.documentElement().childNodes().count(), 5);
}

} // namespace
