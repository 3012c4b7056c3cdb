"""Not a test: the real glyf started on a pseudo-terminal ten times; time
from exec to the first painted screen, and glyf's peak memory.
Usage: GLYF=path/to/glyf python3 benchmark_startup.py [glyf options...]"""

import fcntl
import os
import pty
import resource
import select
import shutil
import struct
import sys
import tempfile
import termios
import time

glyf = os.environ["GLYF"]
drive = tempfile.mkdtemp(prefix="glyf-bench-")
with open(os.path.join(drive, "GLYF.CFG"), "wb") as f:
    f.write(b"330\r\n")
times = []
for _ in range(10):
    t0 = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        os.execv(glyf, [glyf, "--drive", drive] + sys.argv[1:])
    shown, painted = b"", None
    while painted is None and time.monotonic() - t0 < 10:
        if select.select([fd], [], [], 0.001)[0]:
            shown += os.read(fd, 65536)
            if b"\x1b[6n" in shown:
                shown = shown.replace(b"\x1b[6n", b"")
                os.write(fd, b"\x1b[1;1R")
            if b"Glyphcaster 1.2" in shown:
                painted = time.monotonic()
    if painted is None:
        sys.exit("no screen within 10 s")
    times.append((painted - t0) * 1000)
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
print("exec to first painted screen: median %.1f ms, max %.1f ms" % (times[len(times) // 2], times[-1]))
print("peak memory of glyf: %d KiB" % resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
