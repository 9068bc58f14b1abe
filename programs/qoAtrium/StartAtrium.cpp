/*
 * Takes the IDE from its command line to the end of its event loop. startAtrium sets up the
 * process-wide objects, reads the options and the interface definition, and then either passes its
 * files to a running instance or calls startWindow. That function builds the main window in a
 * fixed order, runs the event loop and takes the window down again. Several of these objects are
 * reached through global pointers, so each is registered after it is made and unregistered before
 * it is destroyed. Failures end in a status of 1, and a restart request is kept aside for the
 * caller.
 */
#include "StartAtrium.h"

#include "DockWindowFactory.h"

#include "SampleProject.h"
#include "StartupServices.h"
#include "TerminationSignals.h"

#include "base/CommandLineDiagnostics.h"
#include "build/BuildLog.h"
#include "base/CrashHandler.h"
#include "base/Directories.h"
#include "base/HException.h"
#include "base/ProductIdentity.h"
#include "base/TraceLog.h"
#include "editor/PunctuationProvider.h"
#include "navigation/Bookmark.h"
#include "navigation/HistoryManager.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClassList.h"
#include "properties/PropertyValue.h"
#include "properties/SystemMacros.h"
#include "properties/UserDirectories.h"
#include "projectui/DynamicFolderEditor.h"
#include "shell/AtriumApplication.h"
#include "shell/AtriumDockWindow.h"
#include "shell/DockWindowTable.h"
#include "shell/OutputLogTranscript.h"
#include "shell/OutputWindow.h"
#include "shell/WorkspaceLayout.h"
#include "shell/AtriumStringProvider.h"
#include "shell/GUIBuilder.h"
#include "shell/MeridixArgParse.h"
#include "shell/ThemeSettings.h"
#include "widgets/AtriumListViewItem.h"
#include "widgets/AtriumMessageBox.h"
#include "widgets/FontListItem.h"
#include "widgets/Splash.h"
#include "zezar/ZEZARMeridixWindow.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QPointer>

#include <cstdio>
#include <memory>
#include <sstream>

