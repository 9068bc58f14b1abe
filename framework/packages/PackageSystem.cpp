/*
 * Stores the package list and the update names, and announces changes to either through one
 * signal.
 */
#include "packages/PackageSystem.h"

PackageSystem::PackageSystem(QObject *parent)
    : QObject(parent)
{
}

void PackageSystem::setAvailableUpdates(const QStringList &names)
{
    // The same names in the same order emit nothing, whereas setPackages emits on each call.
    if (names == m_updates)
        return;
    m_updates = names;
    emit packageListChanged();
}

void PackageSystem::setPackages(QList<PackageSystemPackageInfo> packages)
{
    m_packages = std::move(packages);
    emit packageListChanged();
}
