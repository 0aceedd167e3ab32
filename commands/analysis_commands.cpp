// The row of the command table for the analysis family: the label step,
// which paints every object of the foreground with the colour of its number
// and the ground black (analysis/label_colours.h). Its word is
//
//   label[=T[,dark][,4]]
//
// T the threshold of the foreground (0 to 255, 128 when left out), dark for
// dark objects on a light ground, 4 for objects joined only through their
// four neighbours (8 otherwise). Inside a rectangle only the rectangle is
// labelled, in its own scan, as RunCommand gives a pointwise row the
// rectangle alone.
#include <string>
#include <vector>

#include "analysis/label_colours.h"
#include "commands/command_table.h"
#include "commands/geometry_args.h"
#include "commands/step_syntax.h"
#include "image/wide_text.h"

namespace {

constexpr ParamSlotSpec kUnused = {false, TextId::kSlotUnused, 0, 0};

// Appended piece by piece: GCC 12 warns wrongly (-Wrestrict) on "'" + text.
std::string Quoted(std::wstring_view text) {
    std::string quoted = "'";
    quoted += ToUtf8(text);
    quoted += "'";
    return quoted;
}

ObjectRule RuleOfArgs(const CommandArgs& args) {
    ObjectRule rule;
    if (args.extra.size() < 3) return rule;
    rule.threshold = static_cast<int>(args.extra[0]);
    rule.dark = args.extra[1] != 0;
    rule.connectivity = args.extra[2] == 4 ? 4 : 8;
    return rule;
}

std::string ParseLabel(std::wstring_view text, bool hasValues, CommandArgs& args) {
    ObjectRule rule;
    if (hasValues) {
        const std::vector<std::wstring_view> values = SplitStepValues(text);
        int64_t threshold = 0;
        if (!ParseWholeNumberText(values[0], threshold) || threshold > 255)
            return FormatTextUtf8(TextId::kStepLabelThreshold,
                                  {Quoted(values[0]), TextUtf8(TextId::kStepLabelUsage)});
        rule.threshold = static_cast<int>(threshold);
        bool darkGiven = false, connectivityGiven = false;
        for (std::size_t i = 1; i < values.size(); ++i) {
            if (values[i] == L"dark" && !darkGiven) {
                rule.dark = darkGiven = true;
            } else if ((values[i] == L"4" || values[i] == L"8") && !connectivityGiven) {
                rule.connectivity = values[i] == L"4" ? 4 : 8;
                connectivityGiven = true;
            } else {
                return FormatTextUtf8(TextId::kStepLabelOption,
                                      {Quoted(values[i]), TextUtf8(TextId::kStepLabelUsage)});
            }
        }
    }
    args.extra = {static_cast<double>(rule.threshold), rule.dark ? 1.0 : 0.0,
                  static_cast<double>(rule.connectivity)};
    return {};
}

std::wstring FormatLabel(const CommandArgs& args) {
    const ObjectRule rule = RuleOfArgs(args);
    const ObjectRule defaults;
    if (rule.threshold == defaults.threshold && rule.dark == defaults.dark &&
        rule.connectivity == defaults.connectivity)
        return {};
    std::wstring text = std::to_wstring(rule.threshold);
    if (rule.dark) text += L",dark";
    if (rule.connectivity == 4) text += L",4";
    return text;
}

void RunLabel(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    PaintObjects(image, RuleOfArgs(args), work);
}

constexpr ProcessingCommand LabelRow() {
    ProcessingCommand command = {40220,
                                 "label",
                                 TextId::kCommandLabel,
                                 CommandKind::kOperation,
                                 false,
                                 {kUnused, kUnused, kUnused},
                                 RunLabel};
    command.parseValues = ParseLabel;
    command.formatValues = FormatLabel;
    command.valuesSynopsis = "T[,dark][,4]";
    command.ownDialog = true;  // the window asks T, dark and the connectivity
    return command;
}

constexpr ProcessingCommand kAnalysisCommands[] = {LabelRow()};

}  // namespace

std::span<const ProcessingCommand> AnalysisCommands() {
    return kAnalysisCommands;
}
