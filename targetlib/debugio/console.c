/* The standard streams: one unbuffered stream over the debugger's console, read and written a
   character at a time. */
#include "Semihosting.h"

#include <stdio.h>

static int consolePut(char c, FILE *stream)
{
    (void)stream;
    __debugio_semihost(SemihostingWriteCharacter, &c);
    return (unsigned char)c;
}

static int consoleGet(FILE *stream)
{
    (void)stream;
    const long c = __debugio_semihost(SemihostingReadCharacter, 0);
    return c < 0 ? _FDEV_EOF : (int)(unsigned char)c;
}

static FILE console = FDEV_SETUP_STREAM(consolePut, consoleGet, NULL, _FDEV_SETUP_RW);

FILE *const stdin = &console;
FILE *const stdout = &console;
FILE *const stderr = &console;
