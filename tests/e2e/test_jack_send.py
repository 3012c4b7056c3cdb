"""glyf --send on a JACK server for scripts: a name sent to glyf's virtual
port while nothing is connected to it ends with status 80, one that reaches
a receiver with 0; --list into a pipe prints each port's name on a line of
its own; --hex sends nothing to a receiver that is there."""

import os
import subprocess

from harness import GLYF, check, drive_with_config, expected_syx, main
from jack import JackRig

SENT_TO_NO_ONE = 80


def test(make):
    work = make().work
    with JackRig() as rig:
        jack = rig.shared_server(work)
        receiver = rig.receiver(jack, os.path.join(work, "received"))
        drive = drive_with_config(os.path.join(work, "d"))

        def glyf(*args):
            jack.wait_idle()
            env = dict(jack.env, HOME=work, PATH=os.environ.get("PATH", ""))
            return subprocess.run([GLYF, "--drive", drive, *args], stdin=subprocess.DEVNULL,
                                  capture_output=True, timeout=30, env=env)

        # No --port and no hardware port: the virtual port, which no one
        # connects to in a run of --send.
        for quiet in ([], ["-q"]):
            r = glyf(*quiet, "--send", "Nowhere", "Either")
            check(r.returncode == SENT_TO_NO_ONE, "%s to no one: status %d, %r" % (
                quiet, r.returncode, r.stderr))
            check(b"2 names sent to jack:Glyphcaster:Glyphcaster, 2 of them to no connected port"
                  in r.stderr, "%s: the count: %r" % (quiet, r.stderr))
        check(receiver.received() == b"", "the receiver got a name sent to no one")

        # To the receiver: it arrives, and the status says so.
        r = glyf("--port", receiver.name, "--send", "Arrived")
        check(r.returncode == 0, "to the receiver: status %d, %r" % (r.returncode, r.stderr))
        receiver.wait_for_bytes(len(expected_syx("Arrived")))
        check(receiver.received() == expected_syx("Arrived"), "the receiver's bytes")

        # --list into a pipe: only names, the receiver's among them.
        r = glyf("--list")
        check(r.returncode == 0, "--list: status %d" % r.returncode)
        check(receiver.name in r.stdout.decode().split("\n"), "--list printed %r" % r.stdout)
        check(b"Port" not in r.stdout and b"jack " not in r.stdout, "a table: %r" % r.stdout)

        # --hex sends nothing, even with a receiver there to take it.
        before = receiver.received()
        r = glyf("--hex", "Printed")
        check(r.returncode == 0 and r.stdout.startswith(b"F0 "), "--hex: %r" % r.stderr)
        check(receiver.received() == before, "--hex sent to the receiver")


main(test)
