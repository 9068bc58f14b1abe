#pragma once

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

// A plain listening socket on the loopback address, standing in for a link's peer.
class Listener
{
public:
    Listener()
    {
        descriptor = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address);
        ::listen(descriptor, 4);
        socklen_t size = sizeof address;
        getsockname(descriptor, reinterpret_cast<sockaddr *>(&address), &size);
        port = ntohs(address.sin_port);
    }
    ~Listener()
    {
        if (peer >= 0)
            ::close(peer);
        ::close(descriptor);
    }

    void accept()
    {
        pollfd wait{descriptor, POLLIN, 0};
        ASSERT_GT(::poll(&wait, 1, 5000), 0);
        peer = ::accept(descriptor, nullptr, nullptr);
        ASSERT_GE(peer, 0);
    }
    void send(const std::string &bytes) const
    {
        ASSERT_EQ(::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    // Up to count bytes, waiting up to five seconds for each part; fewer when the link ends.
    std::string receive(size_t count) const
    {
        std::string bytes;
        while (bytes.size() < count) {
            pollfd wait{peer, POLLIN, 0};
            if (::poll(&wait, 1, 5000) <= 0)
                break;
            char chunk[256];
            const ssize_t got = ::recv(peer, chunk, std::min(sizeof chunk, count - bytes.size()), 0);
            if (got <= 0)
                break;
            bytes.append(chunk, size_t(got));
        }
        return bytes;
    }
    // True when the other end has closed the connection.
    bool peerClosed(int milliseconds) const
    {
        pollfd wait{peer, POLLIN, 0};
        if (::poll(&wait, 1, milliseconds) <= 0)
            return false;
        char byte = 0;
        return ::recv(peer, &byte, 1, MSG_PEEK) == 0;
    }
    void closePeer()
    {
        ::close(peer);
        peer = -1;
    }

    int descriptor = -1;
    int peer = -1;
    int port = 0;
};
