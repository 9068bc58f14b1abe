/*
 * Wraps a QProcess so that a script can set it up, start it and exchange text with it. Output and
 * end of the program are relayed as this object's own signals. The public read methods share three
 * helpers, in which channel 0 means standard output and any other number standard error.
 * Environment and working directory are taken over when a program starts, so they must be set
 * before start().
 */
#include "script/JavaScriptProcessObject.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Eight-bit text up to the first zero byte.
QString textOf(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

} // namespace

JavaScriptProcessObject::JavaScriptProcessObject(QObject *parent, bool inheritEnvironment)
    : QObject(parent)
    , m_process(new QProcess(this))
{
    // The copy makes the system's variables visible to getEnvironmentVariable() and gives later
    // changes a full set to start from.
    if (inheritEnvironment)
        m_process->setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    connect(m_process, &QProcess::readyReadStandardOutput, this, &JavaScriptProcessObject::standardOutputAvailable);
    connect(m_process, &QProcess::readyReadStandardError, this, &JavaScriptProcessObject::standardErrorAvailable);
    connect(m_process, &QProcess::finished, this, &JavaScriptProcessObject::finished);
}

JavaScriptProcessObject::~JavaScriptProcessObject()
{
    // A program still running is killed and given up to 1000 ms to end. The QProcess is a child
    // object, deleted only after this body, so it can still be used here.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(1000);
    }
}

bool JavaScriptProcessObject::start(const QString &program, const QStringList &arguments)
{
    m_process->start(program, arguments, QIODevice::ReadWrite);
    // Blocks until the program has started or failed to, so that the result can be returned
    // directly.
    m_process->waitForStarted();
    if (m_process->state() != QProcess::NotRunning)
        return true;
    // A very short program may already have ended by now. It is not running, but its error is not
    // FailedToStart either, so it counts as started.
    return m_process->error() != QProcess::FailedToStart;
}

bool JavaScriptProcessObject::start(const QString &program)
{
    return start(program, QStringList());
}

bool JavaScriptProcessObject::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

void JavaScriptProcessObject::kill()
{
    m_process->kill();
}

QString JavaScriptProcessObject::getEnvironmentVariable(const QString &name, const QString &defaultValue) const
{
    return m_process->processEnvironment().value(name, defaultValue);
}

void JavaScriptProcessObject::setEnvironmentVariable(const QString &name, const QString &value)
{
    // processEnvironment() returns a copy, so the changed set has to be put back. A program
    // already running keeps the environment it was started with.
    QProcessEnvironment environment = m_process->processEnvironment();
    environment.insert(name, value);
    m_process->setProcessEnvironment(environment);
}

void JavaScriptProcessObject::removeEnvironmentVariable(const QString &name)
{
    QProcessEnvironment environment = m_process->processEnvironment();
    environment.remove(name);
    m_process->setProcessEnvironment(environment);
}

void JavaScriptProcessObject::setWorkingDirectory(const QString &directory)
{
    m_process->setWorkingDirectory(directory);
}

QString JavaScriptProcessObject::readAllOf(int channel)
{
    return textOf(channel == 0 ? m_process->readAllStandardOutput() : m_process->readAllStandardError());
}

QString JavaScriptProcessObject::readLineOf(int channel)
{
    // readLine() works on the current read channel, so the channel is chosen on each call; a call
    // for the other stream may have switched it.
    m_process->setReadChannel(channel == 0 ? QProcess::StandardOutput : QProcess::StandardError);
    QString line = textOf(m_process->readLine());
    // One line feed is removed: "ok\n" gives "ok", while "ok\r\n" keeps its carriage return. An
    // empty result can mean an empty line or no data; canReadLineOf() tells them apart beforehand.
    if (line.endsWith(QLatin1Char('\n')))
        line.chop(1);
    return line;
}

bool JavaScriptProcessObject::canReadLineOf(int channel)
{
    m_process->setReadChannel(channel == 0 ? QProcess::StandardOutput : QProcess::StandardError);
    // True only when a complete line with its line feed is buffered. A last piece of output
    // without one has to be fetched with readAllOf().
    return m_process->canReadLine();
}

QString JavaScriptProcessObject::readStandardOutput() { return readAllOf(0); }
QString JavaScriptProcessObject::readStandardOutputLine() { return readLineOf(0); }
bool JavaScriptProcessObject::canReadStandardOutputLine() { return canReadLineOf(0); }
QString JavaScriptProcessObject::readStandardError() { return readAllOf(1); }
QString JavaScriptProcessObject::readStandardErrorLine() { return readLineOf(1); }
bool JavaScriptProcessObject::canReadStandardErrorLine() { return canReadLineOf(1); }

void JavaScriptProcessObject::writeStandardInput(const QString &text)
{
    // QProcess buffers the bytes and sends them while the event loop or one of its wait functions
    // runs.
    m_process->write(text.toUtf8());
}

int JavaScriptProcessObject::exitCode() const
{
    // The code means something only after the program has finished and normalExit() is true; after
    // a crash it is not valid.
    return m_process->exitCode();
}

bool JavaScriptProcessObject::normalExit() const
{
    return m_process->exitStatus() == QProcess::NormalExit;
}

bool JavaScriptProcessObject::waitForFinished(int milliseconds)
{
    // A process that is not running, even one never started, gives true at once. A negative time
    // waits without limit; otherwise false means that the time ran out first. The calling thread
    // is blocked meanwhile.
    if (m_process->state() != QProcess::NotRunning)
        m_process->waitForFinished(milliseconds);
    return m_process->state() == QProcess::NotRunning;
}
