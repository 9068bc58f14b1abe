// The main window's frame: construction of the skeleton, status bar, status timer, title,
// perspective switch, layout restore and save, and the hand-over from later starts.
#include "shell/AtriumWindow.h"
#include "shell/ShellSettings.h"

#include "base/AtriumCancelException.h"
#include "base/HException.h"
#include "base/ProductIdentity.h"
#include "base/TraceLog.h"
#include "build/FileType.h"
#include "editor/CodeEdit.h"
#include "navigation/HistoryManager.h"
#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyValue.h"
#include "shell/Actions.h"
#include "shell/AtriumSplitter.h"
#include "shell/AtriumAction.h"
#include "shell/FluentRibbon.h"
#include "shell/GUIBuilder.h"
#include "shell/OutputWindow.h"
#include "shell/WorkspaceLayout.h"
#include "shell/WindowGroup.h"
#include "packages/PackageUpdateIcon.h"
#include "packages/ReleaseUpdateIcon.h"
#include "widgets/AtriumComboBox.h"
#include "widgets/AtriumComboBoxQt4.h"
#include "widgets/AtriumPopupMenu.h"
#include "widgets/AtriumStatusBar.h"
#include "widgets/AtriumToolBar.h"
#include "widgets/EmbeddedImages.h"
#include "widgets/TextIconLabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {

// About three ticks a second. Each one serves both the clock and the target frame update in
// timerEvent.
constexpr int kStatusTickMs = 333;

// May give null for a key that is not defined, so the helpers below and the direct callers test
// it.
PropertyValue *setting(const char *key)
{
    return environmentSetting(key);
}

// The fallback applies only when the setting does not exist; a setting that is present and false
// stays false.
bool booleanSetting(const char *key, bool fallback)
{
    const PropertyValue *value = setting(key);
    return value ? value->boolValue() : fallback;
}

// A key that does not exist is passed over without an error, so nothing is stored for it.
void storeSetting(const char *key, const QString &text)
{
    if (PropertyValue *value = setting(key))
        value->setValue(text);
}

// Does nothing when the action table or the named command is missing, so it can be called for
// commands that are not always there. enableCommand follows the same rule.
void setChecked(const char *name, bool on)
{
    if (Actions *table = Actions::instance())
        if (AtriumAction *command = table->action(QString::fromLatin1(name)))
            command->setOn(on);
}

void enableCommand(const char *name, bool on)
{
    if (Actions *table = Actions::instance())
        if (AtriumAction *command = table->action(QString::fromLatin1(name)))
            command->setEnabled(on);
}

void invertSetting(const char *key)
{
    if (PropertyValue *value = setting(key))
        value->setValue(!value->boolValue());
}

// "x,y,width,height"; an empty or malformed text gives the null rectangle.
QRect parseGeometry(const QString &text)
{
    // Reads back what saveSettings writes: "10,20,800,600" gives a rectangle at 10,20 sized 800 by
    // 600, while "10,20,800" has too few parts. Negative positions are allowed, as on a screen
    // left of the main one, but width and height must be above zero.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QRect();
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok)
            return QRect();
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return QRect();
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QLabel *fixedLabel(QWidget *parent, const char *name, const QString &sample, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    // The width comes from the sample, not the current text, so a change such as INS to OVR does
    // not shift the neighbouring displays. The clock's sample is six digits wide to leave room
    // around "00:00".
    label->setFixedWidth(QFontMetrics(parent->font()).horizontalAdvance(sample) + 4);
    return label;
}

} // namespace

