// A program that runs children through Process, for the tests that need it in a terminal of
// its own or that end it by a signal.
//   process_test_helper read   runs a captured child that reads its standard input and prints
//                              what the child read and its status
//   process_test_helper hold   starts a captured child that starts a grandchild, prints both ids
//                              and waits for the child for ever
//   process_test_helper parent the child of hold: starts sleep 60, prints its id and waits
// (A shell would start the grandchild with SIGINT ignored.)
#include "base/Process.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class LineProcess : public Process
{
public:
    std::vector<std::string> lines;

protected:
    void outputLine(bool, const char *line) override { lines.push_back(line); }
};

int readInput()
{
    LineProcess process;
    QList<QByteArray> arguments = {"sh", "-c", "read line; echo \"read:[$line]\""};
    const int status = process.start(arguments, true, nullptr, true);
    for (const std::string &line : process.lines)
        std::printf("%s\n", line.c_str());
    std::printf("status %d\n", status);
    return 0;
}

int parent()
{
    const pid_t child = ::fork();
    if (child == 0) {
        ::execlp("sleep", "sleep", "60", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    std::printf("%d\n", int(child));
    std::fflush(stdout);
    ::waitpid(child, nullptr, 0);
    return 0;
}

int hold(const char *self)
{
    LineProcess process;
    QList<QByteArray> arguments = {self, "parent"};
    if (process.start(arguments, false, nullptr, true) != 0)
        return 1;
    int status = 0;
    bool announced = false;
    while (process.pollOutput(status)) {
        if (!announced && !process.lines.empty()) {
            std::printf("%d %s\n", process.processId(), process.lines.front().c_str());
            std::fflush(stdout);
            announced = true;
        }
    }
    std::printf("ended %d\n", status);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "read") == 0)
        return readInput();
    if (argc == 2 && std::strcmp(argv[1], "hold") == 0)
        return hold(argv[0]);
    if (argc == 2 && std::strcmp(argv[1], "parent") == 0)
        return parent();
    return 2;
}
