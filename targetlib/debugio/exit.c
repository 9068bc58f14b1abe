/* Program exit through the debugger: the extended request carries the exit status; a debugger
   without it only learns success or failure. */
#include "Semihosting.h"

#include <stdlib.h>
#include <unistd.h>

enum { ExitExtendedFeature = 0 };

void _exit(int status)
{
    if (__debugio_has_feature(ExitExtendedFeature)) {
        const long block[2] = {SemihostingApplicationExit, status};
        __debugio_semihost(SemihostingExitExtended, block);
    } else {
        __debugio_semihost(SemihostingExit,
                           (const void *)(long)(status == 0 ? SemihostingApplicationExit : SemihostingRunTimeError));
    }
    /* A debugger that lets the program run on after an exit request must not see it return. */
    for (;;)
        ;
}
