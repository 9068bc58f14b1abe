/* The C part of the default start-up: sections whose load and run addresses differ are copied,
   zero-initialised sections are cleared, constructors run. The section symbols are those the
   generated linker script defines for each placed section; a section that is not placed gives
   weak zeros and nothing happens for it. */
#include <stddef.h>
#include <string.h>

typedef void (*Constructor)(void);

#define SECTION(name)                                                                                  \
    extern char __##name##_load_start__[] __attribute__((weak));                                       \
    extern char __##name##_start__[] __attribute__((weak));                                            \
    extern char __##name##_end__[] __attribute__((weak));

SECTION(data)
SECTION(sdata)
SECTION(tdata)
SECTION(bss)
SECTION(sbss)
SECTION(tbss)

extern Constructor __ctors_start__[] __attribute__((weak));
extern Constructor __ctors_end__[] __attribute__((weak));

void __runtime_start(void);
void __runtime_constructors(void);

/* memcpy and memset keep no data of their own, so they may run before the sections are ready. */
static void copySection(char *to, const char *from, const char *end)
{
    if (to != from && to < end)
        memcpy(to, from, (size_t)(end - to));
}

static void clearSection(char *from, const char *end)
{
    if (from < end)
        memset(from, 0, (size_t)(end - from));
}

void __runtime_start(void)
{
    copySection(__data_start__, __data_load_start__, __data_end__);
    copySection(__sdata_start__, __sdata_load_start__, __sdata_end__);
    copySection(__tdata_start__, __tdata_load_start__, __tdata_end__);
    clearSection(__bss_start__, __bss_end__);
    clearSection(__sbss_start__, __sbss_end__);
    clearSection(__tbss_start__, __tbss_end__);
}

void __runtime_constructors(void)
{
    for (Constructor *c = __ctors_start__; c < __ctors_end__; ++c)
        (*c)();
}
