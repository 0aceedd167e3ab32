// lumarin-batch apply and ops: the processing commands of the image menu from
// the command line, read from the command table, so that every row the table
// gains is a batch operation too.
//
//   apply IN OUT.bmp|OUT.png|OUT.jpg OP[=VALUE[,VALUE]][@SEED][@region=X,Y,W,H] ...
//         [--seed N] [--quality Q] [--threads N]
//   apply -o DIR [-j N] [-r] [--format bmp|png|jpg] [--quality Q] [--seed N] OP... -- INPUT...
//
// This file holds the one-file form; the many-files form (batch_command.cpp)
// is chosen by -o or "--", and both read their operation words through
// operation_plan.h. Every operation is checked before the input is read, and
// a region or crop against the image before it runs, so a usage error
// writes nothing. A noise operation draws from its own "@SEED"
// when it has one (the window writes each noise step's seed so), else from
// the one --seed (by default the clock in seconds, as two commands of the
// window within one second would).
//
// The one-file form runs its steps on a worker thread, on --threads threads
// (default: one per logical processor), while the calling thread watches
// for Ctrl+C, which cancels the steps, and on a terminal redraws the percent
// done on standard error. An interrupted run writes nothing and ends with
// 130; a run interrupted while the output is being written finishes writing
// it whole (the writer replaces the file only once it is complete) and ends
// with 130 too, as the many-files form does with the files it has started.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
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

namespace {

constexpr unsigned kMaxThreads = 1024;

// A decimal number of 1..kMaxThreads and nothing else.
bool ParseThreads(const std::wstring& text, unsigned& threads) {
    if (text.empty() || text.size() > 4) return false;
    unsigned value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + static_cast<unsigned>(c - L'0');
    }
    if (value < 1 || value > kMaxThreads) return false;
    threads = value;
    return true;
}

// The percent line on standard error, drawn over itself with a carriage return.
class PercentLine {
  public:
    explicit PercentLine(bool shown) : shown_(shown) {}
    void Draw(unsigned percent) {
        if (!shown_ || percent == last_) return;
        const std::string text = "\rlumarin-batch apply: " + std::to_string(percent) + "%";
        PrintErr(text);
        width_ = text.size();
        last_ = percent;
    }
    void Erase() {
        if (width_ == 0) return;
        std::string blank(width_ + 1, ' ');
        blank.front() = '\r';
        blank.back() = '\r';
        PrintErr(blank);
        width_ = 0;
    }

  private:
    bool shown_;
    unsigned last_ = ~0u;
    std::size_t width_ = 0;
};

// Runs the steps on a worker thread and watches it; false when Ctrl+C came
// first (the image is then in any state).
bool RunWatched(ImageRecord& image, std::span<const PlannedStep> steps, uint32_t seed,
                unsigned threads) {
    std::atomic<bool> cancel{false};
    std::atomic<uint64_t> progress{0};
    const WorkContext work{threads, &cancel, &progress};
    // Each step counts 3 units per row of the picture (work_context.h); a
    // step that changes the size makes the figure approximate, so it stops
    // at 99 until the end.
    const uint64_t total =
        std::max<uint64_t>(1, steps.size() * 3 * static_cast<uint64_t>(image.infoHeader.biHeight));
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false;
    std::thread worker([&] {
        RunSteps(image, steps, seed, work);
        const std::lock_guard hold(mutex);
        finished = true;
        changed.notify_one();
    });
    PercentLine line(StderrIsTerminal());
    {
        std::unique_lock hold(mutex);
        while (!changed.wait_for(hold, std::chrono::milliseconds(100), [&] { return finished; })) {
            if (InterruptRequested()) cancel = true;
            if (!cancel)
                line.Draw(static_cast<unsigned>(std::min<uint64_t>(99, progress * 100 / total)));
        }
    }
    worker.join();
    line.Erase();
    return !cancel && !InterruptRequested();
}

int Interrupted(ImageRecord& image) {
    ClearImage(image);
    PrintErr("lumarin-batch apply: interrupted, nothing written\n");
    return kExitInterrupted;
}

}  // namespace

int RunApply(CliArgs args) {
    if (WantsManyFiles(args)) return RunApplyMany(args);
    std::vector<std::wstring> words;
    bool seedGiven = false;
    uint32_t seed = 0;
    int quality = kDefaultJpegQuality;
    unsigned threads = LogicalProcessorCount();
    bool threadsGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::wstring& arg = args[i];
        std::string problem;
        if (TakeQualityOption(args, i, quality, problem)) {
            if (!problem.empty()) return ApplyUsageError(problem);
        } else if (arg == L"--seed" || arg.starts_with(L"--seed=")) {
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
        } else if (arg == L"--threads" || arg.starts_with(L"--threads=")) {
            if (threadsGiven) return ApplyUsageError("--threads given twice");
            threadsGiven = true;
            std::wstring text;
            if (arg == L"--threads") {
                if (i + 1 == args.size()) return ApplyUsageError("--threads needs a number");
                text = args[++i];
            } else {
                text = arg.substr(10);
            }
            if (!ParseThreads(text, threads))
                return ApplyUsageError("--threads takes a whole number from 1 to 1024, not '" +
                                       ToUtf8(text) + "'");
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
    SetOutputJpegQuality(quality);

    // From here Ctrl+C only raises a flag, so that no output is left half written.
    CatchInterrupt();
    ImageRecord image;
    int rc = LoadOrReport(image, words[0]);
    if (rc != kExitOk) return rc;
    const std::string sizeProblem =
        CheckStepSizes(image.infoHeader.biWidth, image.infoHeader.biHeight, steps);
    if (!sizeProblem.empty()) {
        ClearImage(image);
        return ApplyUsageError(sizeProblem);
    }
    if (InterruptRequested()) return Interrupted(image);
    if (!RunWatched(image, steps, seed, threads)) return Interrupted(image);
    rc = SaveOrReport(image, words[1]);
    ClearImage(image);
    if (rc == kExitOk && InterruptRequested()) {
        PrintErr("lumarin-batch apply: interrupted while writing; the output is complete\n");
        return kExitInterrupted;
    }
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
                ToUtf8(MenuLabel(command)) + "\t" +
                (command.valuesSynopsis != nullptr ? command.valuesSynopsis : SlotLabels(command)) +
                "\n";
    }
    PrintOut(text);
    return kExitOk;
}
