/*
 * Sets up what the driver needs, runs it and turns exceptions into a message and an exit status.
 */
#include "CompilerDriver.h"

#include "base/Directories.h"
#include "base/HException.h"
#include "project/SolutionLoadError.h"
#include "properties/PropertyClassList.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    PropertyClassList propertyClasses;
    // Must precede the run, which works with properties through this global list.
    PropertyClassList::setGlobal(&propertyClasses);
    setInstallationDirectory(executablePath(), 1);
    // Stays 1 when an exception is caught, so each handler only has to print.
    int status = 1;
    try {
        status = runCompilerDriver(argc, argv);
    } catch (const SolutionLoadError &e) {
        // Pushes out buffered output first, so the error appears after it.
        std::fflush(stdout);
        if (e.hasPosition)
            std::fprintf(stderr, "load error: bad XML file - %s\n", e.message.toLocal8Bit().constData());
        else
            std::fprintf(stderr, "load error: %s%s\n", e.file.toLocal8Bit().constData(),
                         e.message.toLocal8Bit().constData());
    } catch (const HException &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: %s\n", e.message.c_str());
    } catch (...) {
        std::fflush(stdout);
        std::fputs("Internal error detected\n", stderr);
    }
    // Clears the global pointer before the local list it refers to is destroyed.
    PropertyClassList::setGlobal(nullptr);
    return status;
}
