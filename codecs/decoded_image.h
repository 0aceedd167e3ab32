// What every codec shares once it knows an image's size: the pixel limit,
// the headers that make a decoded file look like a BMP to the rest of the
// program (the panel, SaveBmp), the planes, and the placing of each decoded
// row, in the order the file stores it, at its upright position.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/image_record.h"

// The most pixels an image may have: 2^28 (268,435,456). It keeps the
// 24-bit form (3 bytes a pixel, rows padded to 4) under 2^31 bytes, which
// the BMP headers' 32-bit fields require.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 28;

// Where stored pixel (x, y), counted from the top-left corner of the picture
// as the file stores it, lands in the planes: origin + x * stepX + y * stepY.
struct RowSink {
    uint8_t* red;
    uint8_t* green;
    uint8_t* blue;
    std::ptrdiff_t origin;
    std::ptrdiff_t stepX;
    std::ptrdiff_t stepY;
};

// The upright size of a stored width x height under an EXIF orientation
// (1 to 8; 5 to 8 swap the two).
bool OrientationSwapsSides(int orientation);

// True when width x height is at least 1 x 1 and within the pixel limit
// (kMaxImagePixels).
bool FitsPixelLimit(uint64_t width, uint64_t height);

// Test hook: a lower pixel limit, so that the fuzz target never spends its
// time on the memory of images that a few bytes claim. 0 restores kMaxImagePixels.
void SetPixelLimitForTesting(uint64_t pixels);

// Fills record's headers for the upright picture (bfSize = fileSize, biBitCount
// = bitsPerPixel, the 24-bit rowStride and biSizeImage) and allocates the
// planes. False, with nothing allocated, when the size is outside the pixel
// limit or fileSize does not fit the header. orientation outside 1 to 8 counts as 1.
bool StartDecodedImage(ImageRecord& record, uint32_t storedWidth, uint32_t storedHeight,
                       int orientation, uint16_t bitsPerPixel, std::size_t fileSize, RowSink& sink);

// Pixel layouts of a decoded row.
enum class RowLayout {
    kGray,  // one sample per pixel
    kRgb,   // red, green, blue first
    kBgr,   // blue, green, red first
};

// Places stored row y: width pixels of `channels` samples each (extra
// samples, such as alpha, are skipped), starting at column firstX and
// taking every columnStep-th pixel of the row (1 for a whole row; the PNG
// interlace passes use more).
void StoreRow(const RowSink& sink, int32_t y, const uint8_t* samples, int32_t width, int channels,
              RowLayout layout, int32_t firstX = 0, int32_t columnStep = 1);
