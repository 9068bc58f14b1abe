#pragma once

#include "base/ArgParse.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class CommandLineDiagnostics;

// The IDE's command line. Pass 0 validates every word and applies -rootuserdir and -packagesdir;
// pass 1 applies the other options and sorts the file arguments. Both passes accept every
// option, so option values are never taken for files.
class MeridixArgParse : public ArgParse
{
public:
    explicit MeridixArgParse(CommandLineDiagnostics &channel);

    QList<QPair<QString, QString>> settingAssignments;
    QString templatesFile;
    QString packagesDirectory;
    QString solutionFile;
    QStringList packageFiles;
    QStringList otherFiles;
    bool launcherEnabled = true;
    bool saveSettings = true;
    bool noClang = false;
    bool noIndex = false;
    bool permitMultipleInstances = false;
    bool noStyle = false;
    bool cortexM = false;
    QList<QPair<QString, QString>> macroDefinitions;

protected:
    void plainArgument(const char *argument) override { addFileArgument(argument); }

private:
    void addFileArgument(const char *word);
    void saveSettingsOff(const char *name, const char *value);
    void setSetting(const char *name, const char *value);
    void disableLauncher(const char *name, const char *value);
    void permitMultiple(const char *name, const char *value);
    void rootUserDirectory(const char *name, const char *value);
    void packagesDir(const char *name, const char *value);
    void define(const char *name, const char *value);
    void templates(const char *name, const char *value);
    void acceptOnly(const char *name, const char *value);
};

// The logging options, read before anything else exists: -log, -log-flags, -log-level,
// -log-time and -log-elapsed-time, then ATRIUM_LOG_FILE and, only with it, ATRIUM_LOG_LEVEL.
// Throws HException("argument expected") when a value option is the last word. Answers
// whether -disable-crash-handler was seen.
bool preScanCommandLine(int argc, const char *const *argv);

// The word after index, stepping to it; throws HException("argument expected") at the end.
const char *nextOptionValue(int &index, int argc, const char *const *argv);

// Set by -enable-crash-test: the action table then makes the crash-test commands.
extern bool crashTestEnabled;
