"""glyf in a private tmux server: keys by name, the screen read back as text
and PC colours, files and exit statuses. Every wait has a bound."""

import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

GLYF = os.environ["GLYF"]
EXPECTED_SYX = os.environ.get("GLYF_EXPECTED_SYX", "")
RECEIVER = os.environ.get("GLYF_MIDI_RECEIVER", "")
# The version in the program's titles, as base/version.h states it.
with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../base/version.h")) as _f:
    VERSION = re.search(r'#define GLYPHCASTER_VERSION "([^"]*)"', _f.read()).group(1)
# After a lone Escape, glyf waits 100 ms for more bytes (ESCDELAY unset);
# tests wait longer.
ESCAPE_SETTLE = 0.3


class Failure(Exception):
    pass


# A sanitizer build of glyf (or of the tests' helpers) gets its settings
# through the clean environments the tests give glyf, and every report it
# makes fails the test (main): on glyf's terminal a report would be painted
# over or cleared, and UBSan's do not change the exit status. Reports go to
# files (log_path; a log_path the settings name is overridden, the last one
# counts), but UBSan beside ASan in a GCC build writes to standard error
# whatever log_path says: so what the panes showed, and the standard error
# tests keep (note_output), are searched for reports too.
_SANITIZER_OPTIONS = ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "MSAN_OPTIONS",
                      "TSAN_OPTIONS", "HWASAN_OPTIONS")
# The symbolizer that turns a report's addresses into lines, and the folder
# of a runtime linked as a shared library (clang's -shared-libsan).
_SANITIZER_PASSED = ("ASAN_SYMBOLIZER_PATH", "MSAN_SYMBOLIZER_PATH", "LLVM_SYMBOLIZER_PATH",
                     "LD_LIBRARY_PATH")
# The first line of a report of each sanitizer.
_SANITIZER_LINE = re.compile(
    rb"[^\n]*(: runtime error: |ERROR: AddressSanitizer|ERROR: LeakSanitizer|"
    rb"ERROR: HWAddressSanitizer|WARNING: MemorySanitizer|WARNING: ThreadSanitizer)[^\n]*")
_sanitizer_folder = []
_sanitizer_seen = []  # (where, the report's lines) found in output


def sanitizer_env():
    """The variables a sanitizer build needs, to add to a process's
    environment; reports go to this test's folder of them."""
    if not _sanitizer_folder:
        _sanitizer_folder.append(tempfile.mkdtemp(prefix="glyf-e2e-sanitizer-"))
    env = {k: os.environ[k] for k in _SANITIZER_PASSED if k in os.environ}
    for k in _SANITIZER_OPTIONS:
        given = os.environ.get(k, "")
        env[k] = (given + ":" if given else "") + "log_path=" + os.path.join(
            _sanitizer_folder[0], "report")
    return env


def note_output(where, output):
    """Output of glyf's that a test keeps (its standard error), searched for
    sanitizer reports; output is returned."""
    data = output.encode(errors="replace") if isinstance(output, str) else output or b""
    data = re.sub(rb"\x1b\[[0-9;?]*[ -/]*[@-~]", b"", data)  # a terminal's report is in colour
    lines = [m.group(0).decode(errors="replace").rstrip("\r")
             for m in _SANITIZER_LINE.finditer(data)]
    if lines:
        _sanitizer_seen.append((where, "\n".join(lines)))
    return output


def _sanitizer_reports():
    """The reports made so far: each file (report.PID) and the lines found
    in output; the folder removed."""
    reports = list(_sanitizer_seen)
    if _sanitizer_folder:
        folder = _sanitizer_folder.pop()
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), errors="replace") as f:
                reports.append((name, f.read()))
        shutil.rmtree(folder, ignore_errors=True)
    return reports


def run_glyf(args, env, stdin=subprocess.DEVNULL, text=False, timeout=30, new_session=False):
    """glyf with args outside tmux, its output kept, its standard error
    searched for sanitizer reports; new_session: in a session of its own,
    with no controlling terminal (/dev/tty) to open."""
    r = subprocess.run([GLYF, *args], stdin=stdin, capture_output=True, text=text,
                       timeout=timeout, env=env, start_new_session=new_session)
    note_output("the standard error of glyf " + " ".join(args), r.stderr)
    return r


