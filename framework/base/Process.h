#pragma once

#include <QByteArray>
#include <QList>

#include <vector>

// One external program run as a child: from an argument vector, never through a shell.
// Standard output and standard error can be captured through pipes and split into lines,
// or sent to files by redirection tokens at the end of the argument list.
//
// As a build tool does: a captured child reads /dev/null unless given an input, and runs in a
// process group of its own so that kill reaches the tools it starts in turn. A child whose
// input is a terminal stays in our group instead, so it can read the terminal. While children
// run, SIGINT, SIGTERM and SIGHUP reaching this program are passed on to their groups before
// the program takes them as it would have. A child still running when its object is destroyed
// or started again is killed and reaped, except one started with neither wait nor capture:
// that one is launched to be left running.
class Process
{
public:
    Process();
    virtual ~Process();
    Process(const Process &) = delete;
    Process &operator=(const Process &) = delete;

    // Removes the redirection part from `arguments`. Answers the exit status when waiting,
    // else 0 (or a status seen at once); -1 for an empty list or a program that could not
    // be started.
    int start(QList<QByteArray> &arguments, bool waitForExit, const char *workingDirectory,
              bool capture);
    // The descriptor the next child reads as its standard input (not taken over; it must stay
    // open until start returns); -1 for the default.
    void setStandardInput(int descriptor) { standardInput = descriptor; }
    // "name=value" entries the children of later starts get over the inherited environment;
    // the program's own environment never changes. An empty list lets them inherit it as is.
    void setEnvironment(const QList<QByteArray> &entries) { environment = entries; }
    const QList<QByteArray> &environmentEntries() const { return environment; }
    // Drives a run started with capture and without wait: true while the child runs. Waits
    // up to timeout milliseconds for output; 0 only looks.
    bool pollOutput(int &status, int timeout = 100);
    // SIGHUP to the child's process group, only while the child is ours and not yet reaped.
    void kill();
    // Blocking wait for the child without its status; answers waitpid's result.
    int wait();

    int processId() const { return pid; }
    // How the last run ended: whether its program could not be started at all, and the signal
    // that ended the child (0 when it exited); a status of -1 alone cannot tell these apart.
    bool startFailed() const { return startError; }
    int terminatingSignal() const { return signalNumber; }
    // The exit code of the last child as the system gave it, 0 to 255; -1 when none.
    int exitCode() const { return rawExitCode; }
    bool isRunning() const { return running; }
    static int currentProcessId();

protected:
    // One complete line of a captured channel; `line` is valid only during the call.
    virtual void outputLine(bool isStandardOutput, const char *line) = 0;
    // Called between waits while a run blocks.
    virtual void idle();

private:
    friend class ProcessSet;

    void resetRun();
    // Ends a child that is still running: SIGHUP, then SIGKILL if it lingers; then reaps it.
    void endRunningChild();
    void openRedirections(QList<QByteArray> &arguments, const char *workingDirectory);
    void closeRedirections();
    int spawn(const QList<QByteArray> &arguments, bool waitForExit, const char *workingDirectory,
              bool capture);
    int blockingWait();
    void reaped(int waitStatus);
    // The child is no longer ours to signal: reaped here or behind our back.
    void childGone(int status);
    int &channelPipe(int channel) { return channel == 0 ? outputPipe : errorPipe; }
    bool readChannel(int channel);
    bool drainChannel(int channel, int maxReads);
    void drainRemaining(int channel);
    void closeChannel(int channel);
    void append(int channel, const char *bytes, qsizetype count);
    void finishOutput();

    QList<QByteArray> environment;
    // The unfinished line of each channel; delivered lines are dropped from the front.
    QByteArray buffer[2];
    // Bytes of the unfinished line already searched for a line end.
    qsizetype scanPosition[2] = {0, 0};
    // A CR ended the last data; an LF that starts the next data belongs to it.
    bool pendingCarriageReturn[2] = {false, false};
    // Files that receive a channel instead of its pipe; both hold one descriptor after "&>".
    int redirection[2] = {-1, -1};
    int pid = 0;
    bool running = false;
    // The child leads a process group of its own (kill and forwarded signals reach the group).
    bool ownGroup = false;
    // Started with neither wait nor capture: not ours to end.
    bool launched = false;
    // Our entry in the table of child groups that signals are passed on to; -1 for none.
    int groupSlot = -1;
    int standardInput = -1;
    int exitStatus = -1;
    bool startError = false;
    int signalNumber = 0;
    int rawExitCode = -1;
    int outputPipe = -1;
    int errorPipe = -1;
};

// Waits for output from several running processes at once.
class ProcessSet
{
public:
    explicit ProcessSet(int capacity);
    ~ProcessSet();
    ProcessSet(const ProcessSet &) = delete;
    ProcessSet &operator=(const ProcessSet &) = delete;

    // Appends and answers the new count; a set already at its capacity stays unchanged.
    int add(Process *process);
    // Returns as soon as a child has output or has ended, or after timeout milliseconds;
    // answers the number of ready channels (0 on timeout, -1 on a failed poll).
    int wait(int timeout);

private:
    std::vector<Process *> processes;
    int capacity = 0;
};
