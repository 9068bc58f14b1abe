#pragma once

#include "base/Path.h"
#include "project/ProjectElement.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <vector>

class Builder;
class Idler;
class MemoryRangeList;
class PackageArchive;
class ProjectFileNotFoundErrorHandler;
class ProjectLoadProgressInterface;
class ProjectElementWatcher;
class PropertyClass;
struct BuildListItem;
class PropertyValueGroupClass;
class PropertyValueGroupFile;
class PropertyValueGroupFileRegistry;
class PropertyValueList;
class TemplateNotFoundErrorHandler;
class XMLDocument;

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
    // Sets the folder's dynamic-folder properties, drops its children other than its
    // configurations and fills it from the disk.
    void makeDynamicFolder(ProjectElement *folder, const QString &path, const QString &filter,
                           bool recurse, const QString &exclude);
    // Adds the folder's content from the disk.
    void refreshDynamicFolder(ProjectElement *folder);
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

    // --- Solution files on disk: new solutions, saving, loading, opening, project maps,
    // --- configurations and project creation, include search, displayed values
    // --- (ProjectSystemSaving.cpp, ProjectSystemLoading.cpp, ProjectSystemOpening.cpp,
    // --- ProjectSystemMaps.cpp, ProjectSystemCreation.cpp, ProjectSystemIncludeFiles.cpp,
    // --- ProjectSystemDisplayedValues.cpp)
public:
    // The file a new solution of that name gets in the directory.
    static QString newSolutionPath(const QString &name, const QString &directory);
    // Makes an empty solution root the system's solution, closing an open one. When a file of
    // that name exists it is kept unless overwrite is set: the answer is then null and nothing
    // changes, so that callers ask first.
    virtual ProjectElement *newSolution(const QString &name, const QString &directory, bool overwrite = false);
    virtual ProjectElement *createProject(ProjectElement *solution, const QString &name,
                                          const QString &projectDirectory, const QString &projectType);
    virtual void renameNode(ProjectElement *node, const QString &name);
    // Called last when a solution has been opened, before solutionLoaded.
    virtual void solutionOpened(ProjectElement *root);

    // Writes the file of the solution root or of a separately stored project's root, through
    // a new file renamed over the old one. False when it could not be written; saveErrorText
    // then says why.
    bool saveProjectFile(ProjectElement *element);
    bool saveProjectFileAs(ProjectElement *element, const QString &path);
    const QString &saveErrorText() const { return m_saveErrorText; }
    bool projectFilesChangedOnDisk();
    // The file content of a subtree, made of the document's elements.
    XMLElement *elementToXml(XMLDocument &document, ProjectElement *element);

    // Raise SolutionLoadError on every failure.
    ProjectElement *loadSolutionFile(const QString &baseDirectory, const QString &fileName,
                                     ProjectFileNotFoundErrorHandler *fileNotFoundHandler,
                                     ProjectLoadProgressInterface *progress, const QString &macros);
    ProjectElement *readSolutionElements(const QString &directory, ProjectElement *element,
                                         ProjectFileNotFoundErrorHandler *fileNotFoundHandler,
                                         ProjectLoadProgressInterface *progress);
    ProjectElement *importSolutionFile(ProjectElement *solution, const QString &fileName,
                                       ProjectFileNotFoundErrorHandler *fileNotFoundHandler,
                                       ProjectLoadProgressInterface *progress);
    void prepareSolution(const QString &fileName, ProjectFileNotFoundErrorHandler *fileNotFoundHandler,
                         TemplateNotFoundErrorHandler *templateNotFoundHandler,
                         ProjectLoadProgressInterface *progress);
    // Load commands are then shown as their stages and not run.
    void setShowLoadCommandsOnly(bool showOnly) { m_showLoadCommandsOnly = showOnly; }
    bool showLoadCommandsOnly() const { return m_showLoadCommandsOnly; }
    // The "name=value" entries the open solution sets for the child processes of its load
    // commands and builds; the program's own environment never changes.
    const QList<QByteArray> &buildEnvironment() const { return m_buildEnvironment; }
    const QString &openedSolutionFile() const { return m_openedSolutionFile; }
    const QDateTime &openTime() const { return m_openTime; }

    void mapProjects(ProjectLoadProgressInterface *progress);
    void mapProjectsBelow(ProjectElement *node, ProjectLoadProgressInterface *progress);
    // Takes the node out of the tree (deleting it when asked) and rebuilds the maps when it
    // was a project or a solution. The root is never removed this way.
    void removeNode(ProjectElement *node, bool destroy);
    void removeConfigurationsNamed(ProjectElement *node, const QString &name);
    void settleLoadedSolution();
    ProjectElement *findChild(const ProjectElement *node, const QString &name) const;
    // Whether the newest property change is not older than the time.
    bool changedSince(const QDateTime &time) const;

    virtual QString findIncludeFile(const QString &includingDirectory, const QString &name,
                                    ProjectElement *node, const QString &configuration);
    static QString searchIncludeDirectories(const QString &projectDirectory, const QString &fileDirectory,
                                            const QString &name, const QStringList &directories);
    ProjectElementList indexableSourceFiles(ProjectElement *project, const QString &configuration);

    // The build properties that apply to the node, bound to it in the configuration; the
    // project system has none of its own, a toolchain system lists its own.
    virtual std::unique_ptr<PropertyValueList> propertyValues(ProjectElement *node, const QString &configuration);
    // What the properties window shows for the node: its build properties, then the general
    // values of its kind, each class once.
    std::unique_ptr<PropertyValueList> displayedPropertyValues(ProjectElement *node, const QString &configuration);

