"""vesk on a real terminal: the prompt read back from the screen, the colours
it draws, harmless file names, the terminal given back at exit and on
signals, the size it needs, and scripted input through a pipe."""

import os
import shlex
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from tmux_harness import (InTemporaryDirectory, PAUSE, TmuxSession, dos_path,  # noqa: E402
                          processes, running, temporary_directory, version,
                          vesk_binary, with_prompt_row)

PROMPT_ROW = "C:\\WORK>vesk"
SIZES = ((80, 25), (80, 24))


RECORDS = ("before", "after", "status", "pid")


def wrapped(prompt_row, inner, after=""):
    """A shell line that records the terminal settings before and after vesk,
    vesk's pid and its exit status, in files of the working directory. The
    pane stays alive afterwards (tmux hides the cursor of a dead pane)."""
    return ("stty -g > before; printf '%%s\\n' %s; sh -c 'echo $$ > pid; exec \"$0\"' %s;"
            " echo $? > status; stty -g > after; %s sleep 30"
            % (shlex.quote(prompt_row), inner, after))


class Terminal(InTemporaryDirectory):
    dir_prefix = "vesk-term-"


    def touch(self, *names):
        for name in names:
            with open(os.path.join(self.dir, name), "w") as f:
                f.write("x")

    def read(self, name):
        with open(os.path.join(self.dir, name)) as f:
            return f.read().strip()

    def session(self, command, width=80, height=25, env=None):
        t = TmuxSession(command, width, height, cwd=self.dir, env=env)
        self.addCleanup(t.close)
        return t

    def wait_command_row(self, t, prompt="C:\\WORK> "):
        """The row that shows the prompt with the cursor just after it."""
        def found(s):
            row, column = s.cursor()
            return row if s.row(row) == prompt.rstrip() and column == len(prompt) + 1 else None
        return t.wait_until(found, what="the command row %r" % prompt)

    def forget_records(self):
        for name in RECORDS:
            if os.path.exists(os.path.join(self.dir, name)):
                os.remove(os.path.join(self.dir, name))

    def wait_file(self, t, name):
        t.wait_until(lambda s: os.path.exists(os.path.join(self.dir, name))
                     and self.read(name) != "", what="the file " + name)
        return self.read(name)

    def test_prompt_row_is_read_back_and_drawn_on_the_command_row(self):
        self.touch("ALPHA.TXT")
        for width, height in SIZES:
            with self.subTest(size=(width, height)):
                t = self.session(with_prompt_row(PROMPT_ROW, vesk_binary()), width, height)
                row = self.wait_command_row(t)
                self.assertEqual(row, 3)
                self.assertEqual(t.row(1), "ALPHA   .TXT")
                self.assertEqual([c.attr for c in t.cells()[row - 1][:9]], [7] * 9)
                t.close()

    def test_entries_show_in_their_rules_colours(self):
        # .COM 13, .DOC 10, .ZIP 14, .BAS 9; no rule: 7.
        self.touch("A.COM", "B.DOC", "C.ZIP", "D.BAS", "E.XYZ")
        t = self.session(with_prompt_row(PROMPT_ROW, vesk_binary()))
        self.wait_command_row(t)
        first = t.cells()[0]
        for k, want in enumerate((13, 10, 14, 9, 7)):
            entry = first[13 * k:13 * k + 12]
            self.assertEqual({c.attr for c in entry}, {want}, "entry %d" % (k + 1))
            self.assertEqual(first[13 * k + 12].attr, 7, "the blank after entry %d" % (k + 1))

    def test_colours_of_the_prompt_row_are_captured(self):
        # Bold yellow on blue where the prompt starts: "No Files." takes it.
        row = "\x1b[1;33;44mC:\\WORK>\x1b[0mvesk"
        t = self.session("printf '%%s\\n' %s; exec %s" % (shlex.quote(row), vesk_binary()))
        self.wait_command_row(t)
        self.assertEqual(t.row(1), "No Files.")
        self.assertEqual({c.attr for c in t.cells()[0][:9]}, {0x1E})

    def test_without_a_prompt_above_the_cursor_the_default_prompt_is_used(self):
        # The directory as drive C: shows it, then ">"; the scroll marks and
        # "No Files." take attribute 7 from the row put above the cursor.
        prompt = dos_path(self.dir) + "> "
        self.assertLessEqual(len(prompt), 42, "a temporary directory this long is cut")
        starts = (("on the top row", 80, "printf '\\033[H\\033[2J'"),
                  ("no '>' in the row", 80, "printf '\\033[1;33;44m%s\\033[0m\\n' 'C:\\WORK vesk'"),
                  ("'>' past column 80", 100, "printf '%s>vesk\\n' " + "x" * 80))
        for what, width, before in starts:
            with self.subTest(what):
                t = self.session("%s; exec %s" % (before, shlex.quote(vesk_binary())), width)
                self.wait_command_row(t, prompt)
                self.assertEqual(t.row(1), "No Files.")
                self.assertEqual({c.attr for c in t.cells()[0][:9]}, {7})
                t.close()

    def test_the_prompt_row_is_read_after_output_still_on_its_way_to_the_pane(self):
        # The server is held while the shell prints the prompt row and vesk
        # starts, so that all of it is still unread when vesk asks; tmux can
        # also be busy with another window's flood. The row read back is the
        # one above the cursor once everything before vesk is shown.
        self.touch("ALPHA.TXT")
        hold = ('server=${TMUX#*,}; server=${server%%,*}; (sleep 0.2; kill -CONT $server) &'
                ' kill -STOP $server')
        clear = "printf '\\033[H\\033[2J'"
        cases = (("the server held", hold + "; seq 1 20000; " + clear, None),
                 ("a long output just before", "seq 1 30000; " + clear, None),
                 ("another window flooding the server", clear, "exec yes"))
        for what, before, flood in cases:
            with self.subTest(what):
                t = self.session("%s; printf '%%s\\n' %s; exec %s"
                                 % (before, shlex.quote(PROMPT_ROW), shlex.quote(vesk_binary())))
                if flood:
                    t.tmux("new-window", "-d", "-t", t.target + ":", flood)
                self.assertEqual(self.wait_command_row(t), 3)
                self.assertEqual(t.row(1), "ALPHA   .TXT")
                t.close()

    def test_a_server_that_answers_nothing_leaves_the_default_prompt_and_no_client(self):
        # Held for longer than every wait for it: the cursor report goes
        # unanswered, and so do the tmux clients, which are ended.
        prompt = dos_path(self.dir) + "> "
        t = self.session("server=${TMUX#*,}; server=${server%%,*};"
                         " (sleep 3; kill -CONT $server) & kill -STOP $server; exec %s"
                         % shlex.quote(vesk_binary()))
        self.wait_command_row(t, prompt)
        self.assertEqual(t.row(1), "No Files.")
        def parent(pid):
            with open("/proc/%d/stat" % pid) as f:
                return int(f.read().rsplit(")", 1)[1].split()[1])
        vesk = t.pane_pid()
        clients = [p for p in processes("source-file") + processes("display-message")
                   if running(p) and parent(p) == vesk]
        self.assertEqual(clients, [])
        t.send_keys("Enter")
        # tmux marks the pane dead before it learns the status: wait_dead waits
        # for both.
        dead, status, _ = t.wait_dead()
        self.assertEqual(status, 0)

    def test_a_tmux_variable_not_of_this_pane_gives_the_default_prompt(self):
        # The row above is only taken from the server that runs this pane.
        prompt = dos_path(self.dir) + "> "
        other = TmuxSession("sleep 30", cwd=self.dir)
        self.addCleanup(other.close)
        pid = other.display("#{pid}")
        servers = (("a server that is gone", os.path.join(self.dir, "gone")),
                   ("another server", other.socket))
        for what, socket in servers:
            with self.subTest(what):
                t = self.session("printf '%%s\\n' %s; exec env TMUX=%s TMUX_PANE=%%0 %s" % (
                    shlex.quote(PROMPT_ROW), shlex.quote("%s,%s,0" % (socket, pid)),
                    shlex.quote(vesk_binary())))
                self.wait_command_row(t, prompt)
                self.assertEqual(t.row(1), "No Files.")
                t.close()

    def test_no_color_draws_attributes_as_a_monochrome_screen_would(self):
        self.touch("A.COM", "B.BAS")
        t = self.session(with_prompt_row(PROMPT_ROW, vesk_binary()), env={"NO_COLOR": "1"})
        self.wait_command_row(t)
        cells = t.styled_cells()
        com, bas, prompt = cells[0][0], cells[0][13], cells[2][0]
        # 13 is bright magenta: bold, no colour. 9 is bright blue: bold and underlined.
        self.assertEqual((com.fg, com.bg, com.bold, com.underline), (None, None, True, False))
        self.assertEqual((bas.fg, bas.bg, bas.bold, bas.underline), (None, None, True, True))
        self.assertEqual((prompt.fg, prompt.bg, prompt.bold), (None, None, False))

    def test_a_file_named_with_escape_sequences_shows_as_glyphs(self):
        self.touch("\x1b]2;OWNED\x07", "\x1b[2J\x1b[H", "Z.TXT")
        t = self.session(with_prompt_row(PROMPT_ROW, vesk_binary()))
        self.wait_command_row(t)
        text = t.text()
        self.assertIn("\u2190]2;OWNED\u2022", text)  # ESC and BEL as their glyphs
        self.assertIn("\u2190[2J\u2190[H", text)
        self.assertIn("Z       .TXT", text)
        self.assertNotEqual(t.display("#{pane_title}"), "OWNED")
        t.send_text("echo still here")
        t.send_keys("Enter")
        t.wait_for_text("still here")

    def test_enter_on_an_empty_line_leaves_and_gives_the_terminal_back(self):
        for width, height in SIZES:
            with self.subTest(size=(width, height)):
                self.forget_records()
                t = self.session(wrapped(PROMPT_ROW, shlex.quote(vesk_binary())), width, height)
                row = self.wait_command_row(t)
                t.send_keys("Enter")
                self.assertEqual(self.wait_file(t, "status"), "0")
                self.assertEqual(self.wait_file(t, "after"), self.read("before"))
                rows = t.text_rows()
                # At 24 rows the exit scrolls the command row up by one.
                row -= (row + 2) - min(row + 2, height)
                self.assertEqual(rows[row - 1], "C:\\WORK>")
                self.assertTrue(rows[row].startswith("     vesk " + version()), rows[row])
                self.assertTrue(rows[row + 1].startswith("     ") and rows[row + 1].strip())
                self.assertTrue(t.cursor_visible())
                t.close()

    def test_signals_give_the_terminal_back(self):
        # (signal, exit status): a hang-up ends the input, so vesk leaves
        # through its own exit; the others end it by the same signal.
        cases = ((signal.SIGTERM, 128 + signal.SIGTERM), (signal.SIGQUIT, 128 + signal.SIGQUIT),
                 (signal.SIGSEGV, 128 + signal.SIGSEGV), (signal.SIGHUP, 0),
                 # Any other signal whose default is to end the program.
                 (signal.SIGUSR1, 128 + signal.SIGUSR1), (signal.SIGALRM, 128 + signal.SIGALRM))
        for sig, status in cases:
            with self.subTest(signal=sig.name):
                self.forget_records()
                t = self.session(wrapped(PROMPT_ROW, shlex.quote(vesk_binary()),
                                         after="printf AFTER;"))
                self.wait_command_row(t)
                os.kill(int(self.wait_file(t, "pid")), sig)
                self.assertEqual(self.wait_file(t, "status"), str(status))
                self.assertEqual(self.wait_file(t, "after"), self.read("before"))
                t.wait_for_text("AFTER")
                self.assertTrue(t.cursor_visible())
                row, column = t.cursor()
                after = t.styled_cells()[row - 1][column - 6:column - 1]
                self.assertEqual("".join(c.char for c in after), "AFTER")
                self.assertEqual({(c.fg, c.bg, c.bold, c.blink) for c in after},
                                 {(None, None, False, False)}, "colours reset")
                t.close()

    def test_a_resize_around_a_command_keeps_its_output_and_takes_the_new_size(self):
        # (resized while the command runs, while the pause waits): the
        # output stays, the pause follows it, and the next command's output
        # scrolls on the new bottom row.
        for during_command in (True, False):
            with self.subTest(during_command=during_command):
                t = self.session(with_prompt_row(PROMPT_ROW, vesk_binary()))
                row = self.wait_command_row(t)
                t.send_text("echo out1; echo out2; sleep %s" % ("0.5" if during_command else "0"))
                t.send_keys("Enter")
                t.wait_for_text("out2")
                if not during_command:
                    t.wait_for_text("Press Enter")
                t.resize(80, 30)
                t.wait_for_row(row + 3, PAUSE)
                t.wait_stable()
                self.assertEqual(t.text_rows()[row:row + 3],
                                 ["out1", "out2", PAUSE])
                t.send_keys("Enter")
                self.wait_command_row(t)
                t.send_text("seq 1 40")
                t.send_keys("Enter")
                t.wait_for_row(30, PAUSE)
                self.assertEqual(t.text_rows()[:29], [str(n) for n in range(12, 41)])
                t.close()

    def test_the_pause_follows_output_that_ends_in_the_last_column(self):
        # A terminal holds its cursor on its last column until the next
        # character wraps it; the PC moves it to the next row at once. Either
        # way the output stays whole and the message starts on the row below,
        # also where that row is reached by scrolling the screen. On a wider
        # terminal, a cursor past column 80 stands where the PC's would.
        for width, height, files, length, column in (
                (80, 25, 0, 80, 1), (80, 24, 0, 80, 1), (80, 25, 150, 80, 1), (80, 24, 150, 80, 1),
                (100, 25, 0, 85, 6), (100, 25, 0, 100, 1), (100, 24, 150, 85, 6)):
            with self.subTest(width=width, height=height, files=files, length=length):
                for n in range(files):
                    self.touch("F%d.TXT" % n)
                t = self.session(with_prompt_row(PROMPT_ROW, vesk_binary()), width, height)
                self.wait_command_row(t)
                t.send_text("printf '%%%dsX' ''" % (length - 1))
                t.send_keys("Enter")
                t.wait_for_text("continue.")
                rows = t.text_rows()
                at = [i for i, r in enumerate(rows) if r.endswith(PAUSE)][0]
                self.assertEqual(rows[at - 1], " " * (length - 1) + "X", rows)
                self.assertEqual(rows[at], " " * (column - 1) + PAUSE, rows)
                self.assertEqual(t.cursor(), (at + 1, column + len(PAUSE)))
                t.close()
                for n in range(files):
                    os.remove(os.path.join(self.dir, "F%d.TXT" % n))

    def test_command_output_and_the_pause_keep_the_pc_colours_on_a_light_terminal(self):
        # A terminal whose own colours are black on white: what a command
        # prints without colours of its own, the pause and the blanks after
        # it are drawn in the cells' attribute 7, grey on black, whatever
        # colours the command left set.
        grey_on_black = (7, 0)
        for command, output in (
                ("echo plain", "plain"),
                ("true", None),
                ("printf '\\033[30;47mleft set\\n'", None),
                ("printf 'reset\\033[0m\\n\\n\\n'", None)):
            with self.subTest(command=command):
                t = self.session(with_prompt_row(PROMPT_ROW, vesk_binary()))
                t.tmux("set", "-g", "window-style", "fg=black,bg=white")
                self.wait_command_row(t)
                t.send_text(command)
                t.send_keys("Enter")
                t.wait_for_text("continue.")
                t.wait_stable()
                rows = t.text_rows()
                at = [i for i, r in enumerate(rows) if r.startswith(PAUSE)][0]
                cells = t.styled_cells()
                # The pause's row and every row below it, blanks included.
                for row in range(at, len(rows)):
                    colours = {(c.fg, c.bg) for c in cells[row]}
                    self.assertEqual(colours, {grey_on_black}, (row, rows[row]))
                if output is not None:
                    self.assertEqual(rows[at - 1], output)
                    self.assertEqual({(c.fg, c.bg) for c in cells[at - 1][:len(output)]},
                                     {grey_on_black})
                t.close()

    def test_waiting_at_the_prompt_wakes_only_for_keys_and_signals(self):
        # Counted in the kernel's tally of the times vesk was scheduled: an
        # idle wait is one blocked call, a resize or a key ends it at once.
        def wake_ups(pid):
            with open("/proc/%d/status" % pid) as f:
                return sum(int(line.split()[1]) for line in f if "ctxt_switches" in line)

        self.touch("A.TXT")
        t = self.session(with_prompt_row(PROMPT_ROW, vesk_binary()))
        row = self.wait_command_row(t)
        t.wait_stable()
        pid = t.pane_pid()

        def asleep(_):
            with open("/proc/%d/stat" % pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] == "S"
        # On a busy machine the last frame can be on screen before vesk
        # itself has gone back to its wait.
        t.wait_until(asleep, what="vesk waiting")
        before = wake_ups(pid)
        t.pause(0.5)
        self.assertEqual(wake_ups(pid), before, "woke while nothing happened")
        t.resize(80, 30)
        t.wait_until(lambda s: wake_ups(pid) > before, what="a wake-up for the resize")
        t.send_text("dir")
        t.wait_for_row(row, "C:\\WORK> dir")

    def test_vesk_ended_during_a_command_ends_the_command_and_its_temporary_files(self):
        # (how vesk is ended, its exit as tmux sees it: status, signal).
        # vesk leads the pane's session, so only vesk hears of a hang-up; it
        # passes it on instead of waiting for a command nobody can see. A
        # fatal signal does the same on its way out. Either way the two
        # temporary files of the command are gone.
        cases = (("hang-up", None), ("SIGTERM", signal.SIGTERM), ("SIGSEGV", signal.SIGSEGV),
                 ("SIGXCPU", signal.SIGXCPU))
        for number, (name, sig) in enumerate(cases):
            with self.subTest(ended_by=name):
                self.forget_records()
                temporary = temporary_directory(self, "vesk-tmpdir-")
                marker = str(40000 + (os.getpid() * len(cases) + number) % 20000)
                # A signal goes to vesk started from a shell that outlives it
                # (the kernel would hang up the command if vesk led the
                # session); a hang-up reaches only vesk when it leads it.
                program = shlex.quote(vesk_binary())
                t = self.session("exec " + program if sig is None else wrapped(PROMPT_ROW, program),
                                 env={"TMPDIR": temporary})
                t.wait_until(lambda s: s.cursor()[0] > 1, what="the command row")
                # A child of the shell runs on after the shell itself: the
                # whole process group must end, not only the shell.
                t.send_text("sleep %s & sleep %s; echo ran > ran" % (marker, marker))
                t.send_keys("Enter")
                t.wait_until(lambda s: len(processes(marker)) == 2, what="the command running")
                self.assertEqual(len(os.listdir(temporary)), 2)
                if sig is None:
                    vesk_pid = t.pane_pid()
                    t.close()
                else:
                    vesk_pid = int(self.wait_file(t, "pid"))
                    os.kill(vesk_pid, sig)
                    self.assertEqual(self.wait_file(t, "status"), str(128 + sig))

                deadline = time.monotonic() + 5
                while processes(marker) or running(vesk_pid):
                    if time.monotonic() > deadline:
                        self.fail("the command or vesk still runs after the " + name)
                    time.sleep(0.02)
                self.assertFalse(os.path.exists(os.path.join(self.dir, "ran")))
                self.assertEqual(os.listdir(temporary), [])
                t.close()

    def test_an_interactive_shell_ends_with_vesk_and_leaves_no_start_up_file(self):
        # bash ignores SIGTERM when interactive, so what it is sent matters.
        temporary = temporary_directory(self, "vesk-tmpdir-")
        t = self.session(wrapped(PROMPT_ROW, shlex.quote(vesk_binary())),
                          env={"TMPDIR": temporary, "COMSPEC": "/bin/bash"})
        t.wait_until(lambda s: s.cursor()[0] > 1, what="the command row")
        t.send_text("shell")
        t.send_keys("Enter")
        t.wait_until(lambda s: len(os.listdir(temporary)) == 2, what="the shell's files")
        t.send_text("echo $$ > shell-pid")
        t.send_keys("Enter")
        shell_pid = self.wait_file(t, "shell-pid")
        os.kill(int(self.wait_file(t, "pid")), signal.SIGTERM)
        self.assertEqual(self.wait_file(t, "status"), str(128 + signal.SIGTERM))
        self.wait_process_ended(shell_pid, "the interactive shell after vesk ended")
        self.assertEqual(os.listdir(temporary), [])

    def test_a_shell_deaf_to_hang_ups_still_ends_with_vesk(self):
        # (how vesk is ended, what the shell does with a hang-up): a shell
        # may miss one that comes between its look at its signals and its
        # wait for a key, or ignore them all; vesk must neither leave it
        # running nor wait for it for ever once its terminal is gone.
        fake = os.path.join(self.dir, "fake")
        os.mkdir(fake)
        shells = (("misses the first", "trap 'trap \"exit 0\" HUP' HUP"),
                  ("ignores them", "trap '' HUP"))
        for ended_by in ("SIGTERM", "hang-up"):
            for name, trap in shells:
                with self.subTest(ended_by=ended_by, shell=name):
                    self.forget_records()
                    shell = os.path.join(fake, "bash")
                    with open(shell, "w") as f:
                        f.write("#!/bin/sh\n%s\necho $$ > shell-pid\n"
                                "while :; do sleep 0.05; done\n" % trap)
                    os.chmod(shell, 0o755)
                    program = shlex.quote(vesk_binary())
                    # A hang-up reaches only vesk when it leads the session.
                    t = self.session("exec " + program if ended_by == "hang-up"
                                     else wrapped(PROMPT_ROW, program), env={"COMSPEC": shell})
                    t.wait_until(lambda s: s.cursor()[0] > 1, what="the command row")
                    t.send_text("shell")
                    t.send_keys("Enter")
                    shell_pid = self.wait_file(t, "shell-pid")
                    if ended_by == "hang-up":
                        vesk_pid = str(t.pane_pid())
                        t.close()
                        self.wait_process_ended(vesk_pid, "vesk after its terminal closed")
                    else:
                        os.kill(int(self.wait_file(t, "pid")), signal.SIGTERM)
                        self.assertEqual(self.wait_file(t, "status"), str(128 + signal.SIGTERM))
                    self.wait_process_ended(shell_pid, "the shell after vesk ended")
                    os.unlink(os.path.join(self.dir, "shell-pid"))
                    t.close()

    def wait_process_ended(self, pid, what):
        """Gone, or a zombie left to whoever took it over from vesk."""
        deadline = time.monotonic() + 5
        while running(pid):
            if time.monotonic() > deadline:
                self.fail(what + ": still runs")
            time.sleep(0.02)

    def test_a_terminal_smaller_than_80_by_24_gets_a_message(self):
        # The last case starts vesk by a name that holds a title sequence:
        # the message names it harmlessly.
        named = os.path.join(self.dir, "\x1b]2;OWNED\x07vesk")
        os.symlink(vesk_binary(), named)
        for width, height, program, shown in ((79, 30, vesk_binary(), "vesk"),
                                              (100, 23, vesk_binary(), "vesk"),
                                              (79, 23, named, "?]2;OWNED?vesk")):
            with self.subTest(size=(width, height)):
                self.forget_records()
                t = self.session(
                    "stty -g > before; %s; echo $? > status; stty -g > after"
                    % shlex.quote(program), width, height)
                status = self.wait_file(t, "status")
                self.assertNotEqual(status, "0")
                self.assertEqual(self.wait_file(t, "after"), self.read("before"))
                rows = [r for r in t.text_rows() if r]
                self.assertEqual(len(rows), 1, rows)
                self.assertTrue(rows[0].startswith(shown + " "), rows[0])
                self.assertIn("80 x 24", rows[0])
                self.assertIn("%d x %d" % (width, height), rows[0])
                self.assertNotEqual(t.display("#{pane_title}"), "OWNED")
                t.close()


