#include "packages/PackageSystem.h"

PackageSystem::PackageSystem(QObject *parent)
    : QObject(parent)
{
}
