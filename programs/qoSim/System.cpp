#include "System.h"

#include "TerminalExited.h"
#include "TessLoadZEZARDebugger.h"
#include "TessLoadProjectTargetInterfaceHelperFunctions.h"
#include "TextTargetIOServerTerminal.h"

#include "base/CommandLineDiagnostics.h"
#include "base/Directories.h"
#include "base/HException.h"
#include "base/ProductIdentity.h"
#include "debug/DebuggerBreakpointFailure.h"
#include "debug/ElfDwarfFiles.h"
#include "debug/ElfDwarfLoadFileFactory.h"
#include "debug/EvaluationLocation.h"
#include "debug/ExpressionValue.h"
#include "debug/LoadFileInterface.h"
#include "debug/TargetInterface.h"
#include "debug/TargetInterfaceESClass.h"
#include "debug/TargetInterfaceFactory.h"
#include "debug/TargetIOServer.h"
#include "project/ProjectElement.h"
#include "project/ProjectSystem.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "properties/PropertyValueList.h"
#include "properties/SystemMacros.h"
#include "properties/UserDirectories.h"
#include "script/ESAtom.h"
#include "script/ESClass.h"
#include "script/ESCompletion.h"
#include "script/ESContext.h"
#include "script/ESException.h"
#include "script/ESFatalError.h"
#include "script/ESNativeError.h"
#include "script/ESNativeGlobal.h"
#include "script/ESObject.h"
#include "script/TYSysESClass.h"
#include "script/WScriptESClass.h"
#include "zezar/ZEZARProjectSystem.h"
#include "zezar/ZEZARTargetInterface.h"
#include "zezar/ZEZARTargetInterfaceFactory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// The project-template path list; -templatesfile replaces it.
extern QString qoSimTemplatePath;

namespace {

QString text(const char *value)
{
    return QString::fromLocal8Bit(value ? value : "");
}

std::uint32_t numberWithPrefix(const QString &text)
{
    return std::uint32_t(std::strtoul(text.toLocal8Bit().constData(), nullptr, 0));
}

const char *const optionHelp[] = {
    "  -break 'symbol'          Stop at symbol\n",
    "  -config 'config'         Use build configuration 'config'\n",
    "  -connection 'name'       Use the connection 'name'\n",
    "  -debug                   Do debugging\n",
    "  -D macro=value           Set the value of a global macro\n",
    "  -eraseall                Erase all memory\n",
    "  -filetype 'type'         Specify the load file type\n",
    "  -help                    Print options help\n",
    "  -listfiletypes           List all the supported file types\n",
    "  -listprops               List target properties of selected target\n",
    "  -listtargets             List all the supported target interfaces\n",
    "  -loadaddress 'address'   Specify the address at which to load the load file\n",
    "  -loader 'config'         Use loader specified by 'config'\n",
    "  -nodifferential          Do not use differential downloading\n",
    "  -nodisconnect            Do not disconnect target interface when finished\n",
    "  -nodownload              Do not carry out download\n",
    "  -noverify                Do not carry out verification of download\n",
    "  -rootuserdir 'directory' Set the root user data directory to be 'directory'\n",
    "  -packagesdir 'directory' Set $(PackagesDir) to be 'directory'\n",
    "  -project 'name'          Use project 'name' contained within solution file\n",
    "  -quiet                   Do not output any progress messages\n",
    "  -reset                   Reset the target and don't carry out download\n",
    "  -script 'file'           Load 'file' containing debug commands\n",
    "  -serve                   Serve debug I/O operations\n",
    "  -setprop 'prop'='val'    Set a target property 'prop' to 'val'\n",
    "  -solution 'file'         Use solution file 'file'\n",
    "  -atriumdir 'directory'   Set $(AtriumDir) to be 'directory'\n",
    "  -target 'target'         The target interface to use\n",
    "  -templatesfile 'path'    Get project template files from 'path'\n",
    "  -verbose                 Produce verbose output\n",
};

} // namespace

System &System::instance()
{
    static System *system = new System();
    return *system;
}

