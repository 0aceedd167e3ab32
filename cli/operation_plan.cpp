// Parsing the operation words of lumarin-batch apply against the command
// table, and running the planned steps. Values go through the parameter
// dialog's own text rule and clamp to their slot's range, so the batch tool
// and the window compute alike.
#include "cli/operation_plan.h"

#include <vector>

#include "cli/batch_options.h"
#include "commands/param_text.h"
#include "commands/step_syntax.h"
#include "image/wide_text.h"
#include "text/text.h"

namespace {

// Turns operation words into steps, checks the steps against an image size and runs them. PlanStep
// sets step.command, which CheckStepSizes and RunSteps dereference without a test, so they may be
// given only steps for which PlanStep returned an empty string. CheckStepSizes works on numbers
// alone and touches no image; RunSteps changes the image in place. Synopsis and SlotLabels word
// both the operation list and the messages about a wrong number of values.
bool IsApplyOperation(const ProcessingCommand& command) {
    // OperationList and PlanStep share this test, so what the help lists and what the parser
    // accepts stay the same set.
    return command.kind == CommandKind::kOperation && command.run != nullptr;
}

// Empty pieces are kept: "3,,5" gives "3", "" and "5", and an empty text gives one empty value, so
// "NAME=" counts as one value and not as none.
std::vector<std::wstring> SplitValues(const std::wstring& text) {
    std::vector<std::wstring> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(kStepValueSeparator, start);
        // For the last value comma is npos; npos - start is still at least the length left, and
        // substr cuts it to the end of the text.
        values.push_back(text.substr(start, comma - start));
        if (comma == std::wstring::npos) return values;
        start = comma + 1;
    }
}

}  // namespace

// A command's own valuesSynopsis takes precedence over its slots. Without one, two enabled slots
// and a seed give "NAME=VALUE,VALUE[@SEED]".
std::string Synopsis(const ProcessingCommand& command) {
    std::string text = command.batchName;
    if (command.valuesSynopsis != nullptr) {
        text += std::string("=") + command.valuesSynopsis;
        if (command.usesSeed) text += "[@SEED]";
        return text;
    }
    const int values = EnabledSlotCount(command);
    for (int i = 0; i < values; ++i) text += i == 0 ? "=VALUE" : ",VALUE";
    if (command.usesSeed) text += "[@SEED]";
    return text;
}

std::string SlotLabels(const ProcessingCommand& command) {
    std::string text;
    for (const ParamSlotSpec& slot : command.slots) {
        if (!slot.enabled) continue;
        if (!text.empty()) text += ", ";
        text += ToUtf8(SlotLabel(slot));
    }
    return text;
}

std::string OperationList() {
    std::string text;
    for (const ProcessingCommand& command : ProcessingCommands()) {
        if (!IsApplyOperation(command)) continue;
        text += "  " + Synopsis(command);
        if (command.asksForParams) text += "  (" + SlotLabels(command) + ")";
        text += "\n";
    }
    return text;
}

