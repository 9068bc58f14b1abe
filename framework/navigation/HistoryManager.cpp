#include "navigation/HistoryManager.h"

HistoryManager::HistoryManager(QObject *parent)
    : QObject(parent)
{
}

void HistoryManager::clear()
{
    m_entries.clear();
    emit changed();
}

void HistoryManager::addOrReplace(const Bookmark &entry)
{
    m_entries.removeIf([&entry](const Bookmark &old) {
        return old.path() == entry.path() && old.displayName() == entry.displayName();
    });
    m_entries.prepend(entry);
    emit changed();
}

QList<Bookmark> HistoryManager::recentOfKind(int kind, int count) const
{
    QList<Bookmark> result;
    for (const Bookmark &entry : m_entries) {
        if (result.size() >= count)
            break;
        if (kind < 0 || entry.kind() == kind)
            result.append(entry);
    }
    return result;
}

BookmarkPresenter::BookmarkPresenter(int field, int style)
    : m_field(field)
    , m_style(style)
{
}

QString BookmarkPresenter::text(const Bookmark &entry) const
{
    return entry.displayName();
}
