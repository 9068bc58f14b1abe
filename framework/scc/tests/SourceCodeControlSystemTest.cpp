/*
 * Checks that logged lines are handed out once and in the order they came, that logMessage returns
 * 0 for the lines tried here, and that a null string is kept as an entry instead of being dropped.
 */
#include "scc/SourceCodeControlSystem.h"

#include <gtest/gtest.h>

TEST(SourceCodeControlSystemTest, LogLinesAreTakenOnceInOrder)
{
    SourceCodeControlSystem system;
    EXPECT_TRUE(system.takeMessages().isEmpty());
    EXPECT_EQ(system.logMessage(QStringLiteral("cd /work/project")), 0);
    EXPECT_EQ(system.logMessage(QStringLiteral("git status")), 0);
    EXPECT_EQ(system.logMessage(QString()), 0);
    EXPECT_EQ(system.takeMessages(), (QStringList{QStringLiteral("cd /work/project"), QStringLiteral("git status"), QString()}));
    // Only what came after the last call.
    EXPECT_TRUE(system.takeMessages().isEmpty());
    system.logMessage(QStringLiteral("later"));
    EXPECT_EQ(system.takeMessages(), QStringList{QStringLiteral("later")});
}
