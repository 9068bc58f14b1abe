#pragma once

#include <QMap>
#include <QString>

class QTextStream;

// Copies the input to the output line by line, inlining each #include "file" and expanding
// macro references as asked. Throws HException with the failure text.
void copyText(QTextStream &input, QTextStream &output, const QMap<QString, QString> &macros,
              bool expand, bool includes, int depth);
