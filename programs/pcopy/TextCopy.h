#pragma once

#include <QMap>
#include <QString>

class QTextStream;

// Includes nest this deep at most; an include met deeper ends the run.
inline constexpr int maximumIncludeDepth = 64;
// A line whose expansion still changes after this many passes refers to itself.
inline constexpr int maximumExpansionPasses = 64;

// Copies the input to the output line by line, inlining each #include "file" and expanding
// macro references as asked. Throws HException with the failure text.
void copyText(QTextStream &input, QTextStream &output, const QMap<QString, QString> &macros,
              bool expand, bool includes, int depth);

// Expands the line again and again until it no longer changes.
QString expandLineMacros(const QMap<QString, QString> &macros, const QString &line);
