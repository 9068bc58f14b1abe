/*
 * Declares the parser that holds pcopy's options as public fields; they start empty or false and
 * are filled while the command line is parsed.
 */
#pragma once

#include "base/ArgParse.h"

#include <QStringList>

// pcopy's command line: options, the sources, then the destination.
class PcopyArgParse : public ArgParse
{
public:
    explicit PcopyArgParse(CommandLineDiagnostics &diagnostics);
    ~PcopyArgParse() override;

    static void printUsage();

    // The last entry is the destination, the ones before it are sources or wildcards.
    QStringList plainArguments;
    // "name=value" texts in command-line order.
    QStringList macroDefinitions;
    bool expandMacros = false;
    bool includes = false;
    bool makeDirectory = false;
    bool verbose = false;
    bool symbolicLinks = false;
    bool preserveSymbolicLinks = false;

protected:
    void plainArgument(const char *argument) override;

private:
    void defineMacro(const char *name, const char *value);
    void defineMacroFromFile(const char *name, const char *value);
    void help(const char *name, const char *value);
};