namespace {

// Applies to each message separately, so handing over several files can take a multiple of this.
constexpr int kHandOverTimeoutMs = 5000;

// The owner is a unique_ptr in startWindow. This pointer turns null by itself when the window is
// destroyed, also when an exception unwinds that function.
QPointer<ZEZARMeridixWindow> g_window;
bool g_restart = false;

// Failures are written to standard error before any box, so a start with nobody at the screen
// can tell them from success.
void reportFailure(const QString &heading, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", heading.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Returns the exit status, so that the caller can report and set its status in one step.
int configurationError(const char *file)
{
    const QString heading = QString::fromUtf8(productName()) + QStringLiteral(" configuration error");
    const QString text = QStringLiteral("'%1' user interface configuration file can't be found or isn't valid XML.")
                             .arg(QString::fromLatin1(file));
    reportFailure(heading, text);
    showMessageBox(3, nullptr, QString(), heading, text, 1);
    return 1;
}

PropertyValue *setting(EnvironmentSettings &settings, const char *key)
{
    return settings.findSetting(QString::fromLatin1(key));
}

// Fills in only settings that are still empty, so a font chosen by the user or on the command line
// stays.
void defaultFonts(EnvironmentSettings &settings)
{
    if (PropertyValue *main = setting(settings, "Environment/Application Main Font"); main && main->value().isEmpty())
        main->setValue(QFont(QApplication::font().family(), QApplication::font().pointSize()).toString());
    for (const char *key : {"Environment/Application Monospace Font", "Text Editor/Font"})
        if (PropertyValue *font = setting(settings, key); font && font->value().isEmpty())
            font->setValue(fixedPitchFont(10).toString());
}

// A font text that can't be parsed is skipped, and the font in force before remains.
void applyFonts(EnvironmentSettings &settings)
{
    QFont font;
    if (const PropertyValue *main = setting(settings, "Environment/Application Main Font"))
        if (font.fromString(main->value()))
            QApplication::setFont(font);
    if (const PropertyValue *mono = setting(settings, "Environment/Application Monospace Font"))
        if (font.fromString(mono->value()))
            setMonospaceFont(font);
}

// Hands the file arguments to the running IDE; true when this process is to end here.
bool handOverToRunningInstance(AtriumApplication &application, const MeridixArgParse &arguments,
                               EnvironmentSettings &settings)
{
    // Without a running instance there is nobody to hand over to, and the remaining rules don't
    // matter.
    if (!application.isRunning())
        return false;
    const PropertyValue *permit = setting(settings, "Environment/Permit Multiple Atrium Instances");
    const bool permitted = arguments.permitMultipleInstances || (permit && permit->boolValue());
    const bool noFiles = arguments.packageFiles.isEmpty() && arguments.otherFiles.isEmpty();
    // Permission alone isn't enough for a second instance: it starts only when a solution is named
    // or when no file is named at all. With permission on, "notes.txt" alone still goes to the
    // running window, while a solution together with "notes.txt" opens here.
    if (permitted && ((noFiles && arguments.solutionFile.isEmpty()) || !arguments.solutionFile.isEmpty()))
        return false;
    // The order is packages, then the solution, then the other files, and each name is sent as a
    // message of its own.
    QStringList messages = arguments.packageFiles;
    if (!arguments.solutionFile.isEmpty())
        messages.append(arguments.solutionFile);
    messages += arguments.otherFiles;
    // A start without files raises the running window.
    if (messages.isEmpty())
        messages.append(QString());
    for (const QString &message : messages)
        application.sendMessage(message, kHandOverTimeoutMs);
    return true;
}

// Called only when no solution is loaded. An empty history means a first start, and the sample is
// entered there so that the code below can open it like any recent project.
void openSampleOrLastProject(ZEZARMeridixWindow &window, const QString &templatesFile, EnvironmentSettings &settings)
{
    HistoryManager &history = *window.projectHistory();
    if (history.isEmpty()) {
        SampleProject sample(templatesFile, SampleProject::defaultDirectory());
        // A sample that can't be written is only traced; it must not stop the start.
        if (sample.create(history) == SampleProject::Failed && (traceMask & 2u))
            traceLog("warning", TraceLineEnd, "the sample project could not be written: %s",
                     qPrintable(sample.errorText()));
    }
    const PropertyValue *loadLast = setting(settings, "Environment/Load Last Project On Startup");
    // The history can still be empty here, for example when the sample's template was not found.
    if (!loadLast || !loadLast->boolValue() || history.isEmpty())
        return;
    // The kind is the one under which the sample project enters itself in the history.
    const QList<Bookmark> recent = history.recentOfKind(7, 9999);
    // Only the first entry is tried. If its file has gone, nothing is opened, and older entries
    // are not considered.
    if (!recent.isEmpty() && QFileInfo::exists(recent.first().path()))
        window.openSolution(recent.first().path());
}

// An HException thrown by a handler leaves exec, so the error is shown and the loop is entered
// again; one failed command doesn't end the program.
int runEventLoop(ZEZARMeridixWindow &window)
{
    for (;;) {
        // Has to be asked before each exec, since a quit requested while no loop was running would
        // not end the next one.
        if (window.quitRequested())
            return 0;
        try {
            return QApplication::exec();
        } catch (const HException &e) {
            window.displayError(QString::fromStdString(e.message));
        }
    }
}

// The order of the steps matters: logs before the window that adopts them, dock windows before the
// layout that arranges them, and the solution after both. The global settings and the interface
// definition must be in place before the call.
int startWindow(AtriumApplication &application, MeridixArgParse &arguments, EnvironmentSettings &settings,
                TerminationSignals &terminations)
{
    if (!arguments.noStyle)
        applyStyleAndTheme(installationDirectory());
    // Stays null when the setting is missing or not above 0, and each use below allows for that.
    std::unique_ptr<Splash> splash;
    if (const PropertyValue *shown = setting(settings, "Environment/Splash Screen"); shown && shown->intValue() > 0) {
        splash = std::make_unique<Splash>(nullptr, QPixmap::fromImage(splashImage()), 0, QString());
        splash->show();
        splash->raise();
    }
    auto progress = [&splash](const char *text) {
        if (splash) {
            splash->setMessage(QString::fromLatin1(text));
            // Lets the splash repaint while the start keeps the thread busy. Other waiting events
            // are delivered too, so a termination request can arrive between any two steps.
            QCoreApplication::processEvents();
        }
    };
    applyFonts(settings);
    progress("Creating Build Log...");
    // Set before the two logs are made, so that they can be given transcripts from the start.
    BuildLog::setTranscriptFactory(&OutputLogTranscript::create);
    auto buildLog = std::make_unique<BuildLog>(nullptr, "#Build_Log");
    auto targetLog = std::make_unique<BuildLog>(nullptr, "#Target_Log");
    StartupServices services;
    // The part of the services that needs no window; createWindowServices does the rest once the
    // dock windows exist.
    services.prepare(arguments, settings);
    const StartupServices::Progress progressText = [&progress](const QString &text) { progress(qPrintable(text)); };
    progress("Creating Atrium Window...");
    auto window = std::make_unique<ZEZARMeridixWindow>(arguments.templatesFile);
    g_window = window.get();
    const QString variant = GUIBuilder::text(QStringLiteral("variant-caption.text")).trimmed();
    if (!variant.isEmpty())
        window->setVariantCaption(variant);
    const QString iconFile = executableDirectory() + QStringLiteral("/AtriumIcon.png");
    if (QFileInfo::exists(iconFile))
        window->setWindowIcon(QIcon(iconFile));
    if (splash)
        QObject::connect(window.get(), &AtriumWindow::onShow, splash.get(), &QWidget::hide);
    // The window is the receiver, so the connection goes away with it and the captured reference
    // isn't used after startWindow returns.
    QObject::connect(&terminations, &TerminationSignals::terminationRequested, window.get(), [&window] {
        window->closeOnTermination();
        window->quit();
    });
    // Macros from the command line are in place before builders are created and a solution is
    // opened, either of which may refer to them.
    for (const auto &[name, value] : arguments.macroDefinitions)
        PropertyClassList::global()->setGlobalMacro(name, value);
    // The logs belong to the window from here on and both local pointers are null, which is why
    // the next line asks the window for its build log.
    window->adoptOutputLogs(std::move(buildLog), std::move(targetLog));
    window->createBuilders(window->buildLog());
    window->createProjectWindow();
    if (traceMask & 4u)
        traceLog("startup", TraceLineEnd, "project explorer: %s", window->projectExplorer() ? "made" : "none");
    window->setPropertyEditorMaker(QStringLiteral("DynamicFolderEditor"),
                                   [](const PropertyClass *) -> PropertyEditor * { return new DynamicFolderEditor(nullptr); });
    DockWindowTable docks;
    // The factory is asked about the rows; where it returns null the table has to make the window
    // itself.
    docks.create(window.get(), createDockWindow);
    services.createWindowServices(*window, settings, progressText);
    progress("Loading GUI Configuration...");
    progress("Making Connections...");
    window->createActions();
    // The window sees the events of every object from here on.
    application.installEventFilter(window.get());
    window->setState(0);
    services.startPackages(*window, arguments, settings, progressText);
    window->browseHome();
    // The recent-projects menus come with the history windows.
    if (window->metaObject()->indexOfMethod("projectHistoryChanged()") >= 0)
        QMetaObject::invokeMethod(window.get(), "projectHistoryChanged", Qt::DirectConnection);
    if (traceMask & 4u)
        traceLog("startup", TraceLineEnd, "browser home: %s", qPrintable(window->currentBrowserUrl()));
    progress("Restoring Layout...");
    window->setDisplayEnabled(false);
    // Searches the whole tree below the window, so it must come after the dock windows have been
    // created. The display is off meanwhile to avoid needless repainting.
    setDockWindowList(window->findChildren<AtriumDockWindow *>());
    window->setDisplayEnabled(true);
    window->setPerspective(QStringLiteral("Welcome"));
    // These two are hidden before the saved layout is restored, so the layout has the last word on
    // them.
    window->hideWindow(docks.output());
    window->hideWindow(docks.window(QStringLiteral("SourceNavigatorWindow")));
    window->restoreLayout();
    window->activateWindow();
    window->raise();
    if (!arguments.solutionFile.isEmpty()) {
        progress("Opening Solution...");
        window->openSolution(arguments.solutionFile);
    }
    // Asks what was really loaded, not what was requested: if the named solution failed to open,
    // the last project is tried after all.
    if (window->loadedSolutionPath().isEmpty())
        openSampleOrLastProject(*window, arguments.templatesFile, settings);
    // Opened after any solution, so the files end up in the restored and loaded window.
    for (const QString &file : arguments.otherFiles)
        window->openFile(Path(file), 0);
    progress("Starting Up...");
    window->helpSyncContents();
    if (traceMask & 4u)
        traceLog("startup", TraceLineEnd, "help contents synchronised with %s", qPrintable(window->currentBrowserUrl()));
    // From here on the progress function does nothing.
    splash.reset();
    // Connected only now, so that a file sent by another start isn't opened in a half-built
    // window.
    QObject::connect(&application, &AtriumApplication::messageReceived, window.get(), &AtriumWindow::handleMessage);
    window->setVisible(true);
    window->updateGUI();
    if (traceMask & 4u)
        traceLog("startup", TraceLineEnd, "main window shown");
    // Catches a signal that came before the window was connected to it. The event loop is then
    // meant to end at its first check.
    if (terminations.received())
        window->quit();
    const int status = runEventLoop(*window);
    // Read while the window still exists, because the caller asks only after startAtrium has
    // returned.
    g_restart = window->restartRequested();
    // The list holds pointers to children of the window and has to be emptied before they are
    // destroyed.
    clearDockWindowList();
    window.reset();
    // Cleared after the window has gone, as the window owns the logs made with this factory.
    BuildLog::setTranscriptFactory(nullptr);
    return status;
}

} // namespace

// Meaningful once startAtrium has returned; until the event loop has ended it stays false.
bool atriumRestartRequested()
{
    return g_restart;
}

// Stages are nested so that each failure is reported with what is available by then: plain
// standard error before the application object exists, a message box as well afterwards.
int startAtrium(int argc, char **argv)
{
    bool noCrashHandler = false;
    try {
        // Runs ahead of the real parser, since the crash handler has to be decided on before most
        // of the setup.
        noCrashHandler = preScanCommandLine(argc, argv);
    } catch (const HException &e) {
        std::fprintf(stderr, "error: %s\n", e.message.c_str());
        return 1;
    }
    PropertyClassList propertyClasses;
    // The object is local, so the later returns first set this pointer back to null.
    PropertyClassList::setGlobal(&propertyClasses);
    setInstallationDirectory(executablePath(), 1);
    defineSystemMacros(installationDirectory());
    if (!noCrashHandler)
        installCrashHandler(dumpsDirectory(), true);
    PunctuationProvider::instance().setTypographic(false);
    // Has to come before the application object is constructed to have an effect.
    QApplication::setDesktopSettingsAware(false);

    AtriumApplication application(argc, argv);
    // After the application object, so that the toolkit's own warnings reach the trace log.
    installTraceMessageHandler();
    TerminationSignals terminations;
    // A box of a failing start closes too, and the start then ends with its failure.
    QObject::connect(&terminations, &TerminationSignals::terminationRequested, &application,
                     [] { QApplication::closeAllWindows(); });
    // Option errors are collected as text here instead of going straight to a stream, so they can
    // be shown both on standard error and in a box.
    std::ostringstream channelText;
    CommandLineDiagnostics channel(QByteArray("meridix"), channelText);
    channel.makeCurrent();

    int status = 1;
    // Declared outside the block but released inside it, while the builder connected to its signal
    // still exists.
    std::unique_ptr<EnvironmentSettings> settings;
    {
        MeridixArgParse arguments(channel);
        // The first of two passes over the same arguments. Errors found here end the start before
        // any configuration file is read.
        arguments.parse(argc - 1, argv + 1, 0);
        if (channel.errorCount != 0) {
            const QString text = QString::fromLocal8Bit(channelText.str().c_str()).trimmed();
            reportFailure(QStringLiteral("Command Line Error"), text);
            showMessageBox(3, nullptr, QStringLiteral("Command Line Error"), QStringLiteral("Command Line Error"), text, 1);
            PropertyClassList::setGlobal(nullptr);
            return 1;
        }
        QApplication::setEffectEnabled(Qt::UI_General, false);

        GUIBuilder builder;
        GUIBuilder::setInstance(&builder);
        const QString binFolder = installationDirectory() + QStringLiteral("/bin");
        // The key scheme is loaded only after the definition succeeds, so the first file that
        // fails is the one named in the message.
        if (!builder.loadDefinition(binFolder + QStringLiteral("/atrium.xml"), 1)) {
            status = configurationError("atrium.xml");
        } else if (!builder.loadStartupKeyScheme(userKeyboardFile(), binFolder + QStringLiteral("/keyboard.xml"))) {
            status = configurationError("keyboard.xml");
        } else {
            arguments.parse(argc - 1, argv + 1, 1);
            settings = std::make_unique<EnvironmentSettings>(true);
            EnvironmentSettings::setInstance(settings.get());
            AtriumStringProvider::installFor(*settings);
            // Connected before the settings are initialised and changed below, so the builder
            // hears of those changes as well.
            QObject::connect(settings.get(), &EnvironmentSettings::settingChanged, &builder,
                             &GUIBuilder::environmentSettingChanged);
            settings->initialise(builder.definition());
            settings->setSaveEnabled(arguments.saveSettings);
            // Assignments from the command line come after initialisation and so override what was
            // loaded. An unknown name is skipped without a message.
            for (const auto &[name, value] : arguments.settingAssignments)
                if (PropertyValue *assigned = settings->findSetting(name))
                    assigned->setValue(value);
            // Comes after the assignments; otherwise a default would already be in place where the
            // user gave a font.
            defaultFonts(*settings);
            loadGlobalMacrosFromSettings();
            // The path keeps its macros and is expanded where it is used. With cortexM set, the
            // first part becomes targets/cm_project_templates.xml below $(AtriumDir); the name
            // after the colon is the default for an undefined macro. The part after the semicolon
            // adds the templates of installed packages.
            if (arguments.templatesFile.isEmpty()) {
                PropertyClassList::global()->defineSystemMacro(
                    QStringLiteral("PROJECT_TEMPLATE_FILE"),
                    arguments.cortexM ? QStringLiteral("cm_project_templates") : QStringLiteral("project_templates_zezar"),
                    QStringLiteral("system project templates filename"));
                arguments.templatesFile = QStringLiteral("$(AtriumDir)/targets/$(PROJECT_TEMPLATE_FILE:project_templates)"
                                                         ".xml;$(PackagesDir)/*/XML/project_templates.xml");
            }
            if (handOverToRunningInstance(application, arguments, *settings)) {
                // Handing the files over counts as success, and no window is created in this
                // process.
                status = 0;
            } else {
                // Covers building the window and taking it down. An HException thrown inside the
                // event loop is handled there and doesn't get this far. After either handler the
                // cleanup below still runs.
                try {
                    status = startWindow(application, arguments, *settings, terminations);
                } catch (const HException &e) {
                    const QString text = QString::fromStdString(e.message);
                    reportFailure(QStringLiteral("Unrecoverable failure"), text);
                    showMessageBox(3, nullptr, QString(), QStringLiteral("Unrecoverable failure"), text, 1);
                    status = 1;
                } catch (const std::exception &) {
                    const QString text = QStringLiteral("Internal error detected. ") + QString::fromUtf8(productName())
                                         + QStringLiteral(" must close.");
                    reportFailure(QStringLiteral("Unrecoverable failure"), text);
                    showMessageBox(3, nullptr, QString(), QStringLiteral("Unrecoverable failure"), text, 1);
                    status = 1;
                }
            }
            // Reached after a failed start or a hand-over as well, so the saving option is what
            // decides.
            if (settings->isSavingEnabled())
                settings->saveSettings();
        }
        // Normally null by now, which makes this do nothing.
        delete g_window.data();
        // Each global pointer is cleared before its object goes: the settings are released on the
        // next line, the builder at the end of the block.
        EnvironmentSettings::setInstance(nullptr);
        settings.reset();
        GUIBuilder::setInstance(nullptr);
        StringProvider::install(nullptr);
    }
    PropertyClassList::setGlobal(nullptr);
    return status;
}
