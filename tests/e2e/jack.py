"""A private JACK server with the dummy backend, and a receiver on it; both
started and stopped by the test, every wait bounded."""

import os
import random
import signal
import subprocess
import time

from harness import RECEIVER, Failure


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


class JackServer:
    def __init__(self, work):
        # Short: libjack overflows a buffer with server names of 25 characters
        # or more (jack_lsp dies in malloc).
        self.name = "glyf%08x" % random.randrange(1 << 32)
        self.env = dict(os.environ, JACK_DEFAULT_SERVER=self.name, JACK_NO_START_SERVER="1")
        self.log = open(os.path.join(work, "jackd.log"), "w")
        self.process = subprocess.Popen(
            ["jackd", "-n", self.name, "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "256",
             "-C", "0", "-P", "0"], stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        try:
            _wait(lambda: self.process.poll() is not None or subprocess.run(
                ["jack_lsp", "-s", self.name], env=self.env, capture_output=True).returncode == 0,
                  "jackd to start", 15)
            if self.process.poll() is not None:
                raise Failure("jackd ended at once")
        except Failure as e:
            r = subprocess.run(["jack_lsp", "-s", self.name], env=self.env, capture_output=True,
                               text=True, timeout=10)
            e.args = ("%s (jack_lsp: %d %s)" % (e, r.returncode, r.stderr.strip()[-500:]),)
            self.stop()
            with open(self.log.name) as f:
                raise Failure("%s; its log:\n%s" % (e, f.read()[-2000:]))

    def log_tail(self):
        self.log.flush()
        with open(self.log.name) as f:
            return f.read()[-2000:]

    def wait_idle(self, timeout=15):
        """Until the server answers and no client but the receiver has ports:
        a glyf that just ended may still be leaving it."""
        def idle():
            if self.process.poll() is not None:
                raise Failure("jackd ended; its log:\n" + self.log_tail())
            r = subprocess.run(["jack_lsp", "-s", self.name], env=self.env, capture_output=True,
                               text=True, timeout=10)
            ports = [p for p in r.stdout.split("\n") if p]
            return r.returncode == 0 and all(p.startswith("receiver:") for p in ports)
        _wait(idle, "the JACK server to be idle", timeout)

    def ports(self):
        r = subprocess.run(["jack_lsp", "-s", self.name], env=self.env, capture_output=True, text=True)
        return r.stdout.split("\n")

    def connect(self, source, destination):
        subprocess.run(["jack_connect", "-s", self.name, source, destination], env=self.env,
                       check=True, capture_output=True, timeout=10)

    def signal(self, number):
        """For faults: SIGKILL (then reaped), SIGSTOP, SIGCONT."""
        self.process.send_signal(number)
        if number == signal.SIGKILL:
            self.process.wait(timeout=10)

    def _holds_slot(self):
        # libjack's 8 server slots for the whole machine: a killed server's
        # stays taken until a server of the same name starts and ends cleanly.
        try:
            with open("/dev/shm/jack-shm-registry", "rb") as f:
                return (":%s:" % self.name).encode() in f.read()
        except OSError:
            return False

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGCONT)
        _terminate(self.process)
        if self._holds_slot():
            self.process = subprocess.Popen(
                ["jackd", "-n", self.name, "--no-realtime", "-d", "dummy", "-r", "48000", "-p",
                 "256", "-C", "0", "-P", "0"], stdin=subprocess.DEVNULL, stdout=self.log,
                stderr=self.log)
            try:
                _wait(lambda: self.process.poll() is not None or subprocess.run(
                    ["jack_lsp", "-s", self.name], env=self.env, capture_output=True,
                    timeout=10).returncode == 0, "jackd to start again", 15)
            except Failure:
                pass
            _terminate(self.process)
        # The semaphores its clients left behind (named after the server).
        for f in os.listdir("/dev/shm"):
            if f.startswith("jack_sem.") and ("_%s_" % self.name) in f:
                try:
                    os.remove(os.path.join("/dev/shm", f))
                except OSError:
                    pass
        self.log.close()


class Receiver:
    """A JACK MIDI input port CLIENT:PORT ("receiver:in") that appends what
    comes to a file."""

    def __init__(self, server, path, client="receiver", port="in"):
        self.path = path
        self.name = client + ":" + port
        self.process = subprocess.Popen([RECEIVER, client, port, path, "100"], env=server.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        line = self.process.stdout.readline()  # the receiver prints "ready" once its port is open
        if line.strip() != "ready":
            raise Failure("the MIDI receiver did not start")
        _wait(lambda: self.name in server.ports(), "the receiver's port", 10)

    def received(self):
        with open(self.path, "rb") as f:
            return f.read()

    def wait_for_bytes(self, count, timeout=10):
        _wait(lambda: len(self.received()) >= count, "%d bytes at the receiver" % count, timeout)

    def stop(self):
        _terminate(self.process)


class JackRig:
    """The servers and receivers one test starts, as a with-block: all are
    stopped when it ends, and a failure carries each server's log tail."""

    def __init__(self):
        self.servers, self.receivers = [], []

    def server(self, work):
        self.servers.append(JackServer(work))
        return self.servers[-1]

    def receiver(self, *args, **kwargs):
        self.receivers.append(Receiver(*args, **kwargs))
        return self.receivers[-1]

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        if isinstance(error, Failure):
            for s in self.servers:
                error.args = ("%s\n--- jackd log ---\n%s" % (error, s.log_tail()),)
        for r in self.receivers:
            r.stop()
        for s in self.servers:
            s.stop()
        return False
