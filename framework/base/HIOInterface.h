#pragma once

// A byte pipe to a peer.
class HIOInterface
{
public:
    virtual ~HIOInterface();
    // Both answer the number of bytes transferred.
    virtual int read(void *buffer, int count) = 0;
    virtual int write(const void *buffer, int count) = 0;
};

// Throw HException "write timed out" on a short write.
void writeAll(HIOInterface &link, const void *buffer, int count);
// Throws HException "hardware error: target JTAG adapter data link read timed out" on a short read.
void readAll(HIOInterface &link, void *buffer, int count);
// One line without its end (LF, or CR LF), NUL-terminated, at most size - 1 bytes; answers
// its length, or -1 when a read failed.
int readLine(HIOInterface &link, char *buffer, int size);
