#pragma once

#include "build/DiagnosticParser.h"

#include <QByteArray>

// The diagnostic parser of tools other than the toolchain's compiler and linker: a leading
// file:line:column location, and the keywords of errors, warnings and notes anywhere in a line.
class StandardDiagnosticParser : public DiagnosticParser
{
public:
    StandardDiagnosticParser();
    ~StandardDiagnosticParser() override;

    bool parseLine(const QString &line, Bookmark &diagnostic, bool fromErrorStream) override;
};

// The first ":" of the text, or null.
const char *findColon(const char *text);
// Reads the location at the start of the text (or at its first word that starts with "/" or
// "./"): the file name up to a colon, then an optional line and column. Answers the rest of
// the text after the location, or null when the text has no colon. Line and column stay -1
// when absent.
const char *splitLocation(const char *text, QByteArray &fileName, int &line, int &column);
