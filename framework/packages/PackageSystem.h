#pragma once

#include <QObject>
#include <QString>

// The installed packages; tells its views when the list of packages changes.
class PackageSystem : public QObject
{
    Q_OBJECT

public:
    explicit PackageSystem(QObject *parent = nullptr);

    // Where packages are installed.
    void setDestinationDirectory(const QString &directory) { m_destination = directory; }
    const QString &destinationDirectory() const { return m_destination; }

signals:
    void packageListChanged();

private:
    QString m_destination;
};
