/*
 * Moves bytes over a connected stream socket, looping over partial transfers until the whole count
 * is done, and turns a closed peer or a socket error into an HException. The time-out setters
 * change options of the socket itself, so they bound each single recv or send, not a whole read or
 * write.
 */
#include "base/HSocketLink.h"

#include "base/HException.h"

#include <cerrno>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

bool setTimeoutOption(int descriptor, int option, int seconds)
{
    // Zero seconds leaves the socket without a time limit.
    timeval value{};
    value.tv_sec = seconds;
    return setsockopt(descriptor, SOL_SOCKET, option, &value, sizeof value) == 0;
}

} // namespace

HSocketLink::HSocketLink(int descriptor)
    : descriptor(descriptor)
{
}

int HSocketLink::read(void *buffer, int count)
{
    if (count <= 0)
        return 0;
    auto *bytes = static_cast<char *>(buffer);
    int done = 0;
    while (done < count) {
        const ssize_t moved = ::recv(descriptor, bytes + done, size_t(count - done), 0);
        if (moved == 0)
            throw HException("HSocketLink read connection closed");
        if (moved < 0) {
            // A signal came before any byte moved, so the same call is repeated at the same
            // offset.
            if (errno == EINTR)
                continue;
            // An expired receive time-out also ends here, as EAGAIN.
            throw HException("HSocketLink read error");
        }
        done += int(moved);
    }
    return count;
}

int HSocketLink::write(const void *buffer, int count)
{
    if (count <= 0)
        return 0;
    const auto *bytes = static_cast<const char *>(buffer);
    int done = 0;
    while (done < count) {
        // A peer that has gone must give an error, not a SIGPIPE that ends the program.
        const ssize_t moved = ::send(descriptor, bytes + done, size_t(count - done), MSG_NOSIGNAL);
        if (moved == 0)
            throw HException("HSocketLink write connection closed");
        if (moved < 0) {
            if (errno == EINTR)
                continue;
            throw HException("HSocketLink write error");
        }
        done += int(moved);
    }
    return count;
}

bool HSocketLink::dataAvailable()
{
    int pending = 0;
    return ::ioctl(descriptor, FIONREAD, &pending) == 0 && pending > 0;
}

bool HSocketLink::waitWritable(int seconds)
{
    pollfd wait{descriptor, POLLOUT, 0};
    // Zero or less polls without waiting. The cap keeps the product within int, which seconds *
    // 1000 would leave above 2147483.
    const int milliseconds = seconds <= 0 ? 0 : (seconds > 2000000 ? 2000000000 : seconds * 1000);
    // poll also counts a descriptor that reports just an error or hang-up, so POLLOUT is tested
    // itself.
    return ::poll(&wait, 1, milliseconds) > 0 && (wait.revents & POLLOUT);
}

bool HSocketLink::setSendTimeout(int seconds)
{
    return setTimeoutOption(descriptor, SO_SNDTIMEO, seconds);
}

bool HSocketLink::setReceiveTimeout(int seconds)
{
    return setTimeoutOption(descriptor, SO_RCVTIMEO, seconds);
}

bool HSocketLink::setNoDelay(bool on)
{
    const int value = on ? 1 : 0;
    return setsockopt(descriptor, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value) == 0;
}
