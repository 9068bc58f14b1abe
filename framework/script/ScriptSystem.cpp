/*
 * Gives script runners a default list run that executes nothing and returns an empty list.
 */
#include "script/ScriptSystem.h"

ScriptSystem::~ScriptSystem() = default;

QStringList ScriptSystem::runScriptForList(const QString &, bool, const QString &, const QString &)
{
    return {};
}
