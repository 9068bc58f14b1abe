#include "help/Dashboard.h"

#include "packages/PackageSystem.h"

Dashboard::Dashboard(PackageSystem *packages, QWidget *parent)
    : QWidget(parent)
{
    if (packages)
        connect(packages, &PackageSystem::packageListChanged, this, &Dashboard::populatePackages);
    populatePackages();
}

// The page shows no package list and no news.
void Dashboard::populatePackages()
{
}

void Dashboard::newsFeedsUpdated()
{
}
