// Rows of the command table for the point operations, in the order of the
// image menu: grayscales, binarization, flips and inversion, colour views,
// noise, gamma, histogram.
#include <cmath>
#include <cstdint>

#include "commands/command_table.h"
#include "ops/binarize_gamma.h"
#include "ops/color_views.h"
#include "ops/flip_invert.h"
#include "ops/grayscale.h"
#include "ops/histogram.h"
#include "ops/noise.h"

namespace {

using RunFunction = void (*)(ImageRecord& image, const CommandArgs& args, const WorkContext& work);

constexpr ParamSlotSpec kUnused = {false, TextId::kSlotUnused, 0, 0};
constexpr ParamSlotSpec kNoiseShare = {true, TextId::kSlotNoiseShare, 0, 100};

// A command without parameters.
constexpr ProcessingCommand Plain(int id, const char* batchName, TextId label, RunFunction run) {
    return {id, batchName, label, CommandKind::kOperation, false, {kUnused, kUnused, kUnused}, run};
}

// A command that asks for its parameters first.
constexpr ProcessingCommand Asking(int id, const char* batchName, TextId label, ParamSlotSpec slot0,
                                   ParamSlotSpec slot1, RunFunction run) {
    return {id, batchName, label, CommandKind::kOperation, true, {slot0, slot1, kUnused}, run};
}

// A command whose result depends on the seed of the random source.
constexpr ProcessingCommand Seeded(ProcessingCommand command) {
    command.usesSeed = true;
    return command;
}

template <void (*Operation)(ImageRecord&, const WorkContext&)>
void Run(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    Operation(image, work);
}

template <void (*Operation)(ImageRecord&, int32_t, const WorkContext&), int32_t kComponent>
void RunComponent(ImageRecord& image, const CommandArgs&, const WorkContext& work) {
    Operation(image, kComponent, work);
}

// A slot value truncated toward zero, of which the low 8 bits are passed.
// The dialog keeps the value within 0..255; the limits only keep a value
// from elsewhere from making the conversion undefined.
uint8_t LowByteOfInteger(double value) {
    if (!(value > -2147483648.0)) return 0;
    if (value >= 2147483647.0) return 255;
    return static_cast<uint8_t>(static_cast<int32_t>(value) & 0xFF);
}

void RunThreshold(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    Binarize(image, 255, LowByteOfInteger(args.values[0]), work);
}

// Slot 0 is the minimum, slot 1 the maximum.
void RunRange(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    Binarize(image, LowByteOfInteger(args.values[1]), LowByteOfInteger(args.values[0]), work);
}

// The dialog asks for the variance; the noise takes the standard deviation.
void RunGaussian(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    AddGaussianNoise(image, std::sqrt(args.values[0]), args.values[1], args.seed, work);
}

void RunImpulse(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    AddImpulseNoise(image, args.values[0], args.seed, work);
}

void RunSaltPepper(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    AddSaltPepperNoise(image, args.values[0], args.seed, work);
}

void RunGamma(ImageRecord& image, const CommandArgs& args, const WorkContext& work) {
    GammaCorrect(image, args.values[0], work);
}

constexpr ProcessingCommand kPointCommands[] = {
    Plain(40019, "gray-average", TextId::kCommandGrayAverage, Run<GrayscaleAverage>),
    Plain(40020, "gray-mid", TextId::kCommandGrayMid, Run<GrayscaleMidValue>),
    Plain(40021, "gray-green", TextId::kCommandGrayGreen, Run<GrayscaleGreen>),
    Plain(40022, "gray-ntsc", TextId::kCommandGrayNtsc, Run<GrayscaleNtsc>),
    Plain(40023, "gray-hdtv", TextId::kCommandGrayHdtv, Run<GrayscaleHdtv>),

    Asking(40122, "binarize", TextId::kCommandBinarize, {true, TextId::kSlotThreshold, 0, 255},
           kUnused, RunThreshold),
    Asking(40123, "binarize-range", TextId::kCommandBinarizeRange,
           {true, TextId::kSlotMinimum, 0, 255}, {true, TextId::kSlotMaximum, 0, 255}, RunRange),

    Plain(40029, "flip-vertical", TextId::kCommandFlipVertical, Run<FlipVertical>),
    Plain(40028, "flip-horizontal", TextId::kCommandFlipHorizontal, Run<FlipHorizontal>),
    Plain(40030, "invert", TextId::kCommandInvert, Run<InvertColors>),

    Plain(40090, "rgb-r", TextId::kCommandRgbR, RunComponent<ShowRgbComponent, 0>),
    Plain(40088, "rgb-g", TextId::kCommandRgbG, RunComponent<ShowRgbComponent, 1>),
    Plain(40091, "rgb-b", TextId::kCommandRgbB, RunComponent<ShowRgbComponent, 2>),
    Plain(40097, "cmy-c", TextId::kCommandCmyC, RunComponent<ShowCmyComponent, 0>),
    Plain(40098, "cmy-m", TextId::kCommandCmyM, RunComponent<ShowCmyComponent, 1>),
    Plain(40099, "cmy-y", TextId::kCommandCmyY, RunComponent<ShowCmyComponent, 2>),
    Plain(40089, "yuv-y", TextId::kCommandYuvY, RunComponent<ShowYuvComponent, 0>),
    Plain(40081, "yuv-u", TextId::kCommandYuvU, RunComponent<ShowYuvComponent, 1>),
    Plain(40082, "yuv-v", TextId::kCommandYuvV, RunComponent<ShowYuvComponent, 2>),
    Plain(40103, "hsv-h", TextId::kCommandHsvH, RunComponent<ShowHsvComponent, 0>),
    Plain(40104, "hsv-s", TextId::kCommandHsvS, RunComponent<ShowHsvComponent, 1>),
    Plain(40105, "hsv-v", TextId::kCommandHsvV, RunComponent<ShowHsvComponent, 2>),

    Seeded(Asking(40108, "noise-gaussian", TextId::kCommandNoiseGaussian,
                  {true, TextId::kSlotNoiseVariance, 0, 10000}, kNoiseShare, RunGaussian)),
    Seeded(Asking(40112, "noise-impulse", TextId::kCommandNoiseImpulse, kNoiseShare, kUnused,
                  RunImpulse)),
    Seeded(Asking(40114, "noise-salt-pepper", TextId::kCommandNoiseSaltPepper, kNoiseShare, kUnused,
                  RunSaltPepper)),

    Asking(40133, "gamma", TextId::kCommandGamma, {true, TextId::kSlotGamma, 0, 100}, kUnused,
           RunGamma),

    // The window fills the histogram tables and opens the histogram window
    // itself, so this row has no call.
    {40129,
     "histogram",
     TextId::kCommandHistogram,
     CommandKind::kHistogram,
     false,
     {kUnused, kUnused, kUnused},
     nullptr},
    Plain(40127, "equalize", TextId::kCommandEqualize, Run<EqualizeHistogram>),
};

}  // namespace

std::span<const ProcessingCommand> PointCommands() {
    return kPointCommands;
}
