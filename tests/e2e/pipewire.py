"""A private PipeWire daemon for one end-to-end test: no hardware, no D-Bus,
no session manager (pw-null.conf: a dummy driver runs the graph), in a
runtime folder of its own (0700, unique), so that it never meets another
test's daemon, the user's own, or the JACK tests' servers. JACK programs
reach it through pw-jack with env; every wait is bounded."""

import os
import random
import shutil
import signal
import subprocess
import tempfile

from harness import Failure
from jack import Receiver, _terminate, _wait

CONFIG = os.path.join(os.path.dirname(os.path.abspath(__file__)), "pw-null.conf")
START_BOUND = 15  # the socket appears within 0.1 s when the machine is idle
TOOL_BOUND = 10


class PipeWire:
    def __init__(self):
        self.runtime = tempfile.mkdtemp(prefix="glyf-pw-")  # 0700, a fresh name
        self.socket = os.path.join(self.runtime, "pipewire-0")
        self.log_path = os.path.join(self.runtime, "pipewire.log")
        # A JACK server name no one uses: glyf finds no JACK server's files,
        # only PipeWire's socket.
        self.env = {
            "XDG_RUNTIME_DIR": self.runtime,
            "JACK_DEFAULT_SERVER": "glyf-pw-none-%08x" % random.randrange(1 << 32),
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        }
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(["pipewire", "-c", CONFIG], env=self.env,
                                            stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                            start_new_session=True)
        try:
            _wait(lambda: os.path.exists(self.socket) or self.process.poll() is not None,
                  "PipeWire's socket in " + self.runtime, START_BOUND)
            if self.process.poll() is not None:
                raise Failure("pipewire ended at start (%s):\n%s" % (self.process.returncode,
                                                                     self.log_tail()))
        except Failure:
            self.stop()
            raise

    def log_tail(self):
        try:
            with open(self.log_path, errors="replace") as f:
                return "".join(f.readlines()[-20:])
        except OSError:
            return ""

    def _tool(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True,
                              timeout=TOOL_BOUND, stdin=subprocess.DEVNULL)

    def ports(self):
        """The graph's input ports, "client:port" as JACK names them."""
        r = self._tool("pw-link", "--input")
        return r.stdout.split("\n") if r.returncode == 0 else []

    def link(self, source, destination, unlink=False):
        r = self._tool("pw-link", *(["--disconnect"] if unlink else []), source, destination)
        if r.returncode != 0:
            raise Failure("pw-link %s%s %s failed: %s" % ("-d " if unlink else "", source,
                                                          destination, r.stderr.strip()))

    def kill(self):
        """Dies as a crashed daemon does: no word to its clients."""
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(timeout=TOOL_BOUND)

    def stop(self):
        _terminate(self.process)
        shutil.rmtree(self.runtime, ignore_errors=True)


class PipeWireRig:
    """Daemons and receivers of one test, as a with-block: all stopped at its
    end, whatever happened."""

    def __init__(self):
        self.daemons, self.receivers = [], []

    def daemon(self):
        d = PipeWire()
        self.daemons.append(d)
        return d

    def receiver(self, daemon, path):
        r = Receiver(daemon, path, wrapper=("pw-jack",))
        self.receivers.append(r)
        return r

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        for r in self.receivers:
            r.stop()
        for d in self.daemons:
            d.stop()
        return False
