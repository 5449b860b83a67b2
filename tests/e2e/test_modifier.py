"""vesk-mod on a real terminal and through a pipe, on copies of the built
programs and image, so the build's own vesk.com is never touched."""

import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import (IMAGE_SIZE, InTemporaryDirectory, PAUSE, TmuxSession,  # noqa: E402
                          plain_env, read_bytes, temporary_directory, vesk_binary,
                          with_prompt_row, with_rule)

NUMBER_PROMPT = "Number to change (999 to quit)?"


class ModifierTest(InTemporaryDirectory):
    dir_prefix = "vesk-mod-e2e-"

    def setUp(self):
        super().setUp()
        for name in ("vesk", "vesk-mod", "vesk.com"):
            shutil.copy2(vesk_binary(name), os.path.join(self.dir, name))
        self.image_path = os.path.join(self.dir, "vesk.com")
        self.original = read_bytes(self.image_path)
        self.assertEqual(len(self.original), IMAGE_SIZE)
        self.status_dir = temporary_directory(self, "vesk-mod-status-")

    def image(self):
        return read_bytes(self.image_path)

    def session(self, prompt_row, program, cwd=None):
        """`program` started below `prompt_row`; its exit status goes to a
        file, which does not depend on when tmux collects the process."""
        status_path = tempfile.mktemp(dir=self.status_dir)
        command = "printf '%%s\\n' %s; %s; echo $? > %s" % (
            shlex.quote(prompt_row), shlex.quote(program), shlex.quote(status_path))
        t = TmuxSession(command, width=80, height=25, cwd=cwd or self.dir,
                        env={"COMSPEC": "/bin/sh"})
        t.status_path = status_path
        self.addCleanup(t.close)
        return t

    def wait_exit_status(self, t):
        def status(_):
            try:
                with open(t.status_path) as f:
                    text = f.read()
            except FileNotFoundError:
                return None
            return text.strip() or None
        return int(t.wait_until(status, what="the program to end"))

    def change_rule(self, t, rule, type_text, colour):
        """Types a change of one rule at the number prompt of vesk-mod."""
        t.send_text(str(rule))
        t.send_keys("Enter")
        t.wait_for_text("File type: ")
        if type_text:
            t.send_text(type_text)
        t.send_keys("Enter")
        t.wait_for_text("Color number?")
        t.send_text(str(colour))
        t.send_keys("Enter")

    def test_a_changed_rule_colours_vesk_at_its_next_start(self):
        t = self.session("C:\\WORK>vesk-mod", "./vesk-mod")
        t.wait_for_row(18, NUMBER_PROMPT)
        self.assertEqual(t.row(1), "Current file types and colors are shown below.")
        self.assertEqual(t.row(13), "7  -  .TXT     Color number: 10")
        self.assertEqual(t.cell(13, 7).attr, 10)
        self.assertEqual(t.cursor(), (18, len(NUMBER_PROMPT) + 1))

        self.change_rule(t, 7, ".CPP", 12)
        t.wait_for_row(13, "7  -  .CPP     Color number: 12")
        self.assertEqual([t.cell(13, c).attr for c in (7, 10, 30)], [12, 12, 12])
        self.assertEqual(self.image(), self.original)  # nothing written before 999
        t.send_text("999")
        t.send_keys("Enter")
        self.assertEqual(self.wait_exit_status(t), 0)
        self.assertEqual(self.image(), with_rule(self.original, 7, ".CPP", 12))

        work = os.path.join(self.dir, "work")
        os.mkdir(work)
        for name in ("MAIN.CPP", "NOTES.TXT", "RUN.BAT"):
            open(os.path.join(work, name), "w").close()
        v = self.session("C:\\WORK>vesk", os.path.join(self.dir, "vesk"), cwd=work)
        v.wait_for_text("NOTES")
        v.wait_stable()
        found = {}
        for r, row in enumerate(v.text_rows(), start=1):
            for name in ("MAIN", "NOTES", "RUN"):
                c = row.find(name)
                if c >= 0 and name not in found:
                    found[name] = v.cell(r, c + 1).attr
        # .TXT lost its rule; .BAT kept its own.
        self.assertEqual(found, {"MAIN": 12, "NOTES": 7, "RUN": 13})
        v.send_keys("Enter")
        self.assertEqual(self.wait_exit_status(v), 0)

    def test_a_refusal_shows_the_file_and_the_reason_below_the_message(self):
        image = os.path.join(self.dir, "vesk.com")
        with open(image, "r+b") as f:
            f.truncate(1234)
        t = self.session("C:\\WORK>vesk-mod", "./vesk-mod")
        self.assertEqual(self.wait_exit_status(t), 1)
        rows = t.text_rows()
        self.assertEqual(rows[1:3], ["Not the correct version.",
                                     "vesk-mod: vesk.com: 1234 bytes, not 9030"])

    def test_vesk_reads_the_first_image_of_its_places_by_the_same_name_rule(self):
        bin_dir = os.path.join(self.dir, "bin")
        share = os.path.join(self.dir, "share", "vesk")
        config = os.path.join(self.dir, "config")
        work = os.path.join(self.dir, "work")
        for d in (bin_dir, share, os.path.join(config, "vesk"), work):
            os.makedirs(d)
        shutil.move(os.path.join(self.dir, "vesk"), os.path.join(bin_dir, "vesk"))
        os.remove(os.path.join(self.dir, "vesk.com"))
        open(os.path.join(work, "NOTES.TXT"), "w").close()

        def colour_of_notes():
            t = TmuxSession(with_prompt_row("C:\\WORK>vesk", os.path.join(bin_dir, "vesk")),
                            cwd=work, env={"XDG_CONFIG_HOME": config})
            try:
                t.wait_for_text("NOTES")
                t.wait_stable()
                self.assertNotIn("vesk.com", t.text().lower())  # never a message
                return t.cell(1, 1).attr
            finally:
                t.close()

        def place(path, colour, size=IMAGE_SIZE):
            with open(path, "wb") as f:
                f.write(with_rule(self.original, 7, ".TXT", colour)[:size])

        self.assertEqual(colour_of_notes(), 10)  # none: the built-in rules
        place(os.path.join(share, "vesk.com"), 12)
        self.assertEqual(colour_of_notes(), 12)
        place(os.path.join(bin_dir, "VESK.COM"), 11)  # beside it, in any case
        self.assertEqual(colour_of_notes(), 11)
        place(os.path.join(config, "vesk", "Vesk.Com"), 9)
        self.assertEqual(colour_of_notes(), 9)
        # The first one found decides, even when it is of another length.
        place(os.path.join(config, "vesk", "Vesk.Com"), 9, size=IMAGE_SIZE - 1)
        self.assertEqual(colour_of_notes(), 10)

    def test_runs_as_a_command_from_vesk(self):
        open(os.path.join(self.dir, "MARKER.TXT"), "w").close()
        v = self.session("C:\\WORK>vesk", "./vesk")
        v.wait_for_text("MARKER")
        v.wait_stable()
        # Not the bare name: a line starting with the keyword re-lists.
        v.send_text("./vesk-mod")
        v.send_keys("Enter")
        v.wait_for_row(18, NUMBER_PROMPT)
        self.change_rule(v, 1, "", 11)  # Enter keeps the type text
        v.wait_for_text("1  -  .COM     Color number: 11")
        v.send_text("999")
        v.send_keys("Enter")
        v.wait_for_text(PAUSE)
        self.assertEqual(self.image(), with_rule(self.original, 1, ".COM", 11))
        v.send_keys("Enter")
        v.wait_for_text("MARKER")
        v.wait_stable()
        v.send_keys("Enter")
        self.assertEqual(self.wait_exit_status(v), 0)


