// RunProgram outside Windows: posix_spawn with standard output and error
// redirected to files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string_view>

#include "image/wide_text.h"
#include "tests/cli/run_program.h"

namespace {

// Starts the program with its standard output and error opened on two files, waits for it to end,
// then returns the exit code with what the files hold. The files have fixed names inside scratch,
// so runs that overlap in time need separate folders. The child gets a copy of this process's
// environment with its own LUMARIN_LANG, and the environment here stays as it was.
std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

ProgramRun RunProgram(const std::wstring& program, const std::vector<std::wstring>& args,
                      const std::filesystem::path& scratch, const char* language) {
    const std::string outPath = (scratch / "stdout.txt").string();
    const std::string errPath = (scratch / "stderr.txt").string();
    std::vector<std::string> words{ToUtf8(program)};
    for (const std::wstring& arg : args) words.push_back(ToUtf8(arg));
    std::vector<char*> argv;
    // These pointers lead into the strings of words, so words must be complete by now: a later
    // push_back could move the strings and leave argv dangling.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    // The process's environment with LUMARIN_LANG given.
    std::vector<std::string> variables{std::string("LUMARIN_LANG=") + language};
    // An inherited LUMARIN_LANG is left out, since with two entries of one name the child could
    // read the wrong one. The "=" in the comparison keeps variables whose names merely begin the
    // same way.
    for (char** v = environ; *v != nullptr; ++v)
        if (std::string_view(*v).rfind("LUMARIN_LANG=", 0) != 0) variables.push_back(*v);
    std::vector<char*> envp;
    for (std::string& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return {-1000, "", ""};
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // A child ended by a signal has no exit code, so it gets 128 plus the signal's number, as in a
    // shell: signal 11 gives 139.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    ProgramRun run{code, Slurp(outPath), Slurp(errPath)};
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return run;
}