System::System()
    : ArgParse(CommandLineDiagnostics::current())
    , m_wscript(std::make_unique<WScriptESClass>())
    , m_tysys(std::make_unique<TYSysESClass>())
{
    using S = System;
    addOption<S>("-target", NextArgument, 1, &S::setText);
    addOption<S>("-connection", NextArgument, 1, &S::setText);
    addOption<S>("-listtargets", Switch, 1, &S::listTargets);
    addOption<S>("-setprop", NextArgument, 1, &S::setText);
    for (const char *flag : {"-listprops", "-eraseall", "-nodownload", "-noverify", "-nodifferential", "-nodisconnect",
                             "-reset", "-serve", "-debug"})
        addOption<S>(flag, Switch, 1, &S::setFlag);
    addOption<S>("-script", NextArgument, 1, &S::setText);
    addOption<S>("-break", NextArgument, 1, &S::setText);
    for (const char *flag : {"-quiet", "-verbose", "-help"})
        addOption<S>(flag, Switch, 1, &S::setFlag);
    for (const char *option : {"-solution", "-project", "-config", "-filetype", "-loadaddress"})
        addOption<S>(option, NextArgument, 1, &S::setText);
    addOption<S>("-listfiletypes", Switch, 1, &S::listFileTypes);
    for (const char *option : {"-AtriumDir", "-atriumdir"})
        addOption<S>(option, NextArgument, 0, &S::setText);
    addOption<S>("-rootuserdir", NextArgument, 0, &S::rootUserDirectory);
    addOption<S>("-packagesdir", NextArgument, 0, &S::setText);
    addOption<S>("-templatesfile", NextArgument, 0, &S::setText);
    addOption<S>("-loader", NextArgument, 1, &S::setText);
    addOption<S>("-D", NextArgument, 1, &S::defineMacro);
    m_scriptLoadPath.append(installationDirectory() + QStringLiteral("/bin"));
    m_services = std::make_unique<TessLoadProjectTargetInterfaceHelperFunctions>(*this);
    m_loader.setHost(this);
}

System::~System() = default;

void System::setText(const char *name, const char *value)
{
    const QString word = text(value);
    if (!std::strcmp(name, "-target"))
        m_targetName = word;
    else if (!std::strcmp(name, "-connection"))
        m_connectionName = word;
    else if (!std::strcmp(name, "-setprop"))
        m_propertySettings.append(word);
    else if (!std::strcmp(name, "-script"))
        m_scriptFile = word;
    else if (!std::strcmp(name, "-break"))
        m_breakSymbol = word;
    else if (!std::strcmp(name, "-solution"))
        m_solutionFile = word;
    else if (!std::strcmp(name, "-project"))
        m_projectName = word;
    else if (!std::strcmp(name, "-config"))
        m_configuration = word;
    else if (!std::strcmp(name, "-filetype"))
        m_fileType = word;
    else if (!std::strcmp(name, "-loadaddress"))
        m_loadAddress = word;
    else if (!std::strcmp(name, "-AtriumDir") || !std::strcmp(name, "-atriumdir"))
        m_atriumDir = word;
    else if (!std::strcmp(name, "-packagesdir"))
        m_packagesDir = word;
    else if (!std::strcmp(name, "-templatesfile"))
        qoSimTemplatePath = word;
    else if (!std::strcmp(name, "-loader"))
        m_loader.setLoaderName(word);
}

void System::setFlag(const char *name, const char *)
{
    const std::string option(name);
    if (option == "-listprops")
        m_listProperties = true;
    else if (option == "-eraseall")
        m_eraseAll = true;
    else if (option == "-nodownload")
        m_download = false;
    else if (option == "-noverify")
        m_verify = false;
    else if (option == "-nodifferential")
        m_differential = false;
    else if (option == "-nodisconnect")
        m_disconnect = false;
    else if (option == "-reset")
        m_resetOnly = true;
    else if (option == "-serve")
        m_serve = true;
    else if (option == "-debug")
        m_debug = true;
    else if (option == "-quiet")
        quiet = true;
    else if (option == "-verbose")
        verbose = true;
    else if (option == "-help")
        m_help = true;
}

