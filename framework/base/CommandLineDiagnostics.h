#pragma once

#include <QByteArray>

#include <iosfwd>

// The program-wide record that every command-line error goes to. A program makes one
// before its option parser, makes it current, and reads errorCount after parsing.
class CommandLineDiagnostics
{
public:
    CommandLineDiagnostics(const QByteArray &programName, std::ostream &stream);
    ~CommandLineDiagnostics();
    CommandLineDiagnostics(const CommandLineDiagnostics &) = delete;
    CommandLineDiagnostics &operator=(const CommandLineDiagnostics &) = delete;

    void makeCurrent();
    // The current record; before any is made current, one that writes to standard error.
    static CommandLineDiagnostics &current();

    QByteArray programName;
    std::ostream *stream = nullptr;
    int errorCount = 0;
};
