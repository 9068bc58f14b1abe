/* The debugger's feature file: the magic "SHFB" and then one bit per extension. Read once. */
#include "Semihosting.h"

#include <errno.h>

enum { FeatureBytes = 1 };

static unsigned char features[FeatureBytes];
static int featuresRead;

static void readFeatures(void)
{
    static const char name[] = ":semihosting-features";
    const long openBlock[3] = {(long)name, 0 /* "r" */, sizeof name - 1};
    const long handle = __debugio_semihost(SemihostingOpen, openBlock);
    if (handle == -1)
        return;
    const long length = __debugio_semihost(SemihostingFileLength, &handle);
    unsigned char buffer[4 + FeatureBytes];
    /* At most the magic and FeatureBytes bytes, 5 here. A length of 4 or less, a negative error
       answer included, skips the read. */
    long wanted = length < (long)sizeof buffer ? length : (long)sizeof buffer;
    if (wanted > 4) {
        const long readBlock[3] = {handle, (long)buffer, wanted};
        /* A read answers the number of bytes not transferred, so 0 means that buffer is filled up
           to wanted. */
        if (__debugio_semihost(SemihostingRead, readBlock) == 0 && buffer[0] == 'S' && buffer[1] == 'H'
            && buffer[2] == 'F' && buffer[3] == 'B') {
            for (long i = 4; i < wanted; ++i)
                features[i - 4] = buffer[i];
        }
    }
    __debugio_semihost(SemihostingClose, &handle);
}

int __debugio_has_feature(int bit)
{
    if (!featuresRead) {
        /* Set before the attempt: a failed open is not retried, and features stays zero, which
           reports no extension. */
        featuresRead = 1;
        readFeatures();
    }
    if (bit < 0 || bit >= 8 * FeatureBytes)
        return 0;
    /* Bit 0 is the lowest bit of the first byte after the magic. */
    return (features[bit / 8] >> (bit % 8)) & 1;
}

void __debugio_set_errno(void)
{
    errno = (int)__debugio_semihost(SemihostingErrno, 0);
}