class PipedModifierTest(InTemporaryDirectory):
    """Keys from a pipe: the end of the input leaves without saving."""

    dir_prefix = "vesk-mod-pipe-"

    def setUp(self):
        super().setUp()
        self.put_image_here()

    def put_image_here(self):
        self.image_path = os.path.join(self.dir, "VESK.COM")
        shutil.copy2(vesk_binary("vesk.com"), self.image_path)
        self.original = read_bytes(self.image_path)

    def run_modifier(self, keys, **streams):
        env = plain_env()
        streams.setdefault("stdout", subprocess.DEVNULL)
        streams.setdefault("stderr", subprocess.PIPE)
        return subprocess.run([vesk_binary("vesk-mod")], input=keys, cwd=self.dir, env=env,
                              timeout=10, **streams)

    def image(self):
        return read_bytes(self.image_path)

    def test_a_whole_change_then_999(self):
        r = self.run_modifier(b"3\r.CMD\r4\r999\r")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(self.image(), with_rule(self.original, 3, ".CMD", 4))

    def test_input_ending_before_999_changes_nothing(self):
        for keys in (b"", b"3\r.CMD\r4\r", b"3\r.CM", b"3\r.CMD\r4\r999"):
            with self.subTest(keys=keys):
                r = self.run_modifier(keys)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(self.image(), self.original)

    def test_an_image_the_user_may_not_write_is_refused_with_the_reason(self):
        os.chmod(self.image_path, 0o444)
        os.chmod(self.dir, 0o755)
        command = [vesk_binary("vesk-mod")]
        if os.geteuid() == 0:  # root may write anything: run as nobody
            command = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"] + command
        env = plain_env()
        r = subprocess.run(command, input=b"1\r#\r\r999\r", cwd=self.dir, env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=10)
        self.assertEqual((r.returncode, r.stderr), (1, b"vesk-mod: VESK.COM: Permission denied\n"))
        self.assertIn(b"Not the correct version.", r.stdout)
        self.assertEqual(self.image(), self.original)

    def test_refusals_name_the_file_and_the_reason_and_exit_1(self):
        with open(self.image_path, "ab") as f:
            f.write(b"x")
        r = self.run_modifier(b"999\r", stdout=subprocess.PIPE)
        self.assertEqual((r.returncode, r.stderr), (1, b"vesk-mod: VESK.COM: 9031 bytes, not 9030\n"))
        self.assertIn(b"Not the correct version.", r.stdout)
        os.remove(self.image_path)
        r = self.run_modifier(b"999\r", stdout=subprocess.PIPE)
        self.assertEqual((r.returncode, r.stderr),
                         (1, b"vesk-mod: vesk.com: No such file or directory\n"))
        self.assertIn(b"Not the correct version.", r.stdout)
        self.assertEqual(os.listdir(self.dir), [])


    def test_a_name_that_is_no_ordinary_file_is_refused_with_what_it_is(self):
        os.remove(self.image_path)
        path = os.path.join(self.dir, "vesk.com")
        cases = (
            (os.mkdir, b"Is a directory"),
            (os.mkfifo, b"is not a regular file"),
            (lambda p: os.symlink("/dev/zero", p), b"is not a regular file"),
        )
        for make, reason in cases:
            with self.subTest(reason=reason):
                make(path)
                try:
                    r = self.run_modifier(b"999\r", stdout=subprocess.PIPE)
                finally:
                    (os.rmdir if os.path.isdir(path) and not os.path.islink(path) else os.remove)(path)
                self.assertEqual((r.returncode, r.stderr),
                                 (1, b"vesk-mod: vesk.com: " + reason + b"\n"))
                self.assertIn(b"Not the correct version.", r.stdout)


