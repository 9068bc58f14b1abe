/*
 * Checks how a file suffix finds its group in a list of filter entries, each a group name, a bar
 * and suffixes separated by semicolons. The entries are tried in order, and a suffix listed
 * nowhere gets the fallback group.
 */
#include "shell/FileGroups.h"
#include "testsupport/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(FileTypeGroupNameTest, FirstEntryListingTheSuffixNamesTheGroup)
{
    // The order matters for "c", which two entries list. "Broken entry" has no bar, so it lists no
    // suffix, not even its own text.
    const QStringList filters{QStringLiteral("C Source Files|c"), QStringLiteral("C Header Files|h"),
                              QStringLiteral("C and Assembly|c;s;S"), QStringLiteral("Broken entry"),
                              QStringLiteral("Empty|"), QStringLiteral("Text Files|txt;log")};
    struct Case {
        const char *suffix;
        const char *group;
    } cases[] = {
        {"c", "C Source Files"},     // the first of two entries that list it
        {"h", "C Header Files"},
        {"s", "C and Assembly"},
        {"S", "C and Assembly"},
        {"C", "(Other Files)"},      // compared with case
        {"", "(Other Files)"},       // a file without suffix
        {"log", "Text Files"},
        {"Broken entry", "(Other Files)"},
        {"xyz", "(Other Files)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.suffix);
        EXPECT_EQ(fileTypeGroupName(filters, QString::fromLatin1(c.suffix)), QString::fromLatin1(c.group));
    }
    EXPECT_EQ(fileTypeGroupName({}, QStringLiteral("c")), QStringLiteral("(Other Files)"));
}

} // namespace
