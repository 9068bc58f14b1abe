/*
 * Splits a CMakeLists.txt at two marker texts, sorts the lines between them into lists by the
 * command that opens their block, and joins everything again for a rewrite. A read sets the
 * markers, the surrounding text and the lists; source edits change only the lists; text() then
 * builds the whole file from these fields, and write() saves that result. A successful read has to
 * come before a write to an existing file, because the text around the section lives only in the
 * fields that read fills.
 */
#include "project/CMakeListsSection.h"

#include "base/Path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The closing parenthesis gets a line of its own because read() ends a block only at a line that
// is exactly ")".
void appendBlock(QStringList &lines, const char *opening, const QStringList &entries)
{
    lines.append(QString::fromLatin1(opening));
    lines += entries;
    lines.append(QStringLiteral(")"));
}

QString directoryOf(const QString &path)
{
    return QFileInfo(path).absolutePath();
}

} // namespace

CMakeListsSection::CMakeListsSection() = default;

bool CMakeListsSection::read(const QString &path, const QString &startMarker, const QString &endMarker)
{
    m_startMarker = startMarker;
    m_endMarker = endMarker;
    m_textBefore.clear();
    m_textAfter.clear();
    for (QStringList *list : {&m_sources, &m_defines, &m_includeDirectories, &m_options, &m_otherLines})
        list->clear();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (const qsizetype end = bytes.indexOf('\0'); end >= 0)
        bytes.truncate(end);
    // One character per byte, so that a rewrite gives back every byte outside the section.
    const QString text = QString::fromLatin1(bytes);

    // Without a start marker in the file the section begins at its first character, and without an
    // end marker it runs to the end.
    qsizetype start = 0;
    if (const qsizetype found = startMarker.isEmpty() ? -1 : text.indexOf(startMarker); found >= 0) {
        start = found + startMarker.size();
        // The text before keeps the start marker and the text after begins with the end marker, so
        // text() writes both back without searching for them.
        m_textBefore = text.left(start);
    }
    // Searched after the start marker: an end marker met earlier would make a rewrite
    // repeat the text between the two.
    qsizetype end = text.size();
    if (const qsizetype found = endMarker.isEmpty() ? -1 : text.indexOf(endMarker, start); found >= 0) {
        end = found;
        m_textAfter = text.mid(found);
    }

    QStringList *block = nullptr;
    const struct
    {
        const char *opening;
        QStringList *list;
    } blocks[] = {
        {"target_sources", &m_sources},
        {"target_compile_definitions", &m_defines},
        {"target_compile_options", &m_options},
        {"target_include_directories", &m_includeDirectories},
    };
    for (const QString &line : text.mid(start, end - start).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // Entries are stored as they stand, indentation included, so that a rewrite repeats them
        // unchanged.
        if (block) {
            if (line == QLatin1String(")"))
                block = nullptr;
            else
                block->append(line);
            continue;
        }
        // None of the four openings is a prefix of another, so the order of the table does not
        // matter.
        for (const auto &kind : blocks) {
            if (line.startsWith(QLatin1String(kind.opening))) {
                block = kind.list;
                break;
            }
        }
        if (!block)
            m_otherLines.append(line);
    }
    return true;
}

QByteArray CMakeListsSection::text() const
{
    QStringList lines;
    // The sources block is written even when it has no entries; the other three appear only when
    // they have some. Unrecognised lines follow all blocks, wherever they stood before.
    appendBlock(lines, "target_sources(app PRIVATE", m_sources);
    if (!m_defines.isEmpty())
        appendBlock(lines, "target_compile_definitions(app PRIVATE", m_defines);
    if (!m_includeDirectories.isEmpty())
        appendBlock(lines, "target_include_directories(app PRIVATE", m_includeDirectories);
    if (!m_options.isEmpty())
        appendBlock(lines, "target_compile_options(app PRIVATE", m_options);
    QString text = m_textBefore + QLatin1Char('\n') + lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    if (!m_otherLines.isEmpty())
        text += m_otherLines.join(QLatin1Char('\n')) + QLatin1Char('\n');
    text += m_textAfter;
    return text.toLatin1();
}

bool CMakeListsSection::write(const QString &path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text();
    // A short write is cancelled, which leaves the old file in place instead of replacing it with
    // part of the text.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

void CMakeListsSection::addSource(const QString &cmakeListsPath, const QString &file)
{
    m_sources.append(relativeOrAbsoluteFilePath(directoryOf(cmakeListsPath), file));
}

bool CMakeListsSection::removeSource(const QString &cmakeListsPath, const QString &file)
{
    const QString directory = directoryOf(cmakeListsPath);
    const Path target(file);
    for (qsizetype i = 0; i < m_sources.size(); ++i) {
        // Trimming removes the indentation that read() kept. For /p/CMakeLists.txt the entry
        // "src/main.c" becomes "/p/src/main.c" before the comparison.
        const QString entry = m_sources.at(i).trimmed();
        const QString absolute = QDir::isRelativePath(entry) ? directory + QLatin1Char('/') + entry : entry;
        if (Path(absolute) == target) {
            m_sources.removeAt(i);
            return true;
        }
    }
    return false;
}
