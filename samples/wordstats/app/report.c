/*
 * Prints the word statistics and CRC-32 of one text; the checksum alone decides the result.
 */
#include "report.h"

#include "checksum.h"
#include "words.h"

#include <stdio.h>
#include <string.h>

int report_text(const char *name, const char *text, unsigned long expected_crc)
{
    const struct word_counts counts = words_count(text);
    const unsigned long crc = checksum_crc32(text, strlen(text));
    /* A text without words would divide by zero; the pangram gives 35 / 9 = 3.89. */
    const double average = counts.words ? (double)counts.letters / (double)counts.words : 0.0;
    printf("%s: %u words, longest %u, average %.2f letters, crc32 %08lx\n", name, (unsigned)counts.words,
           (unsigned)counts.longest, average, crc);
    return crc == expected_crc ? 0 : 1;
}
