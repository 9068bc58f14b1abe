#pragma once

#include "navigation/Bookmark.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class EnvironmentPropertyValue;

// One history list (recent files, projects, favourites, ...): its entries, newest first. A list
// with a setting key keeps its entries in that internal environment setting, so they reach the
// settings file with the other settings and come back on the next start.
class HistoryManager : public QObject
{
    Q_OBJECT

public:
    // Mode 0: a list of recently used things, trimmed to recentLimit. Mode 1: a collection (pages,
    // favourites, feed items), trimmed only at collectionLimit to bound the settings file.
    enum Mode { RecentList = 0, Collection = 1 };
    static constexpr int recentLimit = 30;
    static constexpr int collectionLimit = 1000;

    explicit HistoryManager(QObject *parent = nullptr);
    // An empty key keeps the list in memory only.
    HistoryManager(const QString &settingKey, int mode, QObject *parent = nullptr);
    ~HistoryManager() override;

    // Every store made, in order of creation.
    static QList<HistoryManager *> stores();

    const QString &settingKey() const { return m_settingKey; }
    int mode() const { return m_mode; }
    int maximumEntries() const { return m_mode == RecentList ? recentLimit : collectionLimit; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    void clear();
    // Puts the entry first; an entry of the same path and title moves there instead.
    void addOrReplace(const Bookmark &entry);
    void add(const Bookmark &entry);
    // Removes the first entry of that path; false when there is none.
    bool removeKey(const QString &path);
    // While off, add ignores new entries.
    void setRecording(bool on) { m_recording = on; }
    bool isRecording() const { return m_recording; }
    const QList<Bookmark> &entries() const { return m_entries; }
    // The newest entries of the kind (every kind for a negative one), at most count of them.
    QList<Bookmark> recentOfKind(int kind, int count) const;

    // The stored text of one entry, and the entry it gives back; a damaged text gives a null one.
    static QString encodeEntry(const Bookmark &entry);
    static Bookmark decodeEntry(const QString &text);

signals:
    void changed();

private:
    void load();
    void store();
    void changedEntries();

    QString m_settingKey;
    int m_mode = Collection;
    bool m_recording = true;
    QPointer<EnvironmentPropertyValue> m_setting;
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
