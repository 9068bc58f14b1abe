/*
 * Turns one line of build output into a Bookmark with path, line, column, message and level, where
 * 4 is an error, 3 a warning, 2 a note or remark and 1 a related location. The tool name picks the
 * route: filterLine() recognises banners and context lines, and parseLine() hands over to the IAR
 * or the GNU rules. The GNU route works in stages, from location through keywords to linker
 * phrases and include traces, and later stages may replace what earlier ones found.
 */
#include "toolchain/GCCDiagnosticParser.h"

#include "build/StandardDiagnosticParser.h"
#include "base/Path.h"
#include "navigation/Bookmark.h"

#include <QDir>
#include <QFileInfo>

#include <cstring>

namespace {

bool isIarCompiler(const QString &tool)
{
    return tool == QLatin1String("iccarm") || tool == QLatin1String("iasmarm");
}

// The linker shares the banners with the compiler and assembler, but parseLine() treats its
// messages separately.
bool isIar(const QString &tool)
{
    return isIarCompiler(tool) || tool == QLatin1String("ilinkarm");
}

struct Keyword
{
    const char *text;
    int level;
};

// Searched in table order, not by position in the line: "warning: error: x" matches "error: "
// first and gets level 4. "fatal error: " is covered by the same entry.
const Keyword keywords[] = {
    {"error: ", 4}, {"Error: ", 4}, {"warning: ", 3}, {"Warning: ", 3},
    {"note: ", 2},  {"Info: ", 2},  {"remark: ", 2},
};

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// An existing file that is neither an object nor an executable, relative names taken against
// the base directory (empty: the process's own).
QString existingSource(const QString &name, const QString &base)
{
    if (name.isEmpty())
        return QString();
    const QString path = QDir::isRelativePath(name) && !base.isEmpty() ? base + QLatin1Char('/') + name : name;
    const QFileInfo info(path);
    if (!info.isFile())
        return QString();
    // A location inside an object or executable is no place to open in an editor, so it counts as
    // no source. The suffix is compared with its case.
    const QString suffix = info.suffix();
    if (suffix == QLatin1String("o") || suffix == QLatin1String("elf"))
        return QString();
    return path;
}

} // namespace

GCCDiagnosticParser::GCCDiagnosticParser() = default;

GCCDiagnosticParser::~GCCDiagnosticParser() = default;

bool GCCDiagnosticParser::filterLine(const QString &line)
{
    if (isIar(toolName())) {
        for (const char *banner : {"IAR Assembler", "IAR ANSI C/C++", "IAR ELF Linker", "IAR Systems"}) {
            if (line.contains(QLatin1String(banner)))
                return true;
        }
        return false;
    }
    for (const char *context : {": In function '", ": In member function '", ": At top level:"}) {
        if (line.contains(QLatin1String(context)))
            return true;
    }
    return false;
}

// The IAR routes leave the diagnostic untouched when they return false, while the GNU route
// assigns it in either case, so callers have to go by the result.
bool GCCDiagnosticParser::parseLine(const QString &line, Bookmark &diagnostic, bool fromErrorStream)
{
    if (isIarCompiler(toolName()))
        return parseIarCompilerLine(line, diagnostic);
    if (toolName() == QLatin1String("ilinkarm")) {
        if (!line.contains(QLatin1String("Error[")))
            return false;
        diagnostic = Bookmark(QString(), 0, 0, line, 4);
        return true;
    }
    return parseGnuLine(line, diagnostic, fromErrorStream);
}

bool GCCDiagnosticParser::parseIarCompilerLine(const QString &line, Bookmark &diagnostic) const
{
    // The match is case-sensitive, so "Error[" does not catch "Fatal error[", which has its own
    // entry.
    const std::pair<const char *, int> tags[] = {{"Error[", 4}, {"Warning[", 3}, {"Fatal error[", 4}, {"Remark[", 2}};
    qsizetype tag = -1;
    int level = 0;
    for (const auto &[text, tagLevel] : tags) {
        tag = line.indexOf(QLatin1String(text));
        if (tag >= 0) {
            level = tagLevel;
            break;
        }
    }
    if (tag < 0)
        return false;
    const QString message = line.mid(tag);
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    if (comma < 0) {
        diagnostic = Bookmark(QString(), 0, 0, message, level);
        return true;
    }
    QString file = line.left(comma);
    file.remove(QLatin1Char('"'));
    const qsizetype length = tag - comma - 2;
    bool ok = false;
    const int number = length > 0 ? line.mid(comma + 1, length).trimmed().toInt(&ok) : 0;
    diagnostic = Bookmark(file, ok ? number : 0, 0, message, level);
    return true;
}

