// The options of lumarin-batch's subcommands, read by one reader from one
// table, which also writes the options' part of the usage text:
//
//   convert IN OUT [--quality Q]
//   apply IN OUT OP... [--seed N] [--quality Q] [--threads N]
//   apply -o DIR [-j N] [-r] [--format bmp|png|jpg] [--quality Q] [--seed N]
//         [--fsync] [--inputs-from FILE [-0]] [--shard K/N] [--skip-existing]
//         [--report FILE] [--threads N] OP... [-- INPUT...]
//   measure IN [--region X,Y,W,H]
//   measure IN --objects [--threshold T] [--dark] [--connectivity 4|8]
//           [--min-area A] [--region X,Y,W,H] [--threads N]
//   profile IN X1,Y1,X2,Y2 | profile IN --region X,Y,W,H
//
// with the long forms --out-dir, --jobs, --recursive and --null, and
// "--opt=VALUE" as well as "--opt VALUE". Options may stand anywhere among
// the other words. In the many-files form every word after "--" is an input,
// even one that starts with "-", and with a list of inputs "--" and the
// inputs after it may be left out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/batch_formats.h"
#include "cli/cli.h"
#include "image/pixel_rect.h"
#include "text/text.h"

// The limits of the numbers that the options and the operation words take.
constexpr unsigned kMaxJobs = 1024;
constexpr unsigned kMaxThreads = 1024;
constexpr uint32_t kMaxSeed = UINT32_MAX;

// Where an option is taken: a bit for each subcommand (or form of apply).
enum OptionForm : unsigned {
    kFormConvert = 1,
    kFormApplyOne = 2,   // apply IN OUT OP...
    kFormApplyMany = 4,  // apply -o DIR OP... -- INPUT...
    kFormMeasure = 8,
    kFormObjects = 16,  // measure IN --objects
    kFormProfile = 32,
};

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
    std::wstring report;               // "-" is standard output
    unsigned threads = 0;              // threads for one file's operations; 0: not given
    std::optional<PixelRect> region;   // measure's and profile's rectangle
    uint32_t threshold = 128;          // the objects' foreground: Gray >= threshold
    bool dark = false;                 //   or Gray < threshold
    uint32_t connectivity = 8;         // 4 or 8
    uint32_t minArea = 1;              // smaller objects are left out
    std::vector<std::wstring> words;   // the words that are no options, in order
    std::vector<std::wstring> inputs;  // many files: after "--", then the lists'
};

// A decimal number from least to most, digits only (no sign, no blanks):
// every count, seed, quality and thread number of the command line.
bool ParseWholeNumber(const std::wstring& text, uint32_t least, uint32_t most, uint32_t& value);

// Reads the options of form from args into options; every other word goes
// to options.words. Returns the usage problem, or an empty string. In the
// many-files form a word that starts with "-" and is no option of it is a
// problem; elsewhere it is one of the words (an operation or a file name).
std::string ReadOptions(CliArgs args, OptionForm form, BatchOptions& options);

// " [--seed N] [--quality Q] ..." for the options of form, in the table's order.
std::string OptionSynopsis(OptionForm form);
// The options' lines of the usage text: every option of the table, with
// what it does.
std::string OptionHelp();
// Every spelling of every option of the table ("-o", "--out-dir", ...), for
// the tests.
std::vector<std::string> OptionSpellings();

// "the region X,Y,W,H does not lie inside the W x H image" and the like, in
// the chosen language: what is kBatchRegionNotInside or kBatchLineNotInside,
// text the rectangle or line as the command line writes it.
std::string NotInsideImage(TextId what, const std::string& text, int32_t width, int32_t height);

// Whether the words of apply ask for the many-files form: -o, --out-dir or
// "--" among them.
bool WantsManyFiles(CliArgs args);

// Reads the many-files form's command line (ReadOptions; options.words are
// the operations, not checked yet) and checks that it is whole.
std::string ParseBatchOptions(CliArgs args, BatchOptions& options);

// Prints "lumarin-batch apply: " and problem, then the usage text; returns
// kExitUsage.
int ApplyUsageError(const std::string& problem);

// The many-files form (batch_command.cpp).
int RunApplyMany(CliArgs args);