// The steps depend on each other: the action table precedes the commands, the menus precede the
// buttons that look them up, and the status bar precedes the displays placed in it. Keep that
// order when adding a step.
void AtriumWindow::constructWindow()
{
    if (m_frameBuilt)
        return;
    // Set at the start so that a second call returns at once. setPerspective and closeEvent also
    // read it to tell whether there is a frame to work on.
    m_frameBuilt = true;
    setObjectName(QStringLiteral("Main Window"));

    createHistoryStores();

    m_updateTimer = new QTimer(this);
    m_updateTimer->setObjectName(QStringLiteral("smart-atrium-update-timer"));
    // Single shot, so one updateGUI follows each time it runs out. Starting it again while it is
    // running begins the wait afresh, which folds a burst of requests into one update.
    m_updateTimer->setSingleShot(true);
    connect(m_updateTimer, &QTimer::timeout, this, qOverload<>(&AtriumWindow::updateGUI));

    setAcceptDrops(true);
    setDockOptions(dockOptions() | QMainWindow::AnimatedDocks);

    // setChecked and enableCommand reach the table through Actions::instance() and silently do
    // nothing without one, so it has to exist before they are called further down.
    new Actions(this);
    // The names count from 1 and the indexes from 0: (ShowWindow1) carries index 0 and
    // (ShowWindow20) index 19. All start hidden.
    for (int i = 1; i <= 20; ++i) {
        const QByteArray name = QStringLiteral("(ShowWindow%1)").arg(i).toLatin1();
        auto *select = new AtriumAction(this, name.constData(), true);
        select->setProperty("windowIndex", i - 1);
        select->setVisible(false);
    }
    auto *noEditors = new AtriumAction(this, "WindowNoOpenEditors");
    noEditors->setText(QStringLiteral("(No Open Editors)"));
    noEditors->setMenuText(QStringLiteral("(No Open Editors)"));
    noEditors->setEnabled(false);
    noEditors->setVisible(false);
    m_browserUrl.clear();
    updateBrowserNavigationActions();
    registerFileTypes();
    registerLanguages();
    createInternalTools();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);
    m_ribbon = new FluentRibbon(central, "MainRibbon");
    FluentRibbon::setMainRibbon(m_ribbon);
    m_ribbon->hide();
    layout->addWidget(m_ribbon);
    // Left, centre and right are children of the main splitter, and the centre column in turn
    // holds the edit and bottom splitters.
    AtriumSplitter *mainSplitter = makeSplitter("Main Splitter", Qt::Horizontal, {0.2f, 0.6f}, central);
    layout->addWidget(mainSplitter, 100);
    layout->setSpacing(3);
    AtriumSplitter *left = makeSplitter("Left Splitter", Qt::Vertical, {0.33f, 0.33f}, mainSplitter);
    AtriumSplitter *centre = makeSplitter("Central Splitter", Qt::Vertical, {0.8f, 0.2f}, mainSplitter);
    AtriumSplitter *right = makeSplitter("Right Splitter", Qt::Vertical, {0.33f, 0.33f}, mainSplitter);
    AtriumSplitter *edit = makeSplitter("Edit Splitter", Qt::Horizontal, {0.5f, 0.5f}, centre);
    AtriumSplitter *bottom = makeSplitter("Bottom Splitter", Qt::Horizontal, {0.5f, 0.5f}, centre);
    // The names are lookup keys as well as labels: newUntitledEditor and openTextFile find their
    // group as "DockEditLeft". Renaming a row breaks such lookups without any error.
    const struct {
        AtriumSplitter *splitter;
        const char *name;
        const char *title;
    } groups[] = {
        {left, "DockLeftTop", "Left Top"},         {left, "DockLeftMiddle", "Left Middle"},
        {left, "DockLeftBottom", "Left Bottom"},   {edit, "DockEditLeft", "Edit Left"},
        {edit, "DockEditRight", "Edit Right"},     {bottom, "DockBottom", "Bottom Left"},
        {bottom, "DockBottomRight", "Bottom Right"}, {right, "DockRightTop", "Right Top"},
        {right, "DockRightMiddle", "Right Middle"}, {right, "DockRightBottom", "Right Bottom"},
    };
    for (const auto &g : groups) {
        auto *group = new WindowGroup(g.splitter, QString::fromLatin1(g.name), QString::fromLatin1(g.title));
        // The primary editor area stays, empty, when its last editor closes.
        if (std::strcmp(g.name, "DockEditLeft") == 0)
            group->setHideWhenEmpty(false);
    }
    setCentralWidget(central);
    // Every group starts hidden, the left editor group included, even though that one stays when
    // it becomes empty.
    for (WindowGroup *group : windowGroups())
        group->hide();

    GUIBuilder *builder = GUIBuilder::instance();
    // These menus must exist before createUndoRedoButtons below, which finds UndoMenu and RedoMenu
    // among the window's children.
    for (const char *name : {"OpenWithMenu", "SearchWithMenu", "LogMenu", "ToolbarMenu", "ActiveProjectMenu",
                             "BuildConfigurationMenu", "ActivePerspectiveMenu", "UndoMenu", "RedoMenu"}) {
        auto *menu = new AtriumPopupMenu(this, name);
        if (builder)
            builder->buildWidget(menu, QString::fromLatin1(name));
    }
    if (auto *search = findChild<AtriumPopupMenu *>(QStringLiteral("SearchWithMenu")))
        search->setTitle(QStringLiteral("On the &Web"));

    // Created ahead of createStatusBarWidgets, which uses it as the parent of every display.
    m_statusBar = new AtriumStatusBar(this, "AtriumStatusBar");
    setStatusBar(m_statusBar);
    connect(m_statusBar, &AtriumStatusBar::contextMenuRequested, this, &AtriumWindow::showStatusBarMenu);
    createDropdownActions();
    createToolbarWidgets();
    createUndoRedoButtons();
    enableCommand("JavaScriptStopScript", false);
    for (const char *name : {"EditUndo", "EditRedo", "EditUndoAll", "EditRedoAll"})
        enableCommand(name, false);
    createStatusBarWidgets();

    // Settles only whether the bar as a whole is shown. The single displays follow their settings
    // later, when restoreLayout calls settingChanged.
    const bool statusBarOn = booleanSetting("Environment/Status Bar", true);
    setChecked("ToggleStatusBar", statusBarOn);
    m_statusBar->setVisible(statusBarOn);
    // Messages emitted earlier in this function do not reach showMessage through this connection.
    connect(this, &AtriumWindow::message, this, &AtriumWindow::showMessage);
    m_statusTimer = startTimer(kStatusTickMs);
    createFileChooser();
    enableCommand("MacroStartRecording", true);
    enableCommand("MacroPlayRecording", true);
    for (const char *name : {"MacroPauseRecording", "MacroStopRecording", "MacroCancelRecording"})
        enableCommand(name, false);
    // Called directly to apply the value already stored, because the settings object is not
    // connected until restoreLayout.
    settingChanged(QStringLiteral("Environment/Browser/Text Size"));
    updateBrowserNavigationActions();
    // The depth is static, so one value serves all editors. Without the setting CodeEdit keeps its
    // own default.
    if (const PropertyValue *depth = setting("Text Editor/Backup File Depth"))
        CodeEdit::setBackupDepth(depth->intValue());
    // The start-up makes the output window after the main window, so this is normally none.
    m_locateTarget = outputWindow();
    connect(this, &AtriumWindow::installedPackagesChanged, this, &AtriumWindow::refreshPackageDocs);
    connectHelpTopicCommands();
    createSourceIndex();
    // Fills in the clock straight away, so it does not show 00:00 until the first timer tick.
    tickStatus();
}

