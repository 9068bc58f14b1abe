/*
 * Gives a script two ways to follow a program: connect to the signals, or ask with isRunning(),
 * the canRead methods and waitForFinished(). Setup calls come before start(), reading and writing
 * after it, and the exit results once the program has finished.
 */
#pragma once

#include <QObject>
#include <QStringList>

class QProcess;

// A program that a web page's script starts and talks to through its standard streams.
class JavaScriptProcessObject : public QObject
{
    Q_OBJECT

public:
    JavaScriptProcessObject(QObject *parent, bool inheritEnvironment);
    ~JavaScriptProcessObject() override;

    Q_INVOKABLE bool start(const QString &program, const QStringList &arguments);
    Q_INVOKABLE bool start(const QString &program);
    Q_INVOKABLE bool isRunning() const;
    Q_INVOKABLE void kill();
    Q_INVOKABLE QString getEnvironmentVariable(const QString &name, const QString &defaultValue) const;
    Q_INVOKABLE void setEnvironmentVariable(const QString &name, const QString &value);
    Q_INVOKABLE void removeEnvironmentVariable(const QString &name);
    Q_INVOKABLE void setWorkingDirectory(const QString &directory);
    Q_INVOKABLE QString readStandardOutput();
    Q_INVOKABLE QString readStandardOutputLine();
    Q_INVOKABLE bool canReadStandardOutputLine();
    Q_INVOKABLE QString readStandardError();
    Q_INVOKABLE QString readStandardErrorLine();
    Q_INVOKABLE bool canReadStandardErrorLine();
    Q_INVOKABLE void writeStandardInput(const QString &text);
    Q_INVOKABLE int exitCode() const;
    Q_INVOKABLE bool normalExit() const;
    Q_INVOKABLE bool waitForFinished(int milliseconds);

signals:
    // The signals carry no data; a receiver fetches the text with the read methods.
    void standardOutputAvailable();
    void standardErrorAvailable();
    void finished();

private:
    // The channel is 0 for standard output; any other value selects standard error.
    QString readAllOf(int channel);
    QString readLineOf(int channel);
    bool canReadLineOf(int channel);

    // Created with this object as its QObject parent, which deletes it, so it is valid for the
    // object's whole life.
    QProcess *m_process;
};
