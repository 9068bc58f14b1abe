/*
 * Creates the IDE's dock windows from one static table and finds them again by name or script
 * name. create() walks the rows in order, offers each to the factory, and otherwise builds one of
 * four dedicated windows or a placeholder sited by placeOf(). Each result is appended to
 * m_windows, so a window's index there equals its row's index, and scriptWindow() depends on that.
 * The windows are held by guarded pointers, so after one is deleted its slot stays but reads as
 * null.
 */
#include "shell/DockWindowTable.h"

#include "shell/DebugImmediateWindow.h"
#include "shell/OutputWindow.h"
#include "shell/PlaceholderDockWindow.h"
#include "shell/TerminalEmulatorWindow.h"
#include "shell/WindowsWindow.h"
#include "widgets/EmbeddedImages.h"

namespace {

using Place = DockWindowPlace;

// Function-local static, so the rows are built on first use and the returned reference stays valid
// for the rest of the program.
const QList<DockWindowRow> &table()
{
    // Fields follow DockWindowRow: caption, name, objectName, className, scriptName. The name is
    // unique to a row, while objectName and className may repeat: the four Watch rows share
    // "$ide_watch_window" and "WatchWindow" and differ by name, caption and script name. A null
    // scriptName means that scriptWindow() can't find the row. Row order is creation order.
    static const QList<DockWindowRow> rows{
        {"M&emory Usage", "MemoryUsageWindow", "$ide_memory_usage_window", "MemoryUsageWindow", nullptr},
        {"&Downloads", "DownloadsWindow", "$ide_downloads_window", "DownloadsWindow", nullptr},
        {"Recent Files", "FileHistoryWindow", "$ide_file_history_window", "HistoryWindow", nullptr},
        {"Recent Projects", "ProjectHistoryWindow", "$ide_project_history_window", "HistoryWindow", nullptr},
        {"Favorites", "FavoritesWindow", "$ide_favorites_window", "HistoryWindow", nullptr},
        {"Waypoints", "WaypointsWindow", "$ide_waypoint_window", "HistoryWindow", nullptr},
        {"Browser History", "BrowserHistoryWindow", "$ide_browser_history_window", "HistoryWindow", nullptr},
        {"Tasks", "TasksWindow", "$ide_tasks_window", "HistoryWindow", nullptr},
        {"Ter&minal Emulator", "TerminalEmulatorWindow", "$ide_terminal_emulator_window", "TerminalEmulatorWindow",
         nullptr},
        {"Boo&kmarks", "BookmarksWindow", "$ide_bookmarks_window", "BookmarksWindow", "Bookmarks"},
        {"Error List", "ErrorsWindow", "$ide_errors_window", "ErrorsWindow", nullptr},
        {"Clipboard &Ring", "ClipboardRingWindow", "$ide_clipboard_ring", "ClipboardRingWindow", nullptr},
        {"&Windows", "WindowsWindow", "$ide_windows_window", "WindowsWindow", nullptr},
        {"&Output", "OutputWindow", "$ide_output_window", "OutputWindow", nullptr},
        {"Find And Replace", "FindWindow", "$ide_find_window", "FindWindow", nullptr},
        {"References", "ReferencesWindow", "$ide_references_window", "ReferencesWindow", nullptr},
        {"&Script Console", "ScriptWindow", "$ide_script_console_window", "ScriptWindow", nullptr},
        {"S&ymbol Browser", "SymbolBrowserWindow", "$ide_symbols_window", "SymbolsWindow", nullptr},
        {"Stack &Usage", "CallGraphWindow", "$ide_stack_usage_window", "CallGraphWindow", nullptr},
        {"&Breakpoints", "BreakpointsWindow", "$ide_breakpoint_window", "BreakpointWindow", "Breakpoints"},
        {"Code O&utline", "OutlineWindow", "$ide_outline_window", "OutlineWindow", nullptr},
        {"&Immediate", "DebugImmediateWindow", "$ide_immediate_window", "DebugImmediateWindow", nullptr},
        {"Pending Changes", "PendingChangesWindow", "$ide_pending_changes", "PendingChangesWindow", nullptr},
        {"&Locals", "LocalsWindow", "$ide_locals_window", "LocalsWindow", nullptr},
        {"&Globals", "GlobalsWindow", "$ide_globals_window", "GlobalsWindow", nullptr},
        {"&Autos", "AutosWindow", "$ide_autos_window", "AutosWindow", nullptr},
        {"Watch &1", "Watch1Window", "$ide_watch_window", "WatchWindow", "Watch1"},
        {"Watch &2", "Watch2Window", "$ide_watch_window", "WatchWindow", "Watch2"},
        {"Watch &3", "Watch3Window", "$ide_watch_window", "WatchWindow", "Watch3"},
        {"Watch &4", "Watch4Window", "$ide_watch_window", "WatchWindow", "Watch4"},
        {"Registers &1", "Registers1Window", "$ide_register_window", "RegistersWindow", "Register1"},
        {"Registers &2", "Registers2Window", "$ide_register_window", "RegistersWindow", "Register2"},
        {"Registers &3", "Registers3Window", "$ide_register_window", "RegistersWindow", "Register3"},
        {"Registers &4", "Registers4Window", "$ide_register_window", "RegistersWindow", "Register4"},
        {"T&hreads", "ThreadsWindow", "$ide_threads_window", "ThreadsWindow", "Threads"},
        {"&Call Stack", "CallsWindow", "$ide_calls_window", "CallsWindow", nullptr},
        {"Memory &1", "Memory1Window", "$ide_memory_window", "MemoryWindow", "Memory1"},
        {"Memory &2", "Memory2Window", "$ide_memory_window", "MemoryWindow", "Memory2"},
        {"Memory &3", "Memory3Window", "$ide_memory_window", "MemoryWindow", "Memory3"},
        {"Memory &4", "Memory4Window", "$ide_memory_window", "MemoryWindow", "Memory4"},
        {"Disassembly", "DisassemblyWindow", "$ide_disassembly_window", "DisassemblyWindow", nullptr},
        {"Fra&me Buffer", "FrameBufferWindow", "$ide_frame_buffer_window", "FrameBufferWindow", "FrameBufferWindow"},
        {"Execution &Trace", "ExecutionTraceWindow", "$ide_trace_window", "TraceWindow", "TraceWindow"},
        {"Dashboard", "Dashboard", "$ide_dashboard_window", "WebDashboard", nullptr},
        {"E&xecution Profile", "ExecutionProfileWindow", "$ide_execution_count_window", "ExecutionCountWindow",
         "ExecutionProfileWindow"},
        {"Source &Navigator", "SourceNavigatorWindow", "$ide_source_navigator", "SourceBrowserWindow", nullptr},
        {"&Torvik Control Panel", "TorvikControlPanel", "$ide_torvik_control_panel", "TorvikControlPanel", nullptr},
    };
    return rows;
}

} // namespace

