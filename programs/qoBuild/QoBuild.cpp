/*
 * Carries out one build from options that are already parsed. Macros are defined first, because
 * loading or making the project comes after them; then one node is chosen as the target, which is
 * the whole solution, one project or a named solution. Property values from the command line are
 * put on that node before the configuration is checked and the builders are made. The global
 * projectSystem points at the local system for the length of the run. Unknown names end the run
 * early with status 1 and a list of the names that would have been accepted.
 */
#include "QoBuild.h"

#include "TessBuildArgParse.h"
#include "TessBuildBuilder.h"
#include "TessbuildProjectLoadProgress.h"

#include "project/BuildRequestFlags.h"
#include "project/ProjectElement.h"
#include "project/ProjectTemplates.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "properties/PropertyValueList.h"
#include "properties/SystemMacros.h"
#include "toolchain/GCCDiagnosticParser.h"
#include "zezar/ZEZARProjectSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// The result is a temporary at each call here, so its constData() lives only until the end of the
// printf statement that uses it. Keeping that pointer in a variable would leave it dangling.
QByteArray local(const QString &text)
{
    return text.toLocal8Bit();
}

// The format must hold exactly one %s, which takes the name; the candidates follow one to a line.
// It answers 1, so a caller can return the result directly as the exit status.
int listAndFail(const char *format, const QString &name, const QStringList &candidates)
{
    std::printf(format, local(name).constData());
    for (const QString &candidate : candidates)
        std::printf("%s\n", local(candidate).constData());
    std::fflush(stdout);
    return 1;
}

// Turns the options into the bit set that system.build takes. Options add bits independently, so
// -clean with -rebuild sets BuildForce once and keeps the other two clean bits. BuildQuiet is the
// one bit that stands for an absent option: it is set unless -verbose was given.
quint32 buildFlags(const TessBuildArgParse &arguments)
{
    quint32 flags = 0;
    if (arguments.clean)
        flags |= BuildRemoveOutputs | BuildForce | BuildNoCommands;
    if (arguments.rebuild)
        flags |= BuildForce;
    if (arguments.showOrder)
        flags |= BuildNoCommands;
    if (!arguments.verbose)
        flags |= BuildQuiet;
    if (arguments.keepGoing)
        flags |= BuildKeepGoing;
    if (arguments.noUnity)
        flags |= BuildNoUnity;
    // Projects run in parallel only in a batch build without -fp: -batch alone sets the bit, while
    // -batch -fp and a plain build leave it clear.
    if (arguments.batch && !arguments.filesInParallel)
        flags |= BuildParallelProjects;
    return flags;
}

// The project of that exact name; otherwise the one project whose name starts with it.
// Several matches are no choice: they are listed and the run fails.
ProjectElement *chooseProject(ProjectSystem &system, const QString &name, int &status)
{
    ProjectElement *solution = system.solution();
    // The exact name is tried first, so that "app" can still be chosen when "appTest" exists too.
    // By prefix alone the two would be ambiguous.
    if (ProjectElement *exact = system.findProject(solution, name))
        return exact;
    QStringList all;
    QStringList matching;
    const ProjectElementMap &projects = system.projectMap(nullptr);
    for (auto entry = projects.cbegin(); entry != projects.cend(); ++entry) {
        all << entry.key();
        // The comparison is case-sensitive. With projects "appCore" and "appTest", "appC" picks
        // the first, "app" lists both and "App" lists every project as a hint.
        if (entry.key().startsWith(name))
            matching << entry.key();
    }
    if (matching.size() == 1)
        return projects.value(matching.first());
    if (matching.isEmpty())
        status = listAndFail("can't find project '%s' supported projects:\n", name, all);
    else
        status = listAndFail("project name '%s' matches several projects:\n", name, matching);
    // Null comes back only after status was set to 1; on success status is left as the caller had
    // it.
    return nullptr;
}

} // namespace

