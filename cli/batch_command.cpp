// lumarin-batch apply over many files: the options, the operations and the
// inputs are all checked, and every conflict between outputs and inputs
// found, before the output folder is made or any file is read; then the
// worker pool runs (batch_run.h).
#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch_inputs.h"
#include "cli/batch_options.h"
#include "cli/batch_platform.h"
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "cli/operation_plan.h"
#include "image/wide_text.h"
#include "ops/random_source.h"

namespace fs = std::filesystem;

int RunApplyMany(CliArgs args) {
    const double start = SteadySeconds();
    BatchOptions options;
    if (const std::string problem = ParseBatchOptions(args, options); !problem.empty())
        return ApplyUsageError(problem);
    std::vector<PlannedStep> steps(options.operations.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string problem = PlanStep(options.operations[i], steps[i]);
        if (!problem.empty()) return ApplyUsageError(problem);
    }
    const fs::path outDir = FsPath(options.outDir);
    std::error_code error;
    if (fs::exists(outDir, error) && !fs::is_directory(outDir, error))
        return ApplyUsageError("-o " + ToUtf8(options.outDir) + " is not a folder");

    const BatchFiles batch = CollectBatchFiles(options);
    if (const auto conflicts = FindConflicts(batch); !conflicts.empty()) {
        std::string text;
        for (const std::string& line : conflicts) text += "lumarin-batch apply: " + line + "\n";
        PrintErr(text + "lumarin-batch apply: nothing written\n");
        return kExitUsage;
    }
    for (const fs::path& folder : batch.outputFolders) {
        fs::create_directories(folder, error);
        if (error) {
            PrintErr("lumarin-batch apply: cannot make the folder " + ToUtf8(WidePathOf(folder)) +
                     ": " + error.message() + "\n");
            return kExitFileError;
        }
    }

    SetOutputJpegQuality(options.quality);
    BatchRunSettings settings{options.jobs, options.seed, !options.seedGiven, StderrIsTerminal()};
    if (settings.jobs == 0) settings.jobs = std::max(1U, std::thread::hardware_concurrency());
    if (!options.seedGiven) settings.seed = SeedFromClock();
    return RunBatch(batch, steps, settings, start);
}
