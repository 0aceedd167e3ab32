// lumarin-batch apply and ops: the processing commands of the image menu from
// the command line, read from the command table, so that every row the table
// gains is a batch operation too.
//
//   apply IN OUT.bmp|OUT.png OP[=VALUE[,VALUE]][@SEED][@region=X,Y,W,H] ... [--seed N]
//   apply -o DIR [-j N] [-r] [--format bmp|png] [--seed N] OP... -- INPUT...
//
// This file holds the one-file form; the many-files form (batch_command.cpp)
// is chosen by -o or "--", and both read their operation words through
// operation_plan.h. Every operation is checked before the input is read, and
// a region or crop against the image before it runs, so a usage error
// writes nothing. A noise operation draws from its own "@SEED"
// when it has one (the window writes each noise step's seed so), else from
// the one --seed (by default the clock in seconds, as two commands of the
// window within one second would).
#include <cstdint>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "cli/operation_plan.h"
#include "commands/command_table.h"
#include "image/wide_text.h"
#include "ops/random_source.h"

int RunApply(CliArgs args) {
    if (WantsManyFiles(args)) return RunApplyMany(args);
    std::vector<std::wstring> words;
    bool seedGiven = false;
    uint32_t seed = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        if (arg == L"--seed" || arg.starts_with(L"--seed=")) {
            std::wstring text;
            if (arg == L"--seed") {
                if (i + 1 == args.size()) return ApplyUsageError("--seed needs a number");
                text = args[++i];
            } else {
                text = arg.substr(7);
            }
            if (!ParseSeed(text, seed))
                return ApplyUsageError("--seed takes a whole number from 0 to 4294967295, not '" +
                                       ToUtf8(text) + "'");
            seedGiven = true;
        } else {
            words.push_back(arg);
        }
    }
    if (words.size() < 3)
        return ApplyUsageError("needs an input file, an output file and operations");

    std::vector<PlannedStep> steps(words.size() - 2);
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string problem = PlanStep(words[i], steps[i - 2]);
        if (!problem.empty()) return ApplyUsageError(problem);
    }
    if (const int rc = CheckOutputFormat(words[1]); rc != kExitOk) return rc;
    if (!seedGiven) seed = SeedFromClock();

    ImageRecord image;
    int rc = LoadOrReport(image, words[0]);
    if (rc != kExitOk) return rc;
    // A region or crop that does not fit the image is a usage error too,
    // found once the image is read; nothing is written then.
    if (const std::string problem = RunSteps(image, steps, seed); !problem.empty()) {
        ClearImage(image);
        PrintErr("lumarin-batch apply: " + problem + "\n");
        return kExitUsage;
    }
    rc = SaveOrReport(image, words[1]);
    ClearImage(image);
    return rc;
}

int RunOps(CliArgs args) {
    if (!args.empty()) {
        PrintErr("usage: lumarin-batch ops\n");
        return kExitUsage;
    }
    std::string text;
    for (const ProcessingCommand& command : ProcessingCommands()) {
        text += std::string(command.batchName) + "\t" + std::to_string(command.id) + "\t" +
                ToUtf8(command.menuLabel) + "\t" + SlotLabels(command) + "\n";
    }
    PrintOut(text);
    return kExitOk;
}
