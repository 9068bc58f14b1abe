/*
 * Finds a text or expression in the files of a folder. The constructor checks the request and
 * builds one expression for both plain and regular searches; run() then lists the files and passes
 * each to searchFile(), which appends its matches to a shared list. After a failed check, run()
 * returns nothing.
 */
#include "navigation/FindFilesSearch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Text files have no NUL byte near their start.
bool looksBinary(const QByteArray &bytes)
{
    // Only the first 8192 bytes count. UTF-16 text usually has NUL bytes there too and is
    // therefore passed over.
    return bytes.left(8192).contains('\0');
}

} // namespace

FindFilesSearch::FindFilesSearch(const Request &request)
    : m_request(request)
{
    if (request.text.isEmpty()) {
        m_error = QStringLiteral("Nothing to find.");
        return;
    }
    if (!QFileInfo(request.folder).isDir()) {
        m_error = QStringLiteral("The folder '%1' does not exist.").arg(request.folder);
        return;
    }
    QString pattern = request.regularExpression ? request.text : QRegularExpression::escape(request.text);
    if (request.wholeWord)
        pattern = QStringLiteral("\\b(?:%1)\\b").arg(pattern);
    m_expression.setPattern(pattern);
    if (!request.matchCase)
        m_expression.setPatternOptions(QRegularExpression::CaseInsensitiveOption);
    if (!m_expression.isValid())
        m_error = QStringLiteral("Invalid regular expression: %1").arg(m_expression.errorString());
}

QList<Bookmark> FindFilesSearch::run(const std::function<bool()> &cancelled)
{
    QList<Bookmark> matches;
    m_filesSearched = 0;
    if (!isValid())
        return matches;
    QStringList nameFilters;
    for (const QString &pattern : m_request.patterns)
        if (!pattern.isEmpty() && pattern != QLatin1String("*") && pattern != QLatin1String("*.*"))
            nameFilters.append(pattern);
    // Links to folders are not followed, so a link loop cannot make the walk endless.
    QDirIterator walk(m_request.folder, nameFilters, QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden,
                      m_request.subfolders ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    QStringList files;
    while (walk.hasNext())
        files.append(walk.next());
    // The directory walk promises no order, so the paths are gathered and sorted first to give
    // repeatable results.
    std::sort(files.begin(), files.end());
    for (const QString &file : std::as_const(files)) {
        // Stopping here keeps the matches found so far, and the caller gets them as an ordinary
        // result.
        if (cancelled && cancelled())
            break;
        searchFile(file, matches);
    }
    return matches;
}

void FindFilesSearch::searchFile(const QString &path, QList<Bookmark> &matches)
{
    QFile file(path);
    // The size is tested before anything is read, so a huge file costs no memory.
    if (file.size() > maximumFileSize || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (looksBinary(bytes))
        return;
    ++m_filesSearched;
    // Each line is matched by itself, so no match can span a line break.
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (int number = 0; number < lines.size(); ++number) {
        QString line = lines.at(number);
        // Files with CR LF endings would otherwise keep the CR, which would show in the results
        // and stop "$" from matching after the last visible character.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        QRegularExpressionMatchIterator found = m_expression.globalMatch(line);
        while (found.hasNext()) {
            const QRegularExpressionMatch match = found.next();
            // An expression such as "x*" also matches nothing at all between characters; those
            // empty hits are dropped.
            if (match.capturedLength() == 0)
                continue;
            Bookmark entry(path, number + 1, int(match.capturedStart()) + 1, line, 0);
            entry.setLength(int(match.capturedLength()));
            matches.append(entry);
        }
    }
}

QStringList FindFilesSearch::patternsOfGroup(const QString &entry)
{
    const qsizetype bar = entry.indexOf(QLatin1Char('|'));
    // An entry without a bar is read as bare extensions, so "cpp;h" gives "*.cpp" and "*.h".
    const QString extensions = bar < 0 ? entry : entry.mid(bar + 1);
    QStringList patterns;
    for (const QString &extension : extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns.append(extension == QLatin1String("*") ? QStringLiteral("*") : QStringLiteral("*.") + extension);
    return patterns;
}
