/*
 * Shows the debugger's disassembly listing as read-only text in a dock window and marks one line
 * of it. locate() has the debugger prepare the listing for an address, replaces the whole text and
 * then marks the address's line; showAddress() gets there through the main window's debugger. The
 * debugger counts lines from 1, while the text blocks and setHighlightedLine() count from 0, with
 * -1 for no line.
 */
#include "debug/DisassemblyWindow.h"

#include "debug/SymbolicDebuggerInterface.h"
#include "editor/CodeEdit.h"
#include "shell/AtriumWindow.h"

#include <QBoxLayout>
#include <QPalette>
#include <QTextBlock>

namespace {

// The view is not an ordinary source editor.
constexpr int kDisassemblyViewKind = 1;

} // namespace

DisassemblyWindow::DisassemblyWindow(const QString &caption, const QIcon &icon, const QString &name, QWidget *parent,
                                     const char *objectName, const QString &className)
    : DebugDockWindow(caption, icon, name, parent, objectName, className)
{
    m_view = new CodeEdit(this, "DisassemblyView");
    m_view->setSpecialView(kDisassemblyViewKind);
    m_view->setReadOnly(true);
    m_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_view->setWindowTitle(QStringLiteral("Location"));
    boxLayout()->addWidget(m_view, 100);
    setFocusProxy(m_view);
}

void DisassemblyWindow::locate(SymbolicDebuggerInterface &debugger, std::uint32_t address, bool moveFocus)
{
    // Locating comes first, because the request for the lines below names no address of its own.
    debugger.locateDisassembly(address);
    QStringList lines;
    debugger.disassemblyLines(lines);
    m_view->setPlainText(lines.join(QLatin1Char('\n')));
    m_view->document()->setModified(false);
    // The debugger counts listing lines from 1.
    const int line = debugger.disassemblyLineForAddress(address);
    setHighlightedLine(line > 0 ? line - 1 : -1);
    if (AtriumWindow *main = AtriumWindow::mainWindow())
        main->showWindow(this, moveFocus);
}

void DisassemblyWindow::showAddress(uint address, int)
{
    AtriumWindow *main = AtriumWindow::mainWindow();
    if (SymbolicDebuggerInterface *debugger = main ? main->debugger() : nullptr)
        locate(*debugger, address, false);
}

void DisassemblyWindow::clearDebugContent()
{
    setHighlightedLine(-1);
    m_view->clear();
    m_view->document()->clearUndoRedoStacks();
    m_view->document()->setModified(false);
    m_view->setWindowTitle(QStringLiteral("Location"));
}

void DisassemblyWindow::setHighlightedLine(int line)
{
    // The block is invalid for -1 and for a line past the end. Both then leave the selection list
    // empty, which takes the previous mark away.
    const QTextBlock block = m_view->document()->findBlockByNumber(line);
    m_highlightedLine = block.isValid() ? line : -1;
    QList<QTextEdit::ExtraSelection> marks;
    if (block.isValid()) {
        QTextEdit::ExtraSelection mark;
        mark.cursor = QTextCursor(block);
        mark.format.setBackground(palette().brush(QPalette::Highlight));
        mark.format.setForeground(palette().brush(QPalette::HighlightedText));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        marks.append(mark);
        m_view->setTextCursor(mark.cursor);
        m_view->centerCursor();
    }
    m_view->setExtraSelections(marks);
}
