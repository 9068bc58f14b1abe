/*
 * Runs one checksum job and turns its outcome into an exit status: 0 on success, 1 for usage or an
 * HException.
 */
#include "CrcSum.h"

#include "base/HException.h"

#include <cstdio>

int main(int argc, char **argv)
{
    CrcSum crcsum;
    try {
        crcsum.parseArguments(argc, argv);
        if (crcsum.usageWanted()) {
            CrcSum::printUsage(stderr);
            return 1;
        }
        crcsum.run();
    } catch (const HException &e) {
        // Puts the lines already produced ahead of the error message.
        std::fflush(stdout);
        std::fprintf(stderr, "error: %s\n", e.message.c_str());
        return 1;
    }
    return 0;
}
