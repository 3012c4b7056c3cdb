"""Real MIDI through JACK: names typed in tmux arrive at a JACK receiver byte
for byte and in order (the longest message included, and the last one before
Escape), through a chosen port and through the virtual port; a port that
disappears mid-run makes the program report the time-out."""

import os

from harness import check, drive_with_config, expected_syx, glyf_command, main
from jack import JackRig
from screens import NAME_TITLE


def test(make):
    with JackRig() as rig:
        probe = make()
        jack = rig.shared_server(probe.work)
        t = make(env={"JACK_DEFAULT_SERVER": jack.name, "JACK_NO_START_SERVER": "1"})
        drive = drive_with_config(os.path.join(t.work, "d"))

        receiver = rig.receiver(jack, os.path.join(t.work, "received"))
        jack.wait_idle()
        t.run_cleared(glyf_command("--list"))
        check(t.wait_status() == 0, "--list")
        check("jack    " + receiver.name in t.text_block(), "--list does not show the receiver")

        # A port chosen by part of its name, with the API named.
        jack.wait_idle()
        t.run_cleared(glyf_command("--drive", drive, "--port", "jack:" + receiver.client.upper()))
        t.wait_for(NAME_TITLE, "the name window")
        check('MIDI out to jack port "%s"' % receiver.name in t.text()[0],
              "the notice line: " + t.text()[0])
        names = ["A", "Grand Piano", "9999999999999999", "", "last one"]
        for name in names[:-1]:
            t.type(name)
            t.keys("Enter")
            t.wait_for(lambda: t.text()[6][9:25] == " " * 16, "the field cleared after %r" % name)
        t.type(names[-1])
        t.keys("Enter")
        t.keys("Escape")  # right after: the last message must still get through
        check(t.wait_status() == 0, "exit status")
        # Nothing but the notice, the window, glyf's line below it and the
        # shell: no library chatter.
        screen = t.text()
        check(screen[9].startswith("glyf: 5 names sent to jack:" + receiver.name),
              "glyf's line is not below the window: %r" % screen[9])
        # glyf's lines run from row 10 to the shell's status line: the
        # summary takes two rows when it also counts names an xrun may have
        # cost (a loaded machine's server overruns).
        end = next(r for r in range(9, len(screen)) if screen[r].startswith("status"))
        summary = "".join(screen[9:end]).strip()
        check(summary.count("glyf:") == 1, "more than glyf's summary: %r" % summary)
        others = [l.strip() for r, l in enumerate(screen)
                  if r not in (0, 4, 5, 6, 7, 8) and not 9 <= r <= end]
        check(all(l in ("", "$") for l in others), "stray text on the screen: %r" % others)
        want = expected_syx(*names)
        check(len(expected_syx("9999999999999999")) == 681, "the longest message is 681 bytes")
        receiver.wait_for_bytes(len(want))
        check(receiver.received() == want, "the receiver got %d bytes, not the %d expected" % (
            len(receiver.received()), len(want)))

        # No --port and no hardware port: a virtual port for others to connect.
        open(receiver.path, "wb").close()
        jack.wait_idle()
        t.run_cleared(glyf_command("--drive", drive))
        t.wait_for(NAME_TITLE, "the name window on the virtual port")
        check('MIDI out on virtual jack port "Glyphcaster"' in t.text()[0], "the notice: " + t.text()[0])
        jack.connect("Glyphcaster:Glyphcaster", receiver.name)
        t.type("Virtual")
        t.keys("Enter", "Escape")
        check(t.wait_status() == 0, "exit status on the virtual port")
        receiver.wait_for_bytes(len(expected_syx("Virtual")))
        check(receiver.received() == expected_syx("Virtual"), "the virtual port's message")

        # The port goes away while glyf runs: the card stops answering.
        jack.wait_idle()
        t.run_cleared(glyf_command("--drive", drive, "--port", receiver.client))
        t.wait_for(NAME_TITLE, "the name window before the port goes")
        receiver.stop()
        t.wait_for(lambda: receiver.name not in jack.ports(), "the receiver's port to go")
        t.type("Lost")
        t.keys("Enter")
        check(t.wait_status(timeout=15) == 2, "exit status when the port has gone")
        screen = t.text_block()
        check("The MIDI interface at 330h does not respond." in screen, "the time-out message")
        check("glyf: the MIDI output failed: the MIDI port %s has gone" % receiver.name in screen,
              "glyf's note on the failure")


main(test)
