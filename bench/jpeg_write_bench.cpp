// lumarin_jpeg_write_bench [--runs N]: JPEG writing at quality 90 into memory,
// one thread, on the codec benchmarks' picture (LUMARIN_BENCH_SIZE square,
// 4096 by default): Lumarin's EncodeJpeg from its three planes against
// libjpeg-turbo doing the same from interleaved RGB rows (jpeg_set_quality 90,
// the colour at full resolution, the standard Huffman tables), and against
// Pillow's save(quality=90, subsampling=0), which bench/pillow_jpeg_bench.py
// times in the same run. Lumarin and libjpeg-turbo run in turn, A B A B; it
// prints the medians, the median of the pairs' ratios, the ratio to Pillow,
// the sizes, and whether Lumarin's bytes equal libjpeg-turbo's. Figures are
// for people to read; nothing is asserted.
#include <unistd.h>

// jpeglib.h needs size_t and FILE declared before it.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <opencv2/core.hpp>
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

// The BGR picture as RGB rows from the top.
std::vector<uint8_t> ToRgb(const cv::Mat& picture) {
    std::vector<uint8_t> rgb(static_cast<std::size_t>(picture.cols) * picture.rows * 3);
    for (int y = 0; y < picture.rows; ++y) {
        const auto* row = picture.ptr<uint8_t>(y);
        uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * picture.cols * 3;
        for (int x = 0; x < picture.cols; ++x) {
            out[3 * x] = row[3 * x + 2];
            out[3 * x + 1] = row[3 * x + 1];
            out[3 * x + 2] = row[3 * x];
        }
    }
    return rgb;
}

// libjpeg-turbo as an application that holds its picture interleaved calls
// it: every row handed over in place, into one buffer that libjpeg sizes.
std::vector<uint8_t> LibjpegWrite(const std::vector<uint8_t>& rgb, int width, int height) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    for (int c = 0; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_start_compress(&info, TRUE);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<uint8_t*>(rgb.data()) + info.next_scanline * stride;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// Pillow's median in ms and its file's size, or a negative time when there
// is no Python with Pillow.
std::pair<double, std::size_t> RunPillow(const std::vector<uint8_t>& rgb, int size, int runs) {
#ifdef LUMARIN_PIL_PYTHON
    const fs::path raw =
        fs::temp_directory_path() / ("lumarin-jpeg-bench-" + std::to_string(getpid()) + ".rgb");
    FILE* file = std::fopen(raw.c_str(), "wb");
    if (file == nullptr) return {-1, 0};
    const bool written = std::fwrite(rgb.data(), 1, rgb.size(), file) == rgb.size();
    std::fclose(file);
    double ms = -1;
    std::size_t bytes = 0;
    if (written) {
        const std::string command = std::string("\"") + LUMARIN_PIL_PYTHON + "\" \"" +
                                    LUMARIN_SOURCE_DIR + "/bench/pillow_jpeg_bench.py\" \"" +
                                    raw.string() + "\" " + std::to_string(size) + " " +
                                    std::to_string(size) + " " + std::to_string(runs);
        if (FILE* pipe = popen(command.c_str(), "r")) {
            if (std::fscanf(pipe, "%lf %zu", &ms, &bytes) != 2) ms = -1;
            pclose(pipe);
        }
    }
    fs::remove(raw);
    return {ms, bytes};
#else
    (void)rgb, (void)size, (void)runs;
    return {-1, 0};
#endif
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = codec_bench::RunsArgument(argc, argv);
    const int size = BenchSize();
    const cv::Mat picture = MakePicture(size);
    ImageRecord image = ToRecord(picture);
    const std::vector<uint8_t> rgb = ToRgb(picture);

    std::vector<double> lumarinMs, libjpegMs, ratios;
    std::vector<uint8_t> ours, theirs;
    for (int i = 0; i < runs + 1; ++i) {  // the first pair warms up
        auto start = std::chrono::steady_clock::now();
        if (!EncodeJpeg(image, 90, ours)) return 1;
        const double a = Ms(start);
        start = std::chrono::steady_clock::now();
        theirs = LibjpegWrite(rgb, size, size);
        const double b = Ms(start);
        if (i == 0) continue;
        lumarinMs.push_back(a);
        libjpegMs.push_back(b);
        ratios.push_back(a / b);
    }
    const auto [pillowMs, pillowBytes] = RunPillow(rgb, size, runs);
    std::printf(
        "JPEG writing at quality 90, 4:4:4, %d x %d photo-like picture, one thread, into memory, "
        "%d pairs in turn after one warm-up, medians\n",
        size, size, runs);
    std::printf("  Lumarin EncodeJpeg (planes):        %8.1f ms  %10zu bytes\n", Median(lumarinMs),
                ours.size());
    std::printf("  libjpeg-turbo (RGB rows):           %8.1f ms  %10zu bytes\n", Median(libjpegMs),
                theirs.size());
    std::printf("  ratio to libjpeg-turbo (median of pairs): %.2f  (goal 1.0); bytes %s\n",
                Median(ratios), ours == theirs ? "identical" : "DIFFER");
    if (pillowMs > 0)
        std::printf("  Pillow save(quality=90, subsampling=0): %8.1f ms  %10zu bytes; ratio %.2f\n",
                    pillowMs, pillowBytes, Median(lumarinMs) / pillowMs);
    else
        std::printf("  (no Python with Pillow: the Pillow line is left out)\n");
    ClearImage(image);
    return ours == theirs ? 0 : 3;
}
