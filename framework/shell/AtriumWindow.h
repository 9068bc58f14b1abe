#pragma once

#include "base/Path.h"
#include "widgets/IAtriumWindow.h"

#include <QDate>
#include <QMainWindow>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>

class AtriumComboAction;
class Bookmark;
class DebugFrameQueries;
class Edit;
class Frame;
class OutputWindow;
class AtriumBuilderPool;
class AtriumComboBox;
class AtriumDockWindow;
class PropertyClass;
class PropertyEditor;
class PropertyValue;
class SimplePropertyValue;
class AtriumComboBoxQt4;
class AtriumPopupMenu;
class AtriumSplitter;
class AtriumStatusBar;
class AtriumWindowScriptClass;
class BuildLog;
class DiagnosticParser;
class ESClass;
class ESContext;
class ESObject;
class ESValue;
class JavaScriptAtriumObject;
class DropdownAction;
class QAbstractButton;
class QAction;
class EnvironmentOptionsDialog;
class HUD;
class NewFileDialog;
class NewProjectDialog;
class QDialog;
class ObjectFileInterface;
class ProjectItem;
class PropertyValueList;
class SymbolicDebuggerInterface;
class ZEZARFrame;
class QDragEnterEvent;
class QContextMenuEvent;
class QDropEvent;
class QKeyEvent;
class WidgetStrip;
class CodeTemplateTarget;
class FluentRibbon;
class HistoryManager;
class ProjectElement;
class ProjectSystem;
class QLabel;
class QMenu;
class QSignalMapper;
class QTextStream;
class QTimer;
class QToolBar;
class QUndoWidget;
class QUrl;
class SessionOpenFile;
class TextIconLabel;
class WindowGroup;
// The histories, file types, tools, file chooser, find in files, editors and solution loading.
class AtriumWindowParts;
class BuildLog;
class ClangInterface;
class CodeEdit;
class FileDialog;
class FileType;
class FileTypeRegistry;
class FindFilesDialog;
class Tool;

// The IDE's main window. This layer holds what the command objects, the builder and the
// session file reach; the window's construction, menus and commands build on it.
class AtriumWindow : public QMainWindow, public IAtriumWindow
{
    Q_OBJECT
    Q_PROPERTY(QString buildConfiguration READ buildConfiguration WRITE setBuildConfiguration)
    Q_PROPERTY(QString activeProject READ activeProject WRITE setActiveProject)
    Q_PROPERTY(QString fileDialogInitialDirectory READ fileDialogInitialDirectory WRITE setFileDialogInitialDirectory)
    Q_PROPERTY(QString fileDialogDefaultFilter READ fileDialogDefaultFilter WRITE setFileDialogDefaultFilter)
    Q_PROPERTY(QStringList debugSearchPath READ debugSearchPath WRITE setDebugSearchPath)
    Q_PROPERTY(QStringList debugSearchFileMap READ debugSearchFileMap WRITE setDebugSearchFileMap)
    Q_PROPERTY(QStringList sessionSettings READ sessionSettings WRITE setSessionSettings)

public:
    explicit AtriumWindow(QWidget *parent = nullptr);
    ~AtriumWindow() override;

    // The program's main window, null before one exists.
    static AtriumWindow *mainWindow();

    static QStringList builtInPerspectives();
    // The window group that holds the keyboard focus; none when the focus is outside every group.
    static WindowGroup *focusedWindowGroup();
    // The next and previous window commands without the selector: the focused group's next tab
    // for a step of 1 or more, else its previous one.
    static void cycleFocusedWindowGroup(int step);
    QStringList perspectiveNames() const override;
    // The docking shell's form of opening a text file stays reachable beside the main window's own.
    using IAtriumWindow::openTextFile;
    // The line (from 1) of a source file named by debug information; the lines of the file read
    // last are kept.
    QString sourceLineText(const Path &file, int line);
    // The local file for a path of the debug information; empty when none is found.
    virtual QString findSourceFile(const Path &file);

    // IAtriumWindow
    QWidget *widget() override { return this; }
    bool usesBigPixmaps() const override { return false; }
    void externalBrowserShowURL(const QString &url) override;
    QString buildConfiguration() const override { return m_buildConfiguration; }
    void setBuildConfiguration(const QString &name) override { m_buildConfiguration = name; }
    void closeActiveMenu() override;
    void updateGUI(QWidget *window) override;
    QString currentPerspective() const override { return m_perspective; }

    QString activeProject() const { return m_activeProject; }
    void setActiveProject(const QString &name) { m_activeProject = name; }
    // The file chooser's own once it exists (AtriumWindowFileChooser.cpp).
    QString fileDialogInitialDirectory() const;
    void setFileDialogInitialDirectory(const QString &directory);
    QString fileDialogDefaultFilter() const;
    void setFileDialogDefaultFilter(const QString &filter);
    QStringList debugSearchPath() const { return m_debugSearchPath; }
    void setDebugSearchPath(const QStringList &paths) { m_debugSearchPath = paths; }
    QStringList debugSearchFileMap() const { return m_debugSearchFileMap; }
    void setDebugSearchFileMap(const QStringList &map) { m_debugSearchFileMap = map; }
    QStringList sessionSettings() const { return m_sessionSettings; }
    void setSessionSettings(const QStringList &settings) { m_sessionSettings = settings; }

