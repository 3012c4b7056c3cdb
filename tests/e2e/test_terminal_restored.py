"""The terminal comes back as it was on every way out (Escape, SIGTERM,
SIGINT, SIGHUP, Ctrl+C, Ctrl+\\, the MIDI interface's time-out) and while
Ctrl+Z has stopped glyf; a resize and a continue repaint."""

import os
import signal

from harness import TerminalModes, check, drive_with_config, glyf_command, main, process_state
from screens import NAME_TITLE, NAME_WINDOW


def test(make):
    t = make()
    drive = drive_with_config(os.path.join(t.work, "d"))
    modes = TerminalModes(t, before="ulimit -c 0; ")  # Ctrl+\ quits without a core file

    ways_out = [
        ("Escape", None, 0),
        ("SIGTERM", signal.SIGTERM, 128 + signal.SIGTERM),
        ("SIGINT", signal.SIGINT, 128 + signal.SIGINT),
        ("SIGHUP", signal.SIGHUP, 128 + signal.SIGHUP),
        # Keys the tty would have turned into signals, read in raw mode.
        ("Ctrl+C", "C-c", 128 + signal.SIGINT),
        ("Ctrl+\\", "C-\\", 128 + signal.SIGQUIT),
        ("the interface's time-out", None, 2),
        ("a run-time error report", None, 70),
    ]
    # GLYF.CFG that is a folder: DOS refuses to open it.
    broken = os.path.join(t.work, "broken")
    os.makedirs(os.path.join(broken, "GLYF.CFG"))
    for name, sig, want in ways_out:
        # The card moved away from the address in GLYF.CFG: an empty bus there.
        extra = ("--mpu", "300") if want == 2 else ()
        folder = broken if want == 70 else drive
        t.run_cleared(glyf_command("--drive", folder, *extra) + modes.after())
        if want == 2:
            t.wait_for("does not respond", "the time-out message")
        elif want == 70:
            t.wait_for("Hit any key to return to system", "the run-time error report")
            check("Permission denied in module GLYF" in t.text_block(), "the report's message")
            t.type("x")
        else:
            t.wait_for(NAME_TITLE, "the name window (%s)" % name)
            t.type("abc")  # the insert cursor and typed keys: modes in use
            t.keys("IC")
            t.wait_for(lambda: t.text()[6][9:12] == "abc", "typing (%s)" % name)
            if sig is None:
                t.keys("Escape")
            elif isinstance(sig, str):
                t.keys(sig)
            else:
                os.kill(t.glyf_pid(), sig)
        status = t.wait_status()
        check(status == want, "%s: exit status %d, not %d" % (name, status, want))
        modes.check_restored(name)
        if want == 2:
            check("The MIDI interface at 330h does not respond." in t.text_block(),
                  "the time-out message is not on the screen")

    # Ctrl+Z stops glyf with the terminal as it was; fg brings it back
    # repainted, the shell's lines gone, the typed name kept.
    t.run_cleared(glyf_command("--drive", drive))
    t.wait_for(NAME_TITLE, "the name window before Ctrl+Z")
    t.type("held")
    t.wait_for(lambda: t.text()[6][9:13] == "held", "the name typed before Ctrl+Z")
    glyf = t.glyf_pid()
    t.keys("C-z")
    t.wait_for("Stopped", "the shell's note that glyf stopped")
    # The note is for the subshell around glyf, which glyf's SIGTSTP to its
    # job stops at once, while glyf still leaves raw mode: a continue sent
    # before glyf has stopped is lost, and glyf stops for good after it.
    t.wait_for(lambda: process_state(glyf) == "T", "glyf itself to stop")
    modes.record_now()
    modes.check_restored("Ctrl+Z")
    t.run("fg")
    t.wait_for(lambda: t.text()[4][6:28] == NAME_WINDOW[0] and t.text()[6][9:13] == "held"
               and "Stopped" not in t.text_block(), "the window painted again after fg")
    check(t.cursor() == (6, 13), "the cursor after fg is at %r" % (t.cursor(),))
    t.type("!")
    t.wait_for(lambda: t.text()[6][9:14] == "held!", "keys reach the field after fg")
    t.keys("Escape")
    check(t.wait_status() == 0, "exit status after Ctrl+Z and fg")

    # A resize while running repaints what the program shows.
    t.run_cleared(glyf_command("--drive", drive))
    t.wait_for(NAME_TITLE, "the name window before the resize")
    t.type("kept")
    t.wait_for(lambda: t.text()[6][9:13] == "kept", "the typed name")
    t.tmux("send-keys", "-t", "t", "-R")  # the terminal forgets what it showed
    t.wait_for(lambda: "Glyphcaster" not in t.text_block(), "the pane cleared")
    t.tmux("resize-window", "-t", "t", "-x", "90", "-y", "30")
    t.tmux("resize-window", "-t", "t", "-x", "80", "-y", "25")
    t.wait_for(lambda: t.text()[4][6:28] == NAME_WINDOW[0] and t.text()[6][9:13] == "kept",
               "the window painted again after the resize")
    check(t.cursor() == (6, 13), "the cursor after the resize is at %r" % (t.cursor(),))
    t.keys("Escape")
    check(t.wait_status() == 0, "exit status after the resize")


main(test)