bool GCCDiagnosticParser::parseGnuLine(const QString &line, Bookmark &diagnostic, bool fromErrorStream) const
{
    const QByteArray bytes = line.toLocal8Bit();
    const char *text = bytes.constData();
    const bool linker = toolName() == QLatin1String("ld");
    QString path;
    int lineNumber = -1;
    int column = -1;
    QString message;
    int level = 0;
    bool recognised = false;

    QByteArray fileName;
    const char *rest = splitLocation(text, fileName, lineNumber, column);
    // Declared outside the block because rest may point into its buffer until the message is
    // copied.
    QByteArray joined;
    if (!rest && !std::strchr(text, ':')) {
        joined = workingDirectory().toLocal8Bit() + '/' + bytes;
        rest = splitLocation(joined.constData(), fileName, lineNumber, column);
    }
    if (rest) {
        const QString name = QString::fromLocal8Bit(fileName);
        const QString resolved = QDir::isRelativePath(name) ? workingDirectory() + QLatin1Char('/') + name : name;
        path = existingSource(resolved, QString());
        // A location that is just the linker's own name, as in "/usr/bin/ld: ...", is not a source
        // file.
        if (linker && QFileInfo(name).fileName() == QLatin1String("ld"))
            path.clear();
        // Skips what is left of the location, so ":12:5: error: x" continues at "error: x".
        while (*rest && (*rest == ' ' || *rest == '\t' || *rest == ',' || isDigit(*rest) || *rest == ':'))
            ++rest;
        message = QString::fromLocal8Bit(rest);
        // Provisional: a numbered location with text counts as an error until a keyword says
        // otherwise. A location without a line number is still recognised, with level 0.
        level = lineNumber >= 1 && !message.isEmpty() ? 4 : 0;
        recognised = true;
    } else {
        // Discards whatever the failed attempts left in the numbers.
        lineNumber = -1;
        column = -1;
    }

    bool keywordFound = false;
    for (const Keyword &keyword : keywords) {
        if (const char *found = std::strstr(text, keyword.text)) {
            message = QString::fromLocal8Bit(found + std::strlen(keyword.text));
            level = keyword.level;
            recognised = true;
            keywordFound = true;
            break;
        }
    }

    if (!keywordFound && level == 0) {
        bool done = false;
        if (linker && line.endsWith(QLatin1String("first defined here"))) {
            if (const char *colon = std::strchr(text, ':')) {
                QByteArray second;
                int secondLine = -1;
                int secondColumn = -1;
                if (splitLocation(colon + 1, second, secondLine, secondColumn)) {
                    const QString found = existingSource(QString::fromLocal8Bit(second).trimmed(), QString());
                    if (!found.isEmpty()) {
                        path = found;
                        lineNumber = secondLine;
                        level = 1;
                        recognised = true;
                        done = true;
                    }
                }
            }
        } else if (linker && fromErrorStream) {
            // The four characters of "ld: " and all before them are cut, so "/usr/bin/ld: cannot
            // find -lfoo" becomes "cannot find -lfoo".
            const qsizetype at = line.indexOf(QLatin1String("ld: "));
            message = at >= 0 ? line.mid(at + 4) : line;
            level = 4;
            recognised = true;
            done = true;
        }
        if (!done && line.contains(QLatin1String("undefined reference to"))) {
            message = line;
            level = 4;
            recognised = true;
        }
    }

    // Overrides the stages above: even a line marked as a warning becomes an error with its whole
    // text as message, while a path and line already found are kept.
    if (line.contains(QLatin1String("cannot open")) || line.contains(QLatin1String("is full"))) {
        message = line;
        level = 4;
        recognised = true;
    }

    if (level == 0
        && (line.startsWith(QLatin1String("in file included from "), Qt::CaseInsensitive)
            || line.startsWith(QLatin1String("                 from "), Qt::CaseInsensitive))) {
        QByteArray included;
        int includedLine = -1;
        int includedColumn = -1;
        // Both prefixes are 22 characters long, so the location starts at the same offset; the
        // size check rejects a line that ends with the prefix.
        if (bytes.size() > 22 && splitLocation(text + 22, included, includedLine, includedColumn)) {
            const QString found = existingSource(QString::fromLocal8Bit(included), QString());
            if (!found.isEmpty()) {
                path = found;
                lineNumber = includedLine;
                level = 1;
                recognised = true;
            }
        }
    }

    // Assigned even when the line was not recognised; without a location the line and column are
    // -1.
    diagnostic = Bookmark(path.isEmpty() ? QString() : cleanedPathText(path), lineNumber, column, message, level);
    return recognised;
}
