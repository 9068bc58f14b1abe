// The generic command lines of GCCProjectSystem: the build steps through the gcc and g++
// drivers, the driver-form preprocess and syntax-check commands, the response file and the
// compiler-driver options of a node.
#include "toolchain/GCCProjectSystem.h"

#include "base/TextFormatting.h"
#include "build/Builder.h"
#include "editor/PunctuationProvider.h"
#include "project/ProjectElement.h"
#include "properties/PropertyClass.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Some options are added on an explicit "Yes" and others on an explicit "No". An empty value
// matches neither, so in both cases the tool's own default stays in force.
const QString yes = QStringLiteral("Yes");
const QString no = QStringLiteral("No");

// For the titles of build groups only; tool arguments are handed over as separate list items and
// take no quotes.
QString quoted(const QString &text)
{
    return PunctuationProvider::instance().quoted(text);
}

// Every name not tested here ends in -Os, "None" included, so callers must sort out "None" before
// they call.
QString optimisationOption(const QString &level)
{
    if (level == QLatin1String("Level 1"))
        return QStringLiteral("-O1");
    if (level == QLatin1String("Level 2"))
        return QStringLiteral("-O2");
    if (level == QLatin1String("Level 3"))
        return QStringLiteral("-O3");
    if (level == QLatin1String("Debug"))
        return QStringLiteral("-Og");
    return QStringLiteral("-Os");
}

} // namespace

bool GCCProjectSystem::writeResponseFile(ProjectElement *, const QString &, const QString &fileName,
                                         const QStringList &items)
{
    // When commands are only shown, nothing is written and the answer is still true, so the caller
    // goes on to show a command line that names the response file.
    return showCommandsOnly() || writeQuotedListFile(fileName, items);
}

QString GCCProjectSystem::toolPath(ProjectElement *node, const QString &configuration, const QString &directory,
                                   const char *tool)
{
    // The prefix may hold macros and is expanded for the node each time. With the directory
    // "/opt/gcc" and the prefix "arm-none-eabi-", the tool "g++" becomes
    // "/opt/gcc/arm-none-eabi-g++".
    const QString prefix = m_toolPrefix.isEmpty() ? QString() : expandMacros(node, m_toolPrefix, configuration);
    return directory + QLatin1Char('/') + prefix + QString::fromLatin1(tool);
}

// --- Preprocessor arguments and single-file commands ---

void GCCProjectSystem::predefinedMacroArguments(ProjectElement *node, const QString &configuration,
                                                const QString &dependencyTarget, QStringList &arguments)
{
    // The include directories are added only on an explicit "No".
    if (value(node, standardProperty(CIgnoreIncludes), configuration) == no)
        arguments << userIncludeDirectories(node, configuration, true, false);
    if (isYes(node, standardProperty(CUndefineAllPreprocessorDefinitions), configuration))
        arguments << QStringLiteral("-undef");
    // GCC applies -D and -U in the order given, so the undefinitions have to follow: a name in
    // both lists ends up undefined.
    arguments << collectListValues(QStringLiteral("-D"), node, standardProperty(CPreprocessorDefinitions),
                                   configuration, true, true, false);
    arguments << collectListValues(QStringLiteral("-U"), node, standardProperty(CPreprocessorUndefinitions),
                                   configuration, true, false, false);
    // With -MD the dependency file is written as a side effect of the compilation, without a
    // second run. -MF names that file, and -MQ names the target of the rule while escaping
    // characters special to make. An empty target, as the single-file commands pass, leaves all
    // this out.
    if (!dependencyTarget.isEmpty()) {
        arguments << QStringLiteral("-MD") << QStringLiteral("-MF")
                  << dependencyFileName(node, configuration, dependencyTarget, true) << QStringLiteral("-MQ")
                  << dependencyTarget;
    }
}

