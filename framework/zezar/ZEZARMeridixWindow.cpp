#include "zezar/ZEZARMeridixWindow.h"

#include "debug/ElfDwarfProgramObjectFile.h"
#include "debug/SymbolicDebuggerInterface.h"
#include "projectui/ProjectWindow.h"
#include "zezar/ZEZARProjectSystem.h"

ZEZARMeridixWindow::ZEZARMeridixWindow(const QString &templatesFile)
    : m_templatesFile(templatesFile)
    , m_projectSystem(std::make_unique<ZEZARProjectSystem>(templatesFile, QStringList(), false, false))
{
    // Project elements find their folders through the program-wide project system.
    if (!::projectSystem)
        ::projectSystem = m_projectSystem.get();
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

DebugFrameQueries *ZEZARMeridixWindow::debugFrames() const
{
    return debugger();
}

ProjectElement *ZEZARMeridixWindow::activeProjectElement() const
{
    const auto *explorer = qobject_cast<const ProjectWindow *>(projectExplorer());
    return explorer ? explorer->activeProject() : nullptr;
}

ObjectFileInterface *ZEZARMeridixWindow::newObjectFile(const Path &file, int loadLevel)
{
    return ElfDwarfProgramObjectFile::open(file, loadLevel == 0).release();
}

void ZEZARMeridixWindow::deleteObjectFile(ObjectFileInterface *file)
{
    delete file;
}
