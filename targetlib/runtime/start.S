/* The default program entry, taken from the C library only when the program has no _start of
   its own. It lives in .init, which a section placement puts first in the code segment, so a
   loader that starts at the segment (rather than at the entry point) runs it too.

   The registers come first: the global pointer when the linker script defines one, the stack
   from the .stack section, then the C start-up (memory sections, constructors), the thread
   pointer over the .tdata/.tbss image (errno lives there), and main. A symbol that the
   section placement does not define reads as 0, and its step is skipped. */
    .weak __global_pointer$
    .weak __stack_end__
    .weak __tdata_start__
    .weak __tbss_start__

    .section .init,"ax",@progbits
    .globl _start
    .type _start, @function
_start:
    .option push
    .option norelax
    lui gp, %hi(__global_pointer$)
    addi gp, gp, %lo(__global_pointer$)
    .option pop
    lui t0, %hi(__stack_end__)
    addi t0, t0, %lo(__stack_end__)
    beqz t0, 1f
    andi sp, t0, -16
1:
    /* Floating point on: code for F or D hardware may use it whatever its calling convention.
       The field is fixed at zero on hardware without it. */
    .option push
    .option arch, +zicsr
    li t0, 0x2000
    csrs mstatus, t0
    .option pop
    call __runtime_start
    lui tp, %hi(__tdata_start__)
    addi tp, tp, %lo(__tdata_start__)
    bnez tp, 2f
    lui tp, %hi(__tbss_start__)
    addi tp, tp, %lo(__tbss_start__)
2:
    call __runtime_constructors
    li a0, 0
    li a1, 0
    call main
    call exit
3:
    j 3b
    .size _start, . - _start