AtriumSplitter *AtriumWindow::makeSplitter(const char *name, Qt::Orientation orientation, const QList<float> &ratios,
                                           QWidget *parent)
{
    auto *splitter = new AtriumSplitter(ratios, orientation, parent, name);
    splitter->hide();
    return splitter;
}

void AtriumWindow::createToolbarWidgets()
{
    m_activeProjectCombo = new AtriumComboBox(this, "build-active-project-combo:flat");
    m_activeProjectCombo->setFixedWidth(150);
    // Without a focus policy the combo cannot take the keyboard from the editor. Undo and redo
    // depend on that, since forwardToFocus starts from the focused widget.
    m_activeProjectCombo->setFocusPolicy(Qt::NoFocus);
    m_activeProjectCombo->setSizeLimit(25);
    m_activeProjectCombo->setDuplicatesEnabled(false);
    m_activeProjectCombo->setToolTip(QStringLiteral("Selects the active project."));
    m_activeProjectCombo->hide();
    // This and the other toolbar widgets stay hidden and are registered under a fixed name, by
    // which they can be fetched when a toolbar needs them.
    GUIBuilder::registerObjectAs(m_activeProjectCombo, QStringLiteral("BuildActiveProjectComboBox"));

    m_configurationCombo = new AtriumComboBox(this, "build-configuration-combo:flat");
    m_configurationCombo->setFixedWidth(180);
    m_configurationCombo->setFocusPolicy(Qt::NoFocus);
    m_configurationCombo->setDuplicatesEnabled(false);
    m_configurationCombo->setDescription(QStringLiteral("No Configurations"));
    m_configurationCombo->setToolTip(QStringLiteral("Selects the configuration used to build projects."));
    m_configurationCombo->hide();
    GUIBuilder::registerObjectAs(m_configurationCombo, QStringLiteral("BuildConfigurationComboBox"));

    m_perspectiveCombo = new AtriumComboBoxQt4(this, "active-perspective-combo::gradient");
    m_perspectiveCombo->setFocusPolicy(Qt::NoFocus);
    m_perspectiveCombo->setDuplicatesEnabled(false);
    m_perspectiveCombo->setInsertPolicy(QComboBox::NoInsert);
    // The name is stored as the item's data as well as its text, because setPerspective looks it
    // up with findData.
    for (const QString &name : perspectiveNames())
        m_perspectiveCombo->addItem(name, name);
    m_perspectiveCombo->setToolTip(QStringLiteral("Selects the active perspective."));
    m_perspectiveCombo->hide();
    // textActivated fires only for a choice made by the user. The setCurrentIndex call in
    // setPerspective therefore does not come back here and start a second switch.
    connect(m_perspectiveCombo, &QComboBox::textActivated, this,
            [this](const QString &name) { setPerspective(name); });
    GUIBuilder::registerObjectAs(m_perspectiveCombo, QStringLiteral("ActivePerspectiveComboBox"));

    m_searchBox = new AtriumComboBoxQt4(true, this, "SearchAtriumLineEdit:flat");
    m_searchBox->setMinimumWidth(220);
    m_searchBox->hide();
    GUIBuilder::registerObjectAs(m_searchBox, QStringLiteral("SearchAtrium"));

    createCallFrameCombo();
}

