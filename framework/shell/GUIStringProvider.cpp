/*
 * Answers string lookups by forwarding each key to GUIBuilder's static text().
 */
#include "shell/GUIStringProvider.h"

#include "shell/GUIBuilder.h"

QString GUIStringProvider::message(const QString &key) const
{
    return GUIBuilder::text(key);
}
