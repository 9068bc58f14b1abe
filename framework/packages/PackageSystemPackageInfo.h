#pragma once

#include <QList>
#include <QString>

// One package the package system knows: its installed version, where it is installed and the
// files it installed there, each with the CRC-32 it had then.
struct PackageSystemPackageInfo
{
    struct InstalledFile
    {
        QString name; // relative to the installation folder
        quint32 crc32 = 0;
    };

    QString name;
    QString installedVersion; // empty when the package is not installed
    bool updateAvailable = false; // a newer version than the installed one is listed
    QString folder; // empty: the packages folder
    QList<InstalledFile> files;

    bool isInstalled() const { return !installedVersion.isEmpty(); }
    bool isUpdateAvailable() const { return updateAvailable; }
};
