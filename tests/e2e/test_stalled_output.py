"""A --syx FIFO whose reader stops reading: glyf never waits for it without
bound. A signal during the stalled write ends glyf at once with 128+N and the
terminal restored; with no signal the write gives up after its bound and the
program meets a failed MIDI output (its time-out message, then glyf's line
naming the FIFO); a FIFO that no process reads fails at the start."""

import fcntl
import os
import signal
import struct
import termios
import time

from harness import TerminalModes, check, drive_with_config, expected_syx, glyf_command, main
from screens import NAME_TITLE

F_SETPIPE_SZ = 1031
PIPE_BYTES = 4096  # the smallest pipe: a few names fill it
NAME = "9999999999999999"


def queued(fd):
    return struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]


def test(make):
    t = make()
    drive = drive_with_config(os.path.join(t.work, "d"))
    modes = TerminalModes(t)
    message = len(expected_syx(NAME))
    fifo = os.path.join(t.work, "f.syx")
    os.mkfifo(fifo)
    log = os.path.join(t.work, "err")

    def run_until_stalled(case):
        """glyf writing into a FIFO that is full and never read."""
        reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        fcntl.fcntl(reader, F_SETPIPE_SZ, PIPE_BYTES)
        t.run_cleared(glyf_command("--drive", drive, "--syx", fifo, "2>" + log) + modes.after())
        t.wait_for(NAME_TITLE, "the name window (%s)" % case)
        for i in range(PIPE_BYTES // message + 1):
            t.type(NAME)
            t.keys("Enter")
            want = min((i + 1) * message, PIPE_BYTES // message * message)
            t.wait_for(lambda: queued(reader) >= want, "name %d in the FIFO (%s)" % (i + 1, case))
        t.type(NAME)
        t.keys("Enter")  # this one finds the FIFO full
        return reader

    for name, sig in [("SIGTERM", signal.SIGTERM), ("SIGINT", signal.SIGINT),
                      ("SIGHUP", signal.SIGHUP)]:
        reader = run_until_stalled(name)
        time.sleep(0.3)  # into the wait for room
        os.kill(t.glyf_pid(), sig)
        status = t.wait_status()
        os.close(reader)
        check(status == 128 + sig, "%s: exit status %d, not %d" % (name, status, 128 + sig))
        modes.check_restored(name)
        with open(log) as f:
            err = f.read()
        # The signal, not the write's bound, ended the run.
        check("failed" not in err, "%s: the output was reported failed:\n%s" % (name, err))
        check("does not respond" not in t.text_block(), "%s: the program timed out" % name)

    # No signal: the stalled write fails after its bound, as a failed output.
    reader = run_until_stalled("no signal")
    status = t.wait_status()
    os.close(reader)
    check(status == 2, "a stalled FIFO: exit status %d, not 2" % status)
    modes.check_restored("a stalled FIFO")
    check("does not respond" in t.text_block(), "the program's time-out message is not shown")
    with open(log) as f:
        err = f.read()
    check("glyf: the MIDI output failed: %s: took no byte for" % fifo in err,
          "glyf's line after the time-out:\n" + err)

    # Nothing reads the FIFO: glyf says so at once instead of waiting in open.
    t.run_cleared(glyf_command("--drive", drive, "--syx", fifo))
    check(t.wait_status() == 1, "a FIFO without a reader: exit status not 1")
    check("a FIFO that no process reads" in t.text_block(), "no reason given for the FIFO")


main(test)
