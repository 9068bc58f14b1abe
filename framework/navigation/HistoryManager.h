#pragma once

#include "navigation/Bookmark.h"

#include <QList>
#include <QObject>

// One history list (recent files, projects, favourites, ...): its entries, newest first.
class HistoryManager : public QObject
{
    Q_OBJECT

public:
    explicit HistoryManager(QObject *parent = nullptr);

    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear();
    // Puts the entry first; an entry of the same path and title moves there instead.
    void addOrReplace(const Bookmark &entry);
    const QList<Bookmark> &entries() const { return m_entries; }
    // The newest entries of the kind (every kind for a negative one), at most count of them.
    QList<Bookmark> recentOfKind(int kind, int count) const;

signals:
    void changed();

private:
    QList<Bookmark> m_entries;
};

// Turns a history entry into the text a menu or list shows.
class BookmarkPresenter
{
public:
    BookmarkPresenter(int field = 0, int style = 0);

    QString text(const Bookmark &entry) const;
    int field() const { return m_field; }
    int style() const { return m_style; }

private:
    int m_field = 0;
    int m_style = 0;
};
