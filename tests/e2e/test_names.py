"""glyf --names: a list of names typed into the field one opening at a time,
on the terminal. Each name is typed as the field opens and goes out as
sent, edited or not; a field cleared by hand stays clear; the status line
says where the list is and the summary how much of it was sent; once done
the field opens blank; Escape ends mid-list; the list may come on standard
input, the keys then from the terminal. A list with refused lines is
refused before anything is shown, each line with its number."""

import os
import random
import time

from harness import check, drive_with_config, expected_syx, glyf_command, glyf_env, main, run_glyf
from screens import NAME_TITLE

# No MIDI system: no ALSA sequencer here, and a JACK server name nobody uses.
NO_MIDI = {"JACK_DEFAULT_SERVER": "glyfnone%08x" % random.randrange(1 << 32),
           "JACK_NO_START_SERVER": "1"}


def field(t):
    return t.text()[6][9:25].rstrip(" ")


def status_row(t):
    return t.text()[25].rstrip()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def wait_field(t, text, what):
    t.wait_for(lambda: field(t) == text, "%s: the field showing %r" % (what, text))


def test(make):
    # Wide enough for the whole status line with its long destination.
    t = make(columns=140, rows=26, env=NO_MIDI)
    drive = drive_with_config(os.path.join(t.work, "d"))
    # Blank lines, CR LF and blanks at a line's end, as editors leave them.
    bank = write(os.path.join(t.work, "bank.txt"), b"Warm Pad\r\n\nBass  \n\n   \nStrings")

    # Pre-typed, sent as it is; pre-typed and edited; cleared by hand and
    # typed anew; then the list done and the field blank for more.
    out = os.path.join(t.work, "typed.syx")
    t.run_cleared(glyf_command("--drive", drive, "--syx", out, "--names", bank))
    t.wait_for(NAME_TITLE, "the name window")
    wait_field(t, "Warm Pad", "the first opening")
    t.wait_for(lambda: status_row(t).startswith("name 1 of 3: Warm Pad | Kept in " + out),
               "the status line on the first name")
    check(t.cursor() == (6, 17), "the cursor after the typed name: %r" % (t.cursor(),))
    t.keys("Enter")
    wait_field(t, "Bass", "the second opening")
    t.wait_for(lambda: status_row(t).startswith("name 2 of 3: Bass | Kept in " + out +
                                                " | 1 name kept | last \"Warm Pad\""),
               "the status line on the second name")
    t.keys("BSpace")
    t.type("2")
    wait_field(t, "Bas2", "the second name edited")
    t.keys("Enter")
    wait_field(t, "Strings", "the third opening")
    t.keys("C-Home")
    wait_field(t, "", "the field cleared by hand")
    # A key wait has come and gone: the name would be back by now.
    time.sleep(0.5)
    check(field(t) == "", "the name was typed again into the field cleared by hand: %r" % field(t))
    t.type("Choir")
    t.keys("Enter")
    t.wait_for(lambda: status_row(t).startswith("list done: 3 of 3 kept | Kept in " + out),
               "the status line once the list is done")
    time.sleep(0.5)
    check(field(t) == "", "the field is not blank once the list is done: %r" % field(t))
    t.type("Extra")
    t.keys("Enter")
    t.wait_for(lambda: "3 names kept" not in status_row(t) and "4 names kept" in status_row(t),
               "the fourth name")
    t.keys("Escape")
    check(t.wait_status() == 0, "the list's run: its status")
    check(read(out) == expected_syx("Warm Pad", "Bas2", "Choir", "Extra"),
          "the messages of the list's run")
    summary = ("glyf: 4 names kept in %s (no MIDI system runs); the list: 3 of 3 names kept"
               % out)
    t.wait_for(summary, "the summary with the list's count")

    # Escape mid-list: what went out is counted, the rest is not sent.
    out = os.path.join(t.work, "escaped.syx")
    t.run_cleared(glyf_command("--drive", drive, "--syx", out, "--names", bank))
    wait_field(t, "Warm Pad", "mid-list: the first opening")
    t.keys("Enter")
    wait_field(t, "Bass", "mid-list: the second opening")
    t.keys("Escape")
    check(t.wait_status() == 0, "Escape mid-list: its status")
    check(read(out) == expected_syx("Warm Pad"), "Escape mid-list: the messages")
    t.wait_for("glyf: 1 name kept in %s (no MIDI system runs); the list: 1 of 3 names kept" % out,
               "Escape mid-list: the summary")

    # The list on standard input; the keys from the terminal.
    out = os.path.join(t.work, "piped.syx")
    t.run_cleared("printf 'Piped One\\nPiped Two\\n' | " +
                  glyf_command("--drive", drive, "--syx", out, "--names", "-"))
    wait_field(t, "Piped One", "standard input: the first opening")
    t.keys("Enter")
    wait_field(t, "Piped Two", "standard input: the second opening")
    t.keys("Enter")
    t.wait_for(lambda: status_row(t).startswith("list done: 2 of 2 kept"),
               "standard input: the list done")
    t.keys("Escape")
    check(t.wait_status() == 0, "standard input: its status")
    check(read(out) == expected_syx("Piped One", "Piped Two"), "standard input: the messages")

    # Refused lines, each with its number (blank lines counted), before the
    # terminal is asked for anything: here glyf has none, and says nothing
    # of that. Nothing is written.
    env = glyf_env(HOME=os.path.join(t.work, "home"), **NO_MIDI)
    bad = write(os.path.join(t.work, "bad.txt"),
                b"Warm Pad\n\nWarm Pad Strings Lush\nBass~1\r\n   \ncaf\xc3\xa9\nOK\n")
    out = os.path.join(t.work, "refused.syx")
    r = run_glyf(["--drive", drive, "--syx", out, "--names", bad], env)
    check(r.returncode == 1, "refused lines: status %d" % r.returncode)
    want = ("glyf: the list %s is refused, and nothing starts: 3 of its lines are names the "
            "field refuses\n"
            "  line 3, \"Warm Pad Strings Lush\": it has 21 characters, a name at most 16\n"
            "  line 4, \"Bass~1\": a name takes only the ASCII characters from space to }, not ~\n"
            "  line 6, \"caf\u00e9\": a name takes only the ASCII characters from space to }, not "
            "\u00e9\n" % bad).encode()
    check(r.stderr == want, "refused lines: the message\n%s" % r.stderr.decode(errors="replace"))
    check(not os.path.exists(out), "refused lines: a file was written")
    # The same list on the terminal: nothing painted, the same words.
    t.run_cleared(glyf_command("--drive", drive, "--syx", out, "--names", bad))
    check(t.wait_status() == 1, "refused lines on the terminal: its status")
    check("line 4, \"Bass~1\"" in t.text_block() and NAME_TITLE not in t.text_block(),
          "refused lines on the terminal:\n" + t.dump())
    check(not os.path.exists(os.path.join(drive, "GLYF.SYX")), "refused lines: GLYF.SYX written")

    # Lists that are no lists of names.
    for what, data, words in [
        ("a NUL byte", b"Warm Pad\nBass\n\x00\x00", b"it is not text: line 3 has a NUL byte"),
        ("Latin-1", b"Caf\xe9\n", b"it is not text: line 1 has a byte that is not UTF-8"),
        ("blank lines only", b"\n \r\n\n", b"it has no names, only blank lines"),
        ("empty", b"", b"it has no names, only blank lines"),
    ]:
        r = run_glyf(["--drive", drive, "--names", write(os.path.join(t.work, "no.txt"), data)],
                     env)
        check(r.returncode == 1 and words in r.stderr, "%s: %d %r" % (what, r.returncode, r.stderr))
    r = run_glyf(["--drive", drive, "--names", os.path.join(t.work, "missing.txt")], env)
    check(r.returncode == 1 and b"cannot read the list" in r.stderr and
          b"No such file or directory" in r.stderr, "a missing list: %r" % r.stderr)
    # Standard input is the list and there is no terminal for the keys.
    with open(bank, "rb") as list_in:
        r = run_glyf(["--drive", drive, "--names", "-"], env, stdin=list_in, new_session=True)
    check(r.returncode == 1 and b"no terminal (/dev/tty) for the keys" in r.stderr,
          "--names - with no terminal: %d %r" % (r.returncode, r.stderr))

    # With --send, the list is sent as typed, without a screen.
    out = os.path.join(t.work, "sent.syx")
    r = run_glyf(["--drive", drive, "--syx", out, "--names", bank, "--send"], env)
    check(r.returncode == 0, "--names with --send: %d %r" % (r.returncode, r.stderr))
    check(read(out) == expected_syx("Warm Pad", "Bass", "Strings"), "--names with --send: bytes")
    check(b"; the list: 3 of 3 names kept\n" in r.stderr, "--names with --send: %r" % r.stderr)
    # With --hex from standard input, no terminal needed: one line a name.
    with open(bank, "rb") as list_in:
        r = run_glyf(["--drive", drive, "-q", "--names", "-", "--hex"], env, stdin=list_in,
                     new_session=True)
    check(r.returncode == 0, "--names - with --hex: %d %r" % (r.returncode, r.stderr))
    want = expected_syx("Warm Pad", "Bass", "Strings").hex(" ").upper().replace("F7 ", "F7\n")
    check(r.stdout.decode() == want + "\n", "--names - with --hex: %r" % r.stdout)
    r = run_glyf(["--drive", drive, "--names", bank, "--send", "A"], env)
    check(r.returncode == 1 and b"give the names one way" in r.stderr,
          "--names and names after --send: %r" % r.stderr)


main(test)
