// The block-wise class of a row. The scope, the seed, sizeAfter and reach
// decide it, except for the kPointwise rows whose pixels depend on the whole
// rectangle they are given rather than on each pixel alone (a flip moves
// pixels across it, equalization and the automatic thresholds read its
// histogram): the table has no field for that, so they are named here.
#include "commands/step_class.h"

#include <algorithm>
#include <string_view>

namespace {

bool InFamily(const ProcessingCommand& command, std::span<const ProcessingCommand> family) {
    return std::any_of(family.begin(), family.end(),
                       [&](const ProcessingCommand& row) { return row.id == command.id; });
}

bool IsNamed(const ProcessingCommand& command, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), std::string_view(command.batchName)) !=
           names.end();
}

}  // namespace

StepClass ClassifyStep(const ProcessingCommand& command) {
    if (command.usesSeed) return StepClass::kSequenceBound;
    if (command.scope == CommandScope::kNeighbourhood && command.reach != nullptr)
        return StepClass::kNeighbourhood;
    if (command.scope == CommandScope::kWholeImage || command.sizeAfter != nullptr)
        return StepClass::kGeometry;
    if (InFamily(command, AutoThresholdCommands()) || IsNamed(command, {"equalize", "levels"}))
        return StepClass::kHistogramGlobal;
    if (IsNamed(command, {"label", "spectrum", "lowpass", "highpass", "bandpass"}))
        return StepClass::kWholePicture;
    if (IsNamed(command, {"flip-vertical", "flip-horizontal"})) return StepClass::kGeometry;
    return StepClass::kPointwise;
}

StepClass ClassifyStep(const ProcessingCommand& command, const CommandArgs& args) {
    if (IsNamed(command, {"levels"}) && args.extra.empty()) return StepClass::kPointwise;
    return ClassifyStep(command);
}

std::string_view StepClassName(StepClass stepClass) {
    switch (stepClass) {
        case StepClass::kPointwise:
            return "pointwise";
        case StepClass::kNeighbourhood:
            return "neighbourhood";
        case StepClass::kHistogramGlobal:
            return "histogram-global";
        case StepClass::kGeometry:
            return "geometry";
        case StepClass::kSequenceBound:
            return "sequence-bound";
        case StepClass::kWholePicture:
            return "whole-picture";
    }
    return "pointwise";
}

int32_t StepReach(const ProcessingCommand& command, const CommandArgs& args) {
    if (ClassifyStep(command) != StepClass::kNeighbourhood) return 0;
    return std::max(0, command.reach(args));
}
