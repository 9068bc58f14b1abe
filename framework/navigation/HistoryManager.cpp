#include "navigation/HistoryManager.h"

#include "properties/EnvironmentPropertyValue.h"
#include "properties/EnvironmentSettings.h"
#include "properties/PropertyClass.h"
#include "properties/PropertyValue.h"

#include <QUrl>

#include <memory>

namespace {

QList<HistoryManager *> &allStores()
{
    static QList<HistoryManager *> stores;
    return stores;
}

const QString internalText = QStringLiteral("(Internal)");
// Fields of a stored entry, each percent-encoded and separated by one space.
enum Field { PathField, NameField, KindField, LineField, ColumnField, CategoryField, PinnedField, PublishedField,
             FieldCount };

QString encoded(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString decoded(const QString &text)
{
    return QUrl::fromPercentEncoding(text.toLatin1());
}

bool sameEntry(const Bookmark &a, const Bookmark &b)
{
    return a.path() == b.path() && a.displayName() == b.displayName();
}

} // namespace

HistoryManager::HistoryManager(QObject *parent)
    : HistoryManager(QString(), Collection, parent)
{
}

HistoryManager::HistoryManager(const QString &settingKey, int mode, QObject *parent)
    : QObject(parent)
    , m_settingKey(settingKey)
    , m_mode(mode == RecentList ? RecentList : Collection)
{
    if (!settingKey.isEmpty())
        setObjectName(settingKey);
    allStores().append(this);
    EnvironmentSettings *settings = EnvironmentSettings::instance();
    if (settingKey.isEmpty() || !settings)
        return;
    m_setting = settings->definedSetting(settingKey);
    if (!m_setting)
        m_setting = settings->createSetting(std::make_unique<PropertyClass>(
            settingKey, PropertyClass::StringList, internalText, internalText, internalText, internalText, QString(), 0));
    load();
}

HistoryManager::~HistoryManager()
{
    allStores().removeOne(this);
}

QList<HistoryManager *> HistoryManager::stores()
{
    return allStores();
}

void HistoryManager::load()
{
    if (!m_setting)
        return;
    // Entries that cannot be read (a damaged or hand-edited file) are dropped, not fatal.
    for (const QString &text : m_setting->stringListValue(false)) {
        const Bookmark entry = decodeEntry(text);
        if (entry.isNull())
            continue;
        if (std::any_of(m_entries.cbegin(), m_entries.cend(), [&entry](const Bookmark &old) { return sameEntry(old, entry); }))
            continue;
        m_entries.append(entry);
        if (m_entries.size() >= maximumEntries())
            break;
    }
}

void HistoryManager::store()
{
    if (!m_setting)
        return;
    QStringList texts;
    texts.reserve(m_entries.size());
    for (const Bookmark &entry : std::as_const(m_entries))
        texts.append(encodeEntry(entry));
    setPropertyStringList(m_setting, texts);
}

void HistoryManager::changedEntries()
{
    while (m_entries.size() > maximumEntries())
        m_entries.removeLast();
    store();
    emit changed();
}

void HistoryManager::clear()
{
    m_entries.clear();
    changedEntries();
}

void HistoryManager::addOrReplace(const Bookmark &entry)
{
    if (entry.isNull())
        return;
    m_entries.removeIf([&entry](const Bookmark &old) { return sameEntry(old, entry); });
    m_entries.prepend(entry);
    changedEntries();
}

void HistoryManager::add(const Bookmark &entry)
{
    if (m_recording)
        addOrReplace(entry);
}

bool HistoryManager::removeKey(const QString &path)
{
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).path() == path) {
            m_entries.removeAt(i);
            changedEntries();
            return true;
        }
    return false;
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

QString HistoryManager::encodeEntry(const Bookmark &entry)
{
    QStringList fields(FieldCount);
    fields[PathField] = encoded(entry.path());
    fields[NameField] = encoded(entry.displayName());
    fields[KindField] = QString::number(entry.kind());
    fields[LineField] = QString::number(entry.line());
    fields[ColumnField] = QString::number(entry.column());
    fields[CategoryField] = encoded(entry.category());
    fields[PinnedField] = entry.isPinned() ? QStringLiteral("1") : QStringLiteral("0");
    fields[PublishedField] = entry.published().isValid() ? entry.published().toUTC().toString(Qt::ISODate) : QString();
    return fields.join(QLatin1Char(' '));
}

Bookmark HistoryManager::decodeEntry(const QString &text)
{
    const QStringList fields = text.split(QLatin1Char(' '));
    if (fields.size() != FieldCount)
        return Bookmark();
    bool kindOk = false;
    bool lineOk = false;
    bool columnOk = false;
    const int kind = fields.at(KindField).toInt(&kindOk);
    const int line = fields.at(LineField).toInt(&lineOk);
    const int column = fields.at(ColumnField).toInt(&columnOk);
    const QString path = decoded(fields.at(PathField));
    if (!kindOk || !lineOk || !columnOk || path.isEmpty() || line < -1 || column < -1)
        return Bookmark();
    Bookmark entry(path, line, column, decoded(fields.at(NameField)), kind);
    entry.setCategory(decoded(fields.at(CategoryField)));
    entry.setPinned(fields.at(PinnedField) == QLatin1String("1"));
    if (!fields.at(PublishedField).isEmpty())
        entry.setPublished(QDateTime::fromString(fields.at(PublishedField), Qt::ISODate));
    return entry;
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
