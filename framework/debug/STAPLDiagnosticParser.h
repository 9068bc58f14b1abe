#pragma once

#include "build/DiagnosticParser.h"

#include <QRegularExpression>

// Reads the STAPL player's error lines "file(line): error: message" back as diagnostics, so
// that each one leads to its place in the script.
class STAPLDiagnosticParser : public DiagnosticParser
{
public:
    STAPLDiagnosticParser();
    ~STAPLDiagnosticParser() override;

    bool parseLine(const QString &line, Bookmark &diagnostic, bool fromErrorStream) override;

private:
    QRegularExpression m_pattern;
};
