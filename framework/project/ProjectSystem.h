#pragma once

#include "base/Path.h"
#include "project/ProjectElement.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class PackageArchive;
class PropertyClass;
class PropertyValueGroupClass;
class PropertyValueGroupFile;
class PropertyValueGroupFileRegistry;
class PropertyValueList;

// One entry of the property-change log: what a setter or a reset changed, with enough to put
// it back. The element is purged from the log when it is destroyed.
struct PropertyChangeRecord
{
    ProjectElement *element = nullptr;
    const PropertyClass *propertyClass = nullptr;
    QString configuration;
    QDateTime time;
    QString previousValue;
    quint8 elementWasModified = 0;
    quint8 configurationWasModified = 0;
};

using PropertyChangeLog = QList<PropertyChangeRecord>;
using ProjectElementList = QList<ProjectElement *>;
using BuildMacroMap = QMap<QString, QString>;

// The owner of the open solution: its tree, the general property classes and their registry,
// the property lookup through configurations, macro expansion and the property-change log.
// Abstract: the program works with one concrete toolchain system, reached through
// projectSystem.
class ProjectSystem : public QObject
{
    Q_OBJECT

public:
    // The general property classes, in the order they are made.
    enum GeneralProperty {
        DateCreated,
        DateModified,
        FullPath,
        RelativePath,
        NameProperty,
        FileNameProperty,
        FileTypeProperty,
        FileFlag,
        ProjectFlag,
        SolutionFlag,
        FileCodec,
        FileOpenWith,
        FolderFilter,
        DynamicFolderPath,
        DynamicFolderFilter,
        DynamicFolderRecurse,
        DynamicFolderExclude,
        Platform,
        ProjectDirectory,
        FullProjectDirectory,
        ProjectType,
        ProjectDependencies,
        ProjectCanBuildInParallel,
        ProjectInhibitIndexing,
        PackageDependencies,
        SolutionFileName,
        Macros,
        BatchBuildConfigurations,
        InheritedConfigurations,
        PublicConfigurations,
        PrivateConfigurations,
        SourceCodeControlDirectory,
        CodeCompletionOptions,
        EnvironmentVariables,
        BuildToolchainDirectory,
        BuildTreatWarningsAsErrors,
        BuildSuppressWarnings,
        BuildIntermediateDirectory,
        BuildOutputDirectory,
        BuildRootOutputDirectory,
        BuildObjectFileName,
        BuildExecutableFileName,
        BuildLibraryFileName,
        BuildDebugInformation,
        BuildQuietly,
        BuildExcludeFromBuild,
        BuildAlwaysRebuild,
        StageOutputFilePath,
        StageCommand,
        StageCommandWorkingDirectory,
        StageSetReadOnly,
        StagePostBuildCommand,
        StagePostBuildCommandWorkingDirectory,
        CombineOutputFilePath,
        CombineCommand,
        CombineCommandWorkingDirectory,
        CombineSetReadOnly,
        PropertyGroupsFilePath,
        PreBuildCommand,
        PreBuildCommandWorkingDirectory,
        PreBuildCommandControl,
        PostBuildCommand,
        PostBuildCommandWorkingDirectory,
        PostBuildCommandControl,
        GeneralPropertyCount
    };

    // Flags of configurationNames.
    enum ConfigurationNameFlag {
        IncludeCommon = 1,
        IncludePrivate = 2,
        IncludePublic = 4,
    };

    static constexpr int buildMacroCount = 27;

    ProjectSystem(const QStringList &fileTypeNames, const QStringList &projectTypeNames,
                  const QString &defaultTemplatesFiles);
    ~ProjectSystem() override;

    // --- The solution and the tree ---
    bool hasSolution() const { return m_solution != nullptr; }
    ProjectElement *solution() const { return m_solution.get(); }
    // Takes the tree of a loaded solution; the previous one is destroyed.
    void setSolution(std::unique_ptr<ProjectElement> root);

