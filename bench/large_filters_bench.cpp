// lumarin_large_filter_bench: the filters of any size and the automatic
// thresholds against their OpenCV counterparts, side by side in one run on
// the same random LUMARIN_BENCH_SIZE x LUMARIN_BENCH_SIZE RGB planes (4096
// unless set): first one thread each (cv::setNumThreads(1) and a work context
// of one thread), then every logical processor each (OpenCV's default
// threads). Each figure is the median of LUMARIN_BENCH_ROUNDS rounds (5
// unless set), the two sides measured in turn within each round so that the
// machine's load falls on both. LUMARIN_BENCH_ONLY=TEXT runs only the
// filters whose name holds TEXT. Figures are for people to read; nothing here
// passes or fails on speed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <string>
#include <vector>

#include "bench/bench_image.h"
#include "bench/bench_size.h"
#include "filters/large_filters.h"
#include "image/image_record.h"
#include "image/memory.h"
#include "ops/auto_threshold.h"

namespace {

// Reads the round count from LUMARIN_BENCH_ROUNDS. atoi yields 0 for text that does not start with
// a number, so unset, unreadable, zero and negative values all fall back to 5. The result is at
// least 1, which Median needs.
int Rounds() {
    const char* text = std::getenv("LUMARIN_BENCH_ROUNDS");
    const int rounds = text != nullptr ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 5;
}

using Ours = std::function<void(ImageRecord&, const WorkContext&)>;
using Theirs = std::function<void(const cv::Mat& in, cv::Mat& out)>;

// One row of the table. The two sides have different shapes: ours changes all three planes of a
// record in place, while opencv turns one plane into another and Measure calls it once per plane.
// LUMARIN_BENCH_ONLY is matched against name, not opencvName.
struct Pair {
    const char* name;
    Ours ours;
    const char* opencvName;
    Theirs opencv;
};

// The coefficients cycle through -2, -1, 0, 1, 2 in row order, and the centre at row 3, column 3
// (index 24) is then replaced by 40. Any change here has to be repeated in OurKernel7x7, which
// builds the same coefficients.
cv::Mat Kernel7x7() {
    cv::Mat kernel(7, 7, CV_32F);
    for (int i = 0; i < 49; ++i) kernel.at<float>(i / 7, i % 7) = static_cast<float>(i % 5 - 2);
    kernel.at<float>(3, 3) = 40;
    return kernel;
}

// Same coefficients as Kernel7x7, with the divisor set to their sum. The 49 cycled values add up
// to -2, because nine full cycles cancel and -2, -1, 0, 1 are left over. Replacing the centre's 2
// by 40 adds 38, so the divisor is 36.
CustomKernel OurKernel7x7() {
    CustomKernel kernel{7, 7, std::vector<double>(49), 0, 0};
    double sum = 0;
    for (int i = 0; i < 49; ++i) sum += kernel.coefficients[i] = i % 5 - 2;
    kernel.coefficients[24] = 40;
    sum += 40 - (24 % 5 - 2);
    kernel.divisor = sum;
    return kernel;
}

// A kernel of rank 1: the binomial weights of 7 in both directions, which
// ours runs in two passes, OpenCV's sepFilter2D with the two vectors.
const double kBinomial7[] = {1, 6, 15, 20, 15, 6, 1};

// The seven weights add up to 64, so their products add up to 64 * 64 = 4096, the divisor. The
// corner coefficient is 1 and the centre 20 * 20 = 400.
CustomKernel OurBinomial7x7() {
    CustomKernel kernel{7, 7, std::vector<double>(49), 4096, 0};
    for (int i = 0; i < 49; ++i) kernel.coefficients[i] = kBinomial7[i / 7] * kBinomial7[i % 7];
    return kernel;
}

// Dividing by 64 makes the vector sum to 1. Applied along both axes it scales by 1/4096, the same
// as the divisor in OurBinomial7x7. 64 is a power of two, so the floats are exact.
cv::Mat Binomial7Vector() {
    cv::Mat vector(7, 1, CV_32F);
    for (int i = 0; i < 7; ++i) vector.at<float>(i) = static_cast<float>(kBinomial7[i] / 64);
    return vector;
}

// A 61 x 61 Gaussian for both sigmas: OpenCV's size for sigma 10 (8U:
// round(sigma * 3 * 2 + 1) | 1), ours being 2 ceil(3 sigma) + 1.
const cv::Size kGaussSize10(61, 61);
// The same rule at sigma 2: OpenCV's formula gives 2 * 3 * 2 + 1 = 13, and ours 2 * 6 + 1 = 13.
const cv::Size kGaussSize2(13, 13);

// Builds the rows in the order they are printed. The kernels are captured by value: a copied
// cv::Mat shares its counted pixels, so they outlive this function. A radius r on our side is
// paired with a window of 2r + 1 on OpenCV's, such as 10 with 21.
std::vector<Pair> Pairs() {
    const cv::Mat kernel = Kernel7x7();
    const CustomKernel ourKernel = OurKernel7x7();
    const CustomKernel ourBinomial = OurBinomial7x7();
    const cv::Mat binomial = Binomial7Vector();
    // Radius 5 gives a side of 2 * 5 + 1 = 11, whatever the variable's name suggests.
    const cv::Mat square5 = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(11, 11));
    return {
        {"gauss sigma 2", [](ImageRecord& i, const WorkContext& w) { GaussianBlur(i, 2, w); },
         "GaussianBlur 13x13 s2",
         [](const cv::Mat& in, cv::Mat& out) {
             cv::GaussianBlur(in, out, kGaussSize2, 2, 2, cv::BORDER_REPLICATE);
         }},
        {"gauss sigma 10", [](ImageRecord& i, const WorkContext& w) { GaussianBlur(i, 10, w); },
         "GaussianBlur 61x61 s10",
         [](const cv::Mat& in, cv::Mat& out) {
             cv::GaussianBlur(in, out, kGaussSize10, 10, 10, cv::BORDER_REPLICATE);
         }},
        {"box r 10", [](ImageRecord& i, const WorkContext& w) { BoxMean(i, 10, w); }, "blur 21x21",
         [](const cv::Mat& in, cv::Mat& out) {
             cv::blur(in, out, cv::Size(21, 21), cv::Point(-1, -1), cv::BORDER_REPLICATE);
         }},
        {"median r 2", [](ImageRecord& i, const WorkContext& w) { MedianFilter(i, 2, w); },
         "medianBlur 5", [](const cv::Mat& in, cv::Mat& out) { cv::medianBlur(in, out, 5); }},
        {"median r 3", [](ImageRecord& i, const WorkContext& w) { MedianFilter(i, 3, w); },
         "medianBlur 7", [](const cv::Mat& in, cv::Mat& out) { cv::medianBlur(in, out, 7); }},
        {"median r 4", [](ImageRecord& i, const WorkContext& w) { MedianFilter(i, 4, w); },
         "medianBlur 9", [](const cv::Mat& in, cv::Mat& out) { cv::medianBlur(in, out, 9); }},
        {"median r 7", [](ImageRecord& i, const WorkContext& w) { MedianFilter(i, 7, w); },
         "medianBlur 15", [](const cv::Mat& in, cv::Mat& out) { cv::medianBlur(in, out, 15); }},
        {"min r 5", [](ImageRecord& i, const WorkContext& w) { MinimumFilter(i, 5, w); },
         "erode 11x11",
         [square5](const cv::Mat& in, cv::Mat& out) {
             cv::erode(in, out, square5, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
         }},
        {"max r 5", [](ImageRecord& i, const WorkContext& w) { MaximumFilter(i, 5, w); },
         "dilate 11x11",
         [square5](const cv::Mat& in, cv::Mat& out) {
             cv::dilate(in, out, square5, cv::Point(-1, -1), 1, cv::BORDER_REPLICATE);
         }},
        {"open r 5", [](ImageRecord& i, const WorkContext& w) { OpeningFilter(i, 5, w); },
         "morphologyEx open 11x11",
         [square5](const cv::Mat& in, cv::Mat& out) {
             cv::morphologyEx(in, out, cv::MORPH_OPEN, square5, cv::Point(-1, -1), 1,
                              cv::BORDER_REPLICATE);
         }},
        {"unsharp sigma 2", [](ImageRecord& i, const WorkContext& w) { UnsharpMask(i, 2, 1.5, w); },
         "GaussianBlur+addWeighted",
         [](const cv::Mat& in, cv::Mat& out) {
             // Kept between calls so that the buffer is allocated once, in Measure's untimed first
             // call, and not within the timed rounds.
             thread_local cv::Mat blurred;
             cv::GaussianBlur(in, blurred, kGaussSize2, 2, 2, cv::BORDER_REPLICATE);
             // 2.5 * in - 1.5 * blurred equals in + 1.5 * (in - blurred), the amount 1.5 given to
             // UnsharpMask. A pixel of 100 over a blur of 90 becomes 250 - 135 = 115.
             cv::addWeighted(in, 2.5, blurred, -1.5, 0, out);
         }},
        {"kernel 7x7",
         [ourKernel](ImageRecord& i, const WorkContext& w) { CustomKernelFilter(i, ourKernel, w); },
         "filter2D 7x7",
         [kernel](const cv::Mat& in, cv::Mat& out) {
             cv::filter2D(in, out, -1, kernel, cv::Point(-1, -1), 0, cv::BORDER_REPLICATE);
         }},
        {"kernel 7x7 rank 1",
         [ourBinomial](ImageRecord& i, const WorkContext& w) {
             CustomKernelFilter(i, ourBinomial, w);
         },
         "sepFilter2D 7x7",
         [binomial](const cv::Mat& in, cv::Mat& out) {
             cv::sepFilter2D(in, out, -1, binomial, binomial, cv::Point(-1, -1), 0,
                             cv::BORDER_REPLICATE);
         }},
        {"otsu", [](ImageRecord& i, const WorkContext& w) { OtsuThreshold(i, w); },
         "threshold OTSU",
         [](const cv::Mat& in, cv::Mat& out) {
             // The threshold argument 0 is ignored under THRESH_OTSU: OpenCV derives the value
             // from the histogram of the plane it is given, so each of the three planes gets its
             // own.
             cv::threshold(in, out, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
         }},
    };
}

double Milliseconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Takes a copy because it sorts. Five values give the third; an even count gives the upper of the
// two middle values, not their mean. The list must not be empty.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Prints one table. ourThreads governs our side only; the caller must have set OpenCV's thread
// count beforehand. The source is read by both sides and must stay unchanged, while work is
// overwritten in every round.
void Measure(const std::vector<Pair>& pairs, ImageRecord& source, ImageRecord& work,
             unsigned ourThreads, const char* title) {
    std::vector<cv::Mat> in, out(3);
    // These headers point straight at the source's planes without copying, so the source must keep
    // its planes until Measure returns.
    for (uint8_t* plane : {source.red, source.green, source.blue})
        in.emplace_back(source.Height(), source.Width(), CV_8UC1, plane);
    std::printf("\n%s\n%-18s %9s  %-26s %9s %7s\n", title, "filter", "ours ms", "opencv",
                "opencv ms", "ratio");
    const WorkContext context{ourThreads};
    const char* only = std::getenv("LUMARIN_BENCH_ONLY");
    for (const Pair& pair : pairs) {
        // A case-sensitive substring test: "gauss" keeps both Gaussian rows, and an empty text
        // keeps all rows.
        if (only != nullptr && std::string(pair.name).find(only) == std::string::npos) continue;
        std::vector<double> ours, theirs;
        for (int c = 0; c < 3; ++c) pair.opencv(in[c], out[c]);  // allocates the outputs
        for (int round = 0; round < Rounds(); ++round) {
            // Ours works in place, so without this each round would filter the previous round's
            // result. It stays outside the timed call. OpenCV needs no such step, since it writes
            // to separate outputs.
            RestoreOriginal(work, source);
            ours.push_back(Milliseconds([&] { pair.ours(work, context); }));
            // The three planes are timed as one run, to match our single call that handles the
            // whole record.
            theirs.push_back(Milliseconds([&] {
                for (int c = 0; c < 3; ++c) pair.opencv(in[c], out[c]);
            }));
        }
        const double a = Median(ours), b = Median(theirs);
        // The ratio is ours over OpenCV's, so below 1 means ours is faster: 20 ms against 40 ms
        // prints 0.50.
        std::printf("%-18s %9.1f  %-26s %9.1f %7.2f\n", pair.name, a, pair.opencvName, b, a / b);
        // Shows each row as soon as it is measured, even when the output goes to a pipe or file.
        std::fflush(stdout);
    }
}

}  // namespace

int main() {
    const int size = BenchSize();
    ImageRecord source = RandomBenchImage(size, size);
    ImageRecord work;
    ResetImage(work);
    CopyImage(work, source);
    const std::vector<Pair> pairs = Pairs();
    std::printf("%d x %d x 3 planes, random bytes; median of %d rounds\n", size, size, Rounds());

    cv::setNumThreads(1);
    Measure(pairs, source, work, 1, "One thread each");

    // A negative count returns OpenCV to its default. It has to come before getNumThreads below,
    // which would otherwise report the 1 set for the first table.
    cv::setNumThreads(-1);
    const unsigned threads = LogicalProcessorCount();
    char title[128];
    std::snprintf(title, sizeof title, "All threads: ours %u, OpenCV its default (%d)", threads,
                  cv::getNumThreads());
    Measure(pairs, source, work, threads, title);
    ClearImage(work);
    ClearImage(source);
    return 0;
}