class ScriptedInput(unittest.TestCase):
    """Keys from a pipe, the screen into a file: no terminal at all."""

    def run_vesk(self, keys):
        d = temporary_directory(self, "vesk-pipe-")
        open(os.path.join(d, "ONE.TXT"), "w").close()
        env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": d, "COMSPEC": "/bin/sh"}
        return subprocess.run([vesk_binary()], input=keys, cwd=d, env=env,
                              capture_output=True, timeout=20)

    def test_keys_from_a_pipe_run_a_session(self):
        r = self.run_vesk(b"echo pi\x1b[Dp\r\r\r")
        self.assertEqual(r.returncode, 0)
        out = r.stdout.decode("utf-8")
        self.assertIn("ONE     .TXT", out)
        self.assertIn("ppi\n", out)  # the command's output: Left was decoded, not typed
        self.assertIn("directory prompt", out)

    def test_a_command_reads_the_keys_that_follow_its_line(self):
        # As from the PC's keyboard buffer: what the command reads is gone
        # from vesk's keys, and vesk goes on with what the command left.
        r = self.run_vesk(b"head -c 4 >got; echo =$(cat got)=\rabcd\r\r")
        self.assertEqual(r.returncode, 0)
        out = r.stdout.decode("utf-8")
        self.assertIn("=abcd=", out)
        self.assertIn("directory prompt", out)

    def test_the_end_of_input_ends_the_program(self):
        r = self.run_vesk(b"abc")
        self.assertEqual(r.returncode, 0)
        self.assertIn("directory prompt", r.stdout.decode("utf-8"))

    def test_closed_standard_streams_are_never_reused_for_its_own_files(self):
        # The command looks at what vesk (its shell's parent) holds as 0 to 2
        # while its temporary files are open.
        d = temporary_directory(self, "vesk-pipe-")
        keys = "readlink /proc/$PPID/fd/[012] >fds\\r\\r"  # short: the line has a limit
        env = {"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": d, "COMSPEC": "/bin/sh"}
        # Input stays the pipe; a closed output or error is /dev/null.
        for closed in (">&-", "2>&-", ">&- 2>&-"):
            with self.subTest(closed=closed):
                r = subprocess.run("printf '%s' | %s %s" % (keys, shlex.quote(vesk_binary()), closed),
                                   shell=True, cwd=d, env=env, capture_output=True, timeout=20)
                self.assertEqual(r.returncode, 0)
                with open(os.path.join(d, "fds")) as f:
                    fds = f.read().split("\n")
                self.assertTrue(fds[0].startswith("pipe:"), fds)
                if closed.startswith(">&-"):
                    self.assertEqual(fds[1], "/dev/null", fds)
                if "2>&-" in closed:
                    self.assertEqual(fds[2], "/dev/null", fds)


if __name__ == "__main__":
    unittest.main()
