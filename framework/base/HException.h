#pragma once

#include <QByteArray>
#include <QString>

#include <string>

// The general exception of the system: a complete, human-readable failure text.
// It deliberately has no base class, so a std::exception handler does not catch it.
class HException
{
public:
    explicit HException(const char *text);
    explicit HException(const std::string &text);
    explicit HException(const QByteArray &text);
    explicit HException(const QString &text);
    HException(const QString &text, int line, int column);
    HException(const HException &other) = default;
    HException &operator=(const HException &other) = default;
    virtual ~HException();

    // The message as a Qt string, for message boxes and logs.
    QString text() const { return QString::fromStdString(message); }

    std::string message;
};