void AtriumWindow::createStatusBarWidgets()
{
    const Qt::Alignment leftCentred = Qt::AlignLeft | Qt::AlignVCenter;
    m_targetIndicator = new TextIconLabel(m_statusBar, "StatusTarget");
    m_targetIndicator->setAlignment(leftCentred);
    m_targetIndicator->setIcon(0, embeddedPixmap(EmbeddedImage::TargetIdle));
    m_buildStatus = new TextIconLabel(m_statusBar, "StatusBuild");
    m_buildStatus->setAlignment(leftCentred);
    m_buildStatus->hide();
    m_errorCounts = new TextIconLabel(m_statusBar, "StatusErrorCounts");
    m_insertLabel = fixedLabel(m_statusBar, "StatusInsertMode", QStringLiteral(" OVR "), QStringLiteral("INS"));
    m_readOnlyLabel = fixedLabel(m_statusBar, "StatusReadOnly", QStringLiteral(" R+W "), QString());
    m_caretPosition = new TextIconLabel(m_statusBar, "StatusCaretPosition");
    // Room for 17 digits, so the display does not change width as the caret moves.
    m_caretPosition->setFixedWidth(17 * QFontMetrics(font()).horizontalAdvance(QLatin1Char('0')));
    m_clockLabel = fixedLabel(m_statusBar, "StatusClock", QStringLiteral("000000"), QStringLiteral("00:00"));
    // Permanent widgets sit at the right of the bar in the order they are added, so this list is
    // also the order on screen. The element type is spelled out because the pointers are of
    // different classes.
    for (QWidget *display : std::initializer_list<QWidget *>{m_targetIndicator, m_buildStatus, m_errorCounts,
                                                             m_insertLabel, m_readOnlyLabel, m_caretPosition,
                                                             m_clockLabel})
        m_statusBar->addPermanentWidget(display);
    // Both stay hidden until a check finds an update.
    m_statusBar->addPermanentWidget(new ReleaseUpdateIcon(m_statusBar));
    m_statusBar->addPermanentWidget(new PackageUpdateIcon(m_statusBar));
    m_buildStatus->setVisible(false);
}

