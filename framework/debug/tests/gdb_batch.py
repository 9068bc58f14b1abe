"""Runs gdb commands one by one and keeps going past errors.

usage: gdb-multiarch -batch -nx -x gdb_batch.py  (with ATRIUM_GDB_COMMANDS naming a file of
commands, one a line)

Each command's output follows a line "@@@ " and the command; a command that fails gives one
line "!!! " and gdb's message instead.
"""
import os

import gdb

with open(os.environ["ATRIUM_GDB_COMMANDS"]) as commands:
    for line in commands:
        command = line.rstrip("\n")
        if not command:
            continue
        print("@@@ " + command)
        try:
            print(gdb.execute(command, to_string=True), end="")
        except gdb.error as error:
            print("!!! " + str(error))
