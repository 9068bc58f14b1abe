#pragma once

#include <QObject>

// The installed packages; tells its views when the list of packages changes.
class PackageSystem : public QObject
{
    Q_OBJECT

public:
    explicit PackageSystem(QObject *parent = nullptr);

signals:
    void packageListChanged();
};
