/*
 * Turns builder calls into text entries in call order, so that a test can compare a whole step
 * with one list.
 */
#pragma once

#include "build/Builder.h"

#include <QString>
#include <QStringList>

// Writes every operation it is given into a log and runs nothing.
class RecordingBuilder : public Builder
{
public:
    void beginGroup(ProjectElement *, const QString &text, const QString &, int) override
    {
        log << QStringLiteral("group ") + text;
    }
    void endGroup(ProjectElement *, const QString &) override { log << QStringLiteral("end"); }
    void runCommand(const QString &, const QStringList &arguments, const QString &) override
    {
        // The joined log text hides where an argument with spaces ends; this list keeps the
        // borders.
        commands << arguments;
        log << QStringLiteral("run ") + arguments.join(QLatin1Char(' '));
    }
    void error(const QString &text) override { log << QStringLiteral("error ") + text; }

    QStringList log;
    QList<QStringList> commands;
};
