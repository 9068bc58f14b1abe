/*
 * Turns the outcome of a run into an exit code: 0 for success, 1 after the usage text or an
 * exception.
 */
#include "MakePack.h"

#include "base/Directories.h"
#include "base/HException.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    setInstallationDirectory(executablePath(), 1);
    MakePack makePack;
    try {
        makePack.parseArguments(argc, argv);
        if (makePack.usageWanted()) {
            MakePack::printUsage();
            return 1;
        }
        makePack.run();
    } catch (const HException &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: %s\n", e.message.c_str());
        return 1;
    } catch (...) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: caught an unknown exception\n");
        return 1;
    }
    // Buffered output may fail only here, on a full disk for example, and must then not end in 0.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