// The default places that the windows' own classes give; the first numbered instance of a
// debugger view is the one shown in the "Debug" perspective.
DockWindowPlace DockWindowTable::placeOf(const QString &name, const QString &className)
{
    // Exceptions for single rows whose class entry below would give them no perspective.
    // Watch1Window gets "Debug" here, while Watch2Window has no entry and takes the plain place of
    // WatchWindow.
    static const QMap<QString, Place> byName{
        {QStringLiteral("Watch1Window"), {"DockRightMiddle", "Debug", "*DockRightMiddle"}},
        {QStringLiteral("Registers1Window"), {"DockRightBottom", "Debug", "^DockRightBottom"}},
        {QStringLiteral("Memory1Window"), {"DockBottom", "Debug", "*DockBottom"}},
    };
    // Keyed by the row's className, so one entry serves all rows that share it: HistoryWindow puts
    // six rows, from Recent Files to Tasks, at DockLeftMiddle. A null perspective goes with a null
    // specialSite, and both become empty strings when create() converts them.
    static const QMap<QString, Place> byClass{
        {QStringLiteral("MemoryUsageWindow"), {"DockRightTop", nullptr, nullptr}},
        {QStringLiteral("DownloadsWindow"), {"DockRightBottom", nullptr, nullptr}},
        {QStringLiteral("HistoryWindow"), {"DockLeftMiddle", nullptr, nullptr}},
        {QStringLiteral("BookmarksWindow"), {"DockRightMiddle", nullptr, nullptr}},
        {QStringLiteral("ErrorsWindow"), {"DockBottom", nullptr, nullptr}},
        {QStringLiteral("ClipboardRingWindow"), {"DockRightMiddle", nullptr, nullptr}},
        {QStringLiteral("FindWindow"), {"DockBottom", nullptr, nullptr}},
        {QStringLiteral("ReferencesWindow"), {"DockLeftMiddle", nullptr, nullptr}},
        {QStringLiteral("ScriptWindow"), {"DockBottom", nullptr, nullptr}},
        {QStringLiteral("SymbolsWindow"), {"DockRightMiddle", "Browse", "*DockRightMiddle"}},
        {QStringLiteral("CallGraphWindow"), {"DockRightMiddle", "Browse", "*DockRightMiddle"}},
        {QStringLiteral("BreakpointWindow"), {"DockRightMiddle", nullptr, nullptr}},
        {QStringLiteral("OutlineWindow"), {"DockLeftMiddle", nullptr, nullptr}},
        {QStringLiteral("PendingChangesWindow"), {"DockBottom", nullptr, nullptr}},
        {QStringLiteral("LocalsWindow"), {"DockRightMiddle", "Debug", "*DockRightMiddle"}},
        {QStringLiteral("GlobalsWindow"), {"DockRightMiddle", "Debug", "*DockRightMiddle"}},
        {QStringLiteral("AutosWindow"), {"DockRightMiddle", "Debug", "*DockRightMiddle"}},
        {QStringLiteral("WatchWindow"), {"DockRightMiddle", nullptr, nullptr}},
        {QStringLiteral("RegistersWindow"), {"DockRightBottom", nullptr, nullptr}},
        {QStringLiteral("ThreadsWindow"), {"DockRightMiddle", nullptr, nullptr}},
        {QStringLiteral("CallsWindow"), {"DockBottomRight", "Debug", "*DockBottomRight"}},
        {QStringLiteral("MemoryWindow"), {"DockBottom", nullptr, nullptr}},
        {QStringLiteral("DisassemblyWindow"), {"DockLeftTop", nullptr, nullptr}},
        {QStringLiteral("FrameBufferWindow"), {"DockBottom", nullptr, nullptr}},
        {QStringLiteral("TraceWindow"), {"DockBottom", nullptr, nullptr}},
        {QStringLiteral("WebDashboard"), {"DockEditLeft", nullptr, nullptr}},
        {QStringLiteral("ExecutionCountWindow"), {"DockBottom", nullptr, nullptr}},
        {QStringLiteral("SourceBrowserWindow"), {"DockRightMiddle", "Browse", "*DockRightTop"}},
        {QStringLiteral("TorvikControlPanel"), {"DockRightMiddle", nullptr, nullptr}},
    };
    // The name has to be tried before the class, or the three exceptions would never apply.
    // Registers1Window is found here and gets "Debug"; Registers3Window falls through to
    // RegistersWindow, which has the same site but no perspective.
    if (byName.contains(name))
        return byName.value(name);
    // In the present table only the four classes that create() builds itself lack a class entry.
    // The fallback therefore serves them, and a new row whose class has not been entered above.
    return byClass.value(className, Place{"DockBottom", nullptr, nullptr});
}

