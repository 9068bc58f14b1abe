/*
 * Brings one project node up to date by running the commands its type calls for, after its
 * children have been handled. ProjectSystem::buildProjectSteps makes a generator for a single node
 * and calls run(), which prepares the shared state, recurses into the children through the same
 * entry point and then picks one step by project type. The compile, link, archive, file staging
 * and combine steps follow one order: work out the output, compare it with its inputs and recorded
 * properties, remove old outputs if asked, record the properties, then run commands. A true result
 * means the node was not up to date, not that it succeeded; the parent turns it into m_rebuild,
 * while failure and cancelling are kept in ProjectSystem.
 */
#include "project/BuildStepGenerator.h"

#include "base/FileSystem.h"
#include "base/TextFormatting.h"
#include "build/Builder.h"
#include "build/Idler.h"
#include "build/UpToDateChecks.h"
#include "editor/PunctuationProvider.h"
#include "project/BuildCommandText.h"
#include "project/BuildRequestFlags.h"
#include "properties/PropertyClass.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace {

// Property values are text, so a yes/no property counts as set when it matches this exact
// spelling.
const QString yes = QStringLiteral("Yes");

// Adds no quotes of its own: the items -DA and -DB=1 become the one string "-DA -DB=1", which is
// split into words again once it has been expanded into a command line.
QString joined(const QStringList &list)
{
    return list.join(QLatin1Char(' '));
}

} // namespace

// The recursion comes back through here, so each child gets a generator with its own m_rebuild and
// m_childrenDone, and one child's state cannot leak into the next.
bool ProjectSystem::buildProjectSteps(ProjectElement *node, const QString &configuration, Builder *builder,
                                      Idler *idler, quint32 flags)
{
    return BuildStepGenerator(*this, node, configuration, builder, idler, flags).run();
}

// Stores the arguments and does no work; the base directory and the rebuild decision are set in
// run(), so no step may be called before it. Builder and idler may both be null.
BuildStepGenerator::BuildStepGenerator(ProjectSystem &system, ProjectElement *node, const QString &configuration,
                                       Builder *builder, Idler *idler, quint32 flags)
    : m_system(system)
    , m_node(node)
    , m_configuration(configuration)
    , m_builder(builder)
    , m_idler(idler)
    , m_flags(flags)
{
}

bool BuildStepGenerator::quiet() const
{
    return flag(BuildQuiet);
}

QString BuildStepGenerator::quotedName(const ProjectElement *node) const
{
    return PunctuationProvider::instance().quoted(m_system.nodeName(node));
}

const PropertyClass *BuildStepGenerator::propertyClass(const QString &name) const
{
    return m_system.findPropertyClass(name);
}

QString BuildStepGenerator::expanded(const QString &propertyName)
{
    return m_system.expandedPropertyValue(m_node, propertyName, m_configuration);
}

// For macros whose values are known once a step has worked out its paths, such as TargetPath.
QString BuildStepGenerator::expandedWith(const QString &propertyName, const BuildMacroMap &macros)
{
    return m_system.expandedPropertyValueWithMacros(m_node, propertyClass(propertyName), m_configuration, macros);
}

// Does nothing at all for an empty command, so callers can pass an optional pre or post command
// without testing it and no empty titled group appears. It reports no result: a caller that must
// not go on after a failed command has to ask stopped().
void BuildStepGenerator::commandGroup(const QString &title, const QString &directory, const QStringList &words,
                                      const QString &outputFile)
{
    if (words.isEmpty() || !m_builder)
        return;
    m_builder->beginGroup(m_node, title, m_configuration, 0);
    m_builder->runCommand(directory, words, outputFile);
    m_builder->endGroup(m_node, m_configuration);
}

// The steps that use this call it before their up-to-date check, so a node that turns out to need
// no work is counted as well.
void BuildStepGenerator::stepTask()
{
    if (m_idler)
        m_idler->stepTask(m_node, m_configuration);
}

// The final period is asked for by the file staging step; the others leave it off.
void BuildStepGenerator::upToDateStatus(const QString &outputName, bool finalPeriod)
{
    if (!quiet() && m_builder)
        m_builder->status(QLatin1Char('\'') + outputName + (finalPeriod ? QStringLiteral("' is up to date.")
                                                                        : QStringLiteral("' is up to date")));
}

