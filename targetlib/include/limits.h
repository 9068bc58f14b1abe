/* The C library's limits.h ends by including the compiler's with #include_next, which finds
   nothing after this single folder; so both are included here by name, the library's first. */
#ifndef __ATRIUM_LIMITS_H
#define __ATRIUM_LIMITS_H

#ifndef _GCC_LIMITS_H_
#define _GCC_LIMITS_H_
#define __ATRIUM_UNDEF_GCC_LIMITS
#endif
#include "atrium/libc-limits.h"
#ifdef __ATRIUM_UNDEF_GCC_LIMITS
#undef _GCC_LIMITS_H_
#undef __ATRIUM_UNDEF_GCC_LIMITS
#endif
#include "atrium/compiler-limits.h"

#endif
