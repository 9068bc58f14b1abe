#pragma once

#include "navigation/Bookmark.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class EnvironmentPropertyValue;
class QDataStream;

// One history list (recent files, projects, favourites, ...): its entries, newest first. A list
// with a name keeps its entries in the internal environment setting of that name, so they reach
// the settings file and come back on the next start; saveAll writes them there.
class HistoryManager : public QObject
{
    Q_OBJECT

public:
    // The duplicate rule of loading: one entry per path, or per path and title.
    enum Mode { ByPath = 0, ByPathAndTitle = 1 };
    // The stored form's version; entries last visited or published longer ago are dropped.
    static constexpr qint32 formatVersion = 10;
    static constexpr int expiryDays = 60;

    explicit HistoryManager(QObject *parent = nullptr);
    // An empty name keeps the list in memory only.
    HistoryManager(const QString &name, int mode, QObject *parent = nullptr);
    ~HistoryManager() override;

    // The live managers, in order of construction.
    static QList<HistoryManager *> instances();
    // Writes every named list into its setting (the settings file is written after this).
    static void saveAll();

    QString name() const { return m_name; }
    int mode() const { return m_mode; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Puts the entry first; an entry of the same path and title moves there instead.
    void addOrReplace(const Bookmark &entry);
    // A visit of the entry's place: a place already listed counts the visit, takes the line and
    // title given and moves first; a new one enters first. Ignored while not recording.
    void add(const Bookmark &entry);
    // Removes the first entry of the path; false when there is none.
    bool removePath(const QString &path);
    // Puts the entry first as it is, beside any other of its place. Ignored while not recording.
    void insert(const Bookmark &entry);
    // Drops the count newest entries.
    void removeNewest(int count);
    // Puts the entry in the place of the one at the index (from the newest); out of range does nothing.
    void replace(int index, const Bookmark &entry);
    void setRecording(bool on) { m_recording = on; }
    bool isRecording() const { return m_recording; }
    const QList<Bookmark> &entries() const { return m_entries; }
    // The newest entries of the kind (every kind for a negative one), at most count of them.
    QList<Bookmark> recentOfKind(int kind, int count) const;

    void load();
    void save();
    // The stored text of a list and the entries it gives back under the loading rules; a
    // damaged or foreign text gives none.
    static QString encodeEntries(const QList<Bookmark> &entries);
    static QList<Bookmark> decodeEntries(const QString &text, int mode, const QDateTime &now);
    static void writeBookmark(QDataStream &stream, const Bookmark &entry);
    static void readBookmark(Bookmark &entry, QDataStream &stream, int version);

public slots:
    void clear();

signals:
    void changed();

private:
    QString m_name;
    int m_mode = ByPath;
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
