/*
 * Builds a property class from a macro name, a system flag and a description, and checks that it
 * presents the macro as a String property named and titled by its reference form, $(AtriumDir),
 * while macroName keeps the bare name.
 */
#include "properties/MacroPropertyClass.h"

#include <gtest/gtest.h>

TEST(MacroPropertyClass, ShowsTheMacroAsAStringOnThePropertiesPage)
{
    struct Case { bool system; const char *group; };
    const Case cases[] = {
        {true, "System Macro Values"},
        {false, "(Build Macro Values)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.group);
        MacroPropertyClass pc(QStringLiteral("AtriumDir"), c.system, QStringLiteral("Installation folder"));
        EXPECT_EQ(pc.name(), "$(AtriumDir)");
        EXPECT_EQ(pc.title(), "$(AtriumDir)");
        EXPECT_EQ(pc.macroName(), "AtriumDir");
        EXPECT_EQ(pc.type(), PropertyClass::String);
        EXPECT_EQ(pc.page(), "Properties");
        // The flag decides the group; the other values checked here are the same for both rows.
        EXPECT_EQ(pc.group(), c.group);
        EXPECT_EQ(pc.description(), "Installation folder");
        EXPECT_TRUE(pc.defaultValue().isNull());
        EXPECT_EQ(pc.order(), 0);
        EXPECT_TRUE(pc.enumerates().isEmpty());
    }
}