QStringList GCCProjectSystem::compilerArguments(ProjectElement *node, const QString &configuration)
{
    QStringList arguments;
    // The empty target keeps the dependency options out, as this list describes a file and belongs
    // to no particular output.
    predefinedMacroArguments(node, configuration, QString(), arguments);
    return arguments;
}

// Starts a single-file command. The list must be empty on entry, because the first item appended
// is the program to run. The driver is chosen by file type, whereas genericCompile() chooses it by
// step kind.
void GCCProjectSystem::driverCommand(ProjectElement *node, const QString &configuration, QStringList &arguments)
{
    const QString directory = toolchainDirectory(node, configuration);
    if (fileType(node, configuration) == QLatin1String("C++")) {
        arguments << toolPath(node, configuration, directory, "g++") << QStringLiteral("-c");
        // Exceptions and RTTI are on by default in g++, so only the "No" case needs an option.
        // They belong in single-file commands too, since they change macros that g++ predefines.
        if (value(node, standardProperty(CppEnableExceptions), configuration) == no)
            arguments << QStringLiteral("-fno-exceptions");
        if (value(node, standardProperty(CppEnableRtti), configuration) == no)
            arguments << QStringLiteral("-fno-rtti");
    } else {
        arguments << toolPath(node, configuration, directory, "gcc") << QStringLiteral("-c");
    }
}

// Runs the driver up to preprocessing and answers the path given to -o. The builder must not be
// null, since it is used without a check.
QString GCCProjectSystem::preprocessCommand(ProjectElement *node, const QString &configuration, Builder *builder)
{
    const QString file = relativeFileName(node, configuration);
    QStringList arguments;
    driverCommand(node, configuration, arguments);
    // -E stops the driver after preprocessing, which takes precedence over the -c already in the
    // list.
    arguments << QStringLiteral("-E");
    // The hook is called before the macros, the source and the output are added, so it sees only
    // the start of the command. In the build steps it sees the whole list.
    prepareToolCommand(node, configuration, CompileC, arguments, builder);
    predefinedMacroArguments(node, configuration, QString(), arguments);
    // For "main.c" the output is "main_PP.c" among the node's intermediate files, so the source is
    // not overwritten.
    const QString output = intermediateFilePath(node, configuration, preprocessedFileName(file));
    arguments << file << QStringLiteral("-o") << output;
    builder->beginGroup(node, QStringLiteral("Preprocessing ") + nodeName(node), configuration, 0);
    // The source name is relative, so the command has to run in the project directory.
    builder->runCommand(projectDirectory(projectOf(node)), arguments, output);
    builder->endGroup(node, configuration);
    return output;
}

void GCCProjectSystem::syntaxCheckCommand(ProjectElement *node, const QString &configuration, Builder *builder)
{
    const QString file = relativeFileName(node, configuration);
    QStringList arguments;
    driverCommand(node, configuration, arguments);
    prepareToolCommand(node, configuration, CompileC, arguments, builder);
    predefinedMacroArguments(node, configuration, QString(), arguments);
    // With -fsyntax-only the compiler writes no object file, so there is no -o and runCommand()
    // gets an empty output path.
    arguments << QStringLiteral("-fsyntax-only") << file;
    builder->beginGroup(node, QStringLiteral("Checking Syntax ") + nodeName(node), configuration, 0);
    builder->runCommand(projectDirectory(projectOf(node)), arguments, QString());
    builder->endGroup(node, configuration);
}

// --- Build steps through the drivers ---

