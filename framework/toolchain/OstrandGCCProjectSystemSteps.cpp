// The build steps of the product toolchain: compile (compiler proper, then the assembler),
// assemble (preprocessor, assembler, section renaming), archive, and the files they leave.
#include "toolchain/OstrandGCCProjectSystem.h"
#include "toolchain/OstrandStep.h"

#include "base/Path.h"
#include "base/TextFormatting.h"
#include "build/Builder.h"
#include "editor/PunctuationProvider.h"
#include "project/ProjectElement.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString yes = QStringLiteral("Yes");

QString quoted(const QString &text)
{
    return PunctuationProvider::instance().quoted(text);
}

// Drops the first occurrence of an option together with the values that follow it, and leaves the
// list alone when the option is absent. Later occurrences stay.
void removeFirst(QStringList &list, const QString &option, int withFollowing)
{
    const qsizetype at = list.indexOf(option);
    // The count is clamped to what is left: an option at index 5 of 6 entries with withFollowing 1
    // removes min(2, 1) = 1 entry instead of running past the end.
    if (at >= 0)
        list.remove(at, std::min<qsizetype>(1 + withFollowing, list.size() - at));
}

} // namespace

// With absolutePaths set the path comes back exactly as passed; nothing here makes a relative path
// absolute, so callers must supply the form they want on the command line.
QString OstrandGCCProjectSystem::Step::commandLinePath(const QString &path) const
{
    return absolutePaths ? path : relativeOrAbsoluteFilePath(projectDirectory, path);
}

// The steps ignore any result of runCommand and ask this instead, so it has to be called after a
// command whose output the next command reads.
bool OstrandGCCProjectSystem::Step::stopped() const
{
    return system.buildFailed() || system.buildCancelled();
}

// Reports the reason through the builder and marks the build failed, so a caller only has to
// return on false. Callers run it just before the first clang command, inside the group they have
// opened.
bool OstrandGCCProjectSystem::clangUsable(Step &step)
{
    if (!isClangAvailable()) {
        step.builder->error(QStringLiteral("Clang is not supported on this OS version"));
        setBuildFailed(true);
        return false;
    }
    // An empty string means the target has no problem; any other text is shown to the user as it
    // stands.
    const QString problem = clangTargetProblem(step.node, step.configuration);
    if (!problem.isEmpty()) {
        step.builder->error(problem);
        setBuildFailed(true);
        return false;
    }
    return true;
}

// Gathers the settings shared by all step kinds into one Step and hands it to the matching method.
// A null builder or a step kind outside the five handled ones returns silently, with no error and
// no change to the build state.
void OstrandGCCProjectSystem::toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind,
                                              const QString &outputName, const QString &outputPath,
                                              const QStringList &inputs, Builder *builder, quint32 flags, bool,
                                              bool rebuild, bool withDependencies)
{
    if (!builder)
        return;
    if (stepKind != CompileC && stepKind != CompileCpp && stepKind != Assemble && stepKind != LinkExecutable
        && stepKind != ArchiveLibrary)
        return;
    Step step(*this, node, configuration, builder);
    step.toolchainDirectory = toolchainDirectory(node, configuration);
    step.projectDirectory = projectDirectory(projectOf(node));
    // Drives both the form of the source argument and what commandLinePath returns, so one command
    // line doesn't mix the two styles for those paths.
    step.absolutePaths = productYes(node, SupplyAbsoluteFilePath, configuration);
    step.outputName = outputName;
    step.outputPath = outputPath;
    step.inputs = inputs;
    step.flags = flags;
    step.rebuild = rebuild;
    step.withDependencies = withDependencies;
    switch (stepKind) {
    case CompileC:
        compileStep(step, false);
        break;
    case CompileCpp:
        compileStep(step, true);
        break;
    case Assemble:
        assembleStep(step);
        break;
    case LinkExecutable:
        linkStep(step);
        break;
    // Only ArchiveLibrary can arrive here, because the check at the top has already turned away
    // every kind without a case.
    default:
        archiveStep(step);
        break;
    }
}

