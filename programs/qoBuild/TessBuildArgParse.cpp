/*
 * Fills the public option fields that runQoBuild reads and stops the process when they do not fit
 * together. The constructor ties each option either to a flag or to a member function, and the
 * base class calls these while it parses. parseCommandLine runs the first pass, reads the
 * settings, stores the default directories and then runs the second pass, so that command line
 * values replace the defaults. The checks on combinations come last, when the fields have their
 * final values.
 */
#include "TessBuildArgParse.h"

#include "base/CommandLineDiagnostics.h"
#include "base/Directories.h"
#include "base/ProductIdentity.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "properties/UserDirectories.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>

namespace {

// printHelp walks this table up to the null pointer, so new lines must go before it.
const char *const helpLines[] = {
    "",
    "Usage: qoBuild [option] <project>.qoProject",
    "",
    "  -batch                    batch build",
    "  -config 'name'            build in 'name' configuration",
    "  -clean                    remove output files as build occurs",
    "  -D 'macro'='value'        set the value of a global macro",
    "  -echo                     show command lines as they are executed",
    "  -fp                       with -batch, build files in parallel rather than projects\n"
    "  -nostderr                 redirect output from stderr to stdout",
    "  -order                    display build order",
    "  -packagesdir 'name'       set $(PackagesDir) to 'name'",
    "  -project 'name'           build/batch build 'name' project",
    "  -property 'name'='value'  set project property 'name' to 'value'",
    "  -rebuild                  always do the build step",
    "  -rootuserdir 'name'       set the root user data directory to 'name'",
    "  -show                     show command lines but don't execute them",
    "  -atriumdir 'name'         set $(AtriumDir) to 'name'",
    "  -solution 'name'          build/batch build 'name' solution",
    "  -sproperty 'name'='value' set solution property 'name' to 'value'",
    "  -templatesfile 'path'     get project template files from 'path'",
    "  -time                     show time taken",
    "  -verbose                  show build information",
    "  -keepgoing                keep building when errors occur",
    "  -nounity                  disable unity project properties",
    "  -wait                     busy wait for thread completion",
    "  -threadnum 'n'            use 'n' threads for build",
    "",
    "Usage: qoBuild [option] -template 'name' -project 'name'",
    "       qoBuild [option] -type 'type' -project 'name'",
    "",
    "  -template 'name'          create the project from the template 'name'",
    "  -type     'type'          create the project from the project 'type'",
    "  -file     'name'          add file 'name' to template-created project",
    "  -property 'name'='value'  set project property 'name' to 'value'",
    nullptr,
};

// A missing value and an empty one give the same result, so an empty field does not tell whether
// its option was given. Where that matters, setText records it in a separate flag.
QString text(const char *value)
{
    // A word given, even an empty one, is no longer null.
    return value && *value ? QString::fromLocal8Bit(value) : QString(QLatin1String(""));
}

} // namespace

// The number in each registration is the pass in which the option takes effect, matching the last
// argument of the two parse calls. Switches with a field pointer need no function; options that
// take a word go through a member function that receives the option's name, so one function can
// serve several options.
TessBuildArgParse::TessBuildArgParse(CommandLineDiagnostics &diagnostics)
    : ArgParse(diagnostics)
    , m_diagnostics(diagnostics)
{
    using P = TessBuildArgParse;
    addOption("-batch", Switch, 1, nullptr, &batch);
    addOption("-clean", Switch, 1, nullptr, &clean);
    addOption<P>("-config", NextArgument, 1, &P::setText);
    addOption<P>("-D", NextArgument, 1, &P::defineMacro);
    addOption("-echo", Switch, 1, nullptr, &echo);
    addOption("-fp", Switch, 1, nullptr, &filesInParallel);
    addOption<P>("-file", NextArgument, 1, &P::appendText);
    addOption<P>("-help", Switch, 1, &P::help);
    addOption("-host", Switch, 1, nullptr, &host);
    addOption("-nostderr", Switch, 1, nullptr, &noStderr);
    addOption("-order", Switch, 1, nullptr, &showOrder);
    addOption<P>("-project", NextArgument, 1, &P::setText);
    addOption<P>("-property", NextArgument, 1, &P::appendText);
    addOption("-rebuild", Switch, 1, nullptr, &rebuild);
    addOption("-show", Switch, 1, nullptr, &showOnly);
    addOption<P>("-solution", NextArgument, 1, &P::setText);
    addOption<P>("-sproperty", NextArgument, 1, &P::appendText);
    // Both spellings are registered and fill the same field; setText has to recognise each of
    // them.
    addOption<P>("-atriumdir", NextArgument, 1, &P::setText);
    addOption<P>("-AtriumDir", NextArgument, 1, &P::setText);
    // The one option of the first pass: the root user directory has to be in place before
    // parseCommandLine reads the settings.
    addOption<P>("-rootuserdir", NextArgument, 0, &P::rootUserDirectory);
    addOption<P>("-packagesdir", NextArgument, 1, &P::setText);
    addOption<P>("-template", NextArgument, 1, &P::setText);
    addOption<P>("-templatesfile", NextArgument, 1, &P::setText);
    addOption("-time", Switch, 1, nullptr, &showTime);
    addOption("-wait", Switch, 1, nullptr, &busyWait);
    addOption<P>("-type", NextArgument, 1, &P::setText);
    addOption("-verbose", Switch, 1, nullptr, &verbose);
    addOption("-keepgoing", Switch, 1, nullptr, &keepGoing);
    addOption("-nounity", Switch, 1, nullptr, &noUnity);
    addOption<P>("-threadnum", NextArgument, 1, &P::setThreads);
}

