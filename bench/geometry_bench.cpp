// lumarin_geometry_bench: the turns, the rotation and the resize against the
// libraries that people use for the same job, side by side in one run on one
// thread: rotate90 against cv::rotate, each resize filter at 50 %, 33 % and
// 200 % against Pillow's Image.resize (timed by bench/pillow_resize_bench.py,
// which this program runs first), bilinear enlarging against cv::resize
// INTER_LINEAR, box against INTER_AREA, and rotation by 7 degrees (bilinear,
// grown canvas) against cv::warpAffine INTER_LINEAR. OpenCV is timed both on
// one interleaved RGB image and on the three planes, and the faster counts.
// The image is LUMARIN_BENCH_SIZE x LUMARIN_BENCH_SIZE (4096 unless set).
// Prints Google Benchmark's table, then each case with its ratio. Figures are
// for people to read; nothing passes or fails on speed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/bench_image.h"
#include "bench/bench_support.h"
#include "geometry/geometry.h"
#include "image/image_record.h"

namespace {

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

int Percent(int percent) {
    return std::max(1, static_cast<int>(std::floor(BenchSize() * percent / 100.0 + 0.5)));
}

using Ours = std::function<void(ImageRecord&)>;
using OpenCvStep = std::function<void(const cv::Mat& in, cv::Mat& out)>;

void RunOurs(benchmark::State& state, const Ours& op) {
    Shared& shared = Source();
    ImageRecord work;
    ResetImage(work);
    CopyImage(work, shared.source);
    op(work);  // warm-up: the allocator's first blocks
    for (auto _ : state) {
        state.PauseTiming();
        ClearImage(work);
        CopyImage(work, shared.source);
        state.ResumeTiming();
        op(work);
        benchmark::DoNotOptimize(work.red);
        benchmark::ClobberMemory();
    }
    ClearImage(work);
}

void RunOpenCvInterleaved(benchmark::State& state, const OpenCvStep& step) {
    cv::Mat out;
    step(Source().interleaved, out);  // allocates the output once
    for (auto _ : state) {
        step(Source().interleaved, out);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
}

void RunOpenCvPlanes(benchmark::State& state, const OpenCvStep& step) {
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

std::vector<Comparison> g_comparisons;

void OpenCvPair(const std::string& name, const OpenCvStep& step) {
    benchmark::RegisterBenchmark(("opencv/" + name + "/rgb").c_str(),
                                 [step](benchmark::State& s) { RunOpenCvInterleaved(s, step); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("opencv/" + name + "/planes").c_str(),
                                 [step](benchmark::State& s) { RunOpenCvPlanes(s, step); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void Ourselves(const std::string& name, const Ours& op) {
    benchmark::RegisterBenchmark(("ours/" + name).c_str(),
                                 [op](benchmark::State& s) { RunOurs(s, op); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void RegisterAll() {
    Ourselves("rotate90", [](ImageRecord& i) { Rotate90(i); });
    OpenCvPair("rotate90", [](const cv::Mat& in, cv::Mat& out) {
        cv::rotate(in, out, cv::ROTATE_90_CLOCKWISE);
    });
    g_comparisons.push_back({"ours/rotate90", "opencv/rotate90"});

    Ourselves("rotate7-bilinear", [](ImageRecord& i) {
        RotateByAngle(i, {7, Interpolation::kBilinear, false, {255, 255, 255}});
    });
    OpenCvPair("warpAffine7-linear", [](const cv::Mat& in, cv::Mat& out) {
        const GeometrySize size = RotatedSize(in.cols, in.rows, 7, false);
        // The same mapping: about the centres, clockwise on screen.
        cv::Mat m = cv::getRotationMatrix2D(cv::Point2f(in.cols / 2.0f, in.rows / 2.0f), -7, 1);
        m.at<double>(0, 2) += (size.width - in.cols) / 2.0;
        m.at<double>(1, 2) += (size.height - in.rows) / 2.0;
        cv::warpAffine(in, out, m,
                       cv::Size(static_cast<int>(size.width), static_cast<int>(size.height)),
                       cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar::all(255));
    });
    g_comparisons.push_back({"ours/rotate7-bilinear", "opencv/warpAffine7-linear"});

    for (int percent : kPercents) {
        const int side = Percent(percent);
        std::string at = "/";  // built in two steps: GCC 12 warns falsely on "/" + ...
        at += std::to_string(percent);
        for (const FilterName& f : kFilters) {
            const ResizeFilter filter = f.filter;
            Ourselves(std::string("resize-") + f.name + at,
                      [side, filter](ImageRecord& i) { Resize(i, side, side, filter); });
            g_comparisons.push_back(
                {std::string("ours/resize-") + f.name + at, std::string("pillow/") + f.name + at});
        }
        OpenCvPair("INTER_AREA" + at, [side](const cv::Mat& in, cv::Mat& out) {
            cv::resize(in, out, cv::Size(side, side), 0, 0, cv::INTER_AREA);
        });
        g_comparisons.push_back({"ours/resize-box" + at, "opencv/INTER_AREA" + at});
    }
    OpenCvPair("INTER_LINEAR/200", [](const cv::Mat& in, cv::Mat& out) {
        cv::resize(in, out, cv::Size(Percent(200), Percent(200)), 0, 0, cv::INTER_LINEAR);
    });
    g_comparisons.push_back({"ours/resize-bilinear/200", "opencv/INTER_LINEAR/200"});
}

// Pillow's figures, from the script run before the benchmarks.
std::map<std::string, double> RunPillow(int repeats) {
    std::map<std::string, double> ms;
#ifdef LUMARIN_PIL_PYTHON
    const std::string command = std::string("\"") + LUMARIN_PIL_PYTHON + "\" \"" +
                                LUMARIN_SOURCE_DIR + "/bench/pillow_resize_bench.py\" " +
                                std::to_string(BenchSize()) + " " + std::to_string(repeats);
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return ms;
    char name[128];
    double value = 0;
    while (std::fscanf(pipe, "%127s %lf", name, &value) == 2) ms[name] = value;
    pclose(pipe);
#else
    (void)repeats;
#endif
    return ms;
}

void PrintSummary(const SummaryReporter& reporter, const std::map<std::string, double>& pillow) {
    std::printf("\nSummary, %d x %d RGB, one thread, real time in ms (median when repeated)\n",
                BenchSize(), BenchSize());
    if (pillow.empty()) std::printf("(no Python with Pillow: the Pillow lines are left out)\n");
    std::printf("%-28s %9s  %-28s %9s %7s %6s\n", "ours", "ms", "reference", "ms", "ratio", "");
    int missed = 0;
    for (const Comparison& c : g_comparisons) {
        const double ours = reporter.Milliseconds(c.ours);
        double reference = -1;
        std::string label = c.reference;
        if (c.reference.starts_with("pillow/")) {
            const auto it = pillow.find(c.reference);
            if (it != pillow.end()) reference = it->second;
        } else {
            const double rgb = reporter.Milliseconds(c.reference + "/rgb");
            const double planes = reporter.Milliseconds(c.reference + "/planes");
            const bool planesFaster = planes > 0 && (rgb < 0 || planes < rgb);
            reference = planesFaster ? planes : rgb;
            label += planesFaster ? " (planes)" : " (rgb)";
        }
        if (ours < 0 || reference <= 0) continue;
        const double ratio = ours / reference;
        if (ratio > 1.0) ++missed;
        std::printf("%-28s %9.2f  %-28s %9.2f %7.2f %6s\n", c.ours.c_str(), ours, label.c_str(),
                    reference, ratio, ratio <= 1.0 ? "ok" : "MISS");
    }
    std::printf("target: every ratio at most 1.0: %s\n",
                missed == 0 ? "all met" : (std::to_string(missed) + " missed").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    cv::setNumThreads(1);
    const std::map<std::string, double> pillow = RunPillow(BenchSize() >= 2048 ? 5 : 3);
    RegisterAll();
    SummaryReporter reporter;
    if (!RunBenchmarks(argc, argv, reporter)) return 1;
    PrintSummary(reporter, pillow);
    return 0;
}