def glyf_env(**variables):
    """A clean environment for glyf run outside tmux: PATH, the sanitizer
    settings, and variables."""
    return dict(sanitizer_env(), PATH=os.environ.get("PATH", "/usr/bin:/bin"), **variables)


def check(condition, message):
    if not condition:
        raise Failure(message)


def expected_syx(*names):
    return subprocess.run([EXPECTED_SYX, *names], check=True, capture_output=True).stdout


# ANSI colour numbers to the PC's (red 1, blue 4 there; blue 1, red 4 here).
_PC_FROM_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


def _sgr_split(line):
    """The pieces of one capture-pane -e line in order: a list of SGR
    parameters for each SGR sequence, a one-character string for each cell.
    Other escape characters are skipped."""
    i = 0
    while i < len(line):
        if line[i] == "\x1b":
            m = re.match(r"\x1b\[([0-9;:]*)m", line[i:])
            if m:
                yield [int(p) if p else 0 for p in m.group(1).replace(":", ";").split(";")]
                i += len(m.group(0))
            else:
                i += 1
            continue
        yield line[i]
        i += 1


def _attributes_from_sgr_line(line, width, state):
    """Cells of one capture-pane -e line as PC attributes; None = default.
    tmux sends only SGR changes, also from one line to the next: state
    carries [fg, bg, blink] over."""
    cells = []
    fg, bg, blink = state
    for piece in _sgr_split(line):
        if isinstance(piece, str):
            if fg is None and bg is None and not blink:
                cells.append(None)
            else:
                cells.append((0x80 if blink else 0) | ((bg or 0) << 4) | (7 if fg is None else fg))
            continue
        params = piece
        k = 0
        while k < len(params):
            p = params[k]
            if p == 0:
                fg, bg, blink = None, None, False
            elif p == 5:
                blink = True
            elif p == 25:
                blink = False
            elif 30 <= p <= 37:
                fg = _PC_FROM_ANSI[p - 30]
            elif 90 <= p <= 97:
                fg = 8 + _PC_FROM_ANSI[p - 90]
            elif p == 39:
                fg = None
            elif 40 <= p <= 47:
                bg = _PC_FROM_ANSI[p - 40]
            elif p == 49:
                bg = None
            elif p in (38, 48) and k + 2 < len(params) and params[k + 1] == 5:
                n = params[k + 2]
                c = _PC_FROM_ANSI[n & 7] + (8 if n >= 8 else 0)
                if p == 38:
                    fg = c
                else:
                    bg = c & 7
                k += 2
            k += 1
    state[:] = [fg, bg, blink]
    cells += [None] * (width - len(cells))
    return cells[:width]


_RENDITION_ON = {1: "b", 4: "u", 5: "k", 7: "r", 8: "h"}
_RENDITION_OFF = {22: "b", 24: "u", 25: "k", 27: "r", 28: "h"}


def _is_colour_number(p):
    return 30 <= p <= 38 or 40 <= p <= 48 or 90 <= p <= 97 or 100 <= p <= 107


def _renditions_from_sgr_line(line, width, state, colours):
    """Cells of one capture-pane -e line as sorted rendition letters (b bold,
    u underline, k blink, r reverse, h hidden; "" plain). Colour numbers seen
    are added to colours. state carries the set over from line to line."""
    cells = []
    for piece in _sgr_split(line):
        if isinstance(piece, str):
            cells.append("".join(sorted(state)))
            continue
        for p in piece:
            if p == 0:
                state.clear()
            elif p in _RENDITION_ON:
                state.add(_RENDITION_ON[p])
            elif p in _RENDITION_OFF:
                state.discard(_RENDITION_OFF[p])
            elif _is_colour_number(p):
                colours.add(p)
    cells += [""] * (width - len(cells))
    return cells[:width]


