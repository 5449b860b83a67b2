"""vesk's commands when something presses on them: signals that come twice
or at the edges of a command, no terminal at all, a relative TMPDIR and few
file descriptors."""

import errno
import fcntl
import os
import pty
import random
import resource
import select
import shlex
import signal
import struct
import subprocess
import sys
import termios
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_terminal import PROMPT_ROW, wrapped  # noqa: E402
from tmux_harness import (InTemporaryDirectory, TmuxSession, kill_session, processes,  # noqa: E402
                          running, temporary_directory, vesk_binary)


def children(parent):
    found = []
    for pid in os.listdir("/proc"):
        try:
            with open("/proc/%s/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            if int(fields[1]) == parent:
                found.append(int(pid))
        except (OSError, ValueError, IndexError):
            pass
    return found


def unique_seconds(number):
    return str(30000 + (os.getpid() * 7 + number) % 20000)


class CommandFaults(InTemporaryDirectory):
    dir_prefix = "vesk-faults-"

    def setUp(self):
        super().setUp()
        self.temporary = temporary_directory(self, "vesk-tmpdir-")
        self.env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": self.dir,
                    "TMPDIR": self.temporary}

    def wait_gone(self, pids, what, seconds=20):
        deadline = time.monotonic() + seconds
        while any(running(p) for p in pids):
            if time.monotonic() > deadline:
                self.fail(what + " still runs")
            time.sleep(0.02)

    def test_every_fatal_signal_ends_a_command_deaf_to_hang_ups(self):
        # A TERM that comes while the first one is still ending the command
        # must not cut that short. The command is deaf to both, so that only
        # the kill after the hang-up ends it.
        marker = unique_seconds(1)
        t = TmuxSession(wrapped(PROMPT_ROW, shlex.quote(vesk_binary())), cwd=self.dir,
                        env={"TMPDIR": self.temporary, "COMSPEC": "/bin/bash"})
        self.addCleanup(t.close)
        t.wait_until(lambda s: s.cursor()[0] > 1, what="the command row")
        t.send_text("trap '' HUP TERM; sleep %s" % marker)
        t.send_keys("Enter")
        t.wait_until(lambda s: len(processes(marker)) == 1, what="the command running")
        with open(os.path.join(self.dir, "pid")) as f:
            vesk = int(f.read())
        shell = children(vesk)
        self.assertEqual(len(shell), 1)
        self.assertEqual(len(os.listdir(self.temporary)), 2)
        os.kill(vesk, signal.SIGTERM)
        time.sleep(0.3)
        os.kill(vesk, signal.SIGTERM)
        t.wait_until(lambda s: os.path.exists(os.path.join(self.dir, "status")), timeout=20,
                     what="vesk to end")
        with open(os.path.join(self.dir, "status")) as f:
            self.assertEqual(f.read().strip(), str(128 + signal.SIGTERM))
        self.wait_gone(shell + processes(marker), "the command")
        self.assertEqual(os.listdir(self.temporary), [])

    def test_without_a_terminal_the_whole_command_ends_with_vesk(self):
        marker = unique_seconds(2)
        env = dict(self.env, COMSPEC="/bin/sh")
        vesk = subprocess.Popen([vesk_binary()], cwd=self.dir, env=env, stdin=subprocess.PIPE,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                start_new_session=True)
        self.addCleanup(vesk.kill)
        vesk.stdin.write(b"sleep %s\r" % marker.encode())
        vesk.stdin.flush()
        deadline = time.monotonic() + 20
        while not processes(marker):
            self.assertLess(time.monotonic(), deadline, "the command never ran")
            time.sleep(0.02)
        vesk.terminate()
        self.assertEqual(vesk.wait(timeout=20), -signal.SIGTERM)
        self.wait_gone(processes(marker), "the command's child")
        self.assertEqual(os.listdir(self.temporary), [])
        vesk.stdin.close()

    def run_vesk(self, keys, limit="", comspec="/bin/sh", tmpdir=None):
        env = dict(self.env, COMSPEC=comspec)
        if tmpdir is not None:
            env["TMPDIR"] = tmpdir
        return subprocess.run("%s printf %s | %s" % (limit, shlex.quote(keys),
                                                     shlex.quote(vesk_binary())),
                              shell=True, executable="/bin/bash", cwd=self.dir, env=env,
                              capture_output=True, timeout=20)

    def test_the_directory_follows_a_cd_whatever_the_temporary_directory_and_descriptors(self):
        # (TMPDIR, a limit on descriptors, the interpreter)
        os.mkdir(os.path.join(self.dir, "sub"))
        cases = ((".", "", "/bin/sh"), ("sub/..", "", "/bin/sh"),
                 (self.temporary, "ulimit -n 8;", "/bin/sh"),
                 (self.temporary, "ulimit -n 8;", "/bin/bash"))
        for tmpdir, limit, comspec in cases:
            with self.subTest(tmpdir=tmpdir, limit=limit, comspec=comspec):
                r = self.run_vesk("cd sub\\r\\r\\r", limit, comspec, tmpdir)
                self.assertEqual(r.returncode, 0, r.stderr)
                out = r.stdout.decode("utf-8", "replace")
                self.assertIn("\\sub>", out)
                self.assertNotIn("Invalid argument", out)
                self.assertEqual(sorted(os.listdir(self.dir)), ["sub"])
                self.assertEqual(os.listdir(os.path.join(self.dir, "sub")), [])

    def test_a_temporary_directory_that_fails_falls_back_or_says_so(self):
        # (TMPDIR, a limit, whether the cd is followed): /tmp is tried next;
        # where no file can be written, a line says so and the pause shows.
        os.mkdir(os.path.join(self.dir, "sub"))
        not_a_directory = os.path.join(self.temporary, "file")
        open(not_a_directory, "w").close()
        cases = ((os.path.join(self.temporary, "missing"), "", True),
                 (not_a_directory, "", True),
                 ("/" + "x" * 5000, "", True),
                 (self.temporary, "ulimit -f 0;", False))
        for tmpdir, limit, followed in cases:
            with self.subTest(tmpdir=tmpdir[:40], limit=limit):
                r = self.run_vesk("cd sub\\r\\r\\r", limit, "/bin/sh", tmpdir)
                self.assertEqual(r.returncode, 0, r.stderr)
                out = r.stdout.decode("utf-8", "replace")
                self.assertEqual("\\sub>" in out, followed)
                note = "vesk: the command's directory cannot be followed"
                self.assertEqual(note in out, not followed)
                self.assertEqual("Press Enter to continue." in out, not followed)
                self.assertEqual(sorted(os.listdir(self.temporary)), ["file"])

    def test_too_few_descriptors_are_named_as_the_reason(self):
        for program in ("vesk", "vesk-mod"):
            with self.subTest(program=program):
                r = subprocess.run("ulimit -n 3; exec %s" % shlex.quote(vesk_binary(program)),
                                   shell=True, executable="/bin/bash", cwd=self.dir,
                                   env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                   timeout=20)
                self.assertEqual(r.returncode, 1)
                self.assertEqual(r.stderr.decode().splitlines(),
                                 ["%s cannot open the files it needs: Too many open files"
                                  " (ulimit -n 3)" % program])
                self.assertEqual(r.stdout, b"")

    def test_free_descriptors_are_counted_wherever_they_lie(self):
        # (limit, descriptors already open above 2, whether vesk runs): the
        # free ones may lie only past the first few numbers, or not at all.
        cases = ((6, 0, False), (7, 0, True), (200, 70, True), (77, 70, True), (76, 70, False))
        for limit, held, runs in cases:
            with self.subTest(limit=limit, held=held):
                opened = [os.open(os.devnull, os.O_RDONLY) for _ in range(held)]
                try:
                    r = subprocess.run(
                        [vesk_binary("vesk")], cwd=self.dir, env=self.env, input=b"\r",
                        capture_output=True, timeout=20, pass_fds=opened,
                        preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE,
                                                              (limit, limit)))
                finally:
                    for fd in opened:
                        os.close(fd)
                if runs:
                    self.assertEqual((r.returncode, r.stderr), (0, b""))
                else:
                    self.assertEqual(r.returncode, 1)
                    self.assertEqual(r.stderr.decode().splitlines(),
                                     ["vesk cannot open the files it needs: Too many open files"
                                      " (ulimit -n %d)" % limit])


