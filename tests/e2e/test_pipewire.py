"""glyf on private PipeWire daemons, on a terminal of 100x30 (the status line
on row 26). Under pw-jack: names arrive byte-exact at a JACK receiver, links
made and broken with pw-link show on the status line with no key typed, and
a daemon killed mid-run is seen at once, said as gone, and the next name
fails at once with the terminal restored. Without pw-jack: glyf loads
PipeWire's libjack itself and reaches the daemon, on the terminal and with
--send."""

import os
import time

from harness import (GLYF, TerminalModes, check, drive_with_config, expected_syx, glyf_command, glyf_env,
                     main, run_glyf)
from jack import field_blank, send, status_row
from pipewire import PipeWireRig
from screens import NAME_TITLE

COLUMNS, ROWS = 100, 30
TIMED_OUT = "The MIDI interface at 330h does not respond."
EXIT_BOUND = 10
OWN = "jack:Glyphcaster:Glyphcaster"


def test(make):
    with PipeWireRig() as rig:
        # ---- under pw-jack: links followed, names byte-exact, the daemon killed ----
        daemon = rig.daemon()
        t = make(columns=COLUMNS, rows=ROWS, env=daemon.env)
        drive = drive_with_config(os.path.join(t.work, "d"))
        modes = TerminalModes(t)

        def start_glyf(wrapper, *args):
            command = glyf_command("--drive", drive, *args).replace(GLYF, wrapper + GLYF, 1)
            t.run_cleared(command + modes.after())
            t.wait_for(NAME_TITLE, "the name window")

        receiver = rig.receiver(daemon, os.path.join(t.work, "received"))
        start_glyf("pw-jack ")
        t.wait_for(lambda: status_row(t) == "\u2192 %s, not connected | no name sent yet" % OWN,
                   "the status line before any link: %r" % status_row(t))
        daemon.link("Glyphcaster:Glyphcaster", receiver.name)
        t.wait_for(lambda: status_row(t).startswith("\u2192 %s, connected |" % OWN),
                   "the status line once linked, with no key typed")
        send(t, "Grand Piano")
        receiver.wait_for_bytes(len(expected_syx("Grand Piano")))
        daemon.link("Glyphcaster:Glyphcaster", receiver.name, unlink=True)
        t.wait_for(lambda: status_row(t).startswith("\u2192 %s, not connected |" % OWN),
                   "the status line once unlinked")
        daemon.link("Glyphcaster:Glyphcaster", receiver.name)
        t.wait_for(lambda: status_row(t).startswith("\u2192 %s, connected |" % OWN),
                   "the status line once linked again")
        send(t, "Strings")
        receiver.wait_for_bytes(len(expected_syx("Grand Piano", "Strings")))
        check(receiver.received() == expected_syx("Grand Piano", "Strings"),
              "the receiver's bytes under pw-jack: %r" % receiver.received())

        daemon.kill()
        t.wait_for(lambda: ", gone |" in status_row(t),
                   "the status line to say the daemon went: %r" % status_row(t), timeout=3)
        start = time.monotonic()
        t.type("Organ")
        t.keys("Enter")
        status = t.wait_status(timeout=EXIT_BOUND)
        took = time.monotonic() - start
        check(status == 2, "a killed daemon: exit status %d, not 2" % status)
        modes.check_restored("a killed daemon")
        screen = t.text_block()
        check(TIMED_OUT in screen, "a killed daemon: no time-out message:\n" + screen)
        check("went away" in screen and "did not answer" not in screen,
              "a killed daemon: glyf's line:\n" + screen)
        check("glyf: 2 names sent to %s" % OWN in screen, "a killed daemon: the summary:\n" + screen)
        check(took < 3, "a killed daemon: %.1f s to the end, not at once" % took)
        rig.receivers.remove(receiver)
        receiver.stop()

        # ---- without pw-jack: glyf reaches a daemon of its own accord ----
        daemon = rig.daemon()
        t.run("export XDG_RUNTIME_DIR=%s JACK_DEFAULT_SERVER=%s"
              % (daemon.runtime, daemon.env["JACK_DEFAULT_SERVER"]))
        receiver = rig.receiver(daemon, os.path.join(t.work, "received2"))
        start_glyf("", "--port", receiver.client)
        t.wait_for(lambda: status_row(t).startswith("\u2192 jack:%s, connected |" % receiver.name),
                   "the status line without pw-jack: %r" % status_row(t))
        check("No MIDI system" not in t.text_block() and "no MIDI system" not in t.text_block(),
              "without pw-jack: no MIDI system said:\n" + t.text_block())
        send(t, "Choir")
        receiver.wait_for_bytes(len(expected_syx("Choir")))
        t.keys("Escape")
        check(t.wait_status(timeout=EXIT_BOUND) == 0, "without pw-jack: the exit status")
        modes.check_restored("without pw-jack")
        check(not os.path.exists(os.path.join(drive, "GLYF.SYX")),
              "without pw-jack: names were kept in GLYF.SYX")

        env = glyf_env(XDG_RUNTIME_DIR=daemon.runtime,
                       JACK_DEFAULT_SERVER=daemon.env["JACK_DEFAULT_SERVER"])
        r = run_glyf(["--drive", drive, "--port", receiver.client, "--send", "Bass", "Flute"], env,
                     text=True)
        check(r.returncode == 0, "--send without pw-jack: exit status %d:\n%s"
              % (r.returncode, r.stderr))
        check("2 names sent to jack:%s" % receiver.name in r.stderr,
              "--send without pw-jack: the summary:\n" + r.stderr)
        receiver.wait_for_bytes(len(expected_syx("Choir", "Bass", "Flute")))
        check(receiver.received() == expected_syx("Choir", "Bass", "Flute"),
              "the receiver's bytes without pw-jack: %r" % receiver.received())


main(test)
