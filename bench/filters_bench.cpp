// lumarin_filter_bench: the 3 x 3 filters on both instruction-set paths,
// against OpenCV on the same three planes in the same process, and a memcpy
// of the planes as the floor; each on one thread, and again on all threads
// (ours on every logical processor, OpenCV with its default threads, the
// memcpy in bands over every logical processor: the machine's memory
// bandwidth, which bounds a filter that moves its bytes once). The image is
// LUMARIN_BENCH_SIZE x LUMARIN_BENCH_SIZE (4096 unless set). Prints Google
// Benchmark's table, then a summary of each filter's time and its ratios to
// its OpenCV counterpart and to the memcpy floor, for one thread and for all. Figures are for
// people to read; nothing here passes or fails on speed. The machine's load changes from one
// benchmark to the next, so for ratios that hold, repeat and interleave: --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/bench_image.h"
#include "bench/bench_support.h"
#include "filters/filter_isa.h"
#include "filters/filters.h"
#include "image/image_record.h"
#include "image/memory.h"
#include "work/work_context.h"

namespace {

struct Planes {
    ImageRecord source;  // never changed
    ImageRecord work;    // what our filters run on, restored before each run
    std::vector<cv::Mat> cvSource;
};

Planes& Shared() {
    static Planes planes = [] {
        Planes p;
        p.source = RandomBenchImage(BenchSize(), BenchSize());
        ResetImage(p.work);
        CopyImage(p.work, p.source);
        const int size = p.source.Width();
        for (uint8_t* plane : {p.source.red, p.source.green, p.source.blue})
            p.cvSource.emplace_back(size, size, CV_8UC1, plane);
        return p;
    }();
    return planes;
}

using FilterRun = void (*)(ImageRecord&, const WorkContext&);

struct OurFilter {
    const char* name;
    FilterRun run;
    const char* opencvReference;  // the reference for the ratio
    double target;                // the ratio to stay under
};

const OurFilter kOurFilters[] = {
    {"median", [](ImageRecord& i, const WorkContext& w) { Median3x3(i, w); }, "medianBlur", 1.0},
    {"mean", [](ImageRecord& i, const WorkContext& w) { SmoothMean3x3(i, w); }, "blur", 0.5},
    {"sharpen4", [](ImageRecord& i, const WorkContext& w) { Sharpen3x3(i, 4, w); },
     "filter2D-sharpen4", 1.0},
    {"sharpen8", [](ImageRecord& i, const WorkContext& w) { Sharpen3x3(i, 8, w); },
     "filter2D-sharpen4", 1.0},
    {"laplacian4", [](ImageRecord& i, const WorkContext& w) { Laplacian3x3(i, 4, w); },
     "Laplacian-abs", 1.0},
    {"laplacian8", [](ImageRecord& i, const WorkContext& w) { Laplacian3x3(i, 8, w); },
     "Laplacian-abs", 1.0},
    {"roberts-x", [](ImageRecord& i, const WorkContext& w) { EdgeRoberts(i, EdgeX, w); },
     "Sobel-x-abs", 1.0},
    {"roberts-y", [](ImageRecord& i, const WorkContext& w) { EdgeRoberts(i, EdgeY, w); },
     "Sobel-y-abs", 1.0},
    {"roberts-strength",
     [](ImageRecord& i, const WorkContext& w) { EdgeRoberts(i, EdgeStrength, w); },
     "Sobel-magnitude", 1.0},
    {"prewitt-x", [](ImageRecord& i, const WorkContext& w) { EdgePrewitt(i, EdgeX, w); },
     "Sobel-x-abs", 1.0},
    {"prewitt-y", [](ImageRecord& i, const WorkContext& w) { EdgePrewitt(i, EdgeY, w); },
     "Sobel-y-abs", 1.0},
    {"prewitt-strength",
     [](ImageRecord& i, const WorkContext& w) { EdgePrewitt(i, EdgeStrength, w); },
     "Sobel-magnitude", 1.0},
    {"sobel-x", [](ImageRecord& i, const WorkContext& w) { EdgeSobel(i, EdgeX, w); }, "Sobel-x-abs",
     1.0},
    {"sobel-y", [](ImageRecord& i, const WorkContext& w) { EdgeSobel(i, EdgeY, w); }, "Sobel-y-abs",
     1.0},
    {"sobel-strength", [](ImageRecord& i, const WorkContext& w) { EdgeSobel(i, EdgeStrength, w); },
     "Sobel-magnitude", 1.0},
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
    return FilterIsaName(isa);
}

constexpr FilterIsa kIsas[] = {FilterIsa::kBaseline, FilterIsa::kAvx2, FilterIsa::kAvx512};

// Every logical processor, as the window and lumarin-batch use by default
// (LUMARIN_BENCH_THREADS sets another number).
unsigned AllThreads() {
    return BenchThreads();
}

void RunOurs(benchmark::State& state, const OurFilter& filter, FilterIsa isa, unsigned threads) {
    if (!SetFilterIsaForTesting(isa)) {
        state.SkipWithError("this CPU does not run this path");
        return;
    }
    Planes& planes = Shared();
    const WorkContext work{threads};
    filter.run(planes.work, work);  // warm-up: the allocator's first blocks, the pool's threads
    const long faults = MinorFaults();
    for (auto _ : state) {
        state.PauseTiming();
        RestoreOriginal(planes.work, planes.source);
        state.ResumeTiming();
        filter.run(planes.work, work);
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

// threads 1, or -1 for OpenCV's default.
void RunOpenCv(benchmark::State& state, OpenCvStep step, int threads) {
    cv::setNumThreads(threads);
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

// The copy of the three planes in bands of rows over threads.
void RunMemcpy(benchmark::State& state, unsigned threads) {
    Planes& planes = Shared();
    const auto w = static_cast<std::size_t>(planes.source.Width());
    const int64_t h = planes.source.Height();
    const WorkContext work{threads};
    auto copy = [&] {
        ForEachBand(work, h, 64, [&](int64_t begin, int64_t end) {
            const std::size_t offset = static_cast<std::size_t>(begin) * w;
            const std::size_t count = static_cast<std::size_t>(end - begin) * w;
            std::memcpy(planes.work.red + offset, planes.source.red + offset, count);
            std::memcpy(planes.work.green + offset, planes.source.green + offset, count);
            std::memcpy(planes.work.blue + offset, planes.source.blue + offset, count);
        });
    };
    copy();
    const long faults = MinorFaults();
    for (auto _ : state) {
        copy();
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
        for (FilterIsa isa : kIsas) {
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

    const double floorAll = find("memcpy/all");
    std::printf(
        "\nAll threads: ours on %u threads (%s path), OpenCV with its default threads (%d)\n",
        AllThreads(), IsaLabel(DetectedFilterIsa()), cv::getNumThreads());
    std::printf("memcpy of the three planes on %u threads: %.2f ms (%.1f x one thread's)\n",
                AllThreads(), floorAll, floorAll > 0 ? floor / floorAll : 0.0);
    std::printf("%-17s %9s %9s %8s %-18s %9s %7s %8s\n", "filter", "ours 1", "ours all", "speed-up",
                "opencv", "opencv ms", "ratio", "x floor");
    for (const OurFilter& filter : kOurFilters) {
        const std::string path =
            std::string("ours/") + filter.name + "/" + IsaLabel(DetectedFilterIsa());
        const double single = find(path);
        const double all = find(path + "/all");
        const double reference = find(std::string("opencv/") + filter.opencvReference + "/all");
        if (single < 0 || all <= 0 || reference <= 0 || floorAll <= 0) continue;
        std::printf("%-17s %9.2f %9.2f %8.2f %-18s %9.2f %7.2f %8.2f %5s\n", filter.name, single,
                    all, single / all, filter.opencvReference, reference, all / reference,
                    all / floorAll, all <= reference ? "ok" : "MISS");
    }
    if (BenchSize() < 4096)
        std::printf(
            "(the targets are meant for 4096 x 4096: smaller planes stay in the caches, "
            "where the memcpy floor says little)\n");
}

}  // namespace

int main(int argc, char** argv) {
    const auto ms = benchmark::kMillisecond;
    benchmark::RegisterBenchmark("memcpy", RunMemcpy, 1u)->Unit(ms)->UseRealTime();
    benchmark::RegisterBenchmark("memcpy/all", RunMemcpy, AllThreads())->Unit(ms)->UseRealTime();
    for (const OpenCvReference& reference : kOpenCvReferences) {
        const std::string name = std::string("opencv/") + reference.name;
        benchmark::RegisterBenchmark(name.c_str(), RunOpenCv, reference.step, 1)
            ->Unit(ms)
            ->UseRealTime();
        benchmark::RegisterBenchmark((name + "/all").c_str(), RunOpenCv, reference.step, -1)
            ->Unit(ms)
            ->UseRealTime();
    }
    for (const OurFilter& filter : kOurFilters) {
        for (FilterIsa isa : kIsas)
            benchmark::RegisterBenchmark(
                (std::string("ours/") + filter.name + "/" + IsaLabel(isa)).c_str(), RunOurs, filter,
                isa, 1u)
                ->Unit(ms)
                ->UseRealTime();
        const FilterIsa detected = DetectedFilterIsa();
        benchmark::RegisterBenchmark(
            (std::string("ours/") + filter.name + "/" + IsaLabel(detected) + "/all").c_str(),
            RunOurs, filter, detected, AllThreads())
            ->Unit(ms)
            ->UseRealTime();
    }

    SummaryReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;
    cv::setNumThreads(-1);
    PrintSummary(reporter.milliseconds);
    SetFilterIsaForTesting(DetectedFilterIsa());
    return 0;
}
