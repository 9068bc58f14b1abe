#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <string>

class QDateTime;
class QDir;
class QFileInfo;

class Path;

// Qt 6 has no linked list in its core; its list is implicitly shared in the same way.
using PathList = QList<Path>;

// The separator of every path operation. A backslash is an ordinary character.
inline constexpr char16_t pathSeparatorChar = u'/';

// A file or folder name: a handle on a shared, reference-counted body that cleans its text
// of "." and ".." on first use and caches the file information once it has been asked for.
// Bodies are not locked: a Path and its copies belong to one thread at a time.
class Path
{
public:
    Path();
    Path(const QString &text);
    Path(const char *text);
    Path(const std::string &text);
    Path(const Path &other);
    Path &operator=(const Path &other);
    ~Path();

    // Copy-on-write: a shared body is detached before the text changes.
    void setPath(const QString &text);
    void setPath(const char *text);
    void setPath(const std::string &text);

    // The text as set, without cleaning.
    bool isEmpty() const;

    // The cleaned text.
    QString toString() const;
    QString cleanedText() const { return toString(); }
    QString pathText() const { return toString(); }

    void append(const QString &text);
    Path appended(const QString &text) const;
    bool endsWith(const Path &other) const;

    bool operator==(const Path &other) const;
    bool operator!=(const Path &other) const { return !(*this == other); }
    bool operator<(const Path &other) const;

    // Appends every existing name that this path, read as a wildcard pattern, names.
    void expandWildcards(PathList &list) const;

    // Answered from the cached file information.
    QString filePath() const;
    QString fileName() const;
    QString absoluteFilePath() const;
    QString baseName(bool complete = false) const;
    QString suffix(bool complete = false) const;
    QString dirPath(bool absolute = false) const;
    QDir dir(bool absolute = false) const;
    QStringList components(bool absolute = false) const;
    QStringList dirComponents(bool absolute = false) const;
    bool isDir() const;
    qint64 size() const;
    bool isRelative() const;

    // These read the file system again before they answer.
    bool exists() const;
    bool isWritable() const;
    bool isReadable() const;
    QDateTime created() const;
    QDateTime lastModified() const;
    QDateTime lastRead() const;
    void refresh() const;

private:
    struct Body;

    // A path whose text is known to be clean already (wildcard results).
    static Path fromCleanText(const QString &text);
    friend void expandWildcardPath(const QString &pattern, PathList &list, int start);

    void release();
    Body *cleanBody() const;
    QFileInfo &info() const;

    Body *body;
};

// Text operations on names; none consults the file system unless it says so.
QString cleanPath(const QString &text);
QString cleanedPathText(const QString &text);
bool isSamePathText(const QString &a, const QString &b);
bool isSeparatorChar(QChar c);
bool makeRelativePath(const QString &fromFolder, const QString &toFolder, QString &relative);
bool makeRelativeFilePath(const QString &fromFolder, const QString &file, QString &relative);
QString relativeOrAbsoluteFilePath(const QString &fromFolder, const QString &file);
void expandWildcardPath(const QString &pattern, PathList &list, int start);
