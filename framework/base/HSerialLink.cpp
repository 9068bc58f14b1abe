/*
 * Runs a serial port on a non-blocking descriptor. The constructor opens the device, rewrites its
 * current attributes through applySettings and installs them, closing the port again if a step
 * fails. Afterwards read and write share transfer, which moves what it can, then polls for
 * readiness until the count is reached, an error occurs or the time-out from HDataLink has passed.
 */
#include "base/HSerialLink.h"

#include "base/HException.h"

#include <QElapsedTimer>
#include <QString>

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The error number is a parameter so that callers capture errno before the strings here are built.
[[noreturn]] void throwSystemError(const char *what, int error)
{
    throw HException(std::string(what) + " error " + std::strerror(error) + "("
                     + std::to_string(error) + ")");
}

} // namespace

// The speed constants need not equal the rates they stand for, hence the table.
unsigned HSerialLink::speedConstant(int bitRate)
{
    switch (bitRate) {
    case 50: return B50;
    case 75: return B75;
    case 110: return B110;
    case 134: return B134;
    case 150: return B150;
    case 200: return B200;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 1800: return B1800;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 500000: return B500000;
    case 576000: return B576000;
    case 921600: return B921600;
    case 1000000: return B1000000;
    case 1152000: return B1152000;
    case 1500000: return B1500000;
    case 2000000: return B2000000;
    case 2500000: return B2500000;
    case 3000000: return B3000000;
    case 3500000: return B3500000;
    case 4000000: return B4000000;
    default: return unsigned(bitRate);
    }
}

void HSerialLink::applySettings(termios &settings, int bitRate, int dataBits, int parity,
                                int stopBits, int flowControl)
{
    cfmakeraw(&settings);
    // With INPCK off, received parity is not checked, even when a parity mode is chosen below.
    settings.c_iflag &= ~tcflag_t(INPCK | IXON | IXOFF);
    // With both at zero a read returns at once with whatever has arrived, possibly nothing; the
    // waiting is left to poll in transfer.
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    // Clearing HUPCL keeps the modem lines from being dropped on close, and CLOCAL below makes the
    // port ignore carrier detect.
    settings.c_cflag &= ~tcflag_t(CRTSCTS | HUPCL | CSTOPB);
    settings.c_cflag |= CREAD | CLOCAL;

    const speed_t speed = speedConstant(bitRate);
    cfsetispeed(&settings, speed);
    cfsetospeed(&settings, speed);

    settings.c_cflag &= ~tcflag_t(CSIZE);
    switch (dataBits) {
    case 5: settings.c_cflag |= CS5; break;
    case 6: settings.c_cflag |= CS6; break;
    case 7: settings.c_cflag |= CS7; break;
    default: settings.c_cflag |= CS8; break;
    }

    switch (parity) {
    case 0: settings.c_cflag &= ~tcflag_t(PARENB | PARODD); break;
    case 1:
        settings.c_cflag |= PARENB;
        settings.c_cflag &= ~tcflag_t(PARODD);
        break;
    case 2: settings.c_cflag |= PARENB | PARODD; break;
    // Another code means no parity, because cfmakeraw has already cleared PARENB.
    default: break;
    }

    if (stopBits)
        settings.c_cflag |= CSTOPB;
    else
        settings.c_cflag &= ~tcflag_t(CSTOPB);

    switch (flowControl) {
    case 0:
        settings.c_iflag &= ~tcflag_t(IXON | IXANY | IXOFF);
        settings.c_cflag &= ~tcflag_t(CRTSCTS);
        break;
    case 1:
        settings.c_iflag |= IXON | IXANY | IXOFF;
        settings.c_cflag &= ~tcflag_t(CRTSCTS);
        break;
    case 2:
        settings.c_iflag &= ~tcflag_t(IXON | IXANY | IXOFF);
        settings.c_cflag |= CRTSCTS;
        break;
    default: break;
    }
}

HSerialLink::HSerialLink(const QString &device, int bitRate, int dataBits, int parity,
                         int stopBits, int flowControl)
{
    const QByteArray name = device.toLocal8Bit();
    // O_NOCTTY keeps the port from becoming the controlling terminal; O_NONBLOCK avoids waiting
    // for a carrier here and is what lets transfer enforce its time-out.
    descriptor = ::open(name.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        throwSystemError("open", errno);
    // The destructor does not run for an object whose constructor throws, so the descriptor has to
    // be closed here.
    try {
        termios settings{};
        if (tcgetattr(descriptor, &settings) != 0)
            throwSystemError("tcgetattr", errno);
        applySettings(settings, bitRate, dataBits, parity, stopBits, flowControl);

        // Drops input that arrived before the new settings take effect.
        if (tcflush(descriptor, TCIFLUSH) != 0)
            throwSystemError("tcflush", errno);
        if (tcsetattr(descriptor, TCSANOW, &settings) != 0)
            throwSystemError("tcsetattr", errno);
    } catch (...) {
        ::close(descriptor);
        descriptor = -1;
        throw;
    }
}

HSerialLink::~HSerialLink()
{
    if (descriptor >= 0)
        ::close(descriptor);
}

int HSerialLink::transfer(void *buffer, int count, bool reading, qint32 timeout)
{
    if (count <= 0)
        return 0;
    auto *bytes = static_cast<char *>(buffer);
    // A monotonic clock, so a change of the wall clock cannot stretch a time-out.
    QElapsedTimer clock;
    clock.start();
    int done = 0;
    for (;;) {
        const ssize_t moved = reading ? ::read(descriptor, bytes + done, size_t(count - done))
                                      : ::write(descriptor, bytes + done, size_t(count - done));
        // EAGAIN and EINTR count as nothing moved yet. Another error ends the transfer with the
        // bytes so far, which the caller cannot tell from a time-out.
        if (moved < 0 && errno != EAGAIN && errno != EINTR)
            return done;
        if (moved > 0)
            done += int(moved);
        if (done >= count)
            return count;
        // The time-out covers the whole transfer, not each piece: with 1000 ms and 600 gone, poll
        // waits at most 400. Since the first attempt comes before this test, a time-out of 0 still
        // moves what is ready.
        const qint64 remaining = qint64(timeout) - clock.elapsed();
        if (remaining <= 0)
            return done;
        // Sleep until the port is ready rather than spinning on the non-blocking descriptor.
        pollfd wait{descriptor, short(reading ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&wait, 1, int(remaining));
        if (ready > 0 && (wait.revents & (POLLERR | POLLNVAL)))
            return done;
    }
}

int HSerialLink::read(void *buffer, int count)
{
    return transfer(buffer, count, true, readTimeout);
}

int HSerialLink::write(const void *buffer, int count)
{
    // Casting const away is sound because transfer only reads from the buffer when reading is
    // false.
    return transfer(const_cast<void *>(buffer), count, false, writeTimeout);
}

void HSerialLink::flush()
{
    // Empties both queues, so bytes written but not yet sent are lost too.
    tcflush(descriptor, TCIOFLUSH);
}

bool HSerialLink::setDTR(bool on)
{
    int lines = TIOCM_DTR;
    // These requests set or clear only the named bit and leave the other modem lines alone.
    return ::ioctl(descriptor, on ? TIOCMBIS : TIOCMBIC, &lines) == 0;
}
