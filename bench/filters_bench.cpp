// lumarin_filter_bench: the 3 x 3 filters on both instruction-set paths,
// against OpenCV on the same three planes in the same process, and a memcpy
// of the planes as the floor. One thread; the image is
// LUMARIN_BENCH_SIZE x LUMARIN_BENCH_SIZE (4096 unless set). Prints Google
// Benchmark's table, then a summary of each filter's time and its ratios to
// its OpenCV counterpart and to the memcpy floor. Figures are for people to
// read; nothing here passes or fails on speed. The machine's load changes
// from one benchmark to the next, so for ratios that hold, repeat and
// interleave: --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "filters/filter_isa.h"
#include "filters/filters.h"
#include "image/image_record.h"
#include "image/memory.h"

namespace {

ImageRecord MakeRandomImage(int size) {
    ImageRecord image;
    ResetImage(image);
    image.infoHeader.biWidth = size;
    image.infoHeader.biHeight = size;
    image.rowStride = (size * 3 + 3) / 4 * 4;
    const std::size_t n = PixelCount(image);
    std::mt19937 random(12345);
    for (uint8_t** plane : {&image.red, &image.green, &image.blue}) {
        *plane = AllocateBytes(n);
        for (std::size_t i = 0; i < n; ++i) (*plane)[i] = static_cast<uint8_t>(random() >> 24);
    }
    return image;
}

struct Planes {
    ImageRecord source;  // never changed
    ImageRecord work;    // what our filters run on, restored before each run
    std::vector<cv::Mat> cvSource;
};

Planes& Shared() {
    static Planes planes = [] {
        Planes p;
        p.source = MakeRandomImage(BenchSize());
        ResetImage(p.work);
        CopyImage(p.work, p.source);
        const int size = p.source.infoHeader.biWidth;
        for (uint8_t* plane : {p.source.red, p.source.green, p.source.blue})
            p.cvSource.emplace_back(size, size, CV_8UC1, plane);
        return p;
    }();
    return planes;
}

struct OurFilter {
    const char* name;
    void (*run)(ImageRecord&);
    const char* opencvReference;  // the reference for the ratio
    double target;                // the ratio to stay under
};

const OurFilter kOurFilters[] = {
    {"median", [](ImageRecord& i) { Median3x3(i); }, "medianBlur", 1.0},
    {"mean", [](ImageRecord& i) { SmoothMean3x3(i); }, "blur", 0.5},
    {"sharpen4", [](ImageRecord& i) { Sharpen3x3(i, 4); }, "filter2D-sharpen4", 1.0},
    {"sharpen8", [](ImageRecord& i) { Sharpen3x3(i, 8); }, "filter2D-sharpen4", 1.0},
    {"laplacian4", [](ImageRecord& i) { Laplacian3x3(i, 4); }, "Laplacian-abs", 1.0},
    {"laplacian8", [](ImageRecord& i) { Laplacian3x3(i, 8); }, "Laplacian-abs", 1.0},
    {"roberts-x", [](ImageRecord& i) { EdgeRoberts(i, EdgeX); }, "Sobel-x-abs", 1.0},
    {"roberts-y", [](ImageRecord& i) { EdgeRoberts(i, EdgeY); }, "Sobel-y-abs", 1.0},
    {"roberts-strength", [](ImageRecord& i) { EdgeRoberts(i, EdgeStrength); }, "Sobel-magnitude",
     1.0},
    {"prewitt-x", [](ImageRecord& i) { EdgePrewitt(i, EdgeX); }, "Sobel-x-abs", 1.0},
    {"prewitt-y", [](ImageRecord& i) { EdgePrewitt(i, EdgeY); }, "Sobel-y-abs", 1.0},
    {"prewitt-strength", [](ImageRecord& i) { EdgePrewitt(i, EdgeStrength); }, "Sobel-magnitude",
     1.0},
    {"sobel-x", [](ImageRecord& i) { EdgeSobel(i, EdgeX); }, "Sobel-x-abs", 1.0},
    {"sobel-y", [](ImageRecord& i) { EdgeSobel(i, EdgeY); }, "Sobel-y-abs", 1.0},
    {"sobel-strength", [](ImageRecord& i) { EdgeSobel(i, EdgeStrength); }, "Sobel-magnitude", 1.0},
};

// The most a filter may take, in multiples of the memcpy floor.
constexpr double kFloorLimit = 8.0;

// Page faults would be part of what a filter costs if it touched fresh
// memory; the counter shows that it does not.
long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void CountFaults(benchmark::State& state, long before) {
    state.counters["faults"] = benchmark::Counter(static_cast<double>(MinorFaults() - before),
                                                  benchmark::Counter::kAvgIterations);
}

const char* IsaLabel(FilterIsa isa) {
    return isa == FilterIsa::kAvx2 ? "avx2" : "baseline";
}

void RunOurs(benchmark::State& state, const OurFilter& filter, FilterIsa isa) {
    if (!SetFilterIsaForTesting(isa)) {
        state.SkipWithError("this CPU does not run this path");
        return;
    }
    Planes& planes = Shared();
    filter.run(planes.work);  // warm-up: the allocator's first blocks
    const long faults = MinorFaults();
    for (auto _ : state) {
        state.PauseTiming();
        RestoreOriginal(planes.work, planes.source);
        state.ResumeTiming();
        filter.run(planes.work);
        benchmark::DoNotOptimize(planes.work.red);
        benchmark::ClobberMemory();
    }
    CountFaults(state, faults);
}

// One OpenCV computation per plane; out holds the results between runs so
// that nothing is allocated inside the timed loop once it has warmed up.
struct OpenCvBuffers {
    cv::Mat out, a, b, c;
};
using OpenCvStep = void (*)(const cv::Mat& in, OpenCvBuffers& buffers);

struct OpenCvReference {
    const char* name;
    OpenCvStep step;
};

const OpenCvReference kOpenCvReferences[] = {
    {"medianBlur", [](const cv::Mat& in, OpenCvBuffers& m) { cv::medianBlur(in, m.out, 3); }},
    {"blur", [](const cv::Mat& in, OpenCvBuffers& m) { cv::blur(in, m.out, cv::Size(3, 3)); }},
    {"filter2D-sharpen4",
     [](const cv::Mat& in, OpenCvBuffers& m) {
         static const cv::Mat kernel = (cv::Mat_<float>(3, 3) << 0, -1, 0, -1, 5, -1, 0, -1, 0);
         cv::filter2D(in, m.out, -1, kernel);
     }},
    {"Sobel-x-abs",
     [](const cv::Mat& in, OpenCvBuffers& m) {
         cv::Sobel(in, m.a, CV_16S, 1, 0, 3);
         cv::convertScaleAbs(m.a, m.out);
     }},
    {"Sobel-y-abs",
     [](const cv::Mat& in, OpenCvBuffers& m) {
         cv::Sobel(in, m.a, CV_16S, 0, 1, 3);
         cv::convertScaleAbs(m.a, m.out);
     }},
    // magnitude in place runs many times slower in OpenCV 4.6, hence c.
    {"Sobel-magnitude",
     [](const cv::Mat& in, OpenCvBuffers& m) {
         cv::Sobel(in, m.a, CV_32F, 1, 0, 3);
         cv::Sobel(in, m.b, CV_32F, 0, 1, 3);
         cv::magnitude(m.a, m.b, m.c);
         m.c.convertTo(m.out, CV_8U);
     }},
    {"Laplacian-abs",
     [](const cv::Mat& in, OpenCvBuffers& m) {
         cv::Laplacian(in, m.a, CV_16S, 1);
         cv::convertScaleAbs(m.a, m.out);
     }},
};

void RunOpenCv(benchmark::State& state, OpenCvStep step) {
    Planes& planes = Shared();
    OpenCvBuffers buffers[3];
    for (int c = 0; c < 3; ++c) step(planes.cvSource[c], buffers[c]);  // allocates the outputs
    const long faults = MinorFaults();
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) step(planes.cvSource[c], buffers[c]);
        benchmark::DoNotOptimize(buffers[0].out.data);
        benchmark::ClobberMemory();
    }
    CountFaults(state, faults);
}

