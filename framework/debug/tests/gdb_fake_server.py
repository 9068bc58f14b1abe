#!/usr/bin/env python3
"""A small GDB server for the client tests: flash, RAM, registers, breakpoints, monitor
commands, a memory map and a target description with includes, and scenarios that break
the protocol in one way each.

    gdb_fake_server.py [RECORD_FOLDER [SCENARIO PORT]]

Listens on 127.0.0.1 on one port for each scenario (or only on PORT for SCENARIO) and prints "PORT <scenario> <n>" lines and
then "READY". Serves connections until standard input ends. The bytes a client sends are
written to RECORD_FOLDER/<scenario>.bin, one file per scenario, replaced at each connection.
"""

import os
import socket
import sys
import threading

FLASH_START, FLASH_SIZE, FLASH_BLOCK = 0x00000000, 0x10000, 0x1000
RAM_START, RAM_SIZE = 0x20000000, 0x10000
REGISTER_COUNT = 33

MEMORY_MAP = (
    '<?xml version="1.0"?>\n'
    '<memory-map>\n'
    '  <memory type="flash" start="0x0" length="0x10000">\n'
    '    <property name="blocksize">0x1000</property>\n'
    '  </memory>\n'
    '  <memory type="ram" start="0x20000000" length="0x10000"/>\n'
    '  <memory type="rom" start="0x1fff0000" length="0x800"/>\n'
    '  <memory type="flash" start="0x08000000" length="0x100"/>\n'
    '</memory-map>\n')

CORE = ('<?xml version="1.0"?>\n<feature name="org.gnu.gdb.riscv.cpu">\n'
        + ''.join('  <reg name="X%d" bitsize="32"/>\n' % i for i in range(32))
        + '  <reg name="PC" bitsize="32"/>\n</feature>\n')
EXTRA = ('<?xml version="1.0"?>\n<feature name="extra">\n'
         '  <reg name="wide" bitsize="128" regnum="70"/>\n'
         '  <reg name="" bitsize="32"/>\n'
         '  <reg name="after" regnum="-1"/>\n'
         '  <reg name="CSR" bitsize="16" regnum="4096"/>\n</feature>\n')


def target(*includes):
    return ('<?xml version="1.0"?>\n<target>\n  <architecture>riscv:rv32</architecture>\n'
            + ''.join('  <xi:include href="%s"/>\n' % href for href in includes) + '</target>\n')


DOCUMENTS = {
    'default': {'target.xml': target('core.xml', 'extra.xml'), 'core.xml': CORE, 'extra.xml': EXTRA},
    'include-empty': {'target.xml': target('', 'core.xml', 'missing.xml'), 'core.xml': CORE},
    'include-cycle': {'target.xml': target('a.xml'),
                      'a.xml': '<a><xi:include href="b.xml"/>' + CORE.split('\n', 1)[1] + '</a>',
                      'b.xml': '<b><xi:include href="a.xml"/><xi:include href="target.xml"/></b>'},
    'include-deep': dict([('target.xml', target('d1.xml'))]
                         + [('d%d.xml' % i, '<d><xi:include href="d%d.xml"/><reg name="r%d"/></d>' % (i + 1, i))
                            for i in range(1, 40)]),
}


def checksum(payload):
    return sum(payload) & 0xFF


