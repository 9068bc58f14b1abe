/*
 * Runs each command to its end and then replays the captured lines into the log, the program's
 * output first and its error output second, so the order in which the two were written is lost. A
 * null log turns every override into a no-op, and runCommand then does not start the program at
 * all. The node, configuration and output file arguments are ignored.
 */
#include "scc/ToolAtriumBuilder.h"

#include "base/Directories.h"
#include "base/SystemServices.h"
#include "build/BuildLog.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// The flags of a command echo line.
constexpr int commandEchoFlags = 0x100000;

// Read again for each command, so a changed setting counts from the next one. No settings object
// or no such setting means off.
bool showCommandLines()
{
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (PropertyValue *value = settings->findSetting(QStringLiteral("Environment/Build/Show Command Lines")))
            return value->boolValue();
    return false;
}

// The suite's own programs (fremove and its kin) are named bare by the build steps; they live
// in the installation's program folder.
QStringList withSuiteProgram(QStringList arguments)
{
    // The list must not be empty; runCommand checks that before it calls here.
    const QString &program = arguments.first();
    // A name with a slash is already a path and stays as it is. A bare name is replaced only when
    // an executable file of that name exists, so "sh" stays "sh" unless the folder has its own.
    if (!program.contains(QLatin1Char('/'))) {
        const QFileInfo suite(binaryDirectory() + QLatin1Char('/') + program);
        if (suite.isFile() && suite.isExecutable())
            arguments.first() = suite.filePath();
    }
    return arguments;
}

} // namespace

ToolAtriumBuilder::ToolAtriumBuilder(Tool *tool, BuildLog *log) : m_tool(tool), m_log(log) {}

ToolAtriumBuilder::~ToolAtriumBuilder() = default;

void ToolAtriumBuilder::beginGroup(ProjectElement *, const QString &text, const QString &, int flags)
{
    if (m_log)
        m_log->beginGroup(text, flags, -1);
}

void ToolAtriumBuilder::endGroup(ProjectElement *, const QString &)
{
    if (m_log)
        m_log->endGroup(QString(), QString());
}

void ToolAtriumBuilder::runCommand(const QString &workingDirectory, const QStringList &arguments, const QString &)
{
    if (!m_log || arguments.isEmpty())
        return;
    // The echo shows the arguments as the step gave them, before the suite program's path is put
    // in, and without quotes around those that hold spaces.
    if (showCommandLines()) {
        m_log->addMessage(QStringLiteral("Command line: ") + arguments.join(QLatin1Char(' ')), commandEchoFlags);
        m_log->addMessage(QStringLiteral("Working directory: ") + workingDirectory, commandEchoFlags);
    }
    QStringList output;
    QStringList errors;
    const int status = runProgram(withSuiteProgram(arguments), true, workingDirectory, &output, &errors);
    for (const QString &line : std::as_const(output))
        m_log->processOutput(line, false);
    for (const QString &line : std::as_const(errors))
        m_log->processOutput(line, false);
    // Lets the log repaint between commands, while clicks and keys wait so that they cannot act in
    // the middle of a run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Only a program that never started is reported; its exit status speaks through its output.
    if (status == -1)
        m_log->addError(QStringLiteral("Error starting process ") + arguments.first());
}

void ToolAtriumBuilder::error(const QString &text)
{
    if (m_log)
        m_log->addError(text);
}
