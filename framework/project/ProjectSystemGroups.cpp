// The project system's share of the property-group files: the registry's lifetime and the
// group macros of a node.
#include "project/ProjectSystem.h"

#include "project/PropertyValueGroupFile.h"
#include "project/PropertyValueGroupFileRegistry.h"
#include "properties/PropertyClassList.h"

void ProjectSystem::PropertyGroupFilesDeleter::operator()(PropertyValueGroupFileRegistry *registry) const
{
    delete registry;
}

void ProjectSystem::createPropertyGroupFiles()
{
    m_propertyGroupFiles.reset(new PropertyValueGroupFileRegistry);
}

void ProjectSystem::clearPropertyGroupFiles()
{
    if (m_propertyGroupFiles)
        m_propertyGroupFiles->clearPropertyGroupFiles();
}

void ProjectSystem::addPropertyGroupMacros(const ProjectElement *node, const QString &configuration,
                                           BuildMacroMap &map)
{
    if (!m_propertyGroupFiles)
        return;
    // An empty path or "None" gives the file of the package libraries' groups.
    const QString path = PropertyClassList::expandAllMacros(
        propertyValue(node, generalProperty(PropertyGroupsFilePath), configuration));
    if (PropertyValueGroupFile *file = m_propertyGroupFiles->find(path))
        file->macros(node, configuration, map);
}
