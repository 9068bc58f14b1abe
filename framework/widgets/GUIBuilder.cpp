/*
 * Looks up interface texts by a key made of an object name and a suffix, with a null text standing
 * for a missing entry.
 */
#include "widgets/GUIBuilder.h"

GUIBuilder *GUIBuilder::instance()
{
    static GUIBuilder builder;
    return &builder;
}

QString GUIBuilder::lookupText(const QString &key) const
{
    const auto found = m_texts.constFind(key);
    return found == m_texts.constEnd() ? QString() : found.value();
}

QString objectTextKey(const QString &objectName, const QString &suffix)
{
    // Objects that differ only after the colon share a text: "find:2" with ".description" gives
    // "find.description".
    return objectName.section(u':', 0, 0) + suffix;
}

QString lookupDescription(const QString &objectName)
{
    if (objectName.isEmpty())
        return QString();
    return GUIBuilder::instance()->lookupText(objectTextKey(objectName, QStringLiteral(".description")));
}
