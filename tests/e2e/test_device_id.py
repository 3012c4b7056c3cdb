"""glyf --device-id and GLYF_DEVICE_ID: every name message goes to the unit
with that SysEx ID, byte for byte the program's own message with the ID in
its device byte (F0 07 N 78 ...), from --hex, --send and the terminal
alike; the summary and the status line say the ID when it is not 0; an ID
outside 0-127 is refused before anything is sent."""

import os
import random

from harness import check, drive_with_config, expected_syx, glyf_command, glyf_env, main, run_glyf
from screens import NAME_TITLE

# No MIDI system: no ALSA sequencer here, and a JACK server name nobody uses.
NO_MIDI = {"JACK_DEFAULT_SERVER": "glyfnone%08x" % random.randrange(1 << 32),
           "JACK_NO_START_SERVER": "1"}
DEVICE_BYTE = 2


def for_device(messages, device_id):
    """The program's messages (a .syx's bytes) with device_id in the device
    byte of each."""
    out, at = bytearray(), 0
    while at < len(messages):
        end = messages.index(0xF7, at) + 1
        message = bytearray(messages[at:end])
        check(message[:4] == b"\xf0\x07\x00\x78", "not a name message: %r" % bytes(message[:8]))
        message[DEVICE_BYTE] = device_id
        out += message
        at = end
    return bytes(out)


def hex_lines(messages):
    lines, at = [], 0
    while at < len(messages):
        end = messages.index(0xF7, at) + 1
        lines.append(" ".join("%02X" % b for b in messages[at:end]))
        at = end
    return ("\n".join(lines) + "\n").encode()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def test(make):
    t = make(columns=140, rows=26, env=NO_MIDI)
    drive = drive_with_config(os.path.join(t.work, "d"))
    names = ["Warm Pad", "Bass 2"]
    program = expected_syx(*names)

    def hexed(*args, **variables):
        return run_glyf(["--drive", drive, *args, "--hex", *names],
                        glyf_env(HOME=os.path.join(t.work, "home"), **NO_MIDI, **variables))

    # --hex, byte for byte: the option, the variable, the option over it.
    for args, variables, device_id in [
        ([], {}, 0),
        (["--device-id", "0"], {}, 0),
        (["--device-id", "1"], {}, 1),
        (["--device-id=16"], {}, 16),
        (["--device-id", "127"], {}, 127),
        ([], {"GLYF_DEVICE_ID": "16"}, 16),
        ([], {"GLYF_DEVICE_ID": ""}, 0),
        (["--device-id", "1"], {"GLYF_DEVICE_ID": "16"}, 1),
        (["--device-id", "0"], {"GLYF_DEVICE_ID": "junk"}, 0),
    ]:
        what = "%s %s" % (" ".join(args), variables)
        r = hexed(*args, **variables)
        check(r.returncode == 0, "%s: status %d, %r" % (what, r.returncode, r.stderr))
        check(r.stdout == hex_lines(for_device(program, device_id)),
              "%s: the hex lines\n%s" % (what, r.stdout.decode()))
        said = b"for SysEx ID %d" % device_id
        check((said in r.stderr) == (device_id != 0), "%s: the summary %r" % (what, r.stderr))

    # Refused: status 1, the reason, nothing printed or sent.
    for args, variables, words in [
        (["--device-id", "128"], {}, b"glyf: --device-id needs a SysEx ID from 0 to 127, not '128'"),
        (["--device-id", "-1"], {}, b"glyf: --device-id needs a SysEx ID from 0 to 127, not '-1'"),
        (["--device-id=-1"], {}, b"not '-1'"),
        (["--device-id", "0x10"], {}, b"not '0x10'"),
        ([], {"GLYF_DEVICE_ID": "128"}, b"glyf: GLYF_DEVICE_ID needs a SysEx ID from 0 to 127"),
        ([], {"GLYF_DEVICE_ID": "-1"}, b"not '-1'"),
    ]:
        what = "%s %s" % (" ".join(args), variables)
        r = hexed(*args, **variables)
        check(r.returncode == 1, "%s: status %d" % (what, r.returncode))
        check(words in r.stderr, "%s: the message %r" % (what, r.stderr))
        check(r.stdout == b"", "%s: printed %r" % (what, r.stdout))

    # --send into a .syx: the same bytes.
    out = os.path.join(t.work, "sent.syx")
    r = run_glyf(["--drive", drive, "--syx", out, "--device-id", "16", "--send", *names],
                 glyf_env(HOME=os.path.join(t.work, "home"), **NO_MIDI))
    check(r.returncode == 0, "--send: status %d, %r" % (r.returncode, r.stderr))
    check(read(out) == for_device(program, 16), "--send: the bytes")
    check(b"2 names kept in %s for SysEx ID 16 (no MIDI system runs)" % out.encode() in r.stderr,
          "--send: the summary %r" % r.stderr)

    # Typed on the terminal: the status line says the ID before and after
    # a name goes out, and the file holds the program's message for it.
    out = os.path.join(t.work, "typed.syx")
    t.run_cleared(glyf_command("--drive", drive, "--syx", out, "--device-id", "127"))
    t.wait_for(NAME_TITLE, "the name window")
    t.wait_for(lambda: t.text()[25].startswith(
        "Kept in %s for SysEx ID 127 | no name kept yet" % out), "the status line with the ID")
    t.type("Warm Pad")
    t.keys("Enter")
    t.wait_for(lambda: t.text()[25].startswith(
        "Kept in %s for SysEx ID 127 | 1 name kept | last \"Warm Pad\"" % out),
        "the status line after a name")
    t.keys("Escape")
    check(t.wait_status() == 0, "the terminal run's status")
    check(read(out) == for_device(expected_syx("Warm Pad"), 127), "the terminal run's bytes")
    t.wait_for("glyf: 1 name kept in %s for SysEx ID 127 (no MIDI system runs)" % out,
               "the terminal run's summary")


main(test)
