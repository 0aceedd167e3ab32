// Speed of drawing the view: the sampler that turns the planes of a
// 48-megapixel image (8000 x 6000 at the default LUMARIN_BENCH_SIZE of 4096;
// the sides of image and view scale with it) into a 1920 x 1080 view of 32-bit pixels, at 100 %
// and at the fit zoom, beside the memory floors measured in the same run:
// copying the view's bytes once, and reading the image's three planes once.
// Other zooms are printed for reading. Figures only; nothing is asserted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "viewport/view_sampler.h"

namespace {

struct RenderSetup {
    int64_t width;
    int64_t height;
    int viewWidth;
    int viewHeight;
    std::vector<uint8_t> planes[3];
    std::vector<uint32_t> view;
    std::vector<uint32_t> viewCopy;

    RenderSetup() {
        const int64_t side = BenchSize();
        width = side * 8000 / 4096;
        height = side * 6000 / 4096;
        // The view scales with the image, so that the smoke run keeps the
        // proportions (and a fit zoom below 100 %).
        viewWidth = static_cast<int>(side * 1920 / 4096);
        viewHeight = static_cast<int>(side * 1080 / 4096);
        std::mt19937 engine(7);
        for (auto& plane : planes) {
            plane.resize(static_cast<std::size_t>(width * height));
            for (auto& v : plane) v = static_cast<uint8_t>(engine() >> 24);
        }
        view.assign(static_cast<std::size_t>(viewWidth) * viewHeight, 0);
        viewCopy = view;
    }
    PlaneSource Source() const {
        return {planes[0].data(), planes[1].data(), planes[2].data(), width, height};
    }
};

RenderSetup& Setup() {
    static RenderSetup setup;
    return setup;
}

void RunCopyView(benchmark::State& state) {
    RenderSetup& s = Setup();
    for (auto _ : state) {
        std::memcpy(s.viewCopy.data(), s.view.data(), s.view.size() * sizeof(uint32_t));
        benchmark::DoNotOptimize(s.viewCopy.data());
        benchmark::ClobberMemory();
    }
}

void RunReadPlanes(benchmark::State& state) {
    RenderSetup& s = Setup();
    for (auto _ : state) {
        uint64_t sum = 0;
        for (const auto& plane : s.planes) {
            const std::size_t words = plane.size() / 8;
            for (std::size_t i = 0; i < words; ++i) {
                uint64_t word;
                std::memcpy(&word, plane.data() + 8 * i, 8);
                sum += word;
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

// A view at zoom, scrolled to the middle of the zoomed image.
void RunSample(benchmark::State& state, Zoom zoom) {
    RenderSetup& s = Setup();
    const PlaneSource source = s.Source();
    const int64_t left = std::max<int64_t>(0, (ZoomedLength(s.width, zoom) - s.viewWidth) / 2);
    const int64_t top = std::max<int64_t>(0, (ZoomedLength(s.height, zoom) - s.viewHeight) / 2);
    for (auto _ : state) {
        SampleView(source, zoom, left, top, s.viewWidth, s.viewHeight, 0, s.view.data(),
                   s.viewWidth);
        benchmark::DoNotOptimize(s.view.data());
        benchmark::ClobberMemory();
    }
}

Zoom FitOfSetup() {
    const RenderSetup& s = Setup();
    return FitZoom(s.width, s.height, s.viewWidth, s.viewHeight);
}

void PrintSummary(const SummaryReporter& reporter) {
    const RenderSetup& s = Setup();
    const double copy = reporter.Milliseconds("floor/copy-view");
    const double read = reporter.Milliseconds("floor/read-planes");
    const double actual = reporter.Milliseconds("view/100%");
    const double fit = reporter.Milliseconds("view/fit");
    const Zoom zoom = FitOfSetup();
    std::printf("\nSummary: %lld x %lld image, %d x %d view, one thread, ms\n",
                static_cast<long long>(s.width), static_cast<long long>(s.height), s.viewWidth,
                s.viewHeight);
    std::printf("copy of the view's bytes (floor):      %8.3f\n", copy);
    std::printf("read of the three planes (floor):      %8.3f\n", read);
    std::printf("view at 100 %%:                         %8.3f  %.2f x the copy (target 3)  %s\n",
                actual, actual / copy, actual <= 3 * copy ? "ok" : "MISS");
    std::printf("view at the fit zoom %lld/%lld:          %8.3f  %.2f x the read (target 2)  %s\n",
                static_cast<long long>(zoom.num), static_cast<long long>(zoom.den), fit, fit / read,
                fit <= 2 * read ? "ok" : "MISS");
    if (BenchSize() < 4096)
        std::printf(
            "(the targets are meant for the 48-megapixel image: small planes stay in the "
            "caches)\n");
}

}  // namespace

int main(int argc, char** argv) {
    auto add = [](const char* name, auto run) {
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("floor/copy-view", RunCopyView);
    add("floor/read-planes", RunReadPlanes);
    add("view/100%", [](benchmark::State& state) { RunSample(state, kActualSize); });
    add("view/fit", [](benchmark::State& state) { RunSample(state, FitOfSetup()); });
    // A fit zoom of a less even fraction, as most windows give.
    add("view/331:1600", [](benchmark::State& state) { RunSample(state, MakeZoom(331, 1600)); });
    add("view/50%", [](benchmark::State& state) { RunSample(state, MakeZoom(1, 2)); });
    add("view/25%", [](benchmark::State& state) { RunSample(state, MakeZoom(1, 4)); });
    add("view/400%", [](benchmark::State& state) { RunSample(state, MakeZoom(4, 1)); });

    SummaryReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;
    PrintSummary(reporter);
    return 0;
}
