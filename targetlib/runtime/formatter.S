/* One formatter variant name: a jump to the C library's formatter that serves it. Each name is
   its own archive member, so a link takes only the one it selects. */
    .section .text.FORMATTER_NAME,"ax",@progbits
    .globl FORMATTER_NAME
    .type FORMATTER_NAME, @function
FORMATTER_NAME:
    tail FORMATTER_TARGET
    .size FORMATTER_NAME, . - FORMATTER_NAME
