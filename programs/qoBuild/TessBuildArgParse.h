#pragma once

#include "base/ArgParse.h"

#include <QMap>
#include <QString>
#include <QStringList>

class CommandLineDiagnostics;

// qoBuild's options: parsed in two passes with the user's settings read between them, then
// checked together. Every option error ends the program with status 1; the help ends it with 0.
class TessBuildArgParse : public ArgParse
{
public:
    explicit TessBuildArgParse(CommandLineDiagnostics &diagnostics);
    ~TessBuildArgParse() override;

    // Returns only when the options are valid; configurationName is then not empty.
    void parseCommandLine(int argc, char **argv);
    static void printHelp();

    QString configurationName;
    QString projectFile;
    QString projectName;
    QString solutionName;
    QString atriumDir;
    QString packagesDir;
    QString templateName;
    QString templatesFile;
    QString projectType;
    QStringList fileNames;
    QStringList projectProperties;
    QStringList solutionProperties;
    bool batch = false;
    bool clean = false;
    bool echo = false;
    bool showOnly = false;
    bool rebuild = false;
    bool verbose = false;
    bool noStderr = false;
    bool keepGoing = false;
    bool noUnity = false;
    bool showOrder = false;
    bool host = false;
    bool showTime = false;
    bool busyWait = false;
    bool filesInParallel = false;
    QMap<QString, QString> macroDefinitions;
    qint32 threadCount = 0;
    // Set by -project and -solution, even with an empty word.
    bool projectGiven = false;
    bool solutionGiven = false;

protected:
    void plainArgument(const char *argument) override;

private:
    void setText(const char *name, const char *value);
    void appendText(const char *name, const char *value);
    void defineMacro(const char *name, const char *value);
    void setThreads(const char *name, const char *value);
    void rootUserDirectory(const char *name, const char *value);
    void help(const char *name, const char *value);

    CommandLineDiagnostics &m_diagnostics;
};
