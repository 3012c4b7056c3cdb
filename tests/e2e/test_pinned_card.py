"""A card pinned with --mpu where GLYF.CFG does not look: the program times
out with status 2, and glyf says why and the two ways out in the same line
whether the run was on the terminal or glyf --send, the end-of-run report
being one for both."""

import os
import random
import subprocess

from harness import GLYF, check, drive_with_config, glyf_command, main

NO_MIDI = {"JACK_DEFAULT_SERVER": "glyfnone%08x" % random.randrange(1 << 32),
           "JACK_NO_START_SERVER": "1"}
HINT = "glyf: the program looks for the MIDI interface elsewhere than at 300h"


def hint_lines(text):
    return [line.rstrip() for line in text.splitlines() if line.startswith(HINT)]


def test(make):
    # Wide enough that the line, with the drive's path in it, does not wrap.
    t = make(columns=300, env=NO_MIDI)
    drive = drive_with_config(os.path.join(t.work, "d"))
    expected = (HINT + ", where --mpu pins the card: delete " +
                os.path.join(drive, "GLYF.CFG") +
                " to choose the address again, or give --mpu the address in it")

    t.run_cleared(glyf_command("--drive", drive, "--mpu", "300"))
    check(t.wait_status() == 2, "the terminal run's status")
    on_terminal = hint_lines(t.text_block())

    env = dict(NO_MIDI, HOME=t.home, PATH=os.environ.get("PATH", ""))
    r = subprocess.run([GLYF, "--drive", drive, "--mpu", "300", "--send", "A"],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30, env=env)
    check(r.returncode == 2, "--send: status %d, %r" % (r.returncode, r.stderr))
    from_send = hint_lines(r.stderr.decode())

    for run, lines in (("terminal", on_terminal), ("--send", from_send)):
        check(lines == [expected], "%s run: %r" % (run, lines))

    # Pinned where GLYF.CFG looks, the card answers and nothing is hinted.
    r = subprocess.run([GLYF, "--drive", drive, "--mpu", "330", "--send", "A"],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30, env=env)
    check(r.returncode == 0, "--mpu 330: status %d, %r" % (r.returncode, r.stderr))
    check(b"--mpu pins" not in r.stderr, "a hint with the card found: %r" % r.stderr)


main(test)
