/*
 * Declares the parser whose public lists and flag are filled during parsing and then read by the
 * script runner.
 */
#pragma once

#include "base/ArgParse.h"

#include <QStringList>

// qoScript's command line: definitions, files to load, and the script text itself.
class TessscriptArgParse : public ArgParse
{
public:
    explicit TessscriptArgParse(CommandLineDiagnostics &diagnostics);
    ~TessscriptArgParse() override;

    // Static, because main prints the usage before a parser exists.
    static void printUsage();

    bool verbose = false;
    // In command-line order; later joined into one program.
    QStringList scriptTexts;
    QStringList definitions;
    QStringList files;

protected:
    void plainArgument(const char *argument) override;

private:
    void define(const char *name, const char *value);
    void load(const char *name, const char *value);
    void help(const char *name, const char *value);
};
