#pragma once

#include "base/HException.h"

#include <QString>

// The failure of opening a solution: the file concerned, the failure text and, for an XML
// syntax error, its line. A message that begins with a blank reads on from the file name.
class SolutionLoadError : public HException
{
public:
    SolutionLoadError(const QString &file, const QString &message);
    SolutionLoadError(const QString &file, const QString &message, int line);

    // The file name and the message as one text.
    static QString combined(const QString &file, const QString &message);

    QString file;
    bool hasPosition = false;
    QString message;
    int line = 0;
    int column = 0;
};
