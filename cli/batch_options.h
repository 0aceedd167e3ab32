// The command line of lumarin-batch apply's many-files form:
//
//   apply -o DIR [-j N] [-r] [--format bmp|png|jpg] [--quality Q] [--seed N]
//         [--fsync] [--inputs-from FILE [-0]] [--shard K/N] [--skip-existing]
//         [--report FILE] [--threads N] OP... [-- INPUT...]
//
// with the long forms --out-dir, --jobs, --recursive and --null, and
// "--opt=VALUE" as well as "--opt VALUE". Options may stand anywhere before
// "--"; every word after it is an input, even one that starts with "-". With
// a list of inputs, "--" and the inputs after it may be left out.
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
    bool fsync = false;                    // durable when the run returns
    std::vector<std::wstring> inputLists;  // --inputs-from; "-" is standard input
    bool nulSeparated = false;             // -0: the lists' names end in NUL, not a newline
    unsigned shard = 1, shardCount = 1;    // --shard K/N
    bool skipExisting = false;
    bool reportGiven = false;
    std::wstring report;   // "-" is standard output
    unsigned threads = 0;  // threads for one file's operations; 0: one
    std::vector<std::wstring> operations;
    std::vector<std::wstring> inputs;  // the command line's, then the lists'
};

constexpr unsigned kMaxJobs = 1024;
constexpr unsigned kMaxThreads = 1024;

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
