// apply's one-file form where only POSIX lets a test reach: the percent
// redrawn in place on a pseudo-terminal (and nothing without one), and
// SIGINT in the middle of a run, which writes nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_run.h"
#include "cli/cli.h"
#include "image/wide_text.h"
#include "tests/cli/batch_fixtures.h"

namespace {

// The children read their Japanese messages: every lumarin-batch started
// from here inherits LUMARIN_LANG=ja.
const bool kJapaneseChildren = setenv("LUMARIN_LANG", "ja", 1) == 0;

namespace fs = std::filesystem;
using test_support::TempFolder;
using test_support::Utf8;

int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The tool started with a pseudo-terminal as its standard output and error.
class TerminalChild {
  public:
    explicit TerminalChild(std::vector<std::string> args) {
        args.insert(args.begin(), ToUtf8(batch_test::BatchProgram()));
        std::vector<char*> argv;
        for (std::string& word : args) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~TerminalChild() {
        if (terminal_ >= 0) close(terminal_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Reads until the screen holds text, or the child has gone, or 20 s passed.
    bool ReadUntil(const std::string& text) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (screen_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !ReadSome()) return false;
        }
        return true;
    }
    // Reads all that comes until the child has gone, and returns its exit code.
    int Finish() {
        while (ReadSome()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        waited_ = true;
        return ExitCode(status);
    }
    void Interrupt() { kill(pid_, SIGINT); }
    const std::string& screen() const { return screen_; }

  private:
    bool ReadSome() {
        pollfd ready{terminal_, POLLIN, 0};
        if (poll(&ready, 1, 100) == 0) return true;
        char buffer[4096];
        const ssize_t n = read(terminal_, buffer, sizeof buffer);
        if (n > 0) screen_.append(buffer, static_cast<std::size_t>(n));
        return n > 0 || (n < 0 && errno == EINTR);  // EIO once the child has gone
    }

    int terminal_ = -1;
    pid_t pid_ = -1;
    bool waited_ = false;
    std::string screen_;
};

class ApplyOnTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        // The noise's shuffle takes a second or more on this picture.
        batch_test::WriteImage(folder_ / "in.bmp", 3, 2000, 1500);
    }
    std::string P(const std::string& name) const { return Utf8(folder_ / name); }
    TempFolder folder_;
};

TEST_F(ApplyOnTerminal, ThePercentIsRedrawnInPlaceAndErasedAtTheEnd) {
    TerminalChild child({"apply", P("in.bmp"), P("out.bmp"), "noise-gaussian=100,50@1", "median",
                         "--threads", "3"});
    EXPECT_EQ(child.Finish(), kExitOk) << child.screen();
    const std::string& screen = child.screen();
    const std::string line = "\rlumarin-batch apply: ";
    const std::size_t first = screen.find(line);
    ASSERT_NE(first, std::string::npos) << screen;
    EXPECT_NE(screen.find(line, first + 1), std::string::npos) << "redrawn: " << screen;
    // The last thing written is the erasure: blanks between two carriage returns.
    ASSERT_GE(screen.size(), 2u);
    EXPECT_EQ(screen.back(), '\r') << screen;
    EXPECT_EQ(screen.find_first_not_of(" \r", screen.rfind('%') + 1), std::string::npos) << screen;
    EXPECT_TRUE(fs::exists(folder_ / "out.bmp"));
}

TEST_F(ApplyOnTerminal, NoPercentWhenStandardErrorIsNotATerminal) {
    const std::string command = ToUtf8(batch_test::BatchProgram()) + " apply '" + P("in.bmp") +
                                "' '" + P("out.bmp") + "' noise-gaussian=100,50@1 2>'" +
                                P("err.txt") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(test_support::ReadBytes(folder_ / "err.txt").empty());
}

TEST_F(ApplyOnTerminal, SigintInTheMiddleEndsWith130AndWritesNothing) {
    TerminalChild child({"apply", P("in.bmp"), P("out.bmp"), "noise-gaussian=100,50@1"});
    ASSERT_TRUE(child.ReadUntil("%")) << child.screen();
    const auto interrupted = std::chrono::steady_clock::now();
    child.Interrupt();
    EXPECT_EQ(child.Finish(), kExitInterrupted) << child.screen();
    // Cancelled, not run to its end: the shuffle looks at the flag every row.
    EXPECT_LT(std::chrono::steady_clock::now() - interrupted, std::chrono::seconds(1));
    EXPECT_NE(child.screen().find("中断しました。何も書き込んでいません"), std::string::npos)
        << child.screen();
    EXPECT_EQ(batch_test::FilesUnder(folder_.path()), std::vector<std::string>{"in.bmp"});
}

}  // namespace
