/*
 * Keeps the menu commands and the editor tip hook that build logs use, both supplied from outside
 * as function pointers. The provider is asked on first need and its actions are held as guarded
 * pointers, which turn null when an action is deleted.
 */
#include "build/BuildLog.h"

#include "widgets/qt3/Q3Action.h"

#include <QPointer>

namespace {

BuildLog::TranscriptActionsProvider g_provider = nullptr;
void (*g_tipHider)() = nullptr;
QList<QPointer<Q3Action>> g_actions;
bool g_fetched = false;

} // namespace

void BuildLog::setTranscriptActionsProvider(TranscriptActionsProvider provider)
{
    g_provider = provider;
    // The old provider's actions go with it, and the next transcriptActions call asks the new one.
    g_actions.clear();
    g_fetched = false;
}

void BuildLog::setEditorTipHider(void (*hider)())
{
    g_tipHider = hider;
}

QList<Q3Action *> BuildLog::transcriptActions()
{
    if (!g_fetched && g_provider) {
        for (Q3Action *action : g_provider())
            g_actions.append(action);
        g_fetched = true;
    }
    // A command deleted with the shell is no longer offered.
    QList<Q3Action *> actions;
    for (const QPointer<Q3Action> &action : std::as_const(g_actions))
        if (action)
            actions.append(action.data());
    return actions;
}

void BuildLog::hideEditorTip()
{
    if (g_tipHider)
        g_tipHider();
}
