/*
 * Brings up the services around the main window in three steps that share this object's members.
 * The first runs before the window exists and leaves the source-control system for the second,
 * which loads its providers and creates the HUDs, the help and the scripts. The third clears old
 * recovery copies and installs packages. Settings and command-line arguments steer each step, and
 * the two later ones report to the caller's progress function before each stage. The raw pointers
 * kept here belong to objects given the window as parent.
 */
#include "StartupServices.h"

#include "base/Directories.h"
#include "base/TraceLog.h"
#include "editor/AutoRecovery.h"
#include "editor/ClangInterface.h"
#include "help/AtriumWebViewDialogFactory.h"
#include "help/HelpBrowser.h"
#include "help/HelpSystem.h"
#include "help/WebDashboard.h"
#include "packages/PackageSystem.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "properties/SourceControlProvider.h"
#include "packages/PackageUpdateIcon.h"
#include "scc/SourceCodeControlSystem.h"
#include "scc/SourceControl.h"
#include "script/AtriumScriptSystem.h"
#include "script/MainWindowScriptHost.h"
#include "shell/Actions.h"
#include "shell/AtriumWindow.h"
#include "shell/GUIBuilder.h"
#include "shell/HUD.h"
#include "shell/MeridixArgParse.h"
#include "widgets/qt3/Q3Action.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMap>
#include <QUuid>

namespace {

// The format needs exactly one %s, which receives the text in the local encoding. Callers build
// the text before the mask is tested, so that work is done even with tracing off.
void trace(const char *format, const QString &text)
{
    if (traceMask & 4u)
        traceLog("startup", TraceLineEnd, format, qPrintable(text));
}

// Falls back to the defined settings when the first lookup finds nothing. The result can still be
// null, so callers test it.
PropertyValue *setting(EnvironmentSettings &settings, const char *key)
{
    if (PropertyValue *value = settings.findSetting(QString::fromLatin1(key)))
        return value;
    return settings.definedSetting(QString::fromLatin1(key));
}

} // namespace

StartupServices::StartupServices() = default;

// Defined here, where the types held by unique_ptr are complete; the header only declares them
// forward.
StartupServices::~StartupServices() = default;

void StartupServices::prepare(const MeridixArgParse &arguments, EnvironmentSettings &settings)
{
    if (!arguments.noClang) {
        const QString library =
            PropertyClassList::expandAllMacros(QStringLiteral("$(LIBCLANG:$(AtriumDir)/llvm/bin/libclang$(HostDLLExt))"));
        ClangInterface::setLanguageIndex(library, arguments.noIndex);
    } else {
        // An empty library path is how -noclang reaches the language index.
        ClangInterface::setLanguageIndex(QString(), false);
    }
    // createWindowServices reads this object, so prepare has to run first; otherwise the provider
    // step is skipped and traced as 0/0.
    m_sourceControl = std::make_unique<SourceCodeControlSystem>();
    loadSourceControlProviders(m_sourceControl->providers(), settings, installationDirectory());
}

