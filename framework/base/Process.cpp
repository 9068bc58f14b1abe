#include "base/Process.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace {

enum class Target { Output, Error, Both };

struct RedirectionToken
{
    const char *text;
    Target target;
    bool append;
};

const RedirectionToken redirectionTokens[] = {
    {">", Target::Output, false},  {"1>", Target::Output, false},
    {">>", Target::Output, true},  {"1>>", Target::Output, true},
    {"2>", Target::Error, false},  {"2>>", Target::Error, true},
    {"&>", Target::Both, false},   {"&>>", Target::Both, true},
};

const RedirectionToken *findToken(const QByteArray &element)
{
    for (const RedirectionToken &token : redirectionTokens) {
        if (element == token.text)
            return &token;
    }
    return nullptr;
}

// Exit code read as a signed 8-bit value; death by a signal gives -1.
int exitStatusOf(int waitStatus)
{
    if (WIFEXITED(waitStatus))
        return static_cast<signed char>(WEXITSTATUS(waitStatus));
    return -1;
}

void closeDescriptor(int &fd)
{
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// Only async-signal-safe calls may run between fork and exec.
void moveOnto(int fd, int target)
{
    if (fd < 0)
        return;
    if (fd == target)
        ::fcntl(fd, F_SETFD, 0);
    else
        ::dup2(fd, target);
}

// The groups of the children that lead their own, for the signals passed on to them. A signal
// handler reads the table, so it is a fixed array of atomics; an empty slot holds 0.
constexpr int childGroupSlots = 1024;
std::atomic<pid_t> childGroups[childGroupSlots];

constexpr int forwardedSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int forwardedCount = int(sizeof forwardedSignals / sizeof forwardedSignals[0]);
struct sigaction previousActions[forwardedCount];
// Whether the handler below has taken over the signal.
std::atomic<bool> forwarding[forwardedCount];

int registerChildGroup(pid_t group)
{
    for (int slot = 0; slot < childGroupSlots; ++slot) {
        pid_t empty = 0;
        if (childGroups[slot].compare_exchange_strong(empty, group))
            return slot;
    }
    return -1;
}

void unregisterChildGroup(int &slot)
{
    if (slot >= 0)
        childGroups[slot].store(0);
    slot = -1;
}

// Passes the signal on to every child group, then lets it take the course it would have taken
// without us: the former handler, or the default action, which for these signals ends us.
void forwardToChildren(int sig, siginfo_t *info, void *context)
{
    const int savedErrno = errno;
    for (std::atomic<pid_t> &slot : childGroups) {
        const pid_t group = slot.load(std::memory_order_relaxed);
        if (group > 0)
            ::kill(-group, sig);
    }
    int index = 0;
    while (index < forwardedCount && forwardedSignals[index] != sig)
        ++index;
    if (index < forwardedCount) {
        const struct sigaction &previous = previousActions[index];
        if (previous.sa_flags & SA_SIGINFO) {
            if (previous.sa_sigaction)
                previous.sa_sigaction(sig, info, context);
        } else if (previous.sa_handler == SIG_DFL) {
            struct sigaction fallback;
            std::memset(&fallback, 0, sizeof fallback);
            fallback.sa_handler = SIG_DFL;
            sigemptyset(&fallback.sa_mask);
            ::sigaction(sig, &fallback, nullptr);
            // Blocked while we run: delivered with its default action once we return.
            ::raise(sig);
        } else if (previous.sa_handler != SIG_IGN) {
            previous.sa_handler(sig);
        }
    }
    errno = savedErrno;
}

void installForwarding()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int i = 0; i < forwardedCount; ++i) {
            struct sigaction current;
            if (::sigaction(forwardedSignals[i], nullptr, &current) != 0)
                continue;
            // A signal the program ignores (as under nohup) stays ignored, for its children too.
            if (!(current.sa_flags & SA_SIGINFO) && current.sa_handler == SIG_IGN)
                continue;
            previousActions[i] = current;
            struct sigaction action;
            std::memset(&action, 0, sizeof action);
            action.sa_sigaction = forwardToChildren;
            action.sa_flags = SA_SIGINFO | SA_RESTART;
            sigemptyset(&action.sa_mask);
            if (::sigaction(forwardedSignals[i], &action, nullptr) == 0)
                forwarding[i].store(true);
        }
    });
}

sigset_t forwardedSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : forwardedSignals)
        sigaddset(&set, sig);
    return set;
}

