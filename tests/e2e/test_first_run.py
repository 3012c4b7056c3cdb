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
    # The welcome screen scrolled away the line that said where messages go:
    # it comes again on a fresh line below the program's 24 rows (row 25),
    # then the summary, then the shell, each scrolling the record up a row.
    screen = t.text()
    notice = "glyf: no MIDI system runs; messages go to %s" % syx
    check(screen[21].startswith(notice), "the notice is not on row 22: %r" % screen[21])
    check(screen[22].startswith("glyf: 2 names kept in %s (no MIDI system runs)" % syx),
          "the summary is not on row 23: %r" % screen[22])
    check(screen[23].startswith("status%d=0" % runs()), "the prompt's line is not row 24")
    check(screen[:21] == with_name_window([""] * 24)[3:24], "the name window does not stay above")
    pane = t.tmux("capture-pane", "-p", "-N", "-S", "-", "-t", "t")
    check(pane.count(notice) == 1, "the notice is not there once:\n" + pane)


main(test)
