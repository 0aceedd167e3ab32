// The statistics of a rectangle against a plain two-pass reference on random
// images and rectangles, one pixel, a uniform picture, and the table row's
// columns and number formats.
#include "ops/region_stats.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ops/grayscale.h"
#include "tests/support/test_images.h"

namespace {

// Plane index of the pixel at column x and row y, with y counted from the top of the picture.
std::size_t Index(const TestImage& image, int32_t x, int32_t y) {
    return image.record.PictureRowStart(y) + static_cast<std::size_t>(x);
}

// Mean and population deviation in two passes over the values, in long
// double; minimum and maximum by scanning.
ChannelStats Reference(const std::vector<int>& values) {
    // The list must not be empty: the mean divides by its size, and the minimum and maximum are
    // read through iterators that would point past the end.
    long double sum = 0;
    for (int v : values) sum += v;
    const long double mean = sum / values.size();
    long double squares = 0;
    // Needs the finished mean, hence the second pass.
    for (int v : values) squares += (v - mean) * (v - mean);
    ChannelStats stats;
    stats.mean = static_cast<double>(mean);
    stats.stdDev = static_cast<double>(std::sqrt(squares / values.size()));
    stats.min = *std::min_element(values.begin(), values.end());
    stats.max = *std::max_element(values.begin(), values.end());
    return stats;
}

void ExpectMatches(const ChannelStats& actual, const ChannelStats& expected, const char* what) {
    SCOPED_TRACE(what);
    // The tolerance grows with the mean, and the 1 keeps it above zero for a channel that is black
    // throughout. Minimum and maximum are whole samples and must match exactly.
    EXPECT_NEAR(actual.mean, expected.mean, 1e-12 * (1 + expected.mean));
    EXPECT_NEAR(actual.stdDev, expected.stdDev, 1e-9);
    EXPECT_EQ(actual.min, expected.min);
    EXPECT_EQ(actual.max, expected.max);
}

TEST(MeasureRegion, MatchesAPlainReferenceOnRandomImagesAndRectangles) {
    // The fixed seed gives the same images and rectangles on every run, so a failing round can be
    // repeated.
    std::mt19937 random(3);
    for (int round = 0; round < 40; ++round) {
        const int32_t w = 1 + static_cast<int32_t>(random() % 90);
        const int32_t h = 1 + static_cast<int32_t>(random() % 70);
        const TestImage image = RandomImage(w, h, static_cast<uint32_t>(round));
        // The NTSC gray value as the menu's conversion gives it.
        TestImage grayImage(image);
        GrayscaleNtsc(grayImage.record);
        PixelRect rect;
        rect.x = static_cast<int32_t>(random() % w);
        rect.y = static_cast<int32_t>(random() % h);
        // The size is drawn after the corner and limited to what is left: with w = 10 and x = 7
        // the width is 1 to 3. Every rectangle is therefore inside the picture and holds at least
        // one pixel.
        rect.width = 1 + static_cast<int32_t>(random() % (w - rect.x));
        rect.height = 1 + static_cast<int32_t>(random() % (h - rect.y));
        std::vector<int> r, g, b, gray;
        for (int32_t y = rect.y; y < rect.y + rect.height; ++y)
            for (int32_t x = rect.x; x < rect.x + rect.width; ++x) {
                const Rgb c = image.At(Index(image, x, y));
                r.push_back(c.r);
                g.push_back(c.g);
                b.push_back(c.b);
                // One channel is enough here, as the converted copy has the same value in all
                // three.
                gray.push_back(grayImage.At(Index(grayImage, x, y)).r);
            }
        SCOPED_TRACE(testing::Message() << w << "x" << h << " rect " << rect.x << "," << rect.y
                                        << " " << rect.width << "x" << rect.height);
        const RegionStats stats = MeasureRegion(image.record, rect);
        EXPECT_EQ(stats.rect, rect);
        // Widened before multiplying, so that the product is formed in 64 bits.
        EXPECT_EQ(stats.pixels, int64_t{rect.width} * rect.height);
        ExpectMatches(stats.red, Reference(r), "R");
        ExpectMatches(stats.green, Reference(g), "G");
        ExpectMatches(stats.blue, Reference(b), "B");
        ExpectMatches(stats.gray, Reference(gray), "Gray");
    }
}

TEST(MeasureRegion, OnePixelHasItsValuesAndNoSpread) {
    const TestImage image(3, 2,
                          {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 200, 30}, {0, 0, 0}, {0, 0, 0}});
    // Plane row 1 is the top row: pixel (0, 0) is index 3.
    const RegionStats stats = MeasureRegion(image.record, {0, 0, 1, 1});
    EXPECT_EQ(stats.pixels, 1);
    EXPECT_EQ(stats.red.mean, 10);
    EXPECT_EQ(stats.green.mean, 200);
    EXPECT_EQ(stats.blue.mean, 30);
    // Integer division, as the gray value of a pixel is a whole number: 123810 / 1000 gives 123,
    // and the mean of this single pixel must be exactly that.
    EXPECT_EQ(stats.gray.mean, (299 * 10 + 587 * 200 + 114 * 30) / 1000);
    for (const ChannelStats* c : {&stats.red, &stats.green, &stats.blue, &stats.gray}) {
        EXPECT_EQ(c->stdDev, 0);
        EXPECT_EQ(c->min, c->max);
    }
}