// Children come before the node's own step because their outputs are its inputs. False covers up
// to date, excluded, stopped and failed alike, so a caller cannot read success or failure from it.
bool BuildStepGenerator::run()
{
    // The child loop below hands over every child element, so configuration nodes arrive here too;
    // false keeps them from marking their parent for a rebuild.
    if (!m_node || m_node->isConfiguration())
        return false;
    if (m_idler)
        m_idler->idle();
    m_system.loadToolDefinitions(m_node, m_configuration);
    // Taken from the owning project, also when the node is a file or folder; the time checks in
    // the steps get it as their base for relative names.
    m_baseDirectory = m_system.projectDirectory(m_system.projectOf(m_node));
    // When this is true the steps skip their time and property comparisons. The force flag reaches
    // the children inside m_flags, but the property does not: each child looks it up for itself.
    m_rebuild = flag(BuildForce)
        || m_system.propertyValue(m_node, m_system.generalProperty(ProjectSystem::BuildAlwaysRebuild),
                                  m_configuration)
            == yes;
    if (m_node->isFolder() && !m_system.buildPropertyValue(m_node, QStringLiteral("unity_build_file_name"),
                                                            m_configuration).isEmpty()) {
        // Either branch may change the folder's file name, so this has to happen before the
        // project type is asked for below.
        if (!flag(BuildNoUnity))
            unityBuild();
        else
            forgetUnityFile();
    }

    const int kind = m_system.projectType(m_node, m_configuration);
    // unityBuild() has already built the files that needed building on their own, and an
    // externally built project leaves its contents to its own command, so both skip this loop.
    if (!m_childrenDone && !flag(BuildThisNodeOnly) && kind != ProjectSystem::InputAsIs) {
        bool children = false;
        for (ProjectElement *child = m_node->firstChildElement(); child; child = child->nextSiblingElement()) {
            // Tested before each child, so that no further child is started once the build has
            // failed or been cancelled.
            if (m_system.buildFailed())
                return false;
            if (m_system.buildCancelled())
                break;
            // The |= evaluates the call each time. Written as children || build, the loop would
            // skip the remaining children after the first one that was rebuilt.
            children |= m_system.buildProjectSteps(child, m_configuration, m_builder, m_idler, m_flags);
        }
        // With three sources of which one was recompiled, children ends up true and the link below
        // runs without comparing any file times.
        if (children)
            m_rebuild = true;
    }
    if (stopped())
        return false;

    switch (kind) {
    case ProjectSystem::NothingToBuild:
        // A plain folder has no output, so it passes on what happened beneath it: a file
        // recompiled in a subfolder still makes the project link. Other nodes with nothing to
        // build report false.
        return m_node->isFolder() && m_rebuild;
    case ProjectSystem::ExcludedFromBuild:
        // Whatever the children did is dropped here, so an excluded node does not make its parent
        // rebuild.
        return false;
    case ProjectSystem::CompileC:
    case ProjectSystem::CompileCpp:
    case ProjectSystem::Assemble:
        return compileStep(kind);
    case ProjectSystem::InputAsIs:
        return externalProjectStep();
    case ProjectSystem::LinkExecutable:
        return linkStep();
    case ProjectSystem::ArchiveLibrary:
        return archiveStep();
    case ProjectSystem::StageFiles:
        // Files are copied one by one as children; the project node comes after them and runs the
        // command that follows the whole staging.
        return m_node->isProject() ? stagingProjectStep() : stagingFileStep();
    case ProjectSystem::CombineFiles:
        return combiningStep();
    default:
        // A type without a step here counts as changed, which makes the parent run its own step
        // rather than miss a change.
        return true;
    }
}

// --- Unity builds ---

void BuildStepGenerator::unityBuild()
{
    // Empty parts are dropped, so "a;;b;" gives the two filters a and b.
    const QStringList filters = splitSkippingEmpty(
        m_system.buildPropertyValue(m_node, QStringLiteral("unity_build_exclude_filter"), m_configuration),
        QStringLiteral(";"));
    ProjectElementList members;
    ProjectElementList separate;
    // Members are compiled through the unity file's #include lines; the files in separate are
    // built on their own further down.
    m_system.partitionUnityFiles(m_node->firstChildElement(), m_configuration, filters, members, separate);
    QString unityPath = expanded(QStringLiteral("unity_build_file_name"));
    if (QDir::isRelativePath(unityPath))
        unityPath = m_system.projectDirectory(m_system.projectOf(m_node)) + QLatin1Char('/') + unityPath;
    unityPath = cleanPath(unityPath);

    // Done before the staleness test on purpose: once the file is gone, exists() is false below
    // and the file is written afresh, unless commands are switched off.
    if (flag(BuildRemoveOutputs))
        m_system.removeBuildFile(unityPath, quiet(), m_builder);
    if (!flag(BuildNoCommands) && !m_system.showCommandsOnly()) {
        const QFileInfo unity(unityPath);
        const QString solutionFile = m_system.filePath(m_system.solutionOf(m_node), m_configuration);
        // The list of members comes from the project tree, so the solution file's time stands in
        // for it. An edit inside a member needs no rewrite, because the unity file holds nothing
        // but #include lines.
        const bool stale = !unity.exists() || unity.lastModified() < QFileInfo(solutionFile).lastModified();
        if (stale || m_rebuild) {
            makeParentDirectories(unityPath);
            // QSaveFile writes to a temporary file and replaces the real one on commit(), so a
            // write that breaks off leaves the earlier unity file whole.
            QSaveFile file(unityPath);
            // A unity file that cannot be written shows when the folder is compiled.
            if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
                QByteArray text;
                for (ProjectElement *member : std::as_const(members))
                    text += "#include \"" + m_system.filePath(member, m_configuration).toUtf8() + "\"\n";
                if (file.write(text) == text.size())
                    file.commit();
                else
                    file.cancelWriting();
            }
        }
    }
    // The folder now stands for its unity file; this is no edit of the project.
    m_node->setFileName(unityPath);

    bool built = false;
    // These files need building here because m_childrenDone makes run() skip its own loop over the
    // children.
    for (ProjectElement *file : std::as_const(separate))
        built |= m_system.buildProjectSteps(file, m_configuration, m_builder, m_idler, m_flags);
    // One flag serves two ends: the unity file is compiled again without a time check, and the
    // folder then reports to its parent that it changed.
    if (built)
        m_rebuild = true;
    m_childrenDone = true;
}

