// lumarin_png_write_bench [--runs N]: the writing half of a BMP to PNG
// conversion in one process, the reading taken out: Lumarin's EncodePng24
// and the file's write against cv::imwrite with OpenCV's default PNG
// parameters (zlib level 1, run-length strategy, Sub filter), one thread,
// on the convert benchmark's picture (LUMARIN_BENCH_SIZE square, 4096 by
// default). The two run in turn, A B A B; it prints the medians, the median
// of the pairs' ratios, both files' sizes, and whether OpenCV reads back the
// same pixels from both. Neither side flushes its file to the disk here
// (lumarin-batch does; the whole-process convert benchmark shows that).
// Figures are for people to read; nothing is asserted.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <string>
#include <vector>

#include "bench/bench_size.h"
#include "bench/codec_bench.h"
#include "bench/photo_picture.h"
#include "codecs/codec.h"
#include "image/image_record.h"
#include "image/memory.h"

namespace {

namespace fs = std::filesystem;
using codec_bench::Median;
using codec_bench::Ms;
using codec_bench::ToRecord;

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = codec_bench::RunsArgument(argc, argv);
    cv::setNumThreads(1);
    const int size = BenchSize();
    const cv::Mat picture = MakePicture(size);
    ImageRecord image = ToRecord(picture);
    const fs::path folder = fs::temp_directory_path();
    const fs::path lumarinPath =
        folder / ("lumarin-png-write-bench-" + std::to_string(getpid()) + "-a.png");
    const fs::path cvPath =
        folder / ("lumarin-png-write-bench-" + std::to_string(getpid()) + "-b.png");

    std::vector<double> lumarinMs, cvMs, ratios;
    for (int i = 0; i < runs + 1; ++i) {  // the first pair warms up
        auto start = std::chrono::steady_clock::now();
        std::vector<uint8_t> png;
        if (!EncodePng24(image, png) || !WriteFile(lumarinPath, png)) return 1;
        const double a = Ms(start);
        start = std::chrono::steady_clock::now();
        if (!cv::imwrite(cvPath.string(), picture)) return 2;
        const double b = Ms(start);
        if (i == 0) continue;
        lumarinMs.push_back(a);
        cvMs.push_back(b);
        ratios.push_back(a / b);
    }
    const cv::Mat first = cv::imread(lumarinPath.string(), cv::IMREAD_COLOR);
    const cv::Mat second = cv::imread(cvPath.string(), cv::IMREAD_COLOR);
    const bool same = !first.empty() && first.size() == second.size() &&
                      cv::norm(first, second, cv::NORM_INF) == 0;
    std::printf(
        "PNG writing, %d x %d photo-like picture, one thread, %d pairs in turn after one warm-up, "
        "medians\n",
        size, size, runs);
    std::printf("  Lumarin EncodePng24 + write: %8.1f ms  %10ju bytes\n", Median(lumarinMs),
                static_cast<uintmax_t>(fs::file_size(lumarinPath)));
    std::printf("  OpenCV %s imwrite:       %8.1f ms  %10ju bytes\n", CV_VERSION, Median(cvMs),
                static_cast<uintmax_t>(fs::file_size(cvPath)));
    std::printf("  ratio (median of pairs): %.2f  (goal 0.60); pixels %s\n", Median(ratios),
                same ? "identical" : "DIFFER");
    fs::remove(lumarinPath);
    fs::remove(cvPath);
    ClearImage(image);
    return same ? 0 : 3;
}
