#ifndef WORDS_H
#define WORDS_H

#include <stddef.h>

/* What a text is made of: words are runs of letters and digits. */
struct word_counts {
    size_t words;
    size_t letters;
    size_t longest;
};

struct word_counts words_count(const char *text);

#endif
