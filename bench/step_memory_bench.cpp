// lumarin_step_memory_bench: the peak resident memory of one step as the
// window makes it, above the process's size before the step, in pictures
// (three planes of 8000 x 6000, or LUMARIN_BENCH_SIZE square where it is set): the
// Gaussian of sigma 10 on the whole picture and the 3 x 3 median inside a
// 100 x 100 selection, each as the window runs it (the worker's copy of what
// the step reads, the step, the history's share, the result moved in) and as
// it ran with a whole copy for the worker and a whole copy for the history.
// Each case runs in a child process of its own, with the peak reset
// (/proc/self/clear_refs) once the picture is in place, on every logical
// processor as the window's worker. Linux only; figures are printed, never
// asserted.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>

#include "bench/bench_image.h"
#include "bench/bench_size.h"
#include "commands/command_table.h"
#include "history/history.h"
#include "image/image_record.h"
#include "image/memory.h"
#include "work/work_context.h"

namespace {

// A VmRSS or VmHWM line of /proc/self/status, in bytes.
long long StatusBytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0)
            return std::atoll(line.c_str() + length + 1) * 1024;
    return -1;
}

bool ResetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return static_cast<bool>(clear.flush());
}

// The step as the window makes it now.
void WindowStep(History& history, ImageRecord& current, const HistoryStep& step,
                const WorkContext& work) {
    const ProcessingCommand& command = *step.command;
    const std::optional<StepPart> part =
        PartOfStep(command, step.args, current.Width(), current.Height());
    ImageRecord result;
    ResetImage(result);
    if (part.has_value()) {
        CopyStepPart(current, *part, result);
        RunCommandOnPart(command, result, step.args, work);
        PushAreaStep(history, current, step, part->changed, step.args.region);
        PutStepPartBack(result, *part, current);
        ClearImage(result);
        return;
    }
    CopyImage(result, current);
    RunCommand(command, result, step.args, work);
    PushStepTakingPlanes(history, current, step, step.args.region);
    ClearImage(current);
    current = result;
}

// The step with a whole copy for the worker and one for the history.
void CopyingStep(History& history, ImageRecord& current, const HistoryStep& step,
                 const WorkContext& work) {
    ImageRecord result;
    ResetImage(result);
    CopyImage(result, current);
    RunCommand(*step.command, result, step.args, work);
    PushStep(history, current, step, step.args.region);
    ClearImage(current);
    current = result;
}

// In a child: the peak above the size before the step, in pictures.
double MeasureInChild(bool window, const HistoryStep& step, int32_t width, int32_t height) {
    int pipes[2];
    if (pipe(pipes) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        ImageRecord current = RandomBenchImage(width, height);
        History history;
        ResetHistory(history, L"", std::size_t{4} << 30);
        const WorkContext work{LogicalProcessorCount()};
        double pictures = -1;
        if (ResetPeak()) {
            const long long before = StatusBytes("VmRSS:");
            (window ? WindowStep : CopyingStep)(history, current, step, work);
            const long long peak = StatusBytes("VmHWM:");
            pictures = static_cast<double>(peak - before) / (3.0 * PixelCount(current));
        }
        if (write(pipes[1], &pictures, sizeof pictures) != sizeof pictures) _exit(1);
        _exit(0);
    }
    close(pipes[1]);
    double pictures = -1;
    if (read(pipes[0], &pictures, sizeof pictures) != sizeof pictures) pictures = -1;
    close(pipes[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return pictures;
}

HistoryStep Step(const char* name, double value, std::optional<PixelRect> region) {
    HistoryStep step{StepKind::kCommand, FindCommandByName(name), {{value, 0, 0}, 0}};
    step.args.region = region;
    return step;
}

}  // namespace

int main() {
    int32_t width = 8000, height = 6000;
    if (std::getenv("LUMARIN_BENCH_SIZE") != nullptr) width = height = BenchSize();
    const struct {
        const char* name;
        HistoryStep step;
        double goal;
    } cases[] = {
        {"gauss=10, whole picture", Step("gauss", 10, std::nullopt), 1.5},
        {"median, 100 x 100 selection",
         Step("median", 0, PixelRect{width / 2, height / 2, 100, 100}), 0.3},
    };
    std::printf(
        "Peak resident memory of one step above the size before it, in pictures of %d x %d "
        "(%.0f MB), %u threads\n",
        width, height, 3.0 * width * height / 1e6, LogicalProcessorCount());
    std::printf("  %-30s %12s %18s %6s\n", "step", "as the window", "with whole copies", "goal");
    for (const auto& c : cases)
        std::printf("  %-30s %12.2f %18.2f %6.2f\n", c.name,
                    MeasureInChild(true, c.step, width, height),
                    MeasureInChild(false, c.step, width, height), c.goal);
    return 0;
}