// --- Compile ---

void OstrandGCCProjectSystem::compileStep(Step &step, bool cpp)
{
    // Builds one option list and reuses it for up to two compiler runs: an optional preprocessing
    // run, then the compilation itself. GCC always goes on to a separate assembler run; clang does
    // so only when the assembly is kept, and otherwise writes the object directly.
    ProjectElement *node = step.node;
    const QString &configuration = step.configuration;
    Builder *builder = step.builder;
    const bool gcc = usesGcc(node, configuration);
    const bool unwind = productYes(node, UnwindTables, configuration);
    // value(0) yields an empty string for an empty input list, where indexing would assert. The
    // name is kept unchanged beside source because the preprocessed file is named after it.
    const QString sourceName = step.inputs.value(0);
    QString source = step.absolutePaths ? makeAbsolutePath(sourceName, step.projectDirectory) : sourceName;

    QStringList list;
    if (cpp)
        cppFrontEndArguments(gcc, unwind, isYes(node, standardProperty(CppEnableExceptions), configuration),
                             isYes(node, standardProperty(CppEnableRtti), configuration), step.toolchainDirectory,
                             list);
    else
        cFrontEndArguments(gcc, unwind, step.toolchainDirectory, list);
    compilerTargetArguments(gcc, node, configuration, list);
    frontEndPreprocessorArguments(gcc, node, configuration, step.outputName, list, step.withDependencies,
                                  step.absolutePaths);
    if (isYes(node, generalProperty(BuildTreatWarningsAsErrors), configuration))
        list << QStringLiteral("-Werror");
    if (isYes(node, generalProperty(BuildSuppressWarnings), configuration))
        list << QStringLiteral("-w");
    if (isYes(node, gccProperty(EnableAllWarnings), configuration)) {
        // The options common to both languages come first and the language-specific ones after, so
        // the latter can override the former.
        const QString all = gccValue(node, AllWarningsOptions, configuration) + QLatin1Char(';')
            + gccValue(node, cpp ? CppOnlyAllWarningsOptions : COnlyAllWarningsOptions, configuration);
        list << splitSemicolonList(all, false);
    }
    // -quiet belongs to GCC's compiler proper, which otherwise prints progress and statistics.
    // Clang gets no option at all for a quiet build.
    if (!isYes(node, generalProperty(BuildQuietly), configuration))
        list << QStringLiteral("-v");
    else if (gcc)
        list << QStringLiteral("-quiet");
    // Spaces are stripped to form a single charset name, so "ISO 8859-1" is passed as
    // -finput-charset=ISO8859-1. An empty codec or "Default" leaves the choice to the compiler.
    const QString codec = fileCodec(node);
    if (gcc && !codec.isEmpty() && codec != QLatin1String("Default"))
        list << QStringLiteral("-finput-charset=") + QString(codec).remove(QLatin1Char(' '));
    list << splitSemicolonList(expanded(node, QStringLiteral("c_additional_options"), configuration), false);
    // A false return ends the step here, before a group is opened or a command is run.
    if (!appendOptionsFile(node, configuration, QStringLiteral("c_additional_options_from_file"), builder, list))
        return;
    list << splitSemicolonList(
        expanded(node, cpp ? QStringLiteral("cpp_only_additional_options") : QStringLiteral("c_only_additional_options"),
                 configuration),
        false);
    if (!appendOptionsFile(node, configuration,
                           cpp ? QStringLiteral("cpp_only_additional_options_from_file")
                               : QStringLiteral("c_only_additional_options_from_file"),
                           builder, list))
        return;
    // Added after the user's additional options. Compilers honour the last -std they see, so a
    // standard set in the property wins over one typed into those options.
    const QString standard = gccValue(node, cpp ? CppLanguageStandard : CLanguageStandard, configuration);
    if (!standard.isEmpty())
        list << QStringLiteral("-std=") + standard;
    if (isYes(node, standardProperty(CEnforceAnsiChecking), configuration)) {
        const QString ansi = gccValue(node, EnforceAnsiOptions, configuration) + QLatin1Char(';')
            + gccValue(node, cpp ? CppOnlyEnforceAnsiOptions : COnlyEnforceAnsiOptions, configuration);
        list << splitSemicolonList(ansi, false);
    }
    codeGenerationArguments(gcc, node, configuration, list);
    // The source must stay the last entry at this point: the preprocessing branch below appends
    // three more and later cuts exactly four off the end.
    list << source;

    // Keeping the preprocessor output splits compilation in two: this run writes the preprocessed
    // file, and the list is then rewritten so that the main run compiles that file instead of the
    // original source.
    if (productYes(node, KeepPreprocessorOutput, configuration)) {
        const QString preprocessed = intermediateFilePath(node, configuration, preprocessedFileName(sourceName));
        list << QStringLiteral("-E") << QStringLiteral("-o") << preprocessed;
        builder->beginGroup(node, QStringLiteral("Preprocessing ") + nodeName(node), configuration, 0);
        if (!gcc && !clangUsable(step))
            return;
        builder->runCommand(step.projectDirectory, list, preprocessed);
        if (step.stopped())
            return;
        builder->endGroup(node, configuration);
        // The preprocessing run has already produced the dependency information from the real
        // headers. Repeating these options on preprocessed input would overwrite it, so they go,
        // along with the value each takes; -sys-header-deps takes none.
        if (step.withDependencies) {
            if (gcc) {
                removeFirst(list, QStringLiteral("-MD"), 1);
                removeFirst(list, QStringLiteral("-MQ"), 1);
            } else {
                removeFirst(list, QStringLiteral("-dependency-file"), 1);
                removeFirst(list, QStringLiteral("-sys-header-deps"), 0);
                removeFirst(list, QStringLiteral("-MT"), 1);
            }
        }
        // Cuts the source, -E, -o and the output name, leaving just the shared options. The
        // dependency options sit earlier in the list, so removing them first doesn't disturb these
        // four.
        list.resize(list.size() - 4);
        // Tells GCC that macros and includes are already expanded, so it doesn't process them a
        // second time.
        if (gcc)
            list << QStringLiteral("-fpreprocessed");
        list << preprocessed;
        // From here on source names the preprocessed file, which is therefore also the file name
        // shown in the unity mode status text.
        source = preprocessed;
    }

    const bool keepAssembly = productYes(node, KeepAssembly, configuration);
    const bool lto = isYes(node, gccProperty(LinkTimeOptimization), configuration);
    // GCC's compiler proper emits assembly by default and needs no output kind. Clang has to be
    // told: assembly if it is kept, else bitcode for link time optimization, else an object. Kept
    // assembly takes precedence over bitcode in this choice.
    if (gcc) {
        if (lto)
            list << QStringLiteral("-flto");
    } else if (keepAssembly) {
        list << QStringLiteral("-S");
    } else {
        list << (lto ? QStringLiteral("-emit-llvm-bc") : QStringLiteral("-emit-obj"));
    }
    // Named after the object, not the source: "main.o" gives "main.asm" and "a.b.o" gives
    // "a.b.asm", since completeBaseName cuts only the last suffix.
    const QString assembly = intermediateFilePath(
        node, configuration, QFileInfo(step.outputName).completeBaseName() + QStringLiteral(".asm"));
    const bool assembles = gcc || keepAssembly;
    QString compilerOutput;
    if (assembles) {
        compilerOutput = assembly;
        list << QStringLiteral("-o") << step.commandLinePath(assembly);
    } else {
        compilerOutput = step.outputPath;
        list << QStringLiteral("-o") << step.outputName;
    }

    const QString status = isFolder(node)
        ? QStringLiteral("Compiling folder ") + quoted(nodeName(node)) + QStringLiteral(" in unity mode as ")
            + QFileInfo(source).fileName()
        : QStringLiteral("Compiling ") + quoted(nodeName(node));
    builder->beginGroup(node, status, configuration, 0);
    if (!gcc && !clangUsable(step))
        return;
    builder->runCommand(step.projectDirectory, list, compilerOutput);
    if (step.stopped())
        return;
    // Without an assembler run the compiler has already written the final object, so the step is
    // complete.
    if (!assembles) {
        builder->endGroup(node, configuration);
        return;
    }

    list.clear();
    assemblerProgramArguments(gcc, step.toolchainDirectory, list);
    assemblerTargetArguments(gcc, node, configuration, list);
    // Reads the assembly just written and produces the step's real output. On false no command is
    // run and the build is marked failed here.
    if (!assemblerArguments(node, configuration, builder, step.commandLinePath(assembly), step.outputName, list)) {
        setBuildFailed(true);
        return;
    }
    if (!gcc && isYes(node, generalProperty(BuildDebugInformation), configuration))
        list << QStringLiteral("-dwarf-version=4");
    builder->runCommand(step.projectDirectory, list, step.outputPath);
    // The assembly is only a go-between unless the user keeps it. Deletion goes through the
    // builder as a command of its own, with no output file to name.
    if (!keepAssembly)
        builder->runCommand(step.projectDirectory, {QStringLiteral("fremove"), step.commandLinePath(assembly)},
                            QString());
    // The group is closed only after success; a failed or cancelled step leaves without calling
    // endGroup, as the earlier returns do.
    if (!step.stopped())
        builder->endGroup(node, configuration);
}

