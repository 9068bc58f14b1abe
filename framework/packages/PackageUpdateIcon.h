#pragma once

#include <QLabel>
#include <QPointer>

class PackageSystem;
class QStatusBar;

// The status-bar icon that shows while the package system knows of package updates.
class PackageUpdateIcon : public QLabel
{
    Q_OBJECT

public:
    explicit PackageUpdateIcon(QStatusBar *parent);

    // The system whose update state the icon shows; it is shown again whenever its list changes.
    void setPackageSystem(PackageSystem *system);

public slots:
    virtual void refresh();

private:
    QPointer<PackageSystem> m_system;
};
