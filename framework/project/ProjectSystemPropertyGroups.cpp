/*
 * Finds the property-group file that a node's PropertyGroupsFilePath property names, and takes
 * group values, defines, build macros and package names from such files. The expanded path is
 * looked up in the shared registry m_propertyGroupFiles; with no registry or no match, the lookups
 * return null and the collectors add nothing from groups. Single values are read and written
 * through a short-lived PropertyValueGroupValue that ties group, node and configuration together.
 * Package names are gathered down the solution tree into one list, which is sent out as a signal.
 */
#include "project/ProjectSystem.h"

#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "project/PropertyValueGroupFile.h"
#include "project/PropertyValueGroupFileRegistry.h"
#include "project/PropertyValueGroupValue.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValueGroupClass.h"

namespace {

using ProjectKeys::commonConfiguration;

} // namespace

PropertyValueGroupFile *ProjectSystem::propertyGroupFile(const ProjectElement *node, const QString &configuration)
{
    if (!m_propertyGroupFiles)
        return nullptr;
    // Only the global and system macros: the node's build macros are made from this file.
    const QString path = PropertyClassList::expandAllMacros(
        propertyValue(node, generalProperty(PropertyGroupsFilePath), configuration));
    return m_propertyGroupFiles->find(path);
}

// Unlike propertyGroupFile, this expands the path with the node's macros too, and reads it under
// the common configuration. Calling it while those macros are being built would make the lookup
// depend on its own result.
PropertyValueGroupClass *ProjectSystem::findPropertyGroup(const ProjectElement *node, const QString &groupName)
{
    if (!m_propertyGroupFiles)
        return nullptr;
    const QString path = expandMacros(
        node, propertyValue(node, generalProperty(PropertyGroupsFilePath), commonConfiguration), commonConfiguration);
    PropertyValueGroupFile *file = m_propertyGroupFiles->find(path);
    return file ? file->findGroup(groupName) : nullptr;
}

void ProjectSystem::setPropertyGroupValue(ProjectElement *node, const QString &configuration,
                                          PropertyValueGroupClass *groupClass, const QString &text)
{
    if (!node || !groupClass)
        return;
    PropertyValueGroupValue value(groupClass, node, configuration);
    value.setValue(text);
}

QString ProjectSystem::propertyGroupValue(ProjectElement *node, const QString &configuration,
                                          PropertyValueGroupClass *groupClass)
{
    if (!groupClass)
        return QString();
    PropertyValueGroupValue value(groupClass, node, configuration);
    return value.value();
}

void ProjectSystem::cdefines(const ProjectElement *node, const QString &configuration, QStringList &list)
{
    if (PropertyValueGroupFile *file = propertyGroupFile(node, configuration))
        file->cdefines(node, configuration, list);
}

void ProjectSystem::propertyGroupMacros(const ProjectElement *node, const QString &configuration, BuildMacroMap &map)
{
    if (PropertyValueGroupFile *file = propertyGroupFile(node, configuration))
        file->macros(node, configuration, map);
}

// The project's own names go in before the registry is consulted, so they are listed even without
// group files. With the value "a;;b" and a list already holding b, only a is appended.
void ProjectSystem::projectPackageDependencies(const ProjectElement *project, QStringList &list)
{
    const QStringList names = propertyValue(project, generalProperty(PackageDependencies), commonConfiguration)
                                  .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        if (!list.contains(name))
            list.append(name);
    }
    if (!m_propertyGroupFiles)
        return;
    const QString path = PropertyClassList::expandAllMacros(
        propertyValue(project, generalProperty(PropertyGroupsFilePath), commonConfiguration));
    if (PropertyValueGroupFile *file = m_propertyGroupFiles->find(path))
        file->packages(project, commonConfiguration, list);
}

// Goes down through nested solutions in child order and passes over other kinds of children. The
// shared list lets projectPackageDependencies drop a name that an earlier project already gave.
void ProjectSystem::collectPackageDependencies(const ProjectElement *solution, QStringList &list)
{
    if (!solution)
        return;
    for (const ProjectElement *child = solution->firstChildElement(); child; child = child->nextSiblingElement()) {
        if (child->isProject())
            projectPackageDependencies(child, list);
        else if (child->isSolution())
            collectPackageDependencies(child, list);
    }
}

void ProjectSystem::checkPackageDependencies()
{
    QStringList packages;
    collectPackageDependencies(solution(), packages);
    // With no solution the list stays empty and no signal is sent.
    if (!packages.isEmpty())
        emit solutionPackageDependencies(packages);
}