// --- Assemble ---

void OstrandGCCProjectSystem::assembleStep(Step &step)
{
    // Runs in order: the C preprocessor over the source, the chosen assembler over its output,
    // objcopy on the object if sections need other names, and removal of the preprocessed file
    // unless it is kept.
    ProjectElement *node = step.node;
    const QString &configuration = step.configuration;
    Builder *builder = step.builder;
    const QString variant = productValue(node, AssemblerVariant, configuration);
    const bool velkor = variant == QLatin1String("Velkor");
    const bool gnuAs = variant == QLatin1String("gcc");
    // Velkor has its own assembler but borrows GCC's preprocessor, so the two variants part only
    // after preprocessing. Any other variant value takes the clang path and must pass clangUsable.
    const bool gnuPreprocessing = velkor || gnuAs;
    const QString sourceName = step.inputs.value(0);
    const QString source = step.absolutePaths ? makeAbsolutePath(sourceName, step.projectDirectory) : sourceName;
    const QString preprocessed = intermediateFilePath(node, configuration, preprocessedFileName(sourceName));
    const bool debug = isYes(node, generalProperty(BuildDebugInformation), configuration);

    QStringList list;
    cFrontEndArguments(gnuPreprocessing, false, step.toolchainDirectory, list);
    list << QStringLiteral("-E");
    // -P suppresses line markers. A debug build keeps them, so that the assembler can relate its
    // input to lines of the original source.
    if (!debug)
        list << QStringLiteral("-P");
    preprocessorTargetArguments(gnuPreprocessing, node, configuration, list);
    frontEndPreprocessorArguments(gnuPreprocessing, node, configuration, step.outputName, list, step.withDependencies,
                                  step.absolutePaths);
    if (isYes(node, generalProperty(BuildTreatWarningsAsErrors), configuration))
        list << QStringLiteral("-Werror");
    if (isYes(node, generalProperty(BuildSuppressWarnings), configuration))
        list << QStringLiteral("-w");
    const bool quietly = isYes(node, generalProperty(BuildQuietly), configuration);
    if (gnuPreprocessing) {
        // Both spellings tell the preprocessor that the text is assembly and not C: GCC's compiler
        // proper takes -lang-asm, clang takes a language name after -x.
        list << (quietly ? QStringLiteral("-quiet") : QStringLiteral("-v")) << QStringLiteral("-lang-asm");
    } else {
        if (!quietly)
            list << QStringLiteral("-v");
        list << QStringLiteral("-x") << QStringLiteral("assembler-with-cpp");
    }
    list << source << QStringLiteral("-o") << step.commandLinePath(preprocessed);

    builder->beginGroup(node, QStringLiteral("Assembling ") + quoted(nodeName(node)), configuration, 0);
    if (!gnuPreprocessing && !clangUsable(step))
        return;
    builder->runCommand(step.projectDirectory, list, preprocessed);
    if (step.stopped())
        return;

    list.clear();
    // This assembler's path comes from macro expansion and not from the toolchain directory used
    // for the other variants.
    if (velkor)
        list << PropertyClassList::expandAllMacros(QStringLiteral("$(SASM:$(AtriumDir)/bin/velkor-as)"));
    else
        assemblerProgramArguments(gnuAs, step.toolchainDirectory, list);
    assemblerTargetArguments(gnuPreprocessing, node, configuration, list);
    if (!assemblerArguments(node, configuration, builder, preprocessed, step.outputName, list)) {
        setBuildFailed(true);
        return;
    }
    // A debugging level of "None" switches these options off even in a build with debug
    // information. The Velkor assembler is given none of them.
    if (!velkor && debug && gccValue(node, DebuggingLevel, configuration) != QLatin1String("None")) {
        if (gnuAs)
            list << QStringLiteral("-g") << QStringLiteral("-gdwarf-4");
        else
            list << QStringLiteral("-dwarf-version=4") << QStringLiteral("-debug-info-kind=standalone")
                 << QStringLiteral("-debugger-tuning=gdb");
    }
    // The earlier -Werror and -w reached only the preprocessor. GNU as has its own spellings, so
    // the same two settings are applied again for it.
    if (gnuAs) {
        if (isYes(node, generalProperty(BuildTreatWarningsAsErrors), configuration))
            list << QStringLiteral("--fatal-warnings");
        if (isYes(node, generalProperty(BuildSuppressWarnings), configuration))
            list << QStringLiteral("--no-warn");
    }
    builder->runCommand(step.projectDirectory, list, step.outputPath);

    list.clear();
    const QString object = step.commandLinePath(step.outputName);
    // The object is both input and output, so objcopy rewrites it in place. These three entries
    // are the base length that the size check below compares against.
    list << step.toolchainDirectory + QStringLiteral("/objcopy") << object << object;
    const std::pair<StandardProperty, const char *> sections[] = {{DefaultCodeSection, ".text="},
                                                                  {DefaultDataSection, ".data="},
                                                                  {DefaultZeroedSection, ".bss="},
                                                                  {DefaultConstSection, ".rodata="}};
    for (const auto &[which, prefix] : sections) {
        const PropertyClass *section = standardProperty(which);
        const QString name = value(node, section, configuration);
        // Only a name that differs from the property's default adds a rename. A code section set
        // to ".fast" adds "--rename-section" and ".text=.fast", which takes the list from 3
        // entries to 5.
        if (name != section->defaultValue())
            list << QStringLiteral("--rename-section") << QString::fromLatin1(prefix) + name;
    }
    // With no renames the list still holds three entries and objcopy is not run at all.
    if (list.size() > 3)
        builder->runCommand(step.projectDirectory, list, QString());

    if (!productYes(node, KeepPreprocessorOutput, configuration))
        builder->runCommand(step.projectDirectory, {QStringLiteral("fremove"), step.commandLinePath(preprocessed)},
                            QString());
    if (!step.stopped())
        builder->endGroup(node, configuration);
}

