// The picture of the codec benchmarks, as a BGR cv::Mat.
#pragma once

#include <cmath>
#include <cstdint>
#include <opencv2/core.hpp>

// A picture with what photos have: smooth gradients, hard edges, texture and
// a little noise, so that PNG and JPEG work as on real pictures (pure noise
// would not compress, a flat picture would compress to nothing).
inline cv::Mat MakePicture(int size) {
    cv::Mat picture(size, size, CV_8UC3);
    uint32_t seed = 12345;
    for (int y = 0; y < size; ++y) {
        auto* row = picture.ptr<uint8_t>(y);
        for (int x = 0; x < size; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = static_cast<int>(seed >> 29) - 4;
            const double u = static_cast<double>(x) / size;
            const double v = static_cast<double>(y) / size;
            const bool square = ((x / 256) + (y / 256)) % 5 == 0;
            const double wave = 60 * std::sin(40 * u + 25 * v * v);
            const int b = static_cast<int>(255 * u) + noise;
            const int g = static_cast<int>(128 + wave) + noise;
            const int r = square ? 230 : static_cast<int>(255 * v) + noise;
            row[3 * x] = cv::saturate_cast<uint8_t>(b);
            row[3 * x + 1] = cv::saturate_cast<uint8_t>(g);
            row[3 * x + 2] = cv::saturate_cast<uint8_t>(r);
        }
    }
    return picture;
}
