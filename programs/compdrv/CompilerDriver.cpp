/*
 * Turns a compiler-style command line into a project held in memory and builds it. The argument
 * parser fills the project with inputs and options; this code then checks the combination of
 * options, chooses the folder for intermediate files and sets the output name and switches as
 * project properties. After that it either preprocesses one file to standard output or runs the
 * project's build steps. The result is 0 on success and 1 after any reported error.
 */
#include "CompilerDriver.h"

#include "TessBuildArgParse.h"
#include "TessBuildBuilder.h"

#include "base/CommandLineDiagnostics.h"
#include "base/Directories.h"
#include "build/Idler.h"
#include "project/ProjectElement.h"
#include "project/ProjectKeys.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/SystemMacros.h"
#include "zezar/ZEZARProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <iostream>

namespace {

const QString &common = ProjectKeys::commonConfiguration;
const char templatesFile[] =
    "$(AtriumDir)/targets/$(PROJECT_TEMPLATE_FILE:project_templates).xml;$(PackagesDir)/*/XML/project_templates.xml";

// Counts direct children that are files; a file inside a child folder would not be counted.
int inputCount(ProjectSystem &system, ProjectElement *project)
{
    int count = 0;
    for (ProjectElement *child = system.firstChild(project); child; child = system.nextSibling(child))
        count += child->isFile() ? 1 : 0;
    return count;
}

} // namespace