// --- Archive ---

void OstrandGCCProjectSystem::archiveStep(Step &step)
{
    // ar's r operation updates an existing archive and would keep members whose inputs have since
    // left the project, so the old file goes first. When commands are merely shown, the disk is
    // left untouched.
    if (!showCommandsOnly() && QFileInfo::exists(step.outputPath))
        QFile::remove(step.outputPath);
    QStringList list;
    list << step.toolchainDirectory + QStringLiteral("/ar") << QStringLiteral("-rcs") << step.outputName;
    // The inputs go into a file passed as @file, which keeps a long list of objects from exceeding
    // the command line length limit. "libx.a" gives "libx.ind".
    const QString inputList = intermediateFilePath(
        step.node, step.configuration, QFileInfo(step.outputPath).completeBaseName() + QStringLiteral(".ind"));
    if (!writeResponseFile(step.node, step.configuration, inputList, step.inputs)) {
        step.builder->error(QStringLiteral("Cannot open file: ") + inputList);
        setBuildFailed(true);
        return;
    }
    list << QLatin1Char('@') + step.commandLinePath(inputList);
    step.builder->beginGroup(step.node,
                             QStringLiteral("Archiving ") + quoted(QFileInfo(step.outputPath).fileName()),
                             step.configuration, 0);
    step.builder->runCommand(step.projectDirectory, list, step.outputPath);
    if (!step.stopped())
        step.builder->endGroup(step.node, step.configuration);
}

