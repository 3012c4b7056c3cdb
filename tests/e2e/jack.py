"""JACK servers with the dummy backend for the end-to-end tests, receivers on
them, and the one JACK client name the tests cannot choose; every wait
bounded.

libjack facts the code below lives with:
- The machine has 8 server slots (/dev/shm/jack-shm-registry), for every
  user and build tree at once. A slot is given back when its server ends
  cleanly, or when a server of the same name starts; a server killed under a
  name nobody starts again keeps its slot for good.
- A client listens on /dev/shm/jack_NAME_UID_0 while it opens, named after
  the client alone: two clients of one name opening at once on two servers
  take each other's socket. glyf's client is always "Glyphcaster"; every
  other client the tests open has a name of its own."""

import fcntl
import json
import os
import random
import re
import select
import signal
import struct
import subprocess
import sys
import time

from harness import RECEIVER, Failure, sanitizer_env

TOOL = os.environ.get("GLYF_JACK_TOOL", "")
# The shared server's folder (jack_fixture.py), set by CTest for the tests
# that require the fixture.
FIXTURE = os.environ.get("GLYF_JACK_FIXTURE", "")
GLYF_CLIENT = "Glyphcaster"

REGISTRY = "/dev/shm/jack-shm-registry"
SLOTS = 8
# How long a server start waits for a slot that the servers of tests beside
# it hold; they give theirs back within a test's time.
SLOT_BOUND = 60
# How long a test waits for glyf's client name while a test of another build
# tree runs glyf on its own server.
CLIENT_NAME_BOUND = 60
CLIENT_NAME_LOCK = "/tmp/glyf-jack-client-%s.lock" % GLYF_CLIENT
START_BOUND = 15  # jackd's dummy backend answers within a second when idle


def raise_priority():
    """Nice -10 for this process and those it starts, where allowed (root).
    A JACK client's open waits on the server and on every client already
    there, and glyf gives it a second; on a machine loaded several times
    over by the tests of other build trees, processes of nice 0 wait that
    long for a CPU (glyf's --list timed out in 2 of 20 runs of the whole
    suite at -j15). The tests measure glyf, not the machine's load."""
    try:
        os.setpriority(os.PRIO_PROCESS, 0, -10)
    except PermissionError:
        pass


