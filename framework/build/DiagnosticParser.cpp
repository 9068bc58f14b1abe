/*
 * Supplies neutral defaults: no line is filtered out and a command's end is ignored.
 */
#include "build/DiagnosticParser.h"

DiagnosticParser::DiagnosticParser() = default;

DiagnosticParser::~DiagnosticParser() = default;

bool DiagnosticParser::filterLine(const QString &)
{
    return false;
}

void DiagnosticParser::finished(ProjectElement *, const QString &, const QString &) {}
