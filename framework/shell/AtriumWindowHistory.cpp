// The main window's history stores: recent files and solutions, browser pages and favourites,
// tasks, news items, package pages and navigation waypoints.
#include "shell/AtriumWindow.h"

#include "navigation/HistoryManager.h"
#include "shell/AtriumWindowParts.h"
#include "widgets/Edit.h"

namespace {

struct StoreDefinition {
    const char *key;
    int mode;
};

// In the window's order; the unnamed ones live in memory only.
constexpr StoreDefinition kStores[AtriumWindow::HistoryStoreCount] = {
    {"Environment/File History", HistoryManager::ByPath},
    {"Environment/Project History", HistoryManager::ByPath},
    {"Environment/Browser/History", HistoryManager::ByPathAndTitle},
    {"Environment/Browser/Favorites", HistoryManager::ByPathAndTitle},
    {"Environment/Browser/Favorites Auto Added", HistoryManager::ByPathAndTitle},
    {nullptr, HistoryManager::ByPathAndTitle},
    {"Environment/Task History", HistoryManager::ByPathAndTitle},
    {"Environment/RSS History", HistoryManager::ByPathAndTitle},
    {nullptr, HistoryManager::ByPathAndTitle},
};

} // namespace

AtriumWindowParts &AtriumWindow::parts()
{
    if (!m_parts)
        m_parts = new AtriumWindowParts(this);
    return *m_parts;
}

void AtriumWindow::createHistoryStores()
{
    AtriumWindowParts &held = parts();
    for (int i = 0; i < HistoryStoreCount; ++i) {
        const StoreDefinition &store = kStores[i];
        held.histories[size_t(i)] =
            new HistoryManager(store.key ? QString::fromLatin1(store.key) : QString(), store.mode, this);
    }
    m_projectHistory = held.histories[ProjectHistoryStore];
}

HistoryManager *AtriumWindow::historyStore(int index) const
{
    if (!m_parts || index < 0 || index >= HistoryStoreCount)
        return nullptr;
    return m_parts->histories[size_t(index)];
}

void AtriumWindow::setDisplayEnabled(bool enabled)
{
    if (enabled == m_displayEnabled)
        return;
    m_displayEnabled = enabled;
    setUpdatesEnabled(enabled);
    // Files opened and pages visited while the display is frozen stay out of the histories.
    for (HistoryStoreIndex index : {FileHistoryStore, BrowserHistoryStore})
        if (HistoryManager *store = historyStore(index))
            store->setRecording(enabled);
    if (enabled) {
        // What gained the focus while frozen was not reported.
        editorFocused(dynamic_cast<Edit *>(activeEdit(false)));
        updateGUI();
    }
}
