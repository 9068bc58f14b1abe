// The main window's three tool lists: the built-in tools, the tools and the search providers
// that the user-interface definition declares, and the tools menu of the current item.
#include "shell/AtriumWindow.h"

#include "navigation/Bookmark.h"
#include "scc/BinaryEditorTool.h"
#include "scc/CodeAnalyzerTool.h"
#include "scc/CodeFormatterTool.h"
#include "scc/DefaultBrowserTool.h"
#include "scc/DisassemblerTool.h"
#include "scc/ExternalEditorTool.h"
#include "scc/PreprocessorTool.h"
#include "scc/ToolDefinitions.h"
#include "shell/AtriumWindowParts.h"
#include "shell/GUIBuilder.h"
#include "widgets/AtriumPopupMenu.h"

// Appends without looking for earlier entries, so it is meant to run once per window; a second
// call would list the tools twice. The order here is also their order in the "OpenWithMenu" menu,
// which setToolsContext fills from this list.
void AtriumWindow::createInternalTools()
{
    AtriumWindowParts &held = parts();
    ProjectSystem *system = projectSystem();
    QList<Tool *> &tools = held.internalTools;
    tools.append(new DisassemblerTool(system, &held.fileTypes, this, "Tool.Disassembler"));
    tools.append(new BinaryEditorTool(system, this, "Tool.BinaryEditor"));
    tools.append(new ExternalEditorTool(system, this, "Tool.ExternalEditor"));
    tools.append(new DefaultBrowserTool(system, this, "Tool.SystemWebBrowser"));
    tools.append(new CodeAnalyzerTool(system, this, "Tool.CodeAnalyzer"));
    tools.append(new PreprocessorTool(system, this, "Tool.Preprocessor"));
    tools.append(new CodeFormatterTool(system, this, "Tool.CodeFormatter"));
}

void AtriumWindow::loadDeclaredTools()
{
    // Without a GUIBuilder nothing is read and nothing is marked as done, so a later call can
    // still load the tools.
    GUIBuilder *builder = GUIBuilder::instance();
    if (!builder)
        return;
    AtriumWindowParts &held = parts();
    // Read once per start; a second build of the menus keeps the tools it has.
    if (!held.externalTools.isEmpty() || !held.extraTools.isEmpty())
        return;
    loadExternalTools(*builder, held.externalTools, projectSystem(), this);
    loadSearchProviders(*builder, held.extraTools, projectSystem(), this);
    if (auto *search = findChild<AtriumPopupMenu *>(QStringLiteral("SearchWithMenu")))
        addSearchProviders(search);
    // Rebuilds the tools menu with no current item, so that the external tools just loaded get a
    // context too.
    setToolsContext(nullptr);
}

// Until m_parts exists this answers a static empty list, which keeps the returned reference valid
// after the call.
const QList<Tool *> &AtriumWindow::internalTools() const
{
    static const QList<Tool *> none;
    return m_parts ? m_parts->internalTools : none;
}

const QList<Tool *> &AtriumWindow::externalTools() const
{
    static const QList<Tool *> none;
    return m_parts ? m_parts->externalTools : none;
}

const QList<Tool *> &AtriumWindow::extraTools() const
{
    static const QList<Tool *> none;
    return m_parts ? m_parts->extraTools : none;
}

void AtriumWindow::addSearchProviders(QWidget *widget)
{
    if (!widget)
        return;
    for (Tool *tool : extraTools())
        tool->addTo(widget);
}

// Empties the menu and fills it again, internal tools first, then external ones. Search providers
// take no part; addSearchProviders places them.
void AtriumWindow::setToolsContext(ProjectElement *element)
{
    auto *menu = findChild<AtriumPopupMenu *>(QStringLiteral("OpenWithMenu"));
    if (menu)
        menu->clear();
    // Read once before the loop, so that the tools of both lists get the same configuration.
    const QString configuration = buildConfiguration();
    for (const QList<Tool *> *list : {&internalTools(), &externalTools()})
        for (Tool *tool : *list) {
            // The context is set before isEnabled() is asked, so the answer can reflect the new
            // item. This happens even when there is no menu to fill.
            tool->setContext(element, configuration);
            if (tool->isEnabled() && menu)
                tool->addTo(menu);
        }
}

// Finds the log through the first code formatter in the internal list, and returns null while
// createInternalTools has not run.
BuildLog *AtriumWindow::codeFormatterLog() const
{
    for (Tool *tool : internalTools())
        if (auto *formatter = qobject_cast<CodeFormatterTool *>(tool))
            return formatter->log();
    return nullptr;
}
