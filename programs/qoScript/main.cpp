/*
 * Parses the command line, hands it to a ScriptRunner and maps failures to status 1 with one
 * message on standard error. Without arguments it prints the usage and returns 0.
 */
#include "ScriptRunner.h"
#include "TessscriptArgParse.h"

#include "base/CommandLineDiagnostics.h"
#include "base/Directories.h"
#include "base/HException.h"
#include "script/ESFatalError.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    setInstallationDirectory(executablePath(), 1);
    CommandLineDiagnostics diagnostics(QByteArray(argv[0]), std::cerr);
    diagnostics.makeCurrent();
    if (argc < 2) {
        TessscriptArgParse::printUsage();
        return 0;
    }
    TessscriptArgParse arguments(diagnostics);
    arguments.parse(argc - 1, argv + 1, 1);
    // Option errors were already reported during parsing, so the run just stops before a script
    // starts.
    if (diagnostics.errorCount != 0)
        return 1;
    try {
        // Created inside the try block, so the runner and its context are gone before a handler
        // prints its message.
        ScriptRunner runner;
        runner.run(arguments);
    } catch (const HException &e) {
        // Puts the script's own output ahead of the error text.
        std::fflush(stdout);
        std::fprintf(stderr, "error: %s\n", e.message.c_str());
        return 1;
    } catch (const ESFatalError &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: %s\n", e.message.toLocal8Bit().constData());
        return 1;
    } catch (...) {
        std::fflush(stdout);
        std::fputs("Internal error detected\n", stderr);
        return 1;
    }
    return 0;
}
