#pragma once

#include "project/StandardProjectSystem.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class Builder;
class PropertyClass;
struct PropertyCatalogueRow;

// The project system of a GCC or Clang toolchain driven through the "gcc" and "g++" drivers:
// the gcc property classes, the file extensions, the generic command lines of every build step,
// the single-file preprocess and syntax-check commands and the compiler-driver options.
class GCCProjectSystem : public StandardProjectSystem
{
    Q_OBJECT

public:
    // The gcc property classes, in the order they are made.
    enum GccProperty {
        OptimizationLevel,
        EnableAllWarnings,
        OmitFramePointer,
        EntryPoint,
        StripSymbols,
        EmitAssemblerCfi,
        NoCommon,
        DebuggingLevel,
        DwarfVersion,
        CLanguageStandard,
        CppLanguageStandard,
        WcharSize,
        ShortEnum,
        AllWarningsOptions,
        COnlyAllWarningsOptions,
        CppOnlyAllWarningsOptions,
        EnforceAnsiOptions,
        COnlyEnforceAnsiOptions,
        CppOnlyEnforceAnsiOptions,
        LinkerStripDebugInformation,
        LinkTimeOptimization,
        GccPropertyCount
    };

    // A null tool prefix puts nothing in front of the tool names; the toolchain directory
    // becomes the default of build_toolchain_directory, unexpanded.
    GCCProjectSystem(const QString &templatesFile, const QString &executableExtension,
                     const QStringList &loadFileTypes, const char *toolPrefix, const char *toolchainDirectory,
                     bool groupLinkInputs, bool sectionGC);
    ~GCCProjectSystem() override;

    PropertyClass *gccProperty(GccProperty which) const { return m_gccProperties[which].get(); }
    const QString &toolPrefix() const { return m_toolPrefix; }
    bool groupsLinkInputs() const { return m_groupLinkInputs; }
    bool collectsUnusedSections() const { return m_sectionGC; }

    QString objectFileExtension() const override;
    QString libraryFileExtension() const override;
    QString executableFileExtension() const override;
    QString platformName() const override;
    QString fileType(ProjectElement *node, const QString &configuration) override;
    void addTargetMacros(const ProjectElement *node, const QString &configuration, BuildMacroMap &map) override;

    virtual bool usesGenericGCC() const;
    virtual bool canCheckSyntax(ProjectElement *node, const QString &configuration);

    // --- Single-file commands (driver form) ---
    // Answers the preprocessed file; empty when nothing ran.
    virtual QString preprocessCommand(ProjectElement *node, const QString &configuration, Builder *builder);
    virtual void syntaxCheckCommand(ProjectElement *node, const QString &configuration, Builder *builder);
    virtual void analyzeCommand(ProjectElement *node, const QString &configuration, Builder *builder);
    // The include, macro and (with a target) dependency-file arguments of a file.
    virtual void predefinedMacroArguments(ProjectElement *node, const QString &configuration,
                                          const QString &dependencyTarget, QStringList &arguments);
    QStringList compilerArguments(ProjectElement *node, const QString &configuration) override;

    // --- Build steps through the gcc driver ---
    void toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind, const QString &outputName,
                         const QString &outputPath, const QStringList &inputs, Builder *builder, quint32 flags,
                         bool quiet, bool rebuild, bool withDependencies) override;
    // False skips the step without a message.
    virtual bool prepareToolCommand(ProjectElement *node, const QString &configuration, int stepKind,
                                    QStringList &arguments, Builder *builder);
    // One argument a line, in double quotes, with backslashes and double quotes escaped the way
    // the GNU tools read an "@" file back; UTF-8. False when the file cannot be written.
    bool writeResponseFile(ProjectElement *node, const QString &configuration, const QString &fileName,
                           const QStringList &items);

    void compilerDriverOptions(ProjectElement *node, const QString &configuration, int stepKind,
                               QStringList &words) override;

    // --- Property lists ---
    void appendCompilerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                       QList<PropertyClass *> &list) override;
    virtual void appendLinkerPropertyClasses(const ProjectElement *node, const QString &configuration,
                                             QList<PropertyClass *> &list);
    void addProjectPropertyClasses(ProjectElement *node, const QString &configuration, QList<PropertyClass *> &list,
                                   const QString &projectType) override;

protected:
    // The value as stored, and expanded, of a class or of a registered name.
    QString value(const ProjectElement *node, const PropertyClass *propertyClass, const QString &configuration) const;
    QString value(const ProjectElement *node, const QString &name, const QString &configuration) const;
    QString expanded(ProjectElement *node, const QString &name, const QString &configuration);
    bool isYes(const ProjectElement *node, const PropertyClass *propertyClass, const QString &configuration) const;
    bool isYes(const ProjectElement *node, const QString &name, const QString &configuration) const;
    QString gccValue(const ProjectElement *node, GccProperty which, const QString &configuration) const;
    // The expanded build_toolchain_directory.
    QString toolchainDirectory(ProjectElement *node, const QString &configuration);
    // Appends the lines of an options file; false, with the error reported and the build
    // failed, when it cannot be read.
    bool appendOptionsFile(ProjectElement *node, const QString &configuration, const QString &name,
                           Builder *builder, QStringList &arguments);
    static void appendUniqueClass(QList<PropertyClass *> &list, PropertyClass *propertyClass);
    // Makes the row's class into slot, registers it and files it under the row's step kinds.
    PropertyClass *addCataloguedClass(const PropertyCatalogueRow &row, std::unique_ptr<PropertyClass> &slot);

private:
    void createGccProperties();
    QString toolPath(ProjectElement *node, const QString &configuration, const QString &directory,
                     const char *tool);
    void driverCommand(ProjectElement *node, const QString &configuration, QStringList &arguments);
    void genericCompile(ProjectElement *node, const QString &configuration, int stepKind, const QString &outputName,
                        const QString &outputPath, const QStringList &inputs, Builder *builder,
                        const QString &directory);
    void genericLink(ProjectElement *node, const QString &configuration, const QString &outputName,
                     const QString &outputPath, const QStringList &inputs, Builder *builder,
                     const QString &directory);
    void genericArchive(ProjectElement *node, const QString &configuration, const QString &outputName,
                        const QString &outputPath, const QStringList &inputs, Builder *builder,
                        const QString &directory);

    std::array<std::unique_ptr<PropertyClass>, GccPropertyCount> m_gccProperties;
    QString m_executableExtension;
    QString m_toolPrefix;
    bool m_groupLinkInputs = false;
    bool m_sectionGC = false;
};

// The path unchanged when absolute, else joined to the directory and cleaned.
QString makeAbsolutePath(const QString &path, const QString &directory);
// One name a line in double quotes, backslashes as they stand; false when it cannot be written.
bool writeQuotedListFile(const QString &fileName, const QStringList &items);
// The name made of a file's name up to its last dot, "_PP." and what follows its first dot.
QString preprocessedFileName(const QString &fileName);
// objcopy's output-format option for a linker output format ("bin", "hex", "srec").
QString objcopyFormatOption(const QString &format);
// A number in C notation (0x hexadecimal, leading 0 octal, else decimal); 0 for no number.
quint64 cNotationNumber(const QString &text);