TEST(MeasureRegion, AUniformPictureHasNoSpreadAtAll) {
    // Sums of squares this large would leave a rounding rest in a one-pass
    // formula in doubles; the exact numerator is 0.
    const TestImage image = UniformImage(2000, 1500, {255, 254, 1});
    const RegionStats stats = MeasureRegion(image.record, {0, 0, 2000, 1500});
    EXPECT_EQ(stats.red.stdDev, 0);
    EXPECT_EQ(stats.green.stdDev, 0);
    EXPECT_EQ(stats.blue.stdDev, 0);
    EXPECT_EQ(stats.red.mean, 255);
    EXPECT_EQ(stats.green.mean, 254);
}

TEST(MeasureRow, HasTheColumnsInOrderWithThreeDecimals) {
    const std::vector<std::wstring> expected = {
        L"No",       L"File",      L"X",           L"Y",        L"W",        L"H",
        L"Pixels",   L"R_Mean",    L"R_StdDev",    L"R_Min",    L"R_Max",    L"G_Mean",
        L"G_StdDev", L"G_Min",     L"G_Max",       L"B_Mean",   L"B_StdDev", L"B_Min",
        L"B_Max",    L"Gray_Mean", L"Gray_StdDev", L"Gray_Min", L"Gray_Max"};
    EXPECT_EQ(MeasureColumns(), expected);
    // Ties the constant to the list, so a column added to only one of them fails here.
    EXPECT_EQ(static_cast<int>(expected.size()), kMeasureColumnCount);

    // Red 0, 0, 1: mean 1/3, deviation sqrt(2) / 3 = 0.4714; green 2, 2, 2;
    // gray 30, 30, 1: mean 20.333, deviation 13.671.
    const TestImage image(3, 1, {{0, 2, 255}, {0, 2, 255}, {1, 2, 0}});
    // Blue 255, 255, 0 has mean 170 and deviation sqrt(14450) = 120.208. Gray is cut to a whole
    // number per pixel before averaging: 30.244 becomes 30 and 1.473 becomes 1.
    const RegionStats stats = MeasureRegion(image.record, {0, 0, 3, 1});
    const std::vector<std::wstring> row = MeasureRow(7, L"猫.png", stats);
    // Means and deviations carry three decimals even when whole, as in 2.000, while counts,
    // coordinates, minima and maxima have none. The order must follow MeasureColumns, since
    // nothing else links a value to its heading.
    EXPECT_EQ(TabSeparated(row),
              L"7\t猫.png\t0\t0\t3\t1\t3\t0.333\t0.471\t0\t1\t2.000\t0.000\t2\t2\t170.000\t"
              L"120.208\t0\t255\t20.333\t13.671\t1\t30");
    // The first 13 characters reach exactly to the W heading, tabs included.
    EXPECT_EQ(TabSeparated(MeasureColumns()).substr(0, 13), L"No\tFile\tX\tY\tW");
}

}  // namespace
