/* The formatted-input entry of the C library's scanf family, bound at link time to the
   formatter variant that the link names as __vfscanf. */
    .section .text.vfscanf,"ax",@progbits
    .globl vfscanf
    .type vfscanf, @function
vfscanf:
    tail __vfscanf
    .size vfscanf, . - vfscanf
