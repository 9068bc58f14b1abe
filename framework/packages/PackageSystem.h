#pragma once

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

signals:
    void packageListChanged();

private:
    QString m_destination;
    QStringList m_updates;
};
