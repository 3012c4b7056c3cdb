"""glyf in scripts, with no MIDI system: --send refuses every GLYF.CFG that
would bring the welcome screen and leaves it byte for byte; a --trace
reader that quits after one line fails that output, with the count and
status 2; an ending signal while --send waits on a full one ends it with
the count and the signal's status; --quiet leaves standard error empty; --hex prints the messages
--send sends, as lines amidi -S takes, and chooses no port; --list into a
pipe prints only names."""

import array
import fcntl
import os
import random
import signal
import subprocess
import termios
import time

from harness import GLYF, check, drive_with_config, expected_syx, main

NO_MIDI = {"JACK_DEFAULT_SERVER": "glyfnone%08x" % random.randrange(1 << 32),
           "JACK_NO_START_SERVER": "1"}
F_SETPIPE_SZ = 1031  # fcntl.F_SETPIPE_SZ, from Python 3.10 on


def glyf(work, *args, **kwargs):
    env = dict(NO_MIDI, HOME=os.path.join(work, "home"), PATH=os.environ.get("PATH", ""))
    return subprocess.run([GLYF, *args], stdin=subprocess.DEVNULL, capture_output=True,
                          timeout=30, env=env, **kwargs)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def hex_lines(*names):
    """The messages of expected_syx as --hex prints them: F0 to F7, one a line."""
    lines, line = [], []
    for byte in expected_syx(*names):
        line.append("%02X" % byte)
        if byte == 0xF7:
            lines.append(" ".join(line) + "\n")
            line = []
    return "".join(lines).encode()


