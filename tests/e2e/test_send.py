"""glyf --send for scripts: each name goes out as exactly the message typing
it and Enter sends (the .syx of a typed run and of a --send run are the same
bytes); a name the field would refuse, a drive with no GLYF.CFG yet and a
link planted as GLYF.SYX are refused with nothing sent; a card that does
not answer ends with the program's own words and status 2; a disk that
fills up keeps whole messages only, as many as the summary counts."""

import os
import random
import re
import shutil
import subprocess

from harness import GLYF, check, drive_with_config, expected_syx, glyf_command, glyf_env, main, run_glyf
from screens import NAME_TITLE

# No MIDI system: no ALSA sequencer here, and a JACK server name nobody uses.
NO_MIDI = {"JACK_DEFAULT_SERVER": "glyfnone%08x" % random.randrange(1 << 32),
           "JACK_NO_START_SERVER": "1"}


def send(work, *args):
    return run_glyf(args, glyf_env(HOME=os.path.join(work, "home"), **NO_MIDI))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def test(make):
    t = make(env=NO_MIDI)
    drive = drive_with_config(os.path.join(t.work, "d"))
    syx = os.path.join(drive, "GLYF.SYX")

    # Typed: the names, each with Enter, then Escape.
    names = ["A", "Grand Piano", "9999999999999999", "", " a{  ", "PAD-1"]
    typed = os.path.join(t.work, "typed.syx")
    t.run_cleared(glyf_command("--drive", drive, "--syx", typed))
    t.wait_for(NAME_TITLE, "the name window")
    for name in names:
        if name:
            t.type(name)
        t.keys("Enter")
        t.wait_for(lambda: t.text()[6][9:25] == " " * 16, "the field cleared after %r" % name)
    t.keys("Escape")
    check(t.wait_status() == 0, "the typed run's status")

    sent = os.path.join(t.work, "sent.syx")
    r = send(t.work, "--drive", drive, "--syx", sent, "--send", *names)
    check(r.returncode == 0, "--send: status %d, %r" % (r.returncode, r.stderr))
    check(read(sent) == read(typed), "--send and typing differ: %d and %d bytes" % (
        len(read(sent)), len(read(typed))))
    # The field cuts trailing blanks; leading ones are sent.
    check(read(sent) == expected_syx(*[n.rstrip(" ") for n in names]), "not the expected messages")
    check(b"messages go to " + sent.encode() in r.stderr, "the notice: %r" % r.stderr)
    check(r.stdout == b"", "--send printed on stdout: %r" % r.stdout)
    # With no MIDI system, --syx FILE stands in for GLYF.SYX.
    check(not os.path.exists(syx), "GLYF.SYX was written beside --syx")

    # Without --syx, GLYF.SYX in the drive, added to; a name may start with a dash.
    for _ in range(2):
        r = send(t.work, "--drive", drive, "--send", "-PAD-")
        check(r.returncode == 0, "--send into GLYF.SYX: %r" % r.stderr)
    check(read(syx) == expected_syx("-PAD-", "-PAD-"), "GLYF.SYX after two runs")

    # Refused names: status 1, the reason, and nothing sent, not even the
    # good name before them.
    refusals = [
        ("0123456789ABCDEFG", b"it has 17 characters, a name at most 16"),
        ("a~b", b"not ~"),
        ("caf\u00e9", "not \u00e9".encode()),
    ]
    for name, reason in refusals:
        out = os.path.join(t.work, "refused.syx")
        r = send(t.work, "--drive", drive, "--syx", out, "--send", "Fine", name)
        check(r.returncode == 1, "%r: status %d" % (name, r.returncode))
        check(b"glyf: cannot send" in r.stderr and reason in r.stderr,
              "%r: the message %r" % (name, r.stderr))
        check(not os.path.exists(out), "%r: a file was written" % name)
    check(read(syx) == expected_syx("-PAD-", "-PAD-"), "GLYF.SYX changed by a refusal")

    # A drive with no GLYF.CFG: the welcome screen is not answered by a script.
    fresh = os.path.join(t.work, "fresh")
    for made in (False, True):
        if made:
            os.mkdir(fresh)
        r = send(t.work, "--drive", fresh, "--send", "A")
        check(r.returncode == 1, "no GLYF.CFG: status %d" % r.returncode)
        check(b"no GLYF.CFG in " + fresh.encode() + b" yet: run glyf once" in r.stderr,
              "no GLYF.CFG: %r" % r.stderr)
        check(os.listdir(fresh) == [] if made else not os.path.exists(fresh),
              "the drive was written to")

    # The card pinned elsewhere: the program's time-out, status 2.
    r = send(t.work, "--drive", drive, "--mpu", "300", "--send", "A")
    check(r.returncode == 2, "a card that does not answer: status %d" % r.returncode)
    check(b"glyf: The MIDI interface at 330h does not respond." in r.stderr, repr(r.stderr))

    # A link planted as GLYF.SYX is not followed.
    linked = drive_with_config(os.path.join(t.work, "l"))
    target = os.path.join(t.work, "target")
    with open(target, "wb") as f:
        f.write(b"mine")
    os.symlink(target, os.path.join(linked, "GLYF.SYX"))
    r = send(t.work, "--drive", linked, "--send", "A")
    check(r.returncode == 1, "GLYF.SYX a link: status %d" % r.returncode)
    check(b"GLYF.SYX is a symbolic link; glyf does not write through it" in r.stderr,
          repr(r.stderr))
    check(read(target) == b"mine", "the link's target was written")
    # The same in a run on the terminal.
    t.run_cleared(glyf_command("--drive", linked))
    check(t.wait_status() == 1, "GLYF.SYX a link, on the terminal")
    check("GLYF.SYX is a symbolic link" in t.text_block(), "the message on the terminal")
    check(read(target) == b"mine", "the link's target was written by the terminal run")

    full_disk(t.work, drive)


