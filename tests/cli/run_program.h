// Runs a program of the build (lumarin-batch) as a child process, with its
// standard output and error caught in files, so that tests see exactly what
// a user or a script would: the exit code and the bytes printed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProgramRun {
    int exitCode;     // -1000 when the program could not be started
    std::string out;  // standard output, as bytes (UTF-8)
    std::string err;  // standard error
};

// Runs program with args; scratch is a folder for the captured output. The
// child speaks language (its LUMARIN_LANG): the tests read lumarin-batch's
// Japanese messages unless they ask for "en".
ProgramRun RunProgram(const std::wstring& program, const std::vector<std::wstring>& args,
                      const std::filesystem::path& scratch, const char* language = "ja");
