/*
 * Defines the fmode switches and collects its file name. The constructor ties +w and -w to flags
 * and -help to a handler; plain words reach plainArgument(), which builds up fileName.
 */
#include "PcopyArgParse.h"

#include "base/ProductIdentity.h"

#include <QFile>

#include <cstdio>
#include <cstdlib>

PcopyArgParse::PcopyArgParse(CommandLineDiagnostics &diagnostics)
    : ArgParse(diagnostics)
{
    addOption("+w", Switch, 1, nullptr, &writable);
    addOption("-w", Switch, 1, nullptr, &readOnly);
    addOption("-help", Switch, 1, &PcopyArgParse::help);
}

PcopyArgParse::~PcopyArgParse() = default;

void PcopyArgParse::printUsage()
{
    printBanner("fmode");
    std::fputs("\n"
               "Usage: fmode [option] file\n"
               "\n"
               "  -help                  Print options help\n"
               "  +w                     Make file writeable\n"
               "\n",
               stderr);
    std::fflush(stderr);
}

void PcopyArgParse::plainArgument(const char *argument)
{
    // Appends instead of replacing, so the words "a" and "b" name the single file "ab".
    fileName += QFile::decodeName(argument);
}

void PcopyArgParse::help(const char *, const char *)
{
    // Ends the process in the middle of parsing, so a file named on the same line is left
    // unchanged.
    printUsage();
    std::exit(0);
}