class NamedImageTest(InTemporaryDirectory):
    """vesk-mod IMAGE edits IMAGE, wherever it lies, and no ./vesk.com."""

    dir_prefix = PipedModifierTest.dir_prefix
    put_image_here = PipedModifierTest.put_image_here
    image = PipedModifierTest.image

    def setUp(self):
        super().setUp()
        self.put_image_here()
        self.named = os.path.join(self.dir, "rules", "system.img")
        os.mkdir(os.path.dirname(self.named))
        shutil.copy2(self.image_path, self.named)

    def run_named(self, keys, *arguments):
        env = plain_env()
        return subprocess.run([vesk_binary("vesk-mod")] + list(arguments), input=keys,
                              cwd=self.dir, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=10)

    def named_image(self):
        return read_bytes(self.named)

    def test_the_named_image_is_changed_and_the_one_here_left_alone(self):
        # Relative, absolute, and as a DOS path on drive C:.
        dos = "C:" + self.named.replace("/", "\\")
        for name in ("rules/system.img", self.named, dos):
            with self.subTest(name=name):
                shutil.copy2(self.image_path, self.named)
                r = self.run_named(b"3\r.CMD\r4\r999\r", name)
                self.assertEqual((r.returncode, r.stderr), (0, b""))
                self.assertEqual(self.named_image(), with_rule(self.original, 3, ".CMD", 4))
                self.assertEqual(self.image(), self.original)

    def test_a_named_image_is_refused_as_vesk_com_would_be(self):
        os.mkfifo(os.path.join(self.dir, "fifo"))
        with open(os.path.join(self.dir, "short.img"), "wb") as f:
            f.write(b"x" * 100)
        cases = (
            ("missing.img", b"No such file or directory"),
            ("rules", b"Is a directory"),
            ("fifo", b"is not a regular file"),
            ("/dev/null", b"is not a regular file"),
            ("short.img", b"100 bytes, not 9030"),
            # One name longer than a directory takes, and a path longer
            # than the system takes: both named by their ends.
            ("x" * 300, b"File name too long"),
            ("rules/" * 700 + "system.img", b"File name too long"),
            ("", b"the argument is empty"),
        )
        for name, reason in cases:
            with self.subTest(name=name[:20]):
                r = self.run_named(b"3\r.CMD\r4\r999\r", name)
                shown = (b"''" if not name else name.encode() if len(name) <= 120
                         else b"..." + name.encode()[-117:])
                self.assertEqual((r.returncode, r.stderr),
                                 (1, b"vesk-mod: " + shown + b": " + reason + b"\n"))
                self.assertIn(b"Not the correct version.", r.stdout)
        self.assertEqual(self.image(), self.original)
        self.assertEqual(self.named_image(), self.original)

    def test_more_than_one_argument_is_a_usage_error_touching_nothing(self):
        before = sorted(os.listdir(self.dir))
        for arguments in (("rules/system.img", "VESK.COM"), ("a", "b", "c")):
            with self.subTest(arguments=arguments):
                r = self.run_named(b"3\r.CMD\r4\r999\r", *arguments)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, b"")
                self.assertTrue(r.stderr.startswith(b"vesk-mod: too many arguments\nUsage: "),
                                r.stderr)
        self.assertEqual(sorted(os.listdir(self.dir)), before)
        self.assertEqual(self.image(), self.original)
        self.assertEqual(self.named_image(), self.original)


if __name__ == "__main__":
    unittest.main()
