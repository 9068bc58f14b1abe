/*
 * Layers a RISC-V target on the GCC project system by overriding its hooks, so the general build
 * machinery stays in the base class. Most hooks work on a reference the caller passes in: a list
 * of property classes, a macro map or a list of command arguments. The property and macro objects
 * behind them belong to this class, which lends them out as raw pointers.
 */
#pragma once

#include "toolchain/OstrandGCCProjectSystem.h"

#include <QString>
#include <QStringList>

#include <memory>

class MacroPropertyClass;
class PropertyClass;

// The project system of every program that builds or loads RISC-V projects: the product
// toolchain for 32-bit RISC-V, with the instruction set, ABI, stack, heap and library variant
// properties, the toolchain macros and the target options of every step.
class ZEZARProjectSystem : public OstrandGCCProjectSystem
{
    Q_OBJECT

public:
    // With genericGCC the steps are the gcc driver's; with viaCompilerDriver they run through
    // compdrv; the programs set neither.
    ZEZARProjectSystem(const QString &templatesFile, const QStringList &loadFileTypes, bool genericGCC,
                       bool viaCompilerDriver);
    // Must be defined where PropertyClass and MacroPropertyClass are complete types. With only the
    // forward declarations above, the unique_ptr members cannot be destroyed, so an inline
    // destructor here would not compile in files that include just this header.
    ~ZEZARProjectSystem() override;

    // These accessors lend the object and keep ownership: the pointer is good only while this
    // project system lives, and the caller must not delete it. The methods are const, yet the
    // property class they give out can be modified.
    PropertyClass *architectureProperty() const { return m_architecture.get(); }
    PropertyClass *abiProperty() const { return m_abi.get(); }
    PropertyClass *stackSizeProperty() const { return m_stackSize.get(); }
    PropertyClass *heapSizeProperty() const { return m_heapSize.get(); }
    PropertyClass *libraryOptimizationProperty() const { return m_libraryOptimization.get(); }

    QString platformName() const override;
    QStringList parserArguments(ProjectElement *node, const QString &configuration) override;
    void addTargetMacros(const ProjectElement *node, const QString &configuration, BuildMacroMap &map) override;
    void toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind, const QString &outputName,
                         const QString &outputPath, const QStringList &inputs, Builder *builder, quint32 flags,
                         bool quiet, bool rebuild, bool withDependencies) override;
    void compilerDriverOptions(ProjectElement *node, const QString &configuration, int stepKind,
                               QStringList &words) override;

    // The lists carry raw pointers. An entry taken from the members below still belongs to this
    // object, so whoever reads the list must not delete it or keep it longer than the project
    // system.
    void appendCompilerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                       QList<PropertyClass *> &list) override;
    void addAssemblerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                     QList<PropertyClass *> &list) override;
    void appendLinkerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                     QList<PropertyClass *> &list) override;
    void appendExecutablePropertyClasses(const ProjectElement *node, const QString &configuration,
                                         QList<PropertyClass *> &list) override;

    bool prepareToolCommand(ProjectElement *node, const QString &configuration, int stepKind, QStringList &arguments,
                            Builder *builder) override;
    bool standardLibrariesHook(ProjectElement *node, const QString &configuration, const QString &librariesDirectory,
                               QStringList &linkInputs, Builder *builder) override;
    bool linkerScriptInputsUnchanged(ProjectElement *node, const QString &configuration, const QDateTime &time,
                                     Builder *builder) override;
    // Unlike its neighbours, this hook returns a list of its own instead of changing one the
    // caller passes in.
    QStringList linkerSymbolDefinitions(ProjectElement *node, const QString &configuration) override;
    void additionalLinkerOptions(ProjectElement *node, const QString &configuration, QStringList &arguments) override;
    void compilerTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                                 QStringList &arguments) override;
    void assemblerTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                                  QStringList &arguments) override;
    void preprocessorTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                                     QStringList &arguments) override;
    // Has no isGcc parameter, unlike the four target argument hooks around it, so an override
    // cannot tell from its arguments which kind of driver the words are for.
    void targetMacroArguments(ProjectElement *node, const QString &configuration, QStringList &arguments) override;
    void linkerTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                               QStringList &arguments) override;
    QString clangTargetProblem(ProjectElement *node, const QString &configuration) override;

    // The target features clang's front end and integrated assembler take for an instruction
    // set such as rv32imac; false when clang cannot build for it.
    static bool clangTargetFeatures(const QString &architecture, const QString &abi, QStringList &features);

private:
    // Takes the property class as a parameter, so one lookup can serve more than one size
    // property.
    QString sizeValue(const ProjectElement *node, const PropertyClass *propertyClass,
                      const QString &configuration) const;

    // Members are destroyed in reverse order, the macros before the properties, and all of them
    // before the base class destructor runs. The base must therefore not follow a pointer to any
    // of them in its destructor.
    std::unique_ptr<PropertyClass> m_architecture;
    std::unique_ptr<PropertyClass> m_abi;
    std::unique_ptr<PropertyClass> m_stackSize;
    std::unique_ptr<PropertyClass> m_heapSize;
    std::unique_ptr<PropertyClass> m_libraryOptimization;
    std::unique_ptr<PropertyClass> m_stackPointerStart;
    std::unique_ptr<PropertyClass> m_enableKivra;
    std::unique_ptr<PropertyClass> m_kivraControlBlock;
    std::unique_ptr<MacroPropertyClass> m_archMacro;
    std::unique_ptr<MacroPropertyClass> m_abiMacro;
    std::unique_ptr<MacroPropertyClass> m_deviceNameMacro;
    // Of the two constructor switches only this one has a member here; genericGCC is not kept in
    // this class.
    bool m_viaCompilerDriver = false;
};
