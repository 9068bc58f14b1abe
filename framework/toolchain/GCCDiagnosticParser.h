#pragma once

#include "build/DiagnosticParser.h"

// Turns one output line of GCC, Clang, the GNU assembler and linker or the IAR tools into a
// diagnostic, and hides GCC's function-context lines and the IAR banners. Each line is judged
// on its own, with the working directory and the tool name as its only context.
class GCCDiagnosticParser : public DiagnosticParser
{
public:
    GCCDiagnosticParser();
    ~GCCDiagnosticParser() override;

    bool parseLine(const QString &line, Bookmark &diagnostic, bool fromErrorStream) override;
    bool filterLine(const QString &line) override;

private:
    bool parseIarCompilerLine(const QString &line, Bookmark &diagnostic) const;
    bool parseGnuLine(const QString &line, Bookmark &diagnostic, bool fromErrorStream) const;
};