    bool isSolution(const ProjectElement *node) const;
    bool isConfiguration(const ProjectElement *node) const;
    bool isProject(const ProjectElement *node) const;
    bool isFolder(const ProjectElement *node) const;
    bool isFile(const ProjectElement *node) const;
    QString kindTitle(const ProjectElement *node) const;
    ProjectElement *firstChild(const ProjectElement *node) const;
    ProjectElement *nextSibling(const ProjectElement *node) const;
    ProjectElement *parentFolder(const ProjectElement *node) const;
    ProjectElement *projectOf(const ProjectElement *node) const;
    ProjectElement *solutionOf(const ProjectElement *node) const;
    ProjectElement *findProject(const ProjectElement *node, const QString &name) const;
    QString projectName(const ProjectElement *project) const;
    const ProjectElementMap &projectMap(const ProjectElement *node) const;
    const ProjectElementMap &configurations(const ProjectElement *node) const;
    bool hasConfiguration(const ProjectElement *node, const QString &name) const;
    bool hasProperty(const ProjectElement *node, const QString &name) const;
    QString property(const ProjectElement *node, const QString &name) const;
    QString nodeName(const ProjectElement *node) const;
    ProjectElement *findNodeByName(ProjectElement *node, const QString &name) const;
    int projectCount(const ProjectElement *node) const;
    int totalProjectCount(const ProjectElement *node) const;
    int fileCount(const ProjectElement *node) const;
    int totalFileCount(const ProjectElement *node) const;
    bool isHidden(const ProjectElement *node) const;
    bool isPublicConfiguration(const ProjectElement *node) const;
    bool isPrivateConfiguration(const ProjectElement *node) const;
    bool isImported(const ProjectElement *node) const;
    bool canModify(const ProjectElement *node) const;
    AtriumListViewItem *listViewItem(const ProjectElement *node) const;
    void setListViewItem(ProjectElement *node, AtriumListViewItem *item);
    QString cachedFileType(const ProjectElement *node) const;
    void setCachedFileType(ProjectElement *node, const QString &fileType);
    bool isModified(const ProjectElement *node, bool all) const;
    bool isSolutionModified() const;
    static QString dotIfEmpty(const QString &text);

    void appendChild(ProjectElement *parent, ProjectElement *child);
    void removeChild(ProjectElement *parent, ProjectElement *child);
    // A detached deep copy, owned by the caller.
    ProjectElement *cloneNode(const ProjectElement *node);
    void setName(ProjectElement *node, const QString &name);
    void setElementAttribute(ProjectElement *node, const QString &name, const QString &value);
    void clearModified(ProjectElement *node, bool all);
    void invalidatePaths(ProjectElement *project);
    void removeLocalProperty(ProjectElement *node, const QString &name, const QString &configuration);
    void resetPropertyValue(ProjectElement *node, const PropertyClass *propertyClass,
                            const QString &configuration);
    QString buildCaption(const ProjectElement *node, const QString &configuration, int flags) const;

    // --- The property-change log ---
    const PropertyChangeLog &propertyChangeLog() const { return m_propertyChangeLog; }
    void clearPropertyChangeLog();
    // Drops every record of the element; elements call it as they are destroyed.
    void forgetElement(const ProjectElement *element);
    // False (changed) when the log holds a newer change of the class on the element or an
    // enclosing one, in the configuration, "Common" or one the configuration inherits.
    bool propertyUnchangedSince(const ProjectElement *element, const PropertyClass *propertyClass,
                                const QString &configuration, const QDateTime &time) const;
    // Read-only full path, date created and date modified of a file, in a list that owns them.
    std::unique_ptr<PropertyValueList> fileInformationValues(const QString &filePath) const;

    // --- Configurations and property lookup ---
    QString propertyValue(const ProjectElement *node, const PropertyClass *propertyClass,
                          const QString &configuration, PropertyValueSourceList *trace = nullptr) const;
    QString localPropertyValue(const ProjectElement *node, const PropertyClass *propertyClass,
                               const QString &configuration) const;
    QString propertyValueByName(const ProjectElement *node, const QString &propertyName,
                                const QString &configuration) const;
    QString projectTypeName(const ProjectElement *node, const QString &configuration) const;
    QString fileCodec(const ProjectElement *node) const;
    QStringList configurationNames(const ProjectElement *node, int flags) const;
    ProjectElement *findConfiguration(const ProjectElement *node, const QString &configuration) const;
    ProjectElement *addConfiguration(ProjectElement *parent, const QString &configuration);
    void setPropertyByName(ProjectElement *node, const QString &propertyName,
                           const QString &configuration, const QString &value);
    void setPropertyValue(ProjectElement *node, const PropertyClass *propertyClass,
                          const QString &configuration, const QString &value);
    void appendPropertyValue(ProjectElement *node, const QString &configuration,
                             const PropertyClass *propertyClass, const QString &item);
    void updateInheritedConfigurations(ProjectElement *node);
    QStringList inheritedConfigurations(const ProjectElement *node, const QString &configuration) const;
    void setInheritedConfigurations(ProjectElement *node, const QString &configuration,
                                    const QStringList &names);
    // Makes the solution's public (IncludePublic) or private (IncludePrivate) configurations
    // exactly the names, then signals the change.
    void setConfigurations(ProjectElement *solution, const QStringList &names, int selector);
    bool renameConfiguration(ProjectElement *node, const QString &oldName, const QString &newName);

    // --- Registry of property classes ---
    void registerPropertyClass(PropertyClass *propertyClass);
    void unregisterPropertyClass(const PropertyClass *propertyClass);
    PropertyClass *findPropertyClass(const QString &name) const;
    void propertyClassesOfPage(const QString &page, QList<PropertyClass *> &list) const;
    const QMap<QString, PropertyClass *> &registry() const { return m_registry; }

