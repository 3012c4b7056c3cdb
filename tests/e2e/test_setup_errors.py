"""glyf's own failures before the program runs: a clear message, status 1,
and a terminal left as it was; --help, --version and --list."""

import os
import subprocess

from harness import check, drive_with_config, glyf_command, glyf_env, main, run_glyf
from screens import NAME_TITLE


def run(*args, stdin=subprocess.DEVNULL):
    return run_glyf(args, glyf_env(HOME="/nonexistent-home"), stdin=stdin, text=True, timeout=20)


def test(make):
    cases = [
        (["--bogus"], 1, "unknown option '--bogus'"),
        (["--mpu", "XYZ"], 1, "--mpu needs a hexadecimal"),
        (["--port"], 1, "--port needs a value"),
        ([], 1, "must be a terminal"),
        (["--port", "no-such-port"], 1, "must be a terminal"),
    ]
    for args, status, message in cases:
        r = run(*args)
        check(r.returncode == status, "%r: status %d, not %d" % (args, r.returncode, status))
        check(message in r.stderr, "%r: %r not in %r" % (args, message, r.stderr))

    r = run("--help")
    check(r.returncode == 0 and "Exit status:" in r.stdout and "--port NAME" in r.stdout, "--help")
    r = run("--version")
    check(r.returncode == 0 and r.stdout.startswith("glyf"), "--version")
    r = run("--list")
    # Into a pipe --list prints names only: none here, and the reason aside.
    check(r.returncode == 0 and r.stdout == "" and "No MIDI system" in r.stderr,
          "--list without a MIDI system")

    # One column or one row short of 80x24 (24 rows are enough).
    for columns, rows in ((79, 25), (80, 23)):
        small = make(columns=columns, rows=rows)
        small.run_cleared("stty -a > a; " + glyf_command() + "; stty -a > b; cmp a b && echo same")
        check(small.wait_status() == 1, "a %dx%d terminal" % (columns, rows))
        small.wait_for("same", "the modes unchanged")
        check("the terminal has %dx%d cells; glyf needs at least 80x24" % (columns, rows)
              in small.text_block(), "the message for a %dx%d terminal" % (columns, rows))

    # A terminal that cannot place the cursor: refused before raw mode.
    dumb = make(env={"TERM": "dumb"})
    dumb.run("cd %s; stty -a > a; %s; stty -a > b; cmp a b && echo same" % (dumb.work, glyf_command()))
    check(dumb.wait_status() == 1, "TERM=dumb: the status")
    dumb.wait_for("same", "the modes unchanged with TERM=dumb")
    check("glyf: TERM is dumb" in dumb.text_block(), "the message for TERM=dumb")

    t = make()
    t.run_cleared(glyf_command("--port", "no-such-port", "--drive", os.path.join(t.work, "d")))
    check(t.wait_status() == 1, "a port that is not there")
    check("no MIDI output port matches \"no-such-port\"" in t.text_block(), "the message for --port")
    t.run_cleared(glyf_command("--drive", "/proc/version/x"))
    check(t.wait_status() == 1, "a drive folder that cannot be made")
    check("cannot use /proc/version/x as drive C:" in t.text_block(), "the message for --drive")


    # An output that fails is not silent: the card stops answering.
    drive = drive_with_config(os.path.join(t.work, "ok"))
    t.run_cleared(glyf_command("--drive", drive, "--syx", "/dev/full"))
    t.wait_for(NAME_TITLE, "the name window")
    t.type("Lost")
    t.keys("Enter")
    check(t.wait_status() == 2, "a message that could not be kept")
    screen = t.text_block()
    check("The MIDI interface at 330h does not respond." in screen, "the time-out message")
    check("glyf: the MIDI output failed: /dev/full: No space left on device" in screen,
          "glyf's note on the failure")


main(test)
