/*
 * Checks how a property value list takes in, finds, orders and destroys values. Each test must
 * settle who deletes a value: the list, guided by the value's own delete flag, or the test itself.
 * Classes that values refer to are declared ahead of the values and the list, so they are
 * destroyed after them. Refusals show in the return value and in trace text captured under a bit
 * mask.
 */
#include "properties/PropertyValueList.h"

#include "PropertyTestSupport.h"
#include "properties/PropertyClass.h"
#include "properties/SimplePropertyValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Counts its deletions so a test sees which values a list destroyed.
class CountedValue : public SimplePropertyValue
{
public:
    CountedValue(PropertyClass *propertyClass, bool deleteWithList, int *deletions)
        : SimplePropertyValue(propertyClass)
        , m_deletions(deletions)
    {
        // The base starts with the flag set, so the caller's choice has to be applied after the
        // base is constructed.
        setDeleteWithList(deleteWithList);
    }
    ~CountedValue() override { ++*m_deletions; }

private:
    // Borrowed counter; it must outlive the value because the destructor writes through it.
    int *m_deletions = nullptr;
};

std::unique_ptr<PropertyClass> makeClass(const char *title)
{
    return std::make_unique<PropertyClass>(QString::fromUtf8(title), PropertyClass::String, QString(),
                                           QString(), QString::fromUtf8(title), QString(), QString(), 0);
}

const char badValueError[] = "error: Bad property value in PropertyValueList::appendUnique\n";

} // namespace

TEST(PropertyValueList, AppendUniqueKeepsOneValuePerClass)
{
    auto first = makeClass("first");
    auto second = makeClass("second");
    SimplePropertyValue a(first.get(), QStringLiteral("a"));
    SimplePropertyValue duplicate(first.get(), QStringLiteral("dup"));
    SimplePropertyValue b(second.get(), QStringLiteral("b"));
    // These values live on the stack, and a list deletes flagged values even when it is not
    // owning, so the flags must be cleared.
    a.setDeleteWithList(false);
    duplicate.setDeleteWithList(false);
    b.setDeleteWithList(false);

    PropertyValueList values(false);
    EXPECT_FALSE(values.isOwning());
    EXPECT_TRUE(values.appendUnique(&a));
    // The class decides, not the text: a already stands for first, so the second value is refused
    // and a keeps its place.
    EXPECT_FALSE(values.appendUnique(&duplicate));
    EXPECT_TRUE(values.appendUnique(&b));
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.at(0), &a);
    EXPECT_EQ(values.findByClass(first.get()), &a);
    EXPECT_EQ(values.findByClass(second.get()), &b);
    auto absent = makeClass("absent");
    EXPECT_EQ(values.findByClass(absent.get()), nullptr);
}

TEST(PropertyValueList, BadValuesAreRefusedWithAnErrorLine)
{
    class Unbound : public SimplePropertyValue
    {
    public:
        Unbound()
            : SimplePropertyValue(nullptr)
        {
        }
    };
    Unbound unbound;
    struct Case { PropertyValue *value; quint32 mask; std::string trace; };
    // Mask 1 lets the error line through. Mask 6 leaves it out, yet the null value is still
    // refused.
    const Case cases[] = {
        {nullptr, 1u, badValueError},
        {&unbound, 1u, badValueError},
        {nullptr, 2u | 4u, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        PropertyValueList values(true);
        CapturedTrace trace(c.mask);
        EXPECT_FALSE(values.appendUnique(c.value));
        EXPECT_EQ(trace.finish(), c.trace);
        EXPECT_TRUE(values.isEmpty());
    }
}

TEST(PropertyValueList, DestructorDeletesOnlyValuesThatAskForIt)
{
    auto first = makeClass("first");
    auto second = makeClass("second");
    auto third = makeClass("third");
    for (bool owning : {false, true}) {
        SCOPED_TRACE(owning);
        int deletions = 0;
        auto kept = std::make_unique<CountedValue>(second.get(), false, &deletions);
        // Flagged for deletion but never taken in, since its class is already present when it is
        // offered; the unique_ptr stays its owner.
        auto refused = std::make_unique<CountedValue>(first.get(), true, &deletions);
        {
            PropertyValueList values(owning);
            ASSERT_TRUE(values.appendUnique(new CountedValue(first.get(), true, &deletions)));
            ASSERT_TRUE(values.appendUnique(kept.get()));
            // A value put in twice by hand is still deleted once.
            auto *twice = new CountedValue(third.get(), true, &deletions);
            values.append(twice);
            values.append(twice);
            EXPECT_FALSE(values.appendUnique(refused.get()));
        }
        // The value made for first counts once and twice counts once, in both rounds, while kept
        // has its flag off. Resetting the two pointers then brings the count to 4.
        EXPECT_EQ(deletions, 2);
        kept.reset();
        refused.reset();
        EXPECT_EQ(deletions, 4);
    }
}

TEST(PropertyValueList, SortOrdersByClassTitleByCharacterCode)
{
    auto lowerB = makeClass("beta");
    auto upperZ = makeClass("Zeta");
    auto upperA = makeClass("Alpha");
    PropertyValueList values(true);
    values.appendUnique(new SimplePropertyValue(lowerB.get()));
    values.appendUnique(new SimplePropertyValue(upperZ.get()));
    values.appendUnique(new SimplePropertyValue(upperA.get()));
    // Character codes put A (65) before Z (90) before b (98); an order that ignored case would
    // place beta between Alpha and Zeta.
    values.sort();
    ASSERT_EQ(values.size(), 3);
    EXPECT_EQ(values.at(0)->propertyClass(), upperA.get());
    EXPECT_EQ(values.at(1)->propertyClass(), upperZ.get());
    EXPECT_EQ(values.at(2)->propertyClass(), lowerB.get());
    EXPECT_LT(PropertyValueList::compareItems(values.at(0), values.at(1)), 0);
    EXPECT_EQ(PropertyValueList::compareItems(values.at(1), values.at(1)), 0);
    EXPECT_GT(PropertyValueList::compareItems(values.at(2), values.at(0)), 0);
}
