#pragma once

#include <QString>

#include <ostream>

// Failed comparisons of Qt strings (and lists of them) show the text, not its code units.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
