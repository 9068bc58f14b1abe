/* RISC-V semihosting: the operation codes and the trap that hands one to the debugger. */
#pragma once

enum {
    SemihostingOpen = 0x01,
    SemihostingClose = 0x02,
    SemihostingWriteCharacter = 0x03,
    SemihostingWrite = 0x05,
    SemihostingRead = 0x06,
    SemihostingReadCharacter = 0x07,
    SemihostingIsTerminal = 0x09,
    SemihostingSeek = 0x0a,
    SemihostingFileLength = 0x0c,
    SemihostingRemove = 0x0e,
    SemihostingErrno = 0x13,
    SemihostingExit = 0x18,
    SemihostingExitExtended = 0x20
};

/* Stop reasons of an exit request. */
#define SemihostingApplicationExit 0x20026
#define SemihostingRunTimeError 0x20023

/* Runs one request: the operation and its parameter (a value or the address of a block of words);
   answers the debugger's result. */
long __debugio_semihost(long operation, const void *parameter);

/* True when the debugger reports the extension numbered bit in its feature file. */
int __debugio_has_feature(int bit);

/* Sets errno from the debugger's last error after a failed request. */
void __debugio_set_errno(void);