def _terminate(process):
    """SIGTERM, then SIGKILL if it does not end within ten seconds."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(timeout=10)


def _wait(predicate, what, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if predicate():
            return
        time.sleep(0.05)
    raise Failure("timed out waiting for " + what)


def without_xruns(status_line):
    """glyf's status line without its words for names an xrun may have
    dropped: a non-realtime server beside other tests overruns cycles of its
    own accord, which a test of something else is not about."""
    return re.sub(r", \d+ maybe missed \(\d+ xruns?\)", "", status_line)


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def registry_servers():
    """The servers holding a slot: (pid, name), the pid perhaps long dead.
    The registry's header (jack/shm.h): magic, protocol, type, size, hdr_len,
    entry_len, then 8 entries of a pid and "jack-UID:NAME:"."""
    try:
        with open(REGISTRY, "rb") as f:
            data = f.read()
        header_length = struct.unpack_from("<I", data, 16)[0]
    except (OSError, struct.error):
        return []
    stride = (header_length - 24) // SLOTS
    found = []
    for slot in range(SLOTS):
        start = 24 + slot * stride
        pid = struct.unpack_from("<i", data, start)[0]
        if pid:
            prefix = data[start + 4:start + stride].split(b"\0")[0].decode(errors="replace")
            m = re.fullmatch(r"jack-\d+:(.*):", prefix)
            found.append((pid, m.group(1) if m else prefix))
    return found


def _describe(servers):
    return ", ".join("%s pid %d%s" % (name, pid, "" if alive(pid) else " (gone)")
                     for pid, name in servers)


def _jackd(name, log):
    # --sync: each cycle waits for its clients (up to jackd's 500 ms client
    # timeout). By default a client late for its 5.3 ms cycle, as a test's
    # receiver is on a loaded machine, misses the cycle's MIDI events (an
    # XRun): 6 of 15 runs of test_jack_midi lost a message beside 15 busy
    # processes, none with --sync.
    return subprocess.Popen(
        ["jackd", "-n", name, "--no-realtime", "--sync", "-d", "dummy", "-r", "48000", "-p", "256",
         "-C", "0", "-P", "0"], stdin=subprocess.DEVNULL, stdout=log, stderr=log,
        env=dict(os.environ, JACK_NO_START_SERVER="1"))


def _tool(server, *args):
    try:
        return subprocess.run([TOOL, server, *args], capture_output=True, text=True, timeout=10)
    except subprocess.TimeoutExpired:
        raise Failure("the JACK server %s did not answer %s within 10 s" % (server, args[0]))


def _answers(name):
    try:
        return _tool(name, "ports").returncode == 0
    except Failure:
        return False


def _start_and_stop(name, log):
    """A server of this name once, ended cleanly: its slot is given back."""
    process = _jackd(name, log)
    try:
        _wait(lambda: process.poll() is not None or _answers(name), "jackd %s" % name,
              START_BOUND)
    except Failure:
        pass
    _terminate(process)


def _reclaim_dead_slots(log):
    """The slots of test servers that were killed: names these tests and the
    unit tests give (glyf and 8 hex digits), whose process is gone."""
    for pid, name in registry_servers():
        if not alive(pid) and re.fullmatch(r"glyf[0-9a-f]{8}", name):
            _start_and_stop(name, log)


class Server:
    """What a test does with a JACK server, its own or the shared one."""

    def __init__(self, name, log_path):
        self.name = name
        self.log_path = log_path
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=name, JACK_NO_START_SERVER="1")

    def log_tail(self):
        try:
            with open(self.log_path, errors="replace") as f:
                lines = f.read().split("\n")
        except OSError as e:
            return "(no log: %s)" % e
        # A loaded machine's server logs an overrun every few cycles; those
        # lines would push out the few that say what went wrong.
        overruns = [l for l in lines if "Process XRun = " in l]
        rest = "\n".join(l for l in lines if "Process XRun = " not in l)
        return rest[-3000:] + ("\n(%d overruns logged)" % len(overruns) if overruns else "")

    def ports(self):
        r = _tool(self.name, "ports")
        if r.returncode != 0:
            raise Failure("the JACK server %s did not list its ports: %s" % (
                self.name, r.stderr.strip()))
        return [p for p in r.stdout.split("\n") if p]

    def wait_idle(self, timeout=15):
        """Until the server answers and glyf's client has no port there: a
        glyf that just ended may still be leaving it."""
        def idle():
            self.check_running()
            return not any(p.split(":")[0].startswith(GLYF_CLIENT) for p in self.ports())
        _wait(idle, "the JACK server to be idle", timeout)

    def connect(self, source, destination):
        r = _tool(self.name, "connect", source, destination)
        if r.returncode != 0:
            raise Failure("connecting %s to %s on %s: %s" % (
                source, destination, self.name, r.stderr.strip()))


class JackServer(Server):
    """A jackd of a test's own, started at once and stopped by stop()."""

    def __init__(self, work):
        # Short: libjack overflows a buffer with server names of 25 characters
        # or more (jack_lsp dies in malloc).
        name = "glyf%08x" % random.randrange(1 << 32)
        super().__init__(name, os.path.join(work, "jackd-%s.log" % name))
        self.log = open(self.log_path, "w")
        self.process = None
        try:
            self._start()
        except Failure:
            self.stop()
            raise

    def _start(self):
        end = time.monotonic() + SLOT_BOUND
        while True:
            self.log.truncate(0)
            self.log.seek(0)
            self.process = _jackd(self.name, self.log)
            try:
                _wait(lambda: self.process.poll() is not None or _answers(self.name),
                      "jackd %s to answer" % self.name, START_BOUND)
            except Failure as e:
                raise Failure("%s; its log:\n%s" % (e, self.log_tail()))
            if self.process.poll() is None:
                return
            if "Too many servers already active" not in self.log_tail():
                raise Failure("jackd %s ended at once; its log:\n%s" % (self.name, self.log_tail()))
            # Every slot taken: wait for one, taking back those of killed
            # test servers.
            _reclaim_dead_slots(self.log)
            time.sleep(0.2)
            while len(registry_servers()) >= SLOTS and time.monotonic() < end:
                time.sleep(0.2)
            if time.monotonic() >= end:
                taken = registry_servers()
                raise Failure("no JACK server slot free within %d s: %d servers already active: %s"
                              % (SLOT_BOUND, len(taken), _describe(taken)))

    def check_running(self):
        if self.process.poll() is not None:
            raise Failure("jackd %s ended; its log:\n%s" % (self.name, self.log_tail()))

    def signal(self, number):
        """For faults: SIGKILL (then reaped), SIGSTOP (then stopped), SIGCONT."""
        self.process.send_signal(number)
        if number == signal.SIGKILL:
            self.process.wait(timeout=10)
        elif number == signal.SIGSTOP:
            # The stop is only pending when kill() returns: each thread stops
            # at its next return from the kernel, a cycle or two later under
            # load. waitpid tells when all have.
            end = time.monotonic() + 10
            while time.monotonic() < end:
                pid, status = os.waitpid(self.process.pid, os.WNOHANG | os.WUNTRACED)
                if pid == self.process.pid and os.WIFSTOPPED(status):
                    return
                time.sleep(0.001)
            raise Failure("jackd %s did not stop within 10 s of SIGSTOP" % self.name)

    def _holds_slot(self):
        return any(name == self.name for _, name in registry_servers())

    def stop(self):
        if self.process is not None:
            if self.process.poll() is None:
                self.process.send_signal(signal.SIGCONT)
            _terminate(self.process)
            if self._holds_slot():  # killed: its slot outlives it
                _start_and_stop(self.name, self.log)
        # The semaphores its clients left behind (named after the server).
        for f in os.listdir("/dev/shm"):
            if f.startswith("jack_sem.") and ("_%s_" % self.name) in f:
                try:
                    os.remove(os.path.join("/dev/shm", f))
                except OSError:
                    pass
        self.log.close()


