/*
 * Checks which slots a Dashboard connects to its package system, and that it works without one.
 */
#include "help/Dashboard.h"
#include "packages/PackageSystem.h"

#include <gtest/gtest.h>

// The package list's changes reach populatePackages; the news feeds reach nothing.
TEST(Dashboard, FollowsThePackageListOnly)
{
    PackageSystem packages;
    Dashboard dashboard(&packages);
    emit packages.packageListChanged();
    // Disconnecting returns true just when such a connection existed, so the result shows what the
    // constructor connected.
    EXPECT_TRUE(QObject::disconnect(&packages, &PackageSystem::packageListChanged, &dashboard,
                                    &Dashboard::populatePackages));
    EXPECT_FALSE(QObject::disconnect(&packages, &PackageSystem::packageListChanged, &dashboard,
                                     &Dashboard::newsFeedsUpdated));
    dashboard.newsFeedsUpdated();

    // A null package system must be accepted by the constructor and by populatePackages.
    Dashboard withoutPackages(nullptr);
    withoutPackages.populatePackages();
}
