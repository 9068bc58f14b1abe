#include "base/Settings.h"

#include "base/FileSystem.h"
#include "base/LockFile.h"
#include "base/SystemServices.h"
#include "base/Wildcard.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

const int lockTimeoutMilliseconds = 1000;

const struct {
    QLatin1StringView reference;
    QChar character;
} htmlEntities[] = {
    {QLatin1StringView("&amp;"), u'&'},
    {QLatin1StringView("&gt;"), u'>'},
    {QLatin1StringView("&lt;"), u'<'},
    {QLatin1StringView("&quot;"), u'"'},
    {QLatin1StringView("&apos;"), u'\''},
    {QLatin1StringView("&middot;"), QChar(0x00b7)},
    {QLatin1StringView("&nbsp;"), u' '},
};

// The file declares no entities; these two are accepted in values all the same.
class HtmlEntityResolver : public QXmlStreamEntityResolver
{
public:
    QString resolveUndeclaredEntity(const QString &name) override
    {
        if (name == u"middot")
            return QString(QChar(0x00b7));
        if (name == u"nbsp")
            return QStringLiteral(" ");
        return QString();
    }
};

// Names are written as they stand; only what would make the file unreadable is encoded.
QString attributeText(const QString &name)
{
    QString text = name;
    text.replace(u'&', QStringLiteral("&amp;"));
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'"', QStringLiteral("&quot;"));
    return text;
}

// XML has no form at all for most control characters, and a reader turns carriage returns into
// line feeds. A carriage return is written as a character reference; another control character
// (and U+FFFE, U+FFFF) as the marker U+FDD0, a noncharacter that no text uses, followed by a
// letter, and the marker itself as two markers. Every value so reads back as it was.
constexpr char16_t valueMarker = 0xFDD0;

QString valueText(const QString &value)
{
    const QString escaped = escapeHtml(value);
    QString text;
    text.reserve(escaped.size());
    for (const QChar c : escaped) {
        const char16_t code = c.unicode();
        if (code == u'\r') {
            text += QStringLiteral("&#13;");
        } else if ((code < 0x20 && code != u'\t' && code != u'\n') || code == 0xFFFE || code == 0xFFFF) {
            text += QStringLiteral("&#xFDD0;");
            text += QChar(code < 0x20 ? char16_t(u'@' + code) : code == 0xFFFE ? u'e' : u'f');
        } else if (code == valueMarker) {
            text += QStringLiteral("&#xFDD0;&#xFDD0;");
        } else {
            text += c;
        }
    }
    return text;
}

QString valueFromText(const QString &text)
{
    if (!text.contains(QChar(valueMarker)))
        return text;
    QString value;
    value.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t code = text.at(i).unicode();
        if (code != valueMarker || i + 1 == text.size()) {
            value += text.at(i);
            continue;
        }
        const char16_t next = text.at(++i).unicode();
        if (next >= u'@' && next <= u'_')
            value += QChar(char16_t(next - u'@'));
        else if (next == u'e' || next == u'f')
            value += QChar(next == u'e' ? char16_t(0xFFFE) : char16_t(0xFFFF));
        else if (next == valueMarker)
            value += QChar(valueMarker);
        else
            value += QString(QChar(valueMarker)) + QChar(next);
    }
    return value;
}

// Moves a file that cannot be read out of the way under a name of its own, never over another
// file; answers that name, or an empty text when it could not be moved.
QString setAside(const QString &name)
{
    const QByteArray from = QFile::encodeName(name);
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const QString aside = name + QStringLiteral(".damaged")
                              + (attempt ? QStringLiteral("-%1").arg(attempt) : QString());
        const QByteArray to = QFile::encodeName(aside);
        if (::link(from.constData(), to.constData()) == 0) {
            if (::unlink(from.constData()) != 0) {
                ::unlink(to.constData());
                return QString();
            }
            return aside;
        }
        if (errno != EEXIST)
            return QString();
    }
    return QString();
}

QByteArray settingsText(const Settings::Map &map)
{
    QString text = QStringLiteral("<!DOCTYPE Tessaly_Settings_File>\n<settings>\n");
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it->state == Settings::Removed)
            continue;
        text += QStringLiteral("  <setting name=\"") + attributeText(it.key()) + QStringLiteral("\">")
                + valueText(it->value) + QStringLiteral("</setting>\n");
    }
    text += QStringLiteral("</settings>\n");
    return text.toUtf8();
}

