/*
 * Builds whole transfers on a link's partial reads and writes: fixed counts throw when short,
 * while readLine takes single bytes so that nothing after the line end is consumed.
 */
#include "base/HIOInterface.h"

#include "base/HException.h"

HIOInterface::~HIOInterface() = default;

void writeAll(HIOInterface &link, const void *buffer, int count)
{
    if (link.write(buffer, count) < count)
        throw HException("write timed out");
}

void readAll(HIOInterface &link, void *buffer, int count)
{
    if (link.read(buffer, count) < count)
        throw HException("hardware error: target JTAG adapter data link read timed out");
}

int readLine(HIOInterface &link, char *buffer, int size)
{
    if (size <= 0)
        return 0;
    int length = 0;
    // One byte stays free for the NUL: with size 4, "abcdef" yields "abc" and the rest waits for
    // the next call.
    while (length < size - 1) {
        char c;
        if (link.read(&c, 1) != 1) {
            buffer[length] = '\0';
            return -1;
        }
        if (c == '\n') {
            if (length > 0 && buffer[length - 1] == '\r')
                --length;
            break;
        }
        buffer[length++] = c;
    }
    buffer[length] = '\0';
    return length;
}
