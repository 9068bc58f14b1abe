#pragma once

struct DockWindowRow;
class AtriumDockWindow;
class AtriumWindow;
class ProjectWindow;
class QWidget;

// Makes the dock windows whose classes live above the shell (project explorer, debugger
// views, help); null leaves the row to the shell's own table.
AtriumDockWindow *createDockWindow(const DockWindowRow &row, QWidget *mainWindow);

// The project explorer has no row of the table: the window makes it before the rows; null when
// the window makes none.
ProjectWindow *createProjectExplorer(AtriumWindow &window);
