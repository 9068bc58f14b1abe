/*
 * Declares the parser that carries compdrv's command line into a project held by the caller.
 * Values reach the project through the property setters while parsing goes on, and the public
 * fields hold what is to be read once parsing is over. The private handlers share one signature so
 * that they can be registered by member pointer, and they rely on the same project, system and
 * current file.
 */
#pragma once

#include "base/ArgParse.h"

#include <QString>

#include <memory>

class CommandLineDiagnostics;
class ProjectElement;
class ProjectTemplates;
class PropertyClass;
class ZEZARProjectSystem;

// compdrv's options: nearly every one sets a property of the temporary project in "Common" as
// it is parsed; the rest set the fields that main reads afterwards.
class TessBuildArgParse : public ArgParse
{
public:
    // Keeps the references and pointers it is given, so the diagnostics, system, solution and
    // project must outlive the parser.
    TessBuildArgParse(CommandLineDiagnostics &diagnostics, ZEZARProjectSystem &system, ProjectElement *solution,
                      ProjectElement *project, const QString &templatesFile);
    // Defined in the source file, where ProjectTemplates is complete; the unique_ptr member could
    // not be destroyed with only the forward declaration.
    ~TessBuildArgParse() override;

    // Static, so the help can be printed without a parser or a project.
    static void usage();

    // Adds an input file to the project; an empty type leaves it to the file's name.
    ProjectElement *addInputFile(const QString &name, const QString &type);
    // Does nothing for a null property class, so the result of a lookup can be passed straight in.
    void setYesNoProperty(const PropertyClass *propertyClass, bool flag);
    void setProperty(const char *name, const QString &value);
    // The file added last, or null before the first one.
    ProjectElement *currentFile() const { return m_currentFile; }

    // Empty unless -o was given.
    QString outputFileName;
    // Changes during parsing: it holds the type for the next plain file, and empty means the
    // file's name decides.
    QString inputFileType;
    QString dependencyFileName;
    bool ansi = false;
    bool compileOnly = false;
    // Set by the debugLevel handler, since -g may also carry a level.
    bool debugInformation = false;
    bool echo = false;
    bool showOnly = false;
    bool noStderr = false;
    bool library = false;
    bool preprocessOnly = false;
    bool linkTimeOptimization = false;
    bool keepAssembly = false;
    bool keepPreprocessorOutput = false;
    bool keepLinkerScript = false;

protected:
    void plainArgument(const char *argument) override;

private:
    PropertyClass *propertyClass(const char *name) const;
    std::ostream &fail();
    // True only if the text matched a choice and was stored.
    bool setChoiceProperty(const PropertyClass *propertyClass, const QString &text);
    void appendToListProperty(const PropertyClass *propertyClass, const QString &text);
    void printChoices(const PropertyClass *propertyClass);

    void fixedValue(const char *option, const char *value);
    void textValue(const char *option, const char *value);
    void listValue(const char *option, const char *value);
    void choiceValue(const char *option, const char *value);
    void fieldValue(const char *option, const char *value);
    void optimisation(const char *option, const char *value);
    void debugLevel(const char *option, const char *value);
    void linkerSymbol(const char *option, const char *value);
    void printfChoice(const char *option, const char *value);
    void scanfChoice(const char *option, const char *value);
    void fileKind(const char *option, const char *value);
    void linkerScript(const char *option, const char *value);
    void inputFiles(const char *option, const char *value);
    void projectTemplate(const char *option, const char *value);
    void anyProperty(const char *option, const char *value);
    void strip(const char *option, const char *value);
    void help(const char *option, const char *value);

    CommandLineDiagnostics &m_diagnostics;
    ZEZARProjectSystem &m_system;
    ProjectElement *m_solution = nullptr;
    ProjectElement *m_project = nullptr;
    // Points into the project's tree; this class never deletes it.
    ProjectElement *m_currentFile = nullptr;
    QString m_templatesFile;
    std::unique_ptr<ProjectTemplates> m_templates;
};
