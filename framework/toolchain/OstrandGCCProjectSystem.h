/*
 * Builds the command lines that compile, assemble and link a project element, sitting between the
 * general GCC project system and a target layer that fills in the pure virtual hooks. The private
 * step methods each take one Step by reference, and the link step draws its options from product
 * properties, inherited properties and the hooks. It relies on two helpers that answer through
 * reference parameters: linkTimeOptimisation swaps the link inputs for optimised ones, and
 * settleLinkerScript supplies the script path. Both must finish before the link command is put
 * together, and a false result from either ends the link step.
 */
#pragma once

#include "toolchain/GCCProjectSystem.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class Builder;
class MacroPropertyClass;
class PropertyClass;
class QDateTime;

// The project system of the product's own embedded toolchain: the compiler proper (cc1,
// cc1plus or clang -cc1) and the assembler run directly with every option a driver would add,
// the GNU or the product's linker, generated linker scripts and link-time optimisation.
// Abstract: a target layer supplies the target options, macros and linker symbols.
class OstrandGCCProjectSystem : public GCCProjectSystem
{
    Q_OBJECT

public:
    // The values count up from 0 and index m_productProperties, so ProductPropertyCount has to
    // stay last: it is the array's size, 29 with the present entries.
    enum ProductProperty {
        SupplyAbsoluteFilePath,
        CheckSegmentOverflow,
        // Fill byte for the converted copy of the output, whereas LinkerGapFill changes the linked
        // file itself.
        AdditionalOutputGapFill,
        DefaultFillPattern,
        AdditionalMakeldscriptOptions,
        // The link step compares this with "LLVM" and "Velkor"; any other value selects the GNU
        // linker.
        LinkerVariant,
        KeepAssembly,
        KeepPreprocessorOutput,
        CompilerVariant,
        AssemblerVariant,
        LinkerTreatWarningsAsErrors,
        LinkerNoWarnOnMismatch,
        LinkerAllowMultipleDefinition,
        LinkerEmitRelocations,
        KeepLinkerScriptFile,
        LinkerGapFill,
        LinkerSymbolsFiles,
        InstrumentFunctions,
        ClangMergeGlobals,
        UseBuiltins,
        MathErrno,
        // Besides exceptions, this alone is enough to make the link step take the libcxxabi
        // runtime library in place of libcpp.
        UnwindTables,
        LinkerLogFile,
        LinkerSupplyMemorySegments,
        LinkKeepLtoFiles,
        LinkDedupeCode,
        LinkDedupeData,
        LinkInline,
        LinkMergeStrings,
        ProductPropertyCount
    };

    OstrandGCCProjectSystem(const QString &templatesFile, const QStringList &loadFileTypes, bool genericGCC,
                            const char *toolPrefix, const char *genericToolchainDirectory);
    // Defined out of line because the unique_ptr members point to classes that are only forward
    // declared here; deleting them needs the complete types.
    ~OstrandGCCProjectSystem() override;

    // The object keeps ownership of the returned pointer. The index isn't checked, so it must be
    // below ProductPropertyCount.
    PropertyClass *productProperty(ProductProperty which) const { return m_productProperties[which].get(); }
    MacroPropertyClass *gccTargetMacro() const { return m_gccTargetMacro.get(); }
    MacroPropertyClass *libExtMacro() const { return m_libExtMacro.get(); }

    void setAssemblerVariantDefault(const QString &value);
    void setCompilerVariantDefault(const QString &value);
    void setLinkerVariantDefault(const QString &value);

    bool usesGenericGCC() const override;
    bool canAnalyze(const ProjectElement *node, const QString &configuration) const override;
    bool forcesLinkerScriptFile(ProjectElement *node, const QString &configuration) override;

    // --- Single-file commands (front-end form) ---
    QString preprocessCommand(ProjectElement *node, const QString &configuration, Builder *builder) override;
    void syntaxCheckCommand(ProjectElement *node, const QString &configuration, Builder *builder) override;
    void analyzeCommand(ProjectElement *node, const QString &configuration, Builder *builder) override;
    void predefinedMacroArguments(ProjectElement *node, const QString &configuration,
                                  const QString &dependencyTarget, QStringList &arguments) override;

