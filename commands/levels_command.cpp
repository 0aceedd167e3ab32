// The row of the levels step (brightness and contrast):
//
//   levels=LO,HI[,GAMMA]   whole numbers 0 <= LO < HI <= 255, GAMMA 0.1 to 10 (default 1)
//   levels=auto[,SAT]      LO and HI from the histogram, SAT 0 to 10 percent (default 0.35)
//
// The manual form travels in the three slots, so that the window can ask for
// it through the parameter dialog; the automatic form puts its saturation in
// CommandArgs::extra, which the manual form leaves empty.
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "commands/geometry_args.h"
#include "commands/step_syntax.h"
#include "image/wide_text.h"
#include "ops/levels.h"

namespace {

// Defines the command table's row for the levels step and the three functions behind it, which
// parse its text, format it again and run it. They share one convention: a non-empty
// CommandArgs::extra means the automatic form and holds its saturation, while an empty one means
// the three slots hold low, high and gamma. ParseLevels sets up that state, and RunLevels and
// FormatLevels test extra before they look at the slots.
constexpr double kMinLevelsGamma = 0.1;
constexpr double kMaxLevelsGamma = 10.0;
constexpr double kMaxLevelsSaturation = 10.0;

// The low end stops at 254 and the high end starts at 1, so that each leaves room for the other
// within 0 to 255.
constexpr ParamSlotSpec kLow = {true, TextId::kSlotLevelsLow, 0, 254};
constexpr ParamSlotSpec kHigh = {true, TextId::kSlotLevelsHigh, 1, 255};
constexpr ParamSlotSpec kGamma = {true, TextId::kSlotLevelsGamma, kMinLevelsGamma, kMaxLevelsGamma};

void RunLevels(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    if (!args.extra.empty()) return AutoLevels(image, args.extra[0], work);
    // A gamma slot of 0 lies outside the slot's range and is taken as not given, which means 1.
    const double gamma = args.values[2] == 0.0 ? 1.0 : args.values[2];
    ApplyLevels(image, static_cast<int32_t>(args.values[0]), static_cast<int32_t>(args.values[1]),
                gamma, work);
}

// Returns the problem as text, or an empty string on success; args changes only once the whole
// text has been accepted.
std::string ParseLevels(std::wstring_view text, bool hasValues, CommandArgs& args) {
    const std::string_view usage = TextUtf8(TextId::kStepLevelsUsage);
    if (!hasValues) return FormatTextUtf8(TextId::kStepNeedsValues, {usage});
    const std::vector<std::wstring_view> values = SplitStepValues(text);
    if (values[0] == L"auto") {
        if (values.size() > 2) return FormatTextUtf8(TextId::kStepOneValueAfterAuto, {usage});
        double saturation = kDefaultLevelsSaturation;
        // The default stays in place for a bare "auto"; the number is parsed only when a second
        // value exists.
        if (values.size() == 2 && (!ParseDecimalText(values[1], saturation) || saturation < 0.0 ||
                                   saturation > kMaxLevelsSaturation))
            return FormatTextUtf8(TextId::kStepSaturationRange, {ToUtf8(values[1])});
        // This entry alone selects the automatic form; the slots keep their old values, which are
        // then not read.
        args.extra = {saturation};
        return {};
    }
    if (values.size() < 2 || values.size() > 3)
        return FormatTextUtf8(TextId::kStepTwoOrThreeValues, {usage});
    int64_t low = 0, high = 0;
    // Both numbers must parse before they are compared. Equal ends such as "100,100" are refused,
    // and the range is checked before anything is stored.
    if (!ParseWholeNumberText(values[0], low) || !ParseWholeNumberText(values[1], high) ||
        low > 255 || high > 255 || low >= high)
        return FormatTextUtf8(TextId::kStepLevelsRange, {ToUtf8(values[0]), ToUtf8(values[1])});
    double gamma = 1.0;
    if (values.size() == 3 &&
        (!ParseDecimalText(values[2], gamma) || gamma < kMinLevelsGamma || gamma > kMaxLevelsGamma))
        return FormatTextUtf8(TextId::kStepGammaRange, {ToUtf8(values[2])});
    args.values[0] = static_cast<double>(low);
    args.values[1] = static_cast<double>(high);
    args.values[2] = gamma;
    // A saturation left from an earlier automatic step would make RunLevels ignore the slots just
    // set.
    args.extra.clear();
    return {};
}

std::wstring FormatLevels(const CommandArgs& args) {
    if (!args.extra.empty()) {
        // The exact comparison is enough, because a bare "auto" stores this very constant.
        if (args.extra[0] == kDefaultLevelsSaturation) return L"auto";
        return L"auto," + FormatStepValue(args.extra[0]);
    }
    std::wstring text = FormatStepValue(args.values[0]) + L"," + FormatStepValue(args.values[1]);
    // Both 1 and 0 run as gamma 1, so neither is written: 10, 200 and 1 give "10,200".
    if (args.values[2] != 1.0 && args.values[2] != 0.0)
        text += L"," + FormatStepValue(args.values[2]);
    return text;
}

constexpr ProcessingCommand LevelsRow() {
    ProcessingCommand command = {40230,
                                 "levels",
                                 TextId::kCommandLevels,
                                 CommandKind::kOperation,
                                 true,
                                 {kLow, kHigh, kGamma},
                                 RunLevels};
    // The two must stay a pair: what FormatLevels writes has to be text that ParseLevels accepts.
    command.parseValues = ParseLevels;
    command.formatValues = FormatLevels;
    command.valuesSynopsis = "LO,HI[,GAMMA] | auto[,SAT]";
    return command;
}

constexpr ProcessingCommand kLevelsCommands[] = {LevelsRow()};

}  // namespace

// The span refers to the constant array above, which lasts for the whole run, so callers may keep
// it.
std::span<const ProcessingCommand> LevelsCommands() {
    return kLevelsCommands;
}