    PropertyClass *generalProperty(GeneralProperty which) const { return m_generalProperties[which].get(); }
    // The build-macro classes the properties view lists under "(Build Macro Values)".
    const QList<PropertyClass *> &macroPropertyClasses() const { return m_macroPropertyClasses; }
    void appendMacroPropertyClass(PropertyClass *propertyClass);

    // --- Macros ---
    BuildMacroMap buildMacros(const ProjectElement *node, const QString &configuration);
    QString expandMacros(const ProjectElement *node, const QString &text, const QString &configuration);

    // --- Names and lists kept for the loaded solution ---
    QStringList &projectNames() { return m_projectNames; }
    QStringList &solutionNames() { return m_solutionNames; }
    ProjectElementMap &solutionMap() { return m_solutionMap; }
    QStringList &addedFileNames() { return m_addedFileNames; }
    ProjectElementList &pendingTemplatedProjects() { return m_pendingTemplatedProjects; }
    ProjectElementList &pendingDynamicFolders() { return m_pendingDynamicFolders; }
    std::vector<std::unique_ptr<XMLElement>> &importElements() { return m_importElements; }
    const QString &currentTemplatesFiles() const { return m_templatesFiles; }
    void setCurrentTemplatesFiles(const QString &files) { m_templatesFiles = files; }
    const QString &defaultTemplatesFiles() const { return m_defaultTemplatesFiles; }
    bool buildError() const { return m_buildError; }
    void setBuildError(bool error) { m_buildError = error; }
    const QDateTime &cmakeTimeStamp() const { return m_cmakeTimeStamp; }
    void setCMakeTimeStamp(const QDateTime &time) { m_cmakeTimeStamp = time; }
    PropertyValueGroupFileRegistry *propertyGroupFiles() const { return m_propertyGroupFiles.get(); }

    // The absolute directory of the loaded solution file; empty without a solution.
    QString solutionDirectory() const;

    // --- Files, folders and dynamic folders ---
    Path path(ProjectElement *node, const QString &configuration);
    QString filePath(ProjectElement *node, const QString &configuration);
    QString solutionFilePath();
    QString fileNameProperty(const ProjectElement *node) const;
    void setFileNameProperty(ProjectElement *node, const QString &name, bool modified);
    QString relativeFileName(ProjectElement *node, const QString &configuration);
    QString projectDirectory(ProjectElement *project);
    bool refersTo(ProjectElement *node, const QString &configuration, const Path &path);
    ProjectElement *findNode(ProjectElement *node, const QString &configuration, const Path &path);
    bool containsFile(ProjectElement *node, const QString &configuration, const Path &path);
    ProjectElementList fileNodes(const ProjectElement *node) const;
    ProjectElement *findFile(const ProjectElement *parent, const QString &name) const;
    ProjectElement *addFile(ProjectElement *node, const QString &filePath);
    ProjectElement *findFolder(const ProjectElement *parent, const QString &name) const;
    ProjectElement *findOrCreateFolder(ProjectElement *parent, const QString &name, const QString &filter);
    bool isDynamicFolder(const ProjectElement *node) const;
    void scanDynamicFolder(ProjectElement *folder, const QString &directory, const QString &prefix,
                           const QStringList &filters, bool recurse, const QStringList &excludes);
    void makeDynamicFolder(ProjectElement *folder, const QString &path, const QString &filter,
                           bool recurse, const QString &exclude);
    void expandDynamicFolder(ProjectElement *folder);
    QString folderPath(const ProjectElement *node) const;
    void addFilesToArchive(const QString &baseDirectory, ProjectElement *node, PackageArchive &archive);
    static bool readListFile(const QString &fileName, QStringList &list);

    // --- Property groups ---
    PropertyValueGroupFile *propertyGroupFile(const ProjectElement *node, const QString &configuration);
    PropertyValueGroupClass *findPropertyGroup(const ProjectElement *node, const QString &groupName);
    void setPropertyGroupValue(ProjectElement *node, const QString &configuration,
                               PropertyValueGroupClass *groupClass, const QString &text);
    QString propertyGroupValue(ProjectElement *node, const QString &configuration,
                               PropertyValueGroupClass *groupClass);
    void cdefines(const ProjectElement *node, const QString &configuration, QStringList &list);
    void propertyGroupMacros(const ProjectElement *node, const QString &configuration, BuildMacroMap &map);
    void projectPackageDependencies(const ProjectElement *project, QStringList &list);
    void collectPackageDependencies(const ProjectElement *solution, QStringList &list);

