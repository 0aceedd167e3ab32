// What the codec writing benchmarks share: their --runs argument, the
// photo-like picture as Lumarin's planes, the median of their runs and the
// milliseconds since a start.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "image/image_record.h"
#include "image/memory.h"

namespace codec_bench {

// --runs N (9 by default): how many timed pairs.
inline int RunsArgument(int argc, char** argv) {
    int runs = 9;
    for (int i = 1; i + 1 < argc; i += 2)
        if (std::string(argv[i]) == "--runs" && std::atoi(argv[i + 1]) > 0)
            runs = std::atoi(argv[i + 1]);
    return runs;
}

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

inline double Ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

// The BGR picture as Lumarin's planes (row 0 at the bottom); freed with ClearImage.
inline ImageRecord ToRecord(const cv::Mat& picture) {
    ImageRecord image;
    ResetImage(image);
    SetImageSize(image, picture.cols, picture.rows);
    const std::size_t n = PixelCount(image);
    image.red = AllocateBytes(n);
    image.green = AllocateBytes(n);
    image.blue = AllocateBytes(n);
    for (int y = 0; y < picture.rows; ++y) {
        const auto* row = picture.ptr<uint8_t>(y);
        const std::size_t base = static_cast<std::size_t>(picture.rows - 1 - y) * picture.cols;
        for (int x = 0; x < picture.cols; ++x) {
            image.blue[base + x] = row[3 * x];
            image.green[base + x] = row[3 * x + 1];
            image.red[base + x] = row[3 * x + 2];
        }
    }
    return image;
}

}  // namespace codec_bench
