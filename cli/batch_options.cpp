// Parsing the many-files form's command line; see batch_options.h.
#include "cli/batch_options.h"

#include "cli/cli_files.h"
#include "cli/operation_plan.h"
#include "image/wide_text.h"

namespace {

// Matches "-x VALUE", "--long VALUE" and "--long=VALUE" at args[i]; moves i
// past the value. Returns false when args[i] is not this option.
bool TakeValue(CliArgs args, std::size_t& i, const wchar_t* shortName, const wchar_t* longName,
               std::wstring& value, std::string& problem) {
    const std::wstring& arg = args[i];
    // The equals sign is part of the prefix, so --format=png matches and a longer word such as
    // --formats=png does not. Only the long name has this form: -o=DIR matches nothing here and
    // ends up as an unknown option.
    const std::wstring withEquals = std::wstring(longName) + L"=";
    if (arg.starts_with(withEquals)) {
        value = arg.substr(withEquals.size());
    } else if (arg == longName || (shortName != nullptr && arg == shortName)) {
        // The separator is never swallowed as a value: in "-o -- a.png" the problem is the missing
        // folder. Any other next word is taken, even one that starts with a dash.
        if (i + 1 == args.size() || args[i + 1] == L"--") {
            problem = ToUtf8(arg) + " needs a value";
        } else {
            // Moving i leaves arg bound to the option's own word, so the message below still names
            // the option and not its value.
            value = args[++i];
        }
    } else {
        return false;
    }
    // Catches an empty value from either form, such as "--report=" or a quoted empty word. The
    // result is true even with a problem, because the word was this option and the caller must not
    // try it against the others.
    if (problem.empty() && value.empty()) problem = ToUtf8(arg) + " needs a value";
    return true;
}

// A whole number from 1 to most, by the seed's digit rule.
bool ParseCount(const std::wstring& text, unsigned most, unsigned& count) {
    uint32_t value = 0;
    // count is written only on success. Zero is refused, which keeps 0 free in BatchOptions to
    // mean that no number was given.
    if (!ParseSeed(text, value) || value < 1 || value > most) return false;
    count = value;
    return true;
}

// "K/N" with 1 <= K <= N, both whole numbers.
bool ParseShard(const std::wstring& text, unsigned& shard, unsigned& count) {
    const std::size_t slash = text.find(L'/');
    if (slash == std::wstring::npos) return false;
    uint32_t k = 0, n = 0;
    // The cut is at the first slash, so "2/3/4" leaves "3/4" as the second part, which is not all
    // digits and is refused.
    if (!ParseSeed(text.substr(0, slash), k) || !ParseSeed(text.substr(slash + 1), n)) return false;
    // These two tests also rule out N = 0, since no K of at least 1 fits under it. KeepShard
    // depends on this: it starts at index shard - 1 and steps by shardCount.
    if (k < 1 || k > n) return false;
    shard = k;
    count = n;
    return true;
}

}  // namespace

bool WantsManyFiles(CliArgs args) {
    for (const std::wstring& arg : args) {
        // Words are compared without regard to their place. --inputs-from alone does not select
        // this form, which needs an output folder in any case.
        if (arg == L"--" || arg == L"-o" || arg == L"--out-dir" || arg.starts_with(L"--out-dir="))
            return true;
    }
    return false;
}

