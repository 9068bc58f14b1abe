/* The one process: a signal raised and not handled ends it with the status a shell shows for
   a signal, 128 plus its number (abort gives 134). */
#include <errno.h>
#include <signal.h>
#include <unistd.h>

enum { ProgramId = 1 };

pid_t getpid(void)
{
    return ProgramId;
}

int kill(pid_t pid, int signal)
{
    if (pid != ProgramId) {
        errno = ESRCH;
        return -1;
    }
    _exit(128 + signal);
}
