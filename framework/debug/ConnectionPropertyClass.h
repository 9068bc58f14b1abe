#pragma once

#include "properties/PropertyClass.h"

class TargetInterface;

// The "Connection" property of a target interface: its help and its choices come from the
// interface, so a probe can list what it finds.
class ConnectionPropertyClass : public PropertyClass
{
public:
    ConnectionPropertyClass(TargetInterface *target, const QString &page, const QString &group);
    ~ConnectionPropertyClass() override;

    QString description() const override;
    // The interface's choices while it can change its connection; none otherwise.
    QStringList enumerates() const override;

private:
    TargetInterface *m_target = nullptr;
};
