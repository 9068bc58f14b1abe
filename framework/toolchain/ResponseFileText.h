#pragma once

#include <QByteArray>
#include <QString>

// One item a line, in double quotes, with backslashes and quotes escaped, in UTF-8: the form
// the GNU tools read from "@file" arguments and that makeresolve reads back.
QByteArray responseFileLine(const QString &item);
// The item of one such line (its "\n" may be there or not). A line that does not start
// with a quote is taken as it is, less any quotes.
QString responseFileItem(QByteArray line);
