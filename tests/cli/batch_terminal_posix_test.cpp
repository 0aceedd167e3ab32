// apply over many files where only POSIX lets a test reach: the progress line
// on a pseudo-terminal (and not without one), SIGINT in the middle of a run,
// SIGKILL in the middle of a run and --skip-existing after it, a list of
// inputs on standard input, and outputs that would replace an input through
// a symbolic or hard link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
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
using batch_test::FilesUnder;
using batch_test::Join;
using batch_test::WriteImage;
using test_support::TempFolder;
using test_support::Utf8;

using Names = std::vector<std::string>;

std::vector<std::string> Command(std::vector<std::string> args) {
    args.insert(args.begin(), ToUtf8(batch_test::BatchProgram()));
    return args;
}

std::vector<char*> Argv(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    return argv;
}

int ExitCode(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Runs the tool with a pseudo-terminal as its standard error (and output) and
// returns all it wrote there.
std::string RunOnTerminal(std::vector<std::string> args, int& exitCode) {
    std::vector<std::string> words = Command(std::move(args));
    std::vector<char*> argv = Argv(words);
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;  // EIO once the child has gone
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    exitCode = ExitCode(status);
    return text;
}

class ManyFilesPosix : public ::testing::Test {
  protected:
    std::string P(const std::string& name) const { return Utf8(folder_ / name); }
    TempFolder folder_;
};

TEST_F(ManyFilesPosix, ProgressIsRedrawnInPlaceOnATerminal) {
    for (int i = 0; i < 3; ++i)
        WriteImage(folder_ / "in" / Join({"f", std::to_string(i), ".bmp"}), i);
    test_support::WriteBytes(folder_ / "in" / "g.bmp", {'x'});
    int rc = -1;
    const std::string screen =
        RunOnTerminal({"apply", "-o", P("out"), "median", "--", P("in")}, rc);
    EXPECT_EQ(rc, kExitRefused);
    EXPECT_NE(screen.find("\r0/4 ファイル、失敗 0"), std::string::npos) << screen;
    // The failure line starts at the left edge, over the erased progress line.
    EXPECT_NE(screen.find(Join({"\r", P("in/g.bmp"), ": 未対応のファイル形式です。"})),
              std::string::npos)
        << screen;
    EXPECT_NE(screen.find("lumarin-batch apply: 完了 3、失敗 1、"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("ファイル/秒", screen.find("lumarin-batch apply: 完了 3")),
              std::string::npos)
        << "the summary stands alone on the last line: " << screen;
}

TEST_F(ManyFilesPosix, SigintStopsStartingFilesAndLeavesOnlyCompleteOutputs) {
    // Enough work that the run is still going when the first output appears:
    // 48 files, each through ten filters, one at a time.
    constexpr int kFiles = 48;
    for (int i = 0; i < kFiles; ++i)
        WriteImage(folder_ / "in" / Join({"f", std::to_string(100 + i), ".bmp"}), i, 600, 400);
    std::vector<std::string> args = {"apply", "-o", P("out"), "-j", "1"};
    for (int i = 0; i < 10; ++i) args.push_back(i % 2 == 0 ? "median" : "sobel-strength");
    args.insert(args.end(), {"--", P("in")});
    std::vector<std::string> words = Command(args);
    std::vector<char*> argv = Argv(words);
    const std::string errPath = P("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);

    // The first output that is there under its own name is complete.
    const fs::path first = folder_ / "out" / "f100.bmp";
    // (A child that ends first fails the checks below instead of hanging the test.)
    int status = 0;
    pid_t ended = 0;
    while (!fs::exists(first) && (ended = waitpid(pid, &status, WNOHANG)) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (ended == 0) {
        kill(pid, SIGINT);
        waitpid(pid, &status, 0);
    }
    EXPECT_EQ(ExitCode(status), kExitInterrupted);

    const std::vector<uint8_t> bytes = test_support::ReadBytes(errPath);
    const std::string err(bytes.begin(), bytes.end());
    const std::string start = "lumarin-batch apply: 中断、完了 ";
    ASSERT_EQ(err.rfind(start, 0), 0U) << err;
    const int done = std::stoi(err.substr(start.size()));
    EXPECT_GE(done, 1);
    EXPECT_LT(done, kFiles) << "the rest were not started: " << err;
    EXPECT_NE(err.find(Join({"、未着手 ", std::to_string(kFiles - done), "、"})), std::string::npos)
        << err;

    const Names outputs = FilesUnder(folder_ / "out");
    ASSERT_EQ(outputs.size(), static_cast<std::size_t>(done)) << "no temporary file is left";
    for (int i = 0; i < done; ++i) {
        const std::string name = Join({"f", std::to_string(100 + i), ".bmp"});
        EXPECT_EQ(outputs[static_cast<std::size_t>(i)], name);
        test_support::ScopedImage image;
        EXPECT_EQ(LoadBmp(*image, FromUtf8(Utf8(folder_ / "out" / name)).c_str()), kBmpDecoded)
            << name;
        EXPECT_EQ(image->Width(), 600);
    }
}

// Starts the tool with standard input from inPath (when given) and standard
// output and error into files.
pid_t Spawn(const std::vector<std::string>& args, const std::string& errPath,
            const std::string& inPath = "", const std::string& outPath = "/dev/null") {
    std::vector<std::string> words = Command(args);
    std::vector<char*> argv = Argv(words);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!inPath.empty()) posix_spawn_file_actions_addopen(&actions, 0, inPath.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return started == 0 ? pid : -1;
}

std::string Text(const std::string& path) {
    const std::vector<uint8_t> bytes = test_support::ReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The files of folder under their own names, not the temporaries.
std::size_t Outputs(const fs::path& folder) {
    const Names names = FilesUnder(folder);
    return static_cast<std::size_t>(std::count_if(names.begin(), names.end(), [](const auto& n) {
        return n.rfind(".lumarin-save-", 0) != 0;
    }));
}

// A task killed outright (a lost node) in the middle of a run, under both
// commit rules: every output under its own name is complete; the rerun with
// --skip-existing removes the temporaries, keeps the outputs that are there
// and does the rest, which then equal those of one whole run.
TEST_F(ManyFilesPosix, SkipExistingResumesAfterSigkill) {
    constexpr int kFiles = 40;
    for (int i = 0; i < kFiles; ++i)
        WriteImage(folder_ / "in" / Join({"f", std::to_string(100 + i), ".bmp"}), i, 600, 400);
    const std::vector<std::string> ops = {"median",         "sobel-strength", "median",
                                          "sobel-strength", "median",         "sobel-strength"};
    std::vector<std::string> whole = {"apply", "-o", P("whole")};
    whole.insert(whole.end(), ops.begin(), ops.end());
    whole.insert(whole.end(), {"--", P("in")});
    int rc = -1;
    RunOnTerminal(whole, rc);
    ASSERT_EQ(rc, kExitOk);

    for (const char* rule : {"", "--fsync"}) {
        fs::remove_all(folder_ / "out");
        std::vector<std::string> args = {"apply", "-o", P("out"), "-j", "1"};
        if (*rule != '\0') args.push_back(rule);
        args.insert(args.end(), ops.begin(), ops.end());
        args.insert(args.end(), {"--", P("in")});
        const pid_t pid = Spawn(args, P("stderr.txt"));
        ASSERT_GT(pid, 0);
        int status = 0;
        pid_t ended = 0;
        while (Outputs(folder_ / "out") < 3 && (ended = waitpid(pid, &status, WNOHANG)) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (ended == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
        }
        ASSERT_EQ(ExitCode(status), 128 + SIGKILL) << rule << ": the run ended first";

        // What a kill in the middle of a write leaves, beside what this one left.
        test_support::WriteBytes(folder_ / "out" / ".lumarin-save-K1ll3d", {'B', 'M', 0});
        std::size_t complete = 0;
        for (const std::string& name : FilesUnder(folder_ / "out")) {
            if (name.rfind(".lumarin-save-", 0) == 0) continue;
            EXPECT_EQ(test_support::ReadBytes(folder_ / "out" / name),
                      test_support::ReadBytes(folder_ / "whole" / name))
                << rule << ": " << name << " is complete";
            ++complete;
        }
        ASSERT_GE(complete, 3U);

        args.insert(args.begin() + 1, {"--skip-existing", "--report", P("report.jsonl")});
        RunOnTerminal(args, rc);
        EXPECT_EQ(rc, kExitOk) << rule;
        const std::string report = Text(P("report.jsonl"));
        std::size_t skipped = 0, done = 0;
        for (std::size_t at = 0; (at = report.find("\"status\":\"", at)) != std::string::npos;
             ++at) {
            skipped += report.compare(at + 10, 7, "skipped") == 0;
            done += report.compare(at + 10, 4, "done") == 0;
        }
        EXPECT_EQ(skipped, complete) << rule << ": " << report;
        EXPECT_EQ(done, kFiles - complete) << rule << ": " << report;
        EXPECT_EQ(FilesUnder(folder_ / "out"), FilesUnder(folder_ / "whole"))
            << rule << ": no temporary is left";
        for (const std::string& name : FilesUnder(folder_ / "whole"))
            EXPECT_EQ(test_support::ReadBytes(folder_ / "out" / name),
                      test_support::ReadBytes(folder_ / "whole" / name))
                << rule << ": " << name;
    }
}

// "--inputs-from -" with find -print0's kind of list on standard input.
TEST_F(ManyFilesPosix, NulListOnStandardInput) {
    const std::vector<std::string> names = {"a b.bmp", "改\n行.bmp"};
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        WriteImage(folder_ / "in" / names[i], static_cast<uint32_t>(i));
        list += P("in/" + names[i]) + '\0';
    }
    test_support::WriteBytes(folder_ / "list", std::vector<uint8_t>(list.begin(), list.end()));
    const pid_t pid =
        Spawn({"apply", "-o", P("out"), "--inputs-from", "-", "-0", "--report", "-", "invert"},
              P("stderr.txt"), P("list"), P("stdout.txt"));
    ASSERT_GT(pid, 0);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(ExitCode(status), kExitOk) << Text(P("stderr.txt"));
    EXPECT_EQ(FilesUnder(folder_ / "out"), (Names{"a b.bmp", "改\n行.bmp"}));
    const std::string report = Text(P("stdout.txt"));
    EXPECT_NE(report.find("改\\n行.bmp\",\"status\":\"done\""), std::string::npos) << report;
}

// A name that is not UTF-8, in a folder and in a NUL-ended list: read and
// written under its own bytes, reported with U+FFFD and the lossy flag.
TEST_F(ManyFilesPosix, NamesThatAreNotUtf8AreProcessedAndFlagged) {
    const std::string bad = "bad\xFF\xFE.bmp";
    WriteImage(folder_ / "in" / "good.bmp", 1);
    WriteImage(fs::path(P("in") + "/" + bad), 2);
    WriteImage(fs::path(P("listed") + "/" + bad), 3);
    const std::string list = P("listed") + "/" + bad + '\0';
    test_support::WriteBytes(folder_ / "list", std::vector<uint8_t>(list.begin(), list.end()));
    int rc = -1;
    RunOnTerminal({"apply", "-o", P("out"), "--report", P("report"), "invert", "--", P("in")}, rc);
    EXPECT_EQ(rc, kExitOk);
    RunOnTerminal({"apply", "-o", P("out2"), "-0", "--inputs-from", P("list"), "invert"}, rc);
    EXPECT_EQ(rc, kExitOk);
    EXPECT_TRUE(fs::exists(fs::path(P("out") + "/" + bad)));
    EXPECT_TRUE(fs::exists(fs::path(P("out2") + "/" + bad)));
    const std::string report = Text(P("report"));
    EXPECT_NE(report.find(Join({"{\"input\":\"", P("in"), "/bad\xEF\xBF\xBD\xEF\xBF\xBD.bmp\""})),
              std::string::npos)
        << report;
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2);
    EXPECT_EQ(report.find("lossy_name"), report.rfind("lossy_name")) << "the bad name alone";
    EXPECT_NE(report.find("\"lossy_name\":true}\n"), std::string::npos) << report;
}

struct LinkCase {
    const char* name;
    void (*make)(const fs::path& folder);  // links under folder/out to folder/in/a.bmp
};

TEST_F(ManyFilesPosix, OutputsReplacingAnInputThroughLinksAreRefused) {
    const LinkCase cases[] = {
        {"symbolic link to the input folder",
         [](const fs::path& f) { fs::create_directory_symlink(f / "in", f / "out"); }},
        {"symbolic link at the output name",
         [](const fs::path& f) {
             fs::create_directory(f / "out");
             fs::create_symlink(f / "in" / "a.bmp", f / "out" / "a.bmp");
         }},
        {"hard link at the output name",
         [](const fs::path& f) {
             fs::create_directory(f / "out");
             fs::create_hard_link(f / "in" / "a.bmp", f / "out" / "a.bmp");
         }},
    };
    for (const LinkCase& c : cases) {
        fs::remove_all(folder_ / "out");
        fs::remove_all(folder_ / "in");
        WriteImage(folder_ / "in" / "a.bmp", 1);
        const auto before = test_support::ReadBytes(folder_ / "in" / "a.bmp");
        c.make(folder_.path());
        int rc = -1;
        const std::string screen =
            RunOnTerminal({"apply", "-o", P("out"), "invert", "--", P("in/a.bmp")}, rc);
        EXPECT_EQ(rc, kExitUsage) << c.name;
        EXPECT_NE(screen.find(Join({"が入力 ", P("in/a.bmp"), " を置き換えてしまいます"})),
                  std::string::npos)
            << c.name << ": " << screen;
        EXPECT_EQ(test_support::ReadBytes(folder_ / "in" / "a.bmp"), before) << c.name;
    }
}

}  // namespace
