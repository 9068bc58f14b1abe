/*
 * Runs an ELF file in the simulator by wrapping it in a project that exists only in memory. The
 * file is checked first, then its memory segments are taken from the command line or the program
 * headers and stored as project properties together with the file name and the startup symbol. The
 * loader is then started with a command line built here, and its status becomes the exit code.
 * Failures are reported on standard error and end with 1; a call without arguments prints the
 * usage and ends with 0.
 */
#include "SimulatorSegments.h"
#include "System.h"

#include "base/CommandLineDiagnostics.h"
#include "base/Directories.h"
#include "base/HException.h"
#include "base/ProductIdentity.h"
#include "debug/ElfFile.h"
#include "editor/PunctuationProvider.h"
#include "project/ProjectSystem.h"
#include "project/SolutionLoadError.h"
#include "properties/PropertyClassList.h"
#include "zezar/ZEZARProjectSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

QString qoSimTemplatePath =
    QStringLiteral("$(AtriumDir)/targets/$(PROJECT_TEMPLATE_FILE:project_templates).xml;"
                   "$(PackagesDir)/*/XML/project_templates.xml");

namespace {

void printUsage(const char *programName)
{
    printBanner(programName);
    std::fputs("\nUsage: qoSim <file> -segments [start;size;start;size..] <args>\n\n"
               "  <file>    elf executable filename\n"
               "  -segments list of memory segments e.g. 0x08000000;0x10000;0x20000000;0x10000\n"
               "  <args>    arguments to be supplied to the executable\n\n",
               stderr);
    std::fflush(stderr);
}

QString cleanMessage(QString message)
{
    // Paragraph tags must become newlines before the general tag removal, which would delete them
    // too: "a<p>b<i>c</i>" becomes "a", a newline and "bc".
    message.replace(QStringLiteral("<p>"), QStringLiteral("\n"));
    message.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return message;
}

} // namespace

int main(int argc, char **argv)
{
    auto *propertyClasses = new PropertyClassList();
    PropertyClassList::setGlobal(propertyClasses);
    PunctuationProvider::instance().setTypographic(false);
    setInstallationDirectory(executablePath(), 1);
    QCoreApplication application(argc, argv);
    auto *diagnostics = new CommandLineDiagnostics(QByteArray(argv[0]), std::cerr);
    diagnostics->makeCurrent();

    if (argc < 2) {
        printUsage(argv[0]);
        return 0;
    }
    const char *fileName = argv[1];
    // Checked before anything is loaded, so a wrong file gets a short message instead of a load
    // error.
    if (!SimulatorSegments::isElfFile(fileName)) {
        std::fprintf(stderr, "%s not an elf file\n", fileName);
        return 1;
    }
    std::vector<SimulatorSegments::Range> segments;
    // Recognised only directly after the file name; anywhere else "-segments" is passed on to the
    // program as its own argument.
    const bool segmentList = argc >= 3 && std::strcmp(argv[2], "-segments") == 0;
    try {
        ElfFile elf;
        elf.load(QString::fromLocal8Bit(fileName));
        // Any other machine number ends the run before a project is created.
        if (elf.header().e_machine != 243) {
            std::fprintf(stderr, "%s not an ZEZAR elf file\n", fileName);
            return 1;
        }
        projectSystem = new ZEZARProjectSystem(qoSimTemplatePath, QStringList(), false, false);
        const QString directory = QDir::currentPath();
        // The solution lives in memory only: nothing is written, so one beside it is no obstacle.
        ProjectElement *solution = projectSystem->newSolution(QStringLiteral("solution"), directory, true);
        ProjectElement *project = projectSystem->createProject(solution, QStringLiteral("project"), directory,
                                                               QStringLiteral("Externally Built Executable"));
        // Thrown so that a missing project is reported by the same handler as the other setup
        // failures.
        if (!project)
            throw HException(QStringLiteral("cannot create the project for ") + QString::fromLocal8Bit(fileName));
        if (segmentList) {
            // With exactly three arguments there is no argv[3] to parse.
            if (argc == 3) {
                std::fputs("segment list missing\n", stderr);
                return 1;
            }
            if (!SimulatorSegments::parseList(argv[3], segments)) {
                std::fprintf(stderr, "bad segment list %s\n", argv[3]);
                return 1;
            }
        } else {
            SimulatorSegments::fromProgramHeaders(elf, segments);
        }
        // The properties are set for this configuration, so the name must match the "-config"
        // value given to the loader below, just as "project" must match "-project".
        const QString debug = QStringLiteral("Debug");
        projectSystem->setPropertyByName(project, QStringLiteral("linker_section_placements_segments"), debug,
                                         SimulatorSegments::text(segments));
        // The loader's command line does not name the ELF file; this property carries it.
        projectSystem->setPropertyByName(project, QStringLiteral("external_build_file_name"), debug,
                                         QString::fromLocal8Bit(fileName));
        // Startup is taken as complete at "start" if the file has that symbol, otherwise at
        // "main".
        projectSystem->setPropertyByName(project, QStringLiteral("debug_startup_completion_point"), debug,
                                         elf.findSymbol(QStringLiteral("start")) ? QStringLiteral("start")
                                                                                 : QStringLiteral("main"));
    } catch (const HException &e) {
        std::fprintf(stderr, "error: %s\n\n", cleanMessage(e.text()).toLocal8Bit().constData());
        return 1;
    }

    // The loader's command line: the simulator, the in-memory project, served debug I/O, then
    // the program's own arguments. It lives as long as the process.
    static std::vector<const char *> command;
    command = {argv[0], "-quiet", "-target", "sim", "-project", "project", "-config", "Debug", "-serve"};
    // The program's arguments begin after the file name, or after the segment list if there is
    // one: in "qoSim a.elf -segments 0x1000;0x10 x" the "x" is argument 4, without the list it
    // would be 2.
    for (int i = segmentList ? 4 : 2; i < argc; ++i)
        command.push_back(argv[i]);
    int status = 1;
    try {
        status = System::instance().runLoader(int(command.size()), command.data());
    } catch (const SolutionLoadError &e) {
        // Flushed first, here and in the handlers below, so that the program's own output comes
        // before the error message.
        std::fflush(stdout);
        // An error with a position is reported as bad XML by its message alone; others also name
        // the file.
        if (e.hasPosition)
            std::fprintf(stderr, "load error: bad XML file - %s\n\n", e.message.toLocal8Bit().constData());
        else
            std::fprintf(stderr, "load error: %s %s\n\n", e.file.toLocal8Bit().constData(),
                         e.message.toLocal8Bit().constData());
        status = 1;
    } catch (const HException &e) {
        std::fflush(stdout);
        std::fprintf(stderr, "error: %s\n\n", cleanMessage(e.text()).toLocal8Bit().constData());
        status = 1;
    } catch (...) {
        // Catches whatever else is thrown, so the process still ends with a message and status 1.
        std::fflush(stdout);
        std::fputs("error: abnormal program termination\n", stderr);
        status = 1;
    }
    std::fflush(stdout);
    return status;
}
