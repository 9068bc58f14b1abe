#pragma once

#include "project/ProjectSystem.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <array>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

class MacroPropertyClass;
class PropertyClass;

// The project system every C, C++ and assembly toolchain shares: the project and file kinds,
// the standard property classes with the build-step kinds each one affects, the classes that
// tool definitions and target interfaces add while the program runs, and the descriptions of the
// macros that external build commands receive. Abstract: a toolchain system derives from it.
class StandardProjectSystem : public ProjectSystem
{
    Q_OBJECT

public:
    // The standard property classes, in the order they are made. A numbered family follows its
    // loop: all classes of instance 0, then all of instance 1, and so on.
    enum StandardProperty {
        LinkIncludeStandardLibraries,
        LinkStandardLibrariesDirectory,
        LinkUseMultiThreadedLibraries,
        LinkSymbolDefinitions,
        LinkerKeepSymbols,
        CEnforceAnsiChecking,
        CUndefineAllPreprocessorDefinitions,
        CPreprocessorDefinitions,
        CPreprocessorUndefinitions,
        CIgnoreIncludes,
        CSystemIncludeDirectories,
        CUserIncludeDirectories,
        CAdditionalOptions,
        CAdditionalOptionsFromFile,
        COnlyAdditionalOptions,
        COnlyAdditionalOptionsFromFile,
        CppOnlyAdditionalOptions,
        CppOnlyAdditionalOptionsFromFile,
        CppEnableExceptions,
        CppEnableRtti,
        AsmAdditionalOptions,
        AsmAdditionalOptionsFromFile,
        AsmGenerateListingFile,
        DefaultCodeSection,
        DefaultDataSection,
        DefaultZeroedSection,
        DefaultConstSection,
        DefaultVectorSection,
        DefaultIsrSection,
        LinkerAdditionalFiles,
        LinkerAdditionalOptions,
        LinkerAdditionalOptionsFromFile,
        LinkerMemoryMapFile,
        LinkerMemoryMapMacros,
        LinkerSectionPlacementFile,
        LinkerSectionPlacementMacros,
        LinkerSectionPlacementsSegments,
        LinkUseLinkerScriptFile,
        LinkLinkerScriptFile,
        LinkDependentProjects,
        DebugRegisterDefinitionFile,
        LinkerOutputFormat,
        LinkerMapFile,
        LinkerPrintfFmtLevel,
        LinkerPrintfWidthPrecisionSupported,
        LinkerPrintfFpEnabled,
        LinkerPrintfWcharEnabled,
        LinkerScanfFmtLevel,
        LinkerScanfFpEnabled,
        LinkerScanfCharacterGroupMatchingEnabled,

        CompilePreBuildCommand,
        CompilePreBuildCommandOutputFileName,
        CompilePreBuildCommandWorkingDirectory,
        CompilePostBuildCommand,
        CompilePostBuildCommandWorkingDirectory,
        LinkerPreBuildCommand,
        LinkerPreBuildCommandWorkingDirectory,
        LinkerPatchBuildCommand,
        LinkerPatchBuildCommandWorkingDirectory,
        LinkerPostBuildCommand,
        LinkerPostBuildCommandWorkingDirectory,
        LinkerPostBuildCommandOutputFile,
        ArchivePostBuildCommand,
        ArchivePostBuildCommandWorkingDirectory,
        ExternalBuildFileName,
        ExternalBuildCommand,
        ExternalCleanCommand,
        ExternalCCompileCommand,
        ExternalCppCompileCommand,
        ExternalAssembleCommand,
        ExternalLinkCommand,
        ExternalArchiveCommand,
        ExternalObjectsFileName,
        ExternalStartAddress,
        ExternalLoadAddress,
        DoubleIsFloat,
        UnityBuildFileName,
        UnityBuildExcludeFilter,
        BuildDependencyFileName,
        BuildGenericOptionsFileName,
        PropertiesFilter,
        ExternalLoadFileType,
        ExternalDebugSymbolsFileName,
        ExternalDebugSymbolsLoadAddress,
        ExternalDebugSymbolsFileName1,
        ExternalDebugSymbolsLoadAddress1,
        ExternalDebugSymbolsFileName2,
        ExternalDebugSymbolsLoadAddress2,
        ExternalDebugSymbolsFileName3,
        ExternalDebugSymbolsLoadAddress3,
        DebugAdditionalLoadFile,
        DebugAdditionalLoadFileAddress,
        DebugAdditionalLoadFileType,
        DebugAdditionalLoadFile1,
        DebugAdditionalLoadFileAddress1,
        DebugAdditionalLoadFileType1,
        DebugAdditionalLoadFile2,
        DebugAdditionalLoadFileAddress2,
        DebugAdditionalLoadFileType2,
        DebugAdditionalLoadFile3,
        DebugAdditionalLoadFileAddress3,
        DebugAdditionalLoadFileType3,
        BuildRemoveUnusedSymbols,
        DebugTargetConnection,
        DebugWorkingDirectory,
        DebugCommandArguments,
        DebugStartFromEntryPointSymbol,
        DebugEntryPointSymbol,
        DebugStartupCompletionPoint,
        DebugDependentProjects,
        DebugInitialBreakpoint,
        DebugInitialBreakpointSetOption,
        DebugLeaveTargetRunning,
        DebugThreadsScript,
        DebugThreadsMax,
        DebugTerminalLogFile,
        AsmAdditionalOptionsBackup,
        CAdditionalOptionsBackup,
        LinkAdditionalOptionsBackup,
        StandardPropertyCount
    };