TessBuildArgParse::~TessBuildArgParse() = default;

// Writes to stderr, which keeps the text out of redirected build output. It does not exit; its
// callers do that.
void TessBuildArgParse::printHelp()
{
    printBanner("qoBuild");
    for (const char *const *line = helpLines; *line; ++line)
        std::fprintf(stderr, "%s\n", *line);
    std::fflush(stderr);
}

// Each plain word replaces the one before, so of several project files the last one counts.
void TessBuildArgParse::plainArgument(const char *argument)
{
    projectFile = QString::fromLocal8Bit(argument);
}

// Chooses the field by the option's name. An option registered with this function but without a
// branch here would lose its value silently. A repeated option keeps its last word.
void TessBuildArgParse::setText(const char *name, const char *value)
{
    const QString word = text(value);
    if (!std::strcmp(name, "-config")) {
        configurationName = word;
    } else if (!std::strcmp(name, "-project")) {
        projectName = word;
        // Set apart from the word itself, so that -project with an empty word still conflicts with
        // -solution.
        projectGiven = true;
    } else if (!std::strcmp(name, "-solution")) {
        solutionName = word;
        solutionGiven = true;
    } else if (!std::strcmp(name, "-atriumdir") || !std::strcmp(name, "-AtriumDir")) {
        atriumDir = word;
    } else if (!std::strcmp(name, "-packagesdir")) {
        packagesDir = word;
    } else if (!std::strcmp(name, "-template")) {
        templateName = word;
    } else if (!std::strcmp(name, "-templatesfile")) {
        templatesFile = word;
    } else if (!std::strcmp(name, "-type")) {
        projectType = word;
    }
}

// Gathers repeatable options in the order given. Words are stored whole; runQoBuild splits the
// property entries at the equals sign. The last branch takes every name other than -file and
// -property, which at present is -sproperty, so a new list option needs its own test before it.
void TessBuildArgParse::appendText(const char *name, const char *value)
{
    const QString word = QString::fromLocal8Bit(value ? value : "");
    if (!std::strcmp(name, "-file"))
        fileNames << word;
    else if (!std::strcmp(name, "-property"))
        projectProperties << word;
    else
        solutionProperties << word;
}

void TessBuildArgParse::defineMacro(const char *, const char *value)
{
    const QString word = QString::fromLocal8Bit(value ? value : "");
    const qsizetype equals = word.indexOf(QLatin1Char('='));
    // "A=B=C" defines A as "B=C", and "A" alone defines it with an empty value. Defining the same
    // macro again replaces the earlier value.
    if (equals < 0)
        macroDefinitions[word] = QString();
    else
        macroDefinitions[word.left(equals)] = word.mid(equals + 1);
}

void TessBuildArgParse::setThreads(const char *, const char *value)
{
    // strtol reads leading digits only: "8x" gives 8 and "abc" gives 0, and 0 lets runQoBuild
    // choose the thread count itself.
    threadCount = value ? qint32(std::strtol(value, nullptr, 10)) : 0;
}

void TessBuildArgParse::rootUserDirectory(const char *, const char *value)
{
    setRootUserDirectory(QString::fromLocal8Bit(value ? value : ""));
}

// Ends the process from inside the second pass, so the options after it and the combination checks
// are not reached.
void TessBuildArgParse::help(const char *, const char *)
{
    printHelp();
    std::exit(0);
}

void TessBuildArgParse::parseCommandLine(int argc, char **argv)
{
    if (argc < 2) {
        printHelp();
        std::exit(0);
    }
    // The program name is skipped. An error in this pass ends the run before any settings are
    // loaded.
    parse(argc - 1, argv + 1, 0);
    if (m_diagnostics.errorCount != 0)
        std::exit(1);

    // Installed as the shared instance and not deleted here, since it is meant to outlast this
    // function.
    auto *settings = new EnvironmentSettings(false);
    EnvironmentSettings::setInstance(settings);
    settings->initialise();
    // The defaults must be stored between the passes: any later and they would overwrite
    // -atriumdir and -packagesdir. Without the setting, packagesDir stays empty unless the option
    // fills it.
    atriumDir = installationDirectory();
    if (const PropertyValue *destination =
            settings->findSetting(QStringLiteral("Environment/Package/Destination Directory")))
        packagesDir = destination->value();

    parse(argc - 1, argv + 1, 1);
    if (m_diagnostics.errorCount != 0)
        std::exit(1);

    // Does not return, so each check below can rely on the ones before it having passed. The
    // message goes to the diagnostics stream and is flushed before the exit.
    auto fail = [this](const char *message) {
        ++m_diagnostics.errorCount;
        *m_diagnostics.stream << m_diagnostics.programName.constData() << ": error: " << message << '\n';
        m_diagnostics.stream->flush();
        std::exit(1);
    };
    // Tests the flags rather than the names, so an empty word counts as given.
    if (solutionGiven && projectGiven)
        fail("-solution and -project are exclusive.");
    if (projectFile.isEmpty() && templateName.isEmpty() && projectType.isEmpty())
        fail(".qoProject file or -template or -type must be specified.");
    // Only a batch build has a default: -batch alone builds "Common", while a plain build must
    // name its configuration.
    if (configurationName.isEmpty()) {
        if (batch)
            configurationName = QStringLiteral("Common");
        else
            fail("-config must be specified.");
    }
    // A project made from a template or type has no file to take its name from. With a project
    // file and neither option, the name may stay empty.
    if (!templateName.isEmpty() && projectName.isEmpty())
        fail("-project must be specified with -template.");
    if (!projectType.isEmpty() && projectName.isEmpty())
        fail("-project must be specified with -type.");
}
