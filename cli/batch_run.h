// Running a many-files plan: a pool of worker threads, each taking the next
// file and reading, processing and writing it, so that at most one image per
// worker is in memory; failure lines, the progress line on a terminal, and
// the summary, all printed by the calling thread alone; the report's lines
// as each file ends.
//
// Outputs go to a temporary in their folder and are renamed over the target
// when complete. By default nothing is flushed: the system writes them back.
// With fsync the workers hand their complete temporaries to a flusher
// thread, which makes each group durable with one pass (start of writeback at
// the hand-over, a flush of every file, the renames, a flush of each folder:
// CommitTogether); a group is every output handed over while the previous
// group was being flushed, so that the flushes overlap the work and their
// count adapts to the disk.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "cli/batch_inputs.h"
#include "cli/operation_plan.h"

struct BatchRunSettings {
    unsigned jobs;  // at least 1
    uint32_t seed;
    bool seedFromClock;  // the summary names the seed so that the run can be repeated
    bool showProgress;
    unsigned threads = 1;                   // for one file's operations (WorkContext::threads)
    int jpegQuality = kDefaultJpegQuality;  // of JPEG outputs
    bool fsync = false;                     // durable when RunBatch returns
    bool skipExisting = false;              // an output there and not older than its input is kept
    std::FILE* report = nullptr;
};

enum class FileStatus { kDone, kSkipped, kFailed };

// One line of the report.
struct ReportEntry {
    std::wstring input;
    std::optional<std::wstring> output;  // none for a folder that could not be listed
    FileStatus status;
    std::string reason;             // a failure's messages, on one line
    int32_t width = 0, height = 0;  // of a done file's output
    double milliseconds = 0;
};

// A JSON object and "\n": "input", "output", "status", "reason" (failed),
// "width" and "height" (done), "milliseconds", and "lossy_name": true when a
// name had code units that UTF-8 cannot carry (written as U+FFFD).
std::string ReportLine(const ReportEntry& entry);

// Runs every file; returns the exit code: 0, the worst of kExitRefused and
// kExitFileError, or 130 after Ctrl+C. startSeconds is when the command
// started, on the steady clock, for the time in the summary.
int RunBatch(const BatchFiles& batch, std::span<const PlannedStep> steps,
             const BatchRunSettings& settings, double startSeconds);

// The steady clock in seconds.
double SteadySeconds();

// The texts, apart so that they can be checked directly.
std::string ProgressText(std::size_t finished, std::size_t total, std::size_t failed,
                         double elapsedSeconds);
// The skipped count shows when settings.skipExisting is on.
std::string SummaryText(std::size_t done, std::size_t skipped, std::size_t failed,
                        std::size_t notStarted, bool interrupted, double seconds,
                        const BatchRunSettings& settings);

constexpr int kExitInterrupted = 130;  // as a shell reports a process ended by SIGINT

// The progress line of both forms of apply on standard error: lines that
// scroll, and the line of progress drawn over itself below them with a
// carriage return (spaces over what is left of a longer one: no terminal
// codes, which the Windows console would print as they are). Nothing is
// drawn when it is not shown (standard error is no terminal).
class ProgressLine {
  public:
    explicit ProgressLine(bool shown) : shown_(shown) {}
    // A line that stays: the progress is erased first.
    void Line(const std::string& text);
    void Draw(const std::string& text);
    void Erase();

  private:
    bool shown_;
    std::size_t width_ = 0;
};

// The worker-and-watch loop of both forms of apply: task(0) ... task(count
// - 1) run at once on threads of the work pool (StartPoolTasks) while the
// calling thread, which alone prints, calls watch(false) every period and
// whenever a task calls Nudge, and watch(true) once when every task has
// returned.
class WatchedRun {
  public:
    void Run(unsigned count, const std::function<void(unsigned task)>& task,
             std::chrono::milliseconds period, const std::function<void(bool last)>& watch);
    // Wakes the watch before its period is over (from any thread).
    void Nudge();

  private:
    // Shared with the tasks' last steps, which may still be leaving when Run
    // returns.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        unsigned running = 0;
        bool nudged = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
