// Rows of the command table for the filters of any size, in the order of
// the "フィルタ(&L)" menu, and for the two automatic thresholds of
// "二値化(&B)". A radius takes the integer part of its slot's value, which is
// already clamped into the slot's range; the custom kernel's word has a
// syntax of its own (kernel_syntax.h) and its own dialog in the window.
#include <cmath>

#include "commands/command_table.h"
#include "commands/kernel_syntax.h"
#include "commands/param_text.h"
#include "filters/large_filters.h"
#include "ops/auto_threshold.h"

namespace {

using RunFunction = void (*)(ImageRecord& image, const CommandArgs& args, const WorkContext& work);

constexpr ParamSlotSpec kUnused = {false, TextId::kSlotUnused, 0, 0};
constexpr ParamSlotSpec kSigma = {true, TextId::kSlotSigma, 0.1, 30};
constexpr ParamSlotSpec kRadius100 = {true, TextId::kSlotRadius100, 1, 100};
constexpr ParamSlotSpec kRadius50 = {true, TextId::kSlotRadius50, 1, 50};
constexpr ParamSlotSpec kAmount = {true, TextId::kSlotAmount, 0.1, 5};

// The dialog and the batch tool clamp already; a value from elsewhere (a
// test, a replayed step) is clamped here as well, so that no call can ask
// for a window beyond the menu's ranges.
double InSlot(double value, const ParamSlotSpec& slot) {
    return ClampParamValue(value, slot.minValue, slot.maxValue);
}

// A radius: the integer part of the value, clamped into its slot.
int32_t Radius(double value, const ParamSlotSpec& slot) {
    return static_cast<int32_t>(InSlot(value, slot));
}

double Sigma(const CommandArgs& args) {
    return InSlot(args.values[0], kSigma);
}

int32_t ReachOfRadius(const CommandArgs& args) {
    return Radius(args.values[0], kRadius100);
}
int32_t ReachOfMedian(const CommandArgs& args) {
    return Radius(args.values[0], kRadius50);
}
int32_t ReachOfTwoRadii(const CommandArgs& args) {
    return 2 * Radius(args.values[0], kRadius100);
}
int32_t ReachOfSigma(const CommandArgs& args) {
    return GaussianRadius(Sigma(args));
}
int32_t ReachOfKernel(const CommandArgs& args) {
    CustomKernel kernel;
    if (!KernelFromArgs(args, kernel)) return 0;
    return std::max(kernel.width, kernel.height) / 2;
}

constexpr ProcessingCommand Filter(int id, const char* batchName, TextId label, ParamSlotSpec slot0,
                                   ParamSlotSpec slot1, RunFunction run,
                                   int32_t (*reach)(const CommandArgs&)) {
    ProcessingCommand command = {
        id, batchName, label, CommandKind::kOperation, true, {slot0, slot1, kUnused}, run};
    command.scope = CommandScope::kNeighbourhood;
    command.reach = reach;
    return command;
}

template <void (*Operation)(ImageRecord&, int32_t, const WorkContext&), const ParamSlotSpec& kSlot>
void RunRadius(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    Operation(image, Radius(args.values[0], kSlot), work);
}

void RunGauss(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    GaussianBlur(image, Sigma(args), work);
}

void RunUnsharp(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    UnsharpMask(image, Sigma(args), InSlot(args.values[1], kAmount), work);
}

void RunKernel(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    CustomKernel kernel;
    if (KernelFromArgs(args, kernel)) CustomKernelFilter(image, kernel, work);
}

std::string ParseKernelValues(std::wstring_view text, bool hasValues, CommandArgs& args) {
    CustomKernel kernel;
    std::string problem = ParseKernelText(hasValues ? text : std::wstring_view(), kernel);
    if (problem.empty()) KernelToArgs(kernel, args);
    return problem;
}

std::wstring FormatKernelValues(const CommandArgs& args) {
    CustomKernel kernel;
    return KernelFromArgs(args, kernel) ? FormatKernelText(kernel) : std::wstring();
}

constexpr ProcessingCommand KernelRow() {
    ProcessingCommand command =
        Filter(40208, "kernel", TextId::kCommandKernel, kUnused, kUnused, RunKernel, ReachOfKernel);
    command.asksForParams = false;
    command.parseValues = ParseKernelValues;
    command.formatValues = FormatKernelValues;
    command.valuesSynopsis = "WxH:C1,C2,...[,div=D][,off=O]";
    command.ownDialog = true;
    return command;
}

constexpr ProcessingCommand kLargeFilterCommands[] = {
    Filter(40200, "gauss", TextId::kCommandGauss, kSigma, kUnused, RunGauss, ReachOfSigma),
    Filter(40201, "box", TextId::kCommandBox, kRadius100, kUnused, RunRadius<BoxMean, kRadius100>,
           ReachOfRadius),
    Filter(40202, "median-r", TextId::kCommandMedian, kRadius50, kUnused,
           RunRadius<MedianFilter, kRadius50>, ReachOfMedian),
    Filter(40203, "min", TextId::kCommandMin, kRadius100, kUnused,
           RunRadius<MinimumFilter, kRadius100>, ReachOfRadius),
    Filter(40204, "max", TextId::kCommandMax, kRadius100, kUnused,
           RunRadius<MaximumFilter, kRadius100>, ReachOfRadius),
    Filter(40205, "open", TextId::kCommandOpen, kRadius100, kUnused,
           RunRadius<OpeningFilter, kRadius100>, ReachOfTwoRadii),
    Filter(40206, "close", TextId::kCommandClose, kRadius100, kUnused,
           RunRadius<ClosingFilter, kRadius100>, ReachOfTwoRadii),
    Filter(40207, "unsharp", TextId::kCommandUnsharp, kSigma, kAmount, RunUnsharp, ReachOfSigma),
    KernelRow(),
};

template <void (*Operation)(ImageRecord&, const WorkContext&)>
void RunAuto(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    Operation(image, work);
}

constexpr ProcessingCommand kAutoThresholdCommands[] = {
    {40124,
     "otsu",
     TextId::kCommandOtsu,
     CommandKind::kOperation,
     false,
     {kUnused, kUnused, kUnused},
     RunAuto<OtsuThreshold>},
    {40125,
     "triangle",
     TextId::kCommandTriangle,
     CommandKind::kOperation,
     false,
     {kUnused, kUnused, kUnused},
     RunAuto<TriangleThreshold>},
};

}  // namespace

std::span<const ProcessingCommand> LargeFilterCommands() {
    return kLargeFilterCommands;
}

std::span<const ProcessingCommand> AutoThresholdCommands() {
    return kAutoThresholdCommands;
}
