/*
 * Checks a single element of a memory map: how its tag selects a kind, how number texts are read,
 * how a relative start is added to a base, and how attributes, ordering and copying behave.
 * Numbers have two readers, one for 64-bit literals and one for 32-bit expressions, and both store
 * 0 and an error text on failure. The two helpers build elements without a parser, so a test sets
 * just the attributes it is about.
 */
#include "project/MemoryMapElement.h"

#include "base/XMLDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

std::unique_ptr<MemoryMapElement> makeElement(const char *tag)
{
    // The element is given a fresh duplicate, not the string literal itself; the length excludes
    // the closing zero.
    return std::make_unique<MemoryMapElement>(duplicateString(tag, std::strlen(tag)), false);
}

void set(MemoryMapElement &element, const char *name, const char *value)
{
    element.setAttribute(duplicateString(name, std::strlen(name)), duplicateString(value, std::strlen(value)));
}

TEST(MemoryMapElementTest, KindFollowsTheExactTag)
{
    const struct {
        const char *tag;
        MemoryMapElement::Kind kind;
    } cases[] = {
        {"MemorySegment", MemoryMapElement::MemorySegment}, {"Register", MemoryMapElement::Register},
        {"ProgramSection", MemoryMapElement::ProgramSection}, {"Root", MemoryMapElement::Root},
        {"RegisterGroup", MemoryMapElement::RegisterGroup}, {"BitField", MemoryMapElement::BitField},
        {"Enum", MemoryMapElement::Enum}, {"Processor", MemoryMapElement::Processor},
        {"Vector", MemoryMapElement::Vector}, {"Import", MemoryMapElement::Other},
        {"memorysegment", MemoryMapElement::Other}, {"Registers", MemoryMapElement::Other},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(makeElement(c.tag)->kind(), c.kind);
        // The static lookup and the element's own kind must agree.
        EXPECT_EQ(int(c.kind), int(MemoryMapElement::kindOfTag(c.tag)));
    }
    // Both ends of the numbering are pinned, so adding or removing a kind in between shows up
    // here.
    EXPECT_EQ(MemoryMapElement::MemorySegment, 0);
    EXPECT_EQ(MemoryMapElement::Other, 9);
}

