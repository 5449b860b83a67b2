"""A test killed in the middle of a vesk command leaves its own folder and
vesk's files for the command in the run's folder (TMPDIR, which ctest makes
per build folder and removes at the end), not elsewhere in /tmp."""

import os
import signal
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from tmux_harness import processes, temporary_directory  # noqa: E402

# The killed test: a session of the harness whose vesk runs a command; it
# says its folder once the command runs, then waits to be killed.
CHILD = """
import shlex, sys, time
sys.path.insert(0, %r)
from tmux_harness import TmuxSession, processes, vesk_binary
t = TmuxSession(shlex.quote(vesk_binary()))
t.wait_until(lambda s: s.cursor()[0] > 1, what="the command row")
t.send_text("sleep %s")
t.send_keys("Enter")
t.wait_until(lambda s: processes(%r), what="the command running")
print(t.dir, flush=True)
time.sleep(120)
"""


class KilledTest(unittest.TestCase):
    def test_what_a_killed_test_leaves_lies_in_the_run_folder(self):
        run = os.path.join(temporary_directory(self, "rf-"), "run")
        os.mkdir(run)
        marker = str(60000 + os.getpid() % 5000)
        child = subprocess.Popen([sys.executable, "-c", CHILD % (HERE, marker, marker)],
                                 env=dict(os.environ, TMPDIR=run), stdout=subprocess.PIPE)
        try:
            folder = child.stdout.readline().decode().strip()
        finally:
            child.kill()
            child.wait(timeout=10)
            child.stdout.close()
        if folder:
            self.addCleanup(subprocess.run, ["tmux", "-S", os.path.join(folder, "socket"),
                                             "kill-server"], capture_output=True, timeout=10)
        # The command's processes too, should the hang-up miss them.
        self.addCleanup(lambda: [os.kill(pid, signal.SIGKILL) for pid in processes(marker)])
        self.assertEqual(os.path.dirname(folder), run, "the session's folder")
        stems = sorted(name.rsplit("-", 1)[0] for name in os.listdir(run))
        self.assertEqual(stems, ["vesk-cwd", "vesk-rc", "vesk-tmux"], os.listdir(run))


if __name__ == "__main__":
    unittest.main()