// Writes the bytes to a fresh file of that name, on disk and closed, and reads them back.
bool writeCompleteFile(const QByteArray &name, const QByteArray &bytes)
{
    // A leftover of an interrupted write (or anything else under the name) is never written through.
    ::unlink(name.constData());
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return false;
    const bool written = writeToDescriptor(descriptor, bytes.constData(), size_t(bytes.size()))
                         && ::fsync(descriptor) == 0;
    if (::close(descriptor) != 0 || !written)
        return false;
    QFile check(QFile::decodeName(name));
    return check.open(QIODevice::ReadOnly) && check.readAll() == bytes;
}

// Keeps the current version as the backup without ever leaving the name empty.
bool makeBackup(const QByteArray &fileName, const QByteArray &backupName)
{
    ::unlink(backupName.constData());
    struct stat info = {};
    if (::lstat(fileName.constData(), &info) != 0)
        return errno == ENOENT;
    if (::link(fileName.constData(), backupName.constData()) == 0)
        return true;
    return QFile::copy(QFile::decodeName(fileName), QFile::decodeName(backupName));
}

void syncFolder(const QByteArray &fileName)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(QFile::decodeName(fileName)).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        ::fsync(descriptor);
        ::close(descriptor);
    }
}

} // namespace

Settings::Settings() = default;

Settings::~Settings()
{
    // The last save merges like any other, so it cannot undo another program's changes.
    if (dirty)
        mergeAndSave(nullptr);
}

bool Settings::open(const Path &file)
{
    this->file = file;
    return load();
}

bool Settings::load()
{
    Stamp fresh;
    if (!readFile(file, map, &fresh))
        return false;
    stamp = fresh;
    dirty = false;
    return true;
}

bool Settings::save()
{
    // A file this store never managed to read is merged into, never overwritten.
    if (!stamp.valid && stampOf(file).valid)
        return mergeAndSave(nullptr);
    return writeMap();
}

bool Settings::sync()
{
    bool refreshed = false;
    mergeAndSave(&refreshed);
    return refreshed;
}

bool Settings::mergeAndSave(bool *refreshed)
{
    const Stamp current = stampOf(file);
    if (!current.valid || current == stamp)
        return dirty ? writeMap() : true;

    Map fresh;
    Stamp freshStamp;
    const ReadResult result = readFileChecked(file, fresh, &freshStamp);
    if (result == ReadResult::Done) {
        if (refreshed)
            *refreshed = true;
        if (!dirty) {
            map = fresh;
            stamp = freshStamp;
            return true;
        }
        // Own changes keep their state until they are in the file, so a failed write loses none.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it->state != Read)
                fresh.insert(it.key(), *it);
        }
        map = fresh;
        stamp = freshStamp;
        return writeMap();
    }
    // A damaged file holds what others put in it: it goes aside under a name of its own before a
    // store with values of its own takes its place. A file that is locked or cannot be opened
    // is left alone and the store stays dirty.
    if (result == ReadResult::Damaged && dirty && hasValues()) {
        const QString name = file.toString();
        QString aside;
        {
            QTx::LockFile lock(name + QStringLiteral(".lck"));
            if (!lock.lock(lockTimeoutMilliseconds))
                return false;
            aside = setAside(name);
        }
        if (aside.isEmpty())
            return false;
        qWarning("settings file %s cannot be read; it is kept as %s and a new one is written",
                 qPrintable(name), qPrintable(aside));
        return writeMap();
    }
    return false;
}

bool Settings::hasValues() const
{
    for (const Entry &entry : map) {
        if (entry.state != Removed)
            return true;
    }
    return false;
}

bool Settings::writeMap()
{
    if (file.isEmpty())
        return false;
    Stamp written;
    if (!writeFile(file, map, &written))
        return false;
    for (auto it = map.begin(); it != map.end();) {
        if (it->state == Removed) {
            it = map.erase(it);
        } else {
            it->state = Read;
            ++it;
        }
    }
    stamp = written;
    dirty = false;
    return true;
}

QString Settings::value(const QString &name, const QString &defaultValue) const
{
    const auto it = map.constFind(name);
    if (it == map.cend() || it->state == Removed)
        return defaultValue;
    return it->value;
}

