#pragma once

#include "base/Path.h"

#include <QDateTime>
#include <QString>

// The text of one file, read again only when the file, its modification time or the caller's
// key has changed.
class TextFileCache
{
public:
    bool isCurrent(const Path &file, const QString &key) const;
    // Throws HException when the file cannot be opened.
    QString readText(const Path &file, const QString &key);

private:
    Path file;
    QDateTime modified;
    QString key;
    QString text;
};