void RunMemcpy(benchmark::State& state) {
    Planes& planes = Shared();
    const std::size_t n = PixelCount(planes.source);
    const long faults = MinorFaults();
    for (auto _ : state) {
        std::memcpy(planes.work.red, planes.source.red, n);
        std::memcpy(planes.work.green, planes.source.green, n);
        std::memcpy(planes.work.blue, planes.source.blue, n);
        benchmark::DoNotOptimize(planes.work.red);
        benchmark::ClobberMemory();
    }
    CountFaults(state, faults);
}

void PrintSummary(const std::map<std::string, double>& ms) {
    auto find = [&](const std::string& name) {
        const auto it = ms.find(name);
        return it == ms.end() ? -1.0 : it->second;
    };
    const double floor = find("memcpy");
    std::printf(
        "\nSummary, %d x %d x 3 planes, one thread, real time in ms (median when repeated)\n",
        BenchSize(), BenchSize());
    std::printf("memcpy of the three planes (the floor): %.2f ms\n", floor);
    std::printf("%-17s %-9s %9s %-18s %9s %7s %6s %8s %5s\n", "filter", "path", "ours", "opencv",
                "opencv ms", "ratio", "target", "x floor", "");
    bool allMet = true;
    int counted = 0;
    for (const OurFilter& filter : kOurFilters) {
        const double reference = find(std::string("opencv/") + filter.opencvReference);
        for (FilterIsa isa : {FilterIsa::kBaseline, FilterIsa::kAvx2}) {
            const double ours = find(std::string("ours/") + filter.name + "/" + IsaLabel(isa));
            if (ours < 0 || reference <= 0 || floor <= 0) continue;
            const double ratio = ours / reference;
            const double overFloor = ours / floor;
            const bool met = ratio <= filter.target && overFloor <= kFloorLimit;
            // The targets hold for the path this machine runs.
            const bool counts = isa == DetectedFilterIsa();
            if (counts) ++counted;
            if (counts && !met) allMet = false;
            std::printf("%-17s %-9s %9.2f %-18s %9.2f %7.2f %6.2f %8.2f %5s\n", filter.name,
                        IsaLabel(isa), ours, filter.opencvReference, reference, ratio,
                        filter.target, overFloor,
                        !counts ? ""
                        : met   ? "ok"
                                : "MISS");
        }
    }
    std::printf("targets on the %s path: %s\n", IsaLabel(DetectedFilterIsa()),
                counted == 0 ? "nothing measured"
                : allMet     ? "all met"
                             : "some missed");
    if (BenchSize() < 4096)
        std::printf(
            "(the targets are meant for 4096 x 4096: smaller planes stay in the caches, "
            "where the memcpy floor says little)\n");
}

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    benchmark::RegisterBenchmark("memcpy", RunMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (const OpenCvReference& reference : kOpenCvReferences)
        benchmark::RegisterBenchmark((std::string("opencv/") + reference.name).c_str(), RunOpenCv,
                                     reference.step)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    for (const OurFilter& filter : kOurFilters)
        for (FilterIsa isa : {FilterIsa::kBaseline, FilterIsa::kAvx2})
            benchmark::RegisterBenchmark(
                (std::string("ours/") + filter.name + "/" + IsaLabel(isa)).c_str(), RunOurs, filter,
                isa)
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime();

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintSummary(reporter.milliseconds);
    SetFilterIsaForTesting(DetectedFilterIsa());
    return 0;
}