// --- Files a step leaves ---

void OstrandGCCProjectSystem::additionalOutputFiles(ProjectElement *node, const QString &configuration,
                                                    int stepKind, const QString &outputPath, QStringList &list)
{
    // Appends to the caller's list without clearing it. The names must match those the steps
    // build, so a change to a suffix in a step has to be repeated here.
    const QString base = QFileInfo(outputPath).completeBaseName();
    auto intermediate = [&](const QString &name) { return intermediateFilePath(node, configuration, name); };
    // Used for link and archive files, which are listed only if present on disk. Compile and
    // assemble files are listed from the settings alone, whether or not they exist yet.
    auto ifExists = [&](const QString &path) {
        if (QFileInfo::exists(path))
            list << path;
    };
    switch (stepKind) {
    case CompileC:
    case CompileCpp:
        if (productYes(node, KeepAssembly, configuration))
            list << intermediate(base + QStringLiteral(".asm"));
        // Compilation can also leave a preprocessed file and a listing, so it shares the rest with
        // the assemble case; only the .asm is its own.
        [[fallthrough]];
    case Assemble: {
        const bool keepPreprocessed = productYes(node, KeepPreprocessorOutput, configuration);
        const bool listing = isYes(node, standardProperty(AsmGenerateListingFile), configuration);
        if (!keepPreprocessed && !listing)
            break;
        // These two files are named after the source rather than the output, so the node's file
        // name is needed, resolved against the project directory when relative.
        QString source = relativeFileName(node, configuration);
        if (QDir::isRelativePath(source))
            source = makeAbsolutePath(source, projectDirectory(projectOf(node)));
        if (keepPreprocessed)
            list << intermediate(preprocessedFileName(source));
        if (listing)
            list << intermediate(QFileInfo(source).completeBaseName() + QStringLiteral(".lst"));
        break;
    }
    case LinkExecutable: {
        ifExists(intermediate(base + QStringLiteral(".ind")));
        // Both settings are required: without link time optimization the keep option has no effect
        // here.
        const bool keptLto = isYes(node, gccProperty(LinkTimeOptimization), configuration)
            && productYes(node, LinkKeepLtoFiles, configuration);
        if (keptLto) {
            ifExists(intermediate(base + QStringLiteral("_link.ind")));
            ifExists(intermediate(base + QStringLiteral("_lto.o")));
            // These further files are looked for only when GCC does the link.
            if (usesGcc(node, configuration)) {
                ifExists(intermediate(base + QStringLiteral(".res")));
                ifExists(intermediate(base + QStringLiteral("_lto.ind")));
                ifExists(intermediate(base + QStringLiteral("_lto.txt")));
            }
        }
        QString script;
        // The .ld file is considered only when linkerScriptFileName returns false; the script name
        // it fills in is not used.
        if (!linkerScriptFileName(node, configuration, script))
            ifExists(intermediate(base + QStringLiteral(".ld")));
        // Unlike the other link files, the log is looked for beside the output and not among the
        // intermediate files: "out/app.elf" gives "out/app.log".
        if (productYes(node, LinkerLogFile, configuration))
            ifExists(QFileInfo(outputPath).path() + QLatin1Char('/') + base + QStringLiteral(".log"));
        break;
    }
    // The input list written by archiveStep, under the same base name.
    case ArchiveLibrary:
        ifExists(intermediate(base + QStringLiteral(".ind")));
        break;
    default:
        break;
    }
}
