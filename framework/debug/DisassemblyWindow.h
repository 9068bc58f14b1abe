#pragma once

#include "debug/DebugDockWindow.h"

#include <cstdint>

class CodeEdit;
class SymbolicDebuggerInterface;

// The disassembly dock window: the debugger's listing around a located address, with the
// address's line highlighted.
class DisassemblyWindow : public DebugDockWindow
{
    Q_OBJECT

public:
    DisassemblyWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                      const char *objectName, const QString &className = QStringLiteral("DisassemblyWindow"));

    CodeEdit *view() const { return m_view; }
    // The listing line (from 0) of the located address, -1 for none.
    int highlightedLine() const { return m_highlightedLine; }

    // Shows the listing around the address and the window, giving it the focus when asked.
    void locate(SymbolicDebuggerInterface &debugger, std::uint32_t address, bool moveFocus);
    // The main window's form: the listing around the address from the main window's debugger,
    // the focus left where it is; nothing without a debugger. The listing has one display form,
    // so every option shows the same.
    Q_INVOKABLE void showAddress(uint address, int option);

public slots:
    // Drops what the window showed for the debug session that ended.
    void clearDebugContent();

private:
    void setHighlightedLine(int line);

    CodeEdit *m_view = nullptr;
    int m_highlightedLine = -1;
};
