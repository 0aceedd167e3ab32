// lumarin_geometry_bench: the turns, the rotation and the resize against the
// libraries that people use for the same job, side by side in one run on one
// thread: rotate90 against cv::rotate, each resize filter at 50 %, 33 % and
// 200 % against Pillow's Image.resize (timed by bench/pillow_resize_bench.py,
// which this program runs first), bilinear and bicubic enlarging against
// cv::resize INTER_LINEAR and INTER_CUBIC, box against INTER_AREA, and
// rotation by 7 degrees (bilinear, grown canvas) against cv::warpAffine
// INTER_LINEAR. The OpenCV comparisons run again on every thread (ours on
// every logical processor, OpenCV with its default threads) as NAME/all.
// OpenCV is timed both on one interleaved RGB image and on the three planes,
// and the faster counts. The image is LUMARIN_BENCH_SIZE x LUMARIN_BENCH_SIZE
// (4096 unless set); LUMARIN_BENCH_ISA=baseline, avx2 or avx512 forces a build
// of the loops (geometry/geometry_isa.h). Prints Google Benchmark's table, then each case with its
// ratio. Figures are for people to read; nothing passes or fails on speed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/bench_image.h"
#include "bench/bench_support.h"
#include "geometry/geometry.h"
#include "geometry/geometry_isa.h"
#include "image/image_record.h"
#include "work/work_context.h"

namespace {

// The input that every benchmark here reads. The entries of planes are only views on the buffers
// of source, so those buffers must stay allocated and unchanged as long as the views are in use;
// interleaved holds its own pixels.
struct Shared {
    ImageRecord source;
    std::vector<cv::Mat> planes;  // the source's planes, shared
    cv::Mat interleaved;          // the same picture as one BGR image
};

Shared& Source() {
    static Shared shared = [] {
        Shared s;
        s.source = RandomBenchImage(BenchSize(), BenchSize());
        const int size = s.source.Width();
        for (uint8_t* plane : {s.source.blue, s.source.green, s.source.red})
            s.planes.emplace_back(size, size, CV_8UC1, plane);
        cv::merge(s.planes, s.interleaved);
        return s;
    }();
    return shared;
}

// Gives the side length at a percentage of the benchmark size, rounded half up and never below 1.
// At 4096, 33 % is 1351.68 and becomes 1352; 50 % gives 2048 and 200 % gives 8192.
int Percent(int percent) {
    return std::max(1, static_cast<int>(std::floor(BenchSize() * percent / 100.0 + 0.5)));
}

using Ours = std::function<void(ImageRecord&, const WorkContext&)>;
using OpenCvStep = std::function<void(const cv::Mat& in, cv::Mat& out)>;

// threads: 1, or 0 for every thread (ours on BenchThreads(), OpenCV with its
// default threads).
void RunOurs(benchmark::State& state, const Ours& op, unsigned threads) {
    Shared& shared = Source();
    const WorkContext context{threads == 0 ? BenchThreads() : 1u};
    ImageRecord work;
    ResetImage(work);
    CopyImage(work, shared.source);
    op(work, context);  // warm-up: the allocator's first blocks and the pool's threads
    for (auto _ : state) {
        state.PauseTiming();
        ClearImage(work);
        CopyImage(work, shared.source);
        state.ResumeTiming();
        op(work, context);
        benchmark::DoNotOptimize(work.red);
        benchmark::ClobberMemory();
    }
    ClearImage(work);
}

// OpenCV's threads for one benchmark, one thread again afterwards.
struct OpenCvThreads {
    explicit OpenCvThreads(unsigned threads) { cv::setNumThreads(threads == 0 ? -1 : 1); }
    ~OpenCvThreads() { cv::setNumThreads(1); }
};

void RunOpenCvInterleaved(benchmark::State& state, const OpenCvStep& step, unsigned threads) {
    const OpenCvThreads scope(threads);
    cv::Mat out;
    step(Source().interleaved, out);  // allocates the output once
    for (auto _ : state) {
        step(Source().interleaved, out);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
}

void RunOpenCvPlanes(benchmark::State& state, const OpenCvStep& step, unsigned threads) {
    const OpenCvThreads scope(threads);
    cv::Mat out[3];
    for (int c = 0; c < 3; ++c) step(Source().planes[c], out[c]);
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) step(Source().planes[c], out[c]);
        benchmark::DoNotOptimize(out[0].data);
        benchmark::ClobberMemory();
    }
}

struct FilterName {
    ResizeFilter filter;
    // Part of both the "ours/resize-" and the "pillow/" names, so it must be spelled as the Python
    // script prints it; otherwise the lookup in PrintSummary finds nothing and the row is left
    // out.
    const char* name;
};
const FilterName kFilters[] = {{ResizeFilter::kNearest, "nearest"},
                               {ResizeFilter::kBox, "box"},
                               {ResizeFilter::kBilinear, "bilinear"},
                               {ResizeFilter::kBicubic, "bicubic"},
                               {ResizeFilter::kLanczos, "lanczos"}};
