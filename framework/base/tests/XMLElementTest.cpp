#include "base/XMLData.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

char *copy(const char *text)
{
    return duplicateString(text, std::strlen(text));
}

std::string childNames(const XMLNode &node)
{
    std::string names;
    for (const XMLNode *child = node.firstChild; child; child = child->nextSibling) {
        if (const auto *element = dynamic_cast<const XMLElement *>(child))
            names += element->tagName();
        EXPECT_EQ(child->parent, &node);
    }
    return names;
}

} // namespace

TEST(XMLElement, KeepsAttributesInFirstSetOrder)
{
    XMLElement element(copy("e"));
    element.setAttribute(copy("b"), copy("1"));
    element.setAttribute(copy("a"), copy("2"));
    element.setAttribute(copy("b"), copy("3"));
    element.setAttribute(copy("n"), nullptr);
    ASSERT_EQ(element.attributes().size(), 3u);
    EXPECT_STREQ(element.attributes()[0].name, "b");
    EXPECT_STREQ(element.attributes()[0].value, "3");
    EXPECT_STREQ(element.attributes()[1].name, "a");
    EXPECT_TRUE(element.hasAttribute("n"));
    EXPECT_EQ(element.attribute("n"), nullptr);
    EXPECT_EQ(element.attribute("missing"), nullptr);
    element.removeAttribute("a");
    element.removeAttribute("missing");
    EXPECT_FALSE(element.hasAttribute("a"));
    EXPECT_EQ(element.attributes().size(), 2u);
    element.setTagName(copy("f"));
    EXPECT_STREQ(element.tagName(), "f");
}

TEST(XMLElement, LinksChildren)
{
    XMLElement parent(copy("p"));
    auto *a = new XMLElement(copy("a"));
    auto *b = new XMLElement(copy("b"));
    auto *c = new XMLElement(copy("c"));
    parent.appendChild(b);
    parent.prependChild(a);
    parent.appendChild(c);
    EXPECT_EQ(childNames(parent), "abc");

    parent.removeChild(b);
    EXPECT_EQ(childNames(parent), "ac");
    XMLElement stranger(copy("s"));
    parent.removeChild(&stranger);
    EXPECT_EQ(childNames(parent), "ac");

    auto *x = new XMLElement(copy("x"));
    parent.replaceChild(c, x);
    EXPECT_EQ(childNames(parent), "ax");
    delete c;

    // A chain goes after its reference child, or at the end when the reference is no child.
    b->nextSibling = nullptr;
    auto *y = new XMLElement(copy("y"));
    b->nextSibling = y;
    parent.insertChildren(a, b);
    EXPECT_EQ(childNames(parent), "abyx");
    auto *z = new XMLElement(copy("z"));
    parent.insertChildren(&stranger, z);
    EXPECT_EQ(childNames(parent), "abyxz");

    XMLElement empty(copy("e"));
    empty.insertChildren(nullptr, new XMLData(copy("t")));
    EXPECT_NE(dynamic_cast<XMLData *>(empty.firstChild), nullptr);
}