void GCCProjectSystem::toolCommandLine(ProjectElement *node, const QString &configuration, int stepKind,
                                       const QString &outputName, const QString &outputPath,
                                       const QStringList &inputs, Builder *builder, quint32, bool, bool, bool)
{
    // Without a builder there is nothing to run the command or report to, so the helpers below can
    // use it unchecked.
    if (!builder)
        return;
    const QString directory = projectDirectory(projectOf(node));
    switch (stepKind) {
    case CompileC:
    case CompileCpp:
    case Assemble:
        genericCompile(node, configuration, stepKind, outputName, outputPath, inputs, builder, directory);
        break;
    case LinkExecutable:
        genericLink(node, configuration, outputName, outputPath, inputs, builder, directory);
        break;
    case ArchiveLibrary:
        genericArchive(node, configuration, outputName, outputPath, inputs, builder, directory);
        break;
    // Other step kinds have no generic command and end here without an error.
    default:
        break;
    }
}

// Compiles or assembles one file. The argument order matters, because with GCC the later of two
// conflicting options wins: the additional options come before the standard and the optimization
// level, so "-O3" among them gives way to a Level 1 property, which adds -O1 further on. Any early
// return leaves the step without a command.
void GCCProjectSystem::genericCompile(ProjectElement *node, const QString &configuration, int stepKind,
                                      const QString &outputName, const QString &outputPath,
                                      const QStringList &inputs, Builder *builder, const QString &directory)
{
    const QString tools = toolchainDirectory(node, configuration);
    QStringList arguments;
    // Only C++ goes to g++; C and assembly files both go to gcc.
    arguments << toolPath(node, configuration, tools, stepKind == CompileCpp ? "g++" : "gcc") << QStringLiteral("-c");
    if (stepKind == CompileCpp && value(node, standardProperty(CppEnableExceptions), configuration) == no)
        arguments << QStringLiteral("-fno-exceptions");
    if (stepKind == CompileCpp && value(node, standardProperty(CppEnableRtti), configuration) == no)
        arguments << QStringLiteral("-fno-rtti");
    // Turns off line wrapping, so each message stays on one line. GCCDiagnosticParser judges every
    // line on its own and could not join a wrapped one.
    arguments << QStringLiteral("-fmessage-length=0");
    // The output name becomes the target of the dependency rule, so unlike the single-file
    // commands this one also writes a dependency file.
    predefinedMacroArguments(node, configuration, outputName, arguments);
    if (isYes(node, generalProperty(BuildTreatWarningsAsErrors), configuration))
        arguments << QStringLiteral("-Werror");
    // -w silences warnings even when -Wall is given as well, so it wins over the option below.
    if (isYes(node, generalProperty(BuildSuppressWarnings), configuration))
        arguments << QStringLiteral("-w");
    if (isYes(node, gccProperty(EnableAllWarnings), configuration))
        arguments << QStringLiteral("-Wall");
    if (!isYes(node, generalProperty(BuildQuietly), configuration))
        arguments << QStringLiteral("-v");
    // The stored text is one string separated by semicolons; it is expanded first and then split,
    // so a macro may supply several options.
    arguments << splitSemicolonList(expanded(node, QStringLiteral("c_additional_options"), configuration), false);
    // An unreadable file has already been reported and has failed the build, so the step ends
    // before anything runs.
    if (!appendOptionsFile(node, configuration, QStringLiteral("c_additional_options_from_file"), builder, arguments))
        return;
    const bool cOnly = stepKind == CompileC;
    arguments << splitSemicolonList(
        expanded(node, cOnly ? QStringLiteral("c_only_additional_options") : QStringLiteral("cpp_only_additional_options"),
                 configuration),
        false);
    if (!appendOptionsFile(node, configuration,
                           cOnly ? QStringLiteral("c_only_additional_options_from_file")
                                 : QStringLiteral("cpp_only_additional_options_from_file"),
                           builder, arguments))
        return;
    if (isYes(node, generalProperty(BuildDebugInformation), configuration))
        arguments << QStringLiteral("-g");
    const QString standard = gccValue(node, cOnly ? CLanguageStandard : CppLanguageStandard, configuration);
    // With no standard set, the compiler uses its own default dialect.
    if (!standard.isEmpty())
        arguments << QStringLiteral("-std=") + standard;
    if (isYes(node, standardProperty(CEnforceAnsiChecking), configuration))
        arguments << QStringLiteral("-pedantic");
    const QString level = gccValue(node, OptimizationLevel, configuration);
    // Leaving the option out gives GCC's default, which is no optimization. The test is also what
    // keeps "None" from turning into -Os in optimisationOption().
    if (level != QLatin1String("None"))
        arguments << optimisationOption(level);
    if (isYes(node, gccProperty(OmitFramePointer), configuration))
        arguments << QStringLiteral("-fomit-frame-pointer");
    // Puts each function and data item in a section of its own. genericLink() tests the same two
    // conditions for --gc-sections, and they must stay in step: the linker can discard whole
    // sections only, so without this split one used function keeps its neighbours.
    if (m_sectionGC && isYes(node, standardProperty(BuildRemoveUnusedSymbols), configuration))
        arguments << QStringLiteral("-ffunction-sections") << QStringLiteral("-fdata-sections");
    // -x affects only the files that follow it, so it must stand before the input. It sends the
    // assembly source through the preprocessor, where the include and macro arguments take effect.
    if (stepKind == Assemble)
        arguments << QStringLiteral("-xassembler-with-cpp");
    // One object is made from one source, so only the first input is used; value(0) gives an empty
    // string for an empty list instead of failing.
    arguments << inputs.value(0) << QStringLiteral("-o") << outputName;

    // Called last so that the hook sees the complete command; a false answer leaves no trace, as
    // the group has not been opened yet.
    if (!prepareToolCommand(node, configuration, stepKind, arguments, builder))
        return;
    builder->beginGroup(node, QStringLiteral("Compiling ") + quoted(nodeName(node)), configuration, 0);
    builder->runCommand(directory, arguments, outputPath);
    builder->endGroup(node, configuration);
}