void BuildStepGenerator::forgetUnityFile()
{
    // Built file by file, the folder no longer stands for the unity file of an earlier build:
    // compiling that too would put every member into the link twice.
    if (!m_node->hasProperty(QStringLiteral("file_name")))
        return;
    // Removing a property may mark the node as modified, so the earlier state is put back;
    // otherwise a mere build could leave the project looking edited.
    const bool modified = m_node->isModified();
    m_node->removeProperty(QStringLiteral("file_name"));
    m_node->setModified(modified);
    m_node->setResolved(false);
}

// --- Compile and assemble ---

bool BuildStepGenerator::compileStep(int kind)
{
    stepTask();
    const QString objectName = m_system.outputFileName(kind, m_node, m_configuration, false);
    QString source = m_system.relativeFileName(m_node, m_configuration);
    QString objectPath;
    QDateTime objectTime;
    // objectPath is used further down whether or not the object exists, for removal, for the
    // property record and as the output of the commands.
    const bool exists = fileTimestamp(m_baseDirectory, objectName, objectPath, objectTime, m_builder, quiet());

    // The source is compared first, so the dependency file is read only for an object that is
    // newer than its source.
    if (!m_rebuild && exists && dependenciesUpToDate(m_baseDirectory, objectName, objectTime, {source}, m_builder, quiet())) {
        QStringList headers = m_system.dependencyFileInputs(m_node, m_configuration, m_baseDirectory, objectPath);
        // With no inputs from the dependency file, the node's own path takes their place, so the
        // next check has something to compare.
        if (headers.isEmpty())
            headers.append(m_system.path(m_node, m_configuration).toString());
        // Comparing files is not enough: a changed compiler option touches no source or header, so
        // the recorded properties have to match as well.
        if (dependenciesUpToDate(m_baseDirectory, objectName, objectTime, headers, m_builder, quiet())
            && m_system.propertiesUnchangedSince(m_node, m_configuration, objectTime, kind, m_builder, quiet(),
                                                 objectPath)) {
            upToDateStatus(objectName, false);
            return false;
        }
    }

    // Reached when the object is out of date or a rebuild is forced, so a request that must delete
    // current outputs also needs BuildForce.
    if (flag(BuildRemoveOutputs)) {
        m_system.removeBuildFile(objectPath, quiet(), m_builder);
        m_system.removeBuildFile(m_system.dependencyFileName(m_node, m_configuration, objectPath, true), quiet(),
                                 m_builder);
        QStringList further;
        m_system.additionalOutputFiles(m_node, m_configuration, kind, objectPath, further);
        for (const QString &name : std::as_const(further))
            m_system.removeBuildFile(name, quiet(), m_builder);
        m_system.removeStepPropertiesRecord(m_node, m_configuration, objectPath);
    }
    // A request word of 0x7 (remove outputs, force, no commands) skips the check above, deletes
    // the outputs and ends here, which amounts to a clean. True is right even so, since the object
    // is not up to date.
    if (flag(BuildNoCommands) || !m_builder)
        return true;
    // Has to come after the removal above, which deletes this same record.
    m_system.recordStepProperties(m_node, m_configuration, kind, objectPath);

    const QStringList preWords = splitCommandLine(expanded(QStringLiteral("compile_pre_build_command")));
    if (!preWords.isEmpty()) {
        const QString directory = expanded(QStringLiteral("compile_pre_build_command_wd"));
        QString generated = expanded(QStringLiteral("compile_pre_build_command_output_file_name"));
        // A relative output name is taken from the command's working directory: "gen" and "a.c"
        // give "gen/a.c". QDir::filePath returns an absolute name unchanged.
        if (!generated.isEmpty())
            generated = QDir(directory).filePath(generated);
        commandGroup(QStringLiteral("Pre-compile command "), directory, preWords, generated);
        // The generated file takes the place of the node's own file as the source handed to
        // toolCommandLine. An output name without a command has no effect, because this whole
        // block is skipped.
        if (!generated.isEmpty())
            source = generated;
    }
    // True although the build has stopped: the object was out of date, and callers learn of the
    // failure from ProjectSystem.
    if (stopped())
        return true;

    // run() sends just three types here, so whatever is neither C nor C++ is an assembler file.
    const QString commandProperty = kind == ProjectSystem::CompileC ? QStringLiteral("external_c_compile_command")
        : kind == ProjectSystem::CompileCpp                          ? QStringLiteral("external_cpp_compile_command")
                                                                     : QStringLiteral("external_assemble_command");
    if (!m_system.buildPropertyValue(m_node, commandProperty, m_configuration).isEmpty()) {
        externalCompile(kind, commandProperty, objectName, objectPath);
    } else {
        m_system.toolCommandLine(m_node, m_configuration, kind, objectName, objectPath, {source}, m_builder, m_flags,
                                 quiet(), flag(BuildRemoveOutputs), !flag(BuildToolchainOption));
    }

    // A failed or cancelled compile must not be followed by a command that expects a finished
    // object.
    if (!stopped()) {
        const BuildMacroMap macros = {{QStringLiteral("TargetPath"), objectPath},
                                      {QStringLiteral("RelTargetPath"), objectName}};
        commandGroup(QStringLiteral("Post-compile command "), expanded(QStringLiteral("compile_post_build_command_wd")),
                     splitCommandLine(expandedWith(QStringLiteral("compile_post_build_command"), macros)), QString());
    }
    return true;
}