    // --- Dependencies and build selection ---
    QStringList dependencyNames(const ProjectElement *node, const QString &configuration, bool localOnly) const;
    ProjectElementList dependencyProjects(const ProjectElement *node, const QString &configuration) const;
    // Each project after those it depends on. A project that depends on itself, directly or
    // through others, is not entered again: the order leaves out that dependency and the first
    // such cycle is described in `error` (when given), for the caller's error path.
    ProjectElementList buildOrder(const ProjectElement *node, const QString &configuration,
                                  QString *error = nullptr) const;
    void addBuildOrder(ProjectElement *project, const QString &configuration, ProjectElementList &list,
                       QString *error = nullptr) const;
    ProjectElementList dependencyClosure(ProjectElement *project, const QString &configuration) const;
    void addDependencyClosure(ProjectElement *project, const QString &configuration,
                              ProjectElementList &list) const;
    bool canBuildInParallel(const ProjectElement *node, const QString &configuration) const;
    QStringList batchBuildConfigurations(const ProjectElement *node, const QString &configuration) const;
    void setBatchBuildConfigurations(ProjectElement *node, const QString &configuration,
                                     const QStringList &names);

    // --- Operations of the concrete systems ---
    virtual void closeSolution();
    virtual QString projectDirectoryOf(ProjectElement *node);
    virtual QString fileType(ProjectElement *node, const QString &configuration) = 0;
    virtual QString objectFileExtension() const;
    virtual QString libraryFileExtension() const;
    virtual QString executableFileExtension() const;
    virtual QString projectTemplatesFiles() const;
    virtual QString toString(const char *text) const;
    virtual QString platformName() const;
    virtual void addTargetMacros(const ProjectElement *node, const QString &configuration,
                                 BuildMacroMap &map) = 0;
    virtual bool isLibraryOrObject(const ProjectElement *node, const QString &configuration) const;
    virtual bool canAnalyze(const ProjectElement *node, const QString &configuration) const;
    virtual QString intermediateFilePath(const ProjectElement *node, const QString &configuration,
                                         const QString &fileName);

    // --- Memory maps (ProjectSystemMemoryMaps.cpp) ---
    // The cached map of a memory-map or section-placement file, read when needed; null when it
    // cannot be read. The caller shares the map, so a later reload never frees it under them.
    std::shared_ptr<class MemoryMap> memoryMap(const Path &path, const QString &macros, bool preprocess,
                                               QString *error = nullptr);
    class MemoryMapCache &memoryMapCache();

private:
    // Made on first use; shared_ptr so this header needs no complete type.
    std::shared_ptr<class MemoryMapCache> m_memoryMapCache;
    // --- end of memory maps ---

public slots:
    void checkPackageDependencies();

signals:
    void solutionLoaded();
    void solutionPackageDependencies(const QStringList &packages);
    void fileSaved(const Path &path);
    void configurationsChanged(ProjectElement *node);
    void projectChanged(ProjectElement *node);
    void propertyChanged(ProjectElement *node, const QString &configuration,
                         const PropertyClass *propertyClass);

private:
    void createGeneralProperties(const QStringList &fileTypeNames, const QStringList &projectTypeNames);
    void createBuildProperties();
    void createBuildMacroClasses();
    void collectConfigurationNames(const ProjectElement *element, int flags, QStringList &list) const;
    QStringList inheritedConfigurationsForLookup(const ProjectElement *element,
                                                 const QString &configuration) const;
    void invalidateFolderPaths(ProjectElement *node);
    void createPropertyGroupFiles();
    void clearPropertyGroupFiles();
    void addPropertyGroupMacros(const ProjectElement *node, const QString &configuration, BuildMacroMap &map);

    struct PropertyGroupFilesDeleter
    {
        void operator()(PropertyValueGroupFileRegistry *registry) const;
    };

    std::array<std::unique_ptr<PropertyClass>, GeneralPropertyCount> m_generalProperties;
    std::array<std::unique_ptr<PropertyClass>, buildMacroCount> m_buildMacroClasses;
    QList<PropertyClass *> m_macroPropertyClasses;
    std::unique_ptr<ProjectElement> m_solution;
    QStringList m_projectNames;
    QStringList m_solutionNames;
    ProjectElementMap m_solutionMap;
    QStringList m_addedFileNames;
    ProjectElementList m_pendingTemplatedProjects;
    ProjectElementList m_pendingDynamicFolders;
    QString m_templatesFiles;
    QString m_defaultTemplatesFiles;
    QMap<QString, PropertyClass *> m_registry;
    PropertyChangeLog m_propertyChangeLog;
    quint8 m_savedModified = 0;
    bool m_buildError = false;
    std::unique_ptr<PropertyValueGroupFileRegistry, PropertyGroupFilesDeleter> m_propertyGroupFiles;
    std::vector<std::unique_ptr<XMLElement>> m_importElements;
    QDateTime m_cmakeTimeStamp;
};

// The program's one project system; null until the program made it.
extern ProjectSystem *projectSystem;