// Links, then patches, strips and converts the result, in that order, so each later tool works on
// what the earlier one left. The inputs travel in a response file, which keeps the command line
// short however many objects there are.
void GCCProjectSystem::genericLink(ProjectElement *node, const QString &configuration, const QString &outputName,
                                   const QString &outputPath, const QStringList &inputs, Builder *builder,
                                   const QString &directory)
{
    const QString tools = toolchainDirectory(node, configuration);
    QStringList arguments;
    // The g++ driver links C projects as well, because it brings in the C++ standard library when
    // any object needs it.
    arguments << toolPath(node, configuration, tools, "g++");
    if (!isYes(node, generalProperty(BuildQuietly), configuration))
        arguments << QStringLiteral("-v");
    if (isYes(node, generalProperty(BuildDebugInformation), configuration))
        arguments << QStringLiteral("-g");
    if (isYes(node, generalProperty(BuildTreatWarningsAsErrors), configuration))
        arguments << QStringLiteral("--fatal-warnings");
    arguments << splitSemicolonList(expanded(node, QStringLiteral("linker_additional_options"), configuration), false);
    // Counterpart of the section options in genericCompile(). -Wl hands the option through the
    // driver to the linker.
    if (m_sectionGC && isYes(node, standardProperty(BuildRemoveUnusedSymbols), configuration))
        arguments << QStringLiteral("-Wl,--gc-sections");
    // The linker searches the archives of a group again and again until no new reference is
    // resolved, so libraries that need each other link in any order. The group must open before
    // the response file and close after it.
    if (m_groupLinkInputs)
        arguments << QStringLiteral("-Wl,--start-group");
    // Named after the output up to its last dot: "out/app.elf" gives "app.ind" and
    // "out/app.v1.elf" gives "app.v1.ind".
    const QString responseFile =
        intermediateFilePath(node, configuration, QFileInfo(outputPath).completeBaseName() + QStringLiteral(".ind"));
    // Written before the hook is asked, so the file may exist even when the hook then drops the
    // link.
    if (!writeResponseFile(node, configuration, responseFile, inputs)) {
        builder->error(QStringLiteral("Cannot open file: ") + responseFile);
        setBuildFailed(true);
        return;
    }
    arguments << QLatin1Char('@') + responseFile;
    if (m_groupLinkInputs)
        arguments << QStringLiteral("-Wl,--end-group");
    arguments << QStringLiteral("-o") << outputName;

    if (!prepareToolCommand(node, configuration, LinkExecutable, arguments, builder))
        return;
    builder->beginGroup(node, QStringLiteral("Linking ") + quoted(QFileInfo(outputPath).fileName()), configuration, 0);
    builder->runCommand(directory, arguments, outputPath);
    // Comes before strip and objcopy so that both work on the patched file.
    runLinkerPatchCommand(node, configuration, outputPath, builder);
    // A function and not a stored flag, because the state may change between the steps and has to
    // be read again before each one.
    const auto stopped = [this] { return buildFailed() || buildCancelled(); };
    // strip rewrites the file in place, so there is no new output path to pass.
    if (!stopped() && isYes(node, gccProperty(StripSymbols), configuration))
        builder->runCommand(directory, {toolPath(node, configuration, tools, "strip"), outputName}, QString());
    // -S removes only the debugging information and keeps the other symbols. The two properties
    // are independent, so with both set strip runs twice.
    if (!stopped() && isYes(node, gccProperty(LinkerStripDebugInformation), configuration))
        builder->runCommand(directory, {toolPath(node, configuration, tools, "strip"), QStringLiteral("-S"), outputName},
                            QString());
    const QString format = value(node, standardProperty(LinkerOutputFormat), configuration);
    if (format != QLatin1String("None")) {
        const QFileInfo info(outputPath);
        // For "out/app.elf" and the format "hex" the new file is "out/app.hex", made with -Oihex;
        // for "bin" it is "out/app.bin", made with -Obinary. The linked file itself stays.
        const QString newPath = info.path() + QLatin1Char('/') + info.completeBaseName() + QLatin1Char('.') + format;
        builder->runCommand(directory,
                            {toolPath(node, configuration, tools, "objcopy"), outputName, newPath, objcopyFormatOption(format)},
                            newPath);
    }
    builder->endGroup(node, configuration);
}

