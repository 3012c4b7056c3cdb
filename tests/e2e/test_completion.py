"""The bash completion as a person meets it: Tab typed in an interactive bash,
the command line read back. A JACK port named with blanks and colons is
completed whole, unquoted, in quotes and after --port=; folders and files
with blanks for --drive, --syx and --trace, a folder with its trailing /.
Both with bash-completion's main script (where the package is installed)
and without it."""

import os
import random

from harness import GLYF, Failure, check, main
from jack import JackRig

COMPLETION = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "share",
                          "bash-completion", "glyf")
BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"


def escaped(text):
    """text as readline quotes a file name outside quotes."""
    return "".join("\\" + c if c in " :" else c for c in text)


def test(make):
    tag = "%06x" % random.randrange(1 << 24)
    client, port = "K2000 cable " + tag, "MIDI: out 1"
    name = client + ":" + port
    folder, file = "my folder " + tag, "my names " + tag + ".syx"
    # (typed, the command line after Tab; a line that ends in a blank is
    # one the completion finished)
    cases = [
        ("glyf -p K2", "glyf -p %s " % escaped(name)),
        ("glyf -p %s:MI" % escaped(client), "glyf -p %s:%s " % (escaped(client), escaped(port))),
        ('glyf -p "K2', 'glyf -p "%s" ' % name),
        ("glyf -p 'K2000 cable %s:M" % tag, "glyf -p '%s' " % name),
        ("glyf --port=K2", "glyf --port=%s " % escaped(name)),
        ('glyf --port="K2000 cable %s:MIDI: o' % tag, 'glyf --port="%s" ' % name),
        # Only the folder is a folder: --drive completes it, the file aside.
        ("glyf --drive my", "glyf --drive %s/" % escaped(folder)),
        ("glyf --drive=my\\ f", "glyf --drive=%s/" % escaped(folder)),
        ('glyf --drive "my f', 'glyf --drive "%s"/' % folder),
        ("glyf --syx my\\ n", "glyf --syx %s " % escaped(file)),
        ('glyf --trace "my n', 'glyf --trace "%s" ' % file),
        ("glyf --po", "glyf --port "),
    ]
    scripts = [("without bash-completion", [])]
    if os.path.exists(BASH_COMPLETION):
        scripts.append(("with bash-completion", [BASH_COMPLETION]))

    first = make()
    work = first.work
    os.makedirs(os.path.join(work, folder))
    open(os.path.join(work, file), "w").close()
    with JackRig() as rig:
        jack = rig.shared_server(work)
        rig.receiver(jack, os.path.join(work, "received"), client=client, port=port)
        for what, sourced in scripts:
            t = make(columns=200, rows=10, env={
                "PATH": os.path.dirname(GLYF) + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                "JACK_DEFAULT_SERVER": jack.name, "JACK_NO_START_SERVER": "1"})
            for script in sourced + [COMPLETION]:
                t.run("source '%s'" % script)
            t.run("cd '%s' && clear" % work)
            t.wait_for(lambda: t.text_block().strip() == "$", "the screen cleared")
            for typed, want in cases:
                t.keys("C-e", "C-u")
                t.wait_for(lambda: t.text()[t.cursor()[0]].rstrip() == "$", "an empty line")
                t.type(typed)
                t.wait_for(lambda: t.text()[t.cursor()[0]].rstrip() == "$ " + typed,
                           "%r typed" % typed)
                t.keys("Tab")

                def completed():
                    row, column = t.cursor()
                    line = t.text()[row]
                    return line.rstrip() == "$ " + want.rstrip() and column == len("$ " + want)

                try:
                    t.wait_for(completed, "the completion", timeout=15)
                except Failure:
                    row, column = t.cursor()
                    check(False, "%s: %r + Tab gave %r (cursor at %d), not %r" % (
                        what, typed, t.text()[row].rstrip(), column, "$ " + want))


main(test)
