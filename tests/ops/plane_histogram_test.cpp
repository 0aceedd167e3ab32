// The three planes' histogram of a picture or a rectangle, and the columns of
// the strip that shows it: checked against plain counts and against the
// rule that every value has a column whose bins hold it.
#include "ops/plane_histogram.h"

#include <gtest/gtest.h>

#include "tests/support/test_images.h"

namespace {

// Counts by hand: the samples of pixel (x, y), y from the top, for every
// pixel of rect.
void CountByHand(const TestImage& image, const PixelRect& rect, uint64_t (&counts)[256]) {
    // Cleared here, so callers may pass an uninitialised array.
    for (auto& count : counts) count = 0;
    for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
        for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
            // y counts from the top, while the planes have their own row order; PictureRowStart
            // translates between the two.
            const Rgb c = image.At(image.record.PictureRowStart(y) + static_cast<std::size_t>(x));
            ++counts[c.r];
            ++counts[c.g];
            ++counts[c.b];
        }
    }
}

TEST(PlaneHistogram, CountsEverySampleOfThePictureOnAnyNumberOfThreads) {
    for (auto [w, h] : ReferenceSizes()) {
        const TestImage image = RandomImage(w, h, static_cast<uint32_t>(w * 31 + h));
        uint64_t expected[256];
        CountByHand(image, {0, 0, w, h}, expected);
        // The thread count may only change how the work is split, so one and four threads must
        // give identical bins.
        for (unsigned threads : {1u, 4u}) {
            // Left uninitialised, so the comparison also requires CountThreePlanes to set every
            // bin, including those that stay at 0.
            uint64_t counts[256];
            CountThreePlanes(image.record, std::nullopt, counts, WorkContext{threads});
            for (int v = 0; v < 256; ++v)
                ASSERT_EQ(counts[v], expected[v]) << w << "x" << h << " value " << v;
        }
    }
}

TEST(PlaneHistogram, ARectangleCountsOnlyItsOwnPixelsCountedFromTheTop) {
    // Rows differ from each other, so that a rectangle read bottom-up or
    // shifted by a pixel counts other values.
    TestImage image(5, 4);
    // Red lies in 0 to 34, green in 100 to 103 and blue in 200 to 204, so a wrong bin tells which
    // channel and position went astray. Pixel (2, 3) holds 32, 103 and 202.
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x)
            image.Set(image.record.PictureRowStart(y) + static_cast<std::size_t>(x),
                      {static_cast<uint8_t>(10 * y + x), static_cast<uint8_t>(100 + y),
                       static_cast<uint8_t>(200 + x)});
    // The whole picture, two pixels inside the top row, the bottom right pixel alone, and the two
    // bottom rows.
    const PixelRect rects[] = {{0, 0, 5, 4}, {1, 0, 2, 1}, {4, 3, 1, 1}, {0, 2, 5, 2}};
    for (const PixelRect& rect : rects) {
        SCOPED_TRACE(testing::Message()
                     << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height);
        uint64_t expected[256], counts[256];
        CountByHand(image, rect, expected);
        CountThreePlanes(image.record, rect, counts);
        for (int v = 0; v < 256; ++v) ASSERT_EQ(counts[v], expected[v]) << "value " << v;
    }
}

TEST(PlaneHistogram, ARectangleOutsideThePictureCountsNothing) {
    const TestImage image = UniformImage(4, 4, {7, 7, 7});
    // A rectangle that is partly outside is not clipped: pixel (3, 3) belongs to the first one and
    // to the picture, yet nothing is counted.
    for (const PixelRect& rect : {PixelRect{3, 3, 2, 1}, PixelRect{-1, 0, 2, 2}, PixelRect{}}) {
        uint64_t counts[256];
        CountThreePlanes(image.record, rect, counts);
        for (int v = 0; v < 256; ++v) ASSERT_EQ(counts[v], 0u) << "value " << v;
    }
}

TEST(HistogramStripColumns, EveryValueLiesInItsColumnAndTheColumnsCoverTheBinsInOrder) {
    // Below 256 a column has to hold several bins, above it several columns show the same bin; the
    // odd widths divide unevenly.
    for (int32_t width : {1, 64, 100, 255, 256, 257, 300, 512, 777}) {
        SCOPED_TRACE(testing::Message() << "width " << width);
        // -1 stands for no column yet. With it the two checks on first below force column 0 to
        // start at bin 0.
        int32_t previousLast = -1;
        for (int32_t x = 0; x < width; ++x) {
            const StripBins bins = StripColumnBins(x, width);
            ASSERT_LE(bins.first, bins.last) << "column " << x;
            // No bin is left out between two columns, and none goes back.
            ASSERT_LE(bins.first, previousLast + 1) << "column " << x;
            ASSERT_GE(bins.first, previousLast == -1 ? 0 : previousLast - 1) << "column " << x;
            previousLast = bins.last;
        }
        EXPECT_EQ(StripColumnBins(0, width).first, 0);
        EXPECT_EQ(StripColumnBins(width - 1, width).last, 255);
        // The opposite direction: the column found for a value must show that value among its
        // bins, or a marker would stand beside its bar.
        for (int32_t v = 0; v < 256; ++v) {
            const int32_t x = StripColumnOfValue(v, width);
            ASSERT_GE(x, 0);
            ASSERT_LT(x, width);
            const StripBins bins = StripColumnBins(x, width);
            ASSERT_TRUE(bins.first <= v && v <= bins.last)
                << "value " << v << " at column " << x << " showing " << bins.first << ".."
                << bins.last;
        }
    }
}

TEST(HistogramStripColumns, WorkedColumns) {
    struct Case {
        int32_t width, value, column;
    };
    // With 512 columns two fall to each value and the right one is expected: value 1 gives 3, not
    // 2. Values outside 0 to 255 go to the nearest end, so -5 gives column 0 and 300 gives column
    // 255.
    const Case cases[] = {
        {256, 0, 0},     {256, 128, 128}, {256, 255, 255}, {512, 0, 1},  {512, 1, 3},
        {512, 255, 511}, {128, 255, 127}, {128, 3, 1},     {256, -5, 0}, {256, 300, 255},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripColumnOfValue(c.value, c.width), c.column)
            << "value " << c.value << " in " << c.width;
    // At width 128 each column holds exactly two bins, so column 1 has 2 and 3.
    EXPECT_EQ(StripColumnBins(1, 128).first, 2);
    EXPECT_EQ(StripColumnBins(1, 128).last, 3);
    // At width 300 column 1 spans 256/300 to 512/300, about 0.85 to 1.71, and so touches bins 0
    // and 1.
    EXPECT_EQ(StripColumnBins(1, 300).first, 0);
    EXPECT_EQ(StripColumnBins(1, 300).last, 1);
}

TEST(HistogramStripColumns, BarsScaleToTheTallestAndNoCountVanishes) {
    struct Case {
        uint64_t count, tallest;
        int32_t height, expected;
    };
    // Heights round to the nearest pixel: 2 of 3 in 61 is 40.67 and gives 41. A count above 0 gets
    // at least one pixel, as 1 in 1000000 shows, unless the strip has no height. A tallest count
    // of 0 must give 0 instead of dividing by it.
    const Case cases[] = {
        {0, 100, 60, 0}, {100, 100, 60, 60}, {50, 100, 60, 30}, {1, 1000000, 60, 1},
        {1, 3, 60, 20},  {2, 3, 61, 41},     {5, 0, 60, 0},     {9, 9, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripBarHeight(c.count, c.tallest, c.height), c.expected)
            << c.count << " of " << c.tallest << " in " << c.height;
}

}  // namespace
