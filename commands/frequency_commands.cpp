// Rows of the command table for the frequency domain: the power spectrum
// and the three filters on the picture's transform (frequency/frequency.h).
// The filters' words have a syntax of their own:
//
//   lowpass=R[,TYPE[,N]]  highpass=R[,TYPE[,N]]  bandpass=R1,R2[,TYPE[,N]]
//
// R, R1 < R2 positive numbers (in the spectrum's pixels, with no upper
// bound); TYPE ideal, gauss (the default) or butterworth; N, butterworth's
// order only, a whole number from 1 to 10 (default 2). The values travel in
// CommandArgs::extra as {R or R1, R2 (0 otherwise), type, order}. Inside a
// rectangle every step works on the rectangle as a picture of its own.
#include <string>
#include <vector>

#include "commands/command_table.h"
#include "commands/geometry_args.h"
#include "commands/step_syntax.h"
#include "frequency/frequency.h"
#include "image/wide_text.h"

namespace {

constexpr ParamSlotSpec kUnused = {false, TextId::kSlotUnused, 0, 0};
// Used in two places that must agree: ParseFilter fills it in when no order is written, and
// FormatFilter leaves an order out when it equals this.
constexpr int kDefaultOrder = 2;

struct ShapeName {
    FrequencyShape shape;
    const wchar_t* name;
};
// The index in this array is the number stored in extra[2], so changing the order changes the
// meaning of arguments already built. The default index 1 in ParseFilter and the bounds 2 and 3 in
// the code below depend on it too.
constexpr ShapeName kShapes[] = {
    {FrequencyShape::kIdeal, L"ideal"},
    {FrequencyShape::kGauss, L"gauss"},
    {FrequencyShape::kButterworth, L"butterworth"},
};

std::string Quoted(std::wstring_view text) {
    std::string quoted = "'";
    quoted += ToUtf8(text);
    quoted += "'";
    return quoted;
}

// Turns the four stored numbers back into a filter and checks them again, because args need not
// have come from ParseFilter. On false the filter may be partly filled and must not be used.
bool SpecFromArgs(FrequencyPass pass, const CommandArgs& args, FrequencyFilterSpec& filter) {
    if (args.extra.size() != 4) return false;
    filter.pass = pass;
    filter.radius = args.extra[0];
    filter.outerRadius = args.extra[1];
    const int shape = static_cast<int>(args.extra[2]);
    // Checked before the lookup, as the number is used as an index into kShapes.
    if (shape < 0 || shape > 2) return false;
    filter.shape = kShapes[shape].shape;
    filter.order = static_cast<int>(args.extra[3]);
    // Written as a negated comparison so that a radius that is NaN is refused as well.
    if (!(filter.radius > 0.0) || filter.order < 1 || filter.order > kMaxButterworthOrder)
        return false;
    // Only a band pass has a second radius to compare; for the other two, extra[1] is 0 and is not
    // looked at.
    return pass != FrequencyPass::kBandPass || filter.outerRadius > filter.radius;
}

// Reads the radii first, then the type, then the order, and returns an error text at the first
// problem. args is written only after every check has passed, so a refused step leaves it as it
// was. An empty result means success.
template <FrequencyPass kPass>
std::string ParseFilter(std::wstring_view text, bool hasValues, CommandArgs& args) {
    const bool band = kPass == FrequencyPass::kBandPass;
    const std::string usage =
        TextUtf8(band                               ? TextId::kStepBandpassUsage
                 : kPass == FrequencyPass::kLowPass ? TextId::kStepLowpassUsage
                                                    : TextId::kStepHighpassUsage);
    const std::string withTypes = usage + TextUtf8(TextId::kStepFrequencyTypes);
    if (!hasValues)
        return FormatTextUtf8(band ? TextId::kStepNeedsTwoRadii : TextId::kStepNeedsRadius,
                              {withTypes});
    const std::vector<std::wstring_view> values = SplitStepValues(text);
    const std::size_t radii = band ? 2 : 1;
    if (values.size() < radii) return FormatTextUtf8(TextId::kStepNeedsTwoRadii, {withTypes});
    double radius[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < radii; ++i)
        if (!ParseDecimalText(values[i], radius[i]) || !(radius[i] > 0.0))
            return FormatTextUtf8(TextId::kStepRadiusAboveZero, {Quoted(values[i]), usage});
    // Equal radii are refused too: 10,40 passes, 40,40 does not.
    if (band && !(radius[0] < radius[1])) return FormatTextUtf8(TextId::kStepInnerRadius, {usage});
    // Index 1 is gauss, the type used when the text ends after the radii.
    int shape = 1;
    int order = kDefaultOrder;
    if (values.size() > radii) {
        // The names must match exactly, in lower case. With lowpass=5,30 the 30 stands where the
        // type belongs and is reported as an unknown type.
        shape = -1;
        for (int i = 0; i < 3; ++i)
            if (values[radii] == kShapes[i].name) shape = i;
        if (shape < 0)
            return FormatTextUtf8(TextId::kStepUnknownFrequencyType, {Quoted(values[radii])});
    }
    // An order can follow only a written type, so shape is a valid index here. This test comes
    // before the count of values, so lowpass=20,gauss,2,5 is reported for its order, not for its
    // length.
    if (values.size() > radii + 1) {
        if (kShapes[shape].shape != FrequencyShape::kButterworth)
            return FormatTextUtf8(TextId::kStepOrderOnlyButterworth, {usage});
        int64_t n = 0;
        if (!ParseWholeNumberText(values[radii + 1], n) || n < 1 || n > kMaxButterworthOrder)
            return FormatTextUtf8(TextId::kStepOrderRange, {Quoted(values[radii + 1])});
        order = static_cast<int>(n);
    }
    if (values.size() > radii + 2) return FormatTextUtf8(TextId::kStepTooManyValues, {withTypes});
    // For example, lowpass=20 gives {20, 0, 1, 2} and bandpass=10,40,butterworth,3 gives {10, 40,
    // 2, 3}.
    args.extra = {radius[0], band ? radius[1] : 0.0, static_cast<double>(shape),
                  static_cast<double>(order)};
    return {};
}

// The inverse of ParseFilter in its shortest form: defaults are left out, so {20, 0, 1, 2} becomes
// 20 again. Arguments that SpecFromArgs refuses give an empty text.
template <FrequencyPass kPass>
std::wstring FormatFilter(const CommandArgs& args) {
    FrequencyFilterSpec filter;
    if (!SpecFromArgs(kPass, args, filter)) return {};
    std::wstring text = FormatStepValue(filter.radius);
    if (kPass == FrequencyPass::kBandPass) text += L"," + FormatStepValue(filter.outerRadius);
    if (filter.shape != FrequencyShape::kGauss)
        text += std::wstring(L",") + kShapes[static_cast<int>(args.extra[2])].name;
    // The order appears only after the name butterworth, which the test above has already written,
    // so it cannot land in the type's position.
    if (filter.shape == FrequencyShape::kButterworth && filter.order != kDefaultOrder)
        text += L"," + std::to_wstring(filter.order);
    return text;
}

// Does nothing to the image when the arguments do not form a valid filter; no error is reported
// from here.
template <FrequencyPass kPass>
void RunFilter(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    FrequencyFilterSpec filter;
    if (SpecFromArgs(kPass, args, filter)) FrequencyFilter(image, filter, work);
}

void RunSpectrum(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    PowerSpectrum(image, work);
}

// One kPass selects the run, parse and format functions together, so a row cannot parse as one
// kind of filter and run as another.
template <FrequencyPass kPass>
constexpr ProcessingCommand FilterRow(int id, const char* batchName, TextId menuLabel,
                                      const char* synopsis) {
    ProcessingCommand command = {id,
                                 batchName,
                                 menuLabel,
                                 CommandKind::kOperation,
                                 false,
                                 {kUnused, kUnused, kUnused},
                                 RunFilter<kPass>};
    command.parseValues = ParseFilter<kPass>;
    command.formatValues = FormatFilter<kPass>;
    command.valuesSynopsis = synopsis;
    command.ownDialog = true;
    return command;
}

// The spectrum takes no values, so its row sets no parse or format function.
constexpr ProcessingCommand kFrequencyCommands[] = {
    {40210,
     "spectrum",
     TextId::kCommandSpectrum,
     CommandKind::kOperation,
     false,
     {kUnused, kUnused, kUnused},
     RunSpectrum},
    FilterRow<FrequencyPass::kLowPass>(40211, "lowpass", TextId::kCommandLowpass, "R[,TYPE[,N]]"),
    FilterRow<FrequencyPass::kHighPass>(40212, "highpass", TextId::kCommandHighpass,
                                        "R[,TYPE[,N]]"),
    FilterRow<FrequencyPass::kBandPass>(40213, "bandpass", TextId::kCommandBandpass,
                                        "R1,R2[,TYPE[,N]]"),
};

}  // namespace

std::span<const ProcessingCommand> FrequencyCommands() {
    return kFrequencyCommands;
}
