/*
 * Runs one pcopy command: it parses the arguments, prints the usage text when fewer than two plain
 * arguments remain, and otherwise hands the parser to CopyCommand. The usage paths here return 0,
 * while option errors and a thrown HException return 1.
 */
#include "CopyCommand.h"
#include "PcopyArgParse.h"

#include "base/CommandLineDiagnostics.h"
#include "base/HException.h"
#include "properties/PropertyClassList.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    PropertyClassList properties;
    PropertyClassList::setGlobal(&properties);
    CommandLineDiagnostics diagnostics(QByteArray(argv[0]), std::cerr);
    diagnostics.makeCurrent();
    PcopyArgParse parser(diagnostics);

    try {
        if (argc < 2) {
            PcopyArgParse::printUsage();
            return 0;
        }
        parser.parse(argc - 1, argv + 1, 1);
        // Tested before the argument count, so a bad option ends with status 1 and not with the
        // usage text.
        if (diagnostics.errorCount != 0)
            return 1;
        if (parser.plainArguments.size() < 2) {
            PcopyArgParse::printUsage();
            return 0;
        }
        CopyCommand(parser).run();
    } catch (const HException &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "pcopy failed: %s\n", e.message.c_str());
        return 1;
    }
    return 0;
}
