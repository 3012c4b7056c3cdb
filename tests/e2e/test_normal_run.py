"""A normal run: GLYF.CFG present, the window drawn over what the terminal
showed (moved up a row as the console does when the cursor stood on the
last row), messages kept in GLYF.SYX with no MIDI system; at the end glyf's
line and the prompt below the screen, which stays."""

import os

from harness import check, drive_with_config, expected_syx, glyf_command, main, runs
from screens import NAME_TITLE, name_window_attributes, with_name_window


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
    # The summary on the fresh line below the notice (row 24), not inside the
    # window where the program left its cursor; the shell's prompt on row 25
    # scrolled everything up a row.
    summary = "glyf: 1 name kept in %s (no MIDI system runs)" % os.path.join(drive, "GLYF.SYX")
    check(screen[21].startswith(notice), "the notice is not on row 22: %r" % screen[21])
    check(screen[22].startswith(summary), "the summary is not on row 23: %r" % screen[22])
    check(screen[23].startswith("status%d=0" % runs()), "the prompt's line is not row 24")
    check(sum(notice in l for l in screen) == 1, "the notice is there twice")
    record = with_name_window(before[1:] + [notice, "", ""], "Brass 2")  # typed, not sent
    for r in range(21):
        check(screen[r] == record[r + 1].ljust(80)[:80],
              "row %d of the record:\n  got  %r\n  want %r" % (r + 1, screen[r], record[r + 1]))


main(test)
