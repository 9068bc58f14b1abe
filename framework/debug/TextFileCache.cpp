/*
 * Keeps the text of the last file read and hands it out again while path, modification time and
 * key all match.
 */
#include "debug/TextFileCache.h"

#include "base/HException.h"

#include <QFile>
#include <QTextStream>

bool TextFileCache::isCurrent(const Path &file, const QString &key) const
{
    return this->file == file && modified == file.lastModified() && this->key == key;
}

QString TextFileCache::readText(const Path &file, const QString &key)
{
    if (isCurrent(file, key))
        return text;
    QFile input(file.toString());
    if (!input.open(QIODevice::ReadOnly))
        throw HException("Cannot open " + file.toString());
    QTextStream stream(&input);
    text = stream.readAll();
    // The entry is replaced only after a successful open, so a failed one leaves the old entry
    // usable.
    this->file = file;
    modified = file.lastModified();
    this->key = key;
    input.close();
    return text;
}
