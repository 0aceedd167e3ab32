// What the Google Benchmark programs share: the image size they run at
// (bench_size.h), and a reporter that prints Google Benchmark's table and
// keeps each benchmark's real time (the median when repeated) for the
// programs' own summaries.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "bench/bench_size.h"

class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single)
                milliseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
    }

    // The time of a benchmark by name, in its own unit (ms here); -1 when it did not run.
    double Milliseconds(const std::string& name) const {
        const auto it = milliseconds.find(name);
        return it == milliseconds.end() ? -1.0 : it->second;
    }

    std::map<std::string, double> milliseconds;
};
