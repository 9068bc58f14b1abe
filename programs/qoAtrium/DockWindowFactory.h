#pragma once

struct DockWindowRow;
class AtriumDockWindow;
class AtriumWindow;
class ProjectWindow;
class QWidget;

// Makes the dock windows whose classes live above the shell (project explorer, debugger
// views, help); null leaves the row to the shell's own table.
AtriumDockWindow *createDockWindow(const DockWindowRow &row, QWidget *mainWindow);

// The project explorer has no row of the table: it is made before the rows, over the window's
// project system, with its script object entered under "Project" and the builders' built-node
// marker pointed at it.
ProjectWindow *createProjectExplorer(AtriumWindow &window);
