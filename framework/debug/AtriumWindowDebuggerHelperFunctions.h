#pragma once

class Path;
class QString;

// The main window's side of a debugger: the window call-backs that every debugger of the IDE
// forwards here, answered from the user's settings and the main window. No virtual operation
// and no data, so a debugger takes it on as a second base at no cost.
class AtriumWindowDebuggerHelperFunctions
{
public:
    // "Environment/Debugger/Maximum Backtrace Calls"; 0 stops unwinding at the innermost frame.
    int maximumBacktraceCalls() const;
    // "Environment/Debugger/Disassembly Show Labels" and "Environment/Debugger/Disassembly Show
    // Source".
    bool disassemblyShowsLabels() const;
    bool disassemblyShowsSource() const;
    // The window's answer to the debugger's question: always yes.
    bool queryWindow() const { return true; }
    // Through the main window's displayError; false (nothing shown) without a main window.
    bool displayError(const QString &message) const;
    // The local file for a file the debug information names, and a line of it (from 1), as the
    // main window finds them; empty without a main window.
    Path findSourceFile(const Path &file) const;
    QString sourceLineText(const Path &file, int line) const;
    // Whether a main window answers; a debugger without one (the command-line loader) answers
    // for itself.
    bool hasMainWindow() const;
};