    void showStatusMessage(const QString &text);
    void setFileSourceControlMenu(QMenu *menu);
    QMenu *fileSourceControlMenu() const;

    // The editors of both editor areas, in list order; the session file walks them.
    virtual QList<QWidget *> editors() const;
    // The editor to act on, and the code editor that template menus expand into.
    virtual QWidget *activeEdit(bool useContext);
    virtual QWidget *activeCodeEdit(bool useContext);
    virtual CodeTemplateTarget *activeTemplateTarget();
    // An editor's record for the session file (path, caret, view, kind), and the editor that
    // a record opens; the session file fills and reads the rest.
    virtual void describeEditor(QWidget *editor, SessionOpenFile &record) const;
    virtual QWidget *openSessionFile(const SessionOpenFile &record, const QString &path, WindowGroup *group);
    // The active project and the project system it belongs to; none without a solution.
    virtual ProjectElement *activeProjectElement() const { return nullptr; }
    virtual ProjectSystem *projectSystem() const { return nullptr; }
    // Takes the restored active project and build configuration into use.
    virtual void applySessionProperties();

    // The whole frame of the IDE's window: action table, central skeleton, menus, tool-bar
    // boxes, status bar and status timer. The product window runs it from its constructor;
    // the plain layer above stays light for the windows that tests make.
    void constructWindow();
    // Menu bar and tool bars from the definition, then the commands' connections.
    virtual void createActions();
    void buildToolsAndToolbars();
    // Applies the saved geometry and state and shows the window (start-up, once).
    void restoreLayout();
    static QRect defaultGeometry() { return QRect(50, 50, 650, 440); }
    QRect normalGeometry() const { return m_normalGeometry; }

    int state() const { return m_state; }
    // Whether a target interface is connected; the product window answers.
    virtual bool isTargetConnected() const { return false; }
    // Target and debugger hooks the product window answers; these are the answers without one.
    virtual bool isTargetBusy() const { return false; }
    virtual bool hasAutoConnectTarget() const { return false; }
    virtual bool canStartDebugging() const { return true; }
    virtual bool canAttachDebugger() const { return true; }
    virtual bool canRunWithoutDebugging() const { return true; }
    virtual bool canDownloadProgram() const { return true; }
    virtual bool canAccessMemory() const { return true; }
    virtual bool hasTargetCapability(unsigned capability) const;
    virtual bool canVerifyProgram() const { return true; }
    virtual bool canRestartDebugging() const { return true; }
    virtual SymbolicDebuggerInterface *debugger() const { return nullptr; }
    virtual QString debuggedProjectName() const { return QString(); }
    // A reader of the program (level 0 with its debug information, 1 without); none when the
    // file cannot be read. Nothing reads programs without a product window.
    virtual ObjectFileInterface *newObjectFile(const Path &file, int loadLevel);
    // Frees a reader that newObjectFile made.
    virtual void deleteObjectFile(ObjectFileInterface *file);
    virtual bool startDebugging(ProjectElement *project, const QString &configuration, int mode);
    virtual bool executeProgram(ProjectElement *project, const QString &configuration);
    virtual bool verifyProgram(ProjectElement *project, const QString &configuration);
    virtual void continueExecution() {}
    virtual void breakExecution() {}
    virtual void stepExecution(bool into, bool instruction);
    virtual void stepOutOf(ZEZARFrame *callerFrame);
    // Asked before an operation that needs the debugger stopped; true lets it go on.
    virtual bool queryStopDebugger(int operation);
    virtual QString symbolFileFilter() const { return QString(); }
    virtual bool hideProjectTemplate(const QString &name, const QString &type, const QString &templateName) const;
    virtual void prepareNewProjectDialog(NewProjectDialog *dialog);
    virtual void buildConfigurationChanged(ProjectElement *node, const QString &configuration);
    virtual void refreshProperties(ProjectItem *item, PropertyValueList *values);
    virtual EnvironmentOptionsDialog *newEnvironmentOptionsDialog();
    virtual bool isCustomizable() const { return false; }
    // A new hidden head-up window for a floating window group.
    HUD *newHUD();
    bool isControlHeld() const { return m_controlKeyDown; }
    bool isWindowSwitchKeyHeld() const { return m_switcherModifierDown; }
    bool hasExtraTools() const;
    // The settings changed since the options dialog last opened, each once, oldest first.
    const QStringList &changedSettings() const { return m_changedSettings; }
    void clearChangedSettings() { m_changedSettings.clear(); }
    void applyChangedSettings();
    virtual void setState(int state);
    bool displayEnabled() const { return m_displayEnabled; }
    // Freezes or thaws the screen, the GUI updates and the file and browser histories.
    void setDisplayEnabled(bool enabled);
    QString variantCaption() const { return m_variantCaption; }
    void setVariantCaption(const QString &caption) { m_variantCaption = caption; }
    bool restartRequested() const { return m_restartRequested; }
    bool quitRequested() const { return m_quitRequested; }
    bool isClosing() const { return m_closing; }
    bool operationCancelled() const { return m_operationCancelled; }
    QString loadedSolutionPath() const { return m_loadedSolutionPath; }
    // The recently opened solutions, newest first.
    HistoryManager *projectHistory() const { return m_projectHistory; }

