// lumarin_region_bench: commands of the table run on a 100 x 100 rectangle of
// a 48-megapixel picture (8000 x 6000; LUMARIN_BENCH_SIZE squared when set)
// against the same commands on a whole 100 x 100 picture, one thread. The
// cost inside a rectangle is meant to follow the rectangle, not the picture;
// the summary prints each pair and their ratio. A row of the whole 48
// megapixels shows what the rectangle saves. Figures are for people to read;
// nothing here passes or fails on speed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/bench_image.h"
#include "bench/bench_support.h"
#include "commands/command_table.h"
#include "image/image_record.h"

namespace {

constexpr int32_t kSide = 100;

ImageRecord& Large() {
    static ImageRecord image = [] {
        const char* size = std::getenv("LUMARIN_BENCH_SIZE");
        return size != nullptr ? RandomBenchImage(BenchSize(), BenchSize())
                               : RandomBenchImage(8000, 6000);
    }();
    return image;
}

ImageRecord& Small() {
    static ImageRecord image = RandomBenchImage(kSide, kSide);
    return image;
}

const char* const kCommands[] = {"median",        "mean",     "sobel-strength",
                                 "gray-ntsc",     "equalize", "flip-horizontal",
                                 "noise-gaussian"};

CommandArgs ArgsOf(const ProcessingCommand& command) {
    CommandArgs args{{0, 0, 0}, 42};
    for (int slot = 0; slot < kParamSlotCount; ++slot)
        args.values[slot] = (command.slots[slot].minValue + command.slots[slot].maxValue) / 4;
    return args;
}

// The rectangle lies in the middle of the picture, away from its edges.
void InRegion(benchmark::State& state, const ProcessingCommand* command) {
    ImageRecord& image = Large();
    CommandArgs args = ArgsOf(*command);
    args.region =
        PixelRect{(image.Width() - kSide) / 2, (image.Height() - kSide) / 2, kSide, kSide};
    for (auto _ : state) {
        RunCommand(*command, image, args);
        benchmark::DoNotOptimize(image.red);
        benchmark::ClobberMemory();
    }
}

void WholeSmall(benchmark::State& state, const ProcessingCommand* command) {
    const CommandArgs args = ArgsOf(*command);
    for (auto _ : state) {
        RunCommand(*command, Small(), args);
        benchmark::DoNotOptimize(Small().red);
        benchmark::ClobberMemory();
    }
}

void WholeLarge(benchmark::State& state, const ProcessingCommand* command) {
    const CommandArgs args = ArgsOf(*command);
    for (auto _ : state) {
        RunCommand(*command, Large(), args);
        benchmark::DoNotOptimize(Large().red);
        benchmark::ClobberMemory();
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const char* name : kCommands) {
        const ProcessingCommand* command = FindCommandByName(name);
        if (command == nullptr) continue;
        benchmark::RegisterBenchmark((std::string("region100/") + name).c_str(), InRegion, command)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((std::string("image100/") + name).c_str(), WholeSmall, command)
            ->Unit(benchmark::kMillisecond);
    }
    if (const ProcessingCommand* median = FindCommandByName("median"))
        benchmark::RegisterBenchmark("whole/median", WholeLarge, median)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    SummaryReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;
    std::printf("\n%d x %d picture, %d x %d rectangle in its middle, one thread\n", Large().Width(),
                Large().Height(), kSide, kSide);
    std::printf("%-16s %14s %14s %8s\n", "command", "rectangle ms", "100x100 ms", "ratio");
    for (const char* name : kCommands) {
        const double region = reporter.Milliseconds(std::string("region100/") + name);
        const double small = reporter.Milliseconds(std::string("image100/") + name);
        if (region < 0 || small <= 0) continue;
        std::printf("%-16s %14.4f %14.4f %8.2f\n", name, region, small, region / small);
    }
    const double whole = reporter.Milliseconds("whole/median");
    if (whole >= 0) std::printf("median of the whole picture: %.1f ms\n", whole);
    return 0;
}