void GCCProjectSystem::genericArchive(ProjectElement *node, const QString &configuration, const QString &outputName,
                                      const QString &outputPath, const QStringList &inputs, Builder *builder,
                                      const QString &directory)
{
    // ar -r adds and replaces members but does not remove old ones, so an object dropped from the
    // project would linger in an existing archive. When commands are only shown, the file is left
    // alone.
    if (!showCommandsOnly() && QFileInfo::exists(outputPath))
        QFile::remove(outputPath);
    const QString tools = toolchainDirectory(node, configuration);
    QStringList arguments;
    // r inserts the members, c creates the archive without a notice and s writes the symbol index.
    arguments << toolPath(node, configuration, tools, "ar") << QStringLiteral("-rcs") << outputName;
    const QString responseFile =
        intermediateFilePath(node, configuration, QFileInfo(outputPath).completeBaseName() + QStringLiteral(".ind"));
    if (!writeResponseFile(node, configuration, responseFile, inputs)) {
        builder->error(QStringLiteral("Cannot open file: ") + responseFile);
        setBuildFailed(true);
        return;
    }
    arguments << QLatin1Char('@') + responseFile;
    builder->beginGroup(node, QStringLiteral("Archiving ") + quoted(QFileInfo(outputPath).fileName()), configuration, 0);
    builder->runCommand(directory, arguments, outputPath);
    // ranlib updates the index inside the archive itself, so no output path is given.
    builder->runCommand(directory, {toolPath(node, configuration, tools, "ranlib"), outputName}, QString());
    builder->endGroup(node, configuration);
}

// --- Compiler-driver options ---