void System::defineMacro(const char *, const char *value)
{
    const QString definition = text(value);
    const qsizetype equals = definition.indexOf(QLatin1Char('='));
    const QString name = equals < 0 ? definition : definition.left(equals);
    const QString macroValue = equals < 0 ? QString() : definition.mid(equals + 1);
    if (PropertyClassList *list = PropertyClassList::global())
        list->setGlobalMacro(name, macroValue);
}

void System::rootUserDirectory(const char *, const char *value)
{
    setRootUserDirectory(text(value));
}

void System::listTargets(const char *, const char *)
{
    std::printf("\n%s\n\n", m_loader.targetListText().toLocal8Bit().constData());
    std::fflush(stdout);
}

void System::listFileTypes(const char *, const char *)
{
    std::printf("File Types:\n\n");
    if (m_loadFileFactory) {
        for (const LoadFileFormat &format : m_loadFileFactory->formats())
            std::printf("  %-21s %s File\n", format.format.c_str(), format.description.c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
}

void System::plainArgument(const char *argument)
{
    if (m_serve)
        m_serveArguments.append(text(argument));
    else
        m_loadFileNames.append(text(argument));
}

bool System::askLoadAddress(std::uint32_t &)
{
    return false;
}

LoadFileFactory *System::loadFileFactory()
{
    return m_loadFileFactory.get();
}

bool System::loadAddress(std::uint32_t &address)
{
    if (m_loadAddress.isEmpty())
        return false;
    address = numberWithPrefix(m_loadAddress);
    return true;
}

bool System::entryPoint(std::uint32_t &address)
{
    return loadAddress(address);
}

void System::printUsageBanner() const
{
    printBanner(diagnostics().programName.constData());
}

void System::printUsage()
{
    printUsageBanner();
    std::fputs("\nUsage: tessload [options] [files...]\n\n       tessload [options] [files...] -serve [arguments...]\n"
               "\nOptions:\n",
               stderr);
    for (const char *line : optionHelp)
        std::fputs(line, stderr);
    std::fputs("\nExamples\n--------\n\n", stderr);
    const std::vector<TargetInterfaceEntry> &entries = m_targetFactory->entries();
    const auto shown = [](const TargetInterfaceEntry &entry) { return entry.label ? entry.label : entry.name; };
    const char *target = entries.empty() ? "'target'" : shown(entries.front());
    std::fprintf(stderr, "  Download a project using target interface \"%s\":\n\n", target);
    std::fprintf(stderr, "    tessload -target \"%s\" -solution MySolution.duv -project MyProject -config \"Debug\"\n\n",
                 target);
    std::fputs("  Download MyApp.s19 using the target settings from a project:\n\n", stderr);
    std::fprintf(stderr,
                 "    tessload -target \"%s\" -solution MySolution.duv -project MyProject -config \"Release\" "
                 "MyApp.s19\n\n",
                 target);
    for (const TargetInterfaceEntry &entry : entries) {
        if (entry.flag)
            continue;
        std::fprintf(stderr, "  Download MyApp.hex using target interface \"%s\":\n\n", shown(entry));
        std::fprintf(stderr, "    tessload -target %s MyApp.hex\n\n", shown(entry));
        break;
    }
    std::fflush(stderr);
}

void System::applyPropertySettings()
{
    TargetInterface *target = m_loader.targetInterface();
    for (const QString &setting : m_propertySettings) {
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? QString() : setting.left(equals);
        const QString value = equals < 0 ? QString() : setting.mid(equals + 1);
        if (name.isEmpty() || value.isEmpty())
            throw HException(QStringLiteral("format for option should be \"-setprop PROPERTY=VALUE\""));
        PropertyValueList list(false);
        target->appendProperties(list);
        PropertyValue *found = nullptr;
        for (int i = 0; i < int(list.size()) && !found; ++i) {
            PropertyValue *candidate = list.at(i);
            if (candidate->propertyClass() && candidate->propertyClass()->title() == name)
                found = candidate;
        }
        if (!found)
            throw HException(QStringLiteral("unknown property: ") + name);
        found->setValue(value);
    }
}

void System::listProperties()
{
    std::printf("\"%s\" Properties:\n\n", m_targetName.toLocal8Bit().constData());
    PropertyValueList list(false);
    m_loader.targetInterface()->appendProperties(list);
    for (int i = 0; i < int(list.size()); ++i) {
        PropertyValue *value = list.at(i);
        const PropertyClass *propertyClass = value->propertyClass();
        if (!propertyClass || propertyClass->isReadOnly())
            continue;
        QString description = propertyClass->description();
        description.remove(QRegularExpression(QStringLiteral("<.*>"), QRegularExpression::InvertedGreedinessOption));
        description.replace(QStringLiteral("&#8212;"), QStringLiteral("-"));
        QString wrapped;
        int column = 15;
        for (const QString &word : description.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (column + word.size() > 79) {
                wrapped += QLatin1Char('\n') + QString(15, QLatin1Char(' '));
                column = 15;
            } else if (column > 15) {
                wrapped += QLatin1Char(' ');
                ++column;
            }
            wrapped += word;
            column += int(word.size());
        }
        std::printf("  Name:        %s\n", propertyClass->title().toLocal8Bit().constData());
        std::printf("  Description: %s\n", wrapped.toLocal8Bit().constData());
        std::printf("  Value      : %s\n\n", value->getValue().toLocal8Bit().constData());
    }
    std::fflush(stdout);
}

void System::resolveProject()
{
    if (!m_solutionFile.isEmpty()) {
        const QString file = QFileInfo(m_solutionFile).absoluteFilePath();
        projectSystem->prepareSolution(file, nullptr, nullptr, nullptr);
        const QString shortName = QFileInfo(m_solutionFile).fileName();
        QString projects;
        if (projectSystem->hasSolution()) {
            const ProjectElementMap &map = projectSystem->projectMap(projectSystem->solution());
            for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
                projects += QStringLiteral("\n  ") + entry.key();
        }
        if (m_projectName.isEmpty())
            throw HException(QStringLiteral("no project specified (use -project)\n\nProjects in \"") + shortName
                             + QStringLiteral("\":\n") + projects);
        if (!projectSystem->hasSolution())
            throw HException(QStringLiteral("no solution specified (use -solution)"));
        QString name = m_projectName;
        const ProjectElementMap &map = projectSystem->projectMap(projectSystem->solution());
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
            if (entry.key().simplified() == m_projectName)
                name = entry.key();
        }
        m_projectNode = projectSystem->findProject(projectSystem->solution(), name);
        if (!m_projectNode)
            throw HException(QStringLiteral("invalid project \"") + m_projectName + QStringLiteral("\"\n\nProjects in \"")
                             + shortName + QStringLiteral("\":\n") + projects);
        resolveConfiguration();
        return;
    }
    if (projectSystem->hasSolution()) {
        m_projectNode = projectSystem->findProject(projectSystem->solution(), m_projectName);
        return;
    }
    const TargetInterfaceEntry *entry = m_loader.targetEntry();
    if ((entry && entry->flag) || m_serve || m_debug)
        throw HException(QStringLiteral("no solution specified (use -solution)"));
}

void System::resolveConfiguration()
{
    const int everyKind = ProjectSystem::IncludePrivate | ProjectSystem::IncludePublic;
    QStringList all = projectSystem->configurationNames(m_projectNode, everyKind);
    // The project system answers "Common" alone for a project without configurations.
    if (all == QStringList{QStringLiteral("Common")})
        all.clear();
    if (all.isEmpty())
        throw HException(QStringLiteral("project has no configurations"));
    QStringList selectable = projectSystem->configurationNames(m_projectNode, ProjectSystem::IncludePublic);
    selectable.removeAll(QStringLiteral("Common"));
    if (selectable.isEmpty())
        selectable = all;
    const QString listing = QStringLiteral("Build configurations for \"") + m_projectName + QStringLiteral("\":\n\n  ")
                            + selectable.join(QStringLiteral("\n  "));
    if (!m_configuration.isEmpty()) {
        if (!all.contains(m_configuration))
            throw HException(QStringLiteral("invalid build configuration \"") + m_configuration
                             + QStringLiteral("\"\n\n") + listing);
        return;
    }
    if (selectable.size() != 1)
        throw HException(QStringLiteral("no build configuration specified (use -config)\n\n") + listing);
    m_configuration = selectable.front();
}

int System::runLoader(int argc, const char *const *argv)
{
    result = 0;
    m_atriumDir = installationDirectory();
    const int count = argc - 1;
    const char *const *arguments = argv + 1;
    parse(count, arguments, 0);
    if (diagnostics().errorCount != 0)
        std::exit(1);
    // The user's settings: the packages folder and the debugger's settings come from them.
    m_settings = std::make_unique<EnvironmentSettings>(false);
    EnvironmentSettings::setInstance(m_settings.get());
    m_settings->initialise();
    defineSystemMacros(m_atriumDir);
    if (m_packagesDir.isEmpty()) {
        if (const PropertyValue *destination =
                m_settings->findSetting(QStringLiteral("Environment/Package/Destination Directory")))
            m_packagesDir = destination->value();
    }
    definePackagesMacros(m_packagesDir);
    if (!projectSystem)
        projectSystem = new ZEZARProjectSystem(qoSimTemplatePath, QStringList(), false, false);
    m_elfFiles = std::make_unique<ElfDwarfFiles>();
    m_loadFileFactory = std::make_unique<ElfDwarfLoadFileFactory>(m_elfFiles.get(), QStringLiteral("*.elf *.exe *.axf"));
    m_targetFactory = std::make_unique<ZEZARTargetInterfaceFactory>(m_services.get());
    m_loader.setFactory(m_targetFactory.get());
    parse(count, arguments, 1);

    if (count == 0 || m_help) {
        printUsage();
        return result;
    }
    if (m_targetName.isEmpty())
        throw HException(QStringLiteral("no target interface specified (use -target)"));
    m_services->setDifferential(m_differential);
    m_loader.selectTarget(m_targetName);
    applyPropertySettings();
    if (m_listProperties) {
        listProperties();
        return result;
    }
    if (m_fileType.isEmpty()) {
        m_fileType = QStringLiteral("Detect");
    } else {
        bool known = false;
        for (const LoadFileFormat &format : m_loadFileFactory->formats())
            known = known || QString::fromStdString(format.format).compare(m_fileType, Qt::CaseInsensitive) == 0;
        if (!known)
            throw HException(QStringLiteral("unknown file type \"") + m_fileType + QLatin1Char('"'));
    }
    if (PropertyClassList *list = PropertyClassList::global())
        m_scriptLoadPath.append(list->systemMacro(QStringLiteral("PackagesDir")));
    resolveProject();

    TargetInterface *target = m_loader.targetInterface();
    if (m_resetOnly) {
        m_targetObject = std::make_unique<TargetInterfaceESClass>(target);
        m_services->setProject(m_projectNode);
        m_services->setConfiguration(m_configuration);
        // No target interface of this system takes a connection name before connecting.
        m_loader.connect();
        target->reset(false, false);
        if (m_disconnect)
            m_loader.disconnect();
        return result;
    }

    LoadFileInterface *main = nullptr;
    if (projectSystem->hasSolution() && m_loadFileNames.isEmpty())
        main = openExecutable(m_projectNode, m_configuration, m_loader.loadFiles());
    else
        main = collectLoadFiles(m_loadFileNames, m_loader.loadFiles());
    if (m_loader.loadFiles().count() == 0)
        return result;

    m_targetObject = std::make_unique<TargetInterfaceESClass>(target);
    m_services->setProject(m_projectNode);
    m_services->setConfiguration(m_configuration);
    // No target interface of this system takes a connection name before connecting.
    m_loader.connect();
    target->reset(true, true);
    m_loader.download(m_eraseAll, m_download, m_verify);
    if (!main) {
        target->reset(false, false);
    } else {
        QString startAddress;
        const QString fromEntry = m_projectNode ? projectSystem->propertyValueByName(
                                                      m_projectNode, QStringLiteral("debug_start_from_entry_point_symbol"),
                                                      m_configuration)
                                                : QString();
        if (fromEntry == QLatin1String("No"))
            startAddress = QStringLiteral("0xffffffff");
        else if (main->hasEntryPoint())
            startAddress = QStringLiteral("0x") + QString::number(main->entryPoint(), 16);
        if (m_serve || m_debug)
            runDebugger(startAddress);
        else
            target->goFrom(main->hasEntryPoint(), main->entryPoint());
    }
    if (m_disconnect)
        m_loader.disconnect();
    return result;
}

void System::runDebugger(const QString &startAddress)
{
    auto *target = dynamic_cast<ZEZARTargetInterface *>(m_loader.targetInterface());
    if (!target)
        throw HException(QStringLiteral("the selected target is no RISC-V target"));
    m_terminal = std::make_unique<TextTargetIOServerTerminal>(m_serveArguments);
    m_debugger = std::make_unique<TessLoadZEZARDebugger>(target, &m_terminal->server(), m_elfFiles.get(), m_loader,
                                                         *m_services);
    m_loader.resetSession();
    try {
        loadSessionSymbols();
        DebuggerBreakpoint *startup = nullptr;
        const QString completion = projectText(QStringLiteral("debug_startup_completion_point"), true);
        if (!completion.isEmpty()) {
            try {
                startup = m_debugger->setExpressionBreakpoint(EvaluationLocation(), completion, QString(), 0, false,
                                                              false, QString(), QString());
                m_debugger->setStartupCompletionBreakpoint(startup);
                // The RISC-V layer holds back the program's host services until that stop.
                m_debugger->setStartupBreakpoint(startup);
            } catch (const DebuggerBreakpointFailure &e) {
                m_terminal->printLine(e.message() + QStringLiteral("- setting startup completion breakpoint"));
            } catch (const ParserException &e) {
                // An unknown name in the expression: the same refusal as an invalid one.
                m_terminal->printLine(e.message() + QStringLiteral("- setting startup completion breakpoint"));
            }
        }
        if (m_debug) {
            bool stopAtEntry = false;
            if (!m_breakSymbol.isEmpty()) {
                if (m_breakSymbol == completion) {
                    m_debugger->setInitialBreakpoint(startup);
                } else {
                    try {
                        m_debugger->setInitialBreakpoint(m_debugger->setExpressionBreakpoint(
                            EvaluationLocation(), m_breakSymbol, QString(), 0, false, false, QString(), QString()));
                    } catch (const DebuggerBreakpointFailure &e) {
                        m_terminal->printLine(e.message() + QStringLiteral("- stopping at entry point"));
                        stopAtEntry = true;
                    } catch (const ParserException &e) {
                        m_terminal->printLine(e.message() + QStringLiteral("- stopping at entry point"));
                        stopAtEntry = true;
                    }
                }
            }
            target->debugBegin();
            m_debugger->start(startAddress, stopAtEntry);
            if (!m_scriptFile.isEmpty())
                runScriptFile(m_scriptFile);
            if (!m_terminal->hasEnded())
                m_terminal->showPrompt(QStringLiteral(">"));
        } else {
            target->debugBegin();
            m_debugger->start(startAddress, false);
        }
        while (!m_terminal->hasEnded())
            pollOnce();
    } catch (const TerminalExited &) {
    } catch (...) {
        endSession();
        throw;
    }
    endSession();
}

QString System::projectText(const QString &name, bool expanded) const
{
    if (!m_projectNode)
        return QString();
    return expanded ? projectSystem->expandedPropertyValue(m_projectNode, name, m_configuration)
                    : projectSystem->propertyValueByName(m_projectNode, name, m_configuration);
}

void System::loadSessionSymbols()
{
    for (const LoadFileListEntry &entry : m_loader.loadFiles().entries()) {
        if (entry.file->hasSymbols())
            m_debugger->loadProgram(Path(QString::fromStdString(entry.name)), 0);
    }
    for (const QString &suffix : {QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
        const QString file = projectText(QStringLiteral("external_debug_symbols_file_name") + suffix, true);
        if (file.isEmpty())
            continue;
        const QString address = projectText(QStringLiteral("external_debug_symbols_load_address") + suffix, false);
        m_debugger->loadProgram(Path(file), numberWithPrefix(address));
    }
}

void System::endSession()
{
    result = m_terminal ? m_terminal->exitCode() : 0;
    m_terminal.reset();
    if (m_debugger)
        m_debugger->clearProgramInformation();
    // The frames and breakpoints the Debug object points at went with the program information.
    m_loader.resetSession();
}

void System::pollOnce()
{
    if (m_debug) {
        // Typed lines are debugger commands in a debug session, the program's input otherwise.
        // The program runs on while nothing is typed, also when input comes through a pipe.
        const QString line = m_terminal->takeTypedLine();
        if (!line.isEmpty()) {
            try {
                QStringList results;
                evaluateScript(line, results);
            } catch (const HException &e) {
                m_terminal->printLine(e.text());
            }
        }
    }
    TargetInterface *target = m_loader.targetInterface();
    if (!target->isConnected() || target->connectionLost()) {
        m_terminal->printLine(QStringLiteral("Target connection has been lost"));
        m_terminal->end();
        return;
    }
    if (m_loader.targetStopped()) {
        // Only a typed line can change anything now; waiting for one spares the processor and
        // returns as soon as a key arrives.
        m_terminal->waitForInput(10);
        return;
    }
    if (!m_debugger->poll())
        return;
    // A break symbol naming the start-up completion point makes that one breakpoint both: the
    // program stops there instead of running on.
    const bool stopAtCompletion = m_debug && m_debugger->initialBreakpoint()
                                  && m_debugger->initialBreakpoint() == m_debugger->startupCompletionBreakpoint();
    if (m_debugger->checkStartupCompletion()) {
        m_debugger->completeStartup();
        if (!stopAtCompletion) {
            m_debugger->go();
            return;
        }
    }
    if (m_debug) {
        m_loader.onStopped();
        return;
    }
    m_terminal->printLine(QStringLiteral("Target stopped on breakpoint"));
    m_terminal->end();
}

void System::processEvents()
{
    if (!m_terminal)
        return;
    if (m_terminal->hasEnded())
        throw TerminalExited();
    pollOnce();
}

SymbolicDebuggerInterface *System::sessionDebugger()
{
    // The debugger outlives its session, but its I/O server and program went with it.
    return m_terminal ? m_debugger.get() : nullptr;
}

void System::printText(const QString &text)
{
    printBlock(QStringList{text});
}

void System::printBlock(const QStringList &lines)
{
    if (m_terminal) {
        m_terminal->printLines(lines);
        return;
    }
    // Outside a session (a target script) there is no terminal, only standard output.
    for (const QString &line : lines)
        std::printf("%s\n", line.toLocal8Bit().constData());
    std::fflush(stdout);
}

bool System::pollSession()
{
    if (!m_terminal || m_terminal->hasEnded())
        return false;
    pollOnce();
    return true;
}

void System::quitSession()
{
    if (m_terminal)
        m_terminal->end();
}

bool System::evaluateScript(const QString &text, QStringList &results)
{
    std::unique_ptr<ESContext> context(initialiseESContext());
    try {
        for (const QString &directory : m_scriptLoadPath)
            context->globalClass->addLoadPath(directory);
        m_loader.install(context.get());
        m_wscript->install(context.get());
        m_tysys->install(context.get());
        if (m_targetObject)
            m_targetObject->install(context.get());
        const ESCompletion completion = context->evaluate(QString(), text);
        const ESValue &value = completion.value;
        if (completion.type == ESCompletion::Throw) {
            if (context->isInstanceOf(context->errorClass->prototypeObject(), value)) {
                ESObject *error = value.object;
                const ESValue message =
                    error->esClass->get(context.get(), error, ESAtom::intern(QStringLiteral("message")));
                throw HException(context->toString(message));
            }
            throw HException(QStringLiteral("uncaught exception - ") + context->toString(value));
        }
        if (value.isUndefined())
            return true;
        if (value.isObject() && value.object) {
            for (const ESProperty &property : value.object->properties) {
                results.append(property.name ? property.name->text : QString());
                results.append(context->toString(property.value));
            }
            return true;
        }
        results.append(context->toString(value));
    } catch (const ESFatalError &e) {
        throw HException(e.message);
    } catch (const ESException &) {
        throw HException(QStringLiteral("uncaught exception - [object]"));
    }
    return true;
}

void System::runScript(const QString &text)
{
    QStringList results;
    evaluateScript(text, results);
}

void System::runScriptFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HException(QStringLiteral("cannot open script file \"") + path + QLatin1Char('"'));
    const QString text = QString::fromUtf8(file.readAll()) + QLatin1Char('\n');
    file.close();
    runScript(text);
}
