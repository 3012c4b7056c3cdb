"""The first screen cannot lock a user out: an address typed on the welcome
screen (300, which it suggests beside 330) finds the card, which is
jumperless unless --mpu pins it, and later runs send names too. Pinned
elsewhere, the program times out as on a PC and glyf's line names GLYF.CFG
and both ways out."""

import os

from harness import check, drive_with_config, expected_syx, glyf_command, main
from screens import NAME_TITLE


def test(make):
    t = make()
    syx = os.path.join(t.work, "out.syx")
    drive = os.path.join(t.home, ".config", "glyphcaster")
    t.run_cleared(glyf_command("--syx", syx))
    t.wait_for("Welcome to Glyphcaster", "the welcome screen")
    t.keys("BSpace", "BSpace", "BSpace")
    t.type("300")
    t.keys("Enter")
    t.wait_for(NAME_TITLE, "the name window after 300")
    with open(os.path.join(drive, "GLYF.CFG"), "rb") as f:
        check(f.read().startswith(b"300"), "GLYF.CFG does not hold 300")
    t.type("Choir")
    t.keys("Enter")
    t.wait_for(lambda: t.text()[6][9:25] == " " * 16, "the field blank again")
    t.keys("Escape")
    check(t.wait_status() == 0, "the first run did not end normally")

    t.run_cleared(glyf_command("--syx", syx))
    t.wait_for(NAME_TITLE, "the name window of the second run")
    t.type("Voices")
    t.keys("Enter")
    t.wait_for(lambda: t.text()[6][9:25] == " " * 16, "the field blank again")
    t.keys("Escape")
    check(t.wait_status() == 0, "the second run did not end normally")
    with open(syx, "rb") as f:
        check(f.read() == expected_syx("Choir") + expected_syx("Voices"), "the names sent differ")

    # Pinned at 330 with GLYF.CFG at 300: the program's own time-out, then
    # the way out.
    pinned = drive_with_config(os.path.join(t.work, "p"), b"300\r\n")
    log = os.path.join(t.work, "err")
    t.run_cleared(glyf_command("--drive", pinned, "--mpu", "330", "2>" + log))
    check(t.wait_status() == 2, "the pinned card elsewhere: exit status not 2")
    check("The MIDI interface at 300h does not respond." in t.text_block(),
          "the program's time-out message is not shown")
    with open(log) as f:
        err = f.read()
    check(os.path.join(pinned, "GLYF.CFG") in err and "--mpu" in err and "330h" in err,
          "glyf's line does not name GLYF.CFG and --mpu:\n" + err)


main(test)