    // --- Build steps ---
    void toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind, const QString &outputName,
                         const QString &outputPath, const QStringList &inputs, Builder *builder, quint32 flags,
                         bool quiet, bool rebuild, bool withDependencies) override;
    // The intermediate files a step leaves beside its output.
    void additionalOutputFiles(ProjectElement *node, const QString &configuration, int stepKind,
                               const QString &outputPath, QStringList &list) override;
    void compilerDriverOptions(ProjectElement *node, const QString &configuration, int stepKind,
                               QStringList &words) override;

    // --- Pieces of the compiler and assembler command lines ---
    void cFrontEndArguments(bool gcc, bool unwindTables, const QString &toolchainDirectory, QStringList &list);
    void cppFrontEndArguments(bool gcc, bool unwindTables, bool exceptions, bool rtti,
                              const QString &toolchainDirectory, QStringList &list);
    void assemblerProgramArguments(bool gnu, const QString &toolchainDirectory, QStringList &list);
    void codeGenerationArguments(bool gcc, ProjectElement *node, const QString &configuration, QStringList &list);
    // False when the options file cannot be read; the error is reported.
    bool assemblerArguments(ProjectElement *node, const QString &configuration, Builder *builder,
                            const QString &input, const QString &output, QStringList &list);
    void frontEndPreprocessorArguments(bool gcc, ProjectElement *node, const QString &configuration,
                                       const QString &dependencyTarget, QStringList &list, bool withDependencies,
                                       bool dependencyFileInIntermediateDirectory);

    // --- Property lists ---
    void appendCompilerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                       QList<PropertyClass *> &list) override;
    void addAssemblerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                     QList<PropertyClass *> &list) override;
    void appendLinkerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                     QList<PropertyClass *> &list) override;

    // --- What the target layer supplies ---
    void addTargetMacros(const ProjectElement *node, const QString &configuration, BuildMacroMap &map) override = 0;
    bool prepareToolCommand(ProjectElement *node, const QString &configuration, int stepKind,
                            QStringList &arguments, Builder *builder) override = 0;
    // Called only when standard libraries are included, after the step's own inputs and before the
    // runtime libraries, so whatever it appends to linkInputs lands between them. The link step
    // ignores the result.
    virtual bool standardLibrariesHook(ProjectElement *node, const QString &configuration,
                                       const QString &librariesDirectory, QStringList &linkInputs,
                                       Builder *builder) = 0;
    // The time passed is that of the existing generated script. Returning false makes the script
    // be generated again.
    virtual bool linkerScriptInputsUnchanged(ProjectElement *node, const QString &configuration,
                                             const QDateTime &time, Builder *builder) = 0;
    // Each item must be a complete name=value definition, as it may follow "--defsym=" unchanged.
    // The items are also joined with ";" for the script generator, so none may contain that
    // character.
    virtual QStringList linkerSymbolDefinitions(ProjectElement *node, const QString &configuration) = 0;
    virtual void additionalLinkerOptions(ProjectElement *node, const QString &configuration,
                                         QStringList &arguments) = 0;
    // Also called with isGcc true for the lto1 run of link-time optimisation, so the options must
    // suit that program as well as the ordinary compilers.
    virtual void compilerTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                                         QStringList &arguments) = 0;
    virtual void assemblerTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                                          QStringList &arguments) = 0;
    virtual void preprocessorTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                                             QStringList &arguments) = 0;
    virtual void targetMacroArguments(ProjectElement *node, const QString &configuration, QStringList &arguments) = 0;
    // The link step uses this for the bitcode linker, with isGcc false; options for the final link
    // command come from additionalLinkerOptions.
    virtual void linkerTargetArguments(bool isGcc, ProjectElement *node, const QString &configuration,
                                       QStringList &arguments) = 0;
    // Why clang cannot build for the node's target; empty when it can.
    virtual QString clangTargetProblem(ProjectElement *node, const QString &configuration);

protected:
    QString productValue(const ProjectElement *node, ProductProperty which, const QString &configuration) const;
    bool productYes(const ProjectElement *node, ProductProperty which, const QString &configuration) const;
    // In link-time optimisation this chooses between the lto1 and assembler route and the bitcode
    // linker.
    bool usesGcc(const ProjectElement *node, const QString &configuration) const;

private:
    // Carries the node, configuration, builder, paths and flags of one build step; its stopped()
    // is tested after commands whose results later ones depend on.
    struct Step;

    void createProductProperties();
    bool clangUsable(Step &step);
    void compileStep(Step &step, bool cpp);
    void assembleStep(Step &step);
    void linkStep(Step &step);
    // On success linkInputs holds just the optimised object, inputListFile names a new list, and
    // ltoFilesToRemove has gained the files to delete once the link has read them. On false the
    // caller must not go on to link.
    bool linkTimeOptimisation(Step &step, QStringList &linkInputs, QString &inputListFile,
                              QStringList &ltoFilesToRemove);
    // Sets linkerScript to the generated script's path, running the generator only if the script
    // is out of date. False means that an error was reported or the step stopped.
    bool settleLinkerScript(Step &step, QString &linkerScript);
    void archiveStep(Step &step);

    // Owns the product properties, one slot for each ProductProperty value.
    std::array<std::unique_ptr<PropertyClass>, ProductPropertyCount> m_productProperties;
    std::unique_ptr<MacroPropertyClass> m_gccTargetMacro;
    std::unique_ptr<MacroPropertyClass> m_libExtMacro;
    bool m_genericGCC = false;
};

// The product version as the number major * 10000 + minor * 100 + patch, appended as
// "-D__AMB_VERSION=" and that number.
void productVersionMacroArgument(QStringList &arguments);
// Whether clang can be used on this host.
bool isClangAvailable();