// Takes the word apart from its end: region, then seed, then values, with the name left over. When
// a message is returned, step may be partly filled and must not be run.
std::string PlanStep(const std::wstring& whole, PlannedStep& step) {
    // "@region=X,Y,W,H" comes last, after the seed.
    const std::size_t regionAt = whole.find(kStepRegionMark);
    // The region has to be cut off before the seed is looked for, since its mark starts with an
    // "@" too. Without a region, regionAt is npos and written is the whole word.
    const std::wstring written = whole.substr(0, regionAt);
    // Clears a region left in a step that is used again. The seed needs no such reset, because
    // RunSteps replaces it when ownSeed is false.
    step.args.region.reset();
    if (regionAt != std::wstring::npos) {
        PixelRect region;
        if (!ParseStepRect(std::wstring_view(whole).substr(regionAt + kStepRegionMark.size()),
                           region))
            return FormatTextUtf8(TextId::kBatchStepRegionSyntax, {ToUtf8(whole)});
        step.args.region = region;
    }
    const std::size_t at = written.find(kStepSeedMark);
    const std::wstring word = written.substr(0, at);
    step.ownSeed = at != std::wstring::npos;
    if (step.ownSeed && !ParseWholeNumber(written.substr(at + 1), 0, kMaxSeed, step.args.seed))
        return FormatTextUtf8(TextId::kBatchStepSeedSyntax, {ToUtf8(written)});
    const std::size_t equals = word.find(kStepValuesMark);
    const std::string name = ToUtf8(word.substr(0, equals));
    const ProcessingCommand* command = FindCommandByName(name);
    if (command == nullptr) return FormatTextUtf8(TextId::kBatchUnknownOperation, {name});
    if (!IsApplyOperation(*command)) return FormatTextUtf8(TextId::kBatchNotImageOperation, {name});
    if (step.ownSeed && !command->usesSeed)
        return FormatTextUtf8(TextId::kBatchTakesNoSeed, {name});
    if (step.args.region.has_value() && command->scope == CommandScope::kWholeImage)
        return FormatTextUtf8(TextId::kBatchTakesNoRegion, {name});
    // A command with its own parser bypasses the slot count and clamping below. hasValues tells it
    // "NAME=" from "NAME", as both hand it an empty text.
    if (command->parseValues != nullptr) {
        const bool hasValues = equals != std::wstring::npos;
        const std::wstring text = hasValues ? word.substr(equals + 1) : std::wstring();
        std::string problem = command->parseValues(text, hasValues, step.args);
        if (!problem.empty())
            return FormatTextUtf8(TextId::kBatchOperationProblem, {name, problem});
        step.command = command;
        return {};
    }
    const int needed = EnabledSlotCount(*command);
    std::vector<std::wstring> values;
    if (equals != std::wstring::npos) values = SplitValues(word.substr(equals + 1));
    // The count must match exactly, which also keeps values[next++] below within bounds. "NAME="
    // is refused for an operation without values, because it holds one empty value.
    if (static_cast<int>(values.size()) != needed) {
        if (needed == 0) return FormatTextUtf8(TextId::kBatchTakesNoValues, {name});
        if (needed == 1)
            return FormatTextUtf8(TextId::kBatchTakesOneValue,
                                  {name, Synopsis(*command), SlotLabels(*command)});
        return FormatTextUtf8(
            TextId::kBatchTakesValues,
            {name, std::to_string(needed), Synopsis(*command), SlotLabels(*command)});
    }
    step.command = command;
    // next advances on enabled slots only: if slots 0 and 2 are enabled, "NAME=3,5" puts 3 in slot
    // 0 and 5 in slot 2.
    std::size_t next = 0;
    for (int slot = 0; slot < kParamSlotCount; ++slot) {
        const ParamSlotSpec& wanted = command->slots[slot];
        // A slot that is off reads its empty text, as the dialog's read-only box does.
        const std::wstring text = wanted.enabled ? values[next++] : std::wstring();
        step.args.values[slot] = ParamValueFromText(text, wanted.minValue, wanted.maxValue);
    }
    return {};
}

void RunSteps(ImageRecord& image, std::span<const PlannedStep> steps, uint32_t seed,
              const WorkContext& work) {
    for (const PlannedStep& step : steps) {
        // A copy, so that workers of the many-files form can share one plan.
        CommandArgs args = step.args;
        // Each step without its own seed gets the same one, so its seed does not depend on its
        // place in the plan.
        if (!step.ownSeed) args.seed = seed;
        RunCommand(*step.command, image, args, work);
    }
}

std::string CheckStepSizes(int32_t width, int32_t height, std::span<const PlannedStep> steps) {
    for (const PlannedStep& step : steps) {
        // A region must lie inside the image as the steps before leave it.
        if (step.args.region.has_value() && !RectInsideImage(*step.args.region, width, height))
            return FormatTextUtf8(
                TextId::kBatchStepRegionOutside,
                {step.command->batchName, ToUtf8(FormatStepRect(*step.args.region)),
                 std::to_string(width), std::to_string(height)});
        // The region test comes before this because a region refers to the size the step starts
        // from. A command without sizeAfter passes width and height on unchanged to the next
        // step's test.
        if (step.command->sizeAfter == nullptr) continue;
        const std::string problem = step.command->sizeAfter(step.args, width, height);
        if (!problem.empty())
            return FormatTextUtf8(TextId::kBatchOperationProblem,
                                  {step.command->batchName, problem});
    }
    return {};
}