// Makes one pass over the words, offering each to the options in turn, then checks the
// combinations that only the whole line can show. The first problem ends the parse and leaves
// options partly filled, so they are usable only after an empty result.
std::string ParseBatchOptions(CliArgs args, BatchOptions& options) {
    // These record what was seen where BatchOptions has no such flag; they serve the checks for
    // repeats and the checks after the loop.
    bool outGiven = false, jobsGiven = false, endOfOptions = false, shardGiven = false,
         threadsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        if (arg == L"--") {
            // Everything after the separator is taken unexamined. When the separator is the last
            // word the range is empty, which is judged after the loop.
            options.inputs.assign(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            endOfOptions = true;
            break;
        }
        std::wstring value;
        std::string problem;
        // A TakeValue that returns false has not moved i, so the next branch sees the same word;
        // one that returns true may have moved it onto the value, and the loop's increment then
        // steps past both.
        if (TakeValue(args, i, L"-o", L"--out-dir", value, problem)) {
            if (problem.empty() && outGiven) problem = "-o given twice";
            // Stored even when there is a problem, which does no harm because the check at the end
            // of the loop body returns before the value is used.
            options.outDir = value;
            outGiven = true;
        } else if (TakeValue(args, i, L"-j", L"--jobs", value, problem)) {
            if (problem.empty() && jobsGiven) problem = "-j given twice";
            if (problem.empty() && !ParseCount(value, kMaxJobs, options.jobs))
                problem = "--jobs takes a whole number from 1 to " + std::to_string(kMaxJobs) +
                          ", not '" + ToUtf8(value) + "'";
            jobsGiven = true;
        } else if (TakeValue(args, i, nullptr, L"--format", value, problem)) {
            if (problem.empty() && options.formatGiven) problem = "--format given twice";
            if (problem.empty() && !ParseOutputFormat(value, options.format))
                problem = "--format takes bmp, png or jpg, not '" + ToUtf8(value) + "'";
            options.formatGiven = true;
        } else if (TakeQualityOption(args, i, options.quality, problem)) {
            // a bad value's problem is returned below
        } else if (TakeValue(args, i, nullptr, L"--seed", value, problem)) {
            if (problem.empty() && !ParseSeed(value, options.seed))
                problem =
                    "--seed takes a whole number from 0 to 4294967295, not '" + ToUtf8(value) + "'";
            // Zero is a valid seed, so this flag and not the number tells RunApplyMany whether to
            // draw one from the clock.
            options.seedGiven = true;
        } else if (TakeValue(args, i, nullptr, L"--inputs-from", value, problem)) {
            // May be repeated; ReadInputLists reads the lists in this order and appends their
            // names after the command line's inputs.
            options.inputLists.push_back(value);
        } else if (TakeValue(args, i, nullptr, L"--shard", value, problem)) {
            if (problem.empty() && shardGiven) problem = "--shard given twice";
            // "2/4" gives shard 2 of 4, for which KeepShard takes the sorted files at indexes 1,
            // 5, 9 and so on.
            if (problem.empty() && !ParseShard(value, options.shard, options.shardCount))
                problem = "--shard takes K/N, whole numbers with 1 <= K <= N, not '" +
                          ToUtf8(value) + "'";
            shardGiven = true;
        } else if (TakeValue(args, i, nullptr, L"--report", value, problem)) {
            if (problem.empty() && options.reportGiven) problem = "--report given twice";
            options.report = value;
            options.reportGiven = true;
        } else if (TakeValue(args, i, nullptr, L"--threads", value, problem)) {
            if (problem.empty() && threadsGiven) problem = "--threads given twice";
            if (problem.empty() && !ParseCount(value, kMaxThreads, options.threads))
                problem = "--threads takes a whole number from 1 to " +
                          std::to_string(kMaxThreads) + ", not '" + ToUtf8(value) + "'";
            threadsGiven = true;
        } else if (arg == L"-r" || arg == L"--recursive") {
            options.recursive = true;
        } else if (arg == L"--fsync") {
            options.fsync = true;
        } else if (arg == L"-0" || arg == L"--null") {
            options.nulSeparated = true;
        } else if (arg == L"--skip-existing") {
            options.skipExisting = true;
        } else if (arg.size() > 1 && arg[0] == L'-') {
            // Has to follow every known option, since it claims whatever still starts with a dash.
            // A lone "-" is let through and collected as an operation word.
            problem = "unknown option '" + ToUtf8(arg) + "'";
        } else {
            options.operations.push_back(arg);
        }
        if (!problem.empty()) return problem;
    }
    // A list stands in for both the separator and the inputs after it. Only its presence counts:
    // the lists are read later, so one that turns out to be empty passes here.
    const bool listed = !options.inputLists.empty();
    if (!outGiven) return "the inputs after -- need an output folder: -o DIR";
    if (!endOfOptions && !listed) return "put -- between the operations and the input files";
    if (options.operations.empty()) return "needs operations before --";
    if (options.inputs.empty() && !listed)
        return "needs input files or folders after --, or --inputs-from FILE";
    if (options.nulSeparated && !listed) return "-0 is for the lists of --inputs-from";
    int fromStandardInput = 0;
    // Each comparison adds 0 or 1. Standard input can be read to its end just once, so a second
    // "-" would have nothing left to read.
    for (const std::wstring& list : options.inputLists) fromStandardInput += list == L"-";
    if (fromStandardInput > 1) return "--inputs-from - given twice";
    return {};
}