class SharedServer(Server):
    """The server of the fixture glyf_jack_server (jack_fixture.py), which
    CTest starts before the tests that require it and stops after them."""

    def __init__(self, folder):
        try:
            with open(os.path.join(folder, "state")) as f:
                state = json.load(f)
        except (OSError, ValueError) as e:
            raise Failure("the shared JACK server is not up (%s): did e2e_jack_server_up run?" % e)
        if "failure" in state:
            raise Failure("the shared JACK server did not start: " + state["failure"])
        super().__init__(state["name"], state["log"])
        self.pid = state["pid"]
        self.check_running()
        if not _answers(self.name):
            raise Failure("the shared JACK server %s does not answer; its log:\n%s" % (
                self.name, self.log_tail()))

    def check_running(self):
        if not alive(self.pid):
            raise Failure("the shared JACK server %s (pid %d) has ended; its log:\n%s" % (
                self.name, self.pid, self.log_tail()))


class ClientNameLock:
    """glyf's client name for this test alone, among the test runs of every
    build tree on the machine (CTest's RESOURCE_LOCK keeps it within one)."""

    def __init__(self):
        # Every user's test runs meet at this file: whoever makes it leaves
        # it writable for the others (the umask would not).
        self.fd = os.open(CLIENT_NAME_LOCK, os.O_RDWR | os.O_CREAT, 0o666)
        try:
            os.fchmod(self.fd, 0o666)
        except PermissionError:
            pass  # another user's file, already made so
        end = time.monotonic() + CLIENT_NAME_BOUND
        while True:
            try:
                fcntl.flock(self.fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                break
            except BlockingIOError:
                if time.monotonic() >= end:
                    holder = os.pread(self.fd, 200, 0).decode(errors="replace").strip()
                    os.close(self.fd)
                    raise Failure("glyf's JACK client name %r was not free within %d s: "
                                  "the test %s holds it" % (GLYF_CLIENT, CLIENT_NAME_BOUND, holder))
                time.sleep(0.1)
        os.ftruncate(self.fd, 0)
        holder = "%s (pid %d) in %s" % (os.path.basename(sys.argv[0]), os.getpid(), os.getcwd())
        os.pwrite(self.fd, holder.encode(), 0)

    def release(self):
        os.close(self.fd)  # the kernel lets go of the flock, also when the test dies


class Receiver:
    """A JACK MIDI input port CLIENT:PORT that appends what comes to a file;
    CLIENT a name of its own unless given. wrapper runs it under another
    libjack (pw-jack); server is what it reaches: its env and its ports()."""

    def __init__(self, server, path, client=None, port="in", wrapper=()):
        self.path = path
        self.client = client or "rx%06x" % random.randrange(1 << 24)
        self.name = self.client + ":" + port
        self.errors = path + ".stderr"
        with open(self.errors, "w") as errors:
            self.process = subprocess.Popen([*wrapper, RECEIVER, self.client, port, path, "100"],
                                            env=dict(server.env, **sanitizer_env()),
                                            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                            stderr=errors, text=True)
        # The receiver prints "ready" once its port is open.
        if not select.select([self.process.stdout], [], [], 10)[0]:
            _terminate(self.process)
            raise Failure("the MIDI receiver %s did not start within 10 s: %s" % (
                self.name, self.said()))
        line = self.process.stdout.readline().strip()
        while line.startswith("Jack: "):  # libjack's own words, from a verbose server
            line = self.process.stdout.readline().strip()
        if line != "ready":
            _terminate(self.process)
            raise Failure("the MIDI receiver %s did not start (%s, status %s): %s" % (
                self.name, repr(line) if line else "no line", self.process.returncode,
                self.said()))
        _wait(lambda: self.name in server.ports(), "the receiver's port", 10)

    def said(self):
        """What the receiver wrote on its standard error."""
        with open(self.errors, errors="replace") as f:
            return f.read().strip()[-2000:] or "nothing on its standard error"

    def received(self):
        with open(self.path, "rb") as f:
            return f.read()

    def wait_for_bytes(self, count, timeout=10):
        _wait(lambda: len(self.received()) >= count, "%d bytes at the receiver" % count, timeout)

    def stop(self):
        _terminate(self.process)


def status_row(t):
    """glyf's status line on row 26, without the xrun count a loaded
    machine's server may add."""
    return without_xruns(t.text()[25].rstrip())


def field_blank(t):
    return t.text()[6][9:25] == " " * 16


def send(t, name):
    """A name typed and sent in the name window, once the field is blank again."""
    t.type(name)
    t.keys("Enter")
    t.wait_for(lambda: field_blank(t), "the field cleared after %r" % name)


class JackRig:
    """What one test uses of JACK, as a with-block: glyf's client name held
    throughout; the servers it starts and the receivers stopped when it
    ends; a failure carries each server's log tail."""

    def __init__(self):
        self.servers, self.receivers, self.shared = [], [], None
        self.lock = None

    def server(self, work):
        """A server of the test's own, for a test that stops or kills it."""
        self.servers.append(JackServer(work))
        return self.servers[-1]

    def shared_server(self, work):
        """The fixture's server; one of the test's own when the test runs
        without CTest."""
        if not FIXTURE:
            return self.server(work)
        self.shared = SharedServer(FIXTURE)
        return self.shared

    def receiver(self, *args, **kwargs):
        self.receivers.append(Receiver(*args, **kwargs))
        return self.receivers[-1]

    def __enter__(self):
        self.lock = ClientNameLock()
        raise_priority()
        return self

    def __exit__(self, kind, error, trace):
        if isinstance(error, Failure):
            for s in self.servers + ([self.shared] if self.shared else []):
                error.args = ("%s\n--- jackd %s log ---\n%s" % (error, s.name, s.log_tail()),)
        try:
            for r in self.receivers:
                r.stop()
            for s in self.servers:
                s.stop()
        finally:
            self.lock.release()
        return False