int runCompilerDriver(int argc, char **argv)
{
    // Comes before the project system is made, because the template path passed to it is written
    // with macros.
    defineSystemMacros(installationDirectory());
    CommandLineDiagnostics diagnostics(QByteArray(argv[0]), std::cerr);
    diagnostics.makeCurrent();
    ZEZARProjectSystem system(QString::fromLatin1(templatesFile), QStringList(), false, false);
    projectSystem = &system;
    // Resets the global pointer on every return path. Being declared after system, it is destroyed
    // first, so the global never points to a dead object.
    struct Release
    {
        ~Release() { projectSystem = nullptr; }
    } release;
    ProjectElement *solution = system.newSolution(QString(), QDir::currentPath(), true);
    ProjectElement *project = system.createProject(solution, QString(), QDir::currentPath(), QString());
    TessBuildArgParse arguments(diagnostics, system, solution, project, QString::fromLatin1(templatesFile));
    // A call without arguments prints the usage and counts as success.
    if (argc < 2) {
        TessBuildArgParse::usage();
        return 0;
    }
    arguments.parse(argc - 1, argv + 1, 1);
    // Counts and prints an error but does not stop, so several mistakes can be shown before the
    // check below ends the run.
    auto report = [&diagnostics](const char *message) {
        ++diagnostics.errorCount;
        *diagnostics.stream << diagnostics.programName.constData() << ": error: " << message << '\n';
        diagnostics.stream->flush();
    };
    // Compiling has a default object name and preprocessing writes to standard output, so just
    // linking and making a library need -o.
    if (!arguments.compileOnly && !arguments.preprocessOnly && arguments.outputFileName.isEmpty())
        report("-o option required");
    // One -o cannot name the objects of several sources.
    if (arguments.compileOnly && !arguments.outputFileName.isEmpty() && inputCount(system, project) > 1)
        report("-o cannot be used with -c and several input files");
    if (diagnostics.errorCount != 0)
        return 1;

    // Temporary files go to a folder of our own, never beside the user's sources; kept files
    // go where the output goes.
    QTemporaryDir temporary(QDir::tempPath() + QStringLiteral("/compdrv-XXXXXX"));
    if (!temporary.isValid()) {
        std::fprintf(stderr, "%s: error: cannot make a temporary folder\n", argv[0]);
        return 1;
    }
    const bool keeps = arguments.keepAssembly || arguments.keepPreprocessorOutput || arguments.keepLinkerScript;
    QString intermediate = temporary.path();
    // The temporary folder is deleted when this function returns, so files to be kept must not go
    // there. With -o out/app.elf they go to "out".
    if (keeps)
        intermediate = arguments.outputFileName.isEmpty() ? QString() : QFileInfo(arguments.outputFileName).path();
    arguments.setProperty("build_intermediate_directory", intermediate);

    if (arguments.compileOnly || arguments.preprocessOnly) {
        arguments.setProperty("project_type", QStringLiteral("Object file"));
        // Without -o the name is built from the input's name, so several sources get separate
        // objects. A given name can be used as it is, since -c with several inputs was refused
        // above.
        system.setPropertyValue(project, system.generalProperty(ProjectSystem::BuildObjectFileName), common,
                                arguments.outputFileName.isEmpty() ? QStringLiteral("$(InputName)$(OBJ)")
                                                                   : arguments.outputFileName);
    } else if (arguments.library) {
        arguments.setProperty("project_type", QStringLiteral("Library"));
        system.setPropertyValue(project, system.generalProperty(ProjectSystem::BuildLibraryFileName), common,
                                arguments.outputFileName);
    } else {
        arguments.setProperty("project_type", QStringLiteral("Executable"));
        system.setPropertyValue(project, system.generalProperty(ProjectSystem::BuildExecutableFileName), common,
                                arguments.outputFileName);
    }
    auto yesNo = [&](const char *name, bool flag) { arguments.setYesNoProperty(system.findPropertyClass(QString::fromLatin1(name)), flag); };
    yesNo("build_debug_information", arguments.debugInformation);
    yesNo("c_enforce_ansi_checking", arguments.ansi);
    yesNo("arm_supply_absolute_file_path", false);
    yesNo("arm_keep_assembly", arguments.keepAssembly);
    yesNo("keep_linker_script_file", arguments.keepLinkerScript);
    yesNo("arm_keep_preprocessor_output", arguments.keepPreprocessorOutput);
    yesNo("link_time_optimization", arguments.linkTimeOptimization);
    system.settleLoadedSolution();

    // The two values differ in bit 0x200 alone, which is dropped once a dependency file is named.
    // Preprocessing does not use them.
    quint32 flags = 0x30a;
    if (!arguments.dependencyFileName.isEmpty()) {
        arguments.setProperty("build_dependency_file_name", arguments.dependencyFileName);
        flags = 0x10a;
    }
    // Must happen before the builder is made, which takes the echo setting by argument; showing
    // commands implies echoing them.
    if (arguments.showOnly) {
        arguments.echo = true;
        system.setShowCommandsOnly(true);
    }
    TessBuildBuilder builder(-1, arguments.echo, arguments.showOnly, arguments.noStderr, nullptr, true, false, false);
    Idler idler;
    if (arguments.preprocessOnly) {
        ProjectElement *file = arguments.currentFile();
        if (!file) {
            report("no input file to preprocess");
            return 1;
        }
        const QString output = system.preprocessCommand(file, common, &builder);
        // With commands only shown there is no output to copy, and after an error the common check
        // at the end reports it.
        if (!arguments.showOnly && !output.isEmpty() && builder.errorCount() == 0) {
            QFile preprocessed(output);
            if (!preprocessed.open(QIODevice::ReadOnly)) {
                report("cannot read the preprocessed file");
                return 1;
            }
            char block[1024];
            qint64 got;
            // read gives 0 at the end and -1 on failure; either one ends the loop.
            while ((got = preprocessed.read(block, sizeof block)) > 0)
                std::fwrite(block, 1, size_t(got), stdout);
            std::fflush(stdout);
            // Closed before removal because some platforms refuse to delete an open file.
            preprocessed.close();
            QFile::remove(output);
        }
    } else {
        // Cleared first so that the check after the build sees the outcome of this build.
        system.setBuildFailed(false);
        system.buildProjectSteps(project, common, &builder, &idler, flags);
    }
    int errors = builder.errorCount();
    // A build can fail without the builder counting an error; it is then counted as one, so the
    // exit status still shows it.
    if (errors == 0 && system.buildFailed())
        errors = 1;
    if (errors != 0) {
        // Flushes buffered output so that it appears before the summary on the error stream.
        std::fflush(stdout);
        std::fprintf(stderr, "There were %d build errors\n", errors);
        return 1;
    }
    return 0;
}