// The environment block of a child: the inherited entries whose names the overrides do not
// set, then the overrides in order (a later one of the same name wins).
std::vector<QByteArray> childEnvironment(const QList<QByteArray> &overrides)
{
    auto nameOf = [](const QByteArray &entry) {
        const qsizetype equals = entry.indexOf('=');
        return equals < 0 ? entry : entry.left(equals);
    };
    QList<QByteArray> names;
    for (const QByteArray &entry : overrides)
        names.append(nameOf(entry));
    std::vector<QByteArray> block;
    for (char **inherited = environ; inherited && *inherited; ++inherited) {
        const QByteArray entry(*inherited);
        if (!names.contains(nameOf(entry)))
            block.push_back(entry);
    }
    for (qsizetype i = 0; i < overrides.size(); ++i) {
        if (names.lastIndexOf(names.at(i)) == i)
            block.push_back(overrides.at(i).contains('=') ? overrides.at(i) : overrides.at(i) + '=');
    }
    return block;
}

// The program a child runs, searched in the PATH that the child will have: the library's
// search would use ours.
QByteArray programInPath(const QByteArray &program, const std::vector<QByteArray> &block)
{
    if (program.isEmpty() || program.contains('/'))
        return program;
    QByteArray path("/usr/local/bin:/usr/bin:/bin");
    for (const QByteArray &entry : block) {
        if (entry.startsWith("PATH="))
            path = entry.mid(5);
    }
    for (const QByteArray &directory : path.split(':')) {
        const QByteArray candidate = (directory.isEmpty() ? QByteArray(".") : directory) + '/' + program;
        if (::access(candidate.constData(), X_OK) == 0)
            return candidate;
    }
    return program;
}

bool isReadable(int fd)
{
    pollfd entry = {fd, POLLIN, 0};
    int result;
    do {
        result = ::poll(&entry, 1, 0);
    } while (result < 0 && errno == EINTR);
    return result > 0 && entry.revents != 0;
}

} // namespace

Process::Process() = default;

Process::~Process()
{
    endRunningChild();
    closeChannel(0);
    closeChannel(1);
    closeRedirections();
}

void Process::idle()
{
    const timespec pause = {0, 1000000};
    ::nanosleep(&pause, nullptr);
}

int Process::currentProcessId()
{
    return static_cast<int>(::getpid());
}

int Process::start(QList<QByteArray> &arguments, bool waitForExit, const char *workingDirectory,
                   bool capture)
{
    resetRun();
    startError = true;
    if (arguments.isEmpty())
        return -1;
    openRedirections(arguments, workingDirectory);
    if (arguments.isEmpty()) {
        closeRedirections();
        return -1;
    }
    return spawn(arguments, waitForExit, workingDirectory, capture);
}

void Process::resetRun()
{
    endRunningChild();
    closeChannel(0);
    closeChannel(1);
    closeRedirections();
    for (int channel = 0; channel < 2; ++channel) {
        buffer[channel].clear();
        scanPosition[channel] = 0;
        pendingCarriageReturn[channel] = false;
    }
    exitStatus = -1;
    startError = false;
    signalNumber = 0;
    rawExitCode = -1;
}

