"""The terminal and a command: the command's group gets the controlling
terminal whatever vesk's own descriptors are, and what vesk ends, a hang-up
would end."""

import os
import pty
import select
import shlex
import shutil
import signal
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_terminal import PROMPT_ROW, wrapped  # noqa: E402
from tmux_harness import TmuxSession, kill_session, processes, running, vesk_binary  # noqa: E402


def read_until(fd, wanted, seconds):
    """What the pty shows until `wanted` is among it or `seconds` pass."""
    deadline = time.monotonic() + seconds
    seen = b""
    while wanted not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            break
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            seen += chunk
    return seen


class TheControllingTerminal(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vesk-tty-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        self.env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": self.dir,
                    "TERM": "xterm", "COMSPEC": "/bin/sh", "TMPDIR": self.dir}

    def in_a_pty(self, script):
        """`sh -c script` as the foreground of a terminal of its own; its
        pid and the terminal's other end."""
        pid, fd = pty.fork()
        if pid == 0:
            try:
                os.chdir(self.dir)
                os.execve("/bin/sh", ["/bin/sh", "-c", script], self.env)
            finally:
                os._exit(127)
        self.addCleanup(os.close, fd)
        return pid, fd

    def end(self, pid, seconds):
        """The exit status, or None (and all of the session killed) when it
        is not over within `seconds`."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            done, status = os.waitpid(pid, os.WNOHANG)
            if done:
                return status
            time.sleep(0.02)
        kill_session(pid)
        os.waitpid(pid, 0)
        return None

    def test_a_command_reads_the_terminal_while_vesk_has_it_on_no_descriptor(self):
        # Keys and output are a pipe and a file: the command opens /dev/tty
        # itself and must get it, and not be stopped and woken for ever.
        out = os.path.join(self.dir, "out")
        pid, fd = self.in_a_pty("printf 'read x </dev/tty; echo got $x >&2\\n\\n' | %s >%s 2>&1"
                                % (shlex.quote(vesk_binary()), shlex.quote(out)))
        time.sleep(0.5)  # the line is cooked: typed ahead, it waits for read
        os.write(fd, b"typed\n")
        read_until(fd, b"typed", 5)
        status = self.end(pid, 20)
        self.assertIsNotNone(status, "vesk and its command did not end")
        self.assertEqual(os.waitstatus_to_exitcode(status), 0)
        with open(out, "rb") as f:
            self.assertIn(b"got typed", f.read())

    def test_a_command_that_cannot_have_the_terminal_is_stopped_not_woken(self):
        # vesk in the background of its terminal: the command that reads
        # it stops, and vesk goes on (the pause takes the next line).
        out = os.path.join(self.dir, "out")
        pid, fd = self.in_a_pty("set -m; (printf 'read x </dev/tty; touch read-done\\n\\n' | "
                                "%s >%s 2>&1) & wait"
                                % (shlex.quote(vesk_binary()), shlex.quote(out)))
        status = self.end(pid, 20)
        self.assertIsNotNone(status, "vesk and its command did not end")
        self.assertFalse(os.path.exists(os.path.join(self.dir, "read-done")))
        with open(out, "rb") as f:
            self.assertIn(b"Press Enter to continue.", f.read())


class TypedWhileACommandRuns(unittest.TestCase):
    def test_the_pause_takes_only_a_key_pressed_after_it_shows(self):
        d = tempfile.mkdtemp(prefix="vesk-typed-ahead-")
        self.addCleanup(shutil.rmtree, d, ignore_errors=True)
        t = TmuxSession(wrapped(PROMPT_ROW, shlex.quote(vesk_binary())), cwd=d,
                        env={"COMSPEC": "/bin/sh", "TMPDIR": d})
        self.addCleanup(t.close)
        t.wait_until(lambda s: s.cursor()[0] > 1, what="the command row")
        t.send_text("sleep 1")
        t.send_keys("Enter")
        t.wait_for_text("sleep 1")
        t.pause(0.2)
        for how in ("text", "paste"):
            if how == "text":
                t.send_text("#echo DANGER > f")
            else:
                t.send_bytes(b"\x1b[200~#echo DANGER > g\x1b[201~")
            t.send_keys("Enter")
        t.wait_for_text("Press Enter to continue.", timeout=10)
        t.pause(0.3)
        self.assertIn("Press Enter to continue.", t.text())
        t.send_keys("x")
        t.wait_until(lambda s: "Press Enter" not in s.text(), what="the listing again")
        t.pause(0.3)
        self.assertFalse(os.path.exists(os.path.join(d, "f")))
        self.assertFalse(os.path.exists(os.path.join(d, "g")))
        self.assertNotIn("DANGER", t.row(t.cursor()[0]))


class WhatAHangUpWouldEnd(unittest.TestCase):
    """dash and ash give each job a process group of its own: vesk's end
    must reach the job in the terminal's foreground too."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="vesk-jobs-")
        self.addCleanup(shutil.rmtree, self.dir, ignore_errors=True)
        os.symlink("/bin/busybox", os.path.join(self.dir, "ash"))

    def test_the_foreground_job_of_the_shell_ends_with_vesk(self):
        for n, (shell, end) in enumerate((("dash", signal.SIGTERM), ("dash", signal.SIGHUP),
                                          ("ash", signal.SIGTERM), ("ash", signal.SIGHUP))):
            with self.subTest(shell=shell, signal=end.name):
                comspec = shutil.which(shell) or os.path.join(self.dir, shell)
                seconds = str(40000 + (os.getpid() * 11 + n) % 20000)
                t = TmuxSession(wrapped(PROMPT_ROW, shlex.quote(vesk_binary())), cwd=self.dir,
                                env={"COMSPEC": comspec, "TMPDIR": self.dir, "ENV": "",
                                     "PS1": "$ "})
                self.addCleanup(t.close)
                t.wait_until(lambda s: s.cursor()[0] > 1, what="the command row")
                t.send_text("shell")
                t.send_keys("Enter")
                t.wait_until(lambda s: s.row(s.cursor()[0]).endswith("$"), timeout=10,
                             what="the shell's prompt")
                t.send_text("sleep " + seconds)
                t.send_keys("Enter")
                t.wait_until(lambda s: len(processes(seconds)) == 1, timeout=10,
                             what="the job running")
                job = processes(seconds)[0]
                with open(os.path.join(self.dir, "pid")) as f:
                    os.kill(int(f.read()), end)
                deadline = time.monotonic() + 10
                while running(job) and time.monotonic() < deadline:
                    time.sleep(0.02)
                still = running(job)
                if still:
                    os.kill(job, signal.SIGKILL)
                self.assertFalse(still, "the shell's job outlived vesk")
                t.close()


if __name__ == "__main__":
    unittest.main()
