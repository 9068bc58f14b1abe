#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

class QDateTime;
class QObject;

// Text helpers shared by windows and tools, so numbers, sizes, paths and dates look alike.
// Unit systems: 0 decimal (k, M), 1 powers of two (K, M), 2 IEC (ki, Mi).

QString formatThousands(qint32 value, bool withSign = false);
QString formatScaledSize(quint32 value, int unitSystem, const QString &unitSuffix, bool spaced,
                         bool countBelow);
QString formatByteSize(quint32 count, int unitSystem, bool countBelow);

// Mode 0 keeps the root and the tail of the path; mode 1 puts the file name first.
// The dash is the punctuation provider's, passed by callers that know the editor's mode.
QString abbreviatePath(const QString &path, int mode, int maximumLength,
                       const QString &dash = QStringLiteral("--"));

// The age group of date ("Today", "Last Week", ...) relative to today.
QString dateGroupName(const QDate &date, const QDate &today = QDate::currentDate());
QString relativeDateText(const QDate &date, bool monthOnly,
                         const QDate &today = QDate::currentDate());
QString dateTimeText(const QDateTime &dateTime);

QStringList splitCommandLine(const QString &text);
QStringList splitSemicolonList(const QString &text, bool keepEmpty);
void removeAdjacentDuplicates(QStringList &list);

QString base64Text(const QByteArray &bytes);
QString base64Text(const void *data, int length);
QByteArray fromBase64Text(const QString &text);

bool hasNonLatin1Characters(const QString &text);
// True when ancestor is object itself or one of its Qt parents; false for no object.
bool isDescendantObject(const QObject *object, const QObject *ancestor);