TEST(MemoryMapElementTest, LiteralSyntax)
{
    // The prefix picks the radix, so "010" is 8 and "0b101" is 5. Blank text is a valid 0, U and L
    // suffixes are dropped in either case, and a minus sign wraps: "-1" becomes UINT64_MAX. A
    // wrong letter or digit is named in the error, as in "12a", while "4.5" and "32Ux" get the
    // general message.
    const struct {
        const char *text;
        bool ok;
        uint64_t value;
        const char *error;
    } cases[] = {
        {"", true, 0, ""},
        {"   ", true, 0, ""},
        {"32", true, 32, ""},
        {"  32", true, 32, ""},
        {"32U", true, 32, ""},
        {"32ul", true, 32, ""},
        {"32ULL", true, 32, ""},
        {"0x20", true, 32, ""},
        {"0X2f", true, 47, ""},
        {"0xFFFFFFFFFFFFFFFF", true, UINT64_MAX, ""},
        {"0b101", true, 5, ""},
        {"010", true, 8, ""},
        {"0", true, 0, ""},
        {"0U", true, 0, ""},
        {"-1", true, UINT64_MAX, ""},
        {"+7", true, 7, ""},
        {"019", false, 0, "\"019\": '9' is not a valid octal digit"},
        {"0b102", false, 0, "\"0b102\": '2' is not a valid binary digit"},
        {"0x1G", false, 0, "\"0x1G\": 'G' is not a valid hexadecimal digit"},
        {"12a", false, 0, "\"12a\": 'a' is not a valid decimal digit"},
        {"0x", false, 0, "\"0x\" is not a number"},
        {"-", false, 0, "\"-\" is not a number"},
        {"4.5", false, 0, "\"4.5\" is not a number"},
        {"32Ux", false, 0, "\"32Ux\" is not a number"},
        {"0x10000000000000000", false, 0, "\"0x10000000000000000\" is too large"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The odd starting value proves that a failed read stores 0 rather than leaving the
        // variable alone.
        uint64_t value = 12345;
        QString error;
        EXPECT_EQ(MemoryMapElement::readLiteral(QString::fromLatin1(c.text), &value, &error), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(error.toStdString(), c.error);
    }
}

TEST(MemoryMapElementTest, ExpressionSyntax)
{
    // Literals inside an expression follow the same radix rules: "010 + 1" is 8 + 1 = 9, and
    // "(0x100 + 4) << 1" is 260 * 2 = 520. The result must fit in 32 bits, so 0x100000000 fails,
    // while -4 wraps to 0xfffffffc. Unlike the literal reader, this one rejects an empty text.
    const struct {
        const char *text;
        bool ok;
        uint32_t value;
        const char *error;
    } cases[] = {
        {"0x1000*2", true, 8192, ""},
        {"(0x100 + 4) << 1", true, 520, ""},
        {"0x20000000 + 64K", false, 0, "\"64K\": 'K' is not a valid decimal digit"},
        {"010 + 1", true, 9, ""},
        {"0b11 | 0x4", true, 7, ""},
        {"32U", true, 32, ""},
        {"-4", true, 0xfffffffc, ""},
        {"0xFFFFFFFF", true, 0xffffffff, ""},
        {"019", false, 0, "\"019\": '9' is not a valid octal digit"},
        {"0x100 + 0x1G", false, 0, "\"0x1G\": 'G' is not a valid hexadecimal digit"},
        {"0x100000000", false, 0, "\"0x100000000\" does not fit in 32 bits"},
        {"FLASH_START", false, 0, "\"FLASH_START\" is not an integer expression"},
        {"$(FlashSize)", false, 0, "\"$(FlashSize)\" is not an integer expression"},
        {"(1", false, 0, "\"(1\" is not an integer expression"},
        {"", false, 0, "\"\" is not an integer expression"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        uint32_t value = 12345;
        QString error;
        EXPECT_EQ(MemoryMapElement::evaluate32(QString::fromLatin1(c.text), &value, &error), c.ok);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(error.toStdString(), c.error);
    }
}

TEST(MemoryMapElementTest, ComputeStartAddsTheBaseOnlyToRelativeTexts)
{
    // A leading plus makes the start relative: "+0x100" on base 0x1000 gives 0x1100, while plain
    // "0x100" ignores the base. A faulty offset counts as 0, so "+" leaves the base 0x1000 and
    // "bad" leaves 0. In the last case 0xfffff000 + 0x2000 passes 32 bits and wraps to 0x1000.
    const struct {
        const char *start;
        uint32_t base;
        bool ok;
        uint32_t result;
    } cases[] = {
        {"+0x100", 0x1000, true, 0x1100},
        {"0x100", 0x1000, true, 0x100},
        {"", 0x1000, true, 0},
        {"+", 0x1000, false, 0x1000},
        {"bad", 0x1000, false, 0},
        {"+0xfffff000", 0x2000, true, 0x1000}, // unsigned 32-bit arithmetic
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.start);
        auto element = makeElement("ProgramSection");
        set(*element, "start", c.start);
        EXPECT_EQ(element->computeStart(c.base), c.ok);
        EXPECT_EQ(element->start(), c.result);
    }
}

TEST(MemoryMapElementTest, AttributePredicates)
{
    // Access values must match in exact case, but "yes" for load may be written in any case.
    // Presence also differs by attribute: an empty keep or runin counts as present, whereas an
    // empty start, load, alignment or inputsections counts as absent.
    struct Case {
        const char *name;
        const char *attribute;
        const char *value; // null: attribute absent
        // A pointer to a member function lets one table drive all these predicates.
        bool (MemoryMapElement::*predicate)() const;
        bool expected;
    } cases[] = {
        {"access ReadOnly", "access", "ReadOnly", &MemoryMapElement::accessIsReadOnly, true},
        {"access readonly is read and write", "access", "readonly", &MemoryMapElement::accessIsReadOnly, false},
        {"access absent", "access", nullptr, &MemoryMapElement::accessIsReadOnly, false},
        {"access WriteOnly", "access", "WriteOnly", &MemoryMapElement::accessIsWriteOnly, true},
        {"access None", "access", "None", &MemoryMapElement::accessIsNone, true},
        {"access ReadWrite", "access", "ReadWrite", &MemoryMapElement::accessIsNone, false},
        {"load yes", "load", "yes", &MemoryMapElement::isLoad, true},
        {"load YES", "load", "YES", &MemoryMapElement::isLoad, true},
        {"load No", "load", "No", &MemoryMapElement::isLoad, false},
        {"load absent", "load", nullptr, &MemoryMapElement::isLoad, false},
        {"load empty has no load", "load", "", &MemoryMapElement::hasLoad, false},
        {"keep Yes", "keep", "Yes", &MemoryMapElement::isKeep, true},
        {"keep empty is present", "keep", "", &MemoryMapElement::hasKeep, true},
        {"start empty is not a start", "start", "", &MemoryMapElement::hasStart, false},
        {"size set", "size", "4", &MemoryMapElement::hasSize, true},
        {"alignment empty", "alignment", "", &MemoryMapElement::hasAlignment, false},
        {"runin empty is present", "runin", "", &MemoryMapElement::hasRunIn, true},
        {"inputsections empty", "inputsections", "", &MemoryMapElement::hasInputSections, false},
        {"fill absent", "fill", nullptr, &MemoryMapElement::hasFill, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto element = makeElement("ProgramSection");
        if (c.value)
            set(*element, c.attribute, c.value);
        // unique_ptr has no ->* operator, so the element is dereferenced before the member pointer
        // is applied.
        EXPECT_EQ(((*element).*(c.predicate))(), c.expected);
    }
    auto element = makeElement("ProgramSection");
    // A null name means the attribute is absent, an empty one that it is there without text;
    // callers can tell the two apart.
    EXPECT_TRUE(element->name().isNull());
    set(*element, "name", "");
    EXPECT_FALSE(element->name().isNull());
    EXPECT_TRUE(element->name().isEmpty());
}

TEST(MemoryMapElementTest, AlignmentIsALiteral)
{
    // Alignment goes by the literal rules, where a leading zero means octal, so "08" fails. A
    // failed read returns 0 and clears the flag.
    const struct {
        const char *text;
        bool ok;
        uint64_t value;
    } cases[] = {{"4", true, 4}, {"0x100", true, 256}, {"0x1_0", false, 0}, {"08", false, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto element = makeElement("ProgramSection");
        set(*element, "alignment", c.text);
        // Starts as the opposite of the expected result, so a flag that is left unset fails the
        // test.
        bool ok = !c.ok;
        EXPECT_EQ(element->alignment(&ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(MemoryMapElementTest, CompareByStartOrdersAscending)
{
    auto low = makeElement("MemorySegment");
    auto high = makeElement("MemorySegment");
    auto top = makeElement("MemorySegment");
    low->setStart(0x100);
    high->setStart(0x20000000);
    top->setStart(0x80000000); // above INT32_MAX: compared unsigned
    const struct {
        const char *name;
        const MemoryMapElement *a;
        const MemoryMapElement *b;
        // The result is exactly -1, 0 or 1. A signed comparison would take 0x80000000 for a
        // negative number and turn the "unsigned" case round.
        int expected;
    } cases[] = {
        {"lower first", low.get(), high.get(), -1},
        {"higher after", high.get(), low.get(), 1},
        {"equal", low.get(), low.get(), 0},
        {"unsigned", high.get(), top.get(), -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MemoryMapElement::compareByStart(c.a, c.b), c.expected);
    }
    EXPECT_TRUE(MemoryMapElement::lessByStart(low.get(), top.get()));
    EXPECT_FALSE(MemoryMapElement::lessByStart(top.get(), low.get()));
}

TEST(MemoryMapElementTest, CopyTakesAttributesAndNumbersButNoChildrenOrLinks)
{
    // 13 is the length of "MemorySegment" without its closing zero.
    auto element = std::make_unique<MemoryMapElement>(duplicateString("MemorySegment", 13), true);
    set(*element, "name", "RAM");
    set(*element, "start", "0x1000");
    element->setStart(0x1000);
    element->setSize(64);
    // release gives up the unique_ptr's ownership, leaving the child to the element it is appended
    // to.
    element->appendChild(makeElement("ProgramSection").release());
    element->importElement = makeElement("Import");
    element->lastModified = QDateTime::currentDateTime();

    // Only what describes the element itself is carried over: tag, attributes in their order,
    // start and size. Children, the import link, the file time and the read-only flag start out
    // fresh, so the copy is not tied to the tree or file of its source.
    MemoryMapElement copy(*element);
    EXPECT_STREQ(copy.tagName(), "MemorySegment");
    EXPECT_EQ(copy.kind(), MemoryMapElement::MemorySegment);
    EXPECT_EQ(copy.start(), 0x1000u);
    EXPECT_EQ(copy.size(), 64u);
    ASSERT_EQ(copy.attributes().size(), 2u);
    EXPECT_STREQ(copy.attributes()[0].name, "name");
    EXPECT_STREQ(copy.attributes()[1].value, "0x1000");
    EXPECT_EQ(copy.firstChild, nullptr);
    EXPECT_EQ(copy.importElement, nullptr);
    EXPECT_FALSE(copy.lastModified.isValid());
    EXPECT_FALSE(copy.readOnly);
}

} // namespace