    AtriumStatusBar *atriumStatusBar() const { return m_statusBar; }
    TextIconLabel *caretPositionDisplay() const { return m_caretPosition; }
    QLabel *insertModeLabel() const { return m_insertLabel; }
    QLabel *readOnlyLabel() const { return m_readOnlyLabel; }
    QLabel *clockLabel() const { return m_clockLabel; }
    AtriumComboBoxQt4 *perspectiveComboBox() const { return m_perspectiveCombo; }
    // The clock's text and date tip for a moment; the status timer shows them.
    static QString clockText(const QTime &time);
    static QString clockToolTip(const QDate &date);
    // Whether a handed-over file of that extension opens in an editor.
    static bool opensForEditing(const QString &extension);
    virtual void installPackageFile(const QString &path);

    // --- Histories, file types, languages, tools, file chooser, find in files, editors ---
    // The history stores, in the order the window makes them.
    enum HistoryStoreIndex {
        FileHistoryStore,
        ProjectHistoryStore,
        BrowserHistoryStore,
        BrowserFavoritesStore,
        BrowserFavoritesAutoAddedStore,
        PackageDocsStore,
        TaskHistoryStore,
        RssHistoryStore,
        WaypointStore,
        HistoryStoreCount
    };
    HistoryManager *historyStore(int index) const;
    FileTypeRegistry *fileTypes() const;
    FileType *fileTypeForFile(const Path &file) const;
    const QList<Tool *> &internalTools() const;
    const QList<Tool *> &externalTools() const;
    const QList<Tool *> &extraTools() const;
    // Adds every search provider, in order, to the menu or tool widget.
    void addSearchProviders(QWidget *widget);
    // Points every internal and external tool at the element and lists the enabled ones in the
    // "OpenWithMenu".
    void setToolsContext(ProjectElement *element);
    BuildLog *codeFormatterLog() const;
    FileDialog *fileChooser() const;
    FindFilesDialog *findFilesDialog() const;
    // None while source indexing is off.
    ClangInterface *sourceIndex() const;
    // The open editor of the file, none when there is none.
    QWidget *findEditor(const Path &file) const;
    QList<CodeEdit *> codeEditors() const;
    // The load action of the window's file types: a project file opens as the solution.
    virtual bool onFileLoad(FileType *type, const Path &file, ProjectElement *element);
    void editFile(const Path &file);
    // Loads the solution through the project system; false (and a message) when it fails.
    virtual bool loadSolution(const QString &path);
    // Set while a solution opens; a nested request is dropped.
    static bool solutionOpening();

public slots:
    // Windows in a window group are shown, hidden and toggled there.
    virtual void showWindow(QWidget *window);
    void showWindow(QWidget *window, bool focus) override;
    void hideWindow(QWidget *window) override;
    void toggleWindow(QWidget *window) override;
    void focusWindow(QWidget *window) override;
    virtual void openFile(const Path &path, int state);
    virtual void openTextFile(const Path &path, int state, const QString &codec, const QPixmap &icon,
                              WindowGroup *group);
    virtual void focusEdit(QWidget *editor);
    virtual void setPerspective(const QString &name);
    void updateGUI();
    void showMessage(const QString &text);
    virtual void settingChanged(const QString &key);
    virtual void saveSettings();
    // A path handed over by a later start; an empty one only raises the window.
    virtual void handleMessage(const QString &message);
    virtual void openSolution(const QString &path);
    void quit();
    // A termination request from the system: nobody may be there to answer, so the window
    // closes (saving its settings) without asking about the solution or unsaved edits.
    void closeOnTermination();
    void quitAndRestart();
    void cancelOperation() { m_operationCancelled = true; }
    void helpHelpClicked();
    void toggleStatusBar();
    void showStatusBar();
    void hideStatusBar();
    // Status tick, activation and drops.
    virtual void updateTargetFrameFromTimer();
    virtual void refreshEditors();

signals:
    void message(const QString &text);
    void onShow();
    void solutionLoaded(const Path &path);
    void onDebugRun();
    void onDebugStop();

protected:
    void timerEvent(QTimerEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void customEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QString m_buildConfiguration;
    QString m_activeProject;
    QString m_fileDialogDirectory;
    QString m_fileDialogFilter;
    QStringList m_debugSearchPath;
    QStringList m_debugSearchFileMap;
    QStringList m_sessionSettings;
    QString m_perspective;
    QPointer<QObject> m_fileVcsMenu;
    void updateTitle();
    void tickStatus();
    AtriumSplitter *makeSplitter(const char *name, Qt::Orientation orientation, const QList<float> &ratios,
                                 QWidget *parent);
    void createStatusBarWidgets();
    void createToolbarWidgets();
    void applyStatusBarSettings(const QString &key);

    bool m_frameBuilt = false;
    bool m_displayEnabled = false;
    bool m_restartRequested = false;
    bool m_quitRequested = false;
    bool m_closing = false;
    bool m_destroying = false;
    bool m_terminating = false;
    bool m_operationCancelled = false;
    bool m_targetBlink = false;
    QStringList m_changedSettings;
    bool m_settingsConnected = false;
    int m_state = 4;
    int m_statusTimer = 0;
    QRect m_normalGeometry;
    QDate m_clockDate;
    QString m_variantCaption;
    QString m_loadedSolutionPath;
    QTimer *m_updateTimer = nullptr;
    HistoryManager *m_projectHistory = nullptr;
    FluentRibbon *m_ribbon = nullptr;
    AtriumStatusBar *m_statusBar = nullptr;
    TextIconLabel *m_targetIndicator = nullptr;
    TextIconLabel *m_buildStatus = nullptr;
    TextIconLabel *m_errorCounts = nullptr;
    TextIconLabel *m_caretPosition = nullptr;
    QLabel *m_insertLabel = nullptr;
    QLabel *m_readOnlyLabel = nullptr;
    QLabel *m_clockLabel = nullptr;
    AtriumComboBox *m_activeProjectCombo = nullptr;
    AtriumComboBox *m_configurationCombo = nullptr;
    AtriumComboBoxQt4 *m_perspectiveCombo = nullptr;
    AtriumComboBoxQt4 *m_searchBox = nullptr;
    Path m_cachedFile;
    QStringList m_cachedLines;

    // --- Histories, file types, languages, tools, file chooser, find in files, editors ---
    void createHistoryStores();
    void registerFileTypes();
    void registerLanguages();
    void createInternalTools();
    void createUndoRedoButtons();
    void createFileChooser();
    void createSourceIndex();
    void loadDeclaredTools();
    AtriumWindowParts &parts();
    AtriumWindowParts *m_parts = nullptr;

    // ---- Ribbon, navigation strip, drop-down menus and command connections
    // (AtriumWindowRibbon.cpp, AtriumWindowCommands.cpp); perspective buttons, debug mode, dock
    // and layout commands, full screen and the status-bar commands (AtriumWindowModes.cpp); the
    // application-wide event filter and context help (AtriumWindowEvents.cpp).
public:
    FluentRibbon *ribbon() const { return m_ribbon; }
    // Null when the definition has no navigation strip.
    WidgetStrip *navigationStrip() const { return m_navigationStrip; }
    // The drop-down command of that name ("DebugDropdown"), made with the frame; null before.
    DropdownAction *dropdownAction(const QString &name) const;
    // A button of the perspective bar: checkable, named by its text, switching on click.
    void addPerspectiveButton(QAbstractButton *button);
    QAbstractButton *perspectiveButton(const QString &name) const;
    virtual void enterDebugMode();
    virtual void leaveDebugMode();
    void saveSplitters();
    void restoreSplitters();
    bool isDebugging() const { return m_state == 2 || m_state == 3; }
    // The Control key and the modifier of the next-editor shortcut, held down now.
    bool controlKeyDown() const { return m_controlKeyDown; }
    bool switcherModifierDown() const { return m_switcherModifierDown; }
    // The view that the next and previous location commands step through; null for none.
    QWidget *locateTarget() const { return m_locateTarget; }
    // The code editor that last had the focus.
    QWidget *currentCodeEdit() const { return m_currentCodeEdit; }
    QList<QWidget *> recentWindows() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The help page of the focused widget's nearest "$" panel, with the anchor of its nearest
    // "#" name; empty when no panel names a page.
    static QString contextHelpPage(QWidget *focus);

public slots:
    void setPerspective();
    void activePerspectiveMenuAboutToShow();
    void activePerspectiveSelected(int id);
    void viewToggleDocks();
    void reverseLayout();
    virtual void windowResetLayout();
    void windowMoveOpposite();
    void viewFullScreenToggled(bool on);
    void exitFullScreenMode();
    void toggleTargetDeviceStatusDisplay();
    void toggleBuildStatusDisplay();
    void toggleInsertOverwriteStatusDisplay();
    void toggleReadOnlyStatusDisplay();
    void toggleCaretPositionStatusDisplay();
    void toggleTimeDisplay();
    void toggleStatusBarSizeGrip();
    void copyStatusBarMessage();
    virtual void showStatusBarMenu(const QPoint &globalPos);
    void locateNext();
    void locatePrevious();
    // Follows a help or web link; the link router takes it over.
    virtual void linkClicked(const QString &url);

signals:
    void stoppingDebugger();
    void currentCodeEditChanged(QWidget *editor);

private:
    void createDropdownActions();
    void buildRibbonAndMenus();
    void connectCommands();
    void checkPerspectiveButtons(const QString &name);
    void focusPrimaryEditorArea();
    void focusFollowingProxies(QWidget *widget);
    bool hidePopups(bool diagnostic, bool suggestion);
    bool handleKeypadClipboard(QKeyEvent *key);
    void noteFocusIn(QWidget *widget);

    WidgetStrip *m_navigationStrip = nullptr;
    QList<DropdownAction *> m_dropdowns;
    QMap<QString, QPointer<QAbstractButton>> m_perspectiveButtons;
    QPointer<QAction> m_exitFullScreenEntry;
    QPointer<QWidget> m_locateTarget;
    QPointer<QWidget> m_currentCodeEdit;
    QList<QPointer<QWidget>> m_recentWindows;
    bool m_controlKeyDown = false;
    bool m_switcherModifierDown = false;
    bool m_fullScreenSwitching = false;

    // The builder pool, the window's script objects and the reporting of messages.
public:
    // Once, at start-up: the idler and the 128 builders numbered 1 to 128, each with a parser
    // of its own, writing into the main build log.
    void createBuilders(BuildLog *buildLog);
    AtriumBuilderPool *builderPool() const { return m_builderPool; }
    virtual DiagnosticParser *newDiagnosticParser();
    // Adds "Atrium", "Script", "WScript", "Debug", "TYSys", "BinaryFile" and "Build" to a context.
    virtual void registerScriptObjects(ESContext *context);
    // The "Atrium" object with Delay and SetError; the installation directory joins load()'s path.
    virtual ESObject *defineScriptClass(ESContext *context);
    virtual void callScriptMethod(ESContext *context, int method, ESObject *thisObject, int argumentCount,
                                  ESValue *arguments);
    virtual JavaScriptAtriumObject *newJavaScriptAtriumObject(QObject *parent);

public slots:
    void showError(const QString &text);
    void showWarning(const QString &text);
    void showNote(const QString &text);
    // To the status bar when it is visible and errors are set to go there, else a message box.
    void displayError(const QString &text);

private:
    AtriumWindowScriptClass &scriptClass();

    AtriumBuilderPool *m_builderPool = nullptr;
    AtriumWindowScriptClass *m_scriptClass = nullptr;

    // ---- The output window's panes: the build and target logs the window owns, the pages tools
    // show there, and what tools ask of the window (AtriumWindowPanes.cpp).
public:
    // Takes over the start-up's two logs; once added as panes the output window holds them.
    void adoptOutputLogs(std::unique_ptr<BuildLog> buildLog, std::unique_ptr<BuildLog> targetLog);
    BuildLog *buildLog() const;
    BuildLog *targetLog() const;
    // The output dock window, null before the dock windows exist.
    OutputWindow *outputWindow() const;
    // Adds the pane to the output window and wires its locate, message and status signals to
    // the window; nothing for a null pane or without an output window.
    void addOutputPane(QWidget *pane, const QString &name, const QList<QAction *> &options);
    // The transcript and target panes; createActions runs it once.
    void addOutputPanes();
    // Starts "Environment/Project Explorer/External Editor" on the file; false when none is set
    // or it cannot be started (a warning box says so).
    bool startExternalEditor(const QString &path);
    void openWithExternalEditor(const QString &path) override { startExternalEditor(path); }
    QWidget *activeCodeEditor() const override;
    QWidget *mainBuildLog() const override;
    void showOutputPage(const QString &name, QWidget *page) override;

public slots:
    // Brings "&Transcript" to the front and shows the output window.
    void showTranscript();
    // Every running command of the builder pool is stopped and the build driver told to end.
    void cancelBuild();
    // Routes a link, opens a text file at the place, or shows the bookmark's text by its kind
    // when there is nothing to open (AtriumWindowLocate.cpp).
    virtual void locateBookmark(const Bookmark &bookmark);

signals:
    // An editor inserted (delta > 0) or removed lines at the line; panes move their lines.
    void fileLinesChanged(const Path &file, int line, int delta);

private:
    void registerBuildLogHooks();
    void releaseOutputPages();
    void connectOutputCommands();

    QPointer<BuildLog> m_buildLog;
    QPointer<BuildLog> m_targetLog;
    // Pages shown for others, who keep them: handed back before the window's children go.
    QList<QPointer<QWidget>> m_borrowedPages;
    // ---- Help, the in-IDE browser and the start page (AtriumWindowBrowser.cpp); the help views
    // are found by their names ("HelpBrowser", "$ide_help_window", "Dashboard").
public:
    QString currentBrowserUrl() const { return m_browserUrl; }
    // Newest first, and newest last.
    const QStringList &browserBackList() const { return m_browserBack; }
    const QStringList &browserForwardList() const { return m_browserForward; }
    QString highlightedLink() const { return m_highlightedLink; }

public slots:
    // Routes a link by its scheme, host and suffix: help pages to the help browser, web
    // addresses outside, solutions and files into the IDE.
    virtual void focusURL(const QString &url);
    void browseHome();
    void browseBack();
    void browseForward();
    void browseRefresh();
    void updateBrowserNavigationActions();
    void webClearHistory();
    void viewWebBrowser();
    // The highlighted link (relative ones against the current page's folder), else the page.
    void browseOpenExternal();
    void viewPackages();
    void showDashboard();
    void helpSyncContents();
    void helpReload();
    void refreshPackageDocs();
    void setWebBrowserTextSize(int size);
    void browseSmallestTextSize();
    void browseSmallerTextSize();
    void browseMediumTextSize();
    void browseLargerTextSize();
    void browseLargestTextSize();
    void browseIncreaseTextSize();
    void browseDecreaseTextSize();
    void linkHighlighted(const QString &link);
    void webBrowserContextMenuRequested(const QPoint &globalPos);

signals:
    // Packages were installed, updated or removed.
    void installedPackagesChanged();

private:
    QWidget *helpBrowserWindow() const;
    QWidget *helpBrowserView() const;
    QWidget *helpContentsWindow() const;
    // "HelpNextTopic" and "HelpPrevTopic" step the help contents window.
    void connectHelpTopicCommands();
    void showPageInside(const QString &text, const QUrl &url, bool generated);
    void applyBrowserTextSize();
    int webBrowserTextSize() const;

    QString m_browserUrl;
    QStringList m_browserBack;
    QStringList m_browserForward;
    QString m_highlightedLink;

    // ---- Source control: the operation commands' mapper (AtriumWindowSourceControl.cpp)
public:
    // Maps each source-control operation command to its code; made by createActions.
    QSignalMapper *sourceControlMapper() const { return m_sourceControlMapper; }

public slots:
    // Hands the operation to the project explorer's runSourceControlOperation(int); without
    // one the status bar says that source control is not connected.
    virtual void runSourceControlOperation(int operation);

private:
    void connectSourceControlOperations();

    QSignalMapper *m_sourceControlMapper = nullptr;
    // ---- Waypoints, bookmarks and the clipboard ring (AtriumWindowNavigation.cpp)
public slots:
    // Gives the text to the active code editor as if it were pasted there.
    virtual void pasteText(const QString &text);

private:
    // The bookmarks and clipboard-ring windows' commands and signals, found by their names.
    void connectNavigationWindows();
    // Hands the code editor's caret position to the waypoints window.
    void noteWaypoint(QWidget *editor);

    QPointer<QWidget> m_waypointsWindow;

    // ---- Locating editors and bookmarks: every jump to a place ends here (AtriumWindowLocate.cpp).
public:
    Edit *locateTextEditor(const QString &path, int line, int column) override;

public slots:
    // Note the order: column before line, both from 1; 0 or less leaves that part alone. The
    // editor now showing the file, none when it cannot be opened.
    CodeEdit *locateTextEditor(const Path &path, int column, int line);
    void linkClicked(const Bookmark &bookmark);
    // Opens the bookmark's file at its line and column; the flag has no effect.
    void goToBookmark(const Bookmark &bookmark);
    void goToBookmark(const Bookmark &bookmark, bool flag);
    // The same, with the text selected where it is found on the target line.
    void goToBookmark(const Bookmark &bookmark, const QString &text);
    // Records where the user is first, so that waypointBack returns there.
    void goToBookmarkWithSnapback(const Bookmark &bookmark);
    void goToBookmarkWithSnapback(const Bookmark &bookmark, const QString &text);
    void waypointSnapPoint();
    void waypointBack();
    void waypointForward();

private:
    // openTextFile, then the editor in front of its group; none when the file did not open.
    CodeEdit *openForLocating(const Path &path);
    void showBookmarkText(const Bookmark &bookmark);
    // The waypoints window when it offers the navigation slots, else none.
    QWidget *waypointNavigator();
    void goToWaypoint(const char *query, const QString &noneText);
    // ---- File commands (AtriumWindowFileCommands.cpp)
public:
    // An editor without a file on disk, titled by the format with "%1" the next untitled number.
    CodeEdit *newUntitledEditor(const QString &format);
    // Asks about unsaved changes first; false when the user keeps the editor (or its save fails).
    bool closeEditor(CodeEdit *editor);
    // Saves every modified editor, goes on past a failure; true when all were saved.
    bool saveAll();

public slots:
    void fileOpenFileClicked();
    void fileOpenSolutionClicked();
    void fileCloseClicked();
    void closeSolution();
    void fileSaveAllClicked();
    virtual void newBlankFile();
    virtual void copyFullPath();
    virtual void clearClipboard();

protected:
    // The choosers and the save question; tests answer them without a modal dialog.
    virtual QStringList chooseFilesToOpen(const QString &directory);
    virtual QString chooseSolutionToOpen(const QString &directory);
    // AtriumDialog's kinds: 3 Yes, 4 No, 2 Cancel.
    virtual int askSaveChanges(CodeEdit *editor);
    // The editor shown by the focused window group, else the last one opened.
    CodeEdit *currentEditor() const;
    QString defaultOpenDirectory() const;

    // ---- Project commands and closing the solution (AtriumWindowProjectCommands.cpp). The
    // explorer's rows and the file and project dialogs live above the shell: the product window
    // supplies the row operations, the window keeps the commands, the questions and the close.
public:
    // Creates the project explorer; the start-up calls it once.
    virtual void createProjectWindow() {}
    // The explorer's selected row and its element, and the active project's row; none without.
    virtual ProjectItem *selectedProjectItem() const { return nullptr; }
    virtual ProjectElement *selectedProjectElement() const { return nullptr; }
    virtual ProjectItem *activeProjectItem() const { return nullptr; }
    virtual void addNewFileTo(ProjectItem *item);
    virtual void addExistingFilesTo(ProjectItem *item);
    // Lets a product add its own templates before the standard ones.
    virtual void prepareNewFileDialog(NewFileDialog *dialog);
    virtual void newProjectInto(ProjectElement *element, bool into);
    // True when the solution may close: nothing builds, debugs or runs a script, the user kept
    // no unsaved work, and every editor is closed. The solution itself stays loaded.
    virtual bool queryCloseSolution(const QString &operation);
    bool querySaveSolution();
    // Offers to save the modified editors, then closes every editor; false restores the
    // display flag to the one given.
    bool closeAllEditors(bool displayEnabled);
    // The questions of these commands and the dialogs they run; tests answer them without a
    // modal loop. The answer is the clicked button's kind, or the dialog's result.
    virtual int askQuestion(int type, const QString &caption, const QString &heading, const QString &text,
                            int button1, int button2 = 0, int button3 = 0);
    virtual int runModal(QDialog *dialog);

public slots:
    virtual void addExistingFileToSelection();
    virtual void addNewFileToSelection();
    virtual void addExistingFileToActiveProject();
    virtual void addNewFileToActiveProject();
    virtual void newFile();
    virtual void addNewProjectToSolution();
    virtual void newProject();

    // ---- Project explorer: reached by its object name, its slots called by name
    // (AtriumWindowProjectExplorer.cpp); the script objects of windows above the shell.
public:
    static constexpr const char *projectExplorerObjectName = "$ide_project_explorer";
    // The project explorer, null when the program made none.
    QWidget *projectExplorer() const;
    // A named script object that registerScriptObjects installs into every context while its
    // owner lives; a null class keeps the name with no object.
    void registerScriptObject(const QString &name, ESClass *scriptClass, QObject *owner);
    // The class under the name; null when none was registered or its owner is gone.
    ESClass *scriptObject(const QString &name) const;
    QStringList scriptObjectNames() const { return m_scriptObjects.keys(); }

signals:
    void fileSaved(const Path &path);

private:
    // Connections to the explorer made with the commands: saved files, its messages.
    void connectProjectExplorer();
    // Calls a slot of the explorer by name with one text; false without an explorer or slot.
    bool invokeProjectExplorer(const char *slot, const QString &text);
    void installScriptObjects(ESContext *context);

    struct ScriptObjectEntry {
        ESClass *scriptClass = nullptr;
        QPointer<QObject> owner;
    };
    QMap<QString, ScriptObjectEntry> m_scriptObjects;

    // ---- Debugger views: leaving debug mode, and the connections and commands of the debugger
    // views, reached by their names (AtriumWindowDebugViews.cpp).
public:
    // The do-not-ask option of the source search's "Ignore searches" question; false at start.
    PropertyValue *sourceSearchOption() const;
    bool useMatchingRootDirectories() const { return m_useMatchingRoots; }
    void setUseMatchingRootDirectories(bool on) { m_useMatchingRoots = on; }
    // The dock window of a table row's name ("BreakpointsWindow"), null when there is none.
    AtriumDockWindow *dockWindowNamed(const QString &name) const;

public slots:
    // A breakpoint changed: every code editor drops the marks it cached.
    void sourceBreakpointStateChanged(const Path &file, int line);

private:
    void createSourceSearchOption();
    void connectDebugViews();
    // The editors' debug names, the disassembly breakpoints and the source lookup, at the end of debugging.
    void resetDebugSessionState();

    std::unique_ptr<PropertyClass> m_sourceSearchOptionClass;
    std::unique_ptr<SimplePropertyValue> m_sourceSearchOption;
    bool m_useMatchingRoots = true;

    // ---- IDE state and GUI update: the editing commands follow the focused editor
    // (AtriumWindowGUIUpdate.cpp).
public:
    // Recomputes everything that depends on the state and emits the run or stop signal again.
    void refreshState();
    bool autoStep() const { return m_autoStep; }
    void setAutoStep(bool on) { m_autoStep = on; }
    // The widget itself or its nearest ancestor that is a window group; none outside every group.
    static WindowGroup *windowGroupOf(QWidget *widget);
    // None until a binary editor exists.
    QWidget *activeBinaryEdit();
    // The first object of the focus widget's parent chain with the slot, given in connect form
    // ("1cut()"); inherited slots count. None when no object has it.
    static QObject *findFocusSlotOwner(const char *slot);
    // Enables the command when the focus chain has the slot and, with a property name the owner's
    // class declares, when that property is true.
    static void enableForFocusSlot(const char *command, const char *slot, const char *property = nullptr);
    // With an editor its can-execute answer for the code decides, else the focus slot, else off.
    static void updateEditAction(const char *command, Edit *editor, int code, const char *slot = nullptr,
                                 const char *property = nullptr);

public slots:
    void updateEditInfo(Edit *editor);
    // The editor is the sender of the signal; nothing when the sender is not an editor.
    void updateEditInfo();
    void emit_invalidateDisplayWindows();

signals:
    // The debugger's display windows mark their contents stale.
    void invalidateDisplayWindows();

private:
    void updateStateActions(int state);
    void updateUndoRedoTexts(QWidget *codeEditor);
    bool m_autoStep = false;

    // ---- Undo and redo history menus, the editors' focus and destruction reports, and the
    // navigation strip's place (AtriumWindowUndoHistory.cpp, AtriumWindowEditorFocus.cpp,
    // AtriumWindowStripLayout.cpp).
public:
    // Counts a destroyed editor; the next GUI update refreshes the Window menu and resets it.
    void noteEditorDestroyed() override;
    int destroyedEditorCount() const { return m_destroyedEditors; }
    // The history widgets last made for the undo and redo menus; null before the first.
    QUndoWidget *undoHistoryWidget() const;
    QUndoWidget *redoHistoryWidget() const;
    // Puts the navigation strip in a row of its own directly under the menu bar and shows it.
    virtual void setUpLayout();

public slots:
    void undoMenuAboutToShow();
    void redoMenuAboutToShow();
    // Takes back, or redoes, steps + 1 commands in the active code editor.
    void undoMultiple(int steps);
    void redoMultiple(int steps);
    void editorDestroyed(QObject *object);
    void editorFocused(Edit *editor);
    // The sender is the editor.
    void editorFocused();
    // The Window menu's entries for the open editors, the current one checked.
    void refreshWindowActions(Edit *current);

private:
    void connectHistoryMenus();
    void fillHistoryMenu(bool undo);
    void stepHistory(int steps, bool undo);
    // Lets the editor's destruction and focus reach the window.
    void watchEditor(QWidget *editor);
    void editorsGone();
    QToolBar *firstTopToolBar() const;

    int m_destroyedEditors = 0;
    QPointer<QUndoWidget> m_undoHistory;
    QPointer<QUndoWidget> m_redoHistory;
    QToolBar *m_navigationRow = nullptr;

    // ---- Call frames: the call-frame combo, the selected frame and where frames show in the
    // editors (AtriumWindowDebugFrames.cpp; the debugger views it reaches by name are in
    // AtriumWindowDebugViews.cpp).
public:
    // The "DebugCallFrame" command: one entry per frame, the outermost first; made with the frame.
    AtriumComboAction *callFrameCombo() const { return m_callFrameCombo; }
    // The frame the debug views show: 0 the innermost, -1 none.
    int selectedFrameIndex() const { return m_selectedFrameIndex; }
    // The current debugger's frame and source-file answers; none without a debugger. The product
    // window answers with its debugger.
    virtual DebugFrameQueries *debugFrames() const { return nullptr; }
    // Selects the frame (-1 none) in the call stack, the combo and the editors while stopped.
    virtual void setCurrentFrame(int index);
    // The editor of the source file the debug information names, found or opened; none when the
    // file cannot be found or loaded.
    CodeEdit *openSourceEditor(const Path &debugName);
    // The open editor that stands for the debug name in the project being debugged.
    CodeEdit *findDebugStandIn(const Path &debugName) const;
    // The debug information's name for a local file; the file itself when none maps to it.
    Path debugPathForFile(const Path &file);
    void clearExecutionMarks();
    // Empties the combo; each of its boxes says "Not running".
    void clearCallStackCombo();
    bool isDisassemblyFocused() const;
    // Shows the code around the address in the disassembly view; that view, none without one.
    QWidget *showAddressInDisassembly(quint32 address, int option);

public slots:
    void locateEditor(Frame *frame);
    // Repaints the editors; with giveDebugPaths while debugging, editors without a debug name
    // get the one of their file.
    void updateEditor(bool giveDebugPaths);
    void updateEditor();
    // The combo's entry, outermost first.
    void callFrameSelected(int entry);
    void debugFrameUpClicked();
    void debugFrameDownClicked();

private:
    void createCallFrameCombo();
    // The call stack and threads windows, reached by name.
    void selectCallStackFrame(int index);
    void resetCallStackViews();
    CodeEdit *disassemblyView() const;

    AtriumComboAction *m_callFrameCombo = nullptr;
    int m_selectedFrameIndex = -1;

    // ---- Property editors of particular classes, the dock menu and the file chooser's filters
    // (AtriumWindowPropertyEditors.cpp, AtriumWindowDockMenu.cpp, AtriumWindowFileChooser.cpp).
public:
    // Makes an editor whose class lives above the shell; the program registers it under the
    // editor's class name ("DynamicFolderEditor").
    using PropertyEditorMaker = std::function<PropertyEditor *(const PropertyClass *propertyClass)>;
    void setPropertyEditorMaker(const QString &editorClass, const PropertyEditorMaker &maker);
    // The name of the editor class the window has for a property class; empty for none.
    QString propertyEditorClass(const PropertyClass *propertyClass) const;
    bool hasPropertyEditor(const PropertyClass *propertyClass) const override;
    // A new editor without a value or parent, the window its owner window; none for a class the
    // window has no editor for.
    PropertyEditor *createPropertyEditor(const PropertyClass *propertyClass) override;
    // A filter shown as "title (patterns)", kept under the patterns; optionally the default one.
    void addFileDialogFilter(const QString &patterns, const QString &title, bool makeDefault);
    // Several existing files; starts in the directory, else the chooser's, else home. A known
    // filter pattern is selected first. Empty when cancelled.
    virtual QStringList chooseFiles(const QString &directory, const QString &filter, const QString &caption,
                                    const QString &acceptText);
    // Runs the "ViewMenu" at the point with its first entry active; true.
    virtual bool showDockMenu(const QPoint &globalPos);
    // Made on first use and kept; null before.
    AtriumPopupMenu *dockMenu() const;

protected:
    // A request over a tool bar or the bare window brings up the dock menu.
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QMap<QString, PropertyEditorMaker> m_propertyEditorMakers;
    QPointer<AtriumPopupMenu> m_dockMenu;

    // ---- The active object file and the support report (AtriumWindowObjectFile.cpp, ...SupportReport.cpp)
public:
    // The reader of the active project's program, read at least as deep as the level asks (0
    // with the debug information, 1 without); none when there is no program to read. The window
    // keeps the reader: callers never free it.
    ObjectFileInterface *activeObjectFile(int level);
    // The program the active project builds in the build configuration; empty when it builds
    // none.
    virtual QString activeExecutablePath();
    // The program the node builds in the configuration; empty when it builds none.
    QString executableOutputPath(ProjectElement *node, const QString &configuration);
    // Frees, through deleteObjectFile, the cached reader and those a deeper read replaced: the
    // views that held them have been told their program is stale. A window that makes readers
    // runs it in its destructor, while its deleteObjectFile is still its own.
    void releaseObjectFiles();
    // Writes the support report; false when the user cancelled it (nothing was written then).
    virtual bool writeSupportReport(QTextStream &stream);

public slots:
    // Shows the support report in a new untitled editor.
    void helpSupportReportClicked();

private:
    ObjectFileInterface *m_activeObjectFile = nullptr;
    quint8 m_activeObjectFileLevel = 0;
    // Views may still use a reader that a deeper read replaced, so it waits for the release.
    QList<ObjectFileInterface *> m_replacedObjectFiles;
};