// Tools, toolbars, ribbon, menus and output panes are built before anything is connected, so the
// connect steps can work with finished widgets.
void AtriumWindow::createActions()
{
    buildToolsAndToolbars();
    buildRibbonAndMenus();
    addOutputPanes();
    connectCommands();
    connectProjectExplorer();
    connectSourceControlOperations();
    connectDebugViews();
    connectNavigationWindows();
}

void AtriumWindow::buildToolsAndToolbars()
{
    GUIBuilder *builder = GUIBuilder::instance();
    // Without a builder there are no toolbars and the main menu is not filled, yet createActions
    // carries on with its remaining steps.
    if (!builder)
        return;
    loadDeclaredTools();
    builder->buildWidget(menuBar(), QStringLiteral("MainMenu"));
    for (const QString &name : builder->toolbarNames()) {
        auto *toolBar = new AtriumToolBar(this, name.toLatin1().constData());
        builder->buildWidget(toolBar, name);
        // Read after buildWidget, so that a value set while building is seen. A list of Edit and
        // Debug becomes "Edit,Debug"; a missing property gives an empty text.
        toolBar->setPerspectives(toolBar->property("perspectives").toStringList().join(QLatin1Char(',')));
        addToolBar(Qt::TopToolBarArea, toolBar);
    }
}

QString AtriumWindow::clockText(const QTime &time)
{
    // Always a 24-hour clock with two digits each, so five past nine in the morning reads 09:05
    // whatever the locale.
    return QString::asprintf("%02d:%02d", time.hour(), time.minute());
}

QString AtriumWindow::clockToolTip(const QDate &date)
{
    const QLocale locale;
    // The day and month names follow the default locale, but the order is fixed as weekday, day,
    // month, year.
    return QStringLiteral("%1 %2 %3 %4")
        .arg(locale.dayName(date.dayOfWeek(), QLocale::LongFormat))
        .arg(date.day())
        .arg(locale.monthName(date.month(), QLocale::LongFormat))
        .arg(date.year());
}

// The event's timer id is not checked, so any timer started on the window with startTimer would
// run this too. m_updateTimer does not arrive here, since a QTimer handles its own events.
void AtriumWindow::timerEvent(QTimerEvent *)
{
    updateTargetFrameFromTimer();
    tickStatus();
}

void AtriumWindow::tickStatus()
{
    // Without the clock label, which createStatusBarWidgets makes, there is nothing to update.
    if (!m_clockLabel)
        return;
    // Read once for both uses, so the time and date cannot fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTime();
    m_clockLabel->setText(clockText(now.time()));
    // The tooltip is rebuilt only when the day changes, not at each of the three ticks a second.
    if (now.date() != m_clockDate) {
        m_clockDate = now.date();
        m_clockLabel->setToolTip(QString());
        m_clockLabel->setToolTip(clockToolTip(m_clockDate));
    }
}

void AtriumWindow::setPerspective(const QString &name)
{
    // Once the frame is built, a switch requested while the display is off, as during a solution
    // load, is dropped and not kept for later.
    if (name == m_perspective || (m_frameBuilt && !m_displayEnabled))
        return;
    // Remembered because rearranging the layout can move the focus; it is given back at the end.
    QWidget *focus = focusWidget();
    // Off during the switch, which also makes a nested call to this function return at the test
    // above.
    m_displayEnabled = false;
    checkPerspectiveButtons(name);
    const QString previous = m_perspective;
    m_perspective = name;
    if (m_perspectiveCombo) {
        const int index = m_perspectiveCombo->findData(name);
        // A name that is not in the list has no entry to select, so the current entry's text is
        // replaced to show it, and its data stays as it was.
        if (index >= 0)
            m_perspectiveCombo->setCurrentIndex(index);
        else
            m_perspectiveCombo->setItemText(m_perspectiveCombo->currentIndex(), name);
    }
    // The sizes on screen still belong to the old perspective, so they are stored under the
    // previous name before the new layout replaces them.
    saveSplitterSizes(this, previous);
    restoreWorkspaceLayout(this, name);
    m_displayEnabled = true;
    invokeProjectExplorer("setPerspective", name);
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
}

