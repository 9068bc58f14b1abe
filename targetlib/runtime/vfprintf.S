/* The formatted-output entry of the C library's printf family, bound at link time to the
   formatter variant that the link names as __vfprintf. */
    .section .text.vfprintf,"ax",@progbits
    .globl vfprintf
    .type vfprintf, @function
vfprintf:
    tail __vfprintf
    .size vfprintf, . - vfprintf
