/*
 * Runs real shells through posix::runInterpreter and checks what each leaves behind in this
 * process: its working directory, PWD and OLDPWD, and the status and messages of the command. A
 * line is run as a command; an empty line starts an interactive shell that reads standard input,
 * which the tests feed from a file. Directory, environment, descriptors and signal actions belong
 * to the whole process, so tests point them at a temporary tree and loops go back to its root
 * before each case. The parameterised fixtures repeat their tests for each shell named.
 */
#include "platform/posix/command_runner.h"
#include "platform/posix/terminal.h"
#include "tests/host/files_fixture.h"

#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <utility>

namespace {

using files_test::ScopedEnv;
using files_test::TempTree;
using files_test::workingDirectory;

// One of the test's own descriptors pointed at a file while it lives.
class Redirected {
  public:
    // The original is duplicated into saved_ before dup2 replaces it. The flush comes first so
    // that output still held by stdio goes to the old target and not into the file.
    Redirected(int fd, const std::string& path, int flags) : fd_(fd), saved_(dup(fd)) {
        std::fflush(nullptr);
        int to = open(path.c_str(), flags, 0644);
        dup2(to, fd);
        close(to);
    }
    // Flushes while fd_ still points at the file, so that what was printed during the redirection
    // lands there, and only then puts the original back.
    ~Redirected() {
        std::fflush(nullptr);
        dup2(saved_, fd_);
        close(saved_);
    }
    // A copy would restore the descriptor and close saved_ a second time.
    Redirected(const Redirected&) = delete;
    Redirected& operator=(const Redirected&) = delete;

  private:
    int fd_;
    int saved_;
};

// An interactive shell takes the terminal's foreground for its job
// control; tests that run in parallel from one terminal would take it from
// each other. These run as a detached run does: without a controlling
// terminal (the hand-over itself is tested end to end, in a pty).
void leaveTheControllingTerminal() {
    if (getsid(0) == getpid())
        return; // a session leader would hang up its session
    // Opening /dev/tty fails when there is no controlling terminal, and then nothing is left to
    // do. Otherwise TIOCNOTTY detaches this process for the rest of its life, not only for the
    // current test.
    int tty = open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty >= 0) {
        ioctl(tty, TIOCNOTTY);
        close(tty);
    }
}

class Commands : public ::testing::TestWithParam<const char*> {
  protected:
    // Names with quotes, a space and a line break: a directory passed on without quoting, or read
    // back as a single line, would come out wrong.
    Commands() {
        tree.directory("sub");
        tree.directory("s'q \"x\"");
        tree.directory("line\nend");
    }
    posix::InterpreterRun run(const std::string& line) {
        return posix::runInterpreter(GetParam(), line);
    }
    TempTree tree;
};

TEST_P(Commands, TheDirectoryFollowsTheCommand) {
    const std::string sub = tree.at("sub");
    struct Case {
        const char* line;
        std::string endsIn;
    };
    // The directory counts however the shell ends: by `exit 3`, after a failed last command, or by
    // its own signal, where the `cd ..` behind the kill is never reached and `sub` stays. With `cd
    // sub; cd ..` it is the last directory that counts, not the first.
    const Case cases[] = {
        {"cd sub", sub},
        {"cd sub; exit 3", sub},
        {"cd sub && false", sub},
        {"cd sub; no-such-command-here 2>/dev/null", sub},
        {"cd sub; kill -INT $$; cd ..", sub}, // as Ctrl-C would
        {"cd sub; kill -QUIT $$; cd ..", sub},
        {"cd 's'\\''q \"x\"'", tree.at("s'q \"x\"")},
        {"cd 'line\nend'", tree.at("line\nend")},
        {"cd sub; cd ..", tree.root()},
        {"cd /nonexistent-dir 2>/dev/null", tree.root()},
        {"cd sub; echo \"unbalanced", tree.root()}, // nothing of it ran
    };
    Redirected quiet(STDERR_FILENO, "/dev/null", O_WRONLY);
    for (const Case& c : cases) {
        // The previous case may have moved this process into `sub`, where a relative `cd sub`
        // would fail.
        ASSERT_EQ(chdir(tree.root().c_str()), 0);
        posix::InterpreterRun r = run(c.line);
        EXPECT_TRUE(r.started) << c.line;
        EXPECT_EQ(workingDirectory(), c.endsIn) << c.line;
    }
}

TEST_P(Commands, TheLineReachesTheShellUnchanged) {
    // `$#` gives 0, so the line gets no extra positional arguments, and the quoted `;` and `$1`
    // come out as typed. The output path starts with `..` because the shell is in `sub` by then.
    run("cd sub; echo 'a;b' \"$#\" '$1' > ../out");
    EXPECT_EQ(tree.read("out"), "a;b 0 $1\n");
    EXPECT_EQ(workingDirectory(), tree.at("sub"));
}