def test(make):
    work = make(env=NO_MIDI).work
    drive = os.path.join(work, "d")
    syx = os.path.join(drive, "GLYF.SYX")

    # Each GLYF.CFG the program would not take: refused before anything is
    # sent, with the reason, the file as it was and no GLYF.SYX made.
    refused = [(b"", b"is empty"), (b"0\r\n", b'holds no address the program takes ("0")'),
               (b"\r\n330\r\n", b'("")'), (b"hello", b'("hello")')]
    os.makedirs(drive)
    for contents, reason in refused:
        with open(os.path.join(drive, "GLYF.CFG"), "wb") as f:
            f.write(contents)
        for names in (["--send", "A", "B"], ["--hex", "A"]):
            r = glyf(work, "--drive", drive, *names)
            what = "%r %s" % (contents, names[0])
            check(r.returncode == 1, "%s: status %d, %r" % (what, r.returncode, r.stderr))
            check(reason in r.stderr and b"run glyf once on the terminal" in r.stderr,
                  "%s: %r" % (what, r.stderr))
            check(r.stdout == b"", "%s: printed %r" % (what, r.stdout))
            check(read(os.path.join(drive, "GLYF.CFG")) == contents, "%s: GLYF.CFG changed" % what)
            check(not os.path.exists(syx), "%s: GLYF.SYX written" % what)
    with open(os.path.join(drive, "GLYF.CFG"), "wb") as f:
        f.write(b"330\r\n")

    # --hex: the messages --send sends, as text, and no port looked for
    # (one that is nowhere would refuse the run).
    names = ["A", "Grand Piano", "9999999999999999", "", "-PAD-"]
    r = glyf(work, "--drive", drive, "--port", "no-such-port", "--hex", *names)
    check(r.returncode == 0, "--hex: status %d, %r" % (r.returncode, r.stderr))
    check(r.stdout == hex_lines(*names), "--hex printed %r" % r.stdout[:200])
    check(not os.path.exists(syx), "--hex wrote GLYF.SYX")
    sent = os.path.join(work, "sent.syx")
    r = glyf(work, "--drive", drive, "--syx", sent, "--send", *names)
    check(r.returncode == 0 and read(sent) == expected_syx(*names), "--send: %r" % r.stderr)

    # Quiet: nothing on standard error, the same messages.
    quiet = os.path.join(work, "quiet.syx")
    for args in (["--syx", quiet, "--send"], ["--hex"]):
        r = glyf(work, "-q", "--drive", drive, *args, "A")
        check(r.returncode == 0 and r.stderr == b"", "-q %s: %d %r" % (args, r.returncode, r.stderr))
    check(read(quiet) == expected_syx("A"), "-q --send: the message")
    r = glyf(work, "-q", "--drive", drive, "--send", "A~")
    check(r.returncode == 1 and b"cannot send" in r.stderr, "-q hid an error: %r" % r.stderr)

    # A --trace reader that quits after one line. The pipe is the smallest
    # there is, so glyf meets the closed end well before its last name.
    many = ["NAME %011d" % i for i in range(60)]
    kept = os.path.join(work, "kept.syx")
    read_end, write_end = os.pipe()
    fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
    env = dict(NO_MIDI, HOME=os.path.join(work, "home"), PATH=os.environ.get("PATH", ""))
    p = subprocess.Popen([GLYF, "--drive", drive, "--syx", kept, "--trace",
                          "/dev/fd/%d" % write_end, "--send", *many], pass_fds=[write_end],
                         stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    os.close(write_end)
    line = b""
    while not line.endswith(b"\n"):
        byte = os.read(read_end, 1)
        check(byte != b"", "the trace ended before its first line")
        line += byte
    os.close(read_end)
    err = p.communicate(timeout=30)[1]
    check(p.returncode == 2, "a closed trace: status %d, %r" % (p.returncode, err))
    check(line == hex_lines(many[0]), "the trace's first line: %r" % line[:80])
    check(b"glyf: the MIDI output failed: /dev/fd/%d: Broken pipe" % write_end in err,
          "the failure of that output: %r" % err)
    count = [l for l in err.split(b"\n") if b" kept in " + kept.encode() in l]
    check(len(count) == 1, "the count: %r" % err)
    sent_before = int(count[0].split(b"glyf: ")[1].split(b" ")[0])
    check(0 < sent_before < len(many), "the count: %r" % count[0])

    # An ending signal while glyf waits on a --trace no one reads: the run
    # ends as the terminal run does, with the count and status 128+N (glyf
    # raises the signal again once done). The pipe is full when the next
    # line would not fit; glyf then waits for room, 2 s at most.
    line_size = len(hex_lines(many[0]))
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        read_end, write_end = os.pipe()
        fcntl.fcntl(write_end, F_SETPIPE_SZ, 4096)
        p = subprocess.Popen([GLYF, "--drive", drive, "--syx", kept, "--trace",
                              "/dev/fd/%d" % write_end, "--send", *many], pass_fds=[write_end],
                             stdin=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
        os.close(write_end)
        queued = array.array("i", [0])
        deadline = time.monotonic() + 10
        while queued[0] + line_size <= 4096:
            check(time.monotonic() < deadline and p.poll() is None,
                  "%s: the trace did not fill" % number.name)
            time.sleep(0.005)
            fcntl.ioctl(read_end, termios.FIONREAD, queued)
        p.send_signal(number)
        err = p.communicate(timeout=30)[1]
        os.close(read_end)
        check(p.returncode == -number, "%s: status %d, %r" % (number.name, p.returncode, err))
        check(err.count(b" kept in " + kept.encode()) == 1, "%s: the count: %r" % (
            number.name, err))
        check(b"failed" not in err, "%s: an output failure: %r" % (number.name, err))

    # --list into a pipe: no port, so nothing on standard output.
    r = glyf(work, "--list")
    check(r.returncode == 0 and r.stdout == b"", "--list into a pipe: %r" % r.stdout)
    check(b"No MIDI system runs" in r.stderr, "--list said: %r" % r.stderr)
    r = glyf(work, "-q", "--list")
    check(r.returncode == 0 and r.stdout == b"" and r.stderr == b"", "-q --list: %r" % r.stderr)


main(test)
