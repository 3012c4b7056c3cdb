"""The JACK server the end-to-end JACK tests share: CTest's fixture
glyf_jack_server.

  jack_fixture.py up FOLDER    start it (waiting for a slot) and say its name
  jack_fixture.py down FOLDER  stop it and check that its slot is given back

Between the two a keeper process owns the server, started apart from the
CTest test that starts it (CTest would otherwise wait for the server's end
to read the test's output). The keeper stops the server when down asks
(SIGTERM), and by itself when the CTest run that started it has ended
without running down (interrupted), or after KEEP_BOUND: a server nobody
stops holds one of the machine's 8 JACK slots for good.

FOLDER (one per build tree) holds "state", a JSON object with the server's
name, pid and log (or "failure" when it did not start), the keeper's log and
jackd's. The name is drawn afresh by every run, so that the runs of two
build trees side by side have two servers."""

import json
import os
import signal
import subprocess
import sys
import time

from harness import Failure
from jack import SLOT_BOUND, START_BOUND, JackServer, alive, raise_priority, registry_servers

# Longer than any CTest run of the whole suite, even at -j1 on a loaded
# machine; the keeper normally ends long before, when down asks.
KEEP_BOUND = 3600
UP_BOUND = SLOT_BOUND + START_BOUND + 20  # the keeper's start, its slot wait and jackd's
DOWN_BOUND = 30  # jackd's SIGTERM (and SIGKILL past 10 s) and the start that gives a slot back


def state_path(folder):
    return os.path.join(folder, "state")


def read_state(folder):
    try:
        with open(state_path(folder)) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def write_state(folder, state):
    tmp = state_path(folder) + ".tmp"
    with open(tmp, "w") as f:
        json.dump(state, f)
    os.replace(tmp, state_path(folder))


def gone(pid):
    """Not running: ended, or a zombie its new parent has not reaped yet."""
    if not alive(pid):
        return True
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def start_time(pid):
    """The process's start in clock ticks since boot: a pid that comes back
    for another process has another."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return int(f.read().rsplit(")", 1)[1].split()[19])
    except (OSError, IndexError, ValueError):
        return None


def is_keeper(pid, folder):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            args = f.read().split(b"\0")
    except OSError:
        return False
    return b"keep" in args and os.fsencode(folder) in args


def stop_keeper(folder, state):
    """SIGTERM to the keeper of state, and its end within DOWN_BOUND."""
    keeper = state.get("keeper")
    if not keeper or gone(keeper) or not is_keeper(keeper, folder):
        return True
    os.kill(keeper, signal.SIGTERM)
    end = time.monotonic() + DOWN_BOUND
    while time.monotonic() < end:
        if gone(keeper):
            return True
        time.sleep(0.05)
    return False


def up(folder):
    os.makedirs(folder, exist_ok=True)
    stale = read_state(folder)
    if stale is not None:  # from a run that was interrupted before down
        stop_keeper(folder, stale)
        os.remove(state_path(folder))
    for f in os.listdir(folder):
        if f.startswith("jackd-") and f.endswith(".log"):
            os.remove(os.path.join(folder, f))
    with open(os.path.join(folder, "keeper.log"), "w") as log:
        keeper = subprocess.Popen(
            [sys.executable, os.path.abspath(__file__), "keep", folder, str(os.getppid())],
            stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
            start_new_session=True)
    end = time.monotonic() + UP_BOUND
    while time.monotonic() < end:
        state = read_state(folder)
        if state is not None:
            if "failure" in state:
                raise Failure(state["failure"])
            print("JACK server %s up, pid %d, log %s" % (state["name"], state["pid"], state["log"]))
            return
        if keeper.poll() is not None:
            with open(os.path.join(folder, "keeper.log")) as f:
                raise Failure("the keeper of the JACK server ended with status %d:\n%s" % (
                    keeper.returncode, f.read()[-2000:]))
        time.sleep(0.05)
    raise Failure("the shared JACK server was not up within %d s" % UP_BOUND)


def keep(folder, watched):
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append("asked to stop"))
    watched_since = start_time(watched)
    raise_priority()
    try:
        server = JackServer(folder)
    except Failure as e:
        write_state(folder, {"failure": str(e)})
        return 1
    write_state(folder, {"name": server.name, "pid": server.process.pid, "log": server.log_path,
                         "keeper": os.getpid()})
    end = time.monotonic() + KEEP_BOUND
    why = None
    try:
        while why is None:
            if stopping:
                why = stopping[0]
            elif start_time(watched) != watched_since:
                why = "the CTest run (pid %d) ended without stopping it" % watched
            elif server.process.poll() is not None:
                why = "jackd ended with status %d" % server.process.returncode
            elif time.monotonic() >= end:
                why = "kept for %d s" % KEEP_BOUND
            else:
                time.sleep(0.2)
    finally:
        server.stop()
        print("JACK server %s stopped: %s" % (server.name, why), flush=True)
        if not stopping:
            os.remove(state_path(folder))
    return 0


def down(folder):
    state = read_state(folder)
    if state is None or "failure" in state:
        print("no shared JACK server to stop")
        return
    if not stop_keeper(folder, state):
        raise Failure("the keeper of JACK server %s (pid %d) did not end within %d s" % (
            state["name"], state["keeper"], DOWN_BOUND))
    os.remove(state_path(folder))
    if not gone(state["pid"]):
        raise Failure("JACK server %s (pid %d) still runs" % (state["name"], state["pid"]))
    if any(name == state["name"] for _, name in registry_servers()):
        raise Failure("JACK server %s ended but still holds a slot" % state["name"])
    print("JACK server %s stopped" % state["name"])


def main():
    command, folder = sys.argv[1], os.path.abspath(sys.argv[2])
    try:
        if command == "keep":
            sys.exit(keep(folder, int(sys.argv[3])))
        {"up": up, "down": down}[command](folder)
    except Failure as e:
        print("FAIL:", e)
        sys.exit(1)


main()