TEST_P(Commands, TemporaryFilesAnywhereAndNoneLeftBehind) {
    leaveTheControllingTerminal();
    // TMPDIR itself holds quotes and a space, so any temporary file made there has a path that
    // needs quoting.
    const std::string temporary = tree.at("s'q \"x\"");
    ScopedEnv tmpdir("TMPDIR", temporary.c_str());
    run("cd sub");
    EXPECT_EQ(workingDirectory(), tree.at("sub"));
    {
        // The interactive shell meets the end of its input at once and leaves by itself; a
        // terminal here would keep the test waiting.
        Redirected in(STDIN_FILENO, "/dev/null", O_RDONLY);
        Redirected err(STDERR_FILENO, "/dev/null", O_WRONLY);
        run("");
    }
    DIR* dir = opendir(temporary.c_str());
    ASSERT_NE(dir, nullptr);
    int entries = 0;
    while (const dirent* e = readdir(dir))
        entries += e->d_name[0] != '.';
    closedir(dir);
    EXPECT_EQ(entries, 0);
}

TEST_P(Commands, AJobLeftInTheBackgroundIsNotWaitedFor) {
    run("cd sub; sleep 100 & echo $! > ../job");
    EXPECT_EQ(workingDirectory(), tree.at("sub"));
    pid_t job = std::stoi(tree.read("job"));
    // Signal 0 delivers nothing and only asks whether the process exists. The sleep of 100 seconds
    // would be over if the run had waited for it.
    EXPECT_EQ(kill(job, 0), 0) << "the job should still run";
    kill(job, SIGTERM);
}

TEST_P(Commands, InteractiveFollowsAndKeepsTheUsersStartup) {
    leaveTheControllingTerminal();
    tree.directory("home");
    tree.file("home/.bashrc", "touch \"$HOME/bashrc-ran\"\n");
    tree.file("home/.shrc", "touch \"$HOME/shrc-ran\"\n");
    tree.file("typed", "cd sub\necho \"$ENV\" > ../env-seen\nexit 3\n");
    ScopedEnv home("HOME", tree.at("home").c_str());
    // The value keeps its `$HOME` unexpanded; an interactive sh expands it when it looks for its
    // start-up file.
    ScopedEnv env("ENV", "$HOME/.shrc");
    {
        Redirected in(STDIN_FILENO, tree.at("typed"), O_RDONLY);
        Redirected err(STDERR_FILENO, "/dev/null", O_WRONLY);
        EXPECT_TRUE(run("").started);
    }
    EXPECT_EQ(workingDirectory(), tree.at("sub"));
    // Interactive bash reads .bashrc and not ENV, so each shell leaves a different mark.
    if (std::string(GetParam()) == "bash") {
        EXPECT_TRUE(tree.exists("home/bashrc-ran"));
    } else {
        EXPECT_TRUE(tree.exists("home/shrc-ran"));
        EXPECT_EQ(tree.read("env-seen"), "$HOME/.shrc\n"); // the user's ENV again
    }
}

// As system(3) does: what vesk's own parent ignored stays ignored for the
// command (nohup and the like); what vesk catches is the default there.
TEST_P(Commands, SignalsReachTheCommandAsVeskFoundThem) {
    struct sigaction ignore {
    }, catchIt{}, oldUsr1{}, oldUsr2{};
    // An ignored signal stays ignored across exec, while a caught one goes back to its default,
    // which for USR1 and USR2 ends the process. The shell signals itself, so the file after the
    // kill appears only if it survived.
    ignore.sa_handler = SIG_IGN;
    catchIt.sa_handler = [](int) {};
    sigaction(SIGUSR1, &ignore, &oldUsr1);
    sigaction(SIGUSR2, &catchIt, &oldUsr2);
    run("kill -USR1 $$; echo on > after-usr1");
    run("kill -USR2 $$; echo on > after-usr2");
    sigaction(SIGUSR1, &oldUsr1, nullptr);
    sigaction(SIGUSR2, &oldUsr2, nullptr);
    EXPECT_TRUE(tree.exists("after-usr1")) << "an ignored signal ended the command";
    EXPECT_FALSE(tree.exists("after-usr2")) << "a caught signal was ignored by the command";
}

INSTANTIATE_TEST_SUITE_P(Shells, Commands, ::testing::Values("/bin/sh", "bash"));