// Fills the macros a user's command may mention, expands and splits that command, adds the options
// of the tool property classes and runs the result as a single group.
void BuildStepGenerator::externalCompile(int kind, const QString &commandProperty, const QString &objectName,
                                         const QString &objectPath)
{
    // A macro value is one string, so each list is flattened here and falls apart into words again
    // when the command is split.
    auto list = [this](const char *name, const QString &prefix) {
        return joined(m_system.collectListValues(prefix, m_node, propertyClass(QString::fromLatin1(name)),
                                                 m_configuration, true, true, false));
    };
    BuildMacroMap macros = {
        {QStringLiteral("TargetPath"), objectPath},
        {QStringLiteral("RelTargetPath"), objectName},
        {QStringLiteral("DependencyPath"), m_system.dependencyFileName(m_node, m_configuration, objectPath, true)},
        {QStringLiteral("RelDependencyPath"), m_system.dependencyFileName(m_node, m_configuration, objectPath, false)},
        {QStringLiteral("Defines"), list("c_preprocessor_definitions", QStringLiteral("-D"))},
        {QStringLiteral("Undefines"), list("c_preprocessor_undefinitions", QStringLiteral("-U"))},
        {QStringLiteral("Includes"), joined(m_system.userIncludeDirectories(m_node, m_configuration, true, true))},
    };
    // COptions goes to both C and C++, and each language adds a list of its own; assembler files
    // get neither.
    if (kind == ProjectSystem::CompileCpp) {
        macros.insert(QStringLiteral("COptions"), list("c_additional_options", QString()));
        macros.insert(QStringLiteral("CppOnlyOptions"), list("cpp_only_additional_options", QString()));
    } else if (kind == ProjectSystem::Assemble) {
        macros.insert(QStringLiteral("AsmOptions"), list("asm_additional_options", QString()));
    } else {
        macros.insert(QStringLiteral("COptions"), list("c_additional_options", QString()));
        macros.insert(QStringLiteral("COnlyOptions"), list("c_only_additional_options", QString()));
    }
    // Expanding comes before splitting, so a macro that holds several options, such as "-DA -DB",
    // turns into separate words instead of one argument.
    QStringList words = splitCommandLine(expandedWith(commandProperty, macros));
    QList<PropertyClass *> tools;
    if (kind == ProjectSystem::Assemble)
        m_system.addAssemblerToolPropertyClasses(m_node, m_configuration, tools);
    else
        m_system.addCompilerToolPropertyClasses(m_node, m_configuration, tools);
    // Added after the split, so these options are not expanded or divided again.
    m_system.appendToolOptions(tools, m_node, m_configuration, words);
    const QString verb = kind == ProjectSystem::Assemble ? QStringLiteral("Assembling ") : QStringLiteral("Compiling ");
    commandGroup(verb + quotedName(m_node), m_system.projectDirectory(m_node), words, objectPath);
}

// --- Link ---