void GCCProjectSystem::compilerDriverOptions(ProjectElement *node, const QString &configuration, int stepKind,
                                             QStringList &words)
{
    // Only the departure from 32 bits needs a word. For the enumeration size below it is the
    // catalogue default, the minimal container, that adds one.
    if (gccValue(node, WcharSize, configuration) == QLatin1String("16-Bit"))
        words << QStringLiteral("-shortwchar");
    if (gccValue(node, ShortEnum, configuration) == QLatin1String("Minimal Container Size"))
        words << QStringLiteral("-shortenums");
    if (gccValue(node, LinkTimeOptimization, configuration) == yes)
        words << QStringLiteral("-lto");
    // The level counts only while debug information is switched on, and "None" adds nothing even
    // then.
    if (isYes(node, generalProperty(BuildDebugInformation), configuration)) {
        const QString level = gccValue(node, DebuggingLevel, configuration);
        if (level == QLatin1String("Level 1"))
            words << QStringLiteral("-g1");
        else if (level == QLatin1String("Level 2"))
            words << QStringLiteral("-g2");
        else if (level == QLatin1String("Level 3"))
            words << QStringLiteral("-g3");
    }
    const QString level = gccValue(node, OptimizationLevel, configuration);
    // The accepted names are spelled out because optimisationOption() answers -Os for any other
    // text; "None" and an empty value therefore add no word.
    if (level == QLatin1String("Level 1") || level == QLatin1String("Level 2") || level == QLatin1String("Level 3")
        || level == QLatin1String("Debug") || level == QLatin1String("Optimize For Size"))
        words << optimisationOption(level);

    if (stepKind == CompileC || stepKind == CompileCpp) {
        const bool cOnly = stepKind == CompileC;
        if (gccValue(node, EnableAllWarnings, configuration) == yes) {
            // The shared list and the list for the one language are joined and split again, and
            // each item gets its own prefix. For C the defaults "-Wall;-Wextra" and
            // "-Wstrict-prototypes" become "-Wc,-Wall", "-Wc,-Wextra" and
            // "-Wc,-Wstrict-prototypes".
            const QString all = gccValue(node, AllWarningsOptions, configuration) + QLatin1Char(';')
                + gccValue(node, cOnly ? COnlyAllWarningsOptions : CppOnlyAllWarningsOptions, configuration);
            for (const QString &item : splitSemicolonList(all, false))
                words << QStringLiteral("-Wc,") + item;
        }
        const QString standard = gccValue(node, cOnly ? CLanguageStandard : CppLanguageStandard, configuration);
        if (!standard.isEmpty())
            words << QStringLiteral("-std=") + standard;
        if (isYes(node, standardProperty(CEnforceAnsiChecking), configuration)) {
            const QString ansi = gccValue(node, EnforceAnsiOptions, configuration) + QLatin1Char(';')
                + gccValue(node, cOnly ? COnlyEnforceAnsiOptions : CppOnlyEnforceAnsiOptions, configuration);
            for (const QString &item : splitSemicolonList(ansi, false))
                words << QStringLiteral("-Wc,") + item;
        }
        // The word asks for the opposite of the property, so it appears on "No", which is the
        // catalogue default. -common below works the same way, but its property defaults to "Yes"
        // and so it is normally absent.
        if (gccValue(node, OmitFramePointer, configuration) == no)
            words << QStringLiteral("-framepointer");
        if (gccValue(node, NoCommon, configuration) == no)
            words << QStringLiteral("-common");
    } else if (stepKind == LinkExecutable) {
        // The address is joined to the option without a space; the catalogue default gives
        // "-e0x00000000".
        words << QStringLiteral("-e") + gccValue(node, EntryPoint, configuration);
        if (gccValue(node, StripSymbols, configuration) == yes)
            words << QStringLiteral("-stripsymbols");
        if (gccValue(node, LinkerStripDebugInformation, configuration) == yes)
            words << QStringLiteral("-stripdebug");
    }
}
