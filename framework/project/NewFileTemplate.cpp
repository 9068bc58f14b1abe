/*
 * Copies the given texts and icon into const members; a parent, if given, deletes the template
 * along with itself, as QObject does.
 */
#include "project/NewFileTemplate.h"

NewFileTemplate::NewFileTemplate(const QString &name, const QString &title, const QString &description,
                                 const QString &extension, const QPixmap &icon, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_title(title)
    , m_description(description)
    , m_extension(extension)
    , m_icon(icon)
{
}

NewFileTemplate::~NewFileTemplate() = default;
