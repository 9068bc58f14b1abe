/*
 * Registers the fremove options and gathers the plain arguments, decoded from the local file name
 * encoding, as the names to remove, leaving the removal itself to main.
 */
#include "PcopyArgParse.h"

#include "base/ProductIdentity.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

PcopyArgParse::PcopyArgParse(CommandLineDiagnostics &diagnostics)
    : ArgParse(diagnostics)
{
    addOption("-r", Switch, 1, nullptr, &recursive);
    addOption("-help", Switch, 1, &PcopyArgParse::help);
}

PcopyArgParse::~PcopyArgParse() = default;

void PcopyArgParse::printUsage()
{
    printBanner("fremove");
    std::fputs("\n"
               "Usage: fremove [options] file...\n"
               "\n"
               "  -r           Remove directories and their contents recursively\n"
               "  -help        Print options help\n"
               "\n",
               stderr);
    std::fflush(stderr);
}

void PcopyArgParse::plainArgument(const char *argument)
{
    plainArguments.append(QFile::decodeName(argument));
}

// Ends the process at once, so files named on the same command line stay in place.
void PcopyArgParse::help(const char *, const char *)
{
    printUsage();
    std::exit(0);
}