def full_disk(work, drive):
    """A --syx file on a filesystem of one page, in a mount namespace of its
    own so that nothing outlives the test: the name that finds it full
    leaves none of its bytes, and the summary counts the names in it."""
    if os.geteuid() != 0 or not shutil.which("unshare"):
        print("skipped: the full disk (a tmpfs mount needs root and unshare)")
        return
    # In a chroot or a container the root may not be a mount whose
    # propagation a namespace can change: unshare itself refuses.
    probe = subprocess.run(["unshare", "--mount", "true"], capture_output=True, timeout=10)
    if probe.returncode != 0:
        print("skipped: the full disk (no mount namespace here: %s)" %
              probe.stderr.decode(errors="replace").strip())
        return
    mount = os.path.join(work, "small")
    os.mkdir(mount)
    names = ["NAME%02d ABCDEFGHI" % i for i in range(20)]  # 16 characters each
    # The tmpfs goes with the namespace: the file is copied out first.
    script = ('mount -t tmpfs -o size=4k glyf "$0" || exit 99; "$@"; s=$?; '
              'cp "$0/full.syx" "$0.syx"; exit $s')
    env = dict(NO_MIDI, PATH=os.environ.get("PATH", ""))
    r = subprocess.run(["unshare", "--mount", "sh", "-c", script, mount, GLYF, "--drive", drive,
                        "--syx", os.path.join(mount, "full.syx"), "--send", *names],
                       stdin=subprocess.DEVNULL, capture_output=True, timeout=30, env=env)
    if r.returncode == 99:
        print("skipped: the full disk (no tmpfs may be mounted here)")
        return
    check(r.returncode == 2, "a full disk: status %d, %r" % (r.returncode, r.stderr))
    check(b"No space left on device" in r.stderr, "a full disk: %r" % r.stderr)
    kept = re.search(rb"glyf: (\d+) names kept in ", r.stderr)
    check(kept, "a full disk: no summary in %r" % r.stderr)
    count = int(kept.group(1))
    check(0 < count < len(names), "a full disk: %d names kept" % count)
    check(read(mount + ".syx") == expected_syx(*names[:count]),
          "a full disk: the file is not the %d whole messages the summary counts" % count)


main(test)