void AtriumWindow::settingChanged(const QString &key)
{
    // Each key is noted once, however often its value changes.
    if (!m_changedSettings.contains(key))
        m_changedSettings.append(key);
    applyStatusBarSettings(key);
    if (key == QLatin1String("Environment/Browser/Text Size"))
        applyBrowserTextSize();
}

void AtriumWindow::applyStatusBarSettings(const QString &key)
{
    if (!m_statusBar)
        return;
    // Matching by prefix lets restoreLayout pass the group name alone and refresh everything under
    // it. This prefix does not match keys under Environment/General/Status Bar, so the two blocks
    // react to different settings.
    if (key.startsWith(QLatin1String("Environment/Status Bar"))) {
        const bool on = booleanSetting("Environment/Status Bar", true);
        m_statusBar->setVisible(on);
        setChecked("ToggleStatusBar", on);
    }
    if (key.startsWith(QLatin1String("Environment/General/Status Bar"))) {
        struct Display {
            QWidget *widget;
            const char *key;
            const char *command;
            bool fallback;
        };
        // Every display is on by default except the clock. A change to one key refreshes all of
        // them, which keeps the widgets and their menu check marks in step.
        const Display displays[] = {
            {m_targetIndicator, "Environment/General/Status Bar/Show Target", "ToggleTargetDeviceStatus", true},
            {m_insertLabel, "Environment/General/Status Bar/Show Insert Mode", "ToggleInsertOverwriteStatus", true},
            {m_caretPosition, "Environment/General/Status Bar/Show Caret Pos", "ToggleCaretPositionStatus", true},
            {m_buildStatus, "Environment/General/Status Bar/Show Build Status", "ToggleBuildStatus", true},
            {m_readOnlyLabel, "Environment/General/Status Bar/Show Read Only", "ToggleReadOnlyStatus", true},
            {m_clockLabel, "Environment/General/Status Bar/Show Time", "ToggleTimeStatus", false},
        };
        for (const Display &display : displays) {
            const bool on = booleanSetting(display.key, display.fallback);
            if (display.widget)
                display.widget->setVisible(on);
            // Set even when the widget is missing, so the menu still reflects the setting.
            setChecked(display.command, on);
        }
        const bool grip = booleanSetting("Environment/General/Status Bar/Show Size Grip", true);
        // On a maximized window the size grip is left as it is, but the check mark below still
        // follows the setting.
        if (!isMaximized())
            m_statusBar->setSizeGripEnabled(grip);
        setChecked("ToggleStatusBarSizeGrip", grip);
        m_statusBar->update();
    }
}

void AtriumWindow::toggleStatusBar()
{
    // Only the setting is written. The bar and its check mark change when the settings object
    // reports it through the connection made in restoreLayout; showStatusBar and hideStatusBar
    // work the same way.
    invertSetting("Environment/Status Bar");
}

void AtriumWindow::showStatusBar()
{
    if (PropertyValue *value = setting("Environment/Status Bar"))
        value->setValue(true);
}

void AtriumWindow::hideStatusBar()
{
    if (PropertyValue *value = setting("Environment/Status Bar"))
        value->setValue(false);
}