// Adjacent literals join into one string, so each printed line needs its own newline. Ranges and
// defaults are spelled out by hand here and have to be changed together with the parser and
// BatchOptions.
std::string ApplyUsageLines() {
    return "usage: lumarin-batch apply IN OUT.bmp|OUT.png|OUT.jpg OP[=VALUE[,VALUE]][@SEED] ... "
           "[--seed N] [--quality Q]\n"
           "       lumarin-batch apply -o DIR [-j N] [-r] [--format bmp|png|jpg] [--quality Q] "
           "[--seed N]\n"
           "             [--fsync] [--inputs-from FILE [-0]] [--shard K/N] [--skip-existing]\n"
           "             [--report FILE] [--threads N] OP[=VALUE[,VALUE]][@SEED] ... "
           "[-- INPUT...]\n"
           "a noise operation draws from its own @SEED, else from --seed, else from the clock\n"
           "an operation ending in @region=X,Y,W,H changes only that rectangle of the image\n"
           "many files: every INPUT (a file, or a folder for the files in it that can be read,\n"
           "by name) is read, processed and written to DIR/<its name>.<format>, several at once\n"
           "  -o, --out-dir DIR  the output folder, made if missing\n"
           "  -j, --jobs N       files at once (default: one per logical processor)\n"
           "  -r, --recursive    the subfolders of input folders too, mirrored under DIR\n"
           "  --format bmp|png|jpg  the output format (default: BMP for a BMP input, else PNG)\n"
           "  --quality Q        a JPEG output's quality, 1 to 100 (default 90)\n"
           "  --seed N           the noise seed of every file (default: one from the clock,\n"
           "                     named in the summary)\n"
           "  --fsync            every output on the disk when the run returns (default: each\n"
           "                     output complete or absent, written back by the system)\n"
           "  --inputs-from FILE more inputs, one per line, UTF-8 (- for standard input);\n"
           "                     with a list, -- and the inputs after it may be left out\n"
           "  -0, --null         the lists' names end in NUL, as find -print0 writes them\n"
           "  --shard K/N        only the inputs at positions K, K+N, K+2N ... of the whole\n"
           "                     list sorted by path: N tasks cover every input once\n"
           "  --skip-existing    skip an input whose output is there and not older than it\n"
           "  --report FILE      one JSON line per input as it ends (- for standard output)\n"
           "  --threads N        threads for one file's operations (default: 1)\n"
           "  exit code 0 all done; 1 a file refused; 2 a file not read or written;\n"
           "  3 a usage error or outputs that collide or would replace an input; 130 Ctrl+C\n";
}

int ApplyUsageError(const std::string& problem) {
    // The prefix and the newline are added here, so callers pass the bare problem text. The
    // operations come from OperationList, not from the usage text.
    PrintErr("lumarin-batch apply: " + problem + "\n" + ApplyUsageLines() + "valid operations:\n" +
             OperationList());
    return kExitUsage;
}
