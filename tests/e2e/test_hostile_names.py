"""Random hostile file names (any byte but / and NUL, the directory's own
name too) listed page by page: vesk's output holds no control byte and no
escape sequence but the few it writes itself."""

import os
import random
import re
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import InTemporaryDirectory, vesk_binary  # noqa: E402

# Everything the renderer sends: cursor moves, colours, clear, cursor shown
# or hidden, reverse line feed; and CR and LF.
OWN_SEQUENCE = re.compile(rb"\x1b(\[[0-9;]*[HCm]|\[2J|\[\?25[hl]|M)")
PAGE_KEYS = b"\x1b[6~" * 12 + b"\x1b[F" + b"\x1b[5~" * 3 + b"\x1b[H"


def hostile_name(rng):
    alphabet = [b for b in range(1, 256) if b != ord("/")]
    # Control bytes, ESC and the C1 range are the dangerous ones: more of them.
    weighted = alphabet + [0x1b] * 40 + list(range(1, 32)) * 2 + list(range(0x80, 0xa0))
    name = bytes(rng.choice(weighted) for _ in range(rng.randint(1, 60)))
    return b"x" + name if name in (b".", b"..") else name


class HostileNames(InTemporaryDirectory):
    dir_prefix = "vesk-hostile-"


    def make_directory(self, seed, count):
        rng = random.Random(seed)
        where = os.path.join(os.fsencode(self.dir), hostile_name(rng))
        os.mkdir(where)
        made = 0
        while made < count:
            path = os.path.join(where, hostile_name(rng))
            if os.path.exists(path):
                continue
            with open(path, "wb") as f:
                f.write(b"x")
            made += 1
        return where

    def check_output(self, out, utf8):
        rest = OWN_SEQUENCE.sub(b"", out)
        controls = sorted({b for b in rest if b < 0x20 and b not in (0x0a, 0x0d) or b == 0x7f})
        self.assertEqual(controls, [], "control bytes of its own in the output")
        if utf8:
            text = rest.decode("utf-8")  # every glyph a whole character
            self.assertIn("\u2190", text, "the names were listed: ESC shows as its glyph")
            c1 = sorted({c for c in text if 0x80 <= ord(c) < 0xa0})
            self.assertEqual(c1, [], "C1 controls in the output")
        else:
            self.assertTrue(all(b < 0x80 for b in rest), "only ASCII without a UTF-8 locale")

    def test_no_control_sequence_reaches_the_output_but_vesk_own(self):
        for seed, lang in ((1, "C.UTF-8"), (2, "C.UTF-8"), (3, "C")):
            with self.subTest(seed=seed, lang=lang):
                where = self.make_directory(seed, 400)
                env = {"PATH": "/usr/bin:/bin", "LANG": lang, "HOME": self.dir,
                       "COMSPEC": "/bin/sh"}
                for args in ((), ("*",), ("*.*", "?*")):
                    r = subprocess.run([vesk_binary(), *args], input=PAGE_KEYS + b"\r",
                                       cwd=where, env=env, capture_output=True, timeout=20)
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertIn(b"directory prompt", r.stdout)
                    self.check_output(r.stdout, lang != "C")


if __name__ == "__main__":
    unittest.main()