    // The macros that the build defines for one external or user command, in list order.
    enum class ExternalCommandMacro {
        CombiningOutputFilePath,
        CombiningRelInputPaths,
        StageOutputFilePath,
        TargetPath,
        RelTargetPath,
        PostLinkOutputFilePath,
        MapPath,
        RelMapPath,
        DependencyPath,
        RelDependencyPath,
        Defines,
        Includes,
        Undefines,
        Objects,
        ObjectsFilePath,
        RelObjectsFilePath,
        LinkerScriptPath,
        RelLinkerScriptPath,
        AsmOptions,
        COptions,
        COnlyOptions,
        CppOnlyOptions,
        LinkOptions,
        Count
    };

    // The tools whose classes a tool-definition file declares.
    enum ToolKind { AssemblerTool, CompilerTool, LinkerTool, ToolKindCount };

    static constexpr int stepKindCount = 11;
    static constexpr int instanceCount = 4;
    static constexpr int externalCommandMacroCount = int(ExternalCommandMacro::Count);

    // The load-file type names follow "Detect" in the load-file type enumerations; the generic
    // options file name becomes the default of build_generic_options_file_name.
    StandardProjectSystem(const QString &defaultTemplatesFiles, const QStringList &loadFileTypeNames,
                          const QString &genericOptionsFileName);
    ~StandardProjectSystem() override;

    static QStringList projectKindNames();
    static QStringList fileKindNames();

    PropertyClass *standardProperty(StandardProperty which) const;
    // Instance 0 to 3 of a numbered family, named by the member of instance 0; null for any
    // other instance number or a class that has no instances.
    PropertyClass *standardProperty(StandardProperty first, int instance) const;
    MacroPropertyClass *externalCommandMacro(ExternalCommandMacro which) const;

    // --- Step-kind sets ---
    // A class already in the set, a null class or a kind outside 0 to 10 changes nothing.
    void addPropertyClass(const PropertyClass *propertyClass, int stepKind);
    bool isStepKindProperty(const PropertyClass *propertyClass, int stepKind) const;
    int stepKindPropertyCount(int stepKind) const;
    // Ordered by pointer value; empty for a kind outside 0 to 10.
    const std::set<const PropertyClass *> &stepKindProperties(int stepKind) const;

    // --- Classes that target interfaces declare at run time (not owned) ---
    // False, and nothing added, when a class of the same name is already declared.
    bool declareProperty(PropertyClass *propertyClass);
    void undeclareProperty(const QString &name);
    PropertyClass *findDeclaredProperty(const QString &name) const;
    const QList<PropertyClass *> &declaredProperties() const { return m_declaredProperties; }

    // --- State of the tool-definition file ---
    const QString &toolDefinitionFile() const { return m_toolDefinitionFile; }
    void setToolDefinitionFile(const QString &fileName) { m_toolDefinitionFile = fileName; }
    // Takes a class the file declares for a tool: keeps it, registers it and files it into the
    // step kinds of that tool (assembler 4, compiler 2 and 3, linker 7).
    void appendToolPropertyClass(ToolKind tool, std::unique_ptr<PropertyClass> propertyClass);
    // Files a class that is kept already into one more tool's list and step kinds.
    void addToolPropertyClass(ToolKind tool, PropertyClass *propertyClass);
    QList<PropertyClass *> toolPropertyClasses(ToolKind tool) const;
    QList<PropertyClass *> retiredToolPropertyClasses() const;
    // Gives an existing class a default from the file, remembering the one it had.
    void replaceDefaultValue(PropertyClass *propertyClass, const QString &defaultValue);
    // Forgets the file: tool classes leave the registry but stay alive, defaults come back.
    void clearToolDefinitions();

