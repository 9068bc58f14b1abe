#include "zezar/ZEZARMeridixWindow.h"

#include "debug/SymbolicDebuggerInterface.h"
#include "zezar/ZEZARProjectSystem.h"

ZEZARMeridixWindow::ZEZARMeridixWindow(const QString &templatesFile)
    : m_templatesFile(templatesFile)
    , m_projectSystem(std::make_unique<ZEZARProjectSystem>(templatesFile, QStringList(), false, false))
{
    constructWindow();
}

ZEZARMeridixWindow::~ZEZARMeridixWindow() = default;

ProjectSystem *ZEZARMeridixWindow::projectSystem() const
{
    return m_projectSystem.get();
}

DebugFrameQueries *ZEZARMeridixWindow::debugFrames() const
{
    return debugger();
}
