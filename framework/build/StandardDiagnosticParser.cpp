/*
 * Turns one line of tool output into a Bookmark in two passes. splitLocation first takes a file,
 * line and column off the text, which gives a provisional message and level; a keyword found
 * anywhere in the line then replaces both. The diagnostic is overwritten even when parseLine
 * answers false.
 */
#include "build/StandardDiagnosticParser.h"

#include "navigation/Bookmark.h"

#include <QDir>
#include <QFileInfo>

#include <climits>
#include <cstring>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a decimal number, saturating instead of overflowing on absurdly long digit runs.
const char *readNumber(const char *text, int &value)
{
    long long number = 0;
    while (isDigit(*text)) {
        // Once the value reaches INT_MAX it stops growing, so the long long cannot overflow, yet
        // the remaining digits are still consumed.
        if (number < INT_MAX)
            number = number * 10 + (*text - '0');
        ++text;
    }
    value = number > INT_MAX ? INT_MAX : int(number);
    return text;
}

const char *fileNameStart(const char *text)
{
    for (const char *at = text; *at; ++at) {
        if ((at == text || at[-1] == ' ') && (at[0] == '/' || (at[0] == '.' && at[1] == '/')))
            return at;
    }
    return text;
}

struct Keyword
{
    const char *text;
    int level;
};

constexpr Keyword keywords[] = {
    {"error: ", 4}, {"Error: ", 4}, {"warning: ", 3}, {"Warning: ", 3}, {"note: ", 2}, {"Info: ", 2},
};

} // namespace

const char *findColon(const char *text)
{
    return text ? std::strchr(text, ':') : nullptr;
}

const char *splitLocation(const char *text, QByteArray &fileName, int &line, int &column)
{
    line = -1;
    column = -1;
    fileName.clear();
    if (!text || !*text)
        return nullptr;
    const char *start = fileNameStart(text);
    const char *colon = findColon(start);
    if (!colon)
        return nullptr;
    fileName = QByteArray(start, colon - start);
    const char *rest = colon + 1;
    // A colon with no digit behind it still ends the name: "ld: cannot find x" gives "ld", line -1
    // and the rest " cannot find x".
    if (!isDigit(*rest))
        return rest;
    rest = readNumber(rest, line);
    if (*rest != ':')
        return rest;
    if (!isDigit(rest[1]))
        return rest;
    return readNumber(rest + 1, column);
}

StandardDiagnosticParser::StandardDiagnosticParser() = default;

StandardDiagnosticParser::~StandardDiagnosticParser() = default;

bool StandardDiagnosticParser::parseLine(const QString &text, Bookmark &diagnostic, bool)
{
    const QByteArray bytes = text.toLocal8Bit();
    QByteArray fileName;
    int line = -1;
    int column = -1;
    QString path;
    QString message;
    int level = 0;
    bool isDiagnostic = false;
    if (const char *rest = splitLocation(bytes.constData(), fileName, line, column)) {
        isDiagnostic = true;
        const QString name = QString::fromLocal8Bit(fileName);
        path = QDir::isAbsolutePath(name) ? name : workingDirectory() + QLatin1Char('/') + name;
        if (name.isEmpty() || !QFileInfo::exists(path))
            path.clear();
        while (*rest && (isDigit(*rest) || *rest == ':' || *rest == ','))
            ++rest;
        // With a line number but no keyword the text counts as an error: "a.c:12: bad thing" gives
        // " bad thing" at level 4.
        if (line > 0 && *rest) {
            message = QString::fromLocal8Bit(rest);
            level = 4;
        }
    }
    // Table order decides, not the position in the line: a line holding both "warning: " and
    // "error: " becomes an error.
    for (const Keyword &keyword : keywords) {
        if (const char *found = std::strstr(bytes.constData(), keyword.text)) {
            message = QString::fromLocal8Bit(found + std::strlen(keyword.text));
            level = keyword.level;
            isDiagnostic = true;
            break;
        }
    }
    diagnostic = Bookmark(path, line, column, message, level);
    return isDiagnostic;
}
