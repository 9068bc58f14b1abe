/*
 * Sets up the process-wide objects a build needs, parses the command line, runs the build and
 * turns its result or an exception into the exit status. The status starts at 1, so the handlers
 * need only print their message. The arguments live inside the try block and are gone before the
 * global objects are taken down.
 */
#include "QoBuild.h"
#include "TessBuildArgParse.h"

#include "base/CommandLineDiagnostics.h"
#include "base/Directories.h"
#include "base/HException.h"
#include "editor/PunctuationProvider.h"
#include "project/SolutionLoadError.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"

#include <QCoreApplication>

#include <cstdio>
#include <iostream>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    PropertyClassList propertyClasses;
    PropertyClassList::setGlobal(&propertyClasses);
    setInstallationDirectory(executablePath(), 1);
    PunctuationProvider::instance().setTypographic(false);
    CommandLineDiagnostics diagnostics(QByteArray(argv[0]), std::cerr);
    diagnostics.makeCurrent();
    int status = 1;
    try {
        TessBuildArgParse arguments(diagnostics);
        arguments.parseCommandLine(argc, argv);
        status = runQoBuild(arguments);
    } catch (const SolutionLoadError &e) {
        // Flushed first, so that the error follows the earlier output when both streams share one
        // destination.
        std::fflush(stdout);
        if (e.hasPosition)
            std::fprintf(stderr, "load error: bad XML file - %s\n", e.message.toLocal8Bit().constData());
        else
            std::fprintf(stderr, "load error: %s %s\n", e.file.toLocal8Bit().constData(),
                         e.message.toLocal8Bit().constData());
    } catch (const HException &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: %s\n", e.message.c_str());
    } catch (...) {
        std::fflush(stdout);
        std::fputs("Internal error detected\n", stderr);
    }
    // Deleted while the global property class list is still set; that list is a local of main, so
    // its pointer is cleared as well.
    delete EnvironmentSettings::instance();
    EnvironmentSettings::setInstance(nullptr);
    PropertyClassList::setGlobal(nullptr);
    return status;
}
