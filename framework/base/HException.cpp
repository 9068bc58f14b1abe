/*
 * Turns each accepted form of text into the one std::string message; Qt strings pass through the
 * local 8-bit encoding.
 */
#include "base/HException.h"

HException::HException(const char *text)
    : message(text ? text : "")
{
}

HException::HException(const std::string &text)
    : message(text)
{
}

HException::HException(const QByteArray &text)
    : message(text.toStdString())
{
}

HException::HException(const QString &text)
    : message(text.toLocal8Bit().toStdString())
{
}

HException::HException(const QString &text, int line, int column)
    : message(text.toLocal8Bit().toStdString())
{
    // "bad" with 3 and 7 reads "bad line: 3 column: 7".
    message += " line: " + std::to_string(line) + " column: " + std::to_string(column);
}

HException::~HException() = default;
