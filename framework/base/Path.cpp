/*
 * Holds file names in shared bodies and does the text work on paths behind them. A Path's text
 * passes through cleanPath when it is first read, and info() then builds the cached file
 * information from the cleaned text; setPath discards both results. Copies share one body, so
 * cleaning and refreshing through one handle also show in the others, while a change of text
 * detaches first. The free functions work on plain strings, and expandWildcardPath searches
 * folders and returns its finds as ready-cleaned paths.
 */
#include "base/Path.h"

#include "base/Wildcard.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <memory>
#include <vector>

// The count starts at 1 for the handle that creates the body. fileInfo describes the cleaned text,
// so it must be dropped whenever the text changes.
struct Path::Body
{
    qint32 count = 1;
    QString text;
    bool cleaned = false;
    std::unique_ptr<QFileInfo> fileInfo;
};

Path::Path() : body(new Body) {}

Path::Path(const QString &text) : body(new Body)
{
    body->text = text;
}

Path::Path(const char *text) : body(new Body)
{
    body->text = QString::fromLatin1(text);
}

Path::Path(const std::string &text) : body(new Body)
{
    body->text = QString::fromLatin1(text.data(), qsizetype(text.size()));
}

Path::Path(const Path &other) : body(other.body)
{
    ++body->count;
}

Path &Path::operator=(const Path &other)
{
    // Take the other body first, so self-assignment never frees it.
    Body *taken = other.body;
    ++taken->count;
    release();
    body = taken;
    return *this;
}

Path::~Path()
{
    release();
}

void Path::release()
{
    // After the last release the body pointer dangles, so a caller must assign a new body at once
    // or be the destructor.
    if (--body->count == 0)
        delete body;
}

Path Path::fromCleanText(const QString &text)
{
    Path path(text);
    // With the flag set, toString() returns the text untouched, so the caller vouches that it
    // holds no ".", no doubled separators and no removable "..".
    path.body->cleaned = true;
    return path;
}

void Path::setPath(const QString &text)
{
    // The other handles keep the old text and its cached information. The old count cannot drop to
    // zero here, because at least one of them still holds it.
    if (body->count > 1) {
        Body *detached = new Body;
        detached->text = body->text;
        detached->cleaned = body->cleaned;
        --body->count;
        body = detached;
    }
    body->text = text;
    body->cleaned = false;
    body->fileInfo.reset();
}

void Path::setPath(const char *text)
{
    setPath(QString::fromLatin1(text));
}

void Path::setPath(const std::string &text)
{
    setPath(QString::fromLatin1(text.data(), qsizetype(text.size())));
}

bool Path::isEmpty() const
{
    return body->text.isEmpty();
}

Path::Body *Path::cleanBody() const
{
    // Changes the shared body without detaching, even from const methods: the cleaned text stands
    // for the same path, so every copy may profit from the work.
    if (!body->cleaned) {
        body->text = cleanPath(body->text);
        body->cleaned = true;
    }
    return body;
}

QString Path::toString() const
{
    return cleanBody()->text;
}

void Path::append(const QString &text)
{
    // Plain concatenation with no separator added, and cleaning has already removed a trailing
    // one: "a/" with "b" appended gives "ab", so a child name needs its own leading "/".
    setPath(toString() + text);
}

Path Path::appended(const QString &text) const
{
    return Path(toString() + text);
}

bool Path::endsWith(const Path &other) const
{
    // Compares characters, not components: "/a/xb" ends with "b".
    return toString().endsWith(other.toString(), Qt::CaseSensitive);
}

bool Path::operator==(const Path &other) const
{
    if (body == other.body)
        return true;
    // Only the texts count, so a relative and an absolute name of the same file are different.
    return toString() == other.toString();
}

bool Path::operator<(const Path &other) const
{
    if (body == other.body)
        return false;
    // QString's operator< compares UTF-16 code units, never the locale.
    return toString() < other.toString();
}

void Path::expandWildcards(PathList &list) const
{
    expandWildcardPath(toString(), list, 0);
}

QFileInfo &Path::info() const
{
    Body *b = cleanBody();
    if (!b->fileInfo) {
        b->fileInfo = std::make_unique<QFileInfo>(b->text);
        // One look-up fills every cached answer, so later questions agree with each other.
        // (Priming with size() instead leaves Qt's existence flag wrong for a missing name.)
        b->fileInfo->exists();
    }
    return *b->fileInfo;
}

