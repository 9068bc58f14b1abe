#!/usr/bin/env python3
"""Single-steps a program in qemu's gdbstub and prints the registers after every step.

usage: gdb_step_trace.py PORT ENTRY START STEPS FLOAT

Speaks the gdb remote protocol on 127.0.0.1:PORT. Prints one line of registers at ENTRY (hex),
one at START (hex), then one after every step: "pc x1 ... x31" in hex. With FLOAT 1 the lines
at ENTRY and START, and those after an instruction that touches floating-point state, go on
with f0-f31 and fcsr. Stops early when the program exits.
"""
import socket
import sys
import time


class Remote:
    def __init__(self, port):
        deadline = time.time() + 10
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=10)
                break
            except OSError:
                if time.time() > deadline:
                    raise
                time.sleep(0.05)
        # Small request-reply packets: no waiting for more data to fill a segment.
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.buffer = b""
        self.pending = b""
        self.ack = True
        reply = self.command("QStartNoAckMode")
        self.ack = reply != "OK"
        # qemu answers register reads by number only to a client that read its target description.
        self.command("qSupported:xmlRegisters=riscv")
        self.command("qXfer:features:read:target.xml:0,ffb")

    def read_packet(self):
        while True:
            start = self.buffer.find(b"$")
            if start >= 0:
                end = self.buffer.find(b"#", start)
                if end >= 0 and len(self.buffer) >= end + 3:
                    body = self.buffer[start + 1:end].decode("latin-1")
                    self.buffer = self.buffer[end + 3:]
                    if self.ack:
                        self.pending = b"+"
                    return body
            data = self.sock.recv(65536)
            if not data:
                raise EOFError("connection closed")
            self.buffer += data

    def command(self, text):
        checksum = sum(text.encode("latin-1")) & 0xFF
        # The acknowledgement of the last reply goes out with the next request.
        self.sock.sendall(self.pending + b"$" + text.encode("latin-1") + b"#%02x" % checksum)
        self.pending = b""
        return self.read_packet()


def little(hex_text):
    if not hex_text or hex_text.startswith("E"):
        raise ValueError("no register value: %r" % hex_text)
    return int.from_bytes(bytes.fromhex(hex_text), "little")


FLOAT_OPCODES = {0x07, 0x27, 0x43, 0x47, 0x4B, 0x4F, 0x53}


def is_float(word):
    """Whether an instruction reads or writes floating-point state (f registers or fcsr)."""
    if word & 3 == 3:
        opcode = word & 0x7F
        if opcode in FLOAT_OPCODES:
            return True
        return opcode == 0x73 and (word >> 12) & 7 != 0 and 1 <= (word >> 20) <= 3
    quadrant, funct3 = word & 3, (word >> 13) & 7
    return quadrant in (0, 2) and funct3 in (1, 3, 5, 7)


class Stepper:
    def __init__(self, remote, floating):
        self.remote = remote
        self.floating = floating
        self.words = {}

    def word(self, pc):
        if pc not in self.words:
            self.words[pc] = little(self.remote.command("m%x,4" % pc))
        return self.words[pc]

    def dump(self, with_float):
        g = self.remote.command("g")
        values = [little(g[i * 8:(i + 1) * 8]) for i in range(33)]
        fields = ["%08x" % values[32]] + ["%08x" % v for v in values[1:32]]
        if with_float:
            for n in range(33, 65):
                fields.append("%016x" % little(self.remote.command("p%x" % n)))
            fields.append("%08x" % little(self.remote.command("p%x" % FCSR)))
        return values[32], " ".join(fields)


# qemu numbers its CSRs from 66 on, so fcsr (CSR 3) is register 69.
FCSR = 69


def run_to(remote, address):
    remote.command("Z1,%x,4" % address)
    remote.command("c")
    remote.command("z1,%x,4" % address)


def main():
    port, entry, start, steps, floating = (int(sys.argv[1]), int(sys.argv[2], 16), int(sys.argv[3], 16),
                                           int(sys.argv[4]), sys.argv[5] == "1")
    remote = Remote(port)
    stepper = Stepper(remote, floating)
    out = sys.stdout
    run_to(remote, entry)
    pc, line = stepper.dump(floating)
    out.write(line + "\n")
    run_to(remote, start)
    pc, line = stepper.dump(floating)
    out.write(line + "\n")
    for _ in range(steps):
        executed = stepper.word(pc)
        stop = remote.command("s")
        if stop.startswith("W") or stop.startswith("X"):
            break
        pc, line = stepper.dump(floating and is_float(executed))
        out.write(line + "\n")
    out.flush()
    try:
        remote.command("k")
    except (EOFError, OSError):
        pass


if __name__ == "__main__":
    main()
