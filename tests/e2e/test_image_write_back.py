"""vesk-mod's write-back under faults: whatever fails, the image on disk is
the old one or the whole new one. Small file systems are tmpfs mounts in a
mount namespace of their own (unshare), so nothing is left mounted."""

import os
import shlex
import shutil
import stat
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import (InTemporaryDirectory, plain_env, read_bytes,  # noqa: E402
                          temporary_directory, vesk_binary, with_rule)

CHANGE = b"3\r.CMD\r4\r999\r"


def namespace_command():
    """How to get a mount namespace of our own, or None with the reason."""
    if shutil.which("unshare") is None:
        return None, "unshare is not installed"
    command = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-r", "-m"]
    probe = subprocess.run(command + ["sh", "-c", "mount -t tmpfs none /mnt"],
                           capture_output=True)
    if probe.returncode != 0:
        return None, "cannot mount a tmpfs here: " + probe.stderr.decode(errors="replace")
    return command, None


class SmallFileSystems(unittest.TestCase):
    """A tmpfs of 64 KiB holding the image, full or nearly full, or read-only."""

    # (case, shell run after the image is in place, expected line on the screen)
    CASES = (
        ("full", "dd if=/dev/zero of=filler bs=4096 2>/dev/null || true",
         b"Cannot write vesk.com: No space left on device"),
        # One page free: room for a change in place, none for a whole copy.
        ("nearly full", "dd if=/dev/zero of=filler bs=4096 2>/dev/null || true; "
                        "truncate -s -4096 filler",
         b"Cannot write vesk.com: No space left on device"),
        ("read-only", "mount -o remount,ro \"$PWD\"", b"Not the correct version."),
    )

    def setUp(self):
        self.command, reason = namespace_command()
        if self.command is None:
            self.skipTest(reason)
        self.out = temporary_directory(self, "vesk-write-back-")
        self.original = read_bytes(vesk_binary("vesk.com"))

    def run_case(self, prepare):
        mount_point = os.path.join(self.out, "mnt")
        os.mkdir(mount_point)
        script = """
            set -e
            mount -t tmpfs -o size=64k vesk-test {mnt}
            cp --sparse=always {image} {mnt}/vesk.com
            cd {mnt}
            {prepare}
            set +e
            printf '{keys}' | {mod} > {out}/screen 2> {out}/stderr
            echo $? > {out}/status
            cp vesk.com {out}/image
            ls -A > {out}/names
        """.format(mnt=shlex.quote(mount_point), image=shlex.quote(vesk_binary("vesk.com")),
                   prepare=prepare, keys=CHANGE.decode().replace("\r", "\\r"),
                   mod=shlex.quote(vesk_binary("vesk-mod")), out=shlex.quote(self.out))
        r = subprocess.run(self.command + ["sh", "-c", script], env=plain_env(),
                           capture_output=True, timeout=30)
        self.assertEqual(r.returncode, 0, r.stderr)

        def result(name):
            return read_bytes(os.path.join(self.out, name))
        return {name: result(name) for name in ("screen", "status", "image", "names")}

    def test_a_failed_write_back_leaves_the_old_image_and_says_so(self):
        for case, prepare, message in self.CASES:
            with self.subTest(case=case):
                shutil.rmtree(os.path.join(self.out, "mnt"), ignore_errors=True)
                r = self.run_case(prepare)
                self.assertEqual(r["image"], self.original)
                self.assertIn(message, r["screen"])
                if message.startswith(b"Cannot write"):
                    self.assertEqual(r["status"].strip(), b"1")
                # No copy is left beside the image.
                self.assertEqual(set(r["names"].split()) - {b"filler"}, {b"vesk.com"})


