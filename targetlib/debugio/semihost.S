/* The semihosting trap: the debugger recognises the ebreak by the two no-op shifts around it,
   so the three instructions stay uncompressed and inside one 16-byte block (never split by a
   page boundary). */
    .section .text.__debugio_semihost,"ax",@progbits
    .globl __debugio_semihost
    .type __debugio_semihost, @function
    .option push
    .option norvc
    .balign 16
__debugio_semihost:
    slli zero, zero, 0x1f
    ebreak
    srai zero, zero, 7
    ret
    .option pop
    .size __debugio_semihost, . - __debugio_semihost
