#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a console program on a pseudo-terminal of its own and types at it as an operator does,
step by step: each STEP is TEXT|SECONDS|KEYS, which waits until TEXT shows (after where the
step before found its text; escape sequences and white space do not count), then SECONDS more, and types KEYS. So keys can be typed while the
program is busy (ahead of a prompt that is to come) as well as at a prompt.

It copies what the program wrote to standard output and exits with the program's exit status;
with 124 (and a line on standard error) when a step's TEXT did not show, or the program did not
end, within TIMEOUT seconds, and then ends the program's process group.

Usage: keys_typed_ahead.py TIMEOUT STEP... -- COMMAND [ARGS...]
  KEYS take \\r for Enter (as a terminal sends it) and \\n.
"""
import os
import pty
import re
import select
import signal
import sys
import time


# What a screen shows, near enough to find a text in it: escape and control sequences (a
# console under wine draws its text with them) and all white space left out.
SEQUENCES = re.compile(rb"\x1b\[[0-9;?]*[@-~]|\x1b\][^\x07]*\x07|\x1b[@-Z\\-_]|\s")


def shown(data):
    return SEQUENCES.sub(b"", data)


def keys_of(text):
    return text.replace("\\r", "\r").replace("\\n", "\n").encode()


def parse(argv):
    if "--" not in argv or len(argv) < 2:
        return None
    split = argv.index("--")
    steps = []
    for step in argv[2:split]:
        parts = step.split("|")
        if len(parts) != 3:
            return None
        steps.append((shown(parts[0].encode()), float(parts[1]), keys_of(parts[2])))
    command = argv[split + 1:]
    return (float(argv[1]), steps, command) if command else None


def read_some(master, wait):
    """Bytes the program wrote within wait seconds; b"" for none, None once it has hung up."""
    if not select.select([master], [], [], wait)[0]:
        return b""
    try:
        return os.read(master, 4096) or None
    except OSError:  # the terminal hung up: every writer has gone
        return None


def main(argv):
    parsed = parse(argv)
    if parsed is None:
        sys.stderr.write(__doc__)
        return 2
    timeout, steps, command = parsed

    pid, master = pty.fork()
    if pid == 0:  # the program, with the pseudo-terminal as its controlling terminal
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)

    output = b""
    found_to = 0  # where the last step's text ended
    step = 0
    typing_at = None  # when the current step's keys are due, once its text has shown
    deadline = time.monotonic() + timeout
    status = None
    hung_up = False
    while status is None:
        now = time.monotonic()
        if typing_at is not None and now >= typing_at:
            os.write(master, steps[step][2])
            step += 1
            typing_at = None
            deadline = now + timeout
            continue
        if now >= deadline:
            if step < len(steps):
                what = "%r did not show" % steps[step][0].decode()
            else:
                what = "the program did not end"
            sys.stderr.write("keys_typed_ahead: %s within %g s\n" % (what, timeout))
            os.killpg(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            sys.stdout.buffer.write(output)
            return 124
        if not hung_up:
            chunk = read_some(master, 0.05)
            if chunk is None:
                hung_up = True
            else:
                output += chunk
        else:
            time.sleep(0.05)
        if step < len(steps) and typing_at is None:
            at = shown(output).find(steps[step][0], found_to)
            if at >= 0:
                found_to = at + len(steps[step][0])
                typing_at = time.monotonic() + steps[step][1]
        done, wait_status = os.waitpid(pid, os.WNOHANG)
        if done:
            status = os.waitstatus_to_exitcode(wait_status)
    while not hung_up:  # what the program wrote before it ended
        chunk = read_some(master, 0)
        if not chunk:
            break
        output += chunk
    sys.stdout.buffer.write(output)
    if step < len(steps):
        sys.stderr.write("keys_typed_ahead: the program ended before step %d\n" % (step + 1))
    return status if status >= 0 else 128 - status


if __name__ == "__main__":
    sys.exit(main(sys.argv))
