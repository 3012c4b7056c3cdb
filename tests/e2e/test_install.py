"""cmake --install into a temporary DESTDIR puts exactly glyf, its MIDI
module, GLYF.EXE, the page (when the build made it), the manual and the bash
completion where they belong, each usable from there, and so does cmake
--install --strip (into another prefix), with glyf and its module stripped;
the manual renders with man and no warnings, its sections in the order of
man-pages(7), its FILES where that install put them."""

import os
import random
import shutil
import subprocess
import sys
import tempfile

BUILD = os.environ["GLYF_BUILD_DIR"]
CMAKE = os.environ.get("CMAKE", "cmake")
PREFIX = "/usr/local"
OTHER_PREFIX = "/opt/glyphcaster-test"
# man-pages(7)'s order of the sections this manual has.
SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "ENVIRONMENT", "FILES",
            "EXAMPLES", "REPORTING BUGS", "COPYRIGHT", "SEE ALSO"]
EXPECTED = {
    "bin/glyf",
    "lib/glyphcaster/glyf-midi.so",
    "share/glyphcaster/GLYF.EXE",
    "share/man/man1/glyf.1",
    "share/bash-completion/completions/glyf",
}
# The page is built only where emscripten is found.
if os.path.exists(os.path.join(BUILD, "web/glyphcaster.html")):
    EXPECTED.add("share/glyphcaster/glyphcaster.html")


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


def install(destdir, *options, prefix=PREFIX):
    r = subprocess.run([CMAKE, "--install", BUILD, "--prefix", prefix, *options],
                       capture_output=True, text=True, timeout=60,
                       env=dict(os.environ, DESTDIR=destdir))
    if r.returncode != 0:
        fail("cmake --install %s: %s%s" % (" ".join(options), r.stdout, r.stderr))
    root = destdir + prefix
    found = set()
    for folder, _, files in os.walk(destdir):
        for name in files:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    if found != EXPECTED:
        fail("cmake --install %s installed %s, not %s"
             % (" ".join(options), sorted(found), sorted(EXPECTED)))
    return root


def check_runs(root):
    glyf = os.path.join(root, "bin/glyf")
    r = subprocess.run([glyf, "-V"], capture_output=True, text=True, timeout=30)
    if r.returncode != 0 or not r.stdout.startswith("glyf (Glyphcaster)"):
        fail("the installed glyf -V: %r" % r.stdout)
    # glyf loads its module only where a MIDI system may run; a JACK server
    # started for every user counts as one, and this one's name is nobody's,
    # so the module is loaded from lib/glyphcaster/ and finds no server.
    env = dict(os.environ, JACK_PROMISCUOUS_SERVER="1", JACK_NO_START_SERVER="1",
               JACK_DEFAULT_SERVER="glyfnone%08x" % random.randrange(1 << 32))
    r = subprocess.run([glyf, "--list"], capture_output=True, text=True, timeout=30, env=env)
    if r.returncode != 0 or "MIDI module" in r.stderr:
        fail("the installed glyf --list: status %d, %r" % (r.returncode, r.stderr))


def check_manual(root, prefix):
    r = render(os.path.join(root, "share/man/man1/glyf.1"))
    if r.stderr:
        fail("man warns:\n" + r.stderr)
    for words in ("glyf - type Kurzweil K2000 object names", "-p NAME, --port NAME",
                  "GLYF_PORT", "--send NAME...", "aconnect(1)", "jack_connect(1)", "pw-jack(1)",
                  "amidi(1)"):
        if words not in r.stdout:
            fail("the rendered manual lacks %r" % words)
    lines = r.stdout.split("\n")
    if any(len(line) > 80 for line in lines):
        fail("the rendered manual has lines wider than MANWIDTH")
    headings = [line for line in lines if line[:1].isupper() and line.isupper()]
    if headings != SECTIONS:
        fail("the manual's sections are %s, not %s" % (headings, SECTIONS))
    for installed in ("lib/glyphcaster/glyf-midi.so", "share/glyphcaster/GLYF.EXE"):
        if os.path.join(prefix, installed) not in r.stdout:
            fail("the manual's FILES lack %s/%s" % (prefix, installed))


def symbols_left(path):
    r = subprocess.run(["readelf", "-S", "-W", path], capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        fail("readelf -S %s: %s" % (path, r.stderr))
    return [s for s in (".symtab", ".debug_info") if s in r.stdout]


def main():
    destdir = tempfile.mkdtemp(prefix="glyf-inst-")
    stripped = tempfile.mkdtemp(prefix="glyf-inst-strip-")
    try:
        root = install(destdir)
        check_runs(root)
        with open(os.path.join(root, "share/glyphcaster/GLYF.EXE"), "rb") as f:
            if f.read(2) != b"MZ":
                fail("GLYF.EXE is not an MZ executable")
        r = subprocess.run(["bash", "--norc", "-c",
                            'source "$1" && complete -p glyf', "bash",
                            os.path.join(root, "share/bash-completion/completions/glyf")],
                           capture_output=True, text=True, timeout=30)
        if "_glyf" not in r.stdout:
            fail("the completion does not register: %r %r" % (r.stdout, r.stderr))

        check_manual(root, PREFIX)

        root = install(stripped, "--strip", prefix=OTHER_PREFIX)
        check_manual(root, OTHER_PREFIX)
        for binary in ("bin/glyf", "lib/glyphcaster/glyf-midi.so"):
            left = symbols_left(os.path.join(root, binary))
            if left:
                fail("--strip left %s in %s" % (", ".join(left), binary))
        check_runs(root)
    finally:
        shutil.rmtree(destdir, ignore_errors=True)
        shutil.rmtree(stripped, ignore_errors=True)
    print("1 passed, 0 failed")


main()
