#pragma once

struct DockWindowRow;
class AtriumDockWindow;
class QWidget;

// Makes the dock windows whose classes live above the shell (project explorer, debugger
// views, help); null leaves the row to the shell's own table.
AtriumDockWindow *createDockWindow(const DockWindowRow &row, QWidget *mainWindow);
