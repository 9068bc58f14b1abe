/*
 * Writes items as quoted response file lines and undoes that quoting on the way back.
 */
#include "toolchain/ResponseFileText.h"

QByteArray responseFileLine(const QString &item)
{
    QByteArray line = "\"";
    // Bytes can be tested singly, as no part of a multi-byte UTF-8 character equals a quote or
    // backslash.
    for (const char c : item.toUtf8()) {
        if (c == '\\' || c == '"')
            line += '\\';
        line += c;
    }
    return line + "\"\n";
}

QString responseFileItem(QByteArray line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (!line.startsWith('"'))
        return QString::fromUtf8(line.replace("\"", ""));
    QByteArray item;
    for (qsizetype i = 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            break;
        if (c == '\\' && i + 1 < line.size())
            item += line[++i];
        else
            item += c;
    }
    return QString::fromUtf8(item);
}
