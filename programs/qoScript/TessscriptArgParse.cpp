/*
 * Sorts qoScript's command line into three lists, script texts, definitions and files, which are
 * worked through after parsing. Order is kept within a list but not between lists, so a -define
 * placed after a -load still takes effect before it. Only -help acts during parsing.
 */
#include "TessscriptArgParse.h"

#include "base/ProductIdentity.h"

#include <cstdio>
#include <cstdlib>

TessscriptArgParse::TessscriptArgParse(CommandLineDiagnostics &diagnostics)
    : ArgParse(diagnostics)
{
    addOption("-define", NextArgument, 1, &TessscriptArgParse::define);
    addOption("-load", NextArgument, 1, &TessscriptArgParse::load);
    addOption("-help", Switch, 1, &TessscriptArgParse::help);
    // Has no handler; the flag's address is handed over instead.
    addOption("-verbose", Switch, 1, nullptr, &verbose);
}

TessscriptArgParse::~TessscriptArgParse() = default;

void TessscriptArgParse::printUsage()
{
    printBanner("qoScript");
    // Goes to standard error, which keeps standard output for what scripts print.
    std::fputs("\n"
               "Usage: qoScript [options] script\n"
               "\n"
               "  -define 'variable'='value'  Define a global variable\n"
               "  -help                       Print options help\n"
               "  -load 'file'                Load a script file\n"
               "  -verbose                    Produce verbose output\n"
               "\n",
               stderr);
    std::fflush(stderr);
}

void TessscriptArgParse::plainArgument(const char *argument)
{
    scriptTexts.append(QString::fromLocal8Bit(argument));
}

void TessscriptArgParse::define(const char *, const char *value)
{
    // Stored whole; the split at the equals sign happens when the script is run.
    definitions.append(QString::fromLocal8Bit(value));
}

void TessscriptArgParse::load(const char *, const char *value)
{
    files.append(QString::fromLocal8Bit(value));
}

void TessscriptArgParse::help(const char *, const char *)
{
    printUsage();
    // Ends the program while parsing, so script texts given before -help are not run either.
    std::exit(0);
}
