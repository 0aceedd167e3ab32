// Flips and colour inversion: small worked images, involution, and the
// in-place forms against plain out-of-place mirroring.
#include "ops/flip_invert.h"

#include <gtest/gtest.h>

#include "tests/support/test_images.h"

namespace {

// Pixel at (y, x) of an image whose every channel encodes its position.
Rgb Coded(int32_t x, int32_t y) {
    // The third channel wraps at 256, but x * 16 + y stays distinct while both coordinates are
    // below 16, as in the images here: (3, 2) gives {3, 2, 50}.
    return {uint8_t(x), uint8_t(y), uint8_t(x * 16 + y)};
}

// Pixels are stored row by row, so (x, y) sits at y * width + x; the tests below index with the
// same rule.
TestImage CodedImage(int32_t width, int32_t height) {
    TestImage image(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) image.Set(std::size_t(y) * width + x, Coded(x, y));
    return image;
}

TEST(Flip, VerticalReversesTheRowsAndKeepsTheMiddleRowOfAnOddHeight) {
    TestImage image = CodedImage(4, 3);
    FlipVertical(image.record);
    // Row 1 of three expects row 2 - 1 = 1, itself, while rows 0 and 2 trade places.
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(image.At(y * 4 + x), Coded(x, 2 - y));
}

TEST(Flip, HorizontalReversesEachRowAndKeepsTheMiddleColumnOfAnOddWidth) {
    TestImage image = CodedImage(5, 2);
    FlipHorizontal(image.record);
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 5; ++x) EXPECT_EQ(image.At(y * 5 + x), Coded(4 - x, y));
}

TEST(Flip, VerticalLeavesOneRowAndHorizontalLeavesOneColumnUnchanged) {
    const TestImage row = RandomImage(9, 1, 3);
    TestImage flipped(row);
    FlipVertical(flipped.record);
    EXPECT_TRUE(SamePixels(flipped, row));
    const TestImage column = RandomImage(1, 9, 4);
    TestImage flippedColumn(column);
    FlipHorizontal(flippedColumn.record);
    EXPECT_TRUE(SamePixels(flippedColumn, column));
}

using Op = void (*)(ImageRecord&, const WorkContext&);

TEST(Flip, EachOperationTwiceGivesBackTheImage) {
    // A function pointer does not carry default arguments, so the context that direct calls leave
    // out is passed here as {}.
    for (Op op : {FlipVertical, FlipHorizontal, InvertColors}) {
        const TestImage source = RandomImage(13, 7, 5);
        TestImage image(source);
        op(image.record, {});
        // Without this check an operation that did nothing would pass, since doing nothing twice
        // also gives back the image.
        EXPECT_FALSE(SamePixels(image, source));
        op(image.record, {});
        EXPECT_TRUE(SamePixels(image, source));
    }
}

TEST(Flip, MatchesPlainMirroringOnRandomImages) {
    for (auto [w, h] : ReferenceSizes()) {
        const TestImage source = RandomImage(w, h, uint32_t(w + 7 * h));
        TestImage vertical(source), horizontal(source);
        TestImage expectedVertical(source), expectedHorizontal(source);
        // The expected pixels are read from source, which stays unchanged, so no read can meet a
        // pixel already mirrored. With h = 3, row 0 takes row 2.
        for (int32_t y = 0; y < h; ++y) {
            for (int32_t x = 0; x < w; ++x) {
                const std::size_t i = std::size_t(y) * w + x;
                expectedVertical.Set(i, source.At(std::size_t(h - 1 - y) * w + x));
                expectedHorizontal.Set(i, source.At(std::size_t(y) * w + (w - 1 - x)));
            }
        }
        FlipVertical(vertical.record);
        FlipHorizontal(horizontal.record);
        EXPECT_TRUE(SamePixels(vertical, expectedVertical)) << w << " x " << h;
        EXPECT_TRUE(SamePixels(horizontal, expectedHorizontal)) << w << " x " << h;
    }
}

TEST(Invert, MapsEveryValueToItsComplement) {
    TestImage image(256, 1);
    // Red rises, green falls and the XOR reorders blue, so each channel meets all 256 values in
    // its own order and a mixed-up channel shows. For v = 0, {0, 255, 90} must become {255, 0,
    // 165}.
    for (int v = 0; v < 256; ++v) image.Set(v, {uint8_t(v), uint8_t(255 - v), uint8_t(v ^ 0x5A)});
    InvertColors(image.record);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(image.At(v), (Rgb{uint8_t(255 - v), uint8_t(v), uint8_t(255 - (v ^ 0x5A))}));
    EXPECT_EQ(image.At(128).r, 127);
}

TEST(Flip, ImageWithoutPixelsIsLeftAlone) {
    ImageRecord empty;
    ResetImage(empty);
    for (Op op : {FlipVertical, FlipHorizontal, InvertColors}) op(empty, {});
    EXPECT_EQ(empty.red, nullptr);
    // This image has a width but no rows, a second way to have zero pixels besides the reset
    // record.
    TestImage noRows(5, 0);
    for (Op op : {FlipVertical, FlipHorizontal, InvertColors}) op(noRows.record, {});
    EXPECT_EQ(noRows.size(), 0U);
}

}  // namespace
