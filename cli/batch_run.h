// Running a many-files plan: a pool of worker threads, each taking the next
// file and reading, processing and writing it, so that at most one image per
// worker is in memory; failure lines, the progress line on a terminal, and
// the summary, all printed by the calling thread alone.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "cli/batch_inputs.h"
#include "cli/operation_plan.h"

struct BatchRunSettings {
    unsigned jobs;  // at least 1
    uint32_t seed;
    bool seedFromClock;  // the summary names the seed so that the run can be repeated
    bool showProgress;
};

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
std::string SummaryText(std::size_t done, std::size_t failed, std::size_t notStarted,
                        bool interrupted, double seconds, const BatchRunSettings& settings);

constexpr int kExitInterrupted = 130;  // as a shell reports a process ended by SIGINT
