// lumarin_jpeg_decode_bench [--runs N]: the decode paths of a large photo
// against a small one, one thread: an 8000 x 6000 JPEG (quality 90, made by
// EncodeJpeg from the codec benchmarks' picture enlarged) decoded whole and
// reduced (DecodeJpegReduced) by the reduction that the fit zoom of a
// 1920 x 1080 view takes, and by 8, against the whole decode of a 640 x 480
// JPEG of the same picture. With LUMARIN_BENCH_SIZE set (the smoke run) the
// large side is that many pixels wide. Medians; figures are for people to
// read, nothing is asserted.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "bench/bench_size.h"
#include "bench/codec_bench.h"
#include "bench/photo_picture.h"
#include "codecs/codec.h"
#include "codecs/codec_posix.h"

namespace {

using codec_bench::Median;
using codec_bench::Ms;

std::vector<uint8_t> JpegOf(const cv::Mat& picture, int width, int height) {
    cv::Mat sized;
    cv::resize(picture, sized, cv::Size(width, height), 0, 0, cv::INTER_LINEAR);
    ImageRecord image = codec_bench::ToRecord(sized);
    std::vector<uint8_t> bytes;
    if (!EncodeJpeg(image, 90, bytes)) std::exit(1);
    ClearImage(image);
    return bytes;
}

double DecodeMs(const std::vector<uint8_t>& bytes, int reduction, int runs, int32_t& width) {
    std::vector<double> ms;
    for (int i = 0; i < runs + 1; ++i) {  // the first warms up
        ImageRecord image;
        ResetImage(image);
        const auto start = std::chrono::steady_clock::now();
        if (DecodeJpegReduced(image, bytes.data(), bytes.size(), reduction) != kImageDecoded)
            std::exit(2);
        if (i > 0) ms.push_back(Ms(start));
        width = image.Width();
        ClearImage(image);
    }
    return Median(ms);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = codec_bench::RunsArgument(argc, argv);
    const bool smoke = std::getenv("LUMARIN_BENCH_SIZE") != nullptr;
    const int width = smoke ? BenchSize() : 8000;
    const int height = width * 3 / 4;
    const cv::Mat picture = MakePicture(2048);
    const std::vector<uint8_t> large = JpegOf(picture, width, height);
    const std::vector<uint8_t> small = JpegOf(picture, 640, 480);
    const double fit = std::min(1920.0 / width, 1080.0 / height);
    const int reduction = JpegReductionForZoom(fit);
    int32_t wholeWidth = 0, fitWidth = 0, eighthWidth = 0, smallWidth = 0;
    const double whole = DecodeMs(large, 1, runs, wholeWidth);
    const double atFit = DecodeMs(large, reduction, runs, fitWidth);
    const double eighth = DecodeMs(large, 8, runs, eighthWidth);
    const double smallMs = DecodeMs(small, 1, runs, smallWidth);
    std::printf("JPEG decode paths, one thread, quality 90, %d runs after one warm-up, medians\n",
                runs);
    std::printf("  %d x %d whole:              %8.1f ms  (%d wide)\n", width, height, whole,
                wholeWidth);
    std::printf(
        "  %d x %d reduced by %d:       %8.1f ms  (%d wide; the fit zoom of 1920 x 1080 is %.3f)\n",
        width, height, reduction, atFit, fitWidth, fit);
    std::printf("  %d x %d reduced by 8:       %8.1f ms  (%d wide)\n", width, height, eighth,
                eighthWidth);
    std::printf("  640 x 480 whole:                %8.1f ms\n", smallMs);
    std::printf("  reduced at fit - 640 x 480 whole: %+.1f ms (goal: at most 100 ms later)\n",
                atFit - smallMs);
    return 0;
}
