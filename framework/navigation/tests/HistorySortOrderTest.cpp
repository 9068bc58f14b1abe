/*
 * Checks the sort direction of the history fields against a separately written list of ascending
 * ids, then against single worked cases.
 */
#include "navigation/HistorySortOrder.h"

#include <gtest/gtest.h>

#include <set>

TEST(HistorySortOrder, AscendingAndDescendingFields)
{
    const std::set<int> ascending{1, 4, 5, 9, 11, 15, 16, 17, 20, 21, 22, 24, 25};
    // The range runs past both ends of the known ids, so negative ids and those above 25 are
    // covered as largest first.
    for (int id = -3; id <= 40; ++id) {
        SCOPED_TRACE(id);
        const bool descending = !ascending.count(id);
        EXPECT_EQ(isDescendingField(id), descending);
        EXPECT_EQ(applySortDirection(id, true), descending);
        EXPECT_EQ(applySortDirection(id, false), !descending);
    }
}

TEST(HistorySortOrder, DocumentedCases)
{
    struct Case {
        int field;
        bool firstGreater;
        bool firstComesFirst;
    };
    // Fields 25 and 26 stand on either side of the border between known and unknown ids.
    const Case cases[] = {{7, true, true}, {1, true, false}, {1, false, true}, {26, true, true},
                          {-1, true, true}, {25, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(applySortDirection(c.field, c.firstGreater), c.firstComesFirst);
    }
}