const QList<DockWindowRow> &DockWindowTable::rows()
{
    return table();
}

// Call this once for a table object: m_windows is only appended to, so a second run would add
// another full set behind the first, and lookups by script name would go on using the first.
void DockWindowTable::create(QWidget *mainWindow, const WindowFactory &factory)
{
    // Made once and shared by all rows. Both forms are needed because the window constructors
    // below differ: some take a pixmap, others an icon.
    const QPixmap pixmap = embeddedPixmap(EmbeddedImage::Window);
    const QIcon icon = embeddedIcon(EmbeddedImage::Window);
    for (const DockWindowRow &row : table()) {
        const QString caption = QString::fromLatin1(row.caption);
        const QString name = QString::fromLatin1(row.name);
        const QString className = QString::fromLatin1(row.className);
        // An empty std::function tests false, which is the case for the default argument; calling
        // it would throw. A factory that returns null for a row hands that row back to the
        // branches below.
        AtriumDockWindow *window = factory ? factory(row, mainWindow) : nullptr;
        // A window from the factory is kept as it is. The typed members such as m_terminal are set
        // only in the branches below, so they stay null for a row that the factory served.
        if (window) {
        } else if (className == QLatin1String("TerminalEmulatorWindow")) {
            m_terminal = new TerminalEmulatorWindow(caption, pixmap, name, mainWindow, row.objectName);
            window = m_terminal;
        } else if (className == QLatin1String("WindowsWindow")) {
            m_windowsList = new WindowsWindow(caption, icon, name, mainWindow, row.objectName);
            window = m_windowsList;
        } else if (className == QLatin1String("OutputWindow")) {
            m_output = new OutputWindow(caption, pixmap, name, mainWindow, row.objectName);
            window = m_output;
        } else if (className == QLatin1String("DebugImmediateWindow")) {
            m_immediate = new DebugImmediateWindow(caption, pixmap, name, mainWindow, row.objectName);
            window = m_immediate;
        } else {
            // Only placeholders get their place from placeOf(); the dedicated windows above and
            // those of the factory are not given one here.
            const Place place = placeOf(name, className);
            window = new PlaceholderDockWindow(caption, icon, name, mainWindow, row.objectName,
                                               QString::fromLatin1(place.site), QString::fromLatin1(place.perspective),
                                               QString::fromLatin1(place.specialSite));
        }
        // Records the table's className on the window itself. All placeholders share one C++
        // class, so this property is what tells a Locals placeholder from a Globals one by class.
        window->setProperty("dockWindowClass", className);
        // Every row must append exactly one entry. Skipping a row would shift the later indices
        // and make scriptWindow() return the wrong windows.
        m_windows << window;
    }
}

