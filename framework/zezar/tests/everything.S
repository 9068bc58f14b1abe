# One of every instruction form the disassembler knows, for the comparison with objdump.
    .text
    .globl _start
_start:
    .option norvc
    lui a0, 0x12345
    lui t6, 0xfffff
    auipc a1, 0
    auipc s11, 0x80000
    jal zero, forward
    jal ra, forward
    jal t0, forward
forward:
    jalr zero, 0(ra)
    jalr zero, 0(a0)
    jalr ra, 0(a0)
    jalr ra, 4(a0)
    jalr zero, 0(zero)
    jalr a1, -8(s0)
back:
    beq a0, zero, back
    beq zero, a1, back
    beq a0, a1, forward
    bne a0, zero, back
    bne a0, a1, back
    blt a0, zero, back
    blt zero, a1, back
    blt a0, a1, back
    bge a0, zero, back
    bge zero, a1, back
    bge a0, a1, back
    bltu zero, zero, back
    bltu a0, a1, forward
    bgeu a0, a1, back
    lb a0, -1(sp)
    lh a1, 2(a0)
    lw a2, 2047(a3)
    lbu a3, -2048(a4)
    lhu a4, 0(zero)
    sb a0, -1(sp)
    sh a1, 2(a0)
    sw a2, -2048(a3)
    addi zero, zero, 0
    addi a0, a0, 1
    addi a0, zero, -5
    addi zero, a0, 0
    addi a0, zero, 0
    addi zero, zero, 5
    slti a0, a1, -1
    sltiu a0, a1, 1
    xori a0, a1, -1
    ori a0, a1, 0x7ff
    andi a0, a1, 0xff
    slli a0, a1, 31
    srli a0, a1, 1
    srai a0, a1, 17
    add a0, a1, a2
    sub a0, a1, a2
    sll a0, a1, a2
    slt a0, a1, a2
    sltu a0, a1, a2
    xor a0, a1, a2
    srl a0, a1, a2
    sra a0, a1, a2
    or a0, a1, a2
    and a0, a1, a2
    mul a0, a1, a2
    mulh a0, a1, a2
    mulhsu a0, a1, a2
    mulhu a0, a1, a2
    div a0, a1, a2
    divu a0, a1, a2
    rem a0, a1, a2
    remu a0, a1, a2
    fence
    fence.i
    fence.tso
    fence r, w
    ecall
    ebreak
    uret
    sret
    mret
    wfi
    csrrw a0, mstatus, a1
    csrrw zero, mtvec, a1
    csrrw a0, fflags, a1
    csrrw zero, frm, a1
    csrrw a0, fcsr, a1
    csrrw zero, 0x7c0, a1
    csrrs a0, mepc, a1
    csrrs a0, mcause, zero
    csrrs zero, mie, a1
    csrrs zero, fflags, zero
    csrrs a0, frm, zero
    csrrs a0, fcsr, zero
    csrrs a0, fflags, a1
    csrrs a0, cycle, zero
    csrrs a0, mhartid, zero
    csrrs a0, instreth, zero
    csrrc a0, mip, a1
    csrrc zero, mip, a1
    csrrwi a0, mscratch, 5
    csrrwi zero, mscratch, 31
    csrrsi a0, mstatus, 8
    csrrsi zero, mstatus, 8
    csrrci a0, mstatus, 8
    csrrci zero, mstatus, 8
    lr.w a0, (a1)
    lr.w.aq a0, (a1)
    lr.w.aqrl a0, (a1)
    sc.w a0, a2, (a1)
    sc.w.rl a0, a2, (a1)
    amoswap.w a0, a2, (a1)
    amoadd.w.aq a0, a2, (a1)
    amoxor.w a0, a2, (a1)
    amoand.w a0, a2, (a1)
    amoor.w.rl a0, a2, (a1)
    amomin.w a0, a2, (a1)
    amomax.w.aqrl a0, a2, (a1)
    amominu.w a0, a2, (a1)
    amomaxu.w a0, a2, (a1)
    flw fa0, 8(a1)
    fsw fa0, -4(sp)
    fld fs11, 2040(a1)
    fsd ft11, -2048(a1)
    fmadd.s fa0, fa1, fa2, fa3
    fmsub.d fa0, fa1, fa2, fa3, rtz
    fnmsub.s fa0, fa1, fa2, fa3, rne
    fnmadd.d fa0, fa1, fa2, fa3, rmm
    fadd.s fa0, fa1, fa2
    fsub.d fa0, fa1, fa2, rdn
    fmul.s fa0, fa1, fa2, rup
    fdiv.d fa0, fa1, fa2
    fsqrt.s fa0, fa1
    fsqrt.d fa0, fa1, rtz
    fsgnj.s fa0, fa1, fa2
    fsgnjn.d fa0, fa1, fa2
    fsgnjx.s fa0, fa1, fa2
    fmin.s fa0, fa1, fa2
    fmax.d fa0, fa1, fa2
    fcvt.w.s a0, fa1
    fcvt.wu.s a0, fa1, rtz
    fcvt.s.d fa0, fa1
    fcvt.d.s fa0, fa1
    fmv.x.w a0, fa1
    fclass.s a0, fa1
    fclass.d a0, fa1
    feq.s a0, fa1, fa2
    flt.d a0, fa1, fa2
    fle.s a0, fa1, fa2
    fcvt.s.w fa0, a1
    fcvt.s.wu fa0, a1, rtz
    fcvt.w.d a0, fa1, rtz
    fcvt.wu.d a0, fa1
    fcvt.d.w fa0, a1
    fcvt.d.wu fa0, a1
    fmv.w.x fa0, a1
    .option rvc
    c.addi4spn a0, sp, 1020
    c.fld fa0, 248(a1)
    c.lw a0, 124(a1)
    c.flw fa0, 4(a1)
    c.fsd fa0, 8(a1)
    c.sw a0, 0(a1)
    c.fsw fa0, 64(a1)
    c.nop
    c.addi a0, -32
    c.addi a0, 31
    c.jal cforward
    c.li a0, -1
    c.li zero, 0
    c.addi16sp sp, -512
    c.addi16sp sp, 496
    c.lui a0, 0xfffe0
    c.lui s1, 1
    c.srli a0, 31
    c.srai a5, 1
    c.andi a0, -32
    c.sub a0, a1
    c.xor a0, a1
    c.or a0, a1
    c.and a0, a1
cforward:
    c.j cforward
    c.j _start
    c.beqz a0, cforward
    c.bnez a5, cforward
    c.slli a0, 31
    c.fldsp fa0, 504(sp)
    c.lwsp a0, 252(sp)
    c.flwsp fs0, 0(sp)
    c.jr ra
    c.jr a0
    c.mv a0, a1
    c.ebreak
    c.jalr a5
    c.add a0, a1
    c.fsdsp fa0, 504(sp)
    c.swsp a0, 252(sp)
    c.fswsp fa0, 0(sp)
    .option norvc
    .word 0x0000007f
