// The codec fixtures of tests/fixtures/formats (written by
// scripts/make-format-fixtures.py): where they lie, the picture each one
// means (NAME.expected.bmp, read by Lumarin's own BMP reader), and how closely
// a decoded image must match it.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "tests/image/test_support.h"

namespace format_fixtures {

inline std::string Folder() {
    return std::string(LUMARIN_SOURCE_DIR) + "/tests/fixtures/formats";
}

// A fixture as this platform's program sees its path.
inline std::wstring File(const std::string& name) {
    return test_support::HostPath(Folder() + "/" + name);
}

inline std::vector<uint8_t> Bytes(const std::string& name) {
    return test_support::ReadBytes(Folder() + "/" + name);
}

// png-rgb.png with its IHDR (and the CRC) claiming width x height: a file
// over the pixel limit that says so in its header.
inline std::vector<uint8_t> PngClaiming(uint32_t width, uint32_t height) {
    std::vector<uint8_t> png = Bytes("png-rgb.png");
    auto put32 = [&](std::size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put32(16, width);
    put32(20, height);
    put32(29, test_support::Crc32(png.data() + 12, 17));
    return png;
}

// JPEG decoders differ in rounding and chroma upsampling. On these smooth
// 45 x 30 pictures at quality 95, libjpeg-turbo comes within a mean of 0.6
// (4:4:4) to 1.0 (4:2:0) levels of the picture meant, at most 7 levels off;
// Wine's decoder differs from it by a mean of about 0.4. A wrong turn, mirror
// or colour order costs tens of levels on average.
constexpr double kJpegMeanTolerance = 2.0;
constexpr int kJpegMaxTolerance = 16;

struct Difference {
    double mean = 0;
    int max = 0;
};

inline Difference Compare(const ImageRecord& a, const ImageRecord& b) {
    Difference d;
    const std::size_t n = PixelCount(a);
    if (n == 0) return d;
    long long total = 0;
    for (const auto plane : {&ImageRecord::red, &ImageRecord::green, &ImageRecord::blue}) {
        for (std::size_t i = 0; i < n; ++i) {
            const int diff = std::abs(int{(a.*plane)[i]} - int{(b.*plane)[i]});
            total += diff;
            if (diff > d.max) d.max = diff;
        }
    }
    d.mean = static_cast<double>(total) / static_cast<double>(3 * n);
    return d;
}

// Checks decoded against the picture that fixture `stem` means: the same
// size, and the same pixels exactly or within the JPEG tolerance.
inline void ExpectMatchesPicture(const ImageRecord& decoded, const std::string& stem, bool exact) {
    test_support::ScopedImage expected;
    ASSERT_EQ(LoadBmp(*expected, File(stem + ".expected.bmp").c_str()), kBmpDecoded) << stem;
    ASSERT_EQ(decoded.Width(), expected->Width()) << stem;
    ASSERT_EQ(decoded.Height(), expected->Height()) << stem;
    const Difference d = Compare(decoded, *expected);
    if (exact) {
        EXPECT_EQ(d.max, 0) << stem << ": mean difference " << d.mean;
    } else {
        EXPECT_LE(d.mean, kJpegMeanTolerance) << stem;
        EXPECT_LE(d.max, kJpegMaxTolerance) << stem;
    }
}

}  // namespace format_fixtures
