#pragma once

#include <QString>
#include <QStringList>

// A file dialog's filter string: a description, "|", and extensions separated by ";".
QString fileFilterDescription(const QString &filter);
QString fileFilterExtensions(const QString &filter);
QStringList fileFilterExtensionList(const QString &filter);
// "*." and each extension, joined by the separator.
QString fileFilterPattern(const QString &filter, const QString &separator);
