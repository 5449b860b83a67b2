"""What vesk-mod's save finds and says: the image changed under it, a lock
another program holds, and names as long as the system takes. Real programs
through pipes."""

import fcntl
import os
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_modifier import NUMBER_PROMPT  # noqa: E402
from tmux_harness import (InTemporaryDirectory, plain_env, read_bytes, vesk_binary,  # noqa: E402
                          with_rule)

CHANGE = b"3\r.CMD\r4\r999\r"
WAITING = b"vesk.com is being saved by another program; waiting..."
NOT_SAVED = b"The change was not saved: vesk.com is as it was. Run vesk-mod again to save it."


class SaveStates(InTemporaryDirectory):
    dir_prefix = "vesk-save-"

    def setUp(self):
        super().setUp()
        self.original = read_bytes(vesk_binary("vesk.com"))
        self.image = os.path.join(self.dir, "vesk.com")
        with open(self.image, "wb") as f:
            f.write(self.original)

    def read(self, path=None):
        return read_bytes(path or self.image)

    def start(self, *arguments, cwd=None):
        run = subprocess.Popen([vesk_binary("vesk-mod")] + list(arguments), cwd=cwd or self.dir,
                               env=plain_env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        self.addCleanup(lambda: run.poll() is None and run.kill())
        self.shown = b""
        self.wait_for(run, NUMBER_PROMPT.encode())
        return run

    def wait_for(self, run, text, seconds=10):
        deadline = time.monotonic() + seconds
        while text not in self.shown:
            self.assertLess(time.monotonic(), deadline, self.shown[-300:])
            chunk = os.read(run.stdout.fileno(), 4096)
            self.assertTrue(chunk, b"vesk-mod ended before it showed " + text)
            self.shown += chunk

    def finish(self, run, keys=b""):
        out, err = run.communicate(keys, timeout=60)
        return run.returncode, self.shown + out, err

    def test_the_same_state_is_told_in_the_same_words_at_start_and_at_save(self):
        # (state put in the image's place while it is edited, reason, whether
        # the same state at the start is refused with it)
        def emptied(path):
            open(path, "wb").close()

        def fifo(path):
            os.remove(path)
            os.mkfifo(path)

        def link(path):
            other = os.path.join(self.dir, "other.img")
            with open(other, "wb") as f:
                f.write(self.original)
            os.remove(path)
            os.symlink(other, path)

        cases = ((emptied, b"0 bytes, not 9030", True),
                 (fifo, b"is not a regular file", True),
                 (link, b"was replaced while it was edited", False))
        for make, reason, at_start in cases:
            with self.subTest(reason=reason):
                for name in os.listdir(self.dir):
                    os.remove(os.path.join(self.dir, name))
                with open(self.image, "wb") as f:
                    f.write(self.original)
                run = self.start()
                make(self.image)
                status, shown, err = self.finish(run, CHANGE)
                self.assertEqual(status, 1, err)
                self.assertIn(b"Cannot write vesk.com: " + reason + b"\r\n" + NOT_SAVED, shown)
                self.assertEqual(err, b"vesk-mod: Cannot write vesk.com: " + reason + b"\n")
                if make is link:
                    self.assertEqual(self.read(), self.original)
                self.assertEqual(sorted(os.listdir(self.dir)),
                                 sorted(["vesk.com"] + (["other.img"] if make is link else [])))
                if at_start:
                    r = subprocess.run([vesk_binary("vesk-mod")], input=CHANGE, cwd=self.dir,
                                       env=plain_env(), capture_output=True, timeout=10)
                    self.assertEqual((r.returncode, r.stderr),
                                     (1, b"vesk-mod: vesk.com: " + reason + b"\n"))

    def hold_lock(self):
        held = os.open(self.image, os.O_RDONLY)
        self.addCleanup(os.close, held)
        fcntl.flock(held, fcntl.LOCK_EX)
        return held

    def test_a_save_held_up_by_another_programs_lock_says_so_and_goes_on_once_it_is_free(self):
        held = self.hold_lock()
        run = self.start()
        run.stdin.write(CHANGE)
        run.stdin.flush()
        self.wait_for(run, WAITING)
        self.assertEqual(self.read(), self.original)
        fcntl.flock(held, fcntl.LOCK_UN)
        status, shown, err = self.finish(run)
        self.assertEqual((status, err), (0, b""))
        self.assertEqual(self.read(), with_rule(self.original, 3, ".CMD", 4))
        self.assertEqual(os.listdir(self.dir), ["vesk.com"])

    def test_ctrl_c_leaves_the_wait_and_the_image_as_it_was(self):
        self.hold_lock()
        run = self.start()
        run.stdin.write(CHANGE)
        run.stdin.flush()
        self.wait_for(run, WAITING)
        status, shown, err = self.finish(run, b"\x03")
        reason = b"the wait for another program's save was left with Ctrl-C"
        self.assertEqual(status, 1)
        self.assertIn(b"Cannot write vesk.com: " + reason + b"\r\n" + NOT_SAVED, shown)
        self.assertEqual(err, b"vesk-mod: Cannot write vesk.com: " + reason + b"\n")
        self.assertEqual(self.read(), self.original)
        self.assertEqual(os.listdir(self.dir), ["vesk.com"])

    def test_a_lock_that_never_comes_free_is_given_up_saying_the_change_was_not_saved(self):
        self.hold_lock()
        began = time.monotonic()
        r = subprocess.run([vesk_binary("vesk-mod")], input=CHANGE, cwd=self.dir,
                           env=plain_env(), capture_output=True, timeout=120)
        reason = b"another program has been saving it for 30 seconds"
        self.assertGreater(time.monotonic() - began, 25)
        self.assertEqual(r.returncode, 1)
        self.assertIn(WAITING, r.stdout)
        self.assertIn(b"Cannot write vesk.com: " + reason + b"\r\n" + NOT_SAVED, r.stdout)
        self.assertEqual(r.stderr, b"vesk-mod: Cannot write vesk.com: " + reason + b"\n")
        self.assertEqual(self.read(), self.original)

    def test_names_as_long_as_the_system_takes_are_edited_and_saved(self):
        # A path of over 300 bytes, given as it is; a name of 255 bytes, the most
        # a directory takes, given and found here; and a reason never cut
        # off for a long name.
        deep = os.path.join(self.dir, *["d" * 60] * 5)
        os.makedirs(deep)
        long_path = os.path.join(deep, "vesk.com")
        self.assertGreater(len(long_path), 300)
        shutil.copyfile(self.image, long_path)
        long_name = os.path.join(self.dir, "n" * 255)
        shutil.copyfile(self.image, long_name)
        for cwd, argument, path in ((self.dir, long_path, long_path),
                                    (self.dir, long_name, long_name),
                                    (deep, "vesk.com", long_path)):
            with self.subTest(argument=argument[-20:], cwd=cwd[-20:]):
                r = subprocess.run([vesk_binary("vesk-mod"), argument], input=CHANGE, cwd=cwd,
                                   env=plain_env(), capture_output=True, timeout=10)
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assertEqual(self.read(path), with_rule(self.original, 3, ".CMD", 4))
                self.assertEqual([n for n in os.listdir(os.path.dirname(path))
                                  if n.startswith(".")], [])
                shutil.copyfile(self.image, path)
        self.assertEqual(sorted(os.listdir(self.dir)), sorted(["d" * 60, "n" * 255, "vesk.com"]))
        # Too short now, with the long path shown by its end.
        with open(long_path, "wb") as f:
            f.write(b"x" * 10)
        r = subprocess.run([vesk_binary("vesk-mod"), long_path], input=CHANGE, cwd=self.dir,
                           env=plain_env(), capture_output=True, timeout=10)
        self.assertEqual((r.returncode, r.stderr),
                         (1, b"vesk-mod: ..." + long_path.encode()[-117:] +
                          b": 10 bytes, not 9030\n"))


if __name__ == "__main__":
    unittest.main()
