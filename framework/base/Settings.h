#pragma once

#include "base/Path.h"

#include <QMap>
#include <QString>

// A store of named text values kept in memory and in one XML settings file that several
// programs share. Reads and writes take the ".lck" lock file; a write goes to ".new", keeps the
// previous version as ".bak" and replaces the file only when the new one is complete; a sync
// folds this store's changes into whatever another program has written meanwhile.
class Settings
{
public:
    enum EntryState { Read = 0, Changed = 1, Removed = 2 };

    struct Entry
    {
        QString value;
        int state = Read;
    };
    using Map = QMap<QString, Entry>;

    // Identifies one version of the file: its modification time and the file itself, which
    // every write replaces.
    struct Stamp
    {
        qint64 modifiedNanoseconds = 0;
        quint64 device = 0;
        quint64 inode = 0;
        bool valid = false;
        bool operator==(const Stamp &other) const = default;
    };

    Settings();
    Settings(const Settings &) = delete;
    Settings &operator=(const Settings &) = delete;
    virtual ~Settings();

    bool open(const Path &file);
    bool load();
    bool save();
    bool sync();

    QString value(const QString &name, const QString &defaultValue = QString()) const;
    void setValue(const QString &name, const QString &value);
    void remove(const QString &name);
    void removeMatching(const QString &pattern);
    void reset();

    bool isDirty() const { return dirty; }
    Path fileName() const { return file; }
    const Map &entries() const { return map; }

    static bool readFile(const Path &file, Map &map, Stamp *stamp = nullptr);
    static bool writeFile(const Path &file, const Map &map, Stamp *stamp = nullptr);
    static void merge(Map &fresh, const Map &own);
    static Stamp stampOf(const Path &file);

private:
    enum class ReadResult { Done, Missing, NotLocked, NotReadable, Damaged };

    static ReadResult readFileChecked(const Path &file, Map &map, Stamp *stamp);
    bool writeMap();
    bool mergeAndSave(bool *refreshed);
    bool hasValues() const;

    Map map;
    Path file;
    Stamp stamp;
    bool dirty = false;
};

// The entity encoder and decoder of the settings file and the HTML writers.
QString escapeHtml(const QString &text);
QString unescapeHtml(const QString &text);
