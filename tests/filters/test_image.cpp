// Test images for the filter tests.
#include "tests/filters/test_image.h"

#include <cstring>
#include <random>

#include "image/memory.h"

// Builds, fills and compares the three-plane images that the filter tests run on. A test typically
// fills one image from a seed, copies it, filters one copy and passes the other to a reference,
// then expects an empty string from DescribeDifference. The size is set before the planes are
// allocated, because their length is the record's pixel count.
TestImage::TestImage(int width, int height) {
    ResetImage(record_);
    SetImageSize(record_, width, height);
    const std::size_t n = PixelCount(record_);
    record_.red = AllocateZeroedBytes(n);
    record_.green = AllocateZeroedBytes(n);
    record_.blue = AllocateZeroedBytes(n);
}

TestImage::TestImage(const TestImage& other) {
    ResetImage(record_);
    CopyImage(record_, other.record_);
}

TestImage::~TestImage() {
    ClearImage(record_);
}

uint8_t* TestImage::plane(int colour) {
    // Every colour other than 0 and 1 gives blue, so callers must keep to 0, 1 and 2.
    return colour == 0 ? record_.red : colour == 1 ? record_.green : record_.blue;
}

const uint8_t* TestImage::plane(int colour) const {
    return colour == 0 ? record_.red : colour == 1 ? record_.green : record_.blue;
}

void FillRandom(TestImage& image, uint32_t seed, Content content) {
    // The C++ standard fixes this generator's sequence, so a seed gives the same image on every
    // platform. The planes take successive draws from it and so differ from one another.
    std::mt19937 random(seed);
    const std::size_t n = PixelCount(image.record());
    for (int colour = 0; colour < 3; ++colour) {
        uint8_t* plane = image.plane(colour);
        for (std::size_t i = 0; i < n; ++i) {
            const uint32_t r = random();
            switch (content) {
                case Content::kAnyByte:
                    plane[i] = static_cast<uint8_t>(r >> 24);
                    break;
                case Content::kBlackWhite:
                    plane[i] = (r >> 31) ? 255 : 0;
                    break;
                case Content::kLowContrast:
                    // The top three bits add 0 to 7, giving values from 124 to 131.
                    plane[i] = static_cast<uint8_t>(124 + (r >> 29));
                    break;
            }
        }
    }
}

GreyPicture Uniform(int width, int height, uint8_t value) {
    return {width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height, value)};
}

TestImage FromGrey(const GreyPicture& picture) {
    TestImage image(picture.width, picture.height);
    for (int colour = 0; colour < 3; ++colour)
        if (!picture.values.empty())
            std::memcpy(image.plane(colour), picture.values.data(), picture.values.size());
    return image;
}

std::string DescribeDifference(const TestImage& actual, const TestImage& expected) {
    // Checked first, because the loops below index both images by the size of actual.
    if (actual.width() != expected.width() || actual.height() != expected.height())
        return "the sizes differ";
    static const char* const kColours[] = {"red", "green", "blue"};
    for (int colour = 0; colour < 3; ++colour)
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x)
                if (actual.at(colour, x, y) != expected.at(colour, x, y))
                    return std::string(kColours[colour]) + " at x=" + std::to_string(x) +
                           " y=" + std::to_string(y) + ": " +
                           std::to_string(actual.at(colour, x, y)) + " instead of " +
                           std::to_string(expected.at(colour, x, y));
    // Empty means equal; otherwise the first difference is reported, red before green before blue,
    // each row by row.
    return {};
}
