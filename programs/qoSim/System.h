#pragma once

#include "Loader.h"
#include "LoaderHost.h"

#include "base/ArgParse.h"
#include "debug/ProjectLoadFileList.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class ElfDwarfFiles;
class ElfDwarfLoadFileFactory;
class EnvironmentSettings;
class ProjectElement;
class TessLoadProjectTargetInterfaceHelperFunctions;
class TessLoadZEZARDebugger;
class TextTargetIOServerTerminal;
class TYSysESClass;
class TargetInterfaceESClass;
class WScriptESClass;
class ZEZARTargetInterfaceFactory;

// qoSim's command-line object: the loader's options, the objects scripts see, the console
// services the target interfaces report through, and the factories and session of the one
// loader run of the process.
class System : public ArgParse, public ProjectLoadFileList, public LoaderHost
{
public:
    static System &instance();
    ~System() override;

    // The loader run; answers the exit status.
    int runLoader(int argc, const char *const *argv);
    // One debug session over the downloaded program; sets result.
    void runDebugger(const QString &startAddress);
    void pollOnce();
    // From inside long target operations: one poll of the session, nothing outside one.
    void processEvents();

    bool evaluateScript(const QString &text, QStringList &results);
    void runScript(const QString &text);
    void runScriptFile(const QString &path);

    TextTargetIOServerTerminal *consoleTerminal() const { return m_terminal.get(); }
    TessLoadProjectTargetInterfaceHelperFunctions *consoleServices() const { return m_services.get(); }
    ProjectElement *projectNode() const { return m_projectNode; }
    QString configurationName() const { return m_configuration; }
    Loader &loader() { return m_loader; }
    void printUsageBanner() const;
    TessLoadZEZARDebugger *debugger() const { return m_debugger.get(); }

    // LoaderHost
    SymbolicDebuggerInterface *sessionDebugger() override;
    void printText(const QString &text) override;
    void printBlock(const QStringList &lines) override;
    bool pollSession() override;
    void quitSession() override;

    // ProjectLoadFileList
    bool askLoadAddress(std::uint32_t &address) override;
    LoadFileFactory *loadFileFactory() override;
    QString loadFileType() override { return m_fileType; }
    bool loadAddress(std::uint32_t &address) override;
    bool entryPoint(std::uint32_t &address) override;

    // The option values.
    bool quiet = false;
    bool verbose = false;
    int result = 0;

protected:
    void plainArgument(const char *argument) override;

private:
    System();

    void setText(const char *name, const char *value);
    void setFlag(const char *name, const char *value);
    void defineMacro(const char *name, const char *value);
    void rootUserDirectory(const char *name, const char *value);
    void listTargets(const char *name, const char *value);
    void listFileTypes(const char *name, const char *value);

    void printUsage();
    void applyPropertySettings();
    void listProperties();
    void resolveProject();
    void resolveConfiguration();
    void endSession();
    void loadSessionSymbols();
    // The project's property in the run's configuration; empty without a project.
    QString projectText(const QString &name, bool expanded) const;

    std::unique_ptr<WScriptESClass> m_wscript;
    std::unique_ptr<TYSysESClass> m_tysys;
    // The selected target as scripts see it; none until the run has connected it.
    std::unique_ptr<TargetInterfaceESClass> m_targetObject;
    Loader m_loader;
    QStringList m_scriptLoadPath;
    QString m_scriptFile;
    bool m_listProperties = false;
    QStringList m_propertySettings;
    QString m_fileType;
    bool m_eraseAll = false;
    bool m_download = true;
    bool m_verify = true;
    bool m_help = false;
    bool m_disconnect = true;
    bool m_resetOnly = false;
    bool m_serve = false;
    bool m_debug = false;
    bool m_differential = true;
    QString m_breakSymbol;
    QStringList m_serveArguments{QString()};
    QStringList m_loadFileNames;
    QString m_targetName;
    QString m_connectionName;
    QString m_solutionFile;
    QString m_projectName;
    ProjectElement *m_projectNode = nullptr;
    QString m_configuration;
    QString m_atriumDir;
    QString m_packagesDir;
    QString m_loadAddress;
    std::unique_ptr<TessLoadProjectTargetInterfaceHelperFunctions> m_services;
    std::unique_ptr<EnvironmentSettings> m_settings;
    // The ELF/DWARF files the load-file factory opens, for the life of the process.
    std::unique_ptr<ElfDwarfFiles> m_elfFiles;
    std::unique_ptr<ElfDwarfLoadFileFactory> m_loadFileFactory;
    std::unique_ptr<ZEZARTargetInterfaceFactory> m_targetFactory;
    std::unique_ptr<TextTargetIOServerTerminal> m_terminal;
    // Made by the first debug session and kept after it.
    std::unique_ptr<TessLoadZEZARDebugger> m_debugger;
};