    void closeSolution() override;

    // --- Tool definition files and the page lists built on them (StandardProjectSystemTools.cpp) ---
    void loadToolDefinitions(ProjectElement *node, const QString &configuration) override;
    void unloadToolDefinitions() override;
    void addAssemblerToolPropertyClasses(ProjectElement *node, const QString &configuration,
                                         QList<PropertyClass *> &list) override;
    void addCompilerToolPropertyClasses(ProjectElement *node, const QString &configuration,
                                        QList<PropertyClass *> &list) override;
    void addLinkerToolPropertyClasses(ProjectElement *node, const QString &configuration,
                                      QList<PropertyClass *> &list) override;
    bool isStepPropertyClass(int stepKind, const PropertyClass *propertyClass) const override;
    QList<const PropertyClass *> stepPropertyClasses(int stepKind) const override;
    // Moves the options of the node's own additional options that the class maps from one of
    // its values into the class; true when anything moved.
    bool adoptAdditionalOptions(ProjectElement *node, const QString &configuration, const PropertyClass *toolClass,
                                const PropertyClass *optionsClass);
    void addCommonCompilePropertyClasses(ProjectElement *node, const QString &configuration,
                                         QList<PropertyClass *> &list);
    void addStandardLinkerPropertyClasses(ProjectElement *node, const QString &configuration,
                                          QList<PropertyClass *> &list);
    virtual void addProjectPropertyClasses(ProjectElement *node, const QString &configuration,
                                           QList<PropertyClass *> &list, const QString &projectType);

    // --- The compiler-driver back end (StandardProjectSystemCompilerDriver.cpp) ---
    // Runs every compile, assemble, link and archive step through compdrv: the node's
    // properties become its options, a link's or archive's inputs go into a list file.
    void toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind, const QString &outputName,
                         const QString &outputPath, const QStringList &inputs, Builder *builder, quint32 flags,
                         bool quiet, bool removeOutputs, bool writeDependencies) override;
    // Options a toolchain layer adds to a compiler-driver command of the kind; none here.
    virtual void compilerDriverOptions(ProjectElement *node, const QString &configuration, int stepKind,
                                       QStringList &words);

    // --- The properties a node's property view lists (StandardProjectSystemPropertyLists.cpp) ---
    std::unique_ptr<PropertyValueList> propertyValues(ProjectElement *node, const QString &configuration) override;

private:
    void appendNamed(QList<PropertyClass *> &list, std::initializer_list<const char *> names) const;
    void appendToolClasses(ToolKind tool, QList<PropertyClass *> &list) const;

public:

    // --- The classes that apply to a node, per kind of step; each skips classes in the list ---
    virtual void appendCompilerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                               QList<PropertyClass *> &list);
    virtual void appendCppPropertyClasses(const ProjectElement *node, const QString &configuration,
                                          QList<PropertyClass *> &list);
    virtual void addAssemblerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                             QList<PropertyClass *> &list);
    virtual void appendLibraryPropertyClasses(const ProjectElement *node, const QString &configuration,
                                              QList<PropertyClass *> &list);
    virtual void appendExecutablePropertyClasses(const ProjectElement *node, const QString &configuration,
                                                 QList<PropertyClass *> &list);

private:
    void fileBasePropertyClasses();
    void createStandardProperties(const QStringList &loadFileTypeNames,
                                  const QString &genericOptionsFileName);
    void createExternalCommandMacros();
    void appendSharedCompilePropertyClasses(QList<PropertyClass *> &list) const;
    void appendStandard(QList<PropertyClass *> &list, std::initializer_list<StandardProperty> which) const;

    std::array<std::unique_ptr<PropertyClass>, StandardPropertyCount> m_standardProperties;
    std::array<std::unique_ptr<MacroPropertyClass>, externalCommandMacroCount> m_externalCommandMacros;
    QList<PropertyClass *> m_declaredProperties;
    std::array<QList<PropertyClass *>, ToolKindCount> m_toolPropertyClasses;
    // Every class of the loaded tool definitions, whatever tools it names.
    std::vector<std::unique_ptr<PropertyClass>> m_ownedToolPropertyClasses;
    std::array<std::set<const PropertyClass *>, stepKindCount> m_stepKindProperties;
    QString m_toolDefinitionFile;
    std::vector<std::unique_ptr<PropertyClass>> m_retiredToolPropertyClasses;
    QList<QPair<PropertyClass *, QString>> m_savedDefaults;
};

// The program's standard project system; null until a toolchain system is made.
extern StandardProjectSystem *standardProjectSystem;