class WriteBack(InTemporaryDirectory):
    """A written image: mode, owner and links as they were."""

    dir_prefix = "vesk-write-back-"

    def setUp(self):
        super().setUp()
        self.original = read_bytes(vesk_binary("vesk.com"))
        self.changed = with_rule(self.original, 3, ".CMD", 4)

    def run_modifier(self, keys, cwd, shell_tail=""):
        r = subprocess.run("printf %s | %s %s" % (shlex.quote(keys.decode()),
                                                  shlex.quote(vesk_binary("vesk-mod")),
                                                  shell_tail),
                           shell=True, cwd=cwd, env=plain_env(), capture_output=True,
                           timeout=10)
        return r

    def read(self, path):
        return read_bytes(path)

    def test_mode_owner_and_a_symbolic_link_are_kept(self):
        real = os.path.join(self.dir, "real")
        work = os.path.join(self.dir, "work")
        os.mkdir(real)
        os.mkdir(work)
        target = os.path.join(real, "image.bin")
        with open(target, "wb") as f:
            f.write(self.original)
        os.chmod(target, 0o640)
        owner = (os.getuid(), os.getgid())
        if os.geteuid() == 0:
            owner = (1234, 5678)
            os.chown(target, *owner)
        link = os.path.join(work, "vesk.com")
        os.symlink("../real/image.bin", link)

        r = self.run_modifier(CHANGE, work)
        self.assertEqual(r.returncode, 0, r.stdout[-300:])
        self.assertTrue(os.path.islink(link))
        self.assertEqual(os.readlink(link), "../real/image.bin")
        self.assertEqual(self.read(target), self.changed)
        st = os.stat(target)
        self.assertEqual(stat.S_IMODE(st.st_mode), 0o640)
        self.assertEqual((st.st_uid, st.st_gid), owner)
        self.assertEqual(sorted(os.listdir(real)), ["image.bin"])
        self.assertEqual(sorted(os.listdir(work)), ["vesk.com"])

    @unittest.skipUnless(shutil.which("setfacl") and shutil.which("getfacl"),
                         "needs acl's setfacl and getfacl")
    def test_the_acl_and_extended_attributes_are_kept(self):
        # A named user may write, the group only read: the ACL's mask shows
        # as the group's bits, which a plain chmod would give the group.
        path = os.path.join(self.dir, "vesk.com")
        with open(path, "wb") as f:
            f.write(self.original)
        os.chmod(path, 0o640)
        acl = subprocess.run(["setfacl", "-m", "u:65534:rw,g::r", path], capture_output=True)
        if acl.returncode != 0:
            self.skipTest("no ACLs here: " + acl.stderr.decode(errors="replace"))
        os.setxattr(path, "user.origin", b"installed by hand")
        # An ACL the directory would give a new file must not stay on the copy.
        subprocess.run(["setfacl", "-d", "-m", "u:65533:rwx", self.dir], check=True)

        def rights():
            return (subprocess.run(["getfacl", "-c", "-n", "vesk.com"], cwd=self.dir,
                                   capture_output=True, check=True).stdout,
                    stat.S_IMODE(os.stat(path).st_mode),
                    sorted((name, os.getxattr(path, name)) for name in os.listxattr(path)))
        before = rights()
        self.assertIn(b"user:65534:rw-", before[0])
        r = self.run_modifier(CHANGE, self.dir)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(self.read(path), self.changed)
        self.assertEqual(rights(), before)
        self.assertEqual(os.listdir(self.dir), ["vesk.com"])

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"),
                         "needs root to run vesk-mod as another user")
    def test_an_owner_or_a_group_that_cannot_be_kept_leaves_the_old_image(self):
        # Another user's image writable through its group, and one of the
        # user's own in a group the user is not in (copied by root, then
        # given to the user): a copy would change hands, so nothing is
        # written and the reason is told on the screen and standard error.
        work = os.path.join(self.dir, "shared")
        os.mkdir(work)
        os.chmod(self.dir, 0o755)
        os.chmod(work, 0o777)
        path = os.path.join(work, "vesk.com")
        cases = ((0, 65534, 0o664, b"its owner 0 cannot be kept"),
                 (65534, 0, 0o644,
                  b"its group 0 cannot be kept: you are not in it"))
        for uid, gid, mode, reason in cases:
            with self.subTest(reason=reason):
                with open(path, "wb") as f:
                    f.write(self.original)
                os.chown(path, uid, gid)
                os.chmod(path, mode)
                r = subprocess.run("printf %s | setpriv --reuid=65534 --regid=65534 "
                                   "--clear-groups %s" % (shlex.quote(CHANGE.decode()),
                                                          shlex.quote(vesk_binary("vesk-mod"))),
                                   shell=True, cwd=work, env=plain_env(), capture_output=True,
                                   timeout=10)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn(b"Cannot write vesk.com: " + reason, r.stdout)
                self.assertIn(b"The change was not saved: vesk.com is as it was.", r.stdout)
                self.assertEqual(r.stderr, b"vesk-mod: Cannot write vesk.com: " + reason + b"\n")
                self.assertEqual(self.read(path), self.original)
                self.assertEqual((os.stat(path).st_uid, os.stat(path).st_gid), (uid, gid))
                self.assertEqual(os.listdir(work), ["vesk.com"])

    def test_closed_standard_streams_never_become_the_image(self):
        # (keys, streams closed, image afterwards)
        cases = ((b"999\r", ">&-", self.original),
                 (b"999\r", ">&- 2>&-", self.original),
                 (CHANGE, ">&-", self.changed))
        for keys, closed, expected in cases:
            with self.subTest(keys=keys, closed=closed):
                path = os.path.join(self.dir, "vesk.com")
                shutil.copyfile(vesk_binary("vesk.com"), path)
                r = self.run_modifier(keys, self.dir, closed)
                self.assertEqual(r.returncode, 0)
                self.assertEqual(self.read(path), expected)


if __name__ == "__main__":
    unittest.main()
