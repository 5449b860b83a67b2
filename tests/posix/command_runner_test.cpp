#include "tests/host/files_fixture.h"
#include "platform/posix/command_runner.h"

#include <csignal>
#include <cstdio>
#include <dirent.h>

namespace {

using files_test::ScopedEnv;
using files_test::TempTree;
using files_test::workingDirectory;

// One of the test's own descriptors pointed at a file while it lives.
class Redirected {
  public:
    Redirected(int fd, const std::string& path, int flags) : fd_(fd), saved_(dup(fd)) {
        std::fflush(nullptr);
        int to = open(path.c_str(), flags, 0644);
        dup2(to, fd);
        close(to);
    }
    ~Redirected() {
        std::fflush(nullptr);
        dup2(saved_, fd_);
        close(saved_);
    }
    Redirected(const Redirected&) = delete;
    Redirected& operator=(const Redirected&) = delete;

  private:
    int fd_;
    int saved_;
};

class Commands : public ::testing::TestWithParam<const char*> {
  protected:
    Commands() {
        tree.directory("sub");
        tree.directory("s'q \"x\"");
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
    const Case cases[] = {
        {"cd sub", sub},
        {"cd sub; exit 3", sub},
        {"cd sub && false", sub},
        {"cd sub; no-such-command-here 2>/dev/null", sub},
        {"cd sub; kill -INT $$; cd ..", sub}, // as Ctrl-C would
        {"cd sub; kill -QUIT $$; cd ..", sub},
        {"cd 's'\\''q \"x\"'", tree.at("s'q \"x\"")},
        {"cd sub; cd ..", tree.root()},
        {"cd /nonexistent-dir 2>/dev/null", tree.root()},
        {"cd sub; echo \"unbalanced", tree.root()}, // nothing of it ran
    };
    Redirected quiet(STDERR_FILENO, "/dev/null", O_WRONLY);
    for (const Case& c : cases) {
        ASSERT_EQ(chdir(tree.root().c_str()), 0);
        posix::InterpreterRun r = run(c.line);
        EXPECT_TRUE(r.started) << c.line;
        EXPECT_EQ(workingDirectory(), c.endsIn) << c.line;
    }
}

TEST_P(Commands, TheLineReachesTheShellUnchanged) {
    run("cd sub; echo 'a;b' \"$#\" '$1' > ../out");
    EXPECT_EQ(tree.read("out"), "a;b 0 $1\n");
    EXPECT_EQ(workingDirectory(), tree.at("sub"));
}

TEST_P(Commands, TemporaryFilesAnywhereAndNoneLeftBehind) {
    const std::string temporary = tree.at("s'q \"x\"");
    ScopedEnv tmpdir("TMPDIR", temporary.c_str());
    run("cd sub");
    EXPECT_EQ(workingDirectory(), tree.at("sub"));
    {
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
    EXPECT_EQ(kill(job, 0), 0) << "the job should still run";
    kill(job, SIGTERM);
}

TEST_P(Commands, InteractiveFollowsAndKeepsTheUsersStartup) {
    tree.directory("home");
    tree.file("home/.bashrc", "touch \"$HOME/bashrc-ran\"\n");
    tree.file("home/.shrc", "touch \"$HOME/shrc-ran\"\n");
    tree.file("typed", "cd sub\necho \"$ENV\" > ../env-seen\nexit 3\n");
    ScopedEnv home("HOME", tree.at("home").c_str());
    ScopedEnv env("ENV", "$HOME/.shrc");
    {
        Redirected in(STDIN_FILENO, tree.at("typed"), O_RDONLY);
        Redirected err(STDERR_FILENO, "/dev/null", O_WRONLY);
        EXPECT_TRUE(run("").started);
    }
    EXPECT_EQ(workingDirectory(), tree.at("sub"));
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

TEST(CommandsElsewhere, AnUnknownInterpreterRunsButTheDirectoryStays) {
    TempTree tree;
    tree.directory("sub");
    tree.link("mysh", "/bin/sh");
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
    tree.file("plain", "not a program");
    r = posix::runInterpreter(tree.at("plain"), "");
    EXPECT_FALSE(r.started);
    EXPECT_EQ(r.failure, "vesk: cannot start " + tree.at("plain") + ": Permission denied");
}

TEST(CommandsElsewhere, TheInterpreterIsComspecThenShell) {
    struct Case {
        const char* comspec;
        const char* shell;
        const char* interpreter;
    };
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
