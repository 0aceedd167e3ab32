// lumarin-batch apply over many files: the options, the operations, the
// lists of inputs and the report are all checked, and every conflict between
// outputs and inputs found over the whole list (so that every shard refuses
// alike), before the output folder is made or any file is read; then the
// temporaries that a killed run left in the output folders are removed and
// the worker pool runs (batch_run.h).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/batch_inputs.h"
#include "cli/batch_options.h"
#include "cli/batch_platform.h"
#include "cli/batch_run.h"
#include "cli/cli.h"
#include "cli/cli_files.h"
#include "cli/operation_plan.h"
#include "image/bmp_file.h"
#include "image/wide_text.h"
#include "ops/random_source.h"
#include "text/text.h"
#include "work/work_context.h"

namespace fs = std::filesystem;

namespace {

struct ReportCloser {
    explicit ReportCloser(std::FILE* file) : report(file) {}
    std::FILE* report;
    ~ReportCloser() {
        if (report != nullptr && report != stdout) std::fclose(report);
    }
    ReportCloser(const ReportCloser&) = delete;
    ReportCloser& operator=(const ReportCloser&) = delete;
};

}  // namespace

int RunApplyMany(CliArgs args) {
    const double start = SteadySeconds();
    BatchOptions options;
    if (const std::string problem = ParseBatchOptions(args, options); !problem.empty())
        return ApplyUsageError(problem);
    std::vector<PlannedStep> steps(options.words.size());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const std::string problem = PlanStep(options.words[i], steps[i]);
        if (!problem.empty()) return ApplyUsageError(problem);
    }
    if (const std::string problem = ReadInputLists(options, options.inputs); !problem.empty())
        return ApplyUsageError(problem);
    const fs::path outDir = FsPath(options.outDir);
    std::error_code error;
    if (fs::exists(outDir, error) && !fs::is_directory(outDir, error))
        return ApplyUsageError(FormatTextUtf8(TextId::kBatchNotAFolder, {ToUtf8(options.outDir)}));

    BatchFiles batch = CollectBatchFiles(options);
    if (const auto conflicts = FindConflicts(batch); !conflicts.empty()) {
        std::string text;
        for (const std::string& line : conflicts) text += "lumarin-batch apply: " + line + "\n";
        PrintErr(text + "lumarin-batch apply: " + TextUtf8(TextId::kBatchNothingWritten) + "\n");
        return kExitUsage;
    }
    KeepShard(batch, options.shard, options.shardCount);
    std::FILE* report = nullptr;
    if (options.reportGiven) {
        report = OpenForWriting(options.report);
        if (report == nullptr)
            return ApplyUsageError(
                FormatTextUtf8(TextId::kBatchCannotWriteReport, {ToUtf8(options.report)}));
    }
    const ReportCloser closeReport{report};
    for (const fs::path& folder : batch.outputFolders) {
        fs::create_directories(folder, error);
        if (error) {
            PrintErr("lumarin-batch apply: " +
                     FormatTextUtf8(TextId::kBatchCannotMakeFolder,
                                    {ToUtf8(WidePathOf(folder)), error.message()}) +
                     "\n");
            return kExitFileError;
        }
        RemoveLeftoverTemporaries(WidePathOf(folder).c_str());
    }

    BatchRunSettings settings{options.jobs, options.seed, !options.seedGiven, StderrIsTerminal()};
    settings.threads = options.threads == 0 ? 1 : options.threads;
    settings.jpegQuality = options.quality;
    settings.fsync = options.fsync;
    settings.skipExisting = options.skipExisting;
    settings.report = report;
    if (settings.jobs == 0) settings.jobs = LogicalProcessorCount();
    if (!options.seedGiven) settings.seed = SeedFromClock();
    return RunBatch(batch, steps, settings, start);
}