// Toolbars come first, then the status bar settings, then the window rectangle, and the window is
// shown last in its saved state, so it appears already arranged.
void AtriumWindow::restoreLayout()
{
    if (const PropertyValue *state = setting("Environment/Main Window/Toolbar State"))
        if (!state->value().isEmpty()) {
            AtriumToolBar::setSuppressVisibilityRecording(true);
            // The base64 text is what saveSettings stored. Qt matches toolbars by object name, so
            // they must exist before this call. Visibility recording is off only around it, to
            // keep the restore from being recorded as a change.
            restoreState(QByteArray::fromBase64(state->value().toLatin1()));
            AtriumToolBar::setSuppressVisibilityRecording(false);
        }
    // Both calls apply the stored values by hand, since nothing has changed yet that would make
    // the settings object report them.
    settingChanged(QStringLiteral("Environment/General/Status Bar"));
    settingChanged(QStringLiteral("Environment/Status Bar"));
    // The flag stops a second call from connecting again, which would run settingChanged twice for
    // every change.
    if (EnvironmentSettings *settings = EnvironmentSettings::instance(); settings && !m_settingsConnected) {
        m_settingsConnected = true;
        connect(settings, &EnvironmentSettings::settingChanged, this, &AtriumWindow::settingChanged);
    }
    QRect geometry;
    if (const PropertyValue *saved = setting("Environment/Main Window/Geometry"))
        geometry = parseGeometry(saved->value());
    // Without a saved geometry this is a first start: the default rectangle, shown normally
    // whatever state the settings name.
    const bool firstStart = geometry.isEmpty();
    if (firstStart)
        geometry = defaultGeometry();
    // The rectangle is kept as it was saved, before it is fitted to the screen below.
    m_normalGeometry = geometry;
    QRect shown = geometry;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desktop = screen->geometry();
        // Only the primary screen counts, so a window saved on another screen is brought back onto
        // this one.
        if (!desktop.contains(shown)) {
            // On a 1920 wide desktop at 0, right() is 1919, so a window 800 wide saved at 1800 may
            // start at most at 1919 - 800 + 1 = 1120 and moves there. For one 2500 wide the limit
            // would be -580, so qMax lifts it to 0 and the intersection cuts the width to 1920.
            shown.moveLeft(qBound(desktop.left(), shown.left(), qMax(desktop.left(), desktop.right() - shown.width() + 1)));
            shown.moveTop(qBound(desktop.top(), shown.top(), qMax(desktop.top(), desktop.bottom() - shown.height() + 1)));
            shown = shown.intersected(desktop);
        }
    }
    setGeometry(shown);
    const PropertyValue *stateSetting = setting("Environment/Main Window/State");
    // The texts must match those written by saveSettings, "Fulled" included. Any other text, or
    // none, shows the window normally.
    const QString windowState = stateSetting && !firstStart ? stateSetting->value() : QString();
    if (windowState == QLatin1String("Fulled"))
        showFullScreen();
    else if (windowState == QLatin1String("Maximized"))
        showMaximized();
    else
        showNormal();
}

void AtriumWindow::saveSettings()
{
    storeSetting("Environment/Main Window/Toolbar State", QString::fromLatin1(saveState().toBase64()));
    // While the window is maximized or full screen, geometry() is the enlarged size. The
    // remembered normal rectangle is stored instead, so the window can later return to its former
    // size.
    const QRect geometry = m_normalGeometry.isNull() ? this->geometry() : m_normalGeometry;
    storeSetting("Environment/Main Window/Geometry", QStringLiteral("%1,%2,%3,%4")
                                                         .arg(geometry.x())
                                                         .arg(geometry.y())
                                                         .arg(geometry.width())
                                                         .arg(geometry.height()));
    // Full screen is tested first because Qt's window states are flags and a full screen window
    // can carry the maximized one as well.
    storeSetting("Environment/Main Window/State", isFullScreen() ? QStringLiteral("Fulled")
                                                  : isMaximized() ? QStringLiteral("Maximized")
                                                                  : QStringLiteral("Normal"));
    HistoryManager::saveAll();
    // Saving is attempted only when it is enabled, and a failure is merely traced, so it does not
    // hold up closing.
    if (EnvironmentSettings *settings = EnvironmentSettings::instance())
        if (settings->isSavingEnabled() && !settings->saveSettings() && (traceMask & 1u))
            traceLog("error", TraceLineEnd, "the settings file could not be saved");
}

void AtriumWindow::moveEvent(QMoveEvent *event)
{
    QMainWindow::moveEvent(event);
    // Only a visible window in its normal state updates the rectangle. The fitted position that
    // restoreLayout sets before the window is shown therefore does not overwrite the saved one.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) && isVisible())
        m_normalGeometry = geometry();
}

void AtriumWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Same rule as in moveEvent, so enlarging the window to full size does not replace its normal
    // size.
    if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) && isVisible())
        m_normalGeometry = geometry();
}