void StartupServices::createWindowServices(AtriumWindow &window, EnvironmentSettings &settings, const Progress &progress)
{
    // Called without a test, so the caller must pass a callable function; an empty std::function
    // would throw.
    progress(QStringLiteral("Creating HUDs..."));
    int huds = 0;
    if (const PropertyValue *list = setting(settings, "Environment/HUD List"))
        for (const QString &text : list->stringListValue(false)) {
            // An identifier that does not read is passed over rather than made a null HUD.
            const QUuid identifier(text);
            if (identifier.isNull())
                continue;
            // The counter covers only HUDs really made: three entries with one unreadable
            // identifier trace 2.
            new HUD(&window, identifier);
            ++huds;
        }
    trace("HUDs: %s", QString::number(huds));

    progress(QStringLiteral("Creating Help System..."));
    m_help = new HelpSystem(&window);
    // The contents file is registered before initialize() runs.
    m_help->addContentsFile(installationDirectory() + QStringLiteral("/html/") + QStringLiteral("contents.xml"));
    m_help->initialize();
    trace("help contents: %s", m_help->contentsFiles().join(QLatin1Char(';')));
    const HelpBrowser *browser = createHelpBrowser(&window);
    trace("help browser: %s", browser->name());

    progress(QStringLiteral("Creating Script System..."));
    // The script system gets a bare pointer to this host, so the host is made first and is owned
    // here rather than by the window.
    m_scriptHost = std::make_unique<MainWindowScriptHost>(&window);
    m_scripts = new AtriumScriptSystem(m_scriptHost.get(), &window);
    trace("script system: %s", QStringLiteral("ready"));

    progress(QStringLiteral("Loading Source Control Providers..."));
    int loaded = 0;
    if (m_sourceControl) {
        m_sourceControl->loadProviders();
        // Counts the entries that have a provider after loading: with three entries and one
        // failure the trace reads 2/3.
        for (const SourceControlProvider &entry : m_sourceControl->providers())
            loaded += SourceCodeControlSystem::provider(entry) ? 1 : 0;
        // The window's child, so it goes before the system it reports for.
        m_sourceControlService = new SourceControl(m_sourceControl.get(), &window);
        // A missing action merely leaves the log command unconnected.
        if (Q3Action *showLog = Actions::findAction(QStringLiteral("SourceControlShowLog")))
            QObject::connect(showLog, &Q3Action::activated, m_sourceControlService, &SourceControl::showLog);
    }
    trace("source-control providers: %s", QString::number(loaded) + QLatin1Char('/')
                                              + QString::number(m_sourceControl ? m_sourceControl->providers().size() : 0));

    // Before the menus are built, so that the definition's menus find the dialogs' commands.
    if (GUIBuilder *builder = GUIBuilder::instance())
        createWebViewDialogs(builder->definition(), &window);
}

void StartupServices::startPackages(AtriumWindow &window, const MeridixArgParse &arguments,
                                    EnvironmentSettings &settings, const Progress &progress)
{
    progress(QStringLiteral("Initialising Auto Recovery..."));
    // Without the setting, a keep time of 0 is passed on.
    const PropertyValue *keep = setting(settings, "Text Editor/Auto Recovery Keep Time");
    const int removed =
        removeExpiredAutoRecoveryFiles(autoRecoveryDirectory(), keep ? keep->intValue() : 0, QDateTime::currentDateTime());
    trace("expired recovery copies removed: %s", QString::number(removed));

    progress(QStringLiteral("Updating Packages..."));
    m_packages = new PackageSystem(&window);
    // The command-line folder wins and is used as given; only the configured one has its macros
    // expanded. With neither, the destination stays empty.
    QString destination = arguments.packagesDirectory;
    if (destination.isEmpty())
        if (const PropertyValue *configured = setting(settings, "Environment/Package/Destination Directory"))
            destination = PropertyClassList::expandAllMacros(configured->value());
    // Set before the update icon and the installations below get to use the package system.
    m_packages->setDestinationDirectory(destination);
    if (auto *updates = window.findChild<PackageUpdateIcon *>())
        updates->setPackageSystem(m_packages);
    trace("package folder: %s", destination);
    loadDashboardStartPage(&window);
    trace("start page: %s", WebDashboard::startPageUrl());

    // Keyed by the name before the first "."; a later file of the same name replaces an earlier.
    QMap<QString, QString> packages;
    for (const QString &file : arguments.packageFiles) {
        const QString name = QFileInfo(file).fileName();
        // "/a/board.v1.pkg" and "/b/board.v2.pkg" both give the key "board", so only the second is
        // installed. A name without a dot is its own key, because left(-1) returns the whole
        // string.
        packages.insert(name.left(name.indexOf(QLatin1Char('.'))), file);
    }
    // QMap iterates in key order, so the order on the command line does not count: "b.pkg a.pkg"
    // installs a first.
    for (auto it = packages.cbegin(); it != packages.cend(); ++it) {
        progress(QStringLiteral("Installing ") + it.key() + QStringLiteral(" package..."));
        trace("package argument: %s", it.value());
        window.installPackageFile(it.value());
    }
}
