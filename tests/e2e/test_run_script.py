"""run.sh: the build's progress shows on one line while it builds, the line
is cleared, then vesk starts below the user's prompt; a failed build shows
its whole output. A stand-in cmake takes the real build's place."""

import os
import shlex
import shutil
import stat
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import InTemporaryDirectory, SOURCE, TmuxSession  # noqa: E402


# Configure says a line; the build says its percentages, waits for the
# test to see one of them, then writes a "vesk" that shows its arguments
# and the row above it, as the real one reads the prompt from there.
FAKE_CMAKE = r"""#!/bin/sh
if [ "$1" != --build ]; then echo "-- Configuring done"; exit 0; fi
build=$2
echo "[ 10%] Building CXX object one.o"
echo "[ 50%] Building CXX object two.o"
while [ ! -e "$build/go" ]; do sleep 0.05; done
if [ -e "$build/fail" ]; then echo "two.cpp:1: error: something"; exit 3; fi
echo "[100%] Built target vesk"
printf '#!/bin/sh\necho "vesk started with $*"\nsleep 30\n' > "$build/vesk"
chmod +x "$build/vesk"
"""


# apt-get as a bare system runs it: many lines, and a wait for the test.
FAKE_APT_GET = r"""#!/bin/sh
echo "$*" >> "$VESK_RUN_BUILD_DIR/apt-calls"
for i in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30; do
    echo "Get:$i http://deb.example/debian bookworm/main pkgconf"
done
if [ "$1 $2 $3" = "-o DPkg::Lock::Timeout=600 install" ]; then
    while [ ! -e "$VESK_RUN_BUILD_DIR/installed" ]; do sleep 0.05; done
fi
"""


class RunScript(InTemporaryDirectory):
    dir_prefix = "vesk-run-"

    def setUp(self):
        super().setUp()
        self.bin = os.path.join(self.dir, "bin")
        self.build = os.path.join(self.dir, "build")
        self.tmp = os.path.join(self.dir, "tmp")
        os.makedirs(self.bin)
        os.makedirs(self.build)
        os.makedirs(self.tmp)
        fake = os.path.join(self.bin, "cmake")
        with open(fake, "w") as f:
            f.write(FAKE_CMAKE)
        os.chmod(fake, os.stat(fake).st_mode | stat.S_IEXEC)

    def session(self):
        line = ("PATH=%s:$PATH; echo 'C:\\WORK>run.sh'; %s '*.c'; echo status=$?; sleep 30"
                % (shlex.quote(self.bin), shlex.quote(os.path.join(SOURCE, "run.sh"))))
        t = TmuxSession(line, width=80, height=25, cwd=self.dir,
                        env={"VESK_RUN_BUILD_DIR": self.build, "TMPDIR": self.tmp})
        self.addCleanup(t.close)
        return t

    def test_progress_shows_on_one_line_then_vesk_starts_below_the_prompt(self):
        t = self.session()
        t.wait_for_text("[ 50%] Building CXX object two.o")
        rows = t.text_rows()
        self.assertEqual(rows[:2], ["C:\\WORK>run.sh", "[ 50%] Building CXX object two.o"])
        self.assertNotIn("[ 10%]", t.text())  # overwritten, not scrolled
        open(os.path.join(self.build, "go"), "w").close()
        t.wait_for_text("vesk started")
        self.assertEqual(t.text_rows()[:3], ["C:\\WORK>run.sh", "vesk started with *.c", ""])
        self.assertEqual(os.listdir(self.tmp), [], "the build's log is gone once vesk runs")

    def test_a_failed_build_shows_its_output_and_its_status(self):
        open(os.path.join(self.build, "fail"), "w").close()
        open(os.path.join(self.build, "go"), "w").close()
        t = self.session()
        t.wait_for_text("status=")
        text = t.text()
        for line in ("[ 10%] Building CXX object one.o", "two.cpp:1: error: something",
                     "status=3"):
            self.assertIn(line, text)
        self.assertFalse(os.path.exists(os.path.join(self.build, "vesk")))
        self.assertEqual(os.listdir(self.tmp), [])


    def test_installs_on_a_bare_system_show_on_the_one_line_too(self):
        # Only what run.sh needs, without pkg-config: it is installed, and
        # apt's output must not scroll the user's prompt away.
        for tool in ("bash", "sh", "env", "dirname", "mktemp", "tput", "tee", "rm", "cat",
                     "g++", "make", "nproc", "sleep", "chmod"):
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        for name, text in (("apt-get", FAKE_APT_GET), ("id", "#!/bin/sh\necho 0\n")):
            path = os.path.join(self.bin, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        open(os.path.join(self.build, "go"), "w").close()
        line = ("echo 'C:\\WORK>run.sh'; PATH=%s %s '*.c'; echo status=$?; sleep 30"
                % (shlex.quote(self.bin), shlex.quote(os.path.join(SOURCE, "run.sh"))))
        t = TmuxSession("PATH=%s; %s" % (shlex.quote(self.bin), line), cwd=self.dir,
                        env={"VESK_RUN_BUILD_DIR": self.build, "TMPDIR": self.tmp})
        self.addCleanup(t.close)
        t.wait_for_text("Get:30")
        self.assertEqual(t.text_rows()[:3], ["C:\\WORK>run.sh",
                                             "Get:30 http://deb.example/debian bookworm/main "
                                             "pkgconf", ""])
        open(os.path.join(self.build, "installed"), "w").close()
        t.wait_for_text("vesk started")
        self.assertEqual(t.text_rows()[:3], ["C:\\WORK>run.sh", "vesk started with *.c", ""])
        with open(os.path.join(self.build, "apt-calls")) as f:
            calls = f.read().splitlines()
        self.assertEqual(calls, ["-o DPkg::Lock::Timeout=600 update -q",
                                 "-o DPkg::Lock::Timeout=600 install -y -q pkgconf"])


if __name__ == "__main__":
    unittest.main()
