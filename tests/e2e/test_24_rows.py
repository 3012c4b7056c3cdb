"""glyf on an 80x24 terminal, the size most terminals open at: rows 1-24
of the PC's screen while its cursor is there (the welcome screen's field on
row 16, the name window), rows 2-25 when it is on row 25 (a run-time error
report waits there); no status line; at the end the screen stays above and
glyf's lines follow below it."""

import os

from harness import check, glyf_command, main, runs
from screens import NAME_TITLE, with_name_window

FIELD_PROMPT = "to create one.  (It's probably either 330 or 300):"


def history(t):
    """Every line the pane holds, its scrollback first."""
    return t.tmux("capture-pane", "-p", "-N", "-S", "-", "-t", "t").rstrip("\n").split("\n")


def first_run(make):
    """The welcome screen and the name window, as an 80x25 terminal shows
    their rows 1-24."""
    screens = {}
    for rows in (25, 24):
        t = make(rows=rows)
        syx = os.path.join(t.work, "out.syx")
        t.run_cleared(glyf_command("--syx", syx))
        t.wait_for(FIELD_PROMPT, "the welcome screen's field on %d rows" % rows)
        t.wait_for(lambda: t.cursor() == (15, 56), "the cursor in the address field")
        welcome = t.text()
        check(welcome[15][56:59] == "330", "the field on row 16: %r" % welcome[15])
        screens[rows] = (welcome, t.attributes())
        t.keys("Enter")
        t.wait_for(NAME_TITLE, "the name window on %d rows" % rows)
        check(t.text()[:24] == with_name_window([""] * 24), "the name window on a cleared screen")
        if rows == 24:
            t.type("Warm Pad")
            t.keys("Enter")
            t.wait_for(lambda: t.text()[6][9:25] == " " * 16, "the field blank again")
            t.keys("Escape")
            check(t.wait_status() == 0, "the first run on 24 rows: its exit status")
            end_below_the_screen(t, syx)
    check(screens[24][0] == screens[25][0][:24], "the welcome screen differs from rows 1-24 of 80x25")
    check(screens[24][1] == screens[25][1][:24], "the welcome screen's colours differ")


def end_below_the_screen(t, syx):
    """The name window stays above, the notice comes once, the summary and
    the shell's prompt follow it on lines of their own."""
    notice = "glyf: no MIDI system runs; messages go to " + syx
    lines = history(t)
    check(sum(l.startswith(notice) for l in lines) == 1, "the notice is not there once:\n" +
          "\n".join(lines))
    at = next(i for i, l in enumerate(lines) if l.startswith(notice))
    check(lines[at + 1].startswith("glyf: 1 name kept in " + syx), "the summary after the notice")
    check(lines[at + 2].startswith("status%d=0" % runs()), "the prompt after the summary")
    window = with_name_window([""] * 24)[4:9]
    above = lines[at - 20:at - 15]
    check([l.ljust(80) for l in above] == [w.ljust(80) for w in window],
          "the name window is not above glyf's lines:\n" + "\n".join(lines[at - 24:at]))


def report_on_row_25(make):
    """A run-time error report from a cursor on row 24: DOS prints through
    row 25, the whole screen scrolls, "Hit any key" waits on row 25. The same
    run on 80x25 shows the PC's 25 rows; 80x24 shows its rows 2-25."""
    screens = {}
    for rows in (25, 24):
        t = make(rows=rows)
        broken = os.path.join(t.work, "broken")
        os.makedirs(os.path.join(broken, "GLYF.CFG"))  # DOS refuses to open a folder
        # 22 lines and the notice: the cursor on row 24 at the start.
        t.run_cleared("for i in $(seq 1 22); do echo line $i; done; " +
              glyf_command("--drive", broken))
        t.wait_for("Hit any key to return to system", "the report on %d rows" % rows)
        t.wait_for(lambda: t.cursor() == (rows - 1, 31), "the cursor after the report")
        screens[rows] = [l.replace(broken, "DRIVE") for l in t.text()]
        if rows == 25:
            continue
        notice = "glyf: no MIDI system runs; messages go to " + os.path.join(broken, "GLYF.SYX")
        t.type("x")
        check(t.wait_status() == 70, "the report's exit status")
        lines = history(t)
        at = next(i for i, l in enumerate(lines) if l.startswith("Hit any key"))
        check(lines[at - 2].startswith("Permission denied in module GLYF"), "the report stays")
        check(lines[at + 1].startswith("glyf: "), "glyf's line below the report: %r" % lines[at + 1])
        check(sum(l.startswith(notice) for l in lines) == 1, "the notice is not there once")
    check(screens[25][24].startswith("Hit any key"), "the report is not on row 25")
    check(screens[24] == screens[25][1:], "80x24 does not show rows 2-25:\n" +
          "\n".join(screens[24]) + "\n---\n" + "\n".join(screens[25]))


def test(make):
    first_run(make)
    report_on_row_25(make)


main(test)
