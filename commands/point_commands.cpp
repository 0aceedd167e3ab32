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

constexpr ParamSlotSpec kUnused = {false, L"使用しません", 0, 0};
constexpr ParamSlotSpec kNoiseShare = {true, L"ノイズの割合 (0.0％～100.0％)", 0, 100};

// A command without parameters.
constexpr ProcessingCommand Plain(int id, const char* batchName, const wchar_t* menuLabel,
                                  RunFunction run) {
    return {id, batchName, menuLabel, CommandKind::kOperation, false, {kUnused, kUnused, kUnused},
            run};
}

// A command that asks for its parameters first.
constexpr ProcessingCommand Asking(int id, const char* batchName, const wchar_t* menuLabel,
                                   ParamSlotSpec slot0, ParamSlotSpec slot1, RunFunction run) {
    return {id, batchName, menuLabel, CommandKind::kOperation, true, {slot0, slot1, kUnused}, run};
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
    Plain(40019, "gray-average", L"単純平均(&A)", Run<GrayscaleAverage>),
    Plain(40020, "gray-mid", L"中間値(&M)", Run<GrayscaleMidValue>),
    Plain(40021, "gray-green", L"Gチャンネル(&G)", Run<GrayscaleGreen>),
    Plain(40022, "gray-ntsc", L"NTSC加重平均(&N)", Run<GrayscaleNtsc>),
    Plain(40023, "gray-hdtv", L"HDTV加重平均(&H)", Run<GrayscaleHdtv>),

    Asking(40122, "binarize", L"閾値を指定(&T)...", {true, L"閾値 (0～255)", 0, 255}, kUnused,
           RunThreshold),
    Asking(40123, "binarize-range", L"範囲を指定(&R)...", {true, L"最小値 (0～255)", 0, 255},
           {true, L"最大値 (0～255)", 0, 255}, RunRange),

    Plain(40029, "flip-vertical", L"上下に反転(&U)", Run<FlipVertical>),
    Plain(40028, "flip-horizontal", L"左右に反転(&M)", Run<FlipHorizontal>),
    Plain(40030, "invert", L"色の反転(&I)", Run<InvertColors>),

    Plain(40090, "rgb-r", L"R成分を表示(&R)", RunComponent<ShowRgbComponent, 0>),
    Plain(40088, "rgb-g", L"G成分を表示(&G)", RunComponent<ShowRgbComponent, 1>),
    Plain(40091, "rgb-b", L"B成分を表示(&B)", RunComponent<ShowRgbComponent, 2>),
    Plain(40097, "cmy-c", L"C成分を表示(&C)", RunComponent<ShowCmyComponent, 0>),
    Plain(40098, "cmy-m", L"M成分を表示(&M)", RunComponent<ShowCmyComponent, 1>),
    Plain(40099, "cmy-y", L"Y成分を表示(&Y)", RunComponent<ShowCmyComponent, 2>),
    Plain(40089, "yuv-y", L"Y成分を表示(&Y)", RunComponent<ShowYuvComponent, 0>),
    Plain(40081, "yuv-u", L"U成分を表示(&U)", RunComponent<ShowYuvComponent, 1>),
    Plain(40082, "yuv-v", L"V成分を表示(&V)", RunComponent<ShowYuvComponent, 2>),
    Plain(40103, "hsv-h", L"H成分を表示(&H)", RunComponent<ShowHsvComponent, 0>),
    Plain(40104, "hsv-s", L"S成分を表示(&S)", RunComponent<ShowHsvComponent, 1>),
    Plain(40105, "hsv-v", L"V成分を表示(&V)", RunComponent<ShowHsvComponent, 2>),

    Seeded(Asking(40108, "noise-gaussian", L"ガウシャン(&G)...",
                  {true, L"正規分布の分散 (0.0～10000.0)", 0, 10000}, kNoiseShare, RunGaussian)),
    Seeded(Asking(40112, "noise-impulse", L"インパルス(&I)...", kNoiseShare, kUnused, RunImpulse)),
    Seeded(
        Asking(40114, "noise-salt-pepper", L"ごま塩(&S)...", kNoiseShare, kUnused, RunSaltPepper)),

    Asking(40133, "gamma", L"ガンマ補正(&G)...", {true, L"ガンマ値 (0.0～100.0)", 0, 100}, kUnused,
           RunGamma),

    // The window fills the histogram tables and opens the histogram window
    // itself, so this row has no call.
    {40129,
     "histogram",
     L"ヒストグラムを表示(&H)...",
     CommandKind::kHistogram,
     false,
     {kUnused, kUnused, kUnused},
     nullptr},
    Plain(40127, "equalize", L"均一化(イコライゼーション)(&I)", Run<EqualizeHistogram>),
};

}  // namespace

std::span<const ProcessingCommand> PointCommands() {
    return kPointCommands;
}
