#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QProcess;
class TextSink;

// Runs jobs strictly one after another while the event loop goes on: external programs, run
// from their argument lists, and the in-process copy command "pcopy". Each job's output lines
// go to the text sink; a signal reports the end of every job and of the whole list.
class JobQueue : public QObject
{
    Q_OBJECT

public:
    struct Job
    {
        QString title;
        QString workingDirectory;
        // The program, then its arguments.
        QStringList arguments;
        // "name=value" entries that make the child's whole environment; empty inherits ours.
        QStringList environment;
    };

    JobQueue(QObject *parent, TextSink *sink, bool showCommandLines);
    ~JobQueue() override;

    void append(const QString &title, const QString &workingDirectory, const QStringList &arguments,
                const QStringList &environment = QStringList());
    bool isBusy() const;
    int waitingJobs() const { return int(m_jobs.size()); }

public slots:
    // Starts the next job; not called again while a job runs.
    void start();
    // Drops the waiting jobs; the running one goes on.
    void clear();
    // Drops the waiting jobs and kills the running one.
    void kill();
    void setShowCommandLines(bool show) { m_showCommandLines = show; }

signals:
    // The job's exit status; 1 when it could not run, -1 when a signal ended it.
    void jobDone(int status);
    void allJobsDone();

private slots:
    void processExited();
    void readyReadStdout();
    void readyReadStderr();

private:
    void output(const QString &line, bool fromErrorStream);
    // Passes on the complete lines of one stream; with flush also an unfinished last line.
    bool takeLine(int channel, bool flush);
    void readChannel(int channel);

    QList<Job> m_jobs;
    QProcess *m_process = nullptr;
    TextSink *m_sink = nullptr;
    bool m_showCommandLines = false;
    QByteArray m_pending[2];
};
