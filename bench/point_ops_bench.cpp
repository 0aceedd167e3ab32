// Speed of the point operations on one large image (three 8-bit planes,
// LUMARIN_BENCH_SIZE x LUMARIN_BENCH_SIZE, 4096 by default), on one thread
// and on all (ours on every logical processor, OpenCV with its default
// threads, the memcpy in bands over every logical processor), beside OpenCV
// doing the same work and a memcpy of the three planes as the floor. After the usual table it
// prints each figure with its ratio to its reference. The grays are read against cvtColor to
// gray followed by cvtColor back to three channels (the same three planes' worth of output that
// ours writes) and against cvtColor to gray alone. LUMARIN_BENCH_BASELINE=1 measures the
// baseline forms only, LUMARIN_BENCH_BASELINE=avx2 the AVX2 forms at most, to see what the
// wider forms gain. Figures are for people to read; nothing is
// asserted.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "image/image_record.h"
#include "image/memory.h"
#include "ops/binarize_gamma.h"
#include "ops/color_views.h"
#include "ops/flip_invert.h"
#include "ops/grayscale.h"
#include "ops/histogram.h"
#include "ops/simd.h"
#include "work/work_context.h"

namespace {

// The source image, kept unchanged, and a working copy that the in-place
// operations change and that is restored before every iteration.
struct BenchImages {
    int size;
    std::vector<uint8_t> planes[3];  // source planes, red, green, blue
    ImageRecord work;
    // Headers over the vectors in planes, not copies. Resizing those vectors after construction
    // would leave these pointing at freed memory.
    cv::Mat source[3];       // the source planes as OpenCV sees them
    cv::Mat destination[3];  // OpenCV's out-of-place results
    cv::Mat interleaved;     // the source as one BGR image
    // Shared by the HSV and the gray-to-BGR conversions. Both produce three 8-bit channels, so
    // OpenCV reuses the buffer and does not allocate a new one.
    cv::Mat interleavedOut;

    // Allocates everything up front so that no benchmark pays for it. The order matters: the
    // planes are filled before Restore copies them and before the source headers take their
    // addresses. There are five sets of three planes in all, 240 MiB at size 4096.
    BenchImages() : size(BenchSize()) {
        const std::size_t n = std::size_t(size) * size;
        // The fixed seed gives the same pixels in every run. The shift below keeps the top 8 bits
        // of each 32-bit number, a value from 0 to 255.
        std::mt19937 engine(2024);
        for (auto& plane : planes) {
            plane.resize(n);
            for (auto& v : plane) v = static_cast<uint8_t>(engine() >> 24);
        }
        ResetImage(work);
        // The size and the three plane buffers must be in place before Restore, which copies size
        // * size bytes into each without checking.
        SetImageSize(work, size, size);
        work.red = AllocateBytes(n);
        work.green = AllocateBytes(n);
        work.blue = AllocateBytes(n);
        Restore();
        for (int c = 0; c < 3; ++c) {
            // The source borrows its pixels from planes, while the destination on the next line
            // owns its own.
            source[c] = cv::Mat(size, size, CV_8UC1, planes[c].data());
            destination[c] = cv::Mat(size, size, CV_8UC1);
        }
        // Planes are stored red, green, blue, so they are passed in reverse to give the BGR order
        // that the cvtColor codes expect.
        cv::merge(std::vector<cv::Mat>{source[2], source[1], source[0]}, interleaved);
        interleavedOut = cv::Mat(size, size, CV_8UC3);
    }

