// Not a Google Benchmark: prints how long a live preview takes from a new
// value to the view's pixels, for an 8000 x 6000 picture in a 1920 x 1080
// view, at 100 % (the view in the middle of the picture) and at the fit
// zoom: the preview of the visible part (PreviewRegion, on every logical
// processor) and the sampling of the view from the picture with it (what the
// canvas then puts on the screen in one transfer). A second figure, "again",
// is the same values after a scroll: a step that reads the whole picture
// computes it once and then only copies. LUMARIN_BENCH_SIZE (the smoke run)
// makes the picture that wide and the view a quarter of it. Figures are the
// median of five runs, in milliseconds; nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_image.h"
#include "commands/command_table.h"
#include "commands/preview_region.h"
#include "viewport/view_sampler.h"
#include "viewport/zoom.h"

namespace {

struct Step {
    const char* name;
    const char* word;
    const wchar_t* values;  // for a row with a syntax of its own
    double slots[kParamSlotCount];
};

const Step kSteps[] = {
    {"gamma 2.2", "gamma", nullptr, {2.2, 0, 0}},
    {"binarize 128", "binarize", nullptr, {128, 0, 0}},
    {"gray (NTSC)", "gray-ntsc", nullptr, {0, 0, 0}},
    {"equalize", "equalize", nullptr, {0, 0, 0}},
    {"otsu", "otsu", nullptr, {0, 0, 0}},
    {"levels auto", "levels", L"auto", {0, 0, 0}},
    {"sharpen 3x3", "sharpen4", nullptr, {0, 0, 0}},
    {"median 3x3", "median", nullptr, {0, 0, 0}},
    {"gauss sigma 2", "gauss", nullptr, {2, 0, 0}},
    {"gauss sigma 10", "gauss", nullptr, {10, 0, 0}},
    {"box mean radius 5", "box", nullptr, {5, 0, 0}},
    {"median radius 5", "median-r", nullptr, {5, 0, 0}},
    {"unsharp 2, 1.5", "unsharp", nullptr, {2, 1.5, 0}},
};

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct View {
    const char* name;
    Zoom zoom;
    int64_t scrollX;
    int64_t scrollY;
};

// The image pixels that the view shows at zoom and scroll, as the window asks for them.
PixelRect VisiblePixels(const View& view, int viewWidth, int viewHeight, int32_t width,
                        int32_t height) {
    const int64_t left = view.scrollX * view.zoom.den / view.zoom.num;
    const int64_t top = view.scrollY * view.zoom.den / view.zoom.num;
    const int64_t right =
        ((view.scrollX + viewWidth) * view.zoom.den + view.zoom.num - 1) / view.zoom.num + 1;
    const int64_t bottom =
        ((view.scrollY + viewHeight) * view.zoom.den + view.zoom.num - 1) / view.zoom.num + 1;
    return ClipToImage({static_cast<int32_t>(left), static_cast<int32_t>(top),
                        static_cast<int32_t>(right - left), static_cast<int32_t>(bottom - top)},
                       width, height);
}

}  // namespace

int main() {
    const char* sizeText = std::getenv("LUMARIN_BENCH_SIZE");
    const int smoke = sizeText != nullptr ? std::atoi(sizeText) : 0;
    const int32_t width = smoke > 0 ? smoke : 8000;
    const int32_t height = smoke > 0 ? smoke * 3 / 4 : 6000;
    const int viewWidth = smoke > 0 ? std::max(1, smoke / 4) : 1920;
    const int viewHeight = smoke > 0 ? std::max(1, smoke * 9 / 64) : 1080;
    ImageRecord image = RandomBenchImage(width, height);
    const WorkContext work{LogicalProcessorCount()};
    const View views[] = {
        {"100 %", kActualSize, (width - viewWidth) / 2, (height - viewHeight) / 2},
        {"fit", FitZoom(width, height, viewWidth, viewHeight), 0, 0},
    };
    std::printf("live preview, %d x %d picture, %d x %d view, %u threads (ms, median of 5)\n",
                width, height, viewWidth, viewHeight, work.threads);
    std::printf("%-18s %-6s %9s %9s %9s\n", "step", "zoom", "preview", "sample", "again");
    std::vector<uint32_t> pixels(static_cast<std::size_t>(viewWidth) * viewHeight);
    for (const Step& step : kSteps) {
        const ProcessingCommand* command = FindCommandByName(step.word);
        if (command == nullptr) continue;
        CommandArgs args{};
        for (int i = 0; i < kParamSlotCount; ++i) args.values[i] = step.slots[i];
        args.seed = 1;
        if (step.values != nullptr && command->parseValues != nullptr &&
            !command->parseValues(step.values, true, args).empty())
            continue;
        for (const View& view : views) {
            const PixelRect visible = VisiblePixels(view, viewWidth, viewHeight, width, height);
            std::vector<double> preview, sample, again;
            for (int run = 0; run < 5; ++run) {
                PreviewCache cache;
                PreviewPixels out;
                const auto start = std::chrono::steady_clock::now();
                PreviewRegion(*command, args, image, visible, work, out, &cache);
                const auto computed = std::chrono::steady_clock::now();
                // The view samples the picture with the preview in it; at the fit
                // zoom the preview is the whole picture, at 100 % its part.
                const ImageRecord& shown = out.pixels.record();
                const bool whole = out.whole;
                SampleView(PlanesOf(shown), view.zoom, whole ? view.scrollX : 0,
                           whole ? view.scrollY : 0, viewWidth, viewHeight, 0, pixels.data(),
                           viewWidth);
                const auto sampled = std::chrono::steady_clock::now();
                PreviewPixels next;
                PreviewRegion(*command, args, image, visible, work, next, &cache);
                const auto repeated = std::chrono::steady_clock::now();
                preview.push_back(Milliseconds(computed - start));
                sample.push_back(Milliseconds(sampled - computed));
                again.push_back(Milliseconds(repeated - sampled));
            }
            std::printf("%-18s %-6s %9.1f %9.1f %9.1f\n", step.name, view.name, Median(preview),
                        Median(sample), Median(again));
        }
    }
    ClearImage(image);
    return 0;
}