QString Path::filePath() const { return info().filePath(); }
QString Path::fileName() const { return info().fileName(); }

QString Path::absoluteFilePath() const
{
    // Catches text that cleaning has emptied too, such as ".".
    if (toString().isEmpty())
        return QString();
    return info().absoluteFilePath();
}

QString Path::baseName(bool complete) const
{
    return complete ? info().completeBaseName() : info().baseName();
}

QString Path::suffix(bool complete) const
{
    return complete ? info().completeSuffix() : info().suffix();
}

QString Path::dirPath(bool absolute) const
{
    return absolute ? info().absolutePath() : info().path();
}

QDir Path::dir(bool absolute) const
{
    return absolute ? info().absoluteDir() : info().dir();
}

static QStringList nonEmptyPieces(const QString &text)
{
    // The leading separator leaves no trace: "/usr/lib" and "usr/lib" both give "usr" and "lib".
    return text.split(QChar(pathSeparatorChar), Qt::SkipEmptyParts);
}

QStringList Path::components(bool absolute) const
{
    if (toString().isEmpty())
        return QStringList();
    return nonEmptyPieces(absolute ? info().absoluteFilePath() : info().filePath());
}

QStringList Path::dirComponents(bool absolute) const
{
    if (toString().isEmpty())
        return QStringList();
    return nonEmptyPieces(dirPath(absolute));
}

bool Path::isDir() const { return info().isDir(); }
qint64 Path::size() const { return info().size(); }
bool Path::isRelative() const { return info().isRelative(); }

bool Path::exists() const
{
    refresh();
    return info().exists();
}

bool Path::isWritable() const
{
    refresh();
    return info().isWritable();
}

bool Path::isReadable() const
{
    refresh();
    return info().isReadable();
}

QDateTime Path::created() const
{
    refresh();
    return info().birthTime();
}

QDateTime Path::lastModified() const
{
    refresh();
    return info().lastModified();
}

QDateTime Path::lastRead() const
{
    refresh();
    return info().lastRead();
}

void Path::refresh() const
{
    QFileInfo &fileInfo = info();
    // Drops the old answers, and exists() fetches new ones at once, so that isDir() and size()
    // asked later still reflect this moment.
    fileInfo.refresh();
    fileInfo.exists();
}

QString cleanPath(const QString &text)
{
    const QChar separator(pathSeparatorChar);
    const QList<QStringView> pieces = QStringView(text).split(separator);
    const bool rooted = text.startsWith(separator);

    // Views into the argument, which therefore has to outlive the joining below.
    std::vector<QStringView> kept;
    kept.reserve(size_t(pieces.size()));
    // Counts the names on top of kept that a ".." may still take back. A ".." is kept only while
    // this is 0, so the last piece is a real name whenever it is above 0. "a/./b/../c" becomes
    // "a/c", and "../x/../.." becomes "../..".
    int names = 0;
    bool changed = false;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QStringView piece = pieces[i];
        if (piece == u"..") {
            if (names > 0) {
                // Purely textual: the name goes even if it is a symbolic link whose target has
                // another parent.
                kept.pop_back();
                --names;
                changed = true;
            } else {
                kept.push_back(piece);
            }
        } else if (piece.isEmpty()) {
            // The empty piece before a leading separator is kept so that joining puts the
            // separator back: "//a" becomes "/a".
            if (rooted && i == 0)
                kept.push_back(piece);
            else
                changed = true;
        } else if (piece == u".") {
            changed = true;
        } else {
            kept.push_back(piece);
            ++names;
        }
    }
    if (!changed)
        return text;

    QString result;
    result.reserve(text.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        if (i > 0)
            result += separator;
        result += kept[i];
    }
    return result;
}

QString cleanedPathText(const QString &text)
{
    return cleanPath(text);
}

bool isSamePathText(const QString &a, const QString &b)
{
    return cleanPath(a) == cleanPath(b);
}

bool isSeparatorChar(QChar c)
{
    return c == QChar(pathSeparatorChar);
}

static QStringList absolutePieces(const QString &folder)
{
    return nonEmptyPieces(QDir(folder).absolutePath());
}

