#pragma once

#include "packages/PackageSystemPackageInfo.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The installed packages; tells its views when the list of packages changes.
class PackageSystem : public QObject
{
    Q_OBJECT

public:
    explicit PackageSystem(QObject *parent = nullptr);

    // Where packages are installed.
    void setDestinationDirectory(const QString &directory) { m_destination = directory; }
    const QString &destinationDirectory() const { return m_destination; }

    // Names of the installed packages that have a newer version, as the last list refresh found.
    const QStringList &availableUpdates() const { return m_updates; }
    void setAvailableUpdates(const QStringList &names);

    // Every package the system knows, in its order, installed or not.
    const QList<PackageSystemPackageInfo> &packages() const { return m_packages; }
    void setPackages(QList<PackageSystemPackageInfo> packages);

signals:
    void packageListChanged();

private:
    QString m_destination;
    QStringList m_updates;
    QList<PackageSystemPackageInfo> m_packages;
};
