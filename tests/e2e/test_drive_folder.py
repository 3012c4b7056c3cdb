"""The drive folder: under umask 000 the folders glyf makes for it get mode
0700 (the default ~/.config/glyphcaster and a --drive path alike) and a
folder that was there keeps its mode; a drive that is a file or cannot be
made is refused with the reason after one colon; a default folder every
user may write to is refused unless --drive names it."""

import os
import stat

from harness import check, glyf_command, main


def mode(path):
    return stat.S_IMODE(os.stat(path).st_mode)


def test(make):
    t = make()
    t.run("umask 000")
    os.chmod(t.home, 0o755)

    t.run_cleared(glyf_command())
    t.wait_for("Welcome to Glyphcaster", "the welcome screen")
    t.keys("Escape")
    check(t.wait_status() == 0, "Escape on the welcome screen")
    config = os.path.join(t.home, ".config")
    for folder in (config, os.path.join(config, "glyphcaster")):
        check(mode(folder) == 0o700, "%s has mode %o" % (folder, mode(folder)))
    check(mode(t.home) == 0o755, "the home folder's mode changed")

    mine = os.path.join(t.work, "mine")
    os.mkdir(mine)
    os.chmod(mine, 0o775)
    drive = os.path.join(mine, "a", "b")
    t.run_cleared(glyf_command("--drive", drive))
    t.wait_for("Welcome to Glyphcaster", "the welcome screen in --drive")
    t.keys("Escape")
    check(t.wait_status() == 0, "Escape on the welcome screen in --drive")
    check(mode(mine) == 0o775, "an existing folder's mode changed")
    for folder in (os.path.dirname(drive), drive):
        check(mode(folder) == 0o700, "%s has mode %o" % (folder, mode(folder)))

    a_file = os.path.join(t.work, "file")
    open(a_file, "w").close()
    for path, message in [
        (a_file, "cannot use %s as drive C:, it is not a folder" % a_file),
        (os.path.join(a_file, "x"),
         "cannot use %s/x as drive C:, cannot make %s/x: Not a directory" % (a_file, a_file)),
    ]:
        t.run_cleared(glyf_command("--drive", path))
        check(t.wait_status() == 1, "status for --drive %s" % path)
        screen = "".join(t.text())  # rows of 80: a wrapped line reads on
        check(message in screen, "the message for --drive %s" % path)
        check("C::" not in screen, "a doubled colon")

    default = os.path.join(config, "glyphcaster")
    with open(os.path.join(default, "GLYF.CFG"), "wb") as f:
        f.write(b"330\r\n")
    os.chmod(default, 0o777)
    before = {name: os.stat(os.path.join(default, name)).st_size for name in os.listdir(default)}
    for run in ([], ["--send", "A"]):
        t.run("clear; " + glyf_command(*run))
        check(t.wait_status() == 1, "%s: a default drive every user may write to" % run)
        check("cannot use %s as drive C:, every user may write to it" % default
              in "".join(t.text()), "%s: the message for a drive every user may write to" % run)
    after = {name: os.stat(os.path.join(default, name)).st_size for name in os.listdir(default)}
    check(after == before, "the refused drive was written to: %s, not %s" % (after, before))
    os.remove(os.path.join(default, "GLYF.CFG"))
    t.run("clear; " + glyf_command("--drive", default))
    t.wait_for("Welcome to Glyphcaster", "the welcome screen in a --drive others may write to")
    t.keys("Escape")
    check(t.wait_status() == 0, "Escape on the welcome screen in that --drive")


main(test)
