// The values the properties window shows for a node.
#include "project/ProjectSystem.h"

#include "base/TextFormatting.h"
#include "project/DynamicFolderPropertyValue.h"
#include "project/ProjectDirectoryProjectPropertyValue.h"
#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "project/ProjectMacrosProjectPropertyValue.h"
#include "project/ProjectPropertyValue.h"
#include "properties/PropertyValueList.h"
#include "properties/SimplePropertyValue.h"

#include <QDateTime>
#include <QFileInfo>

#include <initializer_list>

namespace {

using ProjectKeys::commonConfiguration;

// A value the list refuses (its class is there already) stays ours to delete.
void add(PropertyValueList &list, PropertyValue *value)
{
    if (!list.appendUnique(value))
        delete value;
}

QString creationText(const QFileInfo &info)
{
    // A missing file has no times to read, so an invalid date goes to dateTimeText instead.
    if (!info.exists())
        return dateTimeText(QDateTime());
    // Not every file system keeps a birth time; the last status change is the old stand-in.
    QDateTime created = info.birthTime();
    if (!created.isValid())
        created = info.metadataChangeTime();
    return dateTimeText(created);
}

QString modificationText(const QFileInfo &info)
{
    return dateTimeText(info.exists() ? info.lastModified() : QDateTime());
}

} // namespace

std::unique_ptr<PropertyValueList> ProjectSystem::propertyValues(ProjectElement *, const QString &)
{
    // Adds no values of its own, so displayedPropertyValues then shows just the rows it appends
    // itself.
    return std::make_unique<PropertyValueList>(true);
}

// Starts from what propertyValues returns and appends general properties according to the kind of
// node. Because add drops a value whose class is already in the list, a value supplied by
// propertyValues wins over the general one added here. A null node gives an empty list.
std::unique_ptr<PropertyValueList> ProjectSystem::displayedPropertyValues(ProjectElement *node,
                                                                          const QString &configuration)
{
    if (!node)
        return std::make_unique<PropertyValueList>(true);
    // What a dynamic folder found on disk has no build properties of its own to show.
    std::unique_ptr<PropertyValueList> list = isDynamicFolder(node->parentElement())
                                                  ? std::make_unique<PropertyValueList>(true)
                                                  : propertyValues(node, configuration);
    // For facts that are computed rather than stored: the text is taken once, when the list is
    // built, and marked read-only.
    const auto fixed = [this, &list](GeneralProperty which, const QString &text) {
        auto *value = new SimplePropertyValue(generalProperty(which), text);
        value->setReadOnly(true);
        add(*list, value);
    };
    // For stored properties: the value object receives the node and the configuration instead of a
    // finished text, and is not marked read-only here.
    const auto bound = [this, &list, node, &configuration](std::initializer_list<GeneralProperty> which) {
        for (GeneralProperty property : which)
            add(*list, new ProjectPropertyValue(generalProperty(property), configuration, node));
    };

    if (node->isFile()) {
        // The path is resolved for the shown configuration, so a name with macros can lead to
        // different files and dates. The file name row below shows the name as stored, macros
        // included.
        const QString file = filePath(node, configuration);
        const QFileInfo info(file);
        fixed(FullPath, file);
        fixed(FileNameProperty, node->fileName());
        fixed(DateCreated, creationText(info));
        fixed(DateModified, modificationText(info));
        bound({ProjectInhibitIndexing, CodeCompletionOptions});
    } else if (isDynamicFolder(node)) {
        // A dynamic folder is also a folder, so this case has to be tested before isFolder;
        // otherwise its path, filter, recurse and exclude rows would not appear.
        for (GeneralProperty property :
             {DynamicFolderPath, DynamicFolderFilter, DynamicFolderRecurse, DynamicFolderExclude})
            add(*list, new DynamicFolderPropertyValue(generalProperty(property), node));
        bound({ProjectInhibitIndexing, CodeCompletionOptions});
    } else if (node->isFolder()) {
        // The filter is bound to "Common" whatever configuration is shown, because
        // folderExtensions also looks it up there.
        add(*list, new ProjectPropertyValue(generalProperty(FolderFilter), commonConfiguration, node));
        bound({ProjectInhibitIndexing, CodeCompletionOptions});
    } else if (node->isProject()) {
        bound({ProjectType});
        // The directory appears twice: here through a value object made for the node and
        // configuration, and below as the resolved directory in a read-only row.
        add(*list, new ProjectDirectoryProjectPropertyValue(generalProperty(ProjectDirectory), configuration, node));
        fixed(FullProjectDirectory, projectDirectory(node));
        add(*list, new ProjectMacrosProjectPropertyValue(generalProperty(Macros), configuration, node));
        bound({ProjectDependencies, ProjectCanBuildInParallel, BatchBuildConfigurations, ProjectInhibitIndexing,
               CodeCompletionOptions, PreBuildCommand, PreBuildCommandWorkingDirectory, PreBuildCommandControl,
               PostBuildCommand, PostBuildCommandWorkingDirectory, PostBuildCommandControl});
    } else if (node->isSolution()) {
        // The solution's own file supplies the name and both dates, in the same way as for a file
        // node.
        const QString file = path(node, configuration).filePath();
        const QFileInfo info(file);
        fixed(SolutionFileName, file);
        fixed(DateCreated, creationText(info));
        fixed(DateModified, modificationText(info));
        add(*list, new ProjectMacrosProjectPropertyValue(generalProperty(Macros), configuration, node));
        bound({ProjectInhibitIndexing, CodeCompletionOptions, PreBuildCommand, PreBuildCommandWorkingDirectory,
               PreBuildCommandControl, PostBuildCommand, PostBuildCommandWorkingDirectory, PostBuildCommandControl,
               BatchBuildConfigurations, SourceCodeControlDirectory, EnvironmentVariables});
    }
    return list;
}
