/*
 * Reports two fixed texts against their expected CRC-32 and exits with the number of mismatches,
 * so 0 means success.
 */
#include "report.h"

#include <stdio.h>

static const char pangram[] = "The quick brown fox jumps over the lazy dog";

int main(void)
{
    printf("Hello from RISC-V\n");
    int failures = report_text("pangram", pangram, 0x414fa339ul);
    failures += report_text("digits", "123456789", 0xcbf43926ul);
    printf("%s\n", failures ? "checksum mismatch" : "all checksums match");
    return failures;
}
