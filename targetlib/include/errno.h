/* errno is thread-local in the C library. Programs are linked statically with the thread block
   at the thread pointer, so the direct (local-exec) access is right; the compiler's default for
   an outside variable would need a global offset table that section placements do not have. */
#ifndef __ATRIUM_ERRNO_H
#define __ATRIUM_ERRNO_H

#include "atrium/libc-errno.h"

#if defined(PICOLIBC_TLS) && !defined(NEWLIB_GLOBAL_ERRNO) && !defined(__PICOLIBC_ERRNO_FUNCTION)
extern __thread int errno __attribute__((__tls_model__("local-exec")));
#endif

#endif
