#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Text helpers of the build steps.

// The text split at every occurrence of the separator, empty parts dropped.
QStringList splitSkippingEmpty(const QString &text, const QString &separator);

// The commands of a value that joins several with the separator, each split into words; parts
// that hold no word are dropped, so that no empty command is ever started.
QList<QStringList> commandSequence(const QString &text, const QString &separator);

// Every name in double quotes, separated by single blanks.
QString quotedFileList(const QStringList &names);

// Writes each name on a line of its own in double quotes, through a new file renamed over the
// old one; false when the file cannot be written.
bool writeQuotedFileList(const QString &path, const QStringList &names);