class Server:
    def __init__(self, scenario, record):
        self.scenario = scenario
        self.record = record
        self.ack = True
        self.buffer = b''
        self.flash = bytearray(b'\xff' * FLASH_SIZE)
        self.ram = bytearray(RAM_SIZE)
        for i in range(RAM_SIZE):
            self.ram[i] = (i * 7 + 3) & 0xFF
        self.registers = [0x1000 + 4 * i for i in range(REGISTER_COUNT)]
        self.breakpoints = set()
        self.running = False
        self.acks_refused = 0
        self.documents = DOCUMENTS.get(scenario, DOCUMENTS['default'])

    # --- bytes -------------------------------------------------------------------------
    def fill(self):
        data = self.connection.recv(65536)
        if not data:
            raise EOFError
        if self.record:
            self.record.write(data)
            self.record.flush()
        self.buffer += data

    def byte(self):
        while not self.buffer:
            self.fill()
        b, self.buffer = self.buffer[:1], self.buffer[1:]
        return b

    def send_raw(self, data):
        self.connection.sendall(data)

    def send(self, payload, prefix=b''):
        if isinstance(payload, str):
            payload = payload.encode('latin-1')
        digits = b'%02x' % checksum(payload)
        if self.scenario == 'upper-checksum':
            digits = digits.upper()
        if self.scenario == 'bad-checksum' and payload.startswith(b'12'):
            digits = b'%02x' % ((checksum(payload) + 1) & 0xFF)
        if not self.ack and self.scenario == 'plus-prefix':
            prefix = b'+'
        if not self.ack and self.scenario == 'minus-prefix':
            prefix = b'---'
        self.send_raw(prefix + b'$' + payload + b'#' + digits)

    def console(self, text):
        self.send('O' + text.encode('latin-1').hex())

    # --- packets -----------------------------------------------------------------------
    def packet(self):
        """Answers the next packet's payload, or None for an interrupt byte."""
        while True:
            b = self.byte()
            if b == b'\x03':
                return None
            if b == b'$':
                break
        payload = b''
        while True:
            b = self.byte()
            if b == b'#':
                break
            payload += b
        self.byte()
        self.byte()
        if self.ack:
            if self.scenario == 'nak-forever' or (self.scenario == 'nak-once' and self.acks_refused == 0):
                self.acks_refused += 1
                self.send_raw(b'-')
                return self.packet()
            self.send_raw(b'?' if self.scenario == 'bad-ack' else b'+')
        return payload

    def run(self, connection):
        self.connection = connection
        try:
            while True:
                payload = self.packet()
                if payload is None:
                    self.interrupted()
                    continue
                self.answer(payload.decode('latin-1'), payload)
        except (EOFError, ConnectionResetError, BrokenPipeError):
            pass

    def interrupted(self):
        if self.running and self.scenario != 'deaf':
            self.running = False
            self.console('interrupted\n')
            self.send('T02thread:01;')

    def stopped_after_step(self):
        self.registers[32] += 2
        self.console('step\n')
        self.send('X')          # an "X" without hex digits is an ordinary reply, dropped while waiting
        self.send('T05thread:01;')

    def answer(self, text, raw):
        s = self.scenario
        if text.startswith('qSupported'):
            features = {
                'default': 'PacketSize=1000;qXfer:memory-map:read+;qXfer:features:read+;vContSupported+',
                'packet-size-7f': 'PacketSize=7f;qXfer:memory-map:read+',
                'packet-size-80': 'PacketSize=80;qXfer:memory-map:read+;qXfer:features:read+',
                'packet-size-huge': 'PacketSize=1000000;qXfer:features:read+',
                'packet-size-bad': 'PacketSize=zz',
                'no-packet-size': 'qXfer:memory-map:read+',
                'threads': 'PacketSize=400;;qXfer:threads:read+;multiprocess+;QStartNoAckMode+',
                'no-features': 'PacketSize=400',
                'long-supported-tail': 'qXfer:features:read+;' + 'x' * 1500 + ';PacketSize=200',
                'long-supported-head': 'PacketSize=200;qXfer:features:read+;' + 'x' * 1500,
            }
            self.send(features.get(s, features['default']))
        elif text == 'vMustReplyEmpty':
            self.send('OK' if s == 'must-reply' else '')
        elif text == 'QStartNoAckMode':
            if s == 'no-noack':
                self.send('')
                return
            self.send('OK')
            self.ack = False
        elif text == '!':
            self.send('OK')
        elif text.startswith('Hg'):
            self.send('OK' if text in ('Hgp0.0', 'Hgp0') else 'E01')
        elif text == '?':
            self.send('S05')
        elif text.startswith('qXfer:'):
            self.xfer(text)
        elif text.startswith('m'):
            self.read_memory(text)
        elif text.startswith('M'):
            self.write_memory(text)
        elif text == 'g':
            if s == 'g-error':
                self.send('E01')
            elif s == 'rle-g':
                self.send('0*"12*!')   # "0" five more times... then "12" and "2" twice more
            else:
                self.send(''.join(r.to_bytes(4, 'little').hex() for r in self.registers))
        elif text.startswith('G'):
            if s == 'refuse-writes':
                self.send('E01')
                return
            data = bytes.fromhex(text[1:])
            for i in range(len(data) // 4):
                self.registers[i] = int.from_bytes(data[4 * i:4 * i + 4], 'little')
            self.send('OK')
        elif text.startswith('p'):
            self.read_register(int(text[1:], 16))
        elif text.startswith('P'):
            number, value = text[1:].split('=')
            number = int(number, 16)
            if s == 'refuse-writes' or number >= REGISTER_COUNT:
                self.send('E01')
                return
            self.registers[number] = int.from_bytes(bytes.fromhex(value), 'little')
            self.send('OK')
        elif text[:1] in ('Z', 'z'):
            self.breakpoint(text)
        elif text in ('c', 'vCont;c:0'):
            if s == 'vanish-on-run':
                raise EOFError
            self.running = True
            self.console('running\n')
            if self.breakpoints:
                self.running = False
                self.registers[32] = min(self.breakpoints)
                self.send('W00' if s == 'exit-first' else 'N')
                self.send('T05thread:01;')
        elif text in ('s', 'vCont;s:0'):
            self.stopped_after_step()
        elif text.startswith('qRcmd,'):
            command = bytes.fromhex(text[6:]).decode('latin-1')
            self.console('echo: ' + command + '\n')
            self.console('done\n')
            self.send('OK')
        elif text.startswith('vFlashErase:'):
            start, length = (int(x, 16) for x in text[12:].split(','))
            if s == 'refuse-writes':
                self.send('E01')
                return
            for a in range(start, start + length):
                if a < FLASH_SIZE:
                    self.flash[a] = 0xFF
            self.send('OK')
        elif text.startswith('vFlashWrite:'):
            self.flash_write(raw)
        elif text == 'vFlashDone':
            self.send('E01' if s == 'refuse-writes' else 'OK')
        else:
            self.send('')

    def xfer(self, text):
        _, obj, _, annex, window = text.split(':', 4)
        offset, length = (int(x, 16) for x in window.split(','))
        if self.scenario == 'xfer-no-progress':
            self.send('m')
            return
        if obj == 'memory-map' and annex == '':
            document = MEMORY_MAP
        elif obj == 'features' and annex in self.documents:
            document = self.documents[annex]
        else:
            self.send('E00')
            return
        # Small pieces, so that the client has to ask several times.
        piece = document[offset:offset + min(length, 100)]
        self.send(('l' if offset + len(piece) >= len(document) else 'm') + piece)

    def memory(self, address, length):
        if FLASH_START <= address and address + length <= FLASH_START + FLASH_SIZE:
            return self.flash, address - FLASH_START
        if RAM_START <= address and address + length <= RAM_START + RAM_SIZE:
            return self.ram, address - RAM_START
        return None, 0

    def read_memory(self, text):
        address, length = (int(x, 16) for x in text[1:].split(','))
        area, offset = self.memory(address, length)
        if self.scenario == 'error-memory' or area is None:
            self.send('E03')
            return
        data = area[offset:offset + length].hex()
        if self.scenario == 'short-memory':
            data = data[:len(data) // 2]
        self.send(data)

    def write_memory(self, text):
        head, data = text[1:].split(':', 1)
        address, length = (int(x, 16) for x in head.split(','))
        area, offset = self.memory(address, length)
        if self.scenario == 'refuse-writes' or area is None or len(data) != 2 * length:
            self.send('E01')
            return
        area[offset:offset + length] = bytes.fromhex(data)
        self.send('OK')

    def read_register(self, number):
        s = self.scenario
        if s == 'register-errors' and number == 5:
            self.send('E02')
        elif s == 'register-errors' and number == 6:
            self.send('')
        elif s == 'register-errors' and number == 7:
            self.send('12')
        elif number < REGISTER_COUNT:
            self.send(self.registers[number].to_bytes(4, 'little').hex())
        elif number == 4096:
            self.send('3412')
        else:
            self.send('E01')

    def breakpoint(self, text):
        kind, address, _ = text[1:].split(',')
        address = int(address, 16)
        if self.scenario == 'refuse-writes':
            self.send('E0e' if text[0] == 'Z' else '')
            return
        if kind not in ('0', '1'):
            self.send('')
            return
        if text[0] == 'Z':
            self.breakpoints.add(address)
        else:
            self.breakpoints.discard(address)
        self.send('OK')

    def flash_write(self, raw):
        rest = raw[len(b'vFlashWrite:'):]
        head, data = rest.split(b':', 1)
        address = int(head, 16)
        plain = bytearray()
        i = 0
        while i < len(data):
            if data[i] == 0x7D:
                plain.append(data[i + 1] ^ 0x20)
                i += 2
            else:
                plain.append(data[i])
                i += 1
        if self.scenario == 'refuse-writes' or address + len(plain) > FLASH_SIZE:
            self.send('E01')
            return
        self.flash[address:address + len(plain)] = plain
        self.send('OK')


SCENARIOS = [
    'default', 'packet-size-7f', 'packet-size-80', 'packet-size-huge', 'packet-size-bad', 'no-packet-size',
    'threads', 'no-features', 'long-supported-tail', 'long-supported-head', 'must-reply', 'nak-once',
    'nak-forever', 'bad-ack', 'upper-checksum', 'bad-checksum', 'plus-prefix', 'minus-prefix',
    'short-memory', 'error-memory', 'register-errors', 'g-error', 'rle-g', 'refuse-writes', 'exit-first',
    'xfer-no-progress', 'include-empty', 'include-cycle', 'include-deep', 'vanish-on-run', 'no-noack', 'deaf',
]


def serve(listener, scenario, folder):
    while True:
        connection, _ = listener.accept()
        record = open(os.path.join(folder, scenario + '.bin'), 'wb') if folder else None
        try:
            Server(scenario, record).run(connection)
        except (OSError, ValueError):
            pass
        connection.close()
        if record:
            record.close()


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else None
    # A scenario and a port: that scenario alone, on that port, as a server a target starts.
    only = [(sys.argv[2], int(sys.argv[3]))] if len(sys.argv) > 3 else [(s, 0) for s in SCENARIOS]
    for scenario, port in only:
        listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listener.bind(('127.0.0.1', port))
        listener.listen(4)
        print('PORT %s %d' % (scenario, listener.getsockname()[1]))
        threading.Thread(target=serve, args=(listener, scenario, folder), daemon=True).start()
    print('READY', flush=True)
    # The test closes standard input, or ends the process, when it is done.
    sys.stdin.read()


if __name__ == '__main__':
    main()
