"""glyf on a private JACK server that fails it, and the words that tell the
user where names went, on a terminal of 140x30 (the status line on row 26,
wide enough for the last name after the words for names an xrun may have
dropped, which a loaded machine's server adds):
names typed before a receiver is connected to glyf's own port are counted as
sent to no one, on the status line and in the summary, and the status line
follows the connection as it is made; a server stopped (SIGSTOP) mid-run is a
bounded wait, then the MIDI output fails; a server killed mid-run is seen at
once, the next name fails at once, and nothing is counted or traced that the
server did not take. The terminal is restored every time."""

import os
import signal
import time

from harness import TerminalModes, check, drive_with_config, expected_syx, glyf_command, main
from jack import JackRig, field_blank, send, status_row
from screens import NAME_TITLE

COLUMNS, ROWS = 140, 30
TIMED_OUT = "The MIDI interface at 330h does not respond."
# A stalled server costs the send its 1 s bound and the close as much again;
# a test run beside others takes longer.
EXIT_BOUND = 10


def trace_lines(path):
    with open(path) as f:
        return [l for l in f.read().split("\n") if l]


def test(make):
    with JackRig() as rig:
        probe = make()
        # Servers of the test's own, not the fixture's: it stops one and kills
        # another.
        jack = rig.server(probe.work)
        env = {"JACK_DEFAULT_SERVER": jack.name, "JACK_NO_START_SERVER": "1"}
        t = make(columns=COLUMNS, rows=ROWS, env=env)
        drive = drive_with_config(os.path.join(t.work, "d"))
        modes = TerminalModes(t)

        def run_glyf(*args):
            t.run_cleared(glyf_command("--drive", drive, *args) + modes.after())
            t.wait_for(NAME_TITLE, "the name window")

        receiver = rig.receiver(jack, os.path.join(t.work, "received"))

        # Our own port, nothing connected: the names go to no one, and the
        # user sees it on each send; a connection made later shows at once.
        jack.wait_idle()
        run_glyf()
        own = "jack:Glyphcaster:Glyphcaster"
        t.wait_for(lambda: status_row(t) ==
                   "\u2192 %s, not connected | no name sent yet" % own,
                   "the status line before any name: %r" % status_row(t))
        send(t, "Alone")
        t.wait_for(lambda: status_row(t).startswith(
            "\u2192 %s, not connected | 1 name sent, 1 to no one | last \"Alone\" %d bytes"
            % (own, len(expected_syx("Alone")))), "the status line after a name to no one")
        jack.connect("Glyphcaster:Glyphcaster", receiver.name)
        t.wait_for(lambda: status_row(t).startswith("\u2192 %s, connected | 1 name sent" % own),
                   "the status line once connected, with no key typed")
        send(t, "Heard")
        t.wait_for(lambda: status_row(t).startswith(
            "\u2192 %s, connected | 2 names sent, 1 to no one | last \"Heard\"" % own),
            "the status line after a name that was heard")
        receiver.wait_for_bytes(len(expected_syx("Heard")))
        t.keys("Escape")
        check(t.wait_status() == 0, "exit status of the run with our own port")
        modes.check_restored("our own port")
        screen = t.text_block()
        check("glyf: 2 names sent to %s, 1 of them to no connected port" % own in screen,
              "the summary of names to no one:\n" + screen)
        check("\u2192" not in status_row(t), "the status line stays after the run")
        check(receiver.received() == expected_syx("Heard"),
              "the receiver got %d bytes, not only the name sent once connected"
              % len(receiver.received()))

        # The server stops mid-run: a bounded wait, then the output fails.
        open(receiver.path, "wb").close()
        jack.wait_idle()
        run_glyf("--port", "jack:" + receiver.name)
        send(t, "Before")
        receiver.wait_for_bytes(len(expected_syx("Before")))
        jack.signal(signal.SIGSTOP)
        try:
            start = time.monotonic()
            t.type("Stalled")
            t.keys("Enter")
            status = t.wait_status(timeout=EXIT_BOUND)
            took = time.monotonic() - start
        finally:
            jack.signal(signal.SIGCONT)
        check(status == 2, "a stopped server: exit status %d, not 2" % status)
        modes.check_restored("a stopped server")
        screen = t.text_block()
        check(TIMED_OUT in screen, "a stopped server: no time-out message:\n" + screen)
        check('glyf: the MIDI output failed: the JACK server "%s" did not answer within 1 s'
              % jack.name in screen, "a stopped server: glyf's line:\n" + screen)
        check("glyf: 1 name sent to jack:%s" % receiver.name in screen,
              "a stopped server: the summary:\n" + screen)
        check(took < EXIT_BOUND, "a stopped server: %.1f s to the end" % took)
        time.sleep(0.5)  # the server runs again: a withdrawn name must not come late
        check(receiver.received() == expected_syx("Before"),
              "a stopped server: the receiver got %d bytes" % len(receiver.received()))
        receiver.stop()
        rig.receivers.remove(receiver)
        jack.stop()
        rig.servers.remove(jack)

        # The server is killed mid-run (the reproduction): seen at once on the
        # status line, the next name fails at once, the trace has only what
        # the server took.
        jack = rig.server(probe.work)
        t.run("export JACK_DEFAULT_SERVER=" + jack.name)
        receiver = rig.receiver(jack, os.path.join(t.work, "received2"))
        trace = os.path.join(t.work, "trace")
        jack.wait_idle()
        run_glyf("--port", "jack:" + receiver.name, "--trace", trace)
        send(t, "Before")
        receiver.wait_for_bytes(len(expected_syx("Before")))
        jack.signal(signal.SIGKILL)
        t.wait_for(lambda: ", gone |" in status_row(t), "the status line to say the server went",
                   timeout=5)
        start = time.monotonic()
        t.type("9999999999999999")
        t.keys("Enter")
        status = t.wait_status(timeout=EXIT_BOUND)
        took = time.monotonic() - start
        check(status == 2, "a killed server: exit status %d, not 2" % status)
        modes.check_restored("a killed server")
        screen = t.text_block()
        check(TIMED_OUT in screen, "a killed server: no time-out message:\n" + screen)
        check('glyf: the MIDI output failed: the JACK server "%s" went away' % jack.name in screen,
              "a killed server: glyf's line:\n" + screen)
        check("glyf: 1 name sent to jack:%s" % receiver.name in screen,
              "a killed server: the summary:\n" + screen)
        check(took < 3, "a killed server: %.1f s to the end, not at once" % took)
        check(len(trace_lines(trace)) == 1, "the trace lists names the server never took:\n%s"
              % "\n".join(l[:40] for l in trace_lines(trace)))
        check(receiver.received() == expected_syx("Before"), "a killed server: the receiver's bytes")


main(test)
