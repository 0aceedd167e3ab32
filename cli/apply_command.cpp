// lumarin-batch apply and ops: the processing commands of the image menu from
// the command line, read from the command table, so that every row the table
// gains is a batch operation too.
//
//   apply IN OUT.bmp|OUT.png|OUT.jpg OP[=VALUE[,VALUE]][@SEED][@region=X,Y,W,H] ...
//         [--seed N] [--quality Q] [--threads N]
//   apply -o DIR [-j N] [-r] [--format bmp|png|jpg] [--quality Q] [--seed N] OP... -- INPUT...
//
// This file holds the one-file form; the many-files form (batch_command.cpp)
// is chosen by -o or "--". Both read their options through batch_options.h
// and their operation words through operation_plan.h. Every operation is checked before the input
// is read, and a region or crop against the image before it runs, so a usage error writes nothing.
// A noise operation draws from its own "@SEED" when it has one (the window writes each noise step's
// seed so), else from the one --seed (by default the clock in seconds, as two commands of the
// window within one second would).
//
// The one-file form runs its steps on a thread of the work pool, on
// --threads threads (default: one per logical processor), in the loop that
// the many-files form runs its files in (batch_run.h's WatchedRun): the
// calling thread watches for Ctrl+C, which cancels the steps, and on a terminal redraws the percent
// done on standard error. An interrupted run writes nothing and ends with
// 130; a run interrupted while the output is being written finishes writing
// it whole (the writer replaces the file only once it is complete) and ends
// with 130 too, as the many-files form does with the files it has started.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/batch_options.h"
#include "cli/batch_platform.h"
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "cli/operation_plan.h"
#include "commands/command_table.h"
#include "image/wide_text.h"
#include "ops/random_source.h"
#include "text/text.h"

namespace {

// Runs the steps on a thread of the work pool and watches it; false when
// Ctrl+C came first (the image is then in any state).
bool RunWatched(ImageRecord& image, std::span<const PlannedStep> steps, uint32_t seed,
                unsigned threads) {
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> progress{0};
    const WorkContext work{threads, &cancel, &progress};
    // Each step counts 3 units per row of the picture (work_context.h); a
    // step that changes the size makes the figure approximate, so it stops
    // at 99 until the end.
    const uint64_t total =
        std::max<uint64_t>(1, steps.size() * 3 * static_cast<uint64_t>(image.Height()));
    ProgressLine line(StderrIsTerminal());
    unsigned shown = ~0u;
    WatchedRun watched;
    watched.Run(
        1, [&](unsigned) { RunSteps(image, steps, seed, work); }, std::chrono::milliseconds(100),
        [&](bool last) {
            if (last) return;
            if (InterruptRequested()) cancel = true;
            const auto percent =
                static_cast<unsigned>(std::min<uint64_t>(99, progress * 100 / total));
            if (cancel || percent == shown) return;
            line.Draw("lumarin-batch apply: " + std::to_string(percent) + "%");
            shown = percent;
        });
    line.Erase();
    return !cancel && !InterruptRequested();
}

int Interrupted(ImageRecord& image) {
    ClearImage(image);
    PrintErr("lumarin-batch apply: " + std::string(TextUtf8(TextId::kBatchInterrupted)) + "\n");
    return kExitInterrupted;
}

// A menu label as text: without the mnemonic's "&" (and a letter given apart,
// as "(&A)"), "&&" as "&", and without a trailing "...".
std::string PlainLabel(std::wstring_view label) {
    std::wstring text;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == L'(' && i + 3 < label.size() && label[i + 1] == L'&' &&
            label[i + 3] == L')') {
            i += 3;
        } else if (label[i] == L'&' && i + 1 < label.size()) {
            text += label[++i] == L'&' ? L"&" : std::wstring(1, label[i]);
        } else {
            text += label[i];
        }
    }
    if (text.ends_with(L"...")) text.resize(text.size() - 3);
    return ToUtf8(text);
}

}  // namespace

int RunApply(CliArgs args) {
    if (WantsManyFiles(args)) return RunApplyMany(args);
    BatchOptions options;
    if (const std::string problem = ReadOptions(args, kFormApplyOne, options); !problem.empty())
        return ApplyUsageError(problem);
    const std::vector<std::wstring>& words = options.words;
    if (words.size() < 3) return ApplyUsageError(TextUtf8(TextId::kBatchNeedsApplyArguments));

    std::vector<PlannedStep> steps(words.size() - 2);
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string problem = PlanStep(words[i], steps[i - 2]);
        if (!problem.empty()) return ApplyUsageError(problem);
    }
    if (const int rc = CheckOutputFormat(words[1]); rc != kExitOk) return rc;
    const uint32_t seed = options.seedGiven ? options.seed : SeedFromClock();
    const unsigned threads = options.threads == 0 ? LogicalProcessorCount() : options.threads;

    // From here Ctrl+C only raises a flag, so that no output is left half written.
    CatchInterrupt();
    ImageRecord image;
    int rc = LoadOrReport(image, words[0]);
    if (rc != kExitOk) return rc;
    const std::string sizeProblem = CheckStepSizes(image.Width(), image.Height(), steps);
    if (!sizeProblem.empty()) {
        ClearImage(image);
        return ApplyUsageError(sizeProblem);
    }
    if (InterruptRequested()) return Interrupted(image);
    if (!RunWatched(image, steps, seed, threads)) return Interrupted(image);
    rc = SaveOrReport(image, words[1], options.quality);
    ClearImage(image);
    if (rc == kExitOk && InterruptRequested()) {
        PrintErr("lumarin-batch apply: " +
                 std::string(TextUtf8(TextId::kBatchInterruptedWhileWriting)) + "\n");
        return kExitInterrupted;
    }
    return rc;
}

// Each step's word, its label and its values, one a line, tab-separated;
// with --ids the menu id after the word.
int RunOps(CliArgs args) {
    const bool ids = args.size() == 1 && args[0] == L"--ids";
    if (!args.empty() && !ids) return UsageError("ops", TextUtf8(TextId::kBatchOnlyIds));
    std::string text;
    for (const ProcessingCommand& command : ProcessingCommands()) {
        text += std::string(command.batchName) + "\t";
        if (ids) text += std::to_string(command.id) + "\t";
        text += PlainLabel(MenuLabel(command)) + "\t" +
                (command.valuesSynopsis != nullptr ? command.valuesSynopsis : SlotLabels(command)) +
                "\n";
    }
    PrintOut(text);
    return kExitOk;
}
