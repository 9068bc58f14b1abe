#pragma once

#include <QtGlobal>

class HDataLink;

// The request/reply protocol of the loader program on the target. Every failure throws
// HException; the link stays open.

// The target loader checks these bytes after the command code of every request.
inline constexpr unsigned char loaderRequestSignature[4] = {0x5A, 0xA5, 0xC3, 0x3C};

// The loader's description of itself, passed through without interpretation.
struct LoaderInfo
{
    quint16 leading[2] = {};
    quint32 words[7] = {};
    quint16 middle[2] = {};
    // The reply carries nine of these; the tenth stays 0.
    quint32 trailing[10] = {};
};

void loaderConnect(HDataLink &link, bool waitForAnswer);
void loaderDisconnect(HDataLink &link);
void loaderWriteMemory(HDataLink &link, quint32 address, quint32 count, const void *data);
void loaderReadMemory(HDataLink &link, quint32 address, quint32 count, void *destination);
bool loaderVerifyMemory(HDataLink &link, quint32 address, quint32 count, const void *expected);
quint32 loaderMemoryCrc(HDataLink &link, quint32 address, quint32 count);
void loaderEraseMemory(HDataLink &link, quint32 address, quint32 count);
void loaderEraseAll(HDataLink &link);
void loaderInfo(HDataLink &link, LoaderInfo &info);
quint32 loaderControl(HDataLink &link, quint32 argument1, quint32 argument2, quint32 argument3,
                      quint32 argument4);
