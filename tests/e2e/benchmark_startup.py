"""Not a test: the real glyf started on a pseudo-terminal ten times; time
from the fork that starts it to its first painted screen (each read awaited
as it comes, not in steps), and glyf's own peak memory (VmHWM, read from
/proc while it runs: the benchmark's Python is not counted).
Usage: GLYF=path/to/glyf python3 benchmark_startup.py [glyf options...]"""

import fcntl
import os
import pty
import select
import shutil
import struct
import sys
import tempfile
import termios
import time

from harness import VERSION

glyf = os.environ["GLYF"]
drive = tempfile.mkdtemp(prefix="gbs")
with open(os.path.join(drive, "GLYF.CFG"), "wb") as f:
    f.write(b"330\r\n")


def peak_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


times, peaks = [], []
for _ in range(10):
    t0 = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execv(glyf, [glyf, "--drive", drive] + sys.argv[1:])
    shown, painted = b"", None
    while painted is None:
        left = t0 + 10 - time.monotonic()
        if left <= 0:
            sys.exit("no screen within 10 s")
        if select.select([fd], [], [], left)[0]:
            shown += os.read(fd, 65536)
            if b"\x1b[6n" in shown:
                shown = shown.replace(b"\x1b[6n", b"")
                os.write(fd, b"\x1b[1;1R")
            if ("Glyphcaster " + VERSION).encode() in shown:
                painted = time.monotonic()
    times.append((painted - t0) * 1000)
    peaks.append(peak_kib(pid))
    os.write(fd, b"\x1b")
    end = time.monotonic() + 5
    while time.monotonic() < end:
        try:
            if select.select([fd], [], [], 0.05)[0]:
                os.read(fd, 65536)
        except OSError:
            pass
        if os.waitpid(pid, os.WNOHANG)[0]:
            break
    os.close(fd)
shutil.rmtree(drive)
times.sort()
print("fork to first painted screen: median %.1f ms, max %.1f ms" % (times[len(times) // 2], times[-1]))
print("peak memory of glyf (VmHWM): %d KiB" % max(peaks))
