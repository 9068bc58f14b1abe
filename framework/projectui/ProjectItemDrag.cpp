/*
 * Offers a text payload as Qt mime data under a single format, which the Qt overrides and the
 * older-style methods both take from mimeType().
 */
#include "projectui/ProjectItemDrag.h"

#include <QStringList>

ProjectItemDrag::ProjectItemDrag(QWidget *dragSource, const QString &payload)
    : m_source(dragSource)
    , m_payload(payload)
{
}

const char *ProjectItemDrag::format(int index) const
{
    return index == 0 ? mimeType() : nullptr;
}

bool ProjectItemDrag::provides(const char *type) const
{
    return type && qstrcmp(type, mimeType()) == 0;
}

// Does not look at the type; retrieveData() checks it first and can therefore pass null.
QByteArray ProjectItemDrag::encodedData(const char *) const
{
    return m_payload.toUtf8();
}

QStringList ProjectItemDrag::formats() const
{
    return {QString::fromLatin1(mimeType())};
}

bool ProjectItemDrag::hasFormat(const QString &type) const
{
    return type == QLatin1String(mimeType());
}

QVariant ProjectItemDrag::retrieveData(const QString &type, QMetaType) const
{
    return hasFormat(type) ? QVariant(encodedData(nullptr)) : QVariant();
}