// Lists the windows still alive, in creation order. Deleted ones are left out, so an index into
// this list need not match a row index.
QList<AtriumDockWindow *> DockWindowTable::windows() const
{
    QList<AtriumDockWindow *> list;
    for (const QPointer<AtriumDockWindow> &window : m_windows)
        if (window)
            list << window;
    return list;
}

// Compares with the name that the living window reports, not with the table, and returns the first
// exact match. Deleted windows are skipped, so their names give null.
AtriumDockWindow *DockWindowTable::window(const QString &name) const
{
    for (const QPointer<AtriumDockWindow> &window : m_windows)
        if (window && window->name() == name)
            return window;
    return nullptr;
}

AtriumDockWindow *DockWindowTable::scriptWindow(const QString &scriptName) const
{
    // Pairs rows and windows by index. "Bookmarks" is the script name of row 9, for instance, so
    // m_windows.at(9) is returned. The second bound makes the result null before create() has run,
    // and a matching window that was deleted also gives null through its guarded pointer.
    for (int i = 0; i < table().size() && i < m_windows.size(); ++i)
        if (table().at(i).scriptName && scriptName == QLatin1String(table().at(i).scriptName))
            return m_windows.at(i);
    return nullptr;
}

// Null before create(), after the window is deleted, or when the factory supplied this row's
// window. The same holds for the three accessors below.
TerminalEmulatorWindow *DockWindowTable::terminalEmulator() const
{
    return m_terminal;
}

WindowsWindow *DockWindowTable::windowsList() const
{
    return m_windowsList;
}

OutputWindow *DockWindowTable::output() const
{
    return m_output;
}

DebugImmediateWindow *DockWindowTable::immediate() const
{
    return m_immediate;
}
