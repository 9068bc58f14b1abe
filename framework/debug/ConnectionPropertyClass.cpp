/*
 * Describes a target interface's connection as an editable enumeration property, asking the
 * interface for help and choices on each call instead of storing them.
 */
#include "debug/ConnectionPropertyClass.h"

#include "debug/TargetInterface.h"

// The target is kept as a plain pointer and not deleted here, so it must outlive the property.
ConnectionPropertyClass::ConnectionPropertyClass(TargetInterface *target, const QString &page, const QString &group)
    : PropertyClass(QStringLiteral("Connection"), PropertyClass::Enumeration, QStringList(), page, group,
                    QStringLiteral("Host Connection"), QStringLiteral("Use Selected Connection"),
                    QStringLiteral("USB"), -1000)
    , m_target(target)
{
    setEnumerationEditable(true);
}

ConnectionPropertyClass::~ConnectionPropertyClass() = default;

QString ConnectionPropertyClass::description() const
{
    const QString help = m_target->connectionHelpText();
    // A null help text is replaced, so callers don't get a null string.
    return help.isNull() ? QLatin1String("") : help;
}

QStringList ConnectionPropertyClass::enumerates() const
{
    return m_target->canChangeConnection() ? m_target->connectionChoices() : QStringList();
}
