/*
 * Builds ProjectElement nodes while the preprocessor reads a file, and passes its warnings to the
 * progress interface if there is one. Attribute texts that expansion could change are stored on
 * their node first.
 */
#include "project/ProjectSystemXMLPP2.h"

#include "base/XMLElement.h"
#include "project/ProjectElement.h"
#include "project/ProjectLoadProgressInterface.h"

ProjectSystemXMLPP2::ProjectSystemXMLPP2(ProjectLoadProgressInterface *progress)
    : XMLPP2(0)
    , m_progress(progress)
{
}

ProjectSystemXMLPP2::~ProjectSystemXMLPP2() = default;

XMLElement *ProjectSystemXMLPP2::createElement(char *tagName)
{
    return new ProjectElement(tagName);
}

void ProjectSystemXMLPP2::warning(const QString &message)
{
    if (m_progress)
        m_progress->message(message);
}

void ProjectSystemXMLPP2::attributesExpanding(XMLElement *element)
{
    auto *node = dynamic_cast<ProjectElement *>(element);
    if (!node)
        return;
    for (const XMLAttribute &attribute : element->attributes()) {
        // Only a text with '$' is kept: "$(Dir)/a.c" is stored, "a.c" is not. The null test must
        // come first, as strchr needs a string.
        if (attribute.value && std::strchr(attribute.value, '$'))
            node->setWrittenText(QString::fromLatin1(attribute.name), QString::fromUtf8(attribute.value));
    }
}
