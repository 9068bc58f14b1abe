#pragma once

#include <QList>

class AtriumWindow;
class NewFileTemplate;
class ProjectElement;
class ProjectItem;
class ProjectWindow;
class QObject;

// The main window's project commands that need the explorer's rows and the project dialogs,
// which live above the main window: the product window hands its virtuals over to these.
class ProjectCommands
{
public:
    // The New File dialog on the row (none: a file outside any project) with the standard
    // templates after the window's own.
    static void addNewFileTo(AtriumWindow &window, ProjectItem *item);
    // The "Add Existing Items" chooser, starting in the row element's project folder; each
    // chosen file goes under the row.
    static void addExistingFilesTo(AtriumWindow &window, ProjectItem *item);
    // The New Project wizard: a new solution without an element, else a project in the element's
    // solution, asking where first when into is set.
    static void newProjectInto(AtriumWindow &window, ProjectElement *element, bool into);
    // The templates the main window offers, in the order listed, owned by the owner.
    static QList<NewFileTemplate *> standardFileTemplates(QObject *owner);
    // The window's project explorer, none when the program made none.
    static ProjectWindow *explorerOf(const AtriumWindow &window);
};