bool BuildStepGenerator::linkStep()
{
    stepTask();
    const QString executableName = m_system.outputFileName(ProjectSystem::LinkExecutable, m_node, m_configuration, false);
    QStringList objects;
    m_system.collectOutputFiles(m_node->firstChildElement(), m_configuration, objects, false, flag(BuildNoUnity));
    // A copy is sorted because the order of objects is the order they are linked in. Sorting puts
    // equal names side by side: b.o, a.o, b.o becomes a.o, b.o, b.o, and adjacent_find stops at
    // b.o. The first repeated name is the one reported.
    QStringList sorted = objects;
    std::sort(sorted.begin(), sorted.end());
    const auto twice = std::adjacent_find(sorted.cbegin(), sorted.cend());
    if (twice != sorted.cend()) {
        if (m_builder)
            m_builder->error(QStringLiteral("The object file ") + *twice
                             + QStringLiteral(" has been supplied more than once"));
        // Set by hand because returning false alone would look like "up to date" to the caller.
        m_system.setBuildFailed(true);
        return false;
    }

    QStringList libraries;
    for (ProjectElement *project : m_system.dependencyClosure(m_node, m_configuration)) {
        // The test is for "No" itself, so a project with any other value, an empty one included,
        // adds nothing to the link.
        if (m_system.propertyValue(project, m_system.generalProperty(ProjectSystem::BuildExcludeFromBuild),
                                   m_configuration)
            != QLatin1String("No"))
            continue;
        const QString type = m_system.projectTypeName(project, m_configuration);
        if (type == QLatin1String("Library") || type == QLatin1String("Externally Built Library")) {
            libraries.append(m_system.outputFileName(ProjectSystem::ArchiveLibrary, project, m_configuration, true));
        } else if (type == QLatin1String("Object file") || type == QLatin1String("Externally Built Object file")) {
            // A project of plain objects has no archive to link, so its object files are added one
            // by one.
            m_system.collectOutputFiles(project->firstChildElement(), m_configuration, libraries, true,
                                        flag(BuildNoUnity));
        } else if (type == QLatin1String("Executable") && project != m_node) {
            const QString input = m_system.executableLinkInput(project, m_configuration, true);
            if (!input.isEmpty())
                libraries.append(input);
        }
    }
    for (const QString &name : m_system.additionalLinkInputs(m_node, m_configuration)) {
        QString path;
        QDateTime time;
        // A missing link input is always reported: the link leaves it out.
        if (fileTimestamp(m_baseDirectory, name, path, time, m_builder, false))
            objects.append(name);
    }

    QString executablePath;
    QDateTime executableTime;
    const bool exists =
        fileTimestamp(m_baseDirectory, executableName, executablePath, executableTime, m_builder, quiet());
    if (!m_rebuild && exists) {
        // The libraries count as inputs here even when link_dependent_projects is not Yes and they
        // are left off the link below, so a newer library still causes a link.
        QStringList inputs = objects + libraries;
        QString name;
        // A linker script replaces the other two files as an input: the memory map and the section
        // placement are looked at when there is no script.
        if (m_system.linkerScriptFileName(m_node, m_configuration, name)) {
            inputs.append(name);
        } else {
            if (m_system.memoryMapFileName(m_node, m_configuration, name))
                inputs.append(name);
            if (m_system.sectionPlacementFileName(m_node, m_configuration, name))
                inputs.append(name);
        }
        // Evaluation stops at the first check that fails. The executable's own time is not enough,
        // since a missing additional output also has to lead to a new link.
        if (dependenciesUpToDate(m_baseDirectory, executableName, executableTime, inputs, m_builder, quiet())
            && m_system.propertiesUnchangedSince(m_node, m_configuration, executableTime,
                                                 ProjectSystem::LinkExecutable, m_builder, quiet(), executablePath)
            && m_system.additionalOutputExists(m_node, m_configuration, executablePath, m_builder, quiet())
            && m_system.checkMapFile(m_node, m_configuration, executablePath, m_builder, quiet())) {
            upToDateStatus(executableName, false);
            return false;
        }
    }

    // Added after the check, whose inputs already held them. They go last, where a linker that
    // reads its inputs from left to right meets them after the objects that use them.
    if (m_system.buildPropertyValue(m_node, QStringLiteral("link_dependent_projects"), m_configuration) == yes)
        objects.append(libraries);
    if (flag(BuildRemoveOutputs)) {
        m_system.removeExecutableOutputs(m_node, m_configuration, executablePath, quiet(), m_builder);
        m_system.removeStepPropertiesRecord(m_node, m_configuration, executablePath);
    }
    if (flag(BuildNoCommands) || !m_builder)
        return true;
    m_system.recordStepProperties(m_node, m_configuration, ProjectSystem::LinkExecutable, executablePath);

    commandGroup(QStringLiteral("Pre-link command "), expanded(QStringLiteral("linker_pre_build_command_wd")),
                 splitCommandLine(expanded(QStringLiteral("linker_pre_build_command"))), QString());
    if (stopped())
        return true;
    if (!m_system.buildPropertyValue(m_node, QStringLiteral("external_link_command"), m_configuration).isEmpty()) {
        externalLink(objects, executableName, executablePath);
    } else {
        m_system.toolCommandLine(m_node, m_configuration, ProjectSystem::LinkExecutable, executableName,
                                 executablePath, objects, m_builder, m_flags, quiet(), flag(BuildRemoveOutputs),
                                 !flag(BuildToolchainOption));
    }
    if (stopped())
        return true;
    // If the builder does not accept the executable, its outputs are removed, so the next build
    // cannot find them newer than their inputs and skip the link. This comes before the post-link
    // commands, which therefore do not run on a rejected file.
    if (!m_builder->handleFile(executablePath)) {
        m_system.removeExecutableOutputs(m_node, m_configuration, executablePath, quiet(), m_builder);
        m_system.setBuildFailed(true);
        return false;
    }

    const BuildMacroMap macros = {
        {QStringLiteral("TargetPath"), executablePath},
        {QStringLiteral("RelTargetPath"), executableName},
        {QStringLiteral("PostLinkOutputFilePath"), expanded(QStringLiteral("linker_post_build_command_output_file"))},
    };
    // The leading :: is needed because the member function of the same name hides the free one.
    // The separator includes its spaces: "strip a && sign a" gives two commands.
    const QList<QStringList> commands =
        ::commandSequence(expandedWith(QStringLiteral("linker_post_build_command"), macros), QStringLiteral(" && "));
    if (!commands.isEmpty()) {
        m_builder->beginGroup(m_node, QStringLiteral("Post-link command "), m_configuration, 0);
        const QString directory = expanded(QStringLiteral("linker_post_build_command_wd"));
        // When commands are merely shown, nothing may change on disk, so the directory is not
        // created.
        if (!m_system.showCommandsOnly())
            makeDirectoryPath(directory);
        for (const QStringList &words : commands)
            m_builder->runCommand(directory, words, QString());
        m_builder->endGroup(m_node, m_configuration);
    }
    return true;
}

