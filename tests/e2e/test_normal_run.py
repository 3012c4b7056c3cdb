"""A normal run: GLYF.CFG present, the window drawn over what the terminal
showed (moved up a row as the console does when the cursor stood on the
last row), messages kept in GLYF.SYX with no MIDI system, the prompt at row 8."""

import os

from harness import check, drive_with_config, expected_syx, glyf_command, main, runs
from screens import NAME_TITLE, NAME_WINDOW, name_window_attributes, with_name_window


def test(make):
    t = make()
    drive = drive_with_config(os.path.join(t.work, "d"))
    before = ["before line %d: text that stays around the window" % i for i in range(1, 24)]
    t.run_cleared("for i in $(seq 1 23); do echo \"before line $i: text that stays around the "
                  "window\"; done; " + glyf_command("--drive", drive))
    t.wait_for(NAME_TITLE, "the name window")

    notice = "glyf: no MIDI system runs; messages go to " + os.path.join(drive, "GLYF.SYX")
    # Rows 1-24 moved up one row: the first line went, row 24 is blank.
    expected = with_name_window(before[1:] + [notice, "", ""])
    screen = t.text()
    for r in range(25):
        check(screen[r] == expected[r].ljust(80)[:80],
              "row %d:\n  got  %r\n  want %r" % (r + 1, screen[r], expected[r]))
    attributes = t.attributes()
    problems = name_window_attributes(attributes)
    check(not problems, "window colours: " + "; ".join(problems[:5]))
    check(attributes[0][0] is None and attributes[12][40] is None,
          "text outside the window was repainted")
    check(t.cursor() == (6, 9), "cursor at %r, not in the field" % (t.cursor(),))

    t.type("Strings")
    t.keys("Enter")
    t.wait_for(lambda: t.text()[6][9:25] == " " * 16, "the field blank again")
    t.type("Brass 2")
    t.keys("Escape")  # typed, then abandoned: not sent
    status = t.wait_status()
    check(status == 0, "exit status %d" % status)
    with open(os.path.join(drive, "GLYF.SYX"), "rb") as f:
        check(f.read() == expected_syx("Strings"), "GLYF.SYX differs")
    screen = t.text()
    # The summary where the program left the cursor, then the shell.
    check(screen[7].startswith("glyf: 1 name kept in %s (no MIDI system runs)" % os.path.join(
        drive, "GLYF.SYX")), "the summary is not at row 8, column 1: %r" % screen[7])
    check(screen[8].startswith("status%d=0" % runs()), "the prompt did not resume at row 9, column 1")
    check(screen[0].startswith("before line 2:"), "the text before the program is gone")
    check(screen[4][6:28] == NAME_WINDOW[0], "the window did not stay")


main(test)
