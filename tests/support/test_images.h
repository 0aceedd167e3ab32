// Images for tests: records that free their planes, built from pixel lists,
// random planes or every colour, and comparisons that name the first pixel
// that differs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "image/image_record.h"
#include "image/memory.h"
#include "ops/simd.h"

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << int{c.r} << ", " << int{c.g} << ", " << int{c.b} << ")";
}

// An ImageRecord whose planes are freed with it; copies are deep.
struct TestImage {
    ImageRecord record;

    TestImage(int32_t width, int32_t height) {
        ResetImage(record);
        SetImageSize(record, width, height);
        // Headers as a 24-bit file of this size has them, so that EncodeBmp24
        // writes a valid file.
        record.infoHeader.biSize = 40;
        record.infoHeader.biPlanes = 1;
        record.infoHeader.biBitCount = 24;
        record.fileHeader.bfType = 0x4D42;
        record.fileHeader.bfSize = record.infoHeader.biSizeImage + 54;
        record.fileHeader.bfOffBits = 54;
        const std::size_t n = PixelCount(record);
        record.red = AllocateZeroedBytes(n);
        record.green = AllocateZeroedBytes(n);
        record.blue = AllocateZeroedBytes(n);
    }
    TestImage(int32_t width, int32_t height, const std::vector<Rgb>& pixels)
        : TestImage(width, height) {
        for (std::size_t i = 0; i < pixels.size() && i < size(); ++i) Set(i, pixels[i]);
    }
    TestImage(const TestImage& other) {
        ResetImage(record);
        CopyImage(record, other.record);
    }
    TestImage& operator=(const TestImage&) = delete;
    ~TestImage() { ClearImage(record); }

    std::size_t size() const { return PixelCount(record); }
    int32_t width() const { return record.Width(); }
    Rgb At(std::size_t i) const { return {record.red[i], record.green[i], record.blue[i]}; }
    void Set(std::size_t i, Rgb c) {
        record.red[i] = c.r;
        record.green[i] = c.g;
        record.blue[i] = c.b;
    }
};

inline TestImage RandomImage(int32_t width, int32_t height, uint32_t seed) {
    TestImage image(width, height);
    std::mt19937 engine(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (std::size_t i = 0; i < image.size(); ++i)
        image.Set(i, {static_cast<uint8_t>(byte(engine)), static_cast<uint8_t>(byte(engine)),
                      static_cast<uint8_t>(byte(engine))});
    return image;
}

// 4096 x 4096 pixels; pixel i has red = i >> 16, green = (i >> 8) & 255, blue = i & 255.
inline TestImage EveryColourImage() {
    TestImage image(4096, 4096);
    for (std::size_t i = 0; i < image.size(); ++i)
        image.Set(i, {static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 8),
                      static_cast<uint8_t>(i)});
    return image;
}

inline TestImage UniformImage(int32_t width, int32_t height, Rgb colour) {
    TestImage image(width, height);
    for (std::size_t i = 0; i < image.size(); ++i) image.Set(i, colour);
    return image;
}

// Passes when both images have the same size and planes; otherwise names
// the first pixel that differs.
inline testing::AssertionResult SamePixels(const TestImage& actual, const TestImage& expected) {
    if (actual.record.Width() != expected.record.Width() ||
        actual.record.Height() != expected.record.Height())
        return testing::AssertionFailure() << "sizes differ";
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (!(actual.At(i) == expected.At(i)))
            return testing::AssertionFailure()
                   << "pixel " << i << " is " << actual.At(i) << ", expected " << expected.At(i);
    return testing::AssertionSuccess();
}

// Applies a per-pixel rule to a copy: the plain reference of a point operation.
template <typename Rule>
TestImage MapPixels(const TestImage& source, Rule rule) {
    TestImage result(source);
    for (std::size_t i = 0; i < result.size(); ++i) result.Set(i, rule(source.At(i)));
    return result;
}

// The sizes on which every fast path is compared with its reference.
inline const std::vector<std::pair<int32_t, int32_t>>& ReferenceSizes() {
    static const std::vector<std::pair<int32_t, int32_t>> sizes = {
        {1, 1}, {1, 37}, {37, 1}, {2, 2}, {3, 3}, {17, 5}, {64, 64}, {129, 67}, {301, 211}};
    return sizes;
}

// Runs check with every form of the point operations allowed, with the AVX2
// forms as the widest, and with only the baseline forms, so that each is
// compared with the plain formulas (where the processor lacks a form, its
// run takes the next narrower one).
template <typename Check>
void ForEachSimdForm(Check check) {
    struct Form {
        const char* name;
        bool avx2, avx512, vbmi;
    };
    for (const Form form :
         {Form{"every form allowed", true, true, true},
          Form{"AVX-512 without VBMI", true, true, false}, Form{"AVX2 at most", true, false, false},
          Form{"baseline only", false, false, false}}) {
        SCOPED_TRACE(form.name);
        AllowAvx2ForTesting(form.avx2);
        AllowAvx512ForTesting(form.avx512);
        AllowAvx512VbmiForTesting(form.vbmi);
        check();
    }
    AllowAvx2ForTesting(true);
    AllowAvx512ForTesting(true);
    AllowAvx512VbmiForTesting(true);
}
