"""cmake --install into a temporary DESTDIR puts exactly glyf, GLYF.EXE, the
manual and the bash completion where they belong, each usable from there;
the manual renders with man and no warnings."""

import os
import shutil
import subprocess
import sys
import tempfile

BUILD = os.environ["GLYF_BUILD_DIR"]
CMAKE = os.environ.get("CMAKE", "cmake")
PREFIX = "/usr/local"
EXPECTED = {
    "bin/glyf",
    "lib/glyphcaster/glyf-midi.so",
    "share/glyphcaster/GLYF.EXE",
    "share/man/man1/glyf.1",
    "share/bash-completion/completions/glyf",
}


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def render(page):
    r = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                       timeout=30, env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="",
                                            LANG="C.UTF-8"))
    if r.returncode != 0:
        fail("man -l %s: status %d, %s" % (page, r.returncode, r.stderr))
    return r


def main():
    destdir = tempfile.mkdtemp(prefix="glyf-inst-")
    try:
        r = subprocess.run([CMAKE, "--install", BUILD, "--prefix", PREFIX], capture_output=True,
                           text=True, timeout=60, env=dict(os.environ, DESTDIR=destdir))
        if r.returncode != 0:
            fail("cmake --install: %s%s" % (r.stdout, r.stderr))
        root = destdir + PREFIX
        found = set()
        for folder, _, files in os.walk(destdir):
            for name in files:
                found.add(os.path.relpath(os.path.join(folder, name), root))
        if found != EXPECTED:
            fail("installed %s, not %s" % (sorted(found), sorted(EXPECTED)))

        glyf = os.path.join(root, "bin/glyf")
        r = subprocess.run([glyf, "-V"], capture_output=True, text=True, timeout=30)
        if r.returncode != 0 or not r.stdout.startswith("glyf (Glyphcaster)"):
            fail("the installed glyf -V: %r" % r.stdout)
        with open(os.path.join(root, "share/glyphcaster/GLYF.EXE"), "rb") as f:
            if f.read(2) != b"MZ":
                fail("GLYF.EXE is not an MZ executable")
        r = subprocess.run(["bash", "--norc", "-c",
                            'source "$1" && complete -p glyf', "bash",
                            os.path.join(root, "share/bash-completion/completions/glyf")],
                           capture_output=True, text=True, timeout=30)
        if "_glyf" not in r.stdout:
            fail("the completion does not register: %r %r" % (r.stdout, r.stderr))

        r = render(os.path.join(root, "share/man/man1/glyf.1"))
        if r.stderr:
            fail("man warns:\n" + r.stderr)
        for words in ("glyf - type Kurzweil K2000 object names", "-p NAME, --port NAME",
                      "GLYF_PORT", "--send NAME..."):
            if words not in r.stdout:
                fail("the rendered manual lacks %r" % words)
        if any(len(line) > 80 for line in r.stdout.split("\n")):
            fail("the rendered manual has lines wider than MANWIDTH")
    finally:
        shutil.rmtree(destdir, ignore_errors=True)
    print("1 passed, 0 failed")


main()
