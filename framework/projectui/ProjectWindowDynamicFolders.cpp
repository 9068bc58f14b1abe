// The project explorer's dynamic folders: the settings dialog and making a folder dynamic.
#include "projectui/ProjectWindow.h"

#include "base/Path.h"
#include "project/DynamicFolderPropertyValue.h"
#include "project/ProjectSystem.h"
#include "projectui/DynamicFolderEditor.h"
#include "projectui/ProjectItem.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"

#include <QDir>

namespace {

// Without a settings object or a stored value the list is empty, so storedDynamicFolderDirectory
// goes straight on to the project directory.
QStringList replaceMacroNames()
{
    const EnvironmentSettings *settings = EnvironmentSettings::instance();
    const PropertyValue *value = settings
        ? settings->definedSetting(QStringLiteral("Environment/Project Explorer/Filename Replace Macros"))
        : nullptr;
    return value ? value->stringListValue(false) : QStringList();
}

} // namespace

// Relative input comes back untouched. An absolute directory is tried against the macros first,
// then against the project or solution directory; if nothing fits, the caller's own spelling is
// returned, not the cleaned one.
QString ProjectWindow::storedDynamicFolderDirectory(const ProjectElement *folder, const QString &directory) const
{
    if (!QDir::isAbsolutePath(directory))
        return directory;
    const QString cleaned = QDir::cleanPath(directory);
    const PropertyClassList *classes = PropertyClassList::global();
    // The first macro that contains the directory wins, so the order of the setting's list
    // decides. With a macro SDK of /opt/sdk, the directory /opt/sdk/src/../lib is cleaned to
    // /opt/sdk/lib and stored as $(SDK)/lib.
    for (const QString &name : replaceMacroNames()) {
        const QString value = classes ? classes->globalMacro(name) : QString();
        // An empty value would be taken as the current directory.
        if (value.isEmpty())
            continue;
        QString relative;
        if (makeRelativeFilePath(value, cleaned, relative) && !relative.startsWith(QLatin1String(".."))) {
            const QString macro = QStringLiteral("$(") + name + QLatin1Char(')');
            return relative.isEmpty() ? macro : macro + QLatin1Char('/') + relative;
        }
    }
    if (!m_system)
        return directory;
    ProjectElement *project = m_system->projectOf(folder);
    const QString base = project ? m_system->projectDirectory(project) : m_system->solutionDirectory();
    QString relative;
    // Unlike the macro case, a path that climbs with ".." is accepted here. An empty result means
    // the base directory itself and is written as ".".
    if (!base.isEmpty() && makeRelativePath(base, cleaned, relative))
        return relative.isEmpty() ? QStringLiteral(".") : relative;
    return directory;
}

// Turns the directory into its stored form and hands over to repopulateDynamicFolder.
void ProjectWindow::setDynamicFolder(ProjectItem *item, const QString &directory, const QString &filter, bool recurse,
                                     const QString &exclude)
{
    ProjectElement *folder = item ? item->element() : nullptr;
    if (!folder || !folder->isFolder())
        return;
    repopulateDynamicFolder(item, storedDynamicFolderDirectory(folder, directory), filter, recurse, exclude);
}

// Takes the directory as it should be stored, without converting it.
void ProjectWindow::repopulateDynamicFolder(ProjectItem *item, const QString &directory, const QString &filter,
                                            bool recurse, const QString &exclude)
{
    ProjectElement *folder = item ? item->element() : nullptr;
    if (!folder || !folder->isFolder() || !m_system)
        return;
    // The scanned children go with their rows, which the refresh then drops and makes anew.
    m_system->makeDynamicFolder(folder, directory, filter, recurse, exclude);
    refresh();
}

void ProjectWindow::dynamicFolderProperties()
{
    ProjectElement *element = selectedElement();
    if (!element || !m_system)
        return;
    // The editor keeps a pointer to value, so value is declared first and outlives it.
    DynamicFolderPropertyValue value(m_system->generalProperty(ProjectSystem::DynamicFolderPath), element);
    DynamicFolderEditor editor(&value, this);
    editor.exec();
}