// Writes the objects to a list file, for tools that take their inputs from a file instead of the
// command line, and adds the macros that name it. Without a configured name it writes nothing and
// leaves both macros out. Linking and archiving share it.
void BuildStepGenerator::objectsFileMacros(const QStringList &objects, BuildMacroMap &macros)
{
    QString objectsFile = expanded(QStringLiteral("external_objects_file_name"));
    if (objectsFile.isEmpty())
        return;
    const QString directory = m_system.projectDirectory(m_system.projectOf(m_node));
    if (QDir::isRelativePath(objectsFile))
        objectsFile = directory + QLatin1Char('/') + objectsFile;
    // A list that cannot be written shows when the tool reads it.
    if (!m_system.showCommandsOnly())
        writeQuotedFileList(objectsFile, objects);
    // Set even when commands are merely shown and no file was written, so the command displayed is
    // the one a real build would run.
    macros.insert(QStringLiteral("ObjectsFilePath"), objectsFile);
    macros.insert(QStringLiteral("RelObjectsFilePath"), relativeOrAbsoluteFilePath(directory, objectsFile));
}

// The list file is written first, since the command started at the end may read it. Macros for the
// map file and the linker script are added just when the project has such files.
void BuildStepGenerator::externalLink(const QStringList &objects, const QString &executableName,
                                      const QString &executablePath)
{
    const QString directory = m_system.projectDirectory(m_system.projectOf(m_node));
    BuildMacroMap macros;
    objectsFileMacros(objects, macros);
    macros.insert(QStringLiteral("Objects"), quotedFileList(objects));
    macros.insert(QStringLiteral("TargetPath"), executablePath);
    macros.insert(QStringLiteral("RelTargetPath"), executableName);
    QString name;
    if (m_system.mapFileName(m_node, m_configuration, executablePath, name)) {
        macros.insert(QStringLiteral("MapPath"), name);
        macros.insert(QStringLiteral("RelMapPath"), relativeOrAbsoluteFilePath(directory, name));
    }
    macros.insert(QStringLiteral("LinkOptions"),
                  joined(m_system.collectListValues(QString(), m_node,
                                                    propertyClass(QStringLiteral("linker_additional_options")),
                                                    m_configuration, true, true, false)));
    if (m_system.linkerScriptFileName(m_node, m_configuration, name)) {
        macros.insert(QStringLiteral("LinkerScriptPath"), name);
        macros.insert(QStringLiteral("RelLinkerScriptPath"), relativeOrAbsoluteFilePath(directory, name));
    }
    // As in externalCompile, the macros are expanded first, then the line is split, and the tool
    // options join as finished words.
    QStringList words = splitCommandLine(expandedWith(QStringLiteral("external_link_command"), macros));
    QList<PropertyClass *> tools;
    m_system.addLinkerToolPropertyClasses(m_node, m_configuration, tools);
    m_system.appendToolOptions(tools, m_node, m_configuration, words);
    commandGroup(QStringLiteral("Linking ") + PunctuationProvider::instance().quoted(QFileInfo(executablePath).fileName()),
                 m_system.projectDirectory(m_node), words, executablePath);
}

// --- Archive and externally built projects ---

