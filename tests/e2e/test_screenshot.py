"""The README's picture: tools/screenshot.py renders a real session of vesk
to a PNG in the PC's colours."""

import json
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import InTemporaryDirectory, SOURCE, vesk_binary  # noqa: E402

SCRIPT = os.path.join(SOURCE, "tools", "screenshot.py")

# What the test reads of a picture: its size and its pixels counted by colour.
SUMMARY = """
import json, sys
from PIL import Image
image = Image.open(sys.argv[1]).convert("RGB")
print(json.dumps({"size": image.size,
                  "colours": {"%02X%02X%02X" % c: n for n, c in image.getcolors(1 << 20)}}))
"""


def python_with_pillow():
    """This interpreter, or the system's, whichever has Pillow."""
    for python in (sys.executable, "/usr/bin/python3"):
        if subprocess.run([python, "-c", "import PIL"], capture_output=True).returncode == 0:
            return python
    raise AssertionError("no Python with Pillow (python3-pil) found")


class Screenshot(InTemporaryDirectory):
    dir_prefix = "vesk-shot-"

    def setUp(self):
        self.python = python_with_pillow()
        super().setUp()

    def summary(self, path):
        out = subprocess.run([self.python, "-c", SUMMARY, path], capture_output=True,
                             check=True, text=True).stdout
        return json.loads(out)

    def test_without_a_build_it_says_build_first(self):
        missing = os.path.join(self.dir, "build", "vesk")
        r = subprocess.run([self.python, SCRIPT, "--vesk", missing, "--output",
                            os.path.join(self.dir, "x.png")], capture_output=True, text=True,
                           timeout=60)
        self.assertEqual(r.returncode, 1)
        self.assertIn("build first", r.stderr)
        self.assertNotIn("Traceback", r.stderr)
        self.assertFalse(os.path.exists(os.path.join(self.dir, "x.png")))

    def test_the_script_renders_a_session_in_the_pc_colours(self):
        output = os.path.join(self.dir, "screen.png")
        r = subprocess.run([self.python, SCRIPT, "--vesk", vesk_binary(), "--output", output],
                           capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stderr)
        made = self.summary(output)
        # Light magenta programs, light green documents, yellow archives,
        # light grey for the rest and the prompt, on black.
        for colour in ("FF55FF", "55FF55", "FFFF55", "AAAAAA", "000000"):
            self.assertGreater(made["colours"].get(colour, 0), 100, colour)
        # The README shows the same screen at the same size.
        committed = self.summary(os.path.join(SOURCE, "docs", "screen.png"))
        self.assertEqual(made["size"], committed["size"])


if __name__ == "__main__":
    unittest.main()