void Process::openRedirections(QList<QByteArray> &arguments, const char *workingDirectory)
{
    qsizetype first = 0;
    while (first < arguments.size() && !findToken(arguments[first]))
        ++first;
    if (first == arguments.size())
        return;

    // Relative names resolve in the working directory, without changing our own.
    int directory = -1;
    if (workingDirectory && *workingDirectory)
        directory = ::open(workingDirectory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int base = directory >= 0 ? directory : AT_FDCWD;
    auto openFile = [base](const QByteArray &name, bool append) {
        const int flags = O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
        return ::openat(base, name.constData(), flags, 0666);
    };

    for (qsizetype i = first; i + 1 < arguments.size(); i += 2) {
        const RedirectionToken *token = findToken(arguments[i]);
        if (!token)
            continue;
        const QByteArray &name = arguments[i + 1];
        switch (token->target) {
        case Target::Output:
        case Target::Error: {
            int &file = redirection[token->target == Target::Output ? 0 : 1];
            if (file < 0)
                file = openFile(name, token->append);
            break;
        }
        case Target::Both:
            if (redirection[0] < 0 && redirection[1] < 0) {
                redirection[0] = openFile(name, token->append);
                redirection[1] = redirection[0];
            }
            break;
        }
    }
    if (directory >= 0)
        ::close(directory);
    arguments.resize(first);
}

void Process::closeRedirections()
{
    if (redirection[1] == redirection[0])
        redirection[1] = -1;
    closeDescriptor(redirection[0]);
    closeDescriptor(redirection[1]);
}

int Process::spawn(const QList<QByteArray> &arguments, bool waitForExit,
                   const char *workingDirectory, bool capture)
{
    // Everything the child needs is prepared before the fork.
    std::vector<char *> argv;
    argv.reserve(arguments.size() + 1);
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    argv.push_back(nullptr);
    const char *directory = workingDirectory && *workingDirectory ? workingDirectory : nullptr;
    std::vector<QByteArray> environmentBlock;
    std::vector<char *> envp;
    QByteArray program;
    if (!environment.isEmpty()) {
        environmentBlock = childEnvironment(environment);
        for (QByteArray &entry : environmentBlock)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        program = programInPath(arguments.first(), environmentBlock);
    }

    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    // Closed by a successful exec; a failed one writes its errno here first.
    int statusPipe[2] = {-1, -1};
    int nullInput = -1;
    auto closeAll = [&]() {
        for (int *fds : {outPipe, errPipe, statusPipe}) {
            closeDescriptor(fds[0]);
            closeDescriptor(fds[1]);
        }
        closeDescriptor(nullInput);
        closeRedirections();
    };
    bool piped = ::pipe2(statusPipe, O_CLOEXEC) == 0;
    if (piped && capture && redirection[0] < 0)
        piped = ::pipe2(outPipe, O_CLOEXEC) == 0;
    if (piped && capture && redirection[1] < 0)
        piped = ::pipe2(errPipe, O_CLOEXEC) == 0;
    // A captured child in a group of its own would be stopped by SIGTTIN if it read the
    // terminal, and its waiting caller with it.
    int input = standardInput;
    if (piped && input < 0 && capture) {
        nullInput = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        piped = nullInput >= 0;
        input = nullInput;
    }
    if (!piped) {
        closeAll();
        return -1;
    }
    const bool newGroup = !::isatty(input >= 0 ? input : STDIN_FILENO);

    installForwarding();
    bool forwarded[forwardedCount];
    for (int i = 0; i < forwardedCount; ++i)
        forwarded[i] = forwarding[i].load();
    // Held back until the child is in the table, so that none slips past the forwarding; the
    // child must not run our handler before its exec either.
    const sigset_t held = forwardedSet();
    sigset_t previousMask;
    ::pthread_sigmask(SIG_BLOCK, &held, &previousMask);

    const pid_t child = ::fork();
    if (child < 0) {
        ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
        closeAll();
        return -1;
    }
    if (child == 0) {
        for (int i = 0; i < forwardedCount; ++i) {
            if (forwarded[i])
                ::signal(forwardedSignals[i], SIG_DFL);
        }
        ::sigprocmask(SIG_SETMASK, &previousMask, nullptr);
        if (newGroup)
            ::setpgid(0, 0);
        if (input >= 0)
            moveOnto(input, STDIN_FILENO);
        moveOnto(redirection[0] >= 0 ? redirection[0] : outPipe[1], STDOUT_FILENO);
        moveOnto(redirection[1] >= 0 ? redirection[1] : errPipe[1], STDERR_FILENO);
        if (directory && ::chdir(directory) != 0) {
            // The child runs in the inherited directory.
        }
        if (envp.empty())
            ::execvp(argv[0], argv.data());
        else
            ::execve(program.constData(), argv.data(), envp.data());
        const int error = errno;
        ssize_t written = ::write(statusPipe[1], &error, sizeof error);
        (void)written;
        ::_exit(255);
    }

    ownGroup = newGroup;
    launched = !waitForExit && !capture;
    if (ownGroup && !launched) {
        ::setpgid(child, child);
        groupSlot = registerChildGroup(child);
    }
    ::pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    pid = child;
    running = true;
    closeDescriptor(outPipe[1]);
    closeDescriptor(errPipe[1]);
    closeDescriptor(statusPipe[1]);
    closeDescriptor(nullInput);
    closeRedirections();

    int execError = 0;
    ssize_t got;
    do {
        got = ::read(statusPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    closeDescriptor(statusPipe[0]);
    if (got == static_cast<ssize_t>(sizeof execError)) {
        closeDescriptor(outPipe[0]);
        closeDescriptor(errPipe[0]);
        int waitStatus = 0;
        pid_t result;
        do {
            result = ::waitpid(child, &waitStatus, 0);
        } while (result < 0 && errno == EINTR);
        childGone(-1);
        return -1;
    }
    outputPipe = outPipe[0];
    errorPipe = errPipe[0];
    startError = false;

    if (waitForExit && capture) {
        while (outputPipe >= 0 || errorPipe >= 0) {
            pollfd fds[2] = {{outputPipe, POLLIN, 0}, {errorPipe, POLLIN, 0}};
            const int ready = ::poll(fds, 2, 100);
            if (ready < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            for (int channel = 0; channel < 2 && ready > 0; ++channel) {
                if (fds[channel].fd >= 0 && fds[channel].revents != 0
                    && !readChannel(channel))
                    closeChannel(channel);
            }
            idle();
        }
        blockingWait();
        drainRemaining(0);
        drainRemaining(1);
        finishOutput();
        return exitStatus;
    }
    if (waitForExit)
        return blockingWait();
    if (capture)
        return 0;
    for (int check = 0; check < 10; ++check) {
        int waitStatus = 0;
        if (::waitpid(child, &waitStatus, WNOHANG) == child) {
            reaped(waitStatus);
            return exitStatus;
        }
    }
    return 0;
}

int Process::blockingWait()
{
    for (int call = 0; call < 12 && running; ++call) {
        if (call > 0)
            idle();
        int waitStatus = 0;
        if (::waitpid(pid, &waitStatus, 0) == pid) {
            reaped(waitStatus);
            break;
        }
        if (errno == ECHILD) {
            // Reaped elsewhere: the id is no longer ours.
            childGone(-1);
        }
    }
    return exitStatus;
}

void Process::reaped(int waitStatus)
{
    childGone(exitStatusOf(waitStatus));
    signalNumber = WIFSIGNALED(waitStatus) ? WTERMSIG(waitStatus) : 0;
    rawExitCode = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
}

void Process::childGone(int status)
{
    running = false;
    exitStatus = status;
    unregisterChildGroup(groupSlot);
}

void Process::endRunningChild()
{
    if (!running || pid <= 0)
        return;
    if (launched) {
        // Left running by design; reaped here only when it has already ended.
        int waitStatus = 0;
        if (::waitpid(pid, &waitStatus, WNOHANG) == pid)
            reaped(waitStatus);
        else
            childGone(-1);
        return;
    }
    // A child blocked on a full pipe sees it closed and ends.
    closeChannel(0);
    closeChannel(1);
    kill();
    // SIGHUP asks politely; a child that ignores it must not hold us for ever.
    for (int round = 0; round < 200 && running; ++round) {
        int waitStatus = 0;
        const pid_t result = ::waitpid(pid, &waitStatus, WNOHANG);
        if (result == pid) {
            reaped(waitStatus);
        } else if (result < 0 && errno != EINTR) {
            childGone(-1);
        } else {
            const timespec pause = {0, 10000000};
            ::nanosleep(&pause, nullptr);
        }
    }
    if (!running)
        return;
    if (!ownGroup || ::kill(-pid, SIGKILL) != 0)
        ::kill(pid, SIGKILL);
    int waitStatus = 0;
    pid_t result;
    do {
        result = ::waitpid(pid, &waitStatus, 0);
    } while (result < 0 && errno == EINTR);
    if (result == pid)
        reaped(waitStatus);
    else
        childGone(-1);
}

void Process::kill()
{
    if (!running || pid <= 0)
        return;
    // Look without reaping: a child reaped behind our back must not be signalled by id.
    siginfo_t info;
    std::memset(&info, 0, sizeof info);
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0
        && errno == ECHILD) {
        childGone(-1);
        return;
    }
    if (!ownGroup || ::kill(-pid, SIGHUP) != 0)
        ::kill(pid, SIGHUP);
}

int Process::wait()
{
    if (!running) {
        errno = ECHILD;
        return -1;
    }
    int waitStatus = 0;
    pid_t result;
    do {
        result = ::waitpid(pid, &waitStatus, 0);
    } while (result < 0 && errno == EINTR);
    if (result == pid)
        reaped(waitStatus);
    else if (result < 0 && errno == ECHILD)
        childGone(exitStatus);
    return result;
}

bool Process::pollOutput(int &status, int timeout)
{
    if (running) {
        pollfd fds[2] = {{outputPipe, POLLIN, 0}, {errorPipe, POLLIN, 0}};
        int ready = ::poll(fds, 2, std::max(timeout, 0));
        for (int channel = 0; channel < 2 && ready > 0; ++channel) {
            // A bounded number of reads, so a child that writes without pause cannot hold us.
            if (fds[channel].fd >= 0 && fds[channel].revents != 0 && !drainChannel(channel, 64))
                closeChannel(channel);
        }
        int waitStatus = 0;
        const pid_t result = ::waitpid(pid, &waitStatus, WNOHANG);
        if (result == 0)
            return true;
        if (result == pid) {
            reaped(waitStatus);
        } else if (errno == EINTR) {
            return true;
        } else {
            std::printf("waitpid error: %d\n", errno);
            childGone(-1);
        }
    }
    drainRemaining(0);
    drainRemaining(1);
    finishOutput();
    status = exitStatus;
    return false;
}

// One read of what is waiting (poll said the pipe is readable); false at end of file.
bool Process::readChannel(int channel)
{
    const int fd = channelPipe(channel);
    if (fd < 0)
        return false;
    int available = 0;
    if (::ioctl(fd, FIONREAD, &available) != 0 || available <= 0)
        available = 4096;
    QByteArray chunk(available, Qt::Uninitialized);
    const ssize_t got = ::read(fd, chunk.data(), static_cast<size_t>(available));
    if (got > 0) {
        append(channel, chunk.constData(), got);
        return true;
    }
    return got < 0 && (errno == EINTR || errno == EAGAIN);
}

bool Process::drainChannel(int channel, int maxReads)
{
    for (int read = 0; read < maxReads; ++read) {
        if (!readChannel(channel))
            return false;
        int available = 0;
        if (::ioctl(channelPipe(channel), FIONREAD, &available) != 0 || available <= 0)
            return true;
    }
    return true;
}

// After the child has ended: take what is left without blocking on a descendant that keeps
// the pipe open, then close it.
void Process::drainRemaining(int channel)
{
    for (int round = 0; round < 1024 && channelPipe(channel) >= 0; ++round) {
        if (!isReadable(channelPipe(channel)) || !drainChannel(channel, 64))
            break;
    }
    closeChannel(channel);
}

void Process::closeChannel(int channel)
{
    closeDescriptor(channelPipe(channel));
}

void Process::append(int channel, const char *bytes, qsizetype count)
{
    QByteArray &line = buffer[channel];
    qsizetype start = 0;
    if (pendingCarriageReturn[channel]) {
        // The LF of a CR LF pair split between two reads.
        pendingCarriageReturn[channel] = false;
        if (count > 0 && bytes[0] == '\n') {
            ++bytes;
            --count;
        }
    }
    line.append(bytes, count);
    char *text = line.data();
    const qsizetype size = line.size();
    qsizetype i = scanPosition[channel];
    while (i < size) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            ++i;
            continue;
        }
        text[i] = '\0';
        outputLine(channel == 0, text + start);
        ++i;
        if (c == '\r') {
            // Only an LF right after a CR belongs to it; any other byte starts the next line.
            if (i == size)
                pendingCarriageReturn[channel] = true;
            else if (text[i] == '\n')
                ++i;
        }
        start = i;
    }
    line.remove(0, start);
    scanPosition[channel] = line.size();
}

void Process::finishOutput()
{
    for (int channel = 0; channel < 2; ++channel) {
        if (!buffer[channel].isEmpty())
            outputLine(channel == 0, buffer[channel].constData());
        buffer[channel].clear();
        scanPosition[channel] = 0;
        pendingCarriageReturn[channel] = false;
    }
    closeRedirections();
}

ProcessSet::ProcessSet(int capacity)
    : capacity(std::max(capacity, 0))
{
    processes.reserve(static_cast<size_t>(this->capacity));
}

ProcessSet::~ProcessSet() = default;

int ProcessSet::add(Process *process)
{
    if (process && static_cast<int>(processes.size()) < capacity)
        processes.push_back(process);
    return static_cast<int>(processes.size());
}

int ProcessSet::wait(int timeout)
{
    std::vector<pollfd> fds;
    std::vector<int> exitDescriptors;
    bool blind = false;
    for (Process *process : processes) {
        if (process->pid == 0 || !process->running)
            continue;
        for (int fd : {process->outputPipe, process->errorPipe}) {
            if (fd >= 0)
                fds.push_back({fd, POLLIN, 0});
        }
        // The pipes close before the child can be reaped, and a child may have none: a process
        // descriptor becomes readable once the child has ended.
        int exitFd = -1;
#ifdef SYS_pidfd_open
        exitFd = static_cast<int>(::syscall(SYS_pidfd_open, process->pid, 0));
#endif
        if (exitFd >= 0) {
            exitDescriptors.push_back(exitFd);
            fds.push_back({exitFd, POLLIN, 0});
        } else {
            blind = true;
        }
    }
    if (fds.empty() && !blind)
        return 0;
    // Without a process descriptor the end of a child can only be seen by looking again soon.
    const int limit = blind ? std::min(std::max(timeout, 0), 5) : timeout;
    int ready;
    do {
        ready = ::poll(fds.data(), fds.size(), limit);
    } while (ready < 0 && errno == EINTR);
    for (int fd : exitDescriptors)
        ::close(fd);
    return ready;
}
