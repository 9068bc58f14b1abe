/*
 * Ties the project system, the project explorer and the debugger to the main window. The
 * constructor creates the project system the window owns, and createProjectWindow puts an explorer
 * over it. The selection queries look the explorer up at each call and answer null while there is
 * none, and the file and project commands are passed on to ProjectCommands with this window as
 * their context.
 */
#include "zezar/ZEZARMeridixWindow.h"

#include "build/AtriumBuilderPool.h"
#include "debug/ElfDwarfProgramObjectFile.h"
#include "debug/SymbolicDebuggerInterface.h"
#include "projectui/ProjectCommands.h"
#include "projectui/ProjectWindow.h"
#include "projectui/ProjectWindowScriptClass.h"
#include "zezar/ZEZARProjectSystem.h"

#include <QPointer>

ZEZARMeridixWindow::ZEZARMeridixWindow(const QString &templatesFile)
    : m_templatesFile(templatesFile)
    , m_projectSystem(std::make_unique<ZEZARProjectSystem>(templatesFile, QStringList(), false, false))
{
    // Project elements find their folders, and the project dialogs the solution, through the
    // program-wide project system.
    if (!::projectSystem)
        ::projectSystem = m_projectSystem.get();
    // Runs last so that m_projectSystem is already set. Virtual calls made from here reach this
    // class's overrides, which they would not do from the base constructor.
    constructWindow();
}

ZEZARMeridixWindow::~ZEZARMeridixWindow()
{
    // The readers go while this window's deleteObjectFile is still the one that frees them.
    releaseObjectFiles();
}

ProjectSystem *ZEZARMeridixWindow::projectSystem() const
{
    return m_projectSystem.get();
}

void ZEZARMeridixWindow::createProjectWindow()
{
    if (ProjectCommands::explorerOf(*this))
        return;
    auto *explorer = new ProjectWindow(m_projectSystem.get(), this);
    registerScriptObject(QStringLiteral("Project"), explorer->scriptClass(), explorer);
    if (AtriumBuilderPool *pool = builderPool()) {
        // The pool may keep the marker longer than the explorer lives. The QPointer turns null
        // when the explorer is destroyed, and a late call then does nothing.
        QPointer<ProjectWindow> guard(explorer);
        pool->setBuiltNodeMarker([guard](ProjectElement *node, const QString &configuration) {
            if (guard)
                guard->markBuilt(node, configuration);
        });
    }
}

ProjectItem *ZEZARMeridixWindow::selectedProjectItem() const
{
    ProjectWindow *explorer = ProjectCommands::explorerOf(*this);
    return explorer ? explorer->selectedItem() : nullptr;
}

ProjectElement *ZEZARMeridixWindow::selectedProjectElement() const
{
    ProjectWindow *explorer = ProjectCommands::explorerOf(*this);
    return explorer ? explorer->selectedElement() : nullptr;
}

ProjectItem *ZEZARMeridixWindow::activeProjectItem() const
{
    ProjectWindow *explorer = ProjectCommands::explorerOf(*this);
    return explorer ? explorer->activeProjectItem() : nullptr;
}

void ZEZARMeridixWindow::addNewFileTo(ProjectItem *item)
{
    ProjectCommands::addNewFileTo(*this, item);
}

void ZEZARMeridixWindow::addExistingFilesTo(ProjectItem *item)
{
    ProjectCommands::addExistingFilesTo(*this, item);
}

void ZEZARMeridixWindow::newProjectInto(ProjectElement *element, bool into)
{
    ProjectCommands::newProjectInto(*this, element, into);
}

DebugFrameQueries *ZEZARMeridixWindow::debugFrames() const
{
    return debugger();
}

ProjectElement *ZEZARMeridixWindow::activeProjectElement() const
{
    // The cast gives null both when there is no explorer and when it is of another type.
    const auto *explorer = qobject_cast<const ProjectWindow *>(projectExplorer());
    return explorer ? explorer->activeProject() : nullptr;
}

ObjectFileInterface *ZEZARMeridixWindow::newObjectFile(const Path &file, int loadLevel)
{
    // Ownership passes to the caller, who gives the reader back through deleteObjectFile. Load
    // level 0 passes true to open, and every other level passes false.
    return ElfDwarfProgramObjectFile::open(file, loadLevel == 0).release();
}

void ZEZARMeridixWindow::deleteObjectFile(ObjectFileInterface *file)
{
    delete file;
}
