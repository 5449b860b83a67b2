"""Characters beyond ASCII on a real terminal: one conversion to the PC
character set for the prompt read back at start, the prompt rebuilt from
the directory, the names listed and the keys typed."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import (InTemporaryDirectory, TmuxSession, dos_path, vesk_binary,  # noqa: E402
                          with_prompt_row)


class Characters(InTemporaryDirectory):
    # Short: the prompts these tests read show the whole path in 40 characters.
    dir_prefix = "ch-"


    def test_a_directory_name_shows_the_same_at_start_and_after_cd(self):
        # The ohm sign and the n-ary sum are look-alikes of PC glyphs: the
        # same PC character wherever the name comes from.
        for name, shown in (("\u2126", "\u03a9"), ("\u2211x", "\u03a3x"), ("caf\u00e9", "caf\u00e9")):
            with self.subTest(name=name):
                path = os.path.join(self.dir, name)
                os.mkdir(path)
                with open(os.path.join(path, name + ".TXT"), "w"):
                    pass
                prompt = dos_path(self.dir) + "\\" + shown + "> "
                t = TmuxSession(with_prompt_row(dos_path(path) + ">vesk", vesk_binary()),
                                80, 25, cwd=path)
                self.addCleanup(t.close)
                t.wait_until(lambda s: s.row(3) == prompt.rstrip() and s.cursor() == (3, len(prompt) + 1),
                             what="the start prompt %r" % prompt)
                self.assertTrue(t.row(1).startswith(shown), "the listed name: %r" % t.row(1))
                t.send_text("cd .")
                t.send_keys("Enter")
                t.wait_until(lambda s: s.row(3) == prompt.rstrip() and s.cursor() == (3, len(prompt) + 1),
                             what="the rebuilt prompt %r" % prompt)
                t.close()


    def test_control_characters_in_a_directory_name_keep_the_prompt_on_its_row(self):
        # The prompt is console output, where a line end or a carriage
        # return would act: they show as "?", and the line stays after it.
        for name, shown in (("new\nline", "new?line"), ("car\rriage", "car?riage")):
            with self.subTest(name=name):
                path = os.path.join(self.dir, name)
                os.mkdir(path)
                prompt = dos_path(self.dir) + "\\" + shown + "> "
                t = TmuxSession(with_prompt_row("C:\\>vesk", vesk_binary()), 80, 25, cwd=path)
                self.addCleanup(t.close)
                t.wait_until(lambda s: s.cursor() == (3, len("C:\\> ") + 1), what="the start")
                t.send_text("cd .")
                t.send_keys("Enter")
                t.wait_until(lambda s: s.row(3) == prompt.rstrip(), what="the prompt %r" % prompt)
                t.send_text("ab")
                t.wait_until(lambda s: s.row(3) == prompt + "ab" and s.cursor() == (3, len(prompt) + 3),
                             what="the line after the prompt")
                self.assertEqual(t.row(4), "")
                t.close()


if __name__ == "__main__":
    unittest.main()
