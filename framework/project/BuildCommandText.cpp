/*
 * Cuts joined command text into lists of words and puts names in double quotes, either on one line
 * or in a file. The command splitting builds on the plain splitting; the two quoting functions
 * stand alone.
 */
#include "project/BuildCommandText.h"

#include "base/TextFormatting.h"

#include <QSaveFile>

QStringList splitSkippingEmpty(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return QStringList();
    return text.split(separator, Qt::SkipEmptyParts);
}

QList<QStringList> commandSequence(const QString &text, const QString &separator)
{
    QList<QStringList> commands;
    for (const QString &part : splitSkippingEmpty(text, separator)) {
        const QStringList words = splitCommandLine(part);
        // A part can be non-empty for the split and still yield no word.
        if (!words.isEmpty())
            commands.append(words);
    }
    return commands;
}

QString quotedFileList(const QStringList &names)
{
    QStringList quoted;
    quoted.reserve(names.size());
    for (const QString &name : names)
        quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
    return quoted.join(QLatin1Char(' '));
}

bool writeQuotedFileList(const QString &path, const QStringList &names)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    for (const QString &name : names) {
        const QByteArray line = '"' + name.toUtf8() + "\"\n";
        if (file.write(line) != line.size()) {
            // Until commit() the lines sit in a temporary file, so a short write leaves the old
            // file as it was.
            file.cancelWriting();
            return false;
        }
    }
    return file.commit();
}