bool makeRelativePath(const QString &fromFolder, const QString &toFolder, QString &relative)
{
    relative.clear();
    // An empty result means fromFolder itself. makeRelativeFilePath passes "." for a bare file
    // name, which is thus taken to lie in fromFolder.
    if (toFolder == u".")
        return true;

    // Relative folders are resolved against the current directory of the process.
    const QStringList from = absolutePieces(fromFolder);
    const QStringList to = absolutePieces(toFolder);
    qsizetype common = 0;
    while (common < from.size() && common < to.size() && from[common] == to[common])
        ++common;
    // Folders that share nothing but the root are refused, as "/usr/x" and "/home/y" are, and
    // relative stays empty.
    if (common == 0)
        return false;

    QString result;
    // One step up for each folder left in from, then down into to: from "/a/b/c" to "/a/d" gives
    // "../../d/", and the chop removes the last separator. Equal folders leave the result empty,
    // which still counts as success.
    for (qsizetype i = common; i < from.size(); ++i)
        result += QStringLiteral("../");
    for (qsizetype i = common; i < to.size(); ++i)
        result += to[i] + QChar(pathSeparatorChar);
    result.chop(1);
    relative = result;
    return true;
}

bool makeRelativeFilePath(const QString &fromFolder, const QString &file, QString &relative)
{
    const qsizetype slash = file.lastIndexOf(QChar(pathSeparatorChar));
    QString folder;
    if (slash < 0)
        folder = QStringLiteral(".");
    else if (slash == 0)
        folder = QString(QChar(pathSeparatorChar)); // a file in the root folder
    else
        folder = file.left(slash);
    const QString name = file.mid(slash + 1);

    QString relativeFolder;
    // The caller's relative is left alone on failure, because the folder is worked out in a
    // separate string.
    if (!makeRelativePath(fromFolder, folder, relativeFolder))
        return false;
    // Without the test for an empty folder, a file directly in fromFolder would get a leading "/"
    // and read as absolute.
    relative = relativeFolder.isEmpty() ? name : relativeFolder + QChar(pathSeparatorChar) + name;
    return true;
}

QString relativeOrAbsoluteFilePath(const QString &fromFolder, const QString &file)
{
    QString relative;
    if (makeRelativeFilePath(fromFolder, file, relative))
        return relative;
    return QFileInfo(file).absoluteFilePath();
}

namespace {

QStringList alternatives(const QString &component)
{
    // A semicolon anywhere makes it the only divider, so spaces inside patterns survive: "*.c;my
    // *.h" gives "*.c" and "my *.h". Without one, "*.c *.h" is divided at the space.
    const QChar cut = component.contains(u';') ? QChar(u';') : QChar(u' ');
    QStringList result;
    for (const QString &piece : component.split(cut, Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

bool matchesAny(const QStringList &patterns, const QString &name)
{
    for (const QString &pattern : patterns) {
        if (wildcardMatch(pattern, name, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool hasWildcard(QStringView component)
{
    return component.contains(u'*') || component.contains(u'?');
}

} // namespace

void expandWildcardPath(const QString &pattern, PathList &list, int start)
{
    // start must be the index where a component begins; everything before it is taken literally,
    // even if it contains "*" or "?". The pattern should be clean already, since results are
    // stored without cleaning.
    const QChar separator(pathSeparatorChar);
    qsizetype from = start;
    for (;;) {
        const qsizetype slash = pattern.indexOf(separator, from);
        const qsizetype end = slash < 0 ? pattern.size() : slash;
        const QStringView component = QStringView(pattern).mid(from, end - from);

        if (!hasWildcard(component)) {
            if (slash < 0) {
                // Plain components are passed over unchecked; this single test of the whole name
                // covers them all.
                if (QFileInfo::exists(pattern))
                    list.append(Path::fromCleanText(pattern));
                return;
            }
            from = slash + 1;
            continue;
        }

        const QString folder = pattern.left(from);
        const QString rest = slash < 0 ? QString() : pattern.mid(slash);
        const bool last = slash < 0;
        const QStringList patterns = alternatives(component.toString());

        // Hidden names, broken links and special files are left out; the order is the system's.
        QDir::Filters filters = QDir::Dirs | QDir::NoDotAndDotDot;
        // Plain files count only for the last component, as a match further up must be a folder to
        // be searched.
        if (last)
            filters |= QDir::Files;
        // A relative pattern searches ".", but its results carry no "./" because folder itself
        // stays empty.
        QDirIterator it(folder.isEmpty() ? QStringLiteral(".") : folder, filters);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName();
            if (!matchesAny(patterns, name))
                continue;
            if (last) {
                list.append(Path::fromCleanText(folder + name));
            } else {
                const QString next = folder + name + rest;
                expandWildcardPath(next, list, int(folder.size() + name.size() + 1));
            }
        }
        return;
    }
}
