/*
 * Keeps lists of bookmarks, newest first, and stores each named list as Base64 text in an
 * environment setting. A manager loads its list on construction; later changes stay in memory and
 * emit changed() until save() or saveAll() writes them. encodeEntries() and decodeEntries() handle
 * the whole list, while writeBookmark() and readBookmark() handle one record and must agree on the
 * field order. Expired, duplicate and null records are dropped when a list is decoded.
 */
#include "navigation/HistoryManager.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"

#include <QByteArray>
#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

// One list shared by all managers, created on first use. It does not own them: each constructor
// adds its manager and each destructor removes it, so saveAll() meets only living ones.
QList<HistoryManager *> &registry()
{
    static QList<HistoryManager *> managers;
    return managers;
}

const QString internalText = QStringLiteral("(Internal)");
const QString uncategorized = QStringLiteral("Uncategorized");

// The layout the stored lists were written with.
constexpr QDataStream::Version kStreamVersion = QDataStream::Qt_4_8;

bool expired(const QDateTime &time, const QDateTime &now)
{
    // Whole UTC days are compared, so the time of day plays no part. An entry exactly expiryDays
    // old is kept, and an invalid time never expires.
    return time.isValid() && time.toUTC().date().daysTo(now.toUTC().date()) > HistoryManager::expiryDays;
}

// A local file address loses its reference and its "file:" prefix; other addresses keep their
// protocol. Either way percent-encoding goes.
QString storedPath(const QString &text)
{
    const QUrl url(text);
    const QString scheme = url.scheme();
    if (scheme.isEmpty() || scheme == QLatin1String("file")) {
        QString path = text;
        if (scheme == QLatin1String("file"))
            path = path.mid(5);
        const qsizetype hash = path.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            path.truncate(hash);
        return QUrl::fromPercentEncoding(path.toUtf8());
    }
    return QUrl::fromPercentEncoding(text.toUtf8());
}

bool samePlace(const Bookmark &a, const Bookmark &b)
{
    return a.path() == b.path() && a.displayName() == b.displayName();
}

} // namespace

// An empty name leaves m_setting null, so load() and save() do nothing and the list lives in
// memory only.
HistoryManager::HistoryManager(QObject *parent)
    : HistoryManager(QString(), ByPath, parent)
{
}

HistoryManager::HistoryManager(const QString &name, int mode, QObject *parent)
    : QObject(parent)
    , m_name(name)
    , m_mode(mode)
{
    if (!name.isEmpty()) {
        setObjectName(name);
        if (EnvironmentSettings *settings = EnvironmentSettings::instance()) {
            m_setting = settings->definedSetting(name);
            if (!m_setting)
                m_setting = settings->createSetting(std::make_unique<PropertyClass>(
                    name, PropertyClass::StringList, internalText, internalText, internalText, internalText, QString(), 0));
        }
    }
    // Has to come after m_setting is set, or there would be nothing to load. No receiver can be
    // connected yet to hear the changed() signal it emits.
    load();
    registry().append(this);
}

HistoryManager::~HistoryManager()
{
    registry().removeAll(this);
}

QList<HistoryManager *> HistoryManager::instances()
{
    return registry();
}

void HistoryManager::saveAll()
{
    for (HistoryManager *manager : std::as_const(registry()))
        manager->save();
}

void HistoryManager::load()
{
    if (!m_setting)
        return;
    // Entries that have expired by now are left out here, and the next save() removes them from
    // the setting as well.
    m_entries = decodeEntries(m_setting->value(), m_mode, QDateTime::currentDateTimeUtc());
    emit changed();
}

void HistoryManager::save()
{
    if (!m_setting)
        return;
    const QString text = encodeEntries(m_entries);
    // An unchanged list is not written, which avoids touching the setting for nothing.
    if (text != m_setting->value())
        m_setting->setValue(text);
}

void HistoryManager::clear()
{
    m_entries.clear();
    emit changed();
}

// Unlike add() and insert(), this works even while recording is off. Every entry with the same
// path and display name gives way to the new one, whose hit count and times are taken as they are.
void HistoryManager::addOrReplace(const Bookmark &entry)
{
    if (entry.isNull())
        return;
    m_entries.removeIf([&entry](const Bookmark &old) { return samePlace(old, entry); });
    m_entries.prepend(entry);
    emit changed();
}

void HistoryManager::add(const Bookmark &entry)
{
    if (!m_recording || entry.isNull())
        return;
    Bookmark visited = entry;
    const auto known = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&entry](const Bookmark &old) { return old.path() == entry.path(); });
    if (known != m_entries.end()) {
        // The copy must be made before erase(), which invalidates the iterator.
        visited = *known;
        m_entries.erase(known);
        if (entry.line() >= 0)
            visited.setLine(entry.line());
        if (entry.hasDisplayName())
            visited.setDisplayName(entry.displayName());
    }
    visited.setHitCount(visited.hitCount() + 1);
    visited.setLastVisited(QDateTime::currentDateTimeUtc());
    m_entries.prepend(visited);
    emit changed();
}

// Removes the newest entry with this path and stops; older ones with the same path stay.
bool HistoryManager::removePath(const QString &path)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).path() == path) {
            m_entries.removeAt(i);
            emit changed();
            return true;
        }
    return false;
}

// Puts the entry in front without looking for an equal one, so duplicates are possible, and leaves
// its hit count and visit time alone.
void HistoryManager::insert(const Bookmark &entry)
{
    if (!m_recording || entry.isNull())
        return;
    m_entries.prepend(entry);
    emit changed();
}

