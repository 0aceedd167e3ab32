// The command line of lumarin-batch apply's many-files form:
//
//   apply -o DIR [-j N] [-r] [--format bmp|png|jpg] [--quality Q] [--seed N] OP... -- INPUT...
//
// with the long forms --out-dir, --jobs and --recursive, and "--opt=VALUE"
// as well as "--opt VALUE". Options may stand anywhere before "--"; every
// word after it is an input, even one that starts with "-".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/batch_formats.h"
#include "cli/cli.h"

struct BatchOptions {
    std::wstring outDir;
    unsigned jobs = 0;  // 0: one worker per logical processor
    bool recursive = false;
    bool formatGiven = false;
    OutputFormat format = OutputFormat::kBmp;
    int quality = kDefaultJpegQuality;  // of JPEG outputs
    bool seedGiven = false;
    uint32_t seed = 0;
    std::vector<std::wstring> operations;
    std::vector<std::wstring> inputs;
};

constexpr unsigned kMaxJobs = 1024;

// Whether the words of apply ask for the many-files form: -o, --out-dir or
// "--" among them.
bool WantsManyFiles(CliArgs args);

// Fills options from the words of apply; returns the usage problem, or an
// empty string. The operation words are only collected, not checked.
std::string ParseBatchOptions(CliArgs args, BatchOptions& options);

// The usage lines of both forms of apply.
std::string ApplyUsageLines();
// Prints problem, the usage of both forms and the operations; returns kExitUsage.
int ApplyUsageError(const std::string& problem);

// The many-files form (batch_command.cpp).
int RunApplyMany(CliArgs args);
