// The neutral answers of the toolchain hooks and of the tool data that the standard project
// system keeps; a toolchain system gives the real ones.
#include "project/ProjectSystem.h"

// Does nothing and returns empty or false values, so that code asking for tool data gets a
// harmless answer where no toolchain supplies one.
void ProjectSystem::loadToolDefinitions(ProjectElement *, const QString &) {}

void ProjectSystem::unloadToolDefinitions() {}

void ProjectSystem::addAssemblerToolPropertyClasses(ProjectElement *, const QString &, QList<PropertyClass *> &) {}

void ProjectSystem::addCompilerToolPropertyClasses(ProjectElement *, const QString &, QList<PropertyClass *> &) {}

void ProjectSystem::addLinkerToolPropertyClasses(ProjectElement *, const QString &, QList<PropertyClass *> &) {}

// Agrees with stepPropertyClasses() below: no property class belongs to a step, and the list for
// each step is empty. A system that changes one should change the other.
bool ProjectSystem::isStepPropertyClass(int, const PropertyClass *) const
{
    return false;
}

QList<const PropertyClass *> ProjectSystem::stepPropertyClasses(int) const
{
    return QList<const PropertyClass *>();
}

// Gives the builder no command.
void ProjectSystem::toolCommandLine(ProjectElement *, const QString &, int, const QString &, const QString &,
                                    const QStringList &, Builder *, quint32, bool, bool, bool)
{
}

// Leaves the caller's list as it was, so names already in it remain.
void ProjectSystem::additionalOutputFiles(ProjectElement *, const QString &, int, const QString &, QStringList &) {}

QString ProjectSystem::executableLinkInput(ProjectElement *, const QString &, bool)
{
    return QString();
}

QStringList ProjectSystem::compilerArguments(ProjectElement *, const QString &)
{
    return QStringList();
}

bool ProjectSystem::forcesLinkerScriptFile(ProjectElement *, const QString &)
{
    return false;
}
