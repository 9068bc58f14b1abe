/*
 * Checks the state of a newly made documentation page: three date macros, no content, and null
 * documents and time stamp.
 */
#include "preprocessor/DocumentationPage.h"

#include <QDate>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

TEST(DocumentationPage, StartsWithTodaysDateMacros)
{
    DocumentationPage page;
    // The date is read after the page is made, so if midnight falls between the two the page can
    // be a day behind but not ahead.
    const QDate today = QDate::currentDate();
    // A page made just before midnight may carry yesterday's date.
    const QDate made = page.macroTable.value("Day").toInt() == today.day() ? today : today.addDays(-1);
    EXPECT_EQ(page.macroTable.size(), 3);
    EXPECT_EQ(page.macroTable.value("Day"), QString::number(made.day()));
    EXPECT_EQ(page.macroTable.value("Month"), QLocale::system().monthName(made.month(), QLocale::LongFormat));
    EXPECT_EQ(page.macroTable.value("Year"), QString::number(made.year()));
    EXPECT_FALSE(page.macroTable.value("Day").startsWith('0'));
    EXPECT_FALSE(page.hasContent());
    EXPECT_TRUE(page.firstDocument().isNull());
    EXPECT_TRUE(page.secondDocument().isNull());
    EXPECT_TRUE(page.timeStamp.isNull());
}

} // namespace
