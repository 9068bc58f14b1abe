/*
 * Checks the attribute list of an element and the linked list of its children. Children are raw
 * pointers joined by nextSibling, each with a link to its parent, and the parent remembers both
 * ends of the list. The tests change this list step by step and compare the child names, the
 * parent links and the remembered last child after a change. Nodes taken out of a list belong to
 * the test again, which reuses or deletes them.
 */
#include "base/XMLData.h"
#include "base/XMLDocument.h"
#include "base/XMLElement.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

char *copy(const char *text)
{
    return duplicateString(text, std::strlen(text));
}

// Joins the tag names in sibling order and checks on the way that each child points back to this
// parent. Children that are not elements add no name, but their parent link is still checked.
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
    // Setting b a second time replaces its value in place: the order stays b, a, n and the list
    // keeps three entries.
    element.setAttribute(copy("b"), copy("3"));
    element.setAttribute(copy("n"), nullptr);
    ASSERT_EQ(element.attributes().size(), 3u);
    EXPECT_STREQ(element.attributes()[0].name, "b");
    EXPECT_STREQ(element.attributes()[0].value, "3");
    EXPECT_STREQ(element.attributes()[1].name, "a");
    EXPECT_TRUE(element.hasAttribute("n"));
    // A null value and a missing attribute both read as nullptr here; only hasAttribute tells them
    // apart.
    EXPECT_EQ(element.attribute("n"), nullptr);
    EXPECT_EQ(element.attribute("missing"), nullptr);
    element.removeAttribute("a");
    // Removing a name that is not there changes nothing, so two attributes remain.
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

    // Removal only unlinks the node. It is not deleted, and b is inserted again further down.
    parent.removeChild(b);
    EXPECT_EQ(childNames(parent), "ac");
    XMLElement stranger(copy("s"));
    // A node that is no child of this parent leaves the list as it was.
    parent.removeChild(&stranger);
    EXPECT_EQ(childNames(parent), "ac");

    auto *x = new XMLElement(copy("x"));
    // The replaced node goes back to the caller, who has to delete it.
    parent.replaceChild(c, x);
    EXPECT_EQ(childNames(parent), "ax");
    delete c;

    // A chain goes after its reference child, or at the end when the reference is no child.
    b->nextSibling = nullptr;
    auto *y = new XMLElement(copy("y"));
    b->nextSibling = y;
    // The list is a, x at this point. The chain b, y goes in between, and both of its nodes get
    // the new parent.
    parent.insertChildren(a, b);
    EXPECT_EQ(childNames(parent), "abyx");
    auto *z = new XMLElement(copy("z"));
    parent.insertChildren(&stranger, z);
    EXPECT_EQ(childNames(parent), "abyxz");

    XMLElement empty(copy("e"));
    empty.insertChildren(nullptr, new XMLData(copy("t")));
    EXPECT_NE(dynamic_cast<XMLData *>(empty.firstChild), nullptr);
}

namespace {

// Finds the last child by following the siblings, independently of the stored lastChild link, so
// that the two can be compared.
const XMLNode *walkedLast(const XMLNode &parent)
{
    const XMLNode *last = parent.firstChild;
    while (last && last->nextSibling)
        last = last->nextSibling;
    return last;
}

} // namespace

TEST(XMLElement, LastChildLinkFollowsEveryChange)
{
    XMLElement parent(copy("p"));
    auto *a = new XMLElement(copy("a"));
    auto *b = new XMLElement(copy("b"));
    auto *c = new XMLElement(copy("c"));
    auto *d = new XMLElement(copy("d"));
    auto *e = new XMLElement(copy("e"));
    XMLElement stranger(copy("s"));
    // The steps run in order on the same parent, and each starts from the list the one before left
    // behind. Moving or removing a row therefore changes what later rows must expect.
    const struct
    {
        const char *step;
        std::function<void()> run;
        const char *names;
    } steps[] = {
        {"prepend to an empty list", [&] { parent.prependChild(b); }, "b"},
        {"append", [&] { parent.appendChild(c); }, "bc"},
        {"prepend", [&] { parent.prependChild(a); }, "abc"},
        {"remove the last", [&] { parent.removeChild(c); }, "ab"},
        {"append after a removal", [&] { c->nextSibling = nullptr; parent.appendChild(c); }, "abc"},
        {"replace the last", [&] { parent.replaceChild(c, d); }, "abd"},
        {"insert after the last", [&] { parent.insertChildren(d, e); }, "abde"},
        {"remove in the middle", [&] { parent.removeChild(b); }, "ade"},
        {"remove the first", [&] { parent.removeChild(a); }, "de"},
        {"remove the rest", [&] {
             parent.removeChild(d);
             parent.removeChild(e);
         }, ""},
        {"a chain into the empty list", [&] {
             // Nodes unlinked by earlier steps may still carry an old sibling pointer, so the
             // chain is joined and ended by hand. The reference is no child, which sends the chain
             // to the end of the list.
             a->nextSibling = b;
             b->nextSibling = nullptr;
             parent.insertChildren(&stranger, a);
         }, "ab"},
        {"a chain at the end", [&] {
             d->nextSibling = e;
             e->nextSibling = nullptr;
             parent.insertChildren(&stranger, d);
         }, "abde"},
        {"take them all", [&] { EXPECT_EQ(parent.takeChildren(), a); }, ""},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        s.run();
        EXPECT_EQ(childNames(parent), s.names);
        // With an empty list both sides are null, so this also catches a link left pointing to a
        // removed node.
        EXPECT_EQ(parent.lastChild, walkedLast(parent));
    }
    // The parent holds none of the five any more: c was replaced earlier, and takeChildren handed
    // over the other four.
    for (XMLNode *node : {static_cast<XMLNode *>(a), static_cast<XMLNode *>(b),
                          static_cast<XMLNode *>(c), static_cast<XMLNode *>(d),
                          static_cast<XMLNode *>(e)})
        delete node;
}

TEST(XMLElement, AppendGoesAfterTheRememberedLastChildWithoutWalkingTheList)
{
    // Cutting the list behind the first child shows where append looks: a walk from the first
    // child would put the new one after it, the remembered last child puts it after that.
    XMLElement parent(copy("p"));
    auto *a = new XMLElement(copy("a"));
    auto *b = new XMLElement(copy("b"));
    auto *c = new XMLElement(copy("c"));
    parent.appendChild(a);
    parent.appendChild(b);
    a->nextSibling = nullptr;
    parent.appendChild(c);
    // The new node hangs behind b, although b cannot be reached from the first child at this
    // moment.
    EXPECT_EQ(b->nextSibling, c);
    EXPECT_EQ(a->nextSibling, nullptr);
    // Joining the cut again makes b and c reachable from the first child.
    a->nextSibling = b;
    EXPECT_EQ(childNames(parent), "abc");

    // The reader appends the same way: the last of many children is the remembered one.
    XMLDocument document(false);
    std::string text = "<r>";
    for (int i = 0; i < 1000; ++i)
        text += "<c/>";
    text += "<last/></r>";
    ASSERT_TRUE(document.parse(text.c_str()));
    ASSERT_NE(document.root->lastChild, nullptr);
    // The static cast is valid because the input has only elements and this document keeps no text
    // nodes.
    EXPECT_STREQ(static_cast<XMLElement *>(document.root->lastChild)->tagName(), "last");
}
