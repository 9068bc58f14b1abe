/*
 * Checks how elementApplies decides from an element's property and value attributes, and from the
 * project property looked up by name, whether a register description applies. Each case parses one
 * element and answers the lookup with a fixed string.
 */
#include "TessLoadZEZARDebugger.h"

#include "base/XMLDocument.h"
#include "base/XMLElement.h"

#include <gtest/gtest.h>

namespace {

TEST(RegisterDescriptionElements, ApplyByProjectProperty)
{
    struct Case
    {
        const char *element;
        const char *propertyValue;
        bool applies;
    };
    // The value attribute is a comma-separated list, of which one item must match: "a,b" accepts a
    // or b but not "a,b" itself. An empty property value matches nothing, not even the empty item
    // in "a,,b".
    const Case cases[] = {
        {R"(<Register name="r"/>)", "", true},
        {R"(<Register name="r" property="X" value="a,b"/>)", "a", true},
        {R"(<Register name="r" property="X" value="a,b"/>)", "b", true},
        {R"(<Register name="r" property="X" value="a,b"/>)", "c", false},
        {R"(<Register name="r" property="X" value="a,b"/>)", "", false},
        {R"(<Register name="r" property="X" value="a,,b"/>)", "", false},
        {R"(<Register name="r" property="X" value=""/>)", "", false},
        // Values compare exactly.
        {R"(<Register name="r" property="X" value="a,b"/>)", "A", false},
        {R"(<Register name="r" property="X" value="a,b"/>)", "a,b", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.element) + " with " + c.propertyValue);
        XMLDocument document(false);
        ASSERT_TRUE(document.parse(c.element));
        ASSERT_NE(document.root, nullptr);
        QString asked;
        const bool applies = TessLoadZEZARDebugger::elementApplies(*document.root, [&](const QString &name) {
            asked = name;
            return QString::fromLatin1(c.propertyValue);
        });
        EXPECT_EQ(applies, c.applies);
        // Without a property attribute the name asked for is left unchecked.
        if (document.root->attribute("property")) {
            EXPECT_EQ(asked.toStdString(), "X");
        }
    }
}

} // namespace