int runQoBuild(TessBuildArgParse &arguments)
{
    // A -templatesfile given by the user replaces both default places. The default text keeps its
    // macros unexpanded at this point, and -host only changes the value of PROJECT_TEMPLATE_FILE
    // inside it.
    if (arguments.templatesFile.isEmpty()) {
        PropertyClassList::global()->defineSystemMacro(
            QStringLiteral("PROJECT_TEMPLATE_FILE"),
            arguments.host ? QStringLiteral("host_project_templates") : QStringLiteral("project_templates_zezar"),
            QStringLiteral("system project templates filename"));
        arguments.templatesFile = QStringLiteral("$(AtriumDir)/targets/$(PROJECT_TEMPLATE_FILE:project_templates).xml;"
                                                 "$(PackagesDir)/*/XML/project_templates.xml");
    }
    ZEZARProjectSystem system(arguments.templatesFile, QStringList(), false, false);
    projectSystem = &system;
    // Clears the global pointer on every way out of the function. Because it is declared after
    // system, it is destroyed before it, so the pointer is already null when the system's
    // destructor runs. The builders are declared later still and go first, while the pointer is
    // valid.
    struct Release
    {
        ~Release() { projectSystem = nullptr; }
    } release;

    const quint32 flags = buildFlags(arguments);
    // Echo is forced on because a builder prints a command only when echoing; without it a -show
    // run would neither execute nor display anything.
    if (arguments.showOnly) {
        arguments.echo = true;
        system.setShowCommandsOnly(true);
    }
    defineSystemMacros(arguments.atriumDir);
    definePackagesMacros(arguments.packagesDir);
    for (auto macro = arguments.macroDefinitions.cbegin(); macro != arguments.macroDefinitions.cend(); ++macro)
        PropertyClassList::global()->setGlobalMacro(macro.key(), macro.value());

    ProjectElement *node = nullptr;
    int status = 0;
    if (!arguments.projectFile.isEmpty()) {
        // A relative path is taken from the current directory; an absolute one stays as it is.
        const QString file = QDir::current().absoluteFilePath(arguments.projectFile);
        TessbuildProjectLoadProgress progress(true, 0);
        system.prepareSolution(file, nullptr, nullptr, &progress);
        // Without -project or -solution the whole solution is built. The parser rejects the two
        // options together, so at most one of the blocks below replaces this choice.
        node = system.solution();
        if (!arguments.projectName.isEmpty()) {
            node = chooseProject(system, arguments.projectName, status);
            if (!node)
                return status;
        }
        if (!arguments.solutionName.isEmpty()) {
            ProjectElement *found = nullptr;
            const ProjectElementMap &solutions = system.solutionMap();
            for (auto entry = solutions.cbegin(); entry != solutions.cend() && !found; ++entry) {
                // An entry with the right name but a null element does not count as found, so node
                // cannot become null here.
                if (entry.key() == arguments.solutionName && entry.value())
                    found = entry.value();
            }
            if (!found)
                return listAndFail("can't find solution '%s' supported solutions:\n", arguments.solutionName,
                                   solutions.keys());
            node = found;
        }
    } else {
        // Without a project file the solution is made in memory around one new project in the
        // current directory. The parser has made sure that a project name and a template or type
        // are present. The -file names are used only on this path.
        const QString directory = QDir::currentPath();
        ProjectElement *solution = system.newSolution(arguments.projectName, directory, true);
        if (!arguments.projectType.isEmpty()) {
            const QStringList types = system.generalProperty(ProjectSystem::ProjectType)->enumerates();
            // The type is checked before the project is created, so a wrong one is answered with
            // the list of types. With -template alone the type is empty and this check is skipped.
            if (!types.contains(arguments.projectType))
                return listAndFail("can't find project type '%s' project types:\n", arguments.projectType, types);
        }
        ProjectElement *project = system.createProject(solution, arguments.projectName, directory,
                                                       arguments.projectType);
        if (!arguments.templateName.isEmpty()) {
            // The file list is expanded here, after the system and package macros have been
            // defined.
            ProjectTemplates templates(PropertyClassList::expandAllMacros(arguments.templatesFile));
            const XMLElement *found = templates.findTemplate(arguments.templateName);
            if (!found)
                return listAndFail("can't find template '%s' installed templates:\n", arguments.templateName,
                                   templates.templateNames());
            templates.instantiateProject(solution, project, found, QStringList());
        }
        for (const QString &name : std::as_const(arguments.fileNames)) {
            auto *file = new ProjectElement(QStringLiteral("file"));
            system.appendChild(project, file);
            system.setFileNameProperty(file, name, true);
        }
        // Comes once the project, its template content and its files are all in place.
        system.settleLoadedSolution();
        node = project;
    }

    const QString &configuration = arguments.configurationName;
    for (const QString &entry : std::as_const(arguments.projectProperties)) {
        // Only the first equals sign splits the entry: "defines=A=1" gives the name "defines" and
        // the value "A=1". An entry without one sets an empty value.
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? entry : entry.left(equals);
        const QString value = equals < 0 ? QString() : entry.mid(equals + 1);
        // A single property is looked up before a property group, so a name that fits both sets
        // the property. A name that fits neither prints the properties of the node with their
        // current values and ends the run.
        if (PropertyClass *propertyClass = system.findPropertyClass(name)) {
            system.setPropertyValue(node, propertyClass, configuration, value);
        } else if (PropertyValueGroupClass *group = system.findPropertyGroup(node, name)) {
            system.setPropertyGroupValue(node, configuration, group, value);
        } else {
            std::printf("can't find property '%s' supported properties:\n", local(name).constData());
            const std::unique_ptr<PropertyValueList> values = system.propertyValues(node, configuration);
            for (const PropertyValue *propertyValue : *values)
                std::printf("%s=%s\n", local(propertyValue->propertyClass()->name()).constData(),
                            local(propertyValue->value()).constData());
            std::fflush(stdout);
            return 1;
        }
    }
    for (const QString &entry : std::as_const(arguments.solutionProperties)) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? entry : entry.left(equals);
        // These values go on the solution itself, even when the node to build is a single project.
        if (PropertyClass *propertyClass = system.findPropertyClass(name))
            system.setPropertyValue(system.solution(), propertyClass, configuration,
                                    equals < 0 ? QString() : entry.mid(equals + 1));
    }

    // Values given on the command line are this run's settings, not edits made after the last
    // build: the values recorded with each output tell whether a step must run again.
    system.clearPropertyChangeLog();

    const QStringList configurations =
        system.configurationNames(node, ProjectSystem::IncludeCommon | ProjectSystem::IncludePublic);
    if (!configurations.contains(configuration))
        return listAndFail("can't find configuration '%s' supported configurations:\n", configuration, configurations);

    // Started after loading and property setting, so -time reports the build alone, cut to whole
    // seconds: 2900 ms prints as 2.
    QElapsedTimer timer;
    timer.start();
    // Zero, the default, means as many threads as Qt finds ideal for the machine. A negative
    // -threadnum passes through and is stopped by the test below.
    const int threads = arguments.threadCount == 0 ? QThread::idealThreadCount() : arguments.threadCount;
    if (threads < 1) {
        std::fflush(stdout);
        std::fputs("Internal error detected\n", stderr);
        return 1;
    }
    // Each builder keeps a plain pointer to its parser, so the parsers are declared first and
    // outlive the builders. Growing these vectors moves the owning pointers, not the objects, so
    // the addresses in builderArray stay valid.
    std::vector<std::unique_ptr<GCCDiagnosticParser>> parsers;
    std::vector<std::unique_ptr<TessBuildBuilder>> builders;
    std::vector<Builder *> builderArray;
    for (int index = 1; index <= threads; ++index) {
        parsers.push_back(std::make_unique<GCCDiagnosticParser>());
        // A single builder gets number 0, which makes it print indented lines without a prefix;
        // with four threads they are numbered 1 to 4 and print "3>" and the like. Project names
        // are added to the output for -solution and -batch, where lines from several projects can
        // mix.
        builders.push_back(std::make_unique<TessBuildBuilder>(
            threads == 1 ? 0 : index, arguments.echo, arguments.showOnly, arguments.noStderr, parsers.back().get(),
            arguments.busyWait, arguments.verbose, !arguments.solutionName.isEmpty() || arguments.batch));
        builderArray.push_back(builders.back().get());
    }
    const int result = system.build(node, configuration, threads, builderArray.data(), builders.front().get(), flags,
                                    true, arguments.batch);
    if (arguments.showTime) {
        std::printf("build time %d seconds\n", int(timer.elapsed() / 1000));
        std::fflush(stdout);
    }
    int errors = 0;
    for (const auto &builder : builders)
        errors += builder->errorCount();
    // A build can answer 2 although no builder counted an error; it is then reported as one error,
    // so that the exit status is still 1.
    if (errors == 0 && result == 2)
        errors = 1;
    if (errors != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "There were %d build errors\n", errors);
        return 1;
    }
    return 0;
}
