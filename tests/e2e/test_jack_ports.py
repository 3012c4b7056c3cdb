"""Choosing a JACK port: a part of two names is refused with both listed; an
exact name wins even when it is part of another; GLYF_PORT keeps a port and
--port wins over it; a port whose name carries terminal controls is listed
with them shown as \\xHH; the bash completion offers the names --list shows.
Names go out with --send, each checked at its receiver byte for byte."""

import os
import random
import subprocess

from harness import (GLYF, check, drive_with_config, expected_syx, main, note_output, run_glyf,
                     sanitizer_env)
from jack import JackRig

HOSTILE = "in\x1b]0;owned\x07\x1b[21t"
COMPLETION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "share",
                          "bash-completion", "glyf")


def test(make):
    work = make().work
    with JackRig() as rig:
        jack = rig.shared_server(work)
        tag = "g%06x" % random.randrange(1 << 24)  # a part of two names: tag:in and xtag:in
        one = rig.receiver(jack, os.path.join(work, "one"), client=tag)  # tag:in
        other = rig.receiver(jack, os.path.join(work, "other"), client="x" + tag)  # xtag:in
        hostile = rig.receiver(jack, os.path.join(work, "hostile"),
                             client="evil%06x" % random.randrange(1 << 24), port=HOSTILE)
        drive = drive_with_config(os.path.join(work, "d"))

        def glyf(*args, port_kept=None):
            env = dict(jack.env, HOME=work, PATH=os.environ.get("PATH", ""), **sanitizer_env())
            if port_kept is not None:
                env["GLYF_PORT"] = port_kept
            return run_glyf(["--drive", drive, *args], env)

        r = glyf("--port", tag, "--send", "A")
        check(r.returncode == 1, "a part of two names: status %d" % r.returncode)
        err = r.stderr.decode()
        check('2 MIDI output ports match "%s"' % tag in err, "the refusal: %r" % err)
        check(one.name in err and other.name in err, "both ports listed: %r" % err)

        cases = [  # (arguments, GLYF_PORT, the receiver that gets the name)
            (["--port", one.name], None, one),
            (["-p", "jack:" + other.name], None, other),
            ([], other.name, other),
            (["--port", one.name], other.name, one),
        ]
        for number, (args, kept, receiver) in enumerate(cases):
            name = "Name %d" % number
            before = {rx: rx.received() for rx in (one, other)}
            r = glyf(*args, "--send", name, port_kept=kept)
            check(r.returncode == 0, "%r GLYF_PORT=%r: status %d, %r" % (
                args, kept, r.returncode, r.stderr))
            want = before[receiver] + expected_syx(name)
            receiver.wait_for_bytes(len(want))
            check(receiver.received() == want, "%r GLYF_PORT=%r: the message" % (args, kept))
            for rx in (one, other):
                if rx is not receiver:
                    check(rx.received() == before[rx], "%r GLYF_PORT=%r: went to %s too" % (
                        args, kept, rx.name))

        r = glyf("--send", "A", port_kept="no-such-port")
        check(r.returncode == 1 and b'matches "no-such-port" (from GLYF_PORT)' in r.stderr,
              "a kept port that is not there: %r" % r.stderr)

        # Control characters in a port's name reach the terminal as text.
        shown = hostile.name.replace("\x1b", "\\x1b").replace("\x07", "\\x07")
        r = glyf("-l")
        check(r.returncode == 0, "--list")
        check(shown.encode() in r.stdout, "--list: %r" % r.stdout)
        r = glyf("--port", "in", "--send", "A")
        check(r.returncode == 1 and shown.encode() in r.stderr, "the refusal: %r" % r.stderr)
        for output in (glyf("-l").stdout, r.stderr):
            check(b"\x1b" not in output and b"\x07" not in output, "a raw control: %r" % output)

        # The completion offers the names as --port takes them.
        script = ('source "$1"; COMP_WORDS=(glyf --port "$2"); COMP_CWORD=2; _glyf; '
                  'printf "%s\\n" "${COMPREPLY[@]}"')
        env = dict(jack.env, PATH=os.path.dirname(GLYF) + ":" + os.environ.get("PATH", ""),
                   HOME=work, **sanitizer_env())
        r = subprocess.run(["bash", "--norc", "-c", script, "bash", COMPLETION, ""],
                           capture_output=True, text=True, timeout=30, env=env)
        note_output("the completion's glyf --list", r.stderr)
        offered = r.stdout.split("\n")
        check(one.name in offered and other.name in offered, "completion offered %r" % offered)
        r = subprocess.run(["bash", "--norc", "-c", script, "bash", COMPLETION, "x"],
                           capture_output=True, text=True, timeout=30, env=env)
        note_output("the completion's glyf --list", r.stderr)
        check(r.stdout.split() == [other.name], "completion of x: %r" % r.stdout)


main(test)