class CtrlCAtTheEdgesOfACommand(InTemporaryDirectory):
    """Ctrl-C typed just as a command starts or ends: in the moments the
    terminal is in the user's mode, it must never end vesk."""

    dir_prefix = "vesk-ctrl-c-"


    def drain(self, fd, seconds, until=None):
        """Reads what vesk draws for `seconds`, or until it has drawn
        `until`; False once the pty is closed."""
        deadline = time.monotonic() + seconds
        seen = b""
        while until is None or until not in seen:
            left = deadline - time.monotonic()
            if left <= 0:
                return True
            ready, _, _ = select.select([fd], [], [], left)
            if ready:
                try:
                    chunk = os.read(fd, 65536)
                except OSError as e:
                    if e.errno == errno.EIO:
                        return False
                    raise
                if not chunk:
                    return False
                # Answered as a terminal would: where the cursor is.
                for _ in range(chunk.count(b"\x1b[6n")):
                    os.write(fd, b"\x1b[25;1R")
                seen += chunk
        return True

    def one_try(self, comspec, delay):
        env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": self.dir, "TERM": "xterm",
               "COMSPEC": comspec}
        pid, fd = pty.fork()
        if pid == 0:
            try:
                fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
                os.chdir(self.dir)
                os.execve(vesk_binary(), [vesk_binary()], env)
            finally:
                os._exit(127)
        try:
            # Raw mode is on once the screen is drawn; a busy machine may
            # take a while to draw it, and keys before it would be cooked.
            self.drain(fd, 30, until=b"No Files.")
            self.drain(fd, 0.02)
            os.write(fd, b"x\r")
            time.sleep(delay)
            os.write(fd, b"\x03")
            # Enter for the pause, if any, then an empty line to leave; kept
            # up for as long as the try may take, since on a busy machine the
            # command may still be starting after seconds. Bounded: a vesk
            # that never ends fails this try, not the run.
            deadline = time.monotonic() + 15
            while time.monotonic() < deadline:
                open_still = self.drain(fd, 0.03)
                done, status = os.waitpid(pid, os.WNOHANG)
                if done:
                    return status
                if open_still:
                    try:
                        os.write(fd, b"\r")
                    except OSError:
                        open_still = False
                if not open_still:
                    time.sleep(0.02)
            # Whatever vesk was waiting for goes too: all of its session.
            kill_session(pid, but_leader=True)
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            self.fail("vesk did not end after its empty line")
        finally:
            os.close(fd)

    def test_ctrl_c_as_a_command_starts_or_ends_leaves_vesk_running(self):
        for comspec in ("/bin/true", "/bin/bash"):
            with self.subTest(comspec=comspec):
                for attempt in range(100):
                    status = self.one_try(comspec, random.uniform(0, 0.004))
                    self.assertFalse(os.WIFSIGNALED(status),
                                     "try %d: ended by signal %d" % (attempt,
                                                                     os.WTERMSIG(status)
                                                                     if os.WIFSIGNALED(status)
                                                                     else 0))
                    self.assertEqual(os.WEXITSTATUS(status), 0)


if __name__ == "__main__":
    unittest.main()
