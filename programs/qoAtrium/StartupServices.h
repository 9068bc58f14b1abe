#pragma once

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class AtriumScriptSystem;
class AtriumWindow;
class EnvironmentSettings;
class HelpSystem;
class MainWindowScriptHost;
class MeridixArgParse;
class PackageSystem;
class SourceCodeControlSystem;
class SourceControl;

// The program-wide services that the IDE's start brings up around its main window: the
// language index, source control, head-up windows, help, scripts, auto-recovery and packages.
// It outlives the window, which holds the objects parented to it.
class StartupServices
{
public:
    using Progress = std::function<void(const QString &text)>;

    StartupServices();
    StartupServices(const StartupServices &) = delete;
    StartupServices &operator=(const StartupServices &) = delete;
    ~StartupServices();

    // Before the window: the libclang library (unless -noclang) and the source-control providers.
    void prepare(const MeridixArgParse &arguments, EnvironmentSettings &settings);
    // After the dock windows: the HUDs of "Environment/HUD List", help, scripts, providers.
    void createWindowServices(AtriumWindow &window, EnvironmentSettings &settings, const Progress &progress);
    // After the connections: expired recovery copies, the package folder and the package
    // arguments, installed in the order of their base names.
    void startPackages(AtriumWindow &window, const MeridixArgParse &arguments, EnvironmentSettings &settings,
                       const Progress &progress);

    SourceCodeControlSystem *sourceControl() const { return m_sourceControl.get(); }
    HelpSystem *help() const { return m_help; }
    AtriumScriptSystem *scripts() const { return m_scripts; }
    PackageSystem *packages() const { return m_packages; }

private:
    std::unique_ptr<SourceCodeControlSystem> m_sourceControl;
    std::unique_ptr<MainWindowScriptHost> m_scriptHost;
    QPointer<SourceControl> m_sourceControlService;
    HelpSystem *m_help = nullptr;
    AtriumScriptSystem *m_scripts = nullptr;
    PackageSystem *m_packages = nullptr;
};
