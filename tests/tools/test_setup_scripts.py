"""The README's commands on a machine that lacks packages, for a user who
cannot install them: tools/setup.sh and tools/run.sh in a copy of tools/,
with dpkg-query, id, sudo and apt-get stood in for by stubs on a PATH of
their own, so nothing is installed and the user is who the case says."""

import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
# What the scripts call besides the stubs.
TOOLS = ["bash", "cat", "dirname", "env", "grep", "mkdir", "nproc", "sleep", "tail", "wc", "dpkg"]

STUBS = {
    # Every package is missing, or with INSTALLED=all every one is there.
    "dpkg-query": '#!/bin/bash\n[ "$INSTALLED" = all ] && printf "install ok installed"\n',
    "id": '#!/bin/bash\necho "$USER_ID"\n',
    "apt-get": '#!/bin/bash\necho "apt-get $*" >>"$CALLS"\n',
    "sudo": '#!/bin/bash\necho "sudo $*" >>"$CALLS"\nexit "$SUDO_STATUS"\n',
}


def tree(work, with_sudo):
    """A copy of tools/ beside an empty build folder, and the PATH it runs on."""
    root = os.path.join(work, "tree")
    shutil.copytree(os.path.join(SOURCE, "tools"), os.path.join(root, "tools"))
    bin_dir = os.path.join(work, "bin")
    os.mkdir(bin_dir)
    for tool in TOOLS:
        os.symlink(shutil.which(tool), os.path.join(bin_dir, tool))
    for name, text in STUBS.items():
        if name == "sudo" and not with_sudo:
            continue
        path = os.path.join(bin_dir, name)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, 0o755)
    return root, bin_dir


def run(work, command, user_id, with_sudo=False, sudo_status=0, installed=""):
    root, bin_dir = tree(work, with_sudo)
    calls = os.path.join(work, "calls")
    open(calls, "w").close()
    env = {"PATH": bin_dir, "USER_ID": str(user_id), "CALLS": calls, "SUDO_STATUS": str(sudo_status),
           "INSTALLED": installed, "HOME": work}
    r = subprocess.run(command, cwd=root, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                       text=True, timeout=30)
    with open(calls) as f:
        return r, f.read()


def main():
    failures = []
    # (what, command, user id, sudo there, sudo's status, status, in stderr, apt-get tried)
    cases = [
        ("a user without sudo: setup", ["tools/setup.sh", "--tests"], 1000, False, 0, 1,
         "apt-get update && apt-get install -y --no-install-recommends cmake", False),
        ("a user without sudo: run", ["tools/run.sh"], 1000, False, 0, 1,
         "apt-get update && apt-get install -y --no-install-recommends cmake", False),
        ("a user without sudo: test", ["tools/test.sh"], 1000, False, 0, 1,
         "apt-get install -y --no-install-recommends cmake", False),
        ("sudo refuses", ["tools/setup.sh"], 1000, True, 1, 1,
         "Install them as root", True),
        ("sudo installs", ["tools/setup.sh"], 1000, True, 0, 0, "installing: cmake", True),
        ("root installs", ["tools/setup.sh"], 0, False, 0, 0, "installing: cmake", True),
        ("run --help before a build", ["tools/run.sh", "--help"], 1000, False, 0, 0, "", False),
    ]
    for what, command, user_id, with_sudo, sudo_status, status, said, installs in cases:
        with tempfile.TemporaryDirectory(prefix="glyf-setup-") as work:
            r, calls = run(work, command, user_id, with_sudo, sudo_status)
        problems = []
        if r.returncode != status:
            problems.append("status %d, not %d" % (r.returncode, status))
        if said not in r.stderr:
            problems.append("%r not said" % said)
        if ("apt-get" in calls) != installs:
            problems.append("apt-get %s" % ("not tried" if installs else "tried"))
        if "command not found" in r.stderr:
            problems.append("a command was not found")
        if problems:
            failures.append("%s: %s\nstdout: %s\nstderr: %s" % (what, "; ".join(problems), r.stdout,
                                                                r.stderr))

    # --help before glyf is built says what a run will do, and installs nothing.
    with tempfile.TemporaryDirectory(prefix="glyf-setup-") as work:
        r, calls = run(work, ["tools/run.sh", "--help"], 1000)
    for words in ["build/glyf/glyf", "install the missing Debian packages", "librtmidi-dev"]:
        if words not in r.stdout:
            failures.append("run.sh --help: %r not in %r" % (words, r.stdout))
    # Nothing missing, nothing said.
    with tempfile.TemporaryDirectory(prefix="glyf-setup-") as work:
        r, calls = run(work, ["tools/setup.sh", "--tests"], 1000, installed="all")
    if r.returncode != 0 or r.stdout or r.stderr or calls:
        failures.append("nothing missing: status %d, %r %r %r" % (r.returncode, r.stdout, r.stderr,
                                                                  calls))
    for failure in failures:
        print("FAILED:", failure)
    print("setup scripts: %s" % ("failed" if failures else "ok"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
