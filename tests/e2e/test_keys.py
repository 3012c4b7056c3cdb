"""Every key of the name field through a real terminal: editing keys by their
tmux names (TERM-independent, modifyOtherKeys for Ctrl+Enter and
Ctrl+Backspace), all twenty exit keys, and beeps for keys the field refuses."""

import os

from harness import check, drive_with_config, expected_syx, glyf_command, main
from screens import NAME_TITLE


def field(t):
    return t.text()[6][9:25]


def test(make):
    t = make()
    drive = drive_with_config(os.path.join(t.work, "d"))
    t.run_cleared(glyf_command("--drive", drive, "--syx", os.path.join(t.work, "out.syx")))
    t.wait_for(NAME_TITLE, "the name window")

    # (keys to press, "=text" typed as it stands; the field they leave)
    edits = [
        (["=ABCDE", "Home", "=X"], "XBCDE"),
        (["=ABCDE", "Left", "Left", "BSpace"], "ABDE"),
        (["=ABCDE", "Home", "DC"], "BCDE"),
        (["=ABCDE", "Home", "Right", "Right", "IC", "=X"], "ABXCDE"),
        (["=ABCDE", "Left", "Left", "Left", "C-End"], "AB"),
        (["=ABCDE", "Home", "Right", "C-BSpace"], "  CDE"),
        (["=ABCDE", "C-Home", "=Q"], "Q"),
        (["=AB  ", "End", "=C"], "ABC"),
        (["=1234567890123456", "=7", "BSpace", "Home", "DC"], "23456789012345"),
    ]
    names = []
    for keys, shown in edits:
        exit_key = "Enter"
        for k in keys:
            if k.startswith("="):
                t.type(k[1:])
            else:
                t.keys(k)
        want = shown.ljust(16)
        t.wait_for(lambda: field(t) == want, "the field to show %r after %r" % (shown, keys))
        t.keys(exit_key)
        t.wait_for(lambda: field(t) == " " * 16, "the field to clear after %s" % exit_key)
        names.append(shown.rstrip())

    exit_keys = ["Enter", "C-Enter", "Tab", "BTab", "Up", "Down", "PPage", "NPage", "C-g", "C-a",
                 "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10"]
    for i, k in enumerate(exit_keys):
        name = "exit %d" % i
        t.type(name)
        t.wait_for(lambda: field(t) == name.ljust(16), "the field to show %r" % name)
        t.keys(k)
        t.wait_for(lambda: field(t) == " " * 16, "%s to send the name" % k)
        names.append(name)

    # Keys the field does not take beep and change nothing.
    refused = ["S-F1", "C-F1", "M-F1", "C-Tab", "~", "Left"]
    for k in refused:
        if k == "~":
            t.type(k)
        else:
            t.keys(k)
    t.type("end")
    t.wait_for(lambda: field(t) == "end".ljust(16), "the field after the refused keys")
    t.keys("Enter")
    names.append("end")
    t.wait_for(lambda: field(t) == " " * 16, "the last name sent")
    t.keys("Escape")
    status = t.wait_status()
    check(status == 0, "exit status %d" % status)
    with open(os.path.join(t.work, "out.syx"), "rb") as f:
        sent = f.read()
    check(sent == expected_syx(*names), "the messages differ from those of %r" % names)
    rung = t.pane_output().count(b"\a")
    # The 17th character typed into the full field beeps too.
    check(rung == len(refused) + 1, "%d bells for %d refused keys" % (rung, len(refused) + 1))


main(test)