private:
    void setEnvironmentEntries(const QStringList &entries, QList<QByteArray> &environment) const;
    void runLoadCommands(ProjectElement *root, const QString &fileName, const QString &directory,
                         ProjectLoadProgressInterface *progress);
    ProjectElement *duplicateImport(ProjectElement *element, const QString &path,
                                    ProjectLoadProgressInterface *progress);

    QStringList m_loadingStack;
    QStringList m_loadingNames;
    QSet<QString> m_loadedFiles;
    bool m_showLoadCommandsOnly = false;
    QList<QByteArray> m_buildEnvironment;
    QString m_openedSolutionFile;
    QDateTime m_openTime;
    QString m_saveErrorText;
    int m_projectsToMap = 0;
    int m_projectsMapped = 0;
    // --- end of solution files on disk ---

    // ==== Build engine ======================================================================
    // What each node builds and makes, the inputs and options of its steps, the up-to-date
    // tests, the step generator, the build driver and the run of a build list. The toolchain
    // hooks at the end have neutral defaults; a toolchain system overrides them. Implemented
    // in the ProjectSystemBuild*.cpp files, BuildListMaker.cpp and BuildStepGenerator.cpp.
public:
    // The build kinds that projectType answers.
    enum BuildKind {
        NothingToBuild = 0,
        ExcludedFromBuild = 1,
        CompileC = 2,
        CompileCpp = 3,
        Assemble = 4,
        InputAsIs = 5,
        LinkExecutable = 7,
        ArchiveLibrary = 8,
        StageFiles = 9,
        CombineFiles = 10,
    };

    // Run state of the current build; the driver clears both before each request.
    bool buildFailed() const { return m_buildError; }
    void setBuildFailed(bool failed) { m_buildError = failed; }
    bool buildCancelled() const { return m_buildCancelled; }
    void setBuildCancelled(bool cancelled) { m_buildCancelled = cancelled; }
    // A build that only shows its command lines: steps neither write, remove nor make anything.
    bool showCommandsOnly() const { return m_showCommandsOnly; }
    void setShowCommandsOnly(bool showOnly) { m_showCommandsOnly = showOnly; }

    // Holders of node pointers that must hear of a destroyed node.
    void addElementWatcher(ProjectElementWatcher *watcher);
    void removeElementWatcher(ProjectElementWatcher *watcher);

    // Values by class name (empty for an unknown name), as stored and macro-expanded.
    QString buildPropertyValue(const ProjectElement *node, const QString &name, const QString &configuration) const;
    QString expandedPropertyValue(ProjectElement *node, const PropertyClass *propertyClass,
                                  const QString &configuration);
    QString expandedPropertyValue(ProjectElement *node, const QString &name, const QString &configuration);

    // --- File names and directories of nodes (ProjectSystemBuildFiles.cpp) ---
    QString fileName(ProjectElement *node, const QString &configuration);
    QString fileDirectory(ProjectElement *node, const QString &configuration, bool absolute);
    QString fileBaseName(ProjectElement *node, const QString &configuration, bool complete);
    QString fileSuffix(ProjectElement *node, const QString &configuration, bool complete);
    bool isInProjectDirectory(ProjectElement *node, const QString &configuration);
    virtual QString nodeBaseDirectory(ProjectElement *node);
    ProjectElement *findFileNode(ProjectElement *node, const QString &configuration, const QString &name);
    QStringList filePaths(ProjectElement *node, const QString &configuration, bool withLinkInputs);
    QStringList expandMacrosInList(ProjectElement *node, const QStringList &list, const QString &configuration);

    // --- File kinds and per-file build names (ProjectSystemBuildFiles.cpp) ---
    // The kind a file's type property, its name or its XML document type gives; toolchain
    // systems answer fileType with it.
    QString derivedFileType(ProjectElement *node, const QString &configuration);
    virtual QStringList parserArguments(ProjectElement *node, const QString &configuration);
    // Absolute, and made when it does not exist; the project directory when none is set.
    virtual QString intermediateDirectory(ProjectElement *node, const QString &configuration);
    virtual QString dependencyFileName(ProjectElement *node, const QString &configuration,
                                       const QString &fileName, bool inIntermediateDirectory);
    virtual int buildStepCount(ProjectElement *node, const QString &configuration, quint32 flags);
    void collectBuildFileNames(ProjectElement *first, const QString &configuration, QStringList &list);
    void partitionUnityFiles(ProjectElement *first, const QString &configuration, const QStringList &patterns,
                             ProjectElementList &unityFiles, ProjectElementList &separateFiles);

    // --- Build kinds and project kind predicates (ProjectSystemBuildKinds.cpp) ---
    int projectType(ProjectElement *node, const QString &configuration);
    virtual bool hasFileBuildStep(ProjectElement *node, const QString &configuration);
    virtual bool isExcludedFromBuild(ProjectElement *node, const QString &configuration);
    virtual bool isUnityBuildFolder(ProjectElement *node, const QString &configuration, quint32 flags);
    ProjectElement *findFileOfType(ProjectElement *node, const QString &configuration, const QString &type);
    virtual bool isExecutable(ProjectElement *node, const QString &configuration);
    virtual bool isBuildable(ProjectElement *node, const QString &configuration);
    virtual bool isCompilable(ProjectElement *node, const QString &configuration);
    QString printfLibraryVariant(const ProjectElement *node, const QString &configuration) const;
    QString scanfLibraryVariant(const ProjectElement *node, const QString &configuration) const;

    // --- Output files (ProjectSystemBuildOutputs.cpp) ---
    QString outputFileName(int kind, ProjectElement *node, const QString &configuration, bool absolute);
    virtual QString outputFile(ProjectElement *node, const QString &configuration, bool absolute);
    virtual void outputFiles(ProjectElement *node, const QString &configuration, QStringList &list);
    void collectOutputFiles(ProjectElement *first, const QString &configuration, QStringList &list, bool absolute,
                            bool noUnity);
    bool mapFileName(ProjectElement *node, const QString &configuration, const QString &executable,
                     QString &mapFile);
    bool checkMapFile(ProjectElement *node, const QString &configuration, const QString &executable,
                      Builder *builder, bool quiet);
    bool additionalOutputFileName(ProjectElement *node, const QString &configuration, const QString &outputFile,
                                  QString &fileName);
    bool additionalOutputExists(ProjectElement *node, const QString &configuration, const QString &outputFile,
                                Builder *builder, bool quiet);
    void removeBuildFile(const QString &path, bool quiet, Builder *builder);
    void removeExecutableOutputs(ProjectElement *node, const QString &configuration, const QString &executable,
                                 bool quiet, Builder *builder);

    // --- Linker files, property groups and memory segments (ProjectSystemBuildLinker.cpp) ---
    bool linkerScriptFileName(ProjectElement *node, const QString &configuration, QString &fileName);
    bool memoryMapFileName(ProjectElement *node, const QString &configuration, QString &fileName);
    bool sectionPlacementFileName(ProjectElement *node, const QString &configuration, QString &fileName);
    std::shared_ptr<class MemoryMap> loadMemoryMap(ProjectElement *node, const QString &configuration);
    virtual bool memorySegments(ProjectElement *node, const QString &configuration, MemoryRangeList &ranges);
    virtual std::shared_ptr<class MemoryMap> registerDefinitions(ProjectElement *node, const QString &configuration);
    void flattenPropertyGroups(ProjectElement *node);
    void appendPropertyGroupDefines(ProjectElement *node, const QString &configuration, QStringList &list,
                                    bool withTarget);

    // --- Build inputs and option lists (ProjectSystemBuildInputs.cpp) ---
    QStringList collectListValues(const QString &prefix, ProjectElement *node, const PropertyClass *propertyClass,
                                  const QString &configuration, bool expand, bool escapedSplit, bool quote);
    QStringList userIncludeDirectories(ProjectElement *node, const QString &configuration, bool escapedSplit,
                                       bool quote);
    QString expandedPropertyValueWithMacros(ProjectElement *node, const PropertyClass *propertyClass,
                                            const QString &configuration, const BuildMacroMap &overrides);
    void appendToolOptions(const QList<PropertyClass *> &classes, ProjectElement *node,
                           const QString &configuration, QStringList &words);
    void runLinkerPatchCommand(ProjectElement *node, const QString &configuration, const QString &linkedFile,
                               Builder *builder);
    virtual QStringList additionalLinkInputs(ProjectElement *node, const QString &configuration);
    virtual void linkInputs(ProjectElement *node, const QString &configuration, bool absolute, bool noUnity,
                            bool withDependencies, QStringList &list);
    bool localPropertyValueByName(const ProjectElement *node, const QString &configuration,
                                  const QString &propertyName, QString &value, PropertyValueSourceList *hits) const;
    // The headers an object depends on, from its dependency file.
    virtual QStringList dependencyFileInputs(ProjectElement *node, const QString &configuration,
                                             const QString &baseDirectory, const QString &objectPath);

    // --- Tool definitions and step property sets (kept by the standard system) ---
    virtual void loadToolDefinitions(ProjectElement *node, const QString &configuration);
    virtual void unloadToolDefinitions();
    virtual void addAssemblerToolPropertyClasses(ProjectElement *node, const QString &configuration,
                                                 QList<PropertyClass *> &list);
    virtual void addCompilerToolPropertyClasses(ProjectElement *node, const QString &configuration,
                                                QList<PropertyClass *> &list);
    virtual void addLinkerToolPropertyClasses(ProjectElement *node, const QString &configuration,
                                              QList<PropertyClass *> &list);
    virtual bool isStepPropertyClass(int stepKind, const PropertyClass *propertyClass) const;
    virtual QList<const PropertyClass *> stepPropertyClasses(int stepKind) const;

    // --- Up-to-date tests for properties (ProjectSystemBuildUpToDate.cpp) ---
    // Also compares the step's property values with those recorded on disk for the output, so
    // that a change made outside this process makes the output out of date too.
    virtual bool propertiesUnchangedSince(ProjectElement *node, const QString &configuration, const QDateTime &time,
                                          int stepKind, Builder *builder, bool quiet, const QString &outputPath);
    bool optionFileUnchanged(ProjectElement *node, const QString &configuration, const QDateTime &time,
                             const PropertyClass *propertyClass, Builder *builder, bool quiet);
    bool propertyUnchanged(ProjectElement *node, const PropertyClass *propertyClass, const QString &configuration,
                           const QDateTime &time, Builder *builder, bool quiet, bool fileFlag);
    // Writes the step's property values for the output when they differ from the record, before
    // the step's command runs.
    void recordStepProperties(ProjectElement *node, const QString &configuration, int stepKind,
                              const QString &outputPath);
    void removeStepPropertiesRecord(ProjectElement *node, const QString &configuration, const QString &outputPath);

    // --- Steps, driver and list run (BuildStepGenerator.cpp, ProjectSystemBuildDriver.cpp) ---
    virtual bool buildProjectSteps(ProjectElement *node, const QString &configuration, Builder *builder,
                                   Idler *idler, quint32 flags);
    // Answers 0 up to date, 1 built, 2 failed, 3 terminated.
    int build(ProjectElement *node, const QString &configuration, int builderCount, Builder *const *builders,
              Idler *idler, quint32 flags, bool withDependencies, bool batch);
    bool runBuildList(const QList<BuildListItem> &list, int builderCount, Builder *const *builders, Idler *idler);
    virtual void runPreBuildCommand(ProjectElement *node, const QString &configuration, Builder *builder,
                                    Idler *idler, bool force);
    virtual void runPostBuildCommand(ProjectElement *node, const QString &configuration, Builder *builder,
                                     Idler *idler, bool buildOccurred);

    // --- Toolchain hooks ---
    // Issues the command groups of one toolchain step on the builder: compile or assemble
    // (kinds 2 to 4), link (7) or archive (8).
    virtual void toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind,
                                 const QString &outputName, const QString &outputPath, const QStringList &inputs,
                                 Builder *builder, quint32 flags, bool quiet, bool removeOutputs,
                                 bool toolchainOption);
    // Further files a toolchain step of the kind makes beside its output.
    virtual void additionalOutputFiles(ProjectElement *node, const QString &configuration, int stepKind,
                                       const QString &outputPath, QStringList &list);
    virtual QString executableLinkInput(ProjectElement *project, const QString &configuration, bool absolute);
    virtual QStringList compilerArguments(ProjectElement *node, const QString &configuration);
    virtual bool forcesLinkerScriptFile(ProjectElement *node, const QString &configuration);

private:
    void runCustomCommand(ProjectElement *node, const QString &configuration, Builder *builder, Idler *idler,
                          const QString &command, const QString &directory, const QString &title);

    QList<ProjectElementWatcher *> m_elementWatchers;
    bool m_buildCancelled = false;
    bool m_showCommandsOnly = false;
    // ==== end of build engine ================================================================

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