void AtriumWindow::showEvent(QShowEvent *event)
{
    // Runs before the base class handles the event. Qt also sends show events when a minimized
    // window is restored, so this call can be repeated.
    setUpLayout();
    QMainWindow::showEvent(event);
    emit onShow();
}

// A built frame first stores its splitter sizes, then asks about the open solution, and saves the
// settings only once the close is accepted. Without a frame the event goes straight to the base
// class.
void AtriumWindow::closeEvent(QCloseEvent *event)
{
    if (m_frameBuilt) {
        saveSplitters();
        bool mayClose = true;
        try {
            // After closeOnTermination the question is skipped, because nobody may be there to
            // answer it.
            if (!m_terminating)
                mayClose = queryCloseSolution(QStringLiteral("Exit"));
        } catch (const AtriumCancelException &) {
            // A cancel thrown from inside the question counts as the answer no. It has its own
            // handler because the one for HException lets the close go on.
            mayClose = false;
        } catch (const HException &) {
            // Something broke while asking: the user still gets to leave.
        }
        if (!mayClose) {
            event->ignore();
            return;
        }
        m_closing = true;
        saveSettings();
    }
    QMainWindow::closeEvent(event);
}

// The message is a file path, or empty when the window should only come forward. Solutions and
// packages are recognised by suffix; another file opens only if its type's default action is to
// edit or, without a registered type, if opensForEditing lists its suffix.
void AtriumWindow::handleMessage(const QString &message)
{
    if (traceMask & 4u)
        traceLog("instance", TraceLineEnd, "message: %s",
                 qPrintable(message.isEmpty() ? QStringLiteral("(raise)") : message));
    if (!message.isEmpty()) {
        // Lower-cased, which is why the comparisons use "qoproject" and not the mixed-case
        // spelling used elsewhere.
        const QString suffix = QFileInfo(message).completeSuffix().toLower();
        if (suffix == QLatin1String("qoproject") || suffix == QLatin1String("kqp"))
            openSolution(message);
        else if (suffix == QLatin1String("qopackage") || suffix == QLatin1String("kqq"))
            installPackageFile(message);
        else if (const FileType *type = fileTypeForFile(Path(message)); type ? type->defaultActions() == FileType::Edit
                                                                              : opensForEditing(QFileInfo(message).suffix()))
            openFile(Path(message), 0);
    }
    // Done for every message, whether or not a file was opened. Only the minimized flag is
    // cleared, so a maximized window comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    raise();
    activateWindow();
}

bool AtriumWindow::opensForEditing(const QString &extension)
{
    // The file types whose default action is to edit.
    static const QStringList editable = {
        QStringLiteral("htm"), QStringLiteral("html"), QStringLiteral("js"),  QStringLiteral("xml"),
        QStringLiteral("c"),   QStringLiteral("cpp"),  QStringLiteral("cxx"), QStringLiteral("cc"),
        QStringLiteral("h"),   QStringLiteral("hpp"),  QStringLiteral("hxx"), QStringLiteral("hh"),
        QStringLiteral("s"),   QStringLiteral("asm"),  QStringLiteral("inc")};
    // Asked only when a file has no registered type. That is why cpp and its relatives are listed:
    // registerFileTypes leaves them out when C++ is not supported.
    return editable.contains(extension.toLower());
}

void AtriumWindow::installPackageFile(const QString &)
{
}

void AtriumWindow::quit()
{
    // Cleared so that an earlier quitAndRestart does not turn this quit into a restart.
    m_restartRequested = false;
    m_quitRequested = true;
    m_closing = true;
    QCoreApplication::quit();
}

void AtriumWindow::closeOnTermination()
{
    // Must come before any window is closed, since closeEvent reads it to leave out the question.
    m_terminating = true;
    QApplication::closeAllWindows();
    // closeAllWindows() stops at the first window that refuses, so the main window is closed
    // explicitly as well.
    close();
}

void AtriumWindow::quitAndRestart()
{
    // The one difference from quit(): the flag stays set for whoever reads it once the event loop
    // has ended.
    m_restartRequested = true;
    m_quitRequested = true;
    m_closing = true;
    QCoreApplication::quit();
}
