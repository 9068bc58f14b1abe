/*
 * Counts the words, their letters and the longest word in one pass.
 */
#include "words.h"

#include <ctype.h>

struct word_counts words_count(const char *text)
{
    struct word_counts counts = {0, 0, 0};
    size_t current = 0;
    for (const char *p = text;; ++p) {
        if (*p && isalnum((unsigned char)*p)) {
            ++current;
            continue;
        }
        /* The terminating NUL comes through here too, so a word at the very end is counted before
           the loop stops. */
        if (current > 0) {
            ++counts.words;
            counts.letters += current;
            if (current > counts.longest)
                counts.longest = current;
            current = 0;
        }
        if (!*p)
            break;
    }
    return counts;
}
