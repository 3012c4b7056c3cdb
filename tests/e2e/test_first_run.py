"""First run: the welcome screen asks for the address, GLYF.CFG is made in
the per-user folder, the name window opens on blue, names are sent."""

import os

from harness import check, expected_syx, glyf_command, main, runs
from screens import NAME_TITLE, name_window_attributes, with_name_window


def test(make):
    t = make()
    syx = os.path.join(t.work, "out.syx")
    drive = os.path.join(t.home, ".config", "glyphcaster")
    t.run(glyf_command("--syx", syx))
    t.wait_for("Welcome to Glyphcaster", "the welcome screen")
    t.keys("Enter")  # the address field offers 330
    t.wait_for(NAME_TITLE, "the name window")

    screen = t.text()
    check(screen[:24] == with_name_window([""] * 24), "the name window on a cleared screen")
    attributes = t.attributes()
    problems = name_window_attributes(attributes)
    check(not problems, "window colours: " + "; ".join(problems[:5]))
    for r in list(range(0, 4)) + list(range(9, 24)):
        for c in range(80):
            a = attributes[r][c]
            check(a is not None and (a >> 4) & 7 == 1,
                  "row %d column %d is not on blue: %r" % (r + 1, c + 1, a))
    with open(os.path.join(drive, "GLYF.CFG"), "rb") as f:
        config = f.read()
    check(len(config) == 5 and config.startswith(b"330"), "GLYF.CFG holds %r" % config)

    t.type("Grand Piano")
    t.keys("Enter")
    t.type("  lead  ")
    t.keys("Tab", "Escape")
    status = t.wait_status()
    check(status == 0, "exit status %d" % status)
    with open(syx, "rb") as f:
        sent = f.read()
    check(sent == expected_syx("Grand Piano", "  lead"), "the .syx file differs: %d bytes" % len(sent))
    check(not os.path.exists(os.path.join(drive, "GLYF.SYX")), "GLYF.SYX made though --syx was given")
    # The welcome screen cleared the line that said where messages go: it
    # comes again where the program left the cursor, then the summary, then
    # the shell.
    screen = t.text()
    check(screen[7].startswith("glyf: no MIDI system runs; messages go to %s" % syx),
          "the notice is not at row 8, column 1: %r" % screen[7])
    check(screen[8].startswith("glyf: 2 names kept in %s (no MIDI system runs)" % syx),
          "the summary is not at row 9, column 1: %r" % screen[8])
    check(screen[9].startswith("status%d=0" % runs()), "the prompt did not resume at row 10, column 1")


main(test)