class Tmux:
    def __init__(self, columns=80, rows=25, env=None):
        self.work = tempfile.mkdtemp(prefix="glyf-e2e-")
        self.socket = "glyf-e2e-%d-%d" % (os.getpid(), random.randrange(1 << 30))
        self.columns, self.rows = columns, rows
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        shell_env = {
            "HOME": self.home,
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "PS1": "$ ",
            "LANG": "C.UTF-8",
            "TERM": "screen",
            "HISTFILE": "/dev/null",  # no history written into the folder as it goes
        }
        shell_env.update(sanitizer_env())
        shell_env.update(env or {})
        command = ["env", "-i"] + ["%s=%s" % kv for kv in shell_env.items()] + [
            "bash", "--norc", "--noprofile"]
        self.tmux("new-session", "-d", "-s", "t", "-x", str(columns), "-y", str(rows), *command)
        self.tmux("set-option", "-g", "status", "off")
        # All the pane shows, for sanitizer reports and the bells it rang
        # (tmux keeps one pipe a pane).
        self.pane_log = os.path.join(self.work, "pane.log")
        self.tmux("pipe-pane", "-O", "-t", "t", "cat >> {0}; touch {0}.done".format(self.pane_log))
        self._pane_output = None
        self.wait_for(lambda: "$" in self.text_block(), "the shell prompt")

    def tmux(self, *args, check_status=True):
        try:
            r = subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                               capture_output=True, text=True, timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure("tmux %s did not answer within 10 s" % args[0])
        if check_status and r.returncode != 0:
            raise Failure("tmux %s: %s" % (" ".join(args), r.stderr.strip()))
        return r.stdout

    def pane_output(self):
        """Every byte written to the pane: the pane's log ends here."""
        if self._pane_output is None:
            self.tmux("pipe-pane", "-t", "t")
            self.wait_for(lambda: os.path.exists(self.pane_log + ".done"), "the pane's log to end")
            with open(self.pane_log, "rb") as f:
                self._pane_output = f.read()
        return self._pane_output

    def close(self):
        try:
            note_output("the terminal", self.pane_output())
        except Failure:
            pass  # tmux has gone, and what the pane showed with it
        self.tmux("kill-server", check_status=False)
        shutil.rmtree(self.work, ignore_errors=True)

    # ---- input ----
    def keys(self, *names):
        for name in names:
            self.tmux("send-keys", "-t", "t", name)
            if name == "Escape":
                time.sleep(ESCAPE_SETTLE)

    def type(self, text):
        self.tmux("send-keys", "-t", "t", "-l", text)

    def run(self, command_line):
        self.type(command_line)
        self.keys("Enter")

    def run_cleared(self, command_line):
        """command_line on a screen seen blank first, so that what a wait
        finds after it is this command's, never the last one's still on the
        screen (its window, its notice line). The line clears the screen
        again when it starts, so its own echo goes too."""
        self.run("clear")
        self.wait_for(lambda: [l.rstrip() for l in self.text()] == ["$"] + [""] * (self.rows - 1),
                      "the screen cleared")
        self.run("clear; " + command_line)

    # ---- output ----
    def text(self):
        out = self.tmux("capture-pane", "-p", "-N", "-t", "t")
        lines = out.split("\n")[: self.rows]
        lines += [""] * (self.rows - len(lines))
        return [l.ljust(self.columns) for l in lines]

    def text_block(self):
        return "\n".join(self.text())

    def attributes(self):
        out = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "t")
        lines = out.split("\n")[: self.rows]
        lines += [""] * (self.rows - len(lines))
        state = [None, None, False]
        return [_attributes_from_sgr_line(l, self.columns, state) for l in lines]

    def renditions(self):
        """The screen's renditions as rows of cells (see
        _renditions_from_sgr_line), and the set of colour numbers in it."""
        out = self.tmux("capture-pane", "-p", "-e", "-N", "-t", "t")
        lines = out.split("\n")[: self.rows]
        lines += [""] * (self.rows - len(lines))
        state, colours = set(), set()
        cells = [_renditions_from_sgr_line(l, self.columns, state, colours) for l in lines]
        return cells, colours

    def resize(self, columns, rows):
        self.tmux("resize-window", "-t", "t", "-x", str(columns), "-y", str(rows))
        self.columns, self.rows = columns, rows

    def cursor(self):
        x, y = self.tmux("display", "-p", "-t", "t", "#{cursor_x},#{cursor_y}").strip().split(",")
        return int(y), int(x)

    def glyf_pid(self):
        """The glyf process started from the pane's shell."""
        found = []
        todo = [self.shell_pid()]
        while todo:
            pid = todo.pop()
            try:
                with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                    children = [int(c) for c in f.read().split()]
            except OSError:
                continue
            for c in children:
                try:
                    if os.path.realpath("/proc/%d/exe" % c) == os.path.realpath(GLYF):
                        found.append(c)
                except OSError:
                    pass
            todo += children
        check(len(found) == 1, "expected one glyf process, found %r" % found)
        return found[0]

    def shell_pid(self):
        return int(self.tmux("display", "-p", "-t", "t", "#{pane_pid}").strip())

    def wait_for(self, predicate, what, timeout=10.0):
        if isinstance(predicate, str):
            needle = predicate
            predicate = lambda: needle in self.text_block()
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if predicate():
                return
            time.sleep(0.05)
        # The screen as it was when the wait ran out: what the end of the
        # test shows comes after its servers and receivers were stopped.
        raise Failure("timed out waiting for %s; the screen then:\n%s" % (what, self.dump()))

    def wait_status(self, timeout=10.0):
        """The status the shell echoed after the last glyf_command ended."""
        found = []

        def ended():
            m = re.search(r"status%d=(\d+)" % _runs[0], self.text_block())
            if m:
                found.append(int(m.group(1)))
            return bool(m)

        self.wait_for(ended, "glyf to end", timeout)
        return found[0]

    def dump(self):
        return "\n".join(l.rstrip() for l in self.text())


