#pragma once

#include <QString>

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// A pseudo-terminal pair: the link under test opens the slave, the test plays the master.
class PtyPair
{
public:
    PtyPair()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
            slaveName = QString::fromLatin1(name);
    }
    ~PtyPair()
    {
        if (master >= 0)
            ::close(master);
        closeSlave();
    }

    bool ok() const { return !slaveName.isEmpty(); }
    // Leaves the link the only holder of the slave side.
    void closeSlave()
    {
        if (slave >= 0)
            ::close(slave);
        slave = -1;
    }
    void send(const std::string &bytes) const
    {
        ASSERT_EQ(::write(master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    std::string receive(size_t count) const
    {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd wait{master, POLLIN, 0};
            if (::poll(&wait, 1, 5000) <= 0)
                break;
            char chunk[256];
            const ssize_t got = ::read(master, chunk, std::min(sizeof chunk, count - bytes.size()));
            if (got <= 0)
                break;
            bytes.append(chunk, size_t(got));
        }
        return bytes;
    }
    // True when no one holds the slave side any more.
    bool slaveGone(int milliseconds) const
    {
        pollfd wait{master, POLLIN, 0};
        return ::poll(&wait, 1, milliseconds) > 0 && (wait.revents & POLLHUP);
    }

    termios settings() const
    {
        termios result{};
        tcgetattr(slave, &result);
        return result;
    }

    int master = -1;
    int slave = -1;
    QString slaveName;
};
