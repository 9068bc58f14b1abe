#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

class AtriumDockWindow;
class DebugImmediateWindow;
class OutputWindow;
class QWidget;
class TerminalEmulatorWindow;
class WindowsWindow;

// One row of the IDE's dock windows, in creation order: the vocabulary by which the
// user-interface definition, the window commands, the settings and scripts find them.
struct DockWindowRow {
    const char *caption;
    const char *name;
    const char *objectName;
    const char *className;
    const char *scriptName;
};

// A row's default place: its site in every perspective but the special one, which has its own.
struct DockWindowPlace {
    const char *site;
    const char *perspective;
    const char *specialSite;
};

// The IDE's tool windows, made once at start-up with the main window as parent. Windows whose
// subsystems are not built yet are placeholders with the row's caption, names and place.
class DockWindowTable
{
public:
    static const QList<DockWindowRow> &rows();
    // Where the window of a row sits when the user has not moved it.
    static DockWindowPlace placeOf(const QString &name, const QString &className);

    // Makes a row's window from a subsystem above the shell, or null to let the table make it.
    using WindowFactory = std::function<AtriumDockWindow *(const DockWindowRow &row, QWidget *mainWindow)>;

    // Makes every window of the table; the windows are children of the main window. The
    // factory is asked first for each row.
    void create(QWidget *mainWindow, const WindowFactory &factory = {});
    QList<AtriumDockWindow *> windows() const;
    // The window of a row's name ("FindWindow"), or null.
    AtriumDockWindow *window(const QString &name) const;
    // The window that scripts reach under the script name, or null.
    AtriumDockWindow *scriptWindow(const QString &scriptName) const;

    TerminalEmulatorWindow *terminalEmulator() const;
    WindowsWindow *windowsList() const;
    OutputWindow *output() const;
    DebugImmediateWindow *immediate() const;

private:
    QList<QPointer<AtriumDockWindow>> m_windows;
    QPointer<TerminalEmulatorWindow> m_terminal;
    QPointer<WindowsWindow> m_windowsList;
    QPointer<OutputWindow> m_output;
    QPointer<DebugImmediateWindow> m_immediate;
};