def process_state(pid):
    """The state letter of a process (R, S, T for stopped...), "" once gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0]
    except (OSError, IndexError):
        return ""


def main(test):
    """Runs test(tmux-maker) and reports; the tmux servers are always closed.
    A sanitizer report fails the test too."""
    servers = []

    def make(*args, **kwargs):
        t = Tmux(*args, **kwargs)
        servers.append(t)
        return t

    failure = None
    try:
        test(make)
    except Failure as e:
        failure = e
        print("FAIL:", e)
        for t in servers:
            print("--- screen ---\n" + t.dump())
    finally:
        for t in servers:
            t.close()
        reports = _sanitizer_reports()
        for name, text in reports:
            print("FAIL: a sanitizer report (%s):\n%s" % (name, text[:6000]))
    if failure or reports:
        sys.exit(1)
    print("1 passed, 0 failed")


_runs = [0]


class TerminalModes:
    """The terminal's modes (stty -a) before glyf runs, and the check that a
    run left them so and the cursor shown. A command ending in after() writes
    the modes once glyf has ended, however it ended."""

    def __init__(self, t, before=""):
        self.t = t
        self.path = os.path.join(t.work, "stty")
        t.run("%sstty -a > %s.before" % (before, self.path))

    def after(self):
        return "; " + self._record()

    def record_now(self):
        self.t.run(self._record())

    def _record(self):
        return "stty -a > {0}.tmp; mv {0}.tmp {0}.after".format(self.path)

    def check_restored(self, case):
        self.t.wait_for(lambda: os.path.exists(self.path + ".after"), "stty after %s" % case)
        with open(self.path + ".before") as b, open(self.path + ".after") as a:
            before, after = b.read(), a.read()
        check(before == after,
              "%s: the terminal modes were not restored:\n%s\n%s" % (case, before, after))
        os.remove(self.path + ".after")
        flags = self.t.tmux("display", "-p", "-t", "t", "#{cursor_flag}").strip()
        check(flags == "1", "%s: the cursor stays hidden" % case)


def drive_with_config(folder, config=b"330\r\n"):
    """A drive folder whose GLYF.CFG holds config: a normal start, no welcome."""
    os.makedirs(folder)
    with open(os.path.join(folder, "GLYF.CFG"), "wb") as f:
        f.write(config)
    return folder


def glyf_command(*args):
    """glyf with args, then its exit status echoed as "status<N>=S", N
    counting the commands so that an earlier status is never read."""
    _runs[0] += 1
    # In a subshell: an interactive bash drops the rest of a command line
    # whose command died of SIGINT, and the status would never show.
    return "(" + " ".join([GLYF, *args]) + "; echo status%d=$?)" % _runs[0]


def runs():
    """The number in the status line of the last glyf_command."""
    return _runs[0]