bool BuildStepGenerator::archiveStep()
{
    stepTask();
    const QString libraryName = m_system.outputFileName(ProjectSystem::ArchiveLibrary, m_node, m_configuration, false);
    QStringList objects;
    m_system.collectOutputFiles(m_node->firstChildElement(), m_configuration, objects, false, flag(BuildNoUnity));
    QString libraryPath;
    QDateTime libraryTime;
    const bool exists = fileTimestamp(m_baseDirectory, libraryName, libraryPath, libraryTime, m_builder, quiet());
    // The objects are the only files compared. Usually a recompiled object has set m_rebuild
    // through the child loop already, so this mainly catches objects changed outside this run.
    if (!m_rebuild && exists
        && dependenciesUpToDate(m_baseDirectory, libraryName, libraryTime, objects, m_builder, quiet())
        && m_system.propertiesUnchangedSince(m_node, m_configuration, libraryTime, ProjectSystem::ArchiveLibrary,
                                             m_builder, quiet(), libraryPath)) {
        upToDateStatus(libraryName, false);
        return false;
    }
    if (flag(BuildRemoveOutputs)) {
        m_system.removeBuildFile(libraryPath, quiet(), m_builder);
        QStringList further;
        // The further outputs are derived from the library's path, so they are looked up here
        // rather than listed by the project tree.
        m_system.additionalOutputFiles(m_node, m_configuration, ProjectSystem::ArchiveLibrary, libraryPath, further);
        for (const QString &name : std::as_const(further))
            m_system.removeBuildFile(name, quiet(), m_builder);
        m_system.removeStepPropertiesRecord(m_node, m_configuration, libraryPath);
    }
    if (flag(BuildNoCommands) || !m_builder)
        return true;
    m_system.recordStepProperties(m_node, m_configuration, ProjectSystem::ArchiveLibrary, libraryPath);

    // This tests the plain property; it is expanded below, once the macros it may refer to have
    // been filled in.
    if (!m_system.buildPropertyValue(m_node, QStringLiteral("external_archive_command"), m_configuration).isEmpty()) {
        BuildMacroMap macros;
        objectsFileMacros(objects, macros);
        macros.insert(QStringLiteral("Objects"), quotedFileList(objects));
        macros.insert(QStringLiteral("TargetPath"), libraryPath);
        macros.insert(QStringLiteral("RelTargetPath"), libraryName);
        commandGroup(QStringLiteral("Archiving ") + PunctuationProvider::instance().quoted(QFileInfo(libraryPath).fileName()),
                     m_system.projectDirectory(m_node),
                     splitCommandLine(expandedWith(QStringLiteral("external_archive_command"), macros)), libraryPath);
    } else {
        m_system.toolCommandLine(m_node, m_configuration, ProjectSystem::ArchiveLibrary, libraryName, libraryPath,
                                 objects, m_builder, m_flags, quiet(), flag(BuildRemoveOutputs),
                                 !flag(BuildToolchainOption));
    }
    // Skipped after a failed or cancelled archive, so the command does not meet a missing or
    // half-written library.
    if (!stopped()) {
        const BuildMacroMap macros = {{QStringLiteral("TargetPath"), libraryPath},
                                      {QStringLiteral("RelTargetPath"), libraryName}};
        commandGroup(QStringLiteral("Post-archive command "), expanded(QStringLiteral("archive_post_build_command_wd")),
                     splitCommandLine(expandedWith(QStringLiteral("archive_post_build_command"), macros)), QString());
    }
    return true;
}

bool BuildStepGenerator::externalProjectStep()
{
    // Everything this step does goes through the builder, so without one there is nothing to
    // report as changed.
    if (!m_builder || !m_node->isProject())
        return false;
    const QString directory = m_system.projectDirectory(m_node);
    // The clean command is not held back by BuildNoCommands: with both flags set it runs and the
    // build command below does not. With BuildRemoveOutputs alone, clean is followed by build.
    if (flag(BuildRemoveOutputs)) {
        const QString clean = expanded(QStringLiteral("external_clean_command"));
        if (!clean.isEmpty())
            commandGroup(QStringLiteral("Running Clean command ") + m_system.nodeName(m_node), directory,
                         splitCommandLine(clean), QString());
    }
    const QString command = expanded(QStringLiteral("external_build_command"));
    // No file times are compared for an external project. Its command runs on each request, and
    // deciding what is out of date is left to the tool it starts.
    if (stopped() || flag(BuildNoCommands) || command.isEmpty())
        return false;
    commandGroup(QStringLiteral("Running Build command ") + m_system.nodeName(m_node), directory,
                 splitCommandLine(command),
                 m_system.outputFileName(ProjectSystem::InputAsIs, m_node, m_configuration, true));
    return true;
}

// --- Staging and combining ---

bool BuildStepGenerator::stagingProjectStep()
{
    // Runs after the project's files have been staged, when m_rebuild says whether any of them was
    // copied or a rebuild was forced. Each path returns the value of m_rebuild; the command is
    // just a side effect of it being true.
    const QString command = expanded(QStringLiteral("stage_post_build_command"));
    if (command.isEmpty())
        return m_rebuild;
    if (!m_rebuild)
        return false;
    // The null test for the builder is left to commandGroup.
    if (!flag(BuildNoCommands))
        commandGroup(QStringLiteral("Post-stage command"), expanded(QStringLiteral("stage_post_build_command_wd")),
                     splitCommandLine(command), QString());
    return true;
}