// Every shell whose directory vesk follows; ash is busybox under that name.
class EveryShell : public ::testing::TestWithParam<const char*> {
  protected:
    EveryShell() {
        tree.directory("sub");
        tree.directory("sub/deeper");
        tree.directory("bin");
        // busybox chooses its applet by the name it is called with, so a link named `ash` makes it
        // that shell.
        tree.link("bin/ash", "/bin/busybox");
    }
    std::string interpreter() const {
        std::string name = GetParam();
        return name == "ash" ? tree.at("bin/ash") : name;
    }
    bool isFish() const { return std::string(GetParam()) == "fish"; }
    posix::InterpreterRun run(const std::string& line) {
        return posix::runInterpreter(interpreter(), line);
    }
    // What the shell itself says to `-c line`, and its exit status.
    std::pair<std::string, int> plainDashC(const std::string& line) {
        // Forked so that the shell's stderr goes to a file without touching the test's own. 127 is
        // the status if the shell cannot be started.
        pid_t child = fork();
        if (child == 0) {
            int err = open(tree.at("plain-err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, STDERR_FILENO);
            std::string shell = interpreter();
            execlp(shell.c_str(), shell.c_str(), "-c", line.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return {tree.read("plain-err"), WEXITSTATUS(status)};
    }
    TempTree tree;
};

TEST_P(EveryShell, MessagesAndStatusReadAsForAPlainDashC) {
    struct Case {
        const char* line;
        bool endsInSub;
    };
    const Case cases[] = {{"CD sub", false},
                          {"cd nonexistent-dir", false},
                          {"cd sub; exit 3", true},
                          {"true", false},
                          {"echo 'open", false}};
    for (const Case& c : cases) {
        ASSERT_EQ(chdir(tree.root().c_str()), 0);
        std::pair<std::string, int> plain = plainDashC(c.line);
        ASSERT_EQ(chdir(tree.root().c_str()), 0);
        posix::InterpreterRun r;
        {
            // The block ends before the file is read, so stderr is flushed and back in place by
            // then.
            Redirected err(STDERR_FILENO, tree.at("err"), O_WRONLY | O_CREAT | O_TRUNC);
            r = run(c.line);
        }
        EXPECT_TRUE(r.started) << c.line;
        EXPECT_EQ(tree.read("err"), plain.first) << c.line;
        EXPECT_EQ(r.status, plain.second) << c.line;
        EXPECT_EQ(workingDirectory(), c.endsInSub ? tree.at("sub") : tree.root()) << c.line;
    }
}

TEST_P(EveryShell, TheDirectoryFollowsAndPwdAndOldpwdWithIt) {
    ScopedEnv pwd("PWD", tree.root().c_str());
    ScopedEnv oldpwd("OLDPWD", "/");
    run("cd sub");
    EXPECT_EQ(workingDirectory(), tree.at("sub"));
    EXPECT_STREQ(std::getenv("PWD"), tree.at("sub").c_str());
    EXPECT_STREQ(std::getenv("OLDPWD"), tree.root().c_str());
    // The next shell starts with them.
    run("echo \"$PWD $OLDPWD\" > ../seen");
    EXPECT_EQ(tree.read("seen"), tree.at("sub") + " " + tree.root() + "\n");
    // A command that stays leaves both alone.
    run("true");
    EXPECT_STREQ(std::getenv("OLDPWD"), tree.root().c_str());
    // zsh and fish keep their own `cd -` history, which a new shell lacks.
    if (!isFish() && std::string(GetParam()) != "zsh") {
        // The new shell takes OLDPWD from the environment, here the root, and the two directories
        // change places.
        run("cd -");
        EXPECT_EQ(workingDirectory(), tree.root());
        EXPECT_STREQ(std::getenv("OLDPWD"), tree.at("sub").c_str());
    }
    // Through a link: vesk is in the directory itself, PWD names the way.
    tree.link("link", tree.at("sub/deeper"));
    // An absolute path, because the shells that skipped `cd -` are still in `sub` while the others
    // are back at the root.
    run("cd " + test_support::shellQuoted(tree.at("link")));
    EXPECT_EQ(workingDirectory(), tree.at("sub/deeper"));
    EXPECT_STREQ(std::getenv("PWD"), tree.at("link").c_str());
}

TEST_P(EveryShell, CdDotDotLeavesADirectoryRemovedUnderVesk) {
    if (isFish())
        GTEST_SKIP() << "fish does not start in a directory that is gone";
    tree.directory("gone");
    ScopedEnv pwd("PWD", tree.root().c_str());
    // With the directory gone the system can no longer name it, so the parent has to come from
    // PWD: the path of `gone` without its last part is the root.
    run("cd gone"); // as vesk got there: PWD follows
    ASSERT_EQ(workingDirectory(), tree.at("gone"));
    ASSERT_EQ(rmdir(tree.at("gone").c_str()), 0);
    Redirected quiet(STDERR_FILENO, "/dev/null", O_WRONLY);
    posix::InterpreterRun r = run("cd ..");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(workingDirectory(), tree.root());
}

INSTANTIATE_TEST_SUITE_P(Shells, EveryShell,
                         ::testing::Values("/bin/sh", "bash", "zsh", "ksh", "ash", "fish"));

// sh and bash are covered with their start-up files above.
class InteractiveShell : public EveryShell {};

TEST_P(InteractiveShell, Follows) {
    leaveTheControllingTerminal();
    tree.file("typed", "cd sub\nexit\n");
    // HOME and the configuration directory lie in the tree, so the start-up files of whoever runs
    // the tests have no part in the result.
    ScopedEnv home("HOME", tree.root().c_str());
    ScopedEnv config("XDG_CONFIG_HOME", tree.root().c_str());
    {
        Redirected in(STDIN_FILENO, tree.at("typed"), O_RDONLY);
        Redirected err(STDERR_FILENO, "/dev/null", O_WRONLY);
        EXPECT_TRUE(run("").started);
    }
    EXPECT_EQ(workingDirectory(), tree.at("sub"));
}

INSTANTIATE_TEST_SUITE_P(Shells, InteractiveShell, ::testing::Values("ash", "fish"));

TEST(CommandsElsewhere, AnUnknownInterpreterRunsButTheDirectoryStays) {
    TempTree tree;
    tree.directory("sub");
    tree.link("mysh", "/bin/sh");
    // The same program as /bin/sh under another name: `../ran` shows that the shell did change
    // directory, yet this process does not follow.
    posix::InterpreterRun r = posix::runInterpreter(tree.at("mysh"), "cd sub && touch ../ran");
    EXPECT_TRUE(r.started);
    EXPECT_TRUE(tree.exists("ran"));
    EXPECT_EQ(workingDirectory(), tree.root());
}

TEST(CommandsElsewhere, AnInterpreterThatCannotStartSaysWhy) {
    TempTree tree;
    tree.directory("sub");
    posix::InterpreterRun r = posix::runInterpreter("/nonexistent/sh", "cd sub");
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.failure, "vesk: cannot start /nonexistent/sh: No such file or directory");
    EXPECT_EQ(workingDirectory(), tree.root());
    // This file exists but is not executable, so the reason differs from the missing one above;
    // the empty line shows that an interactive start reports failure the same way.
    tree.file("plain", "not a program");
    r = posix::runInterpreter(tree.at("plain"), "");
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.failure, "vesk: cannot start " + tree.at("plain") + ": Permission denied");
}

// A hang-up that came after the fork and before the wait blocked: the
// command is hung up at once, not waited for to its end.
TEST(CommandsElsewhere, AHangUpBeforeTheWaitEndsTheCommand) {
    TempTree tree;
    pid_t child = fork();
    // Done in a child so that the terminal set-up and the hang-up do not touch the test process.
    // raise returns after the signal is delivered, so it is already noted when the run begins.
    if (child == 0) {
        posix::setUpTerminal(); // no terminal: a hang-up only leaves its note
        raise(SIGHUP);
        posix::InterpreterRun r = posix::runInterpreter("/bin/sh", "sleep 5; touch ran; exit 7");
        _exit(r.status);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // 128 + 1 = 129, the shell convention for an end by SIGHUP. A command waited for to its end
    // would give 7 and leave `ran`.
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGHUP);
    EXPECT_FALSE(tree.exists("ran"));
}

TEST(CommandsElsewhere, TheInterpreterIsComspecThenShell) {
    struct Case {
        const char* comspec;
        const char* shell;
        const char* interpreter;
    };
    // An empty value counts as none: COMSPEC "" passes on to SHELL, and SHELL "" to /bin/sh. When
    // both are set, COMSPEC wins.
    const Case cases[] = {
        {"/usr/bin/zsh", "/bin/bash", "/usr/bin/zsh"},
        {"", "/bin/bash", "/bin/bash"},
        {nullptr, "/bin/bash", "/bin/bash"},
        {nullptr, "", "/bin/sh"},
        {nullptr, nullptr, "/bin/sh"},
    };
    for (const Case& c : cases) {
        ScopedEnv comspec("COMSPEC", c.comspec);
        ScopedEnv shell("SHELL", c.shell);
        EXPECT_EQ(posix::commandInterpreter(), c.interpreter);
    }
}

} // namespace
