// Images for the filter tests: an owning record, random and painted planes,
// and a plane comparison that names the first differing pixel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/image_record.h"

// An ImageRecord that frees its planes when it goes out of scope.
class TestImage {
  public:
    TestImage(int width, int height);
    TestImage(const TestImage& other);
    TestImage& operator=(const TestImage&) = delete;
    ~TestImage();

    ImageRecord& record() { return record_; }
    const ImageRecord& record() const { return record_; }
    int width() const { return record_.Width(); }
    int height() const { return record_.Height(); }
    // Plane 0, 1, 2: red, green, blue.
    uint8_t* plane(int colour);
    const uint8_t* plane(int colour) const;
    uint8_t& at(int colour, int x, int y) { return plane(colour)[y * width() + x]; }
    uint8_t at(int colour, int x, int y) const { return plane(colour)[y * width() + x]; }
    // Pixel (x, y) counted from the top-left corner, as the screen shows it.
    uint8_t& pictureAt(int colour, int x, int y) { return record_.PictureRow(colour, y)[x]; }
    uint8_t pictureAt(int colour, int x, int y) const { return record_.PictureRow(colour, y)[x]; }

  private:
    ImageRecord record_;
};

// How the random planes are drawn: every byte value; only 0 and 255, which
// drives every response to its extremes; or values near 128, which keeps most
// responses inside 0 ... 255 so that the unclamped arithmetic shows.
enum class Content { kAnyByte, kBlackWhite, kLowContrast };

void FillRandom(TestImage& image, uint32_t seed, Content content);

// One grey picture: the same plane for red, green and blue. values[y * w + x],
// plane row 0 first.
struct GreyPicture {
    int width;
    int height;
    std::vector<uint8_t> values;

    uint8_t& at(int x, int y) { return values[y * width + x]; }
};

GreyPicture Uniform(int width, int height, uint8_t value);
TestImage FromGrey(const GreyPicture& picture);

// Empty when the planes are equal; otherwise the first differing pixel.
std::string DescribeDifference(const TestImage& actual, const TestImage& expected);
