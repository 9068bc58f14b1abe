/*
 * Turns the commands a build would run into lines of text, kept in call order. Started commands
 * take the same path as run ones, and as no process exists, the finish check succeeds at once.
 * Working directories, output files and error texts are dropped.
 */
#include "build/ExportBuilder.h"

#include <algorithm>

ExportBuilder::ExportBuilder(DiagnosticParser *parser)
    : m_parser(parser)
{
}

void ExportBuilder::beginGroup(ProjectElement *, const QString &, const QString &, int) {}

void ExportBuilder::endGroup(ProjectElement *node, const QString &)
{
    m_currentGroup = node;
}

void ExportBuilder::runCommand(const QString &, const QStringList &arguments, const QString &)
{
    m_commands.append(commandLine(arguments));
}

void ExportBuilder::startCommand(const QString &workingDirectory, const QStringList &arguments,
                                 const QString &outputFile)
{
    runCommand(workingDirectory, arguments, outputFile);
}

bool ExportBuilder::commandFinished(ProjectElement *, const QString &)
{
    return true;
}

void ExportBuilder::error(const QString &) {}

QString ExportBuilder::commandLine(const QStringList &arguments)
{
    QStringList quoted;
    for (const QString &argument : arguments) {
        // An empty argument counts as not plain: unquoted it would vanish from the joined line.
        const bool plain = !argument.isEmpty()
            && std::none_of(argument.begin(), argument.end(), [](QChar c) {
                   return c.isSpace() || c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('\\');
               });
        if (plain) {
            quoted.append(argument);
            continue;
        }
        QString text = argument;
        // Backslashes are doubled first; after the quotes, the backslash added for a quote would
        // be doubled too.
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
        quoted.append(QLatin1Char('"') + text + QLatin1Char('"'));
    }
    return quoted.join(QLatin1Char(' '));
}
