#include "TextCopy.h"

#include "base/FileSystem.h"
#include "base/HException.h"
#include "properties/PropertyClassList.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTextStream>

namespace {

// Includes nest this deep at most; an include met deeper ends the run.
constexpr int maximumIncludeDepth = 64;
// A line whose expansion still changes after this many passes refers to itself.
constexpr int maximumExpansionPasses = 64;
// A value that holds its own reference grows with every pass; this stops it long before
// memory runs out, while a large value that expands once still passes.
constexpr qsizetype maximumGrowingLineLength = 4 * 1024 * 1024;

QByteArray quoted(const QString &text)
{
    return "\"" + text.toLocal8Bit() + "\"";
}

void copyIncludedFile(const QString &name, QTextStream &output, const QMap<QString, QString> &macros,
                      bool expand, int depth)
{
    if (depth > maximumIncludeDepth)
        throw HException("#include recursion depth exceeded");

    const QString former = currentDirectory();
    const QFileInfo info(name);
    // Moving into the included file's folder makes its own includes relative to it.
    if (former.isEmpty() || name.isEmpty() || !changeDirectory(info.path()))
        throw HException("can't read from " + quoted(name) + " ");
    QFile file(info.fileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        changeDirectory(former);
        throw HException("can't read from " + quoted(name) + " ");
    }
    QTextStream input(&file);
    input.setEncoding(QStringConverter::System);
    copyText(input, output, macros, expand, true, depth + 1);
    file.close();
    if (!changeDirectory(former))
        throw HException("can't change directory back to " + quoted(former) + " ");
}

// Expands the line again and again until it no longer changes.
QString expandLineMacros(const QMap<QString, QString> &macros, const QString &line)
{
    const PropertyClassList *list = PropertyClassList::global();
    QString text = line;
    for (int pass = 0;; ++pass) {
        QString next = list ? list->expandMacros(macros, text, true, true) : text;
        if (next == text)
            return text;
        if (pass + 1 >= maximumExpansionPasses || (pass > 0 && next.size() > maximumGrowingLineLength))
            throw HException("macro recursion depth exceeded");
        text = std::move(next);
    }
}

} // namespace

void copyText(QTextStream &input, QTextStream &output, const QMap<QString, QString> &macros,
              bool expand, bool includes, int depth)
{
    static const QString includeWord = QStringLiteral("#include");
    while (!input.atEnd()) {
        QString line = input.readLine();
        if (includes) {
            const qsizetype at = line.indexOf(includeWord);
            const qsizetype open = at < 0 ? -1 : line.indexOf(QLatin1Char('"'), at + includeWord.size());
            const qsizetype close = open < 0 ? -1 : line.indexOf(QLatin1Char('"'), open + 1);
            if (close >= 0) {
                copyIncludedFile(line.mid(open + 1, close - open - 1), output, macros, expand, depth);
                continue;
            }
        }
        if (expand)
            line = expandLineMacros(macros, line);
        output << line << '\n';
    }
}
