/*
 * Reads the command line in two separate ways. A pre-scan picks out the logging options and the
 * crash handler switch by comparing words directly, without the parser. The parser class then
 * registers the full option table, binding each option either to a handler method or straight to a
 * flag, and stores the results in its public fields for others to read. Words that aren't options
 * arrive as file arguments and are sorted by suffix.
 */
#include "shell/MeridixArgParse.h"

#include "base/HException.h"
#include "base/TraceLog.h"
#include "properties/UserDirectories.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <cstdlib>
#include <cstring>

bool crashTestEnabled = false;

namespace {

// strtol's reading of a number, without a check, as an int the trace log can take: values
// beyond int saturate, and the trace log clamps levels to its own range.
int decimalValue(const char *text)
{
    const long value = std::strtol(text, nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int(value);
}

} // namespace

// Moves the caller's index onto the value, so its loop doesn't read the value as an option. With
// argc 3, index 1 becomes 2 and argv[2] is returned, while index 2 throws and stays unchanged.
const char *nextOptionValue(int &index, int argc, const char *const *argv)
{
    if (index + 1 >= argc)
        throw HException("argument expected");
    return argv[++index];
}

bool preScanCommandLine(int argc, const char *const *argv)
{
    bool noCrashHandler = false;
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        // Unknown words are ignored too, because reporting them is left to the parser.
        if (!word)
            continue;
        // The mask is read as a signed decimal and then converted, so "-log-flags -1" sets all 32
        // bits.
        if (std::strcmp(word, "-log") == 0)
            setTraceLogFile(nextOptionValue(i, argc, argv));
        else if (std::strcmp(word, "-log-flags") == 0)
            setTraceMask(quint32(decimalValue(nextOptionValue(i, argc, argv))));
        else if (std::strcmp(word, "-log-level") == 0)
            setTraceLevel(decimalValue(nextOptionValue(i, argc, argv)));
        else if (std::strcmp(word, "-log-time") == 0)
            enableTraceTime();
        else if (std::strcmp(word, "-log-elapsed-time") == 0)
            enableTraceElapsedTime();
        else if (std::strcmp(word, "-disable-crash-handler") == 0)
            noCrashHandler = true;
    }
    // Handled after the loop, so a file named in the environment replaces one given with -log, and
    // the level replaces -log-level.
    if (const char *file = std::getenv("ATRIUM_LOG_FILE")) {
        setTraceLogFile(file);
        if (const char *level = std::getenv("ATRIUM_LOG_LEVEL"))
            setTraceLevel(decimalValue(level));
    }
    return noCrashHandler;
}

MeridixArgParse::MeridixArgParse(CommandLineDiagnostics &channel)
    : ArgParse(channel)
{
    // The number is the pass in which the option is applied. An option with a null handler names a
    // bool instead, which the parser sets itself.
    addOption("-save-settings-off", Switch, 1, &MeridixArgParse::saveSettingsOff);
    addOption("-set-setting", NextArgument, 1, &MeridixArgParse::setSetting);
    addOption("-disable-launcher", Switch, 1, &MeridixArgParse::disableLauncher);
    addOption("-permit-multiple-atrium-instances", Switch, 1, &MeridixArgParse::permitMultiple);
    addOption("-rootuserdir", NextArgument, 0, &MeridixArgParse::rootUserDirectory);
    addOption("-packagesdir", NextArgument, 0, &MeridixArgParse::packagesDir);
    addOption("-D", NextArgument, 1, &MeridixArgParse::define);
    addOption("-templatesfile", NextArgument, 1, &MeridixArgParse::templates);
    addOption("-noclang", Switch, 1, nullptr, &noClang);
    addOption("-noindex", Switch, 1, nullptr, &noIndex);
    addOption("-enable-crash-test", Switch, 1, nullptr, &crashTestEnabled);
    // This switch and the -log options took effect in preScanCommandLine(). They are registered
    // with an empty handler so that the parser knows them and consumes their values.
    addOption("-disable-crash-handler", Switch, 1, &MeridixArgParse::acceptOnly);
    addOption("-nostyle", Switch, 1, nullptr, &noStyle);
    addOption("-log", NextArgument, 1, &MeridixArgParse::acceptOnly);
    addOption("-log-flags", NextArgument, 1, &MeridixArgParse::acceptOnly);
    addOption("-log-level", NextArgument, 1, &MeridixArgParse::acceptOnly);
    addOption("-log-time", Switch, 1, &MeridixArgParse::acceptOnly);
    addOption("-log-elapsed-time", Switch, 1, &MeridixArgParse::acceptOnly);
    addOption("-cortexm", Switch, 1, nullptr, &cortexM);
}

void MeridixArgParse::addFileArgument(const char *word)
{
    // Relative names are resolved against the current directory, and a name that doesn't exist is
    // dropped without a message.
    const QFileInfo file(QDir::current(), QString::fromLocal8Bit(word));
    if (!file.exists())
        return;
    const QString path = file.absoluteFilePath();
    const QString suffix = file.completeSuffix();
    auto is = [&suffix](const char *wanted) { return suffix.compare(QLatin1String(wanted), Qt::CaseInsensitive) == 0; };
    if (is("qoProject") || is("kvp")) {
        // The first project file wins; later ones are ignored, whereas packages and other files
        // accumulate in order.
        if (solutionFile.isEmpty())
            solutionFile = path;
    } else if (is("qoPackage") || is("kvq")) {
        packageFiles.append(path);
    } else {
        otherFiles.append(path);
    }
}

void MeridixArgParse::saveSettingsOff(const char *, const char *)
{
    saveSettings = false;
}

void MeridixArgParse::setSetting(const char *, const char *value)
{
    // Needs exactly two non-empty parts: "a=b" is stored, while "a", "a=" and "a=b=c" are ignored
    // without a message.
    const QStringList parts = QString::fromLocal8Bit(value).split(QLatin1Char('='), Qt::SkipEmptyParts);
    if (parts.size() == 2)
        settingAssignments.append({parts.at(0), parts.at(1)});
}

void MeridixArgParse::disableLauncher(const char *, const char *)
{
    launcherEnabled = false;
}

void MeridixArgParse::permitMultiple(const char *, const char *)
{
    permitMultipleInstances = true;
}

void MeridixArgParse::rootUserDirectory(const char *, const char *value)
{
    setRootUserDirectory(QString::fromLocal8Bit(value));
}

void MeridixArgParse::packagesDir(const char *, const char *value)
{
    packagesDirectory = QString::fromLocal8Bit(value);
}

void MeridixArgParse::define(const char *, const char *value)
{
    const QString text = QString::fromLocal8Bit(value);
    // Splits at the first equals sign only, so "X=a=b" defines X as "a=b", and "X" alone gets an
    // empty value.
    const int equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        macroDefinitions.append({text, QString()});
    else
        macroDefinitions.append({text.left(equals), text.mid(equals + 1)});
}

void MeridixArgParse::templates(const char *, const char *value)
{
    templatesFile = QString::fromLocal8Bit(value);
}

void MeridixArgParse::acceptOnly(const char *, const char *)
{
}