const int kPercents[] = {50, 33, 200};

// What one line of the summary compares: ours against a reference.
struct Comparison {
    std::string ours;
    std::string reference;  // "opencv/..." (both layouts are tried) or "pillow/..."
};

std::vector<Comparison> g_comparisons;     // on one thread
std::vector<Comparison> g_allComparisons;  // on every thread, each name + "/all"

std::string Suffix(unsigned threads) {
    return threads == 0 ? "/all" : "";
}

void OpenCvPair(const std::string& name, const OpenCvStep& step, unsigned threads = 1) {
    benchmark::RegisterBenchmark(
        ("opencv/" + name + Suffix(threads) + "/rgb").c_str(),
        [step, threads](benchmark::State& s) { RunOpenCvInterleaved(s, step, threads); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        ("opencv/" + name + Suffix(threads) + "/planes").c_str(),
        [step, threads](benchmark::State& s) { RunOpenCvPlanes(s, step, threads); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void Ourselves(const std::string& name, const Ours& op, unsigned threads = 1) {
    benchmark::RegisterBenchmark(("ours/" + name + Suffix(threads)).c_str(),
                                 [op, threads](benchmark::State& s) { RunOurs(s, op, threads); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// Ours against OpenCV, on one thread and on every thread.
void AgainstOpenCv(const std::string& ours, const Ours& op, const std::string& reference,
                   const OpenCvStep& step) {
    for (unsigned threads : {1u, 0u}) {
        if (threads == 0) Ourselves(ours, op, threads);
        OpenCvPair(reference, step, threads);
    }
    g_comparisons.push_back({"ours/" + ours, "opencv/" + reference});
    g_allComparisons.push_back({"ours/" + ours, "opencv/" + reference});
}

void RegisterAll() {
    Ourselves("rotate90", [](ImageRecord& i, const WorkContext& w) { Rotate90(i, w); });
    AgainstOpenCv(
        "rotate90", [](ImageRecord& i, const WorkContext& w) { Rotate90(i, w); }, "rotate90",
        [](const cv::Mat& in, cv::Mat& out) { cv::rotate(in, out, cv::ROTATE_90_CLOCKWISE); });

    const Ours rotate7 = [](ImageRecord& i, const WorkContext& w) {
        RotateByAngle(i, {7, Interpolation::kBilinear, false, {255, 255, 255}}, w);
    };
    Ourselves("rotate7-bilinear", rotate7);
    AgainstOpenCv(
        "rotate7-bilinear", rotate7, "warpAffine7-linear", [](const cv::Mat& in, cv::Mat& out) {
            const GeometrySize size = RotatedSize(in.cols, in.rows, 7, false);
            // The same mapping: about the centres, clockwise on screen.
            cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(in.cols / 2.0f, in.rows / 2.0f), -7, 1);
            m.at<double>(0, 2) += (size.width - in.cols) / 2.0;
            m.at<double>(1, 2) += (size.height - in.rows) / 2.0;
            cv::warpAffine(in, out, m,
                           cv::Size(static_cast<int>(size.width), static_cast<int>(size.height)),
                           cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(255));
        });

    for (int percent : kPercents) {
        const int side = Percent(percent);
        std::string at = "/";  // built in two steps: GCC 12 warns falsely on "/" + ...
        at += std::to_string(percent);
        for (const FilterName& f : kFilters) {
            const ResizeFilter filter = f.filter;
            Ourselves(std::string("resize-") + f.name + at,
                      [side, filter](ImageRecord& i, const WorkContext& w) {
                          Resize(i, side, side, filter, w);
                      });
            g_comparisons.push_back(
                {std::string("ours/resize-") + f.name + at, std::string("pillow/") + f.name + at});
        }
        AgainstOpenCv(
            "resize-box" + at,
            [side](ImageRecord& i, const WorkContext& w) {
                Resize(i, side, side, ResizeFilter::kBox, w);
            },
            "INTER_AREA" + at,
            [side](const cv::Mat& in, cv::Mat& out) {
                cv::resize(in, out, cv::Size(side, side), 0, 0, cv::INTER_AREA);
            });
    }
    // Enlarging only: INTER_LINEAR and INTER_CUBIC do not widen their support
    // when reducing, as the filters of the same name do.
    const int twice = Percent(200);
    const std::pair<ResizeFilter, const char*> enlarging[] = {{ResizeFilter::kBilinear, "bilinear"},
                                                              {ResizeFilter::kBicubic, "bicubic"}};
    for (const auto& [filter, name] : enlarging) {
        const int flag = filter == ResizeFilter::kBilinear ? cv::INTER_LINEAR : cv::INTER_CUBIC;
        AgainstOpenCv(
            std::string("resize-") + name + "/200",
            [twice, filter](ImageRecord& i, const WorkContext& w) {
                Resize(i, twice, twice, filter, w);
            },
            std::string(flag == cv::INTER_LINEAR ? "INTER_LINEAR" : "INTER_CUBIC") + "/200",
            [twice, flag](const cv::Mat& in, cv::Mat& out) {
                cv::resize(in, out, cv::Size(twice, twice), 0, 0, flag);
            });
    }
}

// Pillow's figures, from the script run before the benchmarks.
std::map<std::string, double> RunPillow(int repeats) {
    std::map<std::string, double> ms;
#ifdef LUMARIN_PIL_PYTHON
    // Both paths are quoted so that spaces in them survive the shell.
    const std::string command = std::string("\"") + LUMARIN_PIL_PYTHON + "\" \"" +
                                LUMARIN_SOURCE_DIR + "/bench/pillow_resize_bench.py\" " +
                                std::to_string(BenchSize()) + " " + std::to_string(repeats);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return ms;
    // The 127 in the scan format leaves room for the closing zero. Names cannot contain spaces,
    // reading stops at the first pair that does not parse, and a repeated name keeps its last
    // value.
    char name[128];
    double value = 0;
    while (std::fscanf(pipe, "%127s %lf", name, &value) == 2) ms[name] = value;
    // Waits for the script to end, so it no longer competes for the processor when our own
    // benchmarks start.
    pclose(pipe);
#else
    (void)repeats;
#endif
    return ms;
}

// The lines of one table; returns how many ratios are over 1.
int PrintComparisons(const SummaryReporter& reporter, const std::map<std::string, double>& pillow,
                     const std::vector<Comparison>& comparisons, const std::string& suffix) {
    std::printf("%-32s %9s  %-36s %9s %7s %6s\n", "ours", "ms", "reference", "ms", "ratio", "");
    int missed = 0;
    for (const Comparison& c : comparisons) {
        const double ours = reporter.Milliseconds(c.ours + suffix);
        double reference = -1;
        std::string label = c.reference + suffix;
        if (c.reference.starts_with("pillow/")) {
            const auto it = pillow.find(c.reference);
            if (it != pillow.end()) reference = it->second;
        } else {
            const double rgb = reporter.Milliseconds(c.reference + suffix + "/rgb");
            const double planes = reporter.Milliseconds(c.reference + suffix + "/planes");
            const bool planesFaster = planes > 0 && (rgb < 0 || planes < rgb);
            reference = planesFaster ? planes : rgb;
            label += planesFaster ? " (planes)" : " (rgb)";
        }
        if (ours < 0 || reference <= 0) continue;
        const double ratio = ours / reference;
        if (ratio > 1.0) ++missed;
        std::printf("%-32s %9.2f  %-36s %9.2f %7.2f %6s\n", (c.ours + suffix).c_str(), ours,
                    label.c_str(), reference, ratio, ratio <= 1.0 ? "ok" : "MISS");
    }
    return missed;
}

void PrintSummary(const SummaryReporter& reporter, const std::map<std::string, double>& pillow) {
    std::printf("\nSummary, %d x %d RGB, one thread, real time in ms (median when repeated)\n",
                BenchSize(), BenchSize());
    if (pillow.empty()) std::printf("(no Python with Pillow: the Pillow lines are left out)\n");
    int missed = PrintComparisons(reporter, pillow, g_comparisons, "");
    std::printf("\nEvery thread: ours on %u threads, OpenCV with its default threads\n",
                BenchThreads());
    missed += PrintComparisons(reporter, pillow, g_allComparisons, "/all");
    std::printf("target: every ratio at most 1.0: %s\n",
                missed == 0 ? "all met" : (std::to_string(missed) + " missed").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    if (const char* isa = std::getenv("LUMARIN_BENCH_ISA")) {
        const std::string name = isa;
        const GeometryIsa forced = name == "avx512" ? GeometryIsa::kAvx512
                                   : name == "avx2" ? GeometryIsa::kAvx2
                                                    : GeometryIsa::kBaseline;
        if (!SetGeometryIsaForTesting(forced)) std::printf("this machine cannot run %s\n", isa);
    }
    std::printf("lumarin_geometry_bench: the %s build of the loops\n",
                ActiveGeometryIsa() == GeometryIsa::kAvx512 ? "AVX-512"
                : ActiveGeometryIsa() == GeometryIsa::kAvx2 ? "AVX2"
                                                            : "baseline");
    const std::map<std::string, double> pillow = RunPillow(BenchSize() >= 2048 ? 5 : 3);
    RegisterAll();
    SummaryReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;
    PrintSummary(reporter, pillow);
    return 0;
}
