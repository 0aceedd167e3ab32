// What the Google Benchmark programs share: the image size they run at
// (bench_size.h), a reporter that prints Google Benchmark's table and keeps
// each benchmark's real time (the median when repeated) for the programs' own
// summaries, and the run itself.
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

// Google Benchmark over every benchmark registered so far, into reporter.
// False when the command line holds an argument that it does not know (it
// says which), and the program then ends with 1.
inline bool RunBenchmarks(int& argc, char** argv, SummaryReporter& reporter) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return true;
}