    // Puts back the pixel bytes and nothing else: the other fields of work stay as the last
    // operation left them. An operation that changed the image's size would therefore not be
    // undone here.
    void Restore() {
        const std::size_t n = planes[0].size();
        std::memcpy(work.red, planes[0].data(), n);
        std::memcpy(work.green, planes[1].data(), n);
        std::memcpy(work.blue, planes[2].data(), n);
    }
};

// Built on the first call and then shared by all benchmarks. The runners call it ahead of their
// timing loops, so the filling of the planes does not count in any figure.
BenchImages& Images() {
    static BenchImages images;
    return images;
}

// Counts a pixel once, not once per plane: 16,777,216 per iteration at size 4096. It must be
// called after the timing loop, when state.iterations() is final. The 64-bit product avoids
// overflow at large sizes.
void SetPixels(benchmark::State& state) {
    const auto n = int64_t(Images().size) * Images().size;
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

// One in-place operation of ours; the copy that restores the input is not timed.
using OurOp = void (*)(ImageRecord&, const WorkContext&);

// Times one in-place operation. OurOp is a plain function pointer, so the lambdas passed to it
// cannot capture anything; parameters such as a gamma value have to be written into the lambda
// itself.
void RunOurs(benchmark::State& state, OurOp op, unsigned threads) {
    BenchImages& images = Images();
    const WorkContext work{threads};
    op(images.work, work);  // warm-up: the pool's threads
    for (auto _ : state) {
        // Each iteration needs the original pixels. Without the restore, a second inversion would
        // undo the first and a second equalization would start from an already equalized picture.
        state.PauseTiming();
        images.Restore();
        state.ResumeTiming();
        op(images.work, work);
        // Makes the compiler treat the written pixels as used, so that it cannot drop or postpone
        // the work.
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}

// threads 1, or -1 for OpenCV's default.
template <typename Op>
void RunOpenCv(benchmark::State& state, Op op, int threads) {
    // The setting holds for the whole process and stays after the benchmark ends, so each OpenCV
    // run sets its own count at the start and does not rely on what ran before.
    cv::setNumThreads(threads);
    BenchImages& images = Images();
    // No pause or restore is needed here: the operations read source or interleaved and write to
    // other buffers, so each iteration sees the same input.
    for (auto _ : state) {
        op(images);
        benchmark::ClobberMemory();
    }
    SetPixels(state);
}

// Gives a single-channel OpenCV function the same three planes that our operations handle in one
// call. The destinations already have the right size and type, so OpenCV writes into them without
// allocating.
void PerPlane(BenchImages& images, void (*op)(const cv::Mat&, cv::Mat&)) {
    for (int c = 0; c < 3; ++c) op(images.source[c], images.destination[c]);
}

// Maps v to (v / 255) ^ (1 / gamma) * 255, with the fraction cut off by the cast. With gamma 2.2,
// 128 becomes 186.4 and is stored as 186; 0 and 255 map to themselves. Gamma must not be 0.
cv::Mat GammaLut(double gamma) {
    cv::Mat lut(1, 256, CV_8UC1);
    for (int v = 0; v < 256; ++v)
        lut.at<uint8_t>(v) = static_cast<uint8_t>(std::pow(v / 255.0, 1.0 / gamma) * 255.0);
    return lut;
}

// Both fields are names as registered in RegisterAll and are looked up by text, so renaming a
// benchmark means changing its rows here too. They carry no "/all": PrintSummary appends that for
// the second table.
struct Comparison {
    const char* ours;
    const char* reference;
};

// Each of our figures and the reference it is read against.
const Comparison kComparisons[] = {
    {"FlipVertical", "cv::flip/vertical"},
    {"FlipHorizontal", "cv::flip/horizontal"},
    {"FlipVertical", "memcpy/three_planes"},
    {"FlipHorizontal", "memcpy/three_planes"},
    {"InvertColors", "cv::bitwise_not"},
    {"InvertColors", "memcpy/three_planes"},
    {"ShowCmyComponent/C", "memcpy/three_planes"},
    {"ShowRgbComponent/R", "memcpy/three_planes"},
    {"Binarize/range", "memcpy/three_planes"},
    {"GammaCorrect/2.2", "cv::LUT/gamma_2.2"},
    {"EqualizeHistogram", "cv::equalizeHist"},
    {"GrayscaleAverage", "cv::cvtColor/BGR2GRAY2BGR"},
    {"GrayscaleAverage", "cv::cvtColor/BGR2GRAY"},
    {"GrayscaleMidValue", "cv::cvtColor/BGR2GRAY2BGR"},
    {"GrayscaleMidValue", "cv::cvtColor/BGR2GRAY"},
    {"GrayscaleGreen", "cv::cvtColor/BGR2GRAY2BGR"},
    {"GrayscaleGreen", "cv::cvtColor/BGR2GRAY"},
    {"GrayscaleNtsc", "cv::cvtColor/BGR2GRAY2BGR"},
    {"GrayscaleNtsc", "cv::cvtColor/BGR2GRAY"},
    {"GrayscaleHdtv", "cv::cvtColor/BGR2GRAY2BGR"},
    {"GrayscaleHdtv", "cv::cvtColor/BGR2GRAY"},
    {"ShowYuvComponent/U", "cv::cvtColor/BGR2GRAY"},
    {"ShowHsvComponent/H", "cv::cvtColor/BGR2HSV"},
    {"ShowHsvComponent/S", "cv::cvtColor/BGR2HSV"},
    {"ShowHsvComponent/V", "cv::cvtColor/BGR2HSV"},
};

// The one source of the thread count for registering the benchmarks and for the printed headings,
// so that the two agree.
unsigned AllThreads() {
    return BenchThreads();
}

// Prints two tables from the times the reporter collected, so it has to run after the benchmarks.
// The first compares single-thread times; the second sets the times on all threads against
// OpenCV's and against the memcpy floor.
void PrintSummary(const SummaryReporter& reporter) {
    const double pixels = double(Images().size) * Images().size;
    std::printf("\n%d x %d, three planes, one thread, %s\n", Images().size, Images().size,
                UseAvx512() ? "AVX-512 forms"
                : UseAvx2() ? "AVX2 forms"
                            : "baseline forms");
    std::printf("%-22s %10s %9s  %-24s %10s %7s\n", "operation", "ms", "ns/pixel", "reference",
                "ms", "ratio");
    for (const Comparison& c : kComparisons) {
        const double ours = reporter.Milliseconds(c.ours);
        const double reference = reporter.Milliseconds(c.reference);
        // A negative time marks a figure that is not available, and its row is left out.
        if (ours < 0 || reference < 0) continue;
        // Milliseconds times 1e6 are nanoseconds, spread over the pixels of one plane: 2 ms at
        // size 4096 is 2,000,000 / 16,777,216 = 0.119 ns per pixel. A ratio below 1 means ours
        // took less time.
        std::printf("%-22s %10.2f %9.3f  %-24s %10.2f %7.2f\n", c.ours, ours, ours * 1e6 / pixels,
                    c.reference, reference, ours / reference);
    }

    const double floorAll = reporter.Milliseconds("memcpy/three_planes/all");
    const double floorOne = reporter.Milliseconds("memcpy/three_planes");
    std::printf("\nAll threads: ours on %u threads, OpenCV with its default threads (%d)\n",
                AllThreads(), cv::getNumThreads());
    std::printf("memcpy of the three planes on %u threads: %.2f ms (%.1f x one thread's)\n",
                AllThreads(), floorAll, floorAll > 0 ? floorOne / floorAll : 0.0);
    std::printf("%-22s %9s %9s %8s  %-24s %10s %7s %8s\n", "operation", "ours 1", "ours all",
                "speed-up", "reference", "ms", "ratio", "x floor");
    for (const Comparison& c : kComparisons) {
        // Rows read against memcpy are skipped, since the last ratio column already sets every
        // operation against the copy on all threads.
        if (std::strncmp(c.reference, "memcpy", 6) == 0) continue;
        const double single = reporter.Milliseconds(c.ours);
        const double all = reporter.Milliseconds(std::string(c.ours) + "/all");
        const double reference = reporter.Milliseconds(std::string(c.reference) + "/all");
        // The three times that serve as divisors below must be above zero. Without the floor on
        // all threads, this table has no rows at all.
        if (single < 0 || all <= 0 || reference <= 0 || floorAll <= 0) continue;
        // With 8 ms on one thread, 2 ms on all, a reference of 2.5 ms and a floor of 1 ms, the row
        // shows a speed-up of 4.00, a ratio of 0.80 and 2.00 times the floor. A tie counts as ok,
        // and MISS is only a printed word that leaves the exit code alone.
        std::printf("%-22s %9.2f %9.2f %8.2f  %-24s %10.2f %7.2f %8.2f %5s\n", c.ours, single, all,
                    single / all, c.reference, reference, all / reference, all / floorAll,
                    all <= reference ? "ok" : "MISS");
    }
}

// Only registers; nothing is measured until main calls RunBenchmarks. The names given here are the
// keys that kComparisons and PrintSummary look up.
void RegisterAll() {
    // Each figure on one thread as NAME and on all as NAME/all.
    auto ours = [](const char* name, OurOp op) {
        // The operation and thread count are captured by value because the benchmark runs long
        // after this loop has ended. Real time is used because the main thread's CPU time would
        // leave out the work done on other threads.
        for (const unsigned threads : {1u, AllThreads()})
            benchmark::RegisterBenchmark(
                (std::string(name) + (threads == 1 ? "" : "/all")).c_str(),
                [op, threads](benchmark::State& state) { RunOurs(state, op, threads); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
    };
    // Takes the whole BenchImages so that each reference can pick its layout, separate planes or
    // interleaved BGR. The thread count -1 is handed to OpenCV as its default and gets the "/all"
    // name.
    auto reference = [](const char* name, void (*op)(BenchImages&)) {
        for (const int threads : {1, -1})
            benchmark::RegisterBenchmark(
                (std::string(name) + (threads == 1 ? "" : "/all")).c_str(),
                [op, threads](benchmark::State& state) { RunOpenCv(state, op, threads); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
    };

    // The floor: on one thread a plain copy; on all, the copy in bands of
    // rows over every logical processor (cv::getNumThreads() says how many
    // OpenCV takes; the copy takes ours).
    for (const unsigned threads : {1u, AllThreads()})
        benchmark::RegisterBenchmark(
            threads == 1 ? "memcpy/three_planes" : "memcpy/three_planes/all",
            [threads](benchmark::State& state) {
                BenchImages& images = Images();
                const std::size_t w = static_cast<std::size_t>(images.size);
                const WorkContext work{threads};
                for (auto _ : state) {
                    ForEachBand(work, images.size, 64, [&](int64_t begin, int64_t end) {
                        // Bands are counted in rows, and a row is w bytes without padding. Rows 64
                        // to 128 at width 4096 start at byte 262,144 and span 262,144 bytes,
                        // copied at the same offset in all three planes.
                        const std::size_t offset = static_cast<std::size_t>(begin) * w;
                        const std::size_t count = static_cast<std::size_t>(end - begin) * w;
                        for (int c = 0; c < 3; ++c)
                            std::memcpy(images.destination[c].data + offset,
                                        images.source[c].data + offset, count);
                    });
                    benchmark::ClobberMemory();
                }
                SetPixels(state);
            })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);

    ours("FlipVertical",
         [](ImageRecord& image, const WorkContext& work) { FlipVertical(image, work); });
    ours("FlipHorizontal",
         [](ImageRecord& image, const WorkContext& work) { FlipHorizontal(image, work); });
    ours("InvertColors",
         [](ImageRecord& image, const WorkContext& work) { InvertColors(image, work); });
    // OpenCV's flip code 0 swaps rows top to bottom; code 1, used below, swaps columns left to
    // right.
    reference("cv::flip/vertical", [](BenchImages& images) {
        PerPlane(images, [](const cv::Mat& in, cv::Mat& out) { cv::flip(in, out, 0); });
    });
    reference("cv::flip/horizontal", [](BenchImages& images) {
        PerPlane(images, [](const cv::Mat& in, cv::Mat& out) { cv::flip(in, out, 1); });
    });
    reference("cv::bitwise_not", [](BenchImages& images) {
        PerPlane(images, [](const cv::Mat& in, cv::Mat& out) { cv::bitwise_not(in, out); });
    });

    ours("ShowRgbComponent/R",
         [](ImageRecord& image, const WorkContext& work) { ShowRgbComponent(image, 0, work); });
    ours("ShowCmyComponent/C",
         [](ImageRecord& image, const WorkContext& work) { ShowCmyComponent(image, 0, work); });
    ours("ShowYuvComponent/U",
         [](ImageRecord& image, const WorkContext& work) { ShowYuvComponent(image, 1, work); });
    ours("ShowHsvComponent/H",
         [](ImageRecord& image, const WorkContext& work) { ShowHsvComponent(image, 0, work); });
    ours("ShowHsvComponent/S",
         [](ImageRecord& image, const WorkContext& work) { ShowHsvComponent(image, 1, work); });
    ours("ShowHsvComponent/V",
         [](ImageRecord& image, const WorkContext& work) { ShowHsvComponent(image, 2, work); });
    // One conversion yields hue, saturation and value together, and it is the reference for each
    // of the three ShowHsvComponent figures.
    reference("cv::cvtColor/BGR2HSV", [](BenchImages& images) {
        cv::cvtColor(images.interleaved, images.interleavedOut, cv::COLOR_BGR2HSV);
    });

    ours("Binarize/range",
         [](ImageRecord& image, const WorkContext& work) { Binarize(image, 200, 60, work); });
    ours("GammaCorrect/2.2",
         [](ImageRecord& image, const WorkContext& work) { GammaCorrect(image, 2.2, work); });
    reference("cv::LUT/gamma_2.2", [](BenchImages& images) {
        // Built on the first call and kept, so that the iterations after it time the table lookup
        // and not 256 calls to pow.
        static const cv::Mat lut = GammaLut(2.2);
        for (int c = 0; c < 3; ++c) cv::LUT(images.source[c], lut, images.destination[c]);
    });

    ours("EqualizeHistogram",
         [](ImageRecord& image, const WorkContext& work) { EqualizeHistogram(image, work); });
    reference("cv::equalizeHist", [](BenchImages& images) {
        PerPlane(images, [](const cv::Mat& in, cv::Mat& out) { cv::equalizeHist(in, out); });
    });

    ours("GrayscaleAverage",
         [](ImageRecord& image, const WorkContext& work) { GrayscaleAverage(image, work); });
    ours("GrayscaleMidValue",
         [](ImageRecord& image, const WorkContext& work) { GrayscaleMidValue(image, work); });
    ours("GrayscaleGreen",
         [](ImageRecord& image, const WorkContext& work) { GrayscaleGreen(image, work); });
    ours("GrayscaleNtsc",
         [](ImageRecord& image, const WorkContext& work) { GrayscaleNtsc(image, work); });
    ours("GrayscaleHdtv",
         [](ImageRecord& image, const WorkContext& work) { GrayscaleHdtv(image, work); });
    reference("cv::cvtColor/BGR2GRAY", [](BenchImages& images) {
        cv::cvtColor(images.interleaved, images.destination[0], cv::COLOR_BGR2GRAY);
    });
    reference("cv::cvtColor/BGR2GRAY2BGR", [](BenchImages& images) {
        // The gray plane in destination[0] is only a stepping stone for the next line. Overwriting
        // it is harmless, because no benchmark uses a destination left by another as its input.
        cv::cvtColor(images.interleaved, images.destination[0], cv::COLOR_BGR2GRAY);
        cv::cvtColor(images.destination[0], images.interleavedOut, cv::COLOR_GRAY2BGR);
    });
}

}  // namespace

int main(int argc, char** argv) {
    // The limit has to be set before anything runs, so that all figures and the heading in
    // PrintSummary refer to the same forms. Values other than "1" and "avx2" change nothing.
    if (const char* baseline = std::getenv("LUMARIN_BENCH_BASELINE")) {
        if (std::strcmp(baseline, "1") == 0) AllowAvx2ForTesting(false);
        if (std::strcmp(baseline, "avx2") == 0) AllowAvx512ForTesting(false);
    }
    RegisterAll();
    SummaryReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;
    // The last benchmark run may have left OpenCV at one thread. Back at the default,
    // getNumThreads in PrintSummary reports the count that the "/all" references used.
    cv::setNumThreads(-1);
    PrintSummary(reporter);
    return 0;
}
