#pragma once

#include <QStringList>

// What the Build script class needs of the IDE: the main window's build commands and
// configuration box, the project explorer's active project, and the active project's
// "Target" property group in the configuration "Common".
class BuildScriptHost
{
public:
    virtual ~BuildScriptHost();

    // Runs a main-window build command (0 build solution ... 12 batch clean active project).
    virtual bool build(int command) = 0;
    virtual QString buildConfiguration() const = 0;
    virtual void setBuildConfiguration(const QString &name) = 0;
    // Null when there is no active project.
    virtual QString activeProjectName() const = 0;
    // The first project when the name is empty or unknown.
    virtual void activateProject(const QString &name) = 0;
    // Whether the active project has a "Target" group; its choices, current choice and change.
    virtual bool hasTargetGroup() const = 0;
    virtual QStringList targetChoices() const = 0;
    virtual QString targetChoice() const = 0;
    virtual void setTargetChoice(const QString &choice) = 0;
};