void Settings::setValue(const QString &name, const QString &value)
{
    const auto it = map.constFind(name);
    if (it != map.cend() && it->state != Removed && it->value == value)
        return;
    map.insert(name, Entry{value, Changed});
    dirty = true;
}

void Settings::remove(const QString &name)
{
    const auto it = map.find(name);
    if (it == map.end())
        return;
    it->state = Removed;
    dirty = true;
}

void Settings::removeMatching(const QString &pattern)
{
    for (auto it = map.begin(); it != map.end();) {
        if (wildcardMatch(pattern, it.key(), Qt::CaseSensitive))
            it = map.erase(it);
        else
            ++it;
    }
    dirty = true;
}

void Settings::reset()
{
    map.clear();
    const QString name = file.toString();
    removeFile(name + QStringLiteral(".bak"));
    QFile::rename(name, name + QStringLiteral(".bak"));
    removeFile(name);
    dirty = false;
}

Settings::Stamp Settings::stampOf(const Path &file)
{
    Stamp result;
    struct stat info = {};
    if (file.isEmpty() || ::stat(QFile::encodeName(file.toString()).constData(), &info) != 0)
        return result;
    result.modifiedNanoseconds = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    result.device = quint64(info.st_dev);
    result.inode = quint64(info.st_ino);
    result.valid = true;
    return result;
}

bool Settings::readFile(const Path &file, Map &map, Stamp *stamp)
{
    return readFileChecked(file, map, stamp) == ReadResult::Done;
}

Settings::ReadResult Settings::readFileChecked(const Path &file, Map &map, Stamp *stamp)
{
    const QString name = file.toString();
    if (name.isEmpty() || !QFileInfo::exists(name))
        return ReadResult::Missing;
    QTx::LockFile lock(name + QStringLiteral(".lck"));
    if (!lock.lock(lockTimeoutMilliseconds))
        return ReadResult::NotLocked;
    QFile input(name);
    if (!input.open(QIODevice::ReadOnly))
        return ReadResult::NotReadable;
    const QByteArray content = input.readAll();
    if (input.error() != QFileDevice::NoError)
        return ReadResult::NotReadable;
    input.close();

    HtmlEntityResolver resolver;
    QXmlStreamReader reader(content);
    reader.setNamespaceProcessing(false);
    reader.setEntityResolver(&resolver);
    Map fresh;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"setting")
            continue;
        const QString settingName = reader.attributes().value(QStringLiteral("name")).toString();
        const QString value = reader.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!settingName.isEmpty())
            fresh.insert(settingName, Entry{valueFromText(value), Read});
    }
    if (reader.hasError())
        return ReadResult::Damaged;
    map = fresh;
    if (stamp)
        *stamp = stampOf(file);
    return ReadResult::Done;
}

bool Settings::writeFile(const Path &file, const Map &map, Stamp *stamp)
{
    const QString name = file.toString();
    if (name.isEmpty())
        return false;
    makeDirectoryPath(QFileInfo(name).absolutePath());
    QTx::LockFile lock(name + QStringLiteral(".lck"));
    if (!lock.lock(lockTimeoutMilliseconds))
        return false;
    const QByteArray fileName = QFile::encodeName(name);
    const QByteArray newName = fileName + ".new";
    if (!writeCompleteFile(newName, settingsText(map)) || !makeBackup(fileName, fileName + ".bak")
        || ::rename(newName.constData(), fileName.constData()) != 0) {
        ::unlink(newName.constData());
        return false;
    }
    syncFolder(fileName);
    if (stamp)
        *stamp = stampOf(file);
    return true;
}

void Settings::merge(Map &fresh, const Map &own)
{
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        if (it->state == Changed)
            fresh.insert(it.key(), Entry{it->value, Read});
        else if (it->state == Removed)
            fresh.remove(it.key());
    }
}

QString escapeHtml(const QString &text)
{
    QString result = text;
    for (const auto &entity : htmlEntities) {
        if (entity.reference == QLatin1StringView("&nbsp;"))
            break;
        result.replace(entity.character, QString(entity.reference));
    }
    return result;
}

QString unescapeHtml(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            bool found = false;
            for (const auto &entity : htmlEntities) {
                if (QStringView(text).mid(i).startsWith(entity.reference)) {
                    result += entity.character;
                    i += entity.reference.size() - 1;
                    found = true;
                    break;
                }
            }
            if (found)
                continue;
        }
        result += text.at(i);
    }
    return result;
}
