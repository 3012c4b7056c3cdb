"""glyf's terminal habits as a Linux user expects them: ESCDELAY sets the wait
that tells a lone Escape from a key's sequence, NO_COLOR and --mono give a
monochrome PC painted without colour, and a resize leaves a clean terminal
(a notice below 80x24, the whole screen again once large enough)."""

import os

from harness import check, drive_with_config, expected_syx, glyf_command, main
from screens import NAME_TITLE, name_window_attributes, with_name_window


def field(t):
    return t.text()[6][9:25]


def split_arrow(t):
    """Up as a slow link delivers it: ESC, then "[A" 50 ms later. One tmux
    command queue, so the gap does not depend on starting a process."""
    t.tmux("send-keys", "-t", "t", "-H", "1b", ";", "run-shell", "sleep 0.05", ";",
           "send-keys", "-t", "t", "-l", "[A")


def escape_wait(t, drive):
    # (ESCDELAY, whether the split arrow is still Up)
    cases = [(None, True), ("abc", True), ("400", True), ("20", False)]
    for escdelay, is_up in cases:
        syx = os.path.join(t.work, "split.syx")
        if os.path.exists(syx):
            os.remove(syx)
        setting = "unset ESCDELAY" if escdelay is None else "export ESCDELAY=" + escdelay
        t.run_cleared("%s; %s" % (setting, glyf_command("--drive", drive, "--syx", syx)))
        t.wait_for(NAME_TITLE, "the name window (ESCDELAY %s)" % escdelay)
        t.type("slow")
        t.wait_for(lambda: field(t) == "slow".ljust(16), "the typed name (ESCDELAY %s)" % escdelay)
        split_arrow(t)
        if is_up:
            # Up sends the name and clears the field; the program goes on.
            t.wait_for(lambda: field(t) == " " * 16, "Up to send the name (ESCDELAY %s)" % escdelay)
            t.type("on")
            t.wait_for(lambda: field(t) == "on".ljust(16), "the field after Up (ESCDELAY %s)" % escdelay)
            t.keys("Escape")
            status = t.wait_status()
            with open(syx, "rb") as f:
                check(f.read() == expected_syx("slow"), "ESCDELAY %s: the name sent by Up" % escdelay)
        else:
            # The wait ran out: Escape ended the program, "[A" reached the shell.
            status = t.wait_status()
            check(not os.path.exists(syx) or os.path.getsize(syx) == 0,
                  "ESCDELAY %s: nothing was to be sent" % escdelay)
            t.keys("C-u")
        check(status == 0, "ESCDELAY %s: exit status %d" % (escdelay, status))
    t.run("unset ESCDELAY")


def monochrome(t, drive):
    # (how it is asked for, glyf's options, whether the PC is monochrome)
    cases = [
        ("export NO_COLOR=1", (), True),
        ("unset NO_COLOR", ("--mono",), True),
        ("export NO_COLOR=", (), False),  # empty: not set, by the convention
    ]
    for setting, args, mono in cases:
        what = "%s %s" % (setting, " ".join(args))
        t.run_cleared("%s; %s" % (setting, glyf_command("--drive", drive, *args)))
        t.wait_for(NAME_TITLE, "the name window (%s)" % what)
        t.type("Grey")
        t.wait_for(lambda: field(t) == "Grey".ljust(16), "the typed name (%s)" % what)
        cells, colours = t.renditions()
        if mono:
            check(not colours, "%s: colour numbers %r on a monochrome screen" % (what, sorted(colours)))
            # The window in intense text (0Fh), the field in reverse video (70h).
            check(cells[4][6:28] == ["b"] * 22, "%s: the border is %r" % (what, cells[4][6:28]))
            check(cells[6][7:9] == ["b"] * 2 and cells[6][25:27] == ["b"] * 2,
                  "%s: the window's inside is %r" % (what, cells[6][6:28]))
            check(cells[6][9:25] == ["r"] * 16, "%s: the field is %r" % (what, cells[6][9:25]))
        else:
            problems = name_window_attributes(t.attributes())
            check(not problems, "%s: the colours: %s" % (what, "; ".join(problems[:5])))
        t.keys("Escape")
        check(t.wait_status() == 0, "%s: exit status" % what)
    t.run("unset NO_COLOR")


def resize(t, drive):
    t.run_cleared(glyf_command("--drive", drive))
    t.wait_for(NAME_TITLE, "the name window before the resize")
    t.type("kept")
    t.wait_for(lambda: field(t) == "kept".ljust(16), "the typed name")
    notice = "enlarge the terminal to 80x24"
    for _ in range(2):
        t.resize(60, 20)
        want_small = [notice.ljust(60)] + [" " * 60] * 19
        t.wait_for(lambda: t.text() == want_small, "only the notice on the 60x20 terminal")
        t.resize(100, 30)
        # Only the program's cells and glyf's status line on row 26: no
        # notice, no piece of an old frame in columns 81-100 or rows 27-30.
        status = "Kept in %s | no name kept yet" % os.path.join(drive, "GLYF.SYX")
        want = ([l.ljust(100) for l in with_name_window([""] * 25, "kept")] + [status.ljust(100)] +
                [" " * 100] * 4)
        t.wait_for(lambda: t.text() == want, "the whole screen again on the 100x30 terminal")
        check(t.cursor() == (6, 13), "the cursor after the resize is at %r" % (t.cursor(),))
    t.type("!")
    t.wait_for(lambda: field(t) == "kept!".ljust(16), "keys after the resizes")
    t.keys("Escape")
    check(t.wait_status() == 0, "exit status after the resizes")


def test(make):
    t = make()
    drive = drive_with_config(os.path.join(t.work, "d"))
    escape_wait(t, drive)
    monochrome(t, drive)
    resize(t, drive)


main(test)
