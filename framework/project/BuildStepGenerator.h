#pragma once

#include "project/ProjectSystem.h"

#include <QString>
#include <QStringList>

class Builder;
class Idler;
class ProjectElement;
class PropertyClass;

// One call of the step generator: walks a node's subtree in a configuration and issues the
// compile, link, archive, external, staging and combining steps on the builder, each with its
// up-to-date test. Answers whether anything was (or, with a builder that only records or
// ignores, would be) built.
class BuildStepGenerator
{
public:
    BuildStepGenerator(ProjectSystem &system, ProjectElement *node, const QString &configuration, Builder *builder,
                       Idler *idler, quint32 flags);

    bool run();

private:
    bool flag(quint32 bit) const { return (m_flags & bit) != 0; }
    bool quiet() const;
    bool stopped() const { return m_system.buildFailed() || m_system.buildCancelled(); }
    QString quotedName(const ProjectElement *node) const;
    QString expanded(const QString &propertyName);
    QString expandedWith(const QString &propertyName, const BuildMacroMap &macros);
    const PropertyClass *propertyClass(const QString &name) const;
    // One group around one command; a command without words is not started.
    void commandGroup(const QString &title, const QString &directory, const QStringList &words,
                      const QString &outputFile);
    void stepTask();
    void upToDateStatus(const QString &outputName, bool finalPeriod);

    void unityBuild();
    void forgetUnityFile();
    bool compileStep(int kind);
    void externalCompile(int kind, const QString &commandProperty, const QString &objectName,
                         const QString &objectPath);
    bool linkStep();
    void externalLink(const QStringList &objects, const QString &executableName, const QString &executablePath);
    bool archiveStep();
    bool externalProjectStep();
    bool stagingProjectStep();
    bool stagingFileStep();
    bool combiningStep();
    bool commandSequence(const QString &title, const QString &directoryProperty, const QString &commandProperty,
                         const BuildMacroMap &macros, const QString &outputPath, const QString &permissionProperty);
    // Objects file macros of an external link or archive.
    void objectsFileMacros(const QStringList &objects, BuildMacroMap &macros);

    ProjectSystem &m_system;
    ProjectElement *m_node = nullptr;
    QString m_configuration;
    Builder *m_builder = nullptr;
    Idler *m_idler = nullptr;
    quint32 m_flags = 0;
    bool m_rebuild = false;
    bool m_childrenDone = false;
    QString m_baseDirectory;
};
