"""vesk-mod against whoever else works on the image at the same time: a link
or a directory swapped between the check and the write-back, other
vesk-mods saving, and a file-size limit; vesk's start against an image
swapped for a FIFO. Real programs through pipes."""

import ctypes
import os
import shlex
import stat
import subprocess
import sys
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from test_modifier import NUMBER_PROMPT  # noqa: E402
from tmux_harness import (InTemporaryDirectory, colour_of, plain_env, read_bytes,  # noqa: E402
                          temporary_directory, type_of, vesk_binary, with_rule)


RENAME_EXCHANGE = 2
_libc = ctypes.CDLL(None, use_errno=True)


def exchange(a, b):
    """Swaps two names in one step (renameat2 with RENAME_EXCHANGE)."""
    if _libc.renameat2(-100, a.encode(), -100, b.encode(), RENAME_EXCHANGE) != 0:
        raise OSError(ctypes.get_errno(), os.strerror(ctypes.get_errno()), a)


def modifier(cwd, keys):
    return subprocess.run([vesk_binary("vesk-mod")], input=keys, cwd=cwd, env=plain_env(),
                          capture_output=True, timeout=20)


class ImageRaces(InTemporaryDirectory):
    dir_prefix = "vesk-races-"

    def setUp(self):
        super().setUp()
        self.original = read_bytes(vesk_binary("vesk.com"))
        self.image = os.path.join(self.dir, "vesk.com")

    def put_image(self, path=None):
        with open(path or self.image, "wb") as f:
            f.write(self.original)

    def read(self, path=None):
        return read_bytes(path or self.image)

    def test_a_link_swapped_meanwhile_never_gets_another_file_replaced(self):
        # The link vesk.com flips between an image and an unrelated file as
        # fast as it can; whichever it is when vesk-mod resolves it is the
        # only file that may be written.
        own = os.path.join(self.dir, "own")
        other = os.path.join(self.dir, "other")
        os.mkdir(own)
        os.mkdir(other)
        image = os.path.join(own, "image")
        self.put_image(image)
        decoy = os.path.join(other, "target.conf")
        with open(decoy, "wb") as f:
            f.write(b"setting = keep me untouched\n")
        os.chmod(decoy, 0o600)
        before = os.stat(decoy)
        stop = threading.Event()

        def swap():
            link, spare = os.path.join(self.dir, "vesk.com"), os.path.join(self.dir, "next")
            flip = False
            while not stop.is_set():
                flip = not flip
                os.symlink(decoy if flip else image, spare)
                os.replace(spare, link)

        swapper = threading.Thread(target=swap)
        swapper.start()
        try:
            for attempt in range(300):
                modifier(self.dir, b"999\r")
                after = os.stat(decoy)
                self.assertEqual((after.st_ino, after.st_size, stat.S_IMODE(after.st_mode)),
                                 (before.st_ino, before.st_size, 0o600), "run %d" % attempt)
        finally:
            stop.set()
            swapper.join()
        with open(decoy, "rb") as f:
            self.assertEqual(f.read(), b"setting = keep me untouched\n")
        self.assertEqual(sorted(os.listdir(other)), ["target.conf"])
        self.assertEqual(self.read(image), self.original)
        self.assertEqual(sorted(os.listdir(own)), ["image"])

    def test_a_directory_swapped_for_a_link_meanwhile_is_never_written_into(self):
        # vesk-mod works in a directory another user may rename: its name
        # and a link to a directory of someone else's trade places as fast
        # as they can. The directory vesk-mod started in is the only one
        # whose image may change.
        work = os.path.join(self.dir, "work")
        other = os.path.join(self.dir, "other")
        link = os.path.join(self.dir, "link")
        os.mkdir(work)
        os.mkdir(other)
        self.put_image(os.path.join(work, "vesk.com"))
        self.put_image(os.path.join(other, "vesk.com"))
        os.symlink(other, link)
        before = os.stat(os.path.join(other, "vesk.com"))
        # Started in the directory itself, whatever its name is meanwhile.
        held = os.open(work, os.O_RDONLY | os.O_DIRECTORY)
        self.addCleanup(os.close, held)
        stop = threading.Event()

        def swap():
            while not stop.is_set():
                exchange(work, link)

        swapper = threading.Thread(target=swap)
        swapper.start()
        try:
            for attempt in range(300):
                for arguments in ([], ["vesk.com"]):
                    r = subprocess.run([vesk_binary("vesk-mod")] + arguments,
                                       input=b"3\r.CMD\r4\r999\r", cwd="/proc/self/fd/%d" % held,
                                       pass_fds=(held,), env=plain_env(), capture_output=True,
                                       timeout=20)
                    self.assertEqual(r.returncode, 0, (attempt, r.stderr))
                    after = os.stat(os.path.join(other, "vesk.com"))
                    self.assertEqual((after.st_ino, after.st_mtime_ns),
                                     (before.st_ino, before.st_mtime_ns), "run %d" % attempt)
        finally:
            stop.set()
            swapper.join()
        self.assertEqual(self.read(os.path.join(other, "vesk.com")), self.original)
        self.assertEqual(os.listdir(other), ["vesk.com"])
        self.assertEqual(self.read(os.path.join(os.path.realpath("/proc/self/fd/%d" % held),
                                                "vesk.com")),
                         with_rule(self.original, 3, ".CMD", 4))

    def test_saves_at_the_same_moment_keep_every_change(self):
        # Ten vesk-mods, each changing its own rule, all started at once.
        for round in range(5):
            with self.subTest(round=round):
                self.put_image()
                runs = [subprocess.Popen([vesk_binary("vesk-mod")], cwd=self.dir,
                                         env=plain_env(), stdin=subprocess.PIPE,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
                        for _ in range(10)]
                for rule, run in enumerate(runs, 1):
                    run.stdin.write(b"%d\rR%03d\r%d\r999\r" % (rule, rule, 100 + rule))
                for run in runs:
                    run.stdin.close()
                for run in runs:
                    self.assertEqual(run.wait(timeout=20), 0, run.stderr.read())
                    run.stderr.close()
                image = self.read()
                self.assertEqual([(type_of(image, k), colour_of(image, k)) for k in range(1, 11)],
                                 [("R%03d" % k, 100 + k) for k in range(1, 11)])
                self.assertEqual(os.listdir(self.dir), ["vesk.com"])

    def test_a_change_saved_meanwhile_is_kept_and_one_to_the_same_rule_is_named(self):
        # The first vesk-mod has read the image and waits for keys while a
        # second one saves rules 2 and 5; then the first changes rules 1 and 5.
        self.put_image()
        first = subprocess.Popen([vesk_binary("vesk-mod")], cwd=self.dir, env=plain_env(),
                                 stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 stderr=subprocess.PIPE)
        shown = b""
        while NUMBER_PROMPT.encode() not in shown:
            chunk = os.read(first.stdout.fileno(), 4096)
            self.assertTrue(chunk, "vesk-mod ended before its first question")
            shown += chunk
        second = modifier(self.dir, b"2\rTWO.\r50\r5\rFIVE\r55\r999\r")
        self.assertEqual(second.returncode, 0, second.stderr)
        out, err = first.communicate(b"1\rONE.\r40\r5\rfive\r45\r999\r", timeout=20)
        self.assertEqual(first.returncode, 0, err)
        image = self.read()
        self.assertEqual([(type_of(image, k), colour_of(image, k)) for k in (1, 2, 5)],
                         [("ONE.", 40), ("TWO.", 50), ("five", 45)])
        self.assertEqual(with_rule(with_rule(with_rule(self.original, 1, "ONE.", 40),
                                             2, "TWO.", 50), 5, "five", 45), image)
        self.assertEqual(err.decode().splitlines(),
                         ["vesk-mod: vesk.com: another save changed rule 5 too;"
                          " this one's change wins"])

    def test_a_file_size_limit_is_a_failed_write_with_its_reason(self):
        # 8 KiB may be written, less than the image's copy needs.
        self.put_image()
        r = subprocess.run("ulimit -f 8; printf '3\\r.CMD\\r4\\r999\\r' | %s"
                           % shlex.quote(vesk_binary("vesk-mod")), shell=True,
                           executable="/bin/bash", cwd=self.dir, env=plain_env(),
                           capture_output=True, timeout=20)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn(b"Cannot write vesk.com: File too large", r.stdout)
        self.assertEqual(self.read(), self.original)
        self.assertEqual(os.listdir(self.dir), ["vesk.com"])


class StartRaces(unittest.TestCase):
    def test_an_image_swapped_for_a_fifo_never_holds_vesks_start_up(self):
        # A FIFO without a writer would hold an open for reading for ever:
        # the image vesk reads at start becomes one and a file again, as
        # fast as names can be replaced, during 400 starts.
        config = temporary_directory(self, "vesk-start-races-")
        os.mkdir(os.path.join(config, "vesk"))
        image = os.path.join(config, "vesk", "vesk.com")
        spare = os.path.join(config, "vesk", "spare")
        original = read_bytes(vesk_binary("vesk.com"))
        with open(image, "wb") as f:
            f.write(original)
        stop = threading.Event()

        def swap():
            while not stop.is_set():
                os.mkfifo(spare)
                os.replace(spare, image)
                with open(spare, "wb") as f:
                    f.write(original)
                os.replace(spare, image)

        env = dict(plain_env(), XDG_CONFIG_HOME=config)
        swapper = threading.Thread(target=swap)
        swapper.start()
        try:
            for attempt in range(400):
                r = subprocess.run([vesk_binary()], input=b"", cwd=config, env=env,
                                   capture_output=True, timeout=10)
                self.assertEqual(r.returncode, 0, (attempt, r.stderr))
        finally:
            stop.set()
            swapper.join()


if __name__ == "__main__":
    unittest.main()