bool BuildStepGenerator::stagingFileStep()
{
    stepTask();
    const QString targetName = m_system.outputFileName(ProjectSystem::StageFiles, m_node, m_configuration, false);
    QString source = m_system.relativeFileName(m_node, m_configuration);
    if (QDir::isRelativePath(source))
        source = m_system.projectDirectory(m_system.projectOf(m_node)) + QLatin1Char('/') + source;
    QString targetPath;
    // Without a target name there is no output to compare or remove, so the stage command runs on
    // each build with an empty StageOutputFilePath.
    if (!targetName.isEmpty()) {
        QDateTime targetTime;
        const bool exists = fileTimestamp(m_baseDirectory, targetName, targetPath, targetTime, m_builder, quiet());
        if (!m_rebuild && exists
            && dependenciesUpToDate(m_baseDirectory, targetName, targetTime, {source}, m_builder, quiet())
            && m_system.propertiesUnchangedSince(m_node, m_configuration, targetTime, ProjectSystem::StageFiles,
                                                 m_builder, quiet(), targetPath)) {
            upToDateStatus(targetName, true);
            return false;
        }
        // exists is tested as well, so nothing is removed, and no record with it, when the target
        // was not there to begin with.
        if (flag(BuildRemoveOutputs) && exists) {
            m_system.removeBuildFile(targetPath, quiet(), m_builder);
            m_system.removeStepPropertiesRecord(m_node, m_configuration, targetPath);
        }
    }
    if (flag(BuildNoCommands) || !m_builder)
        return true;
    m_system.recordStepProperties(m_node, m_configuration, ProjectSystem::StageFiles, targetPath);
    // False when no command is configured or one fails, so the parent's post-stage command is not
    // set off by a file that was not copied.
    return commandSequence(QStringLiteral("Copying ") + quotedName(m_node), QStringLiteral("stage_command_wd"),
                           QStringLiteral("stage_command"), {{QStringLiteral("StageOutputFilePath"), targetPath}},
                           targetPath, QStringLiteral("stage_set_readonly"));
}

bool BuildStepGenerator::combiningStep()
{
    stepTask();
    const QString outputName = m_system.outputFileName(ProjectSystem::CombineFiles, m_node, m_configuration, false);
    QStringList inputs;
    // Here the children are inputs by their build file names; what they make is one combined
    // output belonging to this node.
    m_system.collectBuildFileNames(m_node->firstChildElement(), m_configuration, inputs);
    QString outputPath;
    // As in staging, a missing output name means no comparison and no removal, so the combine
    // command runs each time.
    if (!outputName.isEmpty()) {
        QDateTime outputTime;
        const bool exists = fileTimestamp(m_baseDirectory, outputName, outputPath, outputTime, m_builder, quiet());
        if (!m_rebuild && exists
            && dependenciesUpToDate(m_baseDirectory, outputName, outputTime, inputs, m_builder, quiet())
            && m_system.propertiesUnchangedSince(m_node, m_configuration, outputTime, ProjectSystem::CombineFiles,
                                                 m_builder, quiet(), outputPath)) {
            upToDateStatus(outputName, false);
            return false;
        }
        if (flag(BuildRemoveOutputs) && exists) {
            m_system.removeBuildFile(outputPath, quiet(), m_builder);
            m_system.removeStepPropertiesRecord(m_node, m_configuration, outputPath);
        }
    }
    if (flag(BuildNoCommands) || !m_builder)
        return true;
    m_system.recordStepProperties(m_node, m_configuration, ProjectSystem::CombineFiles, outputPath);
    // All inputs travel as one quoted list inside a single macro, which is why the command is
    // expanded before it is split.
    const BuildMacroMap macros = {{QStringLiteral("CombiningRelInputPaths"), quotedFileList(inputs)},
                                  {QStringLiteral("CombiningOutputFilePath"), outputPath}};
    return commandSequence(QStringLiteral("Combining ") + quotedName(m_node), QStringLiteral("combine_command_wd"),
                           QStringLiteral("combine_command"), macros, outputPath,
                           QStringLiteral("combine_set_readonly"));
}

// Needs a builder: it is used without a null test, and both callers return earlier when there is
// none. The result is true when there was at least one command and none of them stopped the build.
bool BuildStepGenerator::commandSequence(const QString &title, const QString &directoryProperty,
                                         const QString &commandProperty, const BuildMacroMap &macros,
                                         const QString &outputPath, const QString &permissionProperty)
{
    m_builder->beginGroup(m_node, title, m_configuration, 0);
    const QString directory = expanded(directoryProperty);
    if (!m_system.showCommandsOnly())
        makeDirectoryPath(directory);
    // The separator has no spaces here, unlike the one for post-link commands, so "a&&b" is two
    // commands.
    const QList<QStringList> commands = ::commandSequence(expandedWith(commandProperty, macros), QStringLiteral("&&"));
    if (commands.isEmpty()) {
        // The group is already open at this point, so the message appears under the step's title,
        // and the group is closed again before returning.
        if (!quiet())
            m_builder->status(QStringLiteral("nothing to do"));
        m_builder->endGroup(m_node, m_configuration);
        return false;
    }
    for (const QStringList &words : commands) {
        m_builder->runCommand(directory, words, outputPath);
        // Left open on failure: the run closes it when it keeps going, else the next reset does.
        if (stopped())
            return false;
    }
    // Without an output path there is no file whose permission could be set.
    if (!outputPath.isEmpty()) {
        const QString permission = m_system.buildPropertyValue(m_node, permissionProperty, m_configuration);
        // Three outcomes: "Don't" leaves the file as the commands made it, "Yes" runs fmode with
        // -w, and any other value runs it with +w. For an output out/a.bin and "Yes" the words are
        // fmode, -w, out/a.bin.
        if (permission != QLatin1String("Don't")) {
            m_builder->runCommand(directory,
                                  {QStringLiteral("fmode"), permission == yes ? QStringLiteral("-w") : QStringLiteral("+w"),
                                   outputPath},
                                  outputPath);
        }
    }
    m_builder->endGroup(m_node, m_configuration);
    return true;
}