void HistoryManager::removeNewest(int count)
{
    // A count of 5 on a list of 3 removes 3, and a negative count removes none and emits no
    // signal.
    const qsizetype dropped = std::clamp<qsizetype>(count, 0, m_entries.size());
    if (dropped == 0)
        return;
    m_entries.remove(0, dropped);
    emit changed();
}

void HistoryManager::replace(int index, const Bookmark &entry)
{
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries[index] = entry;
    emit changed();
}

QList<Bookmark> HistoryManager::recentOfKind(int kind, int count) const
{
    QList<Bookmark> result;
    for (const Bookmark &entry : m_entries) {
        if (result.size() >= count)
            break;
        // A negative kind accepts every entry. The order of the list is kept, so the result is
        // newest first.
        if (kind < 0 || entry.kind() == kind)
            result.append(entry);
    }
    return result;
}

// The stream carries no field names, so order and integer widths must mirror readBookmark();
// leaving out one filler would shift every field after it. The zero after the pin is the length of
// an empty text list, the three empty strings fill channel, note and format, and the 0 and -1
// before the line are numbers the reader ignores.
void HistoryManager::writeBookmark(QDataStream &stream, const Bookmark &entry)
{
    stream << entry.path() << entry.displayName() << qint32(entry.hitCount()) << entry.lastVisited()
           << entry.lastClosed() << qint32(entry.rating())
           << (entry.category().isEmpty() ? uncategorized : entry.category()) << qint32(entry.isPinned() ? 1 : 0)
           << qint32(0) << entry.group() << QString() << QString() << QString() << entry.published()
           << qint32(entry.kind()) << qint32(0) << qint32(-1) << qint32(entry.line());
}

// Each version adds fields to the end of the earlier layout, hence the rising tests: a version 3
// record ends after the pin, and the later fields keep the values the entry came with. Failed
// reads are not reported here; the caller checks the stream's status.
void HistoryManager::readBookmark(Bookmark &entry, QDataStream &stream, int version)
{
    QString path;
    QString name;
    qint32 hits = 0;
    QDateTime visited;
    QDateTime closed;
    stream >> path >> name >> hits >> visited >> closed;
    entry.setPath(storedPath(path));
    entry.setDisplayName(name);
    entry.setHitCount(hits);
    entry.setLastVisited(visited);
    entry.setLastClosed(closed);
    if (version >= 2) {
        qint32 rating = 0;
        QString category;
        stream >> rating >> category;
        entry.setRating(rating);
        entry.setCategory(category);
    }
    if (version >= 3) {
        qint32 pinned = 0;
        stream >> pinned;
        entry.setPinned(pinned != 0);
    }
    if (version >= 4) {
        // The text list is read past: the count is outside input, so its strings are read one
        // by one while the stream lasts rather than all at once.
        qint32 count = 0;
        stream >> count;
        for (qint32 i = 0; i < count && !stream.atEnd(); ++i) {
            QString text;
            stream >> text;
        }
        QString group;
        stream >> group;
        entry.setGroup(group);
    }
    if (version >= 5) {
        QString channel;
        QString note;
        QString noteFormat;
        QDateTime published;
        stream >> channel >> note >> noteFormat >> published;
        entry.setPublished(published);
    }
    if (version >= 6) {
        qint32 kind = 0;
        stream >> kind;
        entry.setKind(kind);
    }
    qint32 ignored = 0;
    if (version >= 7)
        stream >> ignored;
    if (version >= 8)
        stream >> ignored;
    if (version >= 9) {
        qint32 line = -1;
        stream >> line;
        entry.setLine(line);
    }
}

QString HistoryManager::encodeEntries(const QList<Bookmark> &entries)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(kStreamVersion);
    // The version leads and the records follow without a count, so the reader goes on to the end
    // of the data. An empty list still yields the encoded version, not an empty string.
    stream << formatVersion;
    for (const Bookmark &entry : entries)
        writeBookmark(stream, entry);
    return QString::fromLatin1(bytes.toBase64());
}

QList<Bookmark> HistoryManager::decodeEntries(const QString &text, int mode, const QDateTime &now)
{
    QList<Bookmark> entries;
    // Padded Base64 always has a length divisible by four. The placeholder "(Internal)" has 10
    // characters and is turned away here as an empty list.
    if (text.isEmpty() || text.size() % 4 != 0)
        return entries;
    const auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return entries;
    QDataStream stream(*decoded);
    stream.setVersion(kStreamVersion);
    qint32 version = 0;
    stream >> version;
    if (version != formatVersion)
        return entries;
    while (!stream.atEnd()) {
        Bookmark entry;
        readBookmark(entry, stream, version);
        // The status stays bad once a read has failed. It is tested on the skipping paths below
        // too, because going on after damage would read records from the wrong position.
        const bool damaged = stream.status() != QDataStream::Ok;
        if (expired(entry.lastVisited(), now) || expired(entry.published(), now)) {
            if (damaged)
                break;
            continue;
        }
        // The first of two equal records wins, which is the newer one, since lists are stored
        // newest first.
        const bool duplicate = std::any_of(entries.cbegin(), entries.cend(), [&](const Bookmark &old) {
            return mode == ByPath ? old.path() == entry.path() : samePlace(old, entry);
        });
        // A mode other than the two known ones keeps no entry at all.
        if (duplicate || (mode != ByPath && mode != ByPathAndTitle) || entry.isNull()) {
            if (damaged)
                break;
            continue;
        }
        entries.append(entry);
        // A record that the block could not hold ends the list; nothing after it is trusted.
        if (stream.status() != QDataStream::Ok)
            break;
    }
    return entries;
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
